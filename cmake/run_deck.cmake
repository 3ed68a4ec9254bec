# Whole-run check of a built program: feeds DECK (NAME.in) on standard input and
# compares standard output byte for byte with NAME.out beside it. A deck with a
# NAME.status file expects that exit status (a bad-input run) and a message on
# standard error that starts with the program's name; otherwise the status must be 0.
# Warnings ("PROGRAM: warning: ...", a line each) may stand on standard error in any run.
get_filename_component(dir ${DECK} DIRECTORY)
get_filename_component(name ${DECK} NAME_WE)
get_filename_component(program_name ${PROGRAM} NAME)
set(expected_file ${dir}/${name}.out)
set(status_file ${dir}/${name}.status)

execute_process(COMMAND ${PROGRAM}
                INPUT_FILE ${DECK}
                OUTPUT_FILE ${ACTUAL}
                ERROR_VARIABLE err
                RESULT_VARIABLE status)

string(REGEX REPLACE "(^|\n)${program_name}: warning: [^\n]*" "" err "${err}")
string(REGEX REPLACE "^\n+" "" err "${err}")

set(expected_status 0)
if(EXISTS ${status_file})
  file(READ ${status_file} expected_status)
  string(STRIP "${expected_status}" expected_status)
endif()
if(NOT "${status}" STREQUAL "${expected_status}")
  message(FATAL_ERROR "${program_name} ${name}: exit status ${status}, expected ${expected_status}\n${err}")
endif()
if(NOT expected_status STREQUAL "0")
  if(NOT err MATCHES "^${program_name}: ")
    message(FATAL_ERROR "${program_name} ${name}: standard error does not start with '${program_name}: ':\n${err}")
  endif()
elseif(NOT err STREQUAL "")
  message(FATAL_ERROR "${program_name} ${name}: unexpected standard error:\n${err}")
endif()
if(EXISTS ${expected_file})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ACTUAL} ${expected_file}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${program_name} ${name}: output differs from ${expected_file}; see ${ACTUAL}")
  endif()
endif()
