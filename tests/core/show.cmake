# The show's logic: sequencing, settings, interface texts, music. A unit's tests join
# once its file is in the tree, so the list builds while units are added.
set(KESTREL_SHOW_TESTS)
foreach(unit sequencing settings text_table music)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/core/${unit}_test.cpp)
    list(APPEND KESTREL_SHOW_TESTS core/${unit}_test.cpp)
  endif()
endforeach()
kestrel_add_test(show_tests ${KESTREL_SHOW_TESTS})
