# The search windows under a virtual display, on the assembled demo work.
add_executable(searchui_gui_test search_gui_test.cpp search_results_gui_test.cpp
  search_runs_gui_test.cpp search_correction_gui_test.cpp ${PROJECT_SOURCE_DIR}/tests/gui_support/x11_keys.cpp)
target_include_directories(searchui_gui_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(searchui_gui_test PRIVATE tarvik_shell_wx tarvik_test_fakes GTest::gtest X11)
tarvik_gui_test(searchui_gui searchui_gui_test DEMO_WORK)

# Every dialog of a template, as the toolkit lays it out, at scale 1 and 2.
add_executable(dialog_layout_gui_test dialog_layout_gui_test.cpp)
target_include_directories(dialog_layout_gui_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(dialog_layout_gui_test PRIVATE tarvik_shell_wx tarvik_test_fakes GTest::gtest)
tarvik_gui_test(dialog_layout_gui dialog_layout_gui_test)
if(XVFB_RUN)
  add_test(NAME dialog_layout_gui_scale2
    COMMAND ${CMAKE_COMMAND} -E env LANG=C.UTF-8 GSETTINGS_BACKEND=memory GDK_SCALE=2
            ${XVFB_RUN} -a -s "-screen 0 2560x1600x24" $<TARGET_FILE:dialog_layout_gui_test>)
  set_tests_properties(dialog_layout_gui_scale2 PROPERTIES LABELS gui TIMEOUT 120)
endif()
