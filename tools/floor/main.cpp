// A bare SDL2 + GL program with the game's window: each frame clears and draws one full-screen
// textured quad. What it costs is the floor under any frame of ours on the same machine.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Measures the cost of a minimal GL frame. Parse turns the command line into Options, and main
// then opens a window, builds one program with Compile and uploads a generated texture. The loop
// polls events, clears, draws and swaps, storing one wall time in milliseconds per pass. If a
// report path was given, Percentile reduces those times to a median and a 99th percentile, written
// as JSON. The order is fixed: context attributes come before the window, and the context comes
// before any GL call.
struct Options {
    int width = 540, height = 960;
    long frames = 600;
    bool es = false;
    std::string report;
};

// Each accepted option consumes its value with an extra ++i. A known option with a missing or
// unusable value, such as "--size 540x0" or "--frames 0", falls through to the same error as an
// unknown one. Options already parsed stay written in o when this returns false.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Null for the last argument, so each branch tests v before reading it.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--size" && v && std::sscanf(v, "%dx%d", &o.width, &o.height) == 2 && o.width > 0 &&
            o.height > 0) {
            ++i;
        } else if (a == "--frames" && v && (o.frames = std::atol(v)) > 0) {
            ++i;
        } else if (a == "--gl" && v && (std::strcmp(v, "es3") == 0 || std::strcmp(v, "gl33") == 0)) {
            o.es = std::strcmp(v, "es3") == 0;
            ++i;
        } else if (a == "--report" && v) {
            o.report = v;
            ++i;
        } else {
            std::fprintf(stderr,
                         "floor: bad argument '%s'\nusage: floor [--size WxH] [--frames N] [--gl gl33|es3] "
                         "[--report FILE]\n",
                         a.c_str());
            return false;
        }
    }
    return true;
}

// The source is passed as two strings because #version must come first and differs between GL and
// GLES, while the body is shared.
GLuint Compile(GLenum kind, const char* header, const char* body) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {header, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "floor: shader: %s\n", log);
    }
    return s;
}

// Needs no vertex buffer: ids 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1), which are
// scaled to clip space -1..1. V is flipped so that the texture's first row lands at the top.
const char* const kVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = vec2(p.x, 1.0 - p.y);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* const kFs = R"(
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv); }
)";

// Takes a copy, so sorting leaves the caller's frame order alone. The index is truncated, not
// interpolated: for 600 samples p = 0.99 gives 593.01, so element 593, and p = 0.5 gives element
// 299. p must lie in 0..1.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: SDL: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    if (o.es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow(
        "floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    // Skipping the context when the window is null lets one test below handle both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "floor: window: %s\n", SDL_GetError());
        return 1;
    }
    // With an interval of 1 the swap can wait for the display, and that wait counts in the
    // measured time. Drivers that refuse it get unsynchronised swaps.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);

    const char* header = o.es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, header, kVs));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, header, kFs));
    glLinkProgram(program);
    glUseProgram(program);
    // Sampler 0 means texture unit 0, the default active unit, where the texture is bound below.
    // glUniform1i acts on the current program, hence glUseProgram first.
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);

    // A 256 x 256 checker, so the quad samples a real texture with filtering.
    std::vector<unsigned char> pixels(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            unsigned char* p = &pixels[static_cast<size_t>(y * 256 + x) * 4];
            // Squares of 32 texels: x = 40, y = 10 gives 1 ^ 0, so on, while x = 40, y = 40 gives
            // 1 ^ 1, so off.
            bool on = ((x >> 5) ^ (y >> 5)) & 1;
            p[0] = on ? 240 : 60;
            p[1] = on ? 200 : 120;
            p[2] = static_cast<unsigned char>(x);
            p[3] = 255;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A core profile refuses to draw without a bound vertex array, even when no attributes are
    // read.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);

    std::vector<double> ms;
    // Reserved up front so that no reallocation happens between timed frames.
    ms.reserve(static_cast<size_t>(o.frames));
    using clock = std::chrono::steady_clock;
    bool quit = false;
    for (long f = 0; f < o.frames && !quit; ++f) {
        auto t0 = clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            quit |= e.type == SDL_QUIT;
        int w = 0, h = 0;
        // Pixels, not window units: the two differ on high-DPI displays, and the window can be
        // resized while running.
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window);
        ms.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    }

    // The count comes from ms, so a run ended early by closing the window reports the frames it
    // really timed.
    if (!o.report.empty()) {
        FILE* out = std::fopen(o.report.c_str(), "w");
        if (!out) {
            std::fprintf(stderr, "floor: cannot write '%s'\n", o.report.c_str());
            return 1;
        }
        std::fprintf(out, "{\"frames\": %zu, \"frameTimeMs\": {\"median\": %.4f, \"p99\": %.4f}}\n",
                     ms.size(), Percentile(ms, 0.5), Percentile(ms, 0.99));
        std::fclose(out);
    }
    // GL objects go while their context is still current; the context goes before its window.
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
