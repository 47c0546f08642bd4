# tests/runner runs the built roadtool (roadtool_calc_test.cpp).
if(TARGET test_runner AND TARGET roadtool)
  add_dependencies(test_runner roadtool)
endif()
