# The search windows under a virtual display, on the assembled demo work.
find_program(XVFB_RUN xvfb-run)
add_executable(searchui_gui_test search_gui_test.cpp ${PROJECT_SOURCE_DIR}/tests/gui_support/x11_keys.cpp)
target_include_directories(searchui_gui_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(searchui_gui_test PRIVATE tarvik_shell_wx tarvik_test_fakes GTest::gtest X11)
target_compile_definitions(searchui_gui_test PRIVATE TARVIK_DEMO_WORK="${CMAKE_BINARY_DIR}/demo-work")
if(TARGET demo_work)
  add_dependencies(searchui_gui_test demo_work)
endif()
if(XVFB_RUN)
  add_test(NAME searchui_gui
    COMMAND ${CMAKE_COMMAND} -E env LANG=C.UTF-8 GSETTINGS_BACKEND=memory
            ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:searchui_gui_test>)
  set_tests_properties(searchui_gui PROPERTIES LABELS gui TIMEOUT 300)
endif()
