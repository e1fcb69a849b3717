# The transition engine and the effect families.
kestrel_add_test(trans_tests
  core/trans_drops_boxes_spiral_test.cpp
  core/trans_engine_test.cpp
  core/trans_fades_test.cpp
  core/trans_regions_test.cpp
  core/trans_slides_test.cpp
  core/trans_unfolds_test.cpp
  core/trans_zooms_test.cpp
)
