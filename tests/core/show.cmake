# The show's logic. The first units' tests keep their names; every later unit's
# file is named show_<unit>_test.cpp and joins by itself.
set(KESTREL_SHOW_TESTS)
foreach(unit sequencing settings text_table music)
  list(APPEND KESTREL_SHOW_TESTS core/${unit}_test.cpp)
endforeach()
file(GLOB KESTREL_SHOW_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/core/show_*_test.cpp)
list(SORT KESTREL_SHOW_UNIT_TESTS)
kestrel_add_test(show_tests ${KESTREL_SHOW_TESTS} ${KESTREL_SHOW_UNIT_TESTS})
