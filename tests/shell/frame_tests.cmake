# Core tests of the main frame's parts: menu file, page order, command table,
# close handling, finished documents.
add_executable(frame_core_test view_commands_test.cpp
  close_handling_test.cpp document_complete_test.cpp)
target_link_libraries(frame_core_test PRIVATE tarvik_shell tarvik_reading tarvik_test_fakes
  GTest::gtest_main)
gtest_discover_tests(frame_core_test PROPERTIES LABELS unit)

if(TARVIK_GUI)
  # The frame under a virtual display, as a person uses it.
  find_package(ZLIB REQUIRED)
  add_executable(frame_gui_test frame_gui_test.cpp frame_reading_gui_test.cpp
    frame_print_gui_test.cpp)
  target_link_libraries(frame_gui_test PRIVATE tarvik_shell_wx tarvik_test_fakes ZLIB::ZLIB
    GTest::gtest)
  tarvik_gui_test(frame_gui frame_gui_test DEMO_WORK)
endif()
