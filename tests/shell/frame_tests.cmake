# Core tests of the main frame's parts: menu file, page order, command table,
# close handling, finished documents.
add_executable(frame_core_test menu_file_test.cpp page_order_test.cpp view_commands_test.cpp
  close_handling_test.cpp document_complete_test.cpp)
target_link_libraries(frame_core_test PRIVATE tarvik_shell tarvik_reading tarvik_test_fakes
  GTest::gtest_main)
gtest_discover_tests(frame_core_test PROPERTIES LABELS unit)

if(TARVIK_GUI)
  # The frame under a virtual display, as a person uses it.
  find_package(ZLIB REQUIRED)
  find_program(XVFB_RUN xvfb-run)
  add_executable(frame_gui_test frame_gui_test.cpp)
  target_link_libraries(frame_gui_test PRIVATE tarvik_shell_wx tarvik_test_fakes ZLIB::ZLIB
    GTest::gtest)
  target_compile_definitions(frame_gui_test PRIVATE TARVIK_DEMO_WORK="${CMAKE_BINARY_DIR}/demo-work")
  if(TARGET demo_work)
    add_dependencies(frame_gui_test demo_work)
  endif()
  if(XVFB_RUN)
    add_test(NAME frame_gui
      COMMAND ${CMAKE_COMMAND} -E env LANG=C.UTF-8 GSETTINGS_BACKEND=memory
              ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:frame_gui_test>)
    set_tests_properties(frame_gui PROPERTIES LABELS gui TIMEOUT 300)
  endif()
endif()
