# Delay-loaded system libraries for the Windows programs.
#
# Every DLL a program imports is loaded, and its start-up code run, before
# the program's first line. The libraries of the configuration box, the
# presentation bar, Flash, video and music are not needed to put the first
# picture on the screen, so the program takes them through delay-import
# libraries: each is loaded the first time one of its functions is called.
#
#   kestrel_delay_load(<out-var> <dll> <import-lib-name> <function>...)
#
# makes a delay-import library of the functions with dlltool and sets
# <out-var> to its path; <dll> joins the global property
# KESTREL_DELAY_LOADED_DLLS, the list the start-up imports test checks. The
# library must come before the ordinary import library in the link line.
# The functions' link names (with the 32-bit stdcall "@n" suffix) are read
# from the ordinary import library, so the list holds plain names only. A function left off the list still links, through the
# ordinary import library, and its DLL is then loaded at start again.

function(kestrel_delay_load out dll importLibName)
  find_library(import_lib_${importLibName} NAMES ${importLibName} REQUIRED)
  set(importLib "${import_lib_${importLibName}}")
  execute_process(COMMAND ${CMAKE_NM} "${importLib}" OUTPUT_VARIABLE symbols ERROR_QUIET)
  set(def "LIBRARY ${dll}\nEXPORTS\n")
  foreach(function IN LISTS ARGN)
    # "__imp_Name" (x86-64) or "__imp__Name@n" (i686).
    if(symbols MATCHES "__imp__?(${function}(@[0-9]+)?)\n")
      string(APPEND def "${CMAKE_MATCH_1}\n")
    else()
      message(FATAL_ERROR "${function} is not in ${importLib}")
    endif()
  endforeach()
  set(defFile "${CMAKE_BINARY_DIR}/delay_load/${importLibName}.def")
  set(libFile "${CMAKE_BINARY_DIR}/delay_load/lib${importLibName}_delay.a")
  file(WRITE "${defFile}.new" "${def}")
  configure_file("${defFile}.new" "${defFile}" COPYONLY)
  add_custom_command(OUTPUT "${libFile}"
    COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def "${defFile}" --output-delaylib "${libFile}"
    DEPENDS "${defFile}"
    COMMENT "Delay-import library for ${dll}")
  add_custom_target(${importLibName}_delay DEPENDS "${libFile}")
  set_property(GLOBAL APPEND PROPERTY KESTREL_DELAY_LOADED_DLLS ${dll})
  set(${out} "${libFile}" PARENT_SCOPE)
endfunction()
