# Fails the build when PROGRAM needs LIBRARY at its start: a call of the
# library that reaches it directly instead of through the program's own
# forwarders.
execute_process(COMMAND objdump -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the headers of ${PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed_lines "${headers}")
foreach(line IN LISTS needed_lines)
  string(REGEX REPLACE "NEEDED +" "" needed "${line}")
  if(needed STREQUAL LIBRARY)
    message(FATAL_ERROR "${PROGRAM} needs ${LIBRARY} at its start: a function of it is called "
                        "without its forwarder")
  endif()
endforeach()
