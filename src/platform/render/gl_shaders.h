#pragma once
// Every GLSL source of the GL backend, written once for GL 3.3 core and GLES 3.0: only the version
// prefix differs. Programs are built here; the renderer looks up uniforms by name once.
#include <epoxy/gl.h>

#include <string>

namespace engine::gfx {

enum class ShaderProgram { Mesh, Ui, Sky };

// Compile-time variants: a software rasteriser runs both sides of a uniform branch, so untextured
// draws must not pay for a texture fetch, nor plain sprites for the SDF path.
enum class ShaderVariant { Plain, Textured, Text };
inline constexpr int SHADER_VARIANTS = 3;

// "#version 330 core" in a desktop context, "#version 300 es" plus default precisions in a GLES one.
const char* ShaderVersionPrefix();

// Links the program; 0 and `error` naming the program and the driver's log on failure.
GLuint BuildProgram(ShaderProgram which, ShaderVariant variant, std::string& error);

}  // namespace engine::gfx
