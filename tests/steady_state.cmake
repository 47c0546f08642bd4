# Every demo scene's steady state allocates nothing on the heap per frame (--report's
# allocationsPerFrame, the executable's own count), headless and windowed. Runner code keeps it so.
set(STEADY_SCENES Gameplay RoadDemo RenderTest RenderBench)
foreach(scene ${STEADY_SCENES})
  add_test(NAME steady_state_${scene}
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:vorplex> -DSCENE=${scene}
            -DDIR=${CMAKE_CURRENT_BINARY_DIR}/steady_state/${scene} -P ${CMAKE_SOURCE_DIR}/scripts/report-check.cmake)
  set_tests_properties(steady_state_${scene} PROPERTIES TIMEOUT 60 LABELS steady_state)
endforeach()
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  foreach(scene ${STEADY_SCENES})
    add_test(NAME steady_state_window_${scene}
      COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:vorplex> -DSCENE=${scene} -DWINDOW=ON
              -DDIR=${CMAKE_CURRENT_BINARY_DIR}/steady_state/window_${scene}
              -P ${CMAKE_SOURCE_DIR}/scripts/report-check.cmake)
    set_tests_properties(steady_state_window_${scene} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 120 LABELS "display;steady_state"
      RESOURCE_LOCK xvfb)
  endforeach()
endif()
