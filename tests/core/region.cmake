# Regions: banded form, algebra, GDI's shapes, copying and filling through them.
kestrel_add_test(region_tests core/region_test.cpp core/region_check_test.cpp)
