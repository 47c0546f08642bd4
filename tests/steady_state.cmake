# Every demo scene's steady state allocates nothing on the heap per frame (--report's
# allocationsPerFrame, the executable's own count), headless and windowed through both GL paths
# (GL 3.3 core and the phone's GLES 3.0). Runner code keeps it so.
set(STEADY_SCENES Gameplay RoadDemo RenderTest RenderBench Main Shop Result RewardSkin)
foreach(scene ${STEADY_SCENES})
  add_test(NAME steady_state_${scene}
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:vorplex> -DSCENE=${scene}
            -DDIR=${CMAKE_CURRENT_BINARY_DIR}/steady_state/${scene} -P ${CMAKE_SOURCE_DIR}/scripts/report-check.cmake)
  set_tests_properties(steady_state_${scene} PROPERTIES TIMEOUT 60 LABELS steady_state)
endforeach()
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  foreach(scene ${STEADY_SCENES})
    foreach(gl gl33 es3)
      set(name steady_state_window_${scene})
      if(gl STREQUAL es3)
        set(name steady_state_es3_${scene})
      endif()
      add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:vorplex> -DSCENE=${scene} -DWINDOW=ON -DGL=${gl}
                -DDIR=${CMAKE_CURRENT_BINARY_DIR}/steady_state/${name} -P ${CMAKE_SOURCE_DIR}/scripts/report-check.cmake)
      set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 120 LABELS "display;steady_state"
        RESOURCE_LOCK xvfb)
    endforeach()
  endforeach()
endif()
