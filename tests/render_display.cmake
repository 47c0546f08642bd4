# The GL renderer under Xvfb: render_smoke draws its scene, writes a PNG, reloads it and checks the
# colours in known regions (winding, culling, light, fog, blending order, UI, render targets).
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN AND TARGET render_smoke)
  add_test(NAME render_display
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
            $<TARGET_FILE:render_smoke> --check --out ${CMAKE_BINARY_DIR}/render_smoke.png)
  set_tests_properties(render_display PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy"
    TIMEOUT 120
    LABELS display RESOURCE_LOCK xvfb)
endif()
