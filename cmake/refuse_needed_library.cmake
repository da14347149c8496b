# Fails the build when PROGRAM needs LIBRARY at its start: a call of the
# library that reaches it directly instead of through the program's own
# forwarders. With PREFIX instead, every library whose name starts so is
# refused (a part that must stay without Qt, whatever Qt library it took).
execute_process(COMMAND objdump -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the headers of ${PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed_lines "${headers}")
foreach(line IN LISTS needed_lines)
  string(REGEX REPLACE "NEEDED +" "" needed "${line}")
  if(DEFINED LIBRARY AND needed STREQUAL LIBRARY)
    message(FATAL_ERROR "${PROGRAM} needs ${LIBRARY} at its start: a function of it is called "
                        "without its forwarder")
  endif()
  if(DEFINED PREFIX)
    string(FIND "${needed}" "${PREFIX}" at)
    if(at EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} needs ${needed}: it is built without ${PREFIX}")
    endif()
  endif()
endforeach()
