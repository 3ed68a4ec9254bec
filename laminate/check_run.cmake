# Runs the built laminate program once and checks its exit status, standard output and
# standard error. Called with
#   -DPROGRAM=<laminate> -DARGS=<arguments, ;-separated> -DSTATUS=<expected exit status>
#   [-DINPUT=<file for standard input>] [-DERROR=<regular expression for standard error>]
#   [-DEXPECTED=<file that standard output must equal byte for byte>] [-DACTUAL=<file>]
# A run with a non-zero status must write nothing to standard output; a run with status 0
# nothing to standard error and something to standard output.
if(INPUT)
  set(input_option INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${PROGRAM} ${ARGS} ${input_option}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "laminate ${ARGS}: exit status ${status}, expected ${STATUS}\n${err}")
endif()
if(STATUS STREQUAL "0")
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "laminate ${ARGS}: unexpected standard error:\n${err}")
  endif()
  if(out STREQUAL "")
    message(FATAL_ERROR "laminate ${ARGS}: no output")
  endif()
elseif(NOT out STREQUAL "")
  message(FATAL_ERROR "laminate ${ARGS}: a refusal wrote to standard output:\n${out}")
endif()
if(ERROR AND NOT err MATCHES "${ERROR}")
  message(FATAL_ERROR "laminate ${ARGS}: standard error does not match '${ERROR}':\n${err}")
endif()
if(EXPECTED)
  file(WRITE ${ACTUAL} "${out}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ACTUAL} ${EXPECTED}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "laminate ${ARGS}: output differs from ${EXPECTED}; see ${ACTUAL}")
  endif()
endif()
