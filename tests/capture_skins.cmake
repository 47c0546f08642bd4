# The CaptureSkins scene under Xvfb writes one picture per skin of ShopData, named after it.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME capture_skins_scene
    COMMAND bash -c "set -e; d=$(mktemp -d); trap 'rm -rf $d' EXIT
      xvfb-run -a -s '-screen 0 1280x1024x24' \"$0\" --scene CaptureSkins --frames 60 --fixed-dt 0.0166667 --data-dir $d --log-level warning >/dev/null 2>&1
      for s in $(python3 -c 'import json,sys; print(\" \".join(json.load(open(sys.argv[1]))[\"skinList\"]))' \"$1\"); do
        test -s $d/SkinPreviews/$s.png || { echo \"no picture for $s\"; exit 1; }
      done"
      $<TARGET_FILE:vorplex> ${CMAKE_SOURCE_DIR}/assets/Resources/ShopData.json)
  set_tests_properties(capture_skins_scene PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 120 LABELS display RESOURCE_LOCK xvfb)
endif()
