# The walls between the layers, read from the sources' include lines:
# - the analysis core (clt/) includes nothing from the console, the dialogues or a program,
#   and no stream header, and does no input or output of its own;
# - the console (console/) includes nothing from the dialogues or a program;
# - the dialogues include no program;
# - no program includes another program.
# Usage: cmake -DSOURCE=<project root> -P check_layers.cmake
set(programs plate thermlam viscolam lamcalc laminate)
set(failures "")
function(check_folder folder forbidden_regex)
  file(GLOB files ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cc)
  foreach(f ${files})
    if(f MATCHES "_test\\.cc$")
      continue()
    endif()
    file(STRINGS ${f} lines REGEX "^#include ")
    foreach(line ${lines})
      if(line MATCHES "${forbidden_regex}")
        list(APPEND failures "${f}: ${line}")
      endif()
    endforeach()
  endforeach()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

string(JOIN "|" program_regex ${programs})
check_folder(clt "#include [\"<](console/|dialogue/|(${program_regex})/|iostream|istream|ostream|sstream|fstream|unistd\\.h)")
check_folder(console "#include \"(dialogue/|(${program_regex})/)")
check_folder(dialogue "#include \"(${program_regex})/")
foreach(program ${programs})
  set(others ${programs})
  list(REMOVE_ITEM others ${program})
  string(JOIN "|" others_regex ${others})
  check_folder(${program} "#include \"(${others_regex})/")
endforeach()
# The core neither runs a command nor ends the process.
file(GLOB core_files ${SOURCE}/clt/*.h ${SOURCE}/clt/*.cc)
foreach(f ${core_files})
  file(READ ${f} text)
  if(text MATCHES "std::system|std::exit|[^_a-z]printf\\(|std::cout|std::cerr|::read\\(|::write\\(")
    list(APPEND failures "${f}: input, output or a command in the core")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "the layers' walls are broken:\n${text}")
endif()
