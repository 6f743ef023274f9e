# The desktop program under a virtual display: one process, one toolkit, all cases.
find_program(XVFB_RUN xvfb-run)
add_executable(shell_gui_test gui_test.cpp)
target_link_libraries(shell_gui_test PRIVATE tarvik_shell_wx tarvik_test_fakes GTest::gtest)
if(XVFB_RUN)
  add_test(NAME shell_gui
    COMMAND ${CMAKE_COMMAND} -E env LANG=C.UTF-8 GSETTINGS_BACKEND=memory
            ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:shell_gui_test>)
  set_tests_properties(shell_gui PROPERTIES LABELS gui TIMEOUT 300)
endif()
# Some cases run on the assembled demo work as a person would see it.
target_compile_definitions(shell_gui_test PRIVATE TARVIK_DEMO_WORK="${CMAKE_BINARY_DIR}/demo-work")
if(TARGET demo_work)
  add_dependencies(shell_gui_test demo_work)
endif()
