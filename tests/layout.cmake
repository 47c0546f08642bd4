# Every screen fits: --check-layout at its own phone shapes, then one run per further shape from
# 9:16 to 9:21 and at 3:4 (headless, about a second each).
add_test(NAME check_layout COMMAND $<TARGET_FILE:vorplex> --check-layout --log-level error)
set_tests_properties(check_layout PROPERTIES TIMEOUT 60 LABELS layout)
foreach(size 480x854 1080x1920 1080x2160 1080x2340 1440x3200 1080x2520 600x1400 1536x2048 600x800)
  add_test(NAME check_layout_${size} COMMAND $<TARGET_FILE:vorplex> --check-layout --size ${size} --log-level error)
  set_tests_properties(check_layout_${size} PROPERTIES TIMEOUT 60 LABELS layout)
endforeach()
# A button moved under the banner is found: a copy of the assets with the result screen's replay
# button back where it used to sit (y -860 from the centre), and the check must fail naming it.
add_test(NAME check_layout_finds_a_fault
  COMMAND bash -c "set -e; d=$(mktemp -d); trap 'rm -rf $d' EXIT
    cp -r \"$1\" $d/assets
    python3 - $d/assets/Scenes/Result.json <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
def walk(o):
    if o.get('name') == 'ReplayButton':
        for c in o['components']:
            if c['type'] == 'RectTransform':
                c.update(anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], anchoredPosition=[-330, -860])
        o['components'] = [c for c in o['components'] if c['type'] != 'SafeArea']
    for k in o.get('children', []):
        walk(k)
for o in doc['objects']:
    walk(o)
json.dump(doc, open(sys.argv[1], 'w'))
PY
    if \"$0\" --check-layout --size 540x960 --assets $d/assets --log-level error > $d/out.txt 2>&1; then
      echo 'the check passed a button under the banner'; cat $d/out.txt; exit 1
    fi
    grep -q 'Result lost 540x960 Result/ReplayButton: button under the banner' $d/out.txt || { cat $d/out.txt; exit 1; }"
    $<TARGET_FILE:vorplex> ${CMAKE_BINARY_DIR}/assets)
set_tests_properties(check_layout_finds_a_fault PROPERTIES TIMEOUT 60 LABELS layout)
# --photograph-screens under Xvfb, small: a picture of each stop at that size and the contact sheet.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME photograph_screens
    COMMAND bash -c "set -e; d=$(mktemp -d); trap 'rm -rf $d' EXIT
      xvfb-run -a -s '-screen 0 1280x1024x24' \"$0\" --photograph-screens $d/shots --size 270x480 --log-level error >/dev/null 2>&1
      for f in contact_sheet 270x480_01_main; do test -s $d/shots/$f.png || { echo \"no $f.png\"; ls $d/shots; exit 1; }; done
      ls $d/shots/270x480_*result_lost.png $d/shots/270x480_*advert_rewarded.png >/dev/null"
      $<TARGET_FILE:vorplex>)
  set_tests_properties(photograph_screens PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy" TIMEOUT 120 LABELS "display;layout" RESOURCE_LOCK xvfb)
endif()
