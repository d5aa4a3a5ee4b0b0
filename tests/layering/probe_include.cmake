# One include put to the check: a folder FOLDER of a small tree under WORK holds a file that
# includes INCLUDE (the header exists), and the check of FOLDER must give VERDICT, "accepted" or
# "refused"; a refusal must name the file, its line and the header it refused (HEADER).
#   cmake -DCHECK=check_includes.cmake -DWORK=DIR -DFOLDER=engine -DINCLUDE="graphs/zel_doc.h"
#         -DVERDICT=refused [-DHEADER=graphs/zel_doc.h] -P probe_include.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/${FOLDER}")
# The included file, where the compiler would find it: beside the including file for a quoted
# name that starts with "..", else under the root.
if(INCLUDE MATCHES "^\\.\\./")
  cmake_path(SET header_path NORMALIZE "${WORK}/${FOLDER}/${INCLUDE}")
elseif(INCLUDE MATCHES "/")
  set(header_path "${WORK}/${INCLUDE}")
else()
  set(header_path "${WORK}/${FOLDER}/${INCLUDE}")
endif()
if(NOT INCLUDE MATCHES "^<")
  file(WRITE "${header_path}" "#pragma once\n")
endif()
if(INCLUDE MATCHES "^<")
  set(directive "#include ${INCLUDE}")
else()
  set(directive "#include \"${INCLUDE}\"")
endif()
file(WRITE "${WORK}/${FOLDER}/probe.cpp" "// a probe\n\n${directive}\n\nint probe() { return 0; }\n")

execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -DFOLDERS=${FOLDER} -P ${CHECK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

set(refusal "${FOLDER}/probe.cpp:3: ${FOLDER} may not include ${HEADER} ")
if(VERDICT STREQUAL "accepted")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${FOLDER} including ${INCLUDE} was refused:\n${out}${err}")
  endif()
elseif(VERDICT STREQUAL "refused")
  string(FIND "${err}" "${refusal}" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR
            "${FOLDER} including ${INCLUDE} was not refused as \"${refusal}\" (exit ${rc}):\n"
            "${out}${err}")
  endif()
else()
  message(FATAL_ERROR "probe_include: VERDICT must be accepted or refused")
endif()
