# Installs the project into a fresh prefix, builds examples/library against the installed
# package alone and runs it: the library can be used by another program.
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(status)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(f bin/plate bin/thermlam bin/viscolam bin/lamcalc share/man/man1/plate.1
          include/clt/double_analysis.h lib/cmake/clt/cltConfig.cmake)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# Only the analysis core's headers: no console, no dialogue, no program runs, no tests.
file(GLOB_RECURSE installed_headers RELATIVE ${prefix}/include ${prefix}/include/*)
foreach(h ${installed_headers})
  if(NOT h MATCHES "^clt/[a-z_]+\\.h$" OR h MATCHES "_test")
    message(FATAL_ERROR "installed beside the core's headers: include/${h}")
  endif()
  file(READ ${prefix}/include/${h} text)
  if(text MATCHES "#include [<\"](console/|dialogue/|iostream|istream|ostream|sstream|fstream)")
    message(FATAL_ERROR "include/${h} reaches the console or a stream header")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/examples/library -B ${WORK}/build
                        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status)
  message(FATAL_ERROR "configuring the example failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status)
  message(FATAL_ERROR "building the example failed:\n${out}")
endif()
execute_process(COMMAND ${WORK}/build/laminate_example
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status OR NOT out MATCHES "eps-x .*ply 4 .*Ex ")
  message(FATAL_ERROR "the example did not run: ${status}\n${out}${err}")
endif()
message(STATUS "${out}")
