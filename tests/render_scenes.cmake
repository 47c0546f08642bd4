# Whole scenes through the executable under Xvfb: the screenshot must show what the scene holds.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  foreach(scene RenderTest RoadDemo EffectsDemo)
    add_test(NAME render_scene_${scene}
      COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/render-check.sh $<TARGET_FILE:vorplex> $<TARGET_FILE:shotcheck>
              ${scene} ${CMAKE_CURRENT_SOURCE_DIR}/render_checks/${scene}.json ${CMAKE_BINARY_DIR}/${scene}.png)
    set_tests_properties(render_scene_${scene} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 120 LABELS display RESOURCE_LOCK xvfb)
  endforeach()
endif()
