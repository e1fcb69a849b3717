# The transition engine and the effect families.
kestrel_add_test(trans_tests
  core/trans_engine_test.cpp
)
