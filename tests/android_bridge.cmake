# The JNI Android bridge against a real JVM: Java stand-ins with the Android classes' packages,
# names and signatures (tests/android_bridge/java) record what arrives. Label android-bridge.
# Not under the sanitizers: the JVM's own signal handling and allocations are not theirs to judge.
if(TARGET android_jni AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  file(GLOB_RECURSE STANDIN_JAVA CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/android_bridge/java/*.java)
  add_jar(android_standins SOURCES ${STANDIN_JAVA} INCLUDE_JARS engine_java
          OUTPUT_DIR ${CMAKE_BINARY_DIR}/java)
  get_target_property(STANDINS_JAR android_standins JAR_FILE)
  get_target_property(ENGINE_JAR engine_java JAR_FILE)
  file(GLOB BRIDGE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/android_bridge/*.cpp)
  add_executable(test_android_bridge ${BRIDGE_TESTS} ${CMAKE_CURRENT_SOURCE_DIR}/support/test_env.cpp)
  target_compile_options(test_android_bridge PRIVATE ${VORPLEX_WARNINGS})
  target_include_directories(test_android_bridge PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/platform)
  target_link_libraries(test_android_bridge PRIVATE android_jni vorplex_all ${JAVA_JVM_LIBRARY}
                        GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_android_bridge PRIVATE
    VORPLEX_JAVA_CLASS_PATH="${ENGINE_JAR}:${STANDINS_JAR}")
  get_filename_component(JVM_DIR ${JAVA_JVM_LIBRARY} DIRECTORY)
  set_target_properties(test_android_bridge PROPERTIES BUILD_RPATH ${JVM_DIR})
  add_dependencies(test_android_bridge android_standins engine_java assets)
  # -Xcheck:jni reports JNI misuse on the VM's own output: any report fails the test.
  gtest_discover_tests(test_android_bridge DISCOVERY_TIMEOUT 60 PROPERTIES LABELS android-bridge
                       FAIL_REGULAR_EXPRESSION "WARNING in native method|FATAL ERROR in native method|JNI local refs")
endif()
