# cmake -DSOURCE_DIR=dir -P check_file_length.cmake
# Fails when a source file is longer than a person reads in one sitting:
# such a file holds more than one job and is split by job.
set(max_lines 600)
set(faults "")
foreach(folder src tools tests bench fuzz)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp
       ${SOURCE_DIR}/${folder}/*.c ${SOURCE_DIR}/${folder}/*.cc ${SOURCE_DIR}/${folder}/*.cpp
       ${SOURCE_DIR}/${folder}/*.js)
  foreach(file ${files})
    file(READ ${file} text)
    string(REGEX REPLACE "[^\n]" "" newlines "${text}")
    string(LENGTH "${newlines}" count)
    if(NOT text MATCHES "(^|\n)$")
      math(EXPR count "${count} + 1")  # a last line without its line break
    endif()
    if(count GREATER max_lines)
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
      string(APPEND faults "${rel}: ${count} lines\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Source files over ${max_lines} lines (split them by job):\n${faults}")
endif()
