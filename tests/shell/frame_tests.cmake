# Core tests of the main frame's parts: menu file, page order, command table,
# close handling, finished documents.
add_executable(frame_core_test view_commands_test.cpp
  close_handling_test.cpp document_complete_test.cpp)
target_link_libraries(frame_core_test PRIVATE tarvik_shell tarvik_reading tarvik_test_fakes
  GTest::gtest_main)
gtest_discover_tests(frame_core_test PROPERTIES LABELS unit)
