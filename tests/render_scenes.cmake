# Whole scenes through the executable under Xvfb: the screenshot must show what the scene holds
# (with no advert filling, so the banner strip does not cover the scene's foot).
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  foreach(scene RenderTest RoadDemo EffectsDemo Shop)
    add_test(NAME render_scene_${scene}
      COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/render-check.sh $<TARGET_FILE:vorplex> $<TARGET_FILE:shotcheck>
              ${scene} ${CMAKE_CURRENT_SOURCE_DIR}/render_checks/${scene}.json ${CMAKE_BINARY_DIR}/${scene}.png
              540x960 45 --ads none)
    set_tests_properties(render_scene_${scene} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 120 LABELS display RESOURCE_LOCK xvfb)
    # the same checks through the phone's GLES 3.0 path
    add_test(NAME render_scene_${scene}_es3
      COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/render-check.sh $<TARGET_FILE:vorplex> $<TARGET_FILE:shotcheck>
              ${scene} ${CMAKE_CURRENT_SOURCE_DIR}/render_checks/${scene}.json ${CMAKE_BINARY_DIR}/${scene}_es3.png
              540x960 45 --ads none --gl es3)
    set_tests_properties(render_scene_${scene}_es3 PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 120 LABELS display RESOURCE_LOCK xvfb)
  endforeach()
  # The runner demo mid-run: the built-in player has passed the barrier wall and faces the next gates.
  add_test(NAME render_scene_RunnerDemo
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/render-check.sh $<TARGET_FILE:vorplex> $<TARGET_FILE:shotcheck>
            RunnerDemo ${CMAKE_CURRENT_SOURCE_DIR}/render_checks/RunnerDemo.json ${CMAKE_BINARY_DIR}/RunnerDemo.png
            540x960 400 --autoplay --seed 2)
  set_tests_properties(render_scene_RunnerDemo PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 120 LABELS display RESOURCE_LOCK xvfb)
  # A level as the gameplay scene plays it (LevelDemo holds Levels/Demo only, a copy of an early Level02 kept for these pictures): mid-level the themed
  # road, the runner, a gate pair and the HUD; later the boss in the air over the landing runway.
  foreach(shot Level:904 Finale:1886)
    string(REPLACE ":" ";" shot ${shot})
    list(GET shot 0 name)
    list(GET shot 1 frames)
    add_test(NAME render_scene_${name}
      COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/render-check.sh $<TARGET_FILE:vorplex> $<TARGET_FILE:shotcheck>
              LevelDemo ${CMAKE_CURRENT_SOURCE_DIR}/render_checks/${name}.json ${CMAKE_BINARY_DIR}/${name}.png
              540x960 ${frames} --autoplay --seed 2)
    set_tests_properties(render_scene_${name} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 180 LABELS display RESOURCE_LOCK xvfb)
  endforeach()
  # A gate just passed: its change rising over its lane in its colour, the size over the runner's
  # head, the level's progress under the level bar.
  add_test(NAME render_scene_Popup
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/render-check.sh $<TARGET_FILE:vorplex> $<TARGET_FILE:shotcheck>
            LevelDemo ${CMAKE_CURRENT_SOURCE_DIR}/render_checks/Popup.json ${CMAKE_BINARY_DIR}/Popup.png
            540x960 190 --autoplay --seed 2 --ads none)
  set_tests_properties(render_scene_Popup PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 120 LABELS display RESOURCE_LOCK xvfb)
  # The rating prompt on level 8: five stars (stars, not discs) and a close button beside its title.
  add_test(NAME render_scene_Rate
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/render-check.sh $<TARGET_FILE:vorplex> $<TARGET_FILE:shotcheck>
            Gameplay ${CMAKE_CURRENT_SOURCE_DIR}/render_checks/Rate.json ${CMAKE_BINARY_DIR}/Rate.png
            540x960 300 --level 8 --ads none)
  set_tests_properties(render_scene_Rate PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 120 LABELS display RESOURCE_LOCK xvfb)
  # The tallest and widest runner the levels allow (Levels/Giant: two gates to 16.80 high and 8.40
  # wide) seen through where it covers the road: the next gate pair, then the boss at the kick.
  foreach(shot Giant:260 GiantKick:1000)
    string(REPLACE ":" ";" shot ${shot})
    list(GET shot 0 name)
    list(GET shot 1 frames)
    add_test(NAME render_scene_${name}
      COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/render-check.sh $<TARGET_FILE:vorplex> $<TARGET_FILE:shotcheck>
              GiantDemo ${CMAKE_CURRENT_SOURCE_DIR}/render_checks/${name}.json ${CMAKE_BINARY_DIR}/${name}.png
              540x960 ${frames} --autoplay --seed 2 --ads none)
    set_tests_properties(render_scene_${name} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 180 LABELS display RESOURCE_LOCK xvfb)
  endforeach()
  # The result of a won first level under the built-in player (up at about 31 s), just before it taps.
  add_test(NAME render_scene_Result
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/render-check.sh $<TARGET_FILE:vorplex> $<TARGET_FILE:shotcheck>
            Gameplay ${CMAKE_CURRENT_SOURCE_DIR}/render_checks/Result.json ${CMAKE_BINARY_DIR}/Result.png
            540x960 2000 --autoplay --seed 3)
  set_tests_properties(render_scene_Result PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 180 LABELS display RESOURCE_LOCK xvfb)
endif()
