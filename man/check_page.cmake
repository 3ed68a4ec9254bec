# Checks a manual page. Called with -DGROFF=<groff or GROFF-NOTFOUND> -DPAGE=<page.1>,
# and optionally -DPROGRAM=<built program> -DDECK=<regular input deck>.
#
# 1. groff renders the page with every warning enabled and prints none.
# 2. With a program and a deck: the page quotes each text the program writes. Every line
#    of the program's output that holds no number field is looked for in the rendered
#    page between double quotes, blanks included ("   Nx: "); of lines that differ only
#    in their integers (the set and ply counters) only the first must be quoted. A line
#    with E or D fields must show its label ("eps-xx =") somewhere in the page.
if(NOT GROFF)
  message(FATAL_ERROR "groff is not installed (Debian package groff-base); "
                      "the manual pages cannot be checked")
endif()
get_filename_component(page_name ${PAGE} NAME)

execute_process(COMMAND ${GROFF} -man -Tutf8 -ww ${PAGE}
                OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "${page_name}: groff status ${status}, warnings:\n${warnings}")
endif()

if(NOT PROGRAM)
  return()
endif()
# Plain text: no bold or underline overstriking, no colour.
execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -P-o ${PAGE}
                OUTPUT_VARIABLE rendered RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${page_name}: groff -Tascii status ${status}")
endif()
get_filename_component(program_name ${PROGRAM} NAME)
execute_process(COMMAND ${PROGRAM} INPUT_FILE ${DECK}
                OUTPUT_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${program_name} refused ${DECK} (status ${status})")
endif()

# One list element per output line; a [ or ; in the report would upset the list.
string(REPLACE "\r\n" "\n" report "${report}")
string(REPLACE ";" "," report "${report}")
string(REPLACE "\n" ";" lines "${report}")
set(field "-?\\.[0-9][0-9][0-9][0-9][ED][-+][0-9][0-9]")
set(shapes_seen "")
set(missing "")
foreach(line IN LISTS lines)
  if(line MATCHES "${field}")
    string(REGEX REPLACE "${field}" "" label "${line}")
    string(STRIP "${label}" label)
    if(NOT label STREQUAL "" AND NOT label MATCHES "[0-9]")
      string(FIND "${rendered}" "${label}" at)
      if(at EQUAL -1)
        list(APPEND missing "label '${label}'")
      endif()
    endif()
    continue()
  endif()
  string(STRIP "${line}" visible)
  if(visible STREQUAL "")
    continue()
  endif()
  if(line MATCHES "[0-9]")
    string(REGEX REPLACE " *[0-9]+" "#" shape "${line}")
    list(FIND shapes_seen "${shape}" seen)
    if(NOT seen EQUAL -1)
      continue()
    endif()
    list(APPEND shapes_seen "${shape}")
  endif()
  string(FIND "${rendered}" "\"${line}\"" at)
  if(at EQUAL -1)
    list(APPEND missing "\"${line}\"")
  endif()
endforeach()
if(missing)
  list(REMOVE_DUPLICATES missing)
  string(REPLACE ";" "\n  " missing "${missing}")
  message(FATAL_ERROR "${page_name} does not quote these texts of ${program_name}:\n  ${missing}")
endif()
