# The search windows under a virtual display, on the assembled demo work.
add_executable(searchui_gui_test search_gui_test.cpp search_results_gui_test.cpp
  search_runs_gui_test.cpp search_correction_gui_test.cpp ${PROJECT_SOURCE_DIR}/tests/gui_support/x11_keys.cpp)
target_include_directories(searchui_gui_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(searchui_gui_test PRIVATE tarvik_shell_wx tarvik_test_fakes GTest::gtest X11)
tarvik_gui_test(searchui_gui searchui_gui_test DEMO_WORK)
