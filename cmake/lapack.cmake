# LAPACK for the dialogue programs' library inverse (LINRG, in clt_legacy), through its C
# interface, LAPACKE. Sets CLT_LAPACK (what clt_legacy links) and LAMCALC_LINK (how the
# program that uses it is linked).
find_package(LAPACK REQUIRED)
find_path(LAPACKE_INCLUDE_DIR lapacke.h REQUIRED)
find_library(LAPACKE_LIBRARY lapacke REQUIRED)

# LAPACK's static archives, with the Fortran runtime's, where they are installed: loading
# the shared libraries costs several times more than a whole run. The program is then
# linked statically throughout. The Fortran runtime refers to the POSIX thread functions
# weakly and calls some of them unchecked (closing its units at exit): they are linked in
# explicitly, for a weak reference alone does not take them from the static C library.
find_library(LAPACKE_ARCHIVE liblapacke.a)
find_library(LAPACK_ARCHIVE liblapack.a)
find_library(BLAS_ARCHIVE libblas.a)
foreach(runtime gfortran quadmath)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${runtime}.a
                  OUTPUT_VARIABLE archive OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${archive}" OR NOT EXISTS "${archive}")
    set(archive "")
  endif()
  set(${runtime}_ARCHIVE "${archive}")
endforeach()
if(LAPACKE_ARCHIVE AND LAPACK_ARCHIVE AND BLAS_ARCHIVE AND gfortran_ARCHIVE AND quadmath_ARCHIVE)
  set(CLT_LAPACK_STATIC ON)
  set(CLT_LAPACK ${LAPACKE_ARCHIVE} ${LAPACK_ARCHIVE} ${BLAS_ARCHIVE} ${gfortran_ARCHIVE}
                     ${quadmath_ARCHIVE} m)
  message(STATUS "clt: LAPACK linked from its static archives")
  set(LAMCALC_LINK -static)
  foreach(symbol __pthread_key_create pthread_cond_broadcast pthread_cond_destroy
                 pthread_cond_init pthread_cond_wait pthread_create pthread_getspecific
                 pthread_join pthread_key_create pthread_key_delete pthread_mutex_destroy
                 pthread_mutex_init pthread_mutex_lock pthread_mutex_trylock
                 pthread_mutex_unlock pthread_self pthread_setspecific)
    list(APPEND LAMCALC_LINK "LINKER:-u,${symbol}")
  endforeach()
else()
  set(CLT_LAPACK_STATIC OFF)
  set(CLT_LAPACK ${LAPACKE_LIBRARY} LAPACK::LAPACK)
  message(STATUS "clt: LAPACK linked shared (static archives or libgfortran.a missing)")
  set(LAMCALC_LINK -static-libstdc++ -static-libgcc)
endif()

