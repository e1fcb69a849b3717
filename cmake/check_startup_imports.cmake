# Fails when PROGRAM imports one of the DLLS (a list) at load time: they are
# meant to be delay-loaded (cmake/delay_load.cmake), and a function of theirs
# called without being on the delay list brings the DLL back into the start.
#
#   cmake -DOBJDUMP=... -DPROGRAM=... -DDLLS="a.dll;b.dll" -P check_startup_imports.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read the headers of ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imported "${headers}")
string(TOLOWER "${imported}" imported)
foreach(dll IN LISTS DLLS)
  string(TOLOWER "${dll}" dll)
  if("dll name: ${dll}" IN_LIST imported)
    message(FATAL_ERROR "${PROGRAM} loads ${dll} at start: a function of it is missing from its delay-load list "
                        "(src/win32/CMakeLists.txt)")
  endif()
endforeach()
message(STATUS "none of ${DLLS} is loaded at start")
