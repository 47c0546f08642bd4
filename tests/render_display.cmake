# The GL renderer under Xvfb: render_smoke draws its scene, writes a PNG, reloads it and checks the
# colours in known regions (winding, culling, light, fog, blending order, UI, render targets).
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN AND TARGET render_smoke)
  # both paths: GL 3.3 core and the phone's GLES 3.0 (Mesa offers it under Xvfb)
  foreach(gl gl33 es3)
    set(name render_display)
    if(gl STREQUAL es3)
      set(name render_display_es3)
    endif()
    add_test(NAME ${name}
      COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:render_smoke> --check --gl ${gl} --out ${CMAKE_BINARY_DIR}/render_smoke_${gl}.png)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy"
      TIMEOUT 120
      LABELS display RESOURCE_LOCK xvfb)
  endforeach()
endif()
