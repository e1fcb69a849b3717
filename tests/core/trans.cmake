# The transition engine and the effect families: every trans_*_test.cpp.
file(GLOB KESTREL_TRANS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/core/trans_*_test.cpp)
kestrel_add_test(trans_tests ${KESTREL_TRANS_TESTS})
