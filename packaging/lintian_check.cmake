# cmake -DBUILD_DIR=dir -DCPACK=cpack -DLINTIAN=lintian -P lintian_check.cmake
# Builds the .deb aside, in BUILD_DIR/lintian-check/, and fails on every
# error or warning lintian reports for it.
set(out ${BUILD_DIR}/lintian-check)
file(REMOVE_RECURSE ${out})
execute_process(COMMAND ${CPACK} -G DEB -B ${out} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB debs ${out}/*.deb)
if(NOT status EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "cpack could not build the package:\n${log}")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${debs}
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
file(REMOVE_RECURSE ${out})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian finds faults in the package:\n${report}")
endif()
message(STATUS "lintian: the package is clean\n${report}")
