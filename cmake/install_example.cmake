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
          include/clt/analysis.h include/clt_file/laminate_file.h lib/cmake/clt/cltConfig.cmake)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# Only the public headers of the core and the file reader: nothing of the single-precision
# library, the console, a dialogue, a program run or a test.
file(GLOB_RECURSE installed_headers RELATIVE ${prefix}/include ${prefix}/include/*)
set(public analysis.h analysis_error.h failure_criteria.h lamination.h layup_code.h mixed_load.h
           model.h properties.h)
list(TRANSFORM public PREPEND clt/)
list(APPEND public clt_file/laminate_file.h)
list(SORT installed_headers)
list(SORT public)
if(NOT installed_headers STREQUAL public)
  message(FATAL_ERROR "installed headers: ${installed_headers}\nexpected: ${public}")
endif()
foreach(h ${installed_headers})
  if(h MATCHES "_test")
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
# Kaw's [0/90]s under Nx = 100 N/mm: the 90-degree plies fail first (ply 2, bottom face).
if(status OR NOT out MATCHES "Ex 95991  Ey 95991  Gxy 7170  nu_xy 0.03015\n"
   OR NOT out MATCHES "Tsai-Wu +R = 1.8670  ply 2 \\(90 degrees\\) bottom, matrix"
   OR NOT out MATCHES "max stress +R = 1.8714  ply 2 .*Hashin fibre +R = 3.9617  ply 1 \\(0 degrees\\) bottom, fibre")
  message(FATAL_ERROR "the example did not run as expected: ${status}\n${out}${err}")
endif()
if(NOT EXISTS ${WORK}/build/liblaminate_plugin.so)
  message(FATAL_ERROR "the shared object over the static library was not built")
endif()
# The installed package names no path of this machine (a static LAPACK, the build tree).
file(GLOB target_files ${prefix}/lib/cmake/clt/*.cmake)
foreach(f ${target_files})
  file(READ ${f} text)
  if(text MATCHES "${BUILD}|${SOURCE}|/usr/lib/")
    message(FATAL_ERROR "${f} names an absolute path of this machine")
  endif()
endforeach()
message(STATUS "${out}")
