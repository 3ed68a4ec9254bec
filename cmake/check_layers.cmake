# The walls between the layers, read from the sources' include lines:
# - the analysis core (clt/) includes nothing from the dialogue programs' analysis
#   (clt_legacy/), the console, the dialogues or a program, and no stream header, and does
#   no input or output of its own;
# - the dialogue programs' analysis (clt_legacy/) includes nothing from the console, the
#   dialogues or a program, and no stream header, and does no input or output of its own;
# - the console (console/) includes nothing from the dialogues or a program;
# - the dialogues include no program;
# - no program includes another program, and the laminate program, which runs the core
#   alone, includes nothing from clt_legacy/;
# - the table of the dialogue programs (programs/) is included by none of these.
# Usage: cmake -DSOURCE=<project root> -P check_layers.cmake
set(programs plate thermlam viscolam lamcalc laminate)
set(failures "")
function(check_folder folder forbidden_regex)
  file(GLOB files ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cc)
  if(NOT files)
    list(APPEND failures "${folder}/: no sources found under ${SOURCE}")
  endif()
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

string(JOIN "|" program_regex ${programs} programs)
set(streams "iostream|istream|ostream|sstream|fstream|unistd\\.h")
check_folder(clt "#include [\"<](clt_legacy/|console/|dialogue/|(${program_regex})/|${streams})")
check_folder(clt_legacy "#include [\"<](console/|dialogue/|(${program_regex})/|${streams})")
check_folder(console "#include \"(dialogue/|(${program_regex})/)")
check_folder(dialogue "#include \"(${program_regex})/")
foreach(program ${programs})
  set(others ${programs})
  list(REMOVE_ITEM others ${program})
  string(JOIN "|" others_regex ${others} programs)
  check_folder(${program} "#include \"(${others_regex})/")
endforeach()
check_folder(laminate "#include \"clt_legacy/")
# Neither analysis runs a command, ends the process or reads or writes on its own.
foreach(folder clt clt_legacy)
  file(GLOB analysis_files ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cc)
  foreach(f ${analysis_files})
    file(READ ${f} text)
    if(text MATCHES "std::system|std::exit|[^_a-z]printf\\(|std::cout|std::cerr|::read\\(|::write\\(")
      list(APPEND failures "${f}: input, output or a command in ${folder}/")
    endif()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "the layers' walls are broken:\n${text}")
endif()
