# tests/runner runs the built roadtool (roadtool_calc_test.cpp).
if(TARGET test_runner AND TARGET roadtool)
  add_dependencies(test_runner roadtool)
endif()

# Every level template ships checked: loads, chained, finish line and loader, calculations, no folds.
if(TARGET roadtool)
  add_test(NAME roadtool_check_levels COMMAND roadtool check --assets ${CMAKE_SOURCE_DIR}/assets)
endif()

# The game's folders include only downwards (docs/conventions.md).
add_test(NAME include_floors COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-floors.sh ${CMAKE_SOURCE_DIR}/src)
