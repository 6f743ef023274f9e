# The desktop program under a virtual display: one process, one toolkit, all cases.
# Some cases run on the assembled demo work as a person would see it.
add_executable(shell_gui_test gui_test.cpp)
target_link_libraries(shell_gui_test PRIVATE tarvik_shell_wx tarvik_test_fakes GTest::gtest)
tarvik_gui_test(shell_gui shell_gui_test DEMO_WORK)
