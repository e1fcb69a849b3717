# Composing the frame: picture flags, masks, the logo.
kestrel_add_test(compose_tests core/compose_test.cpp core/overlays_test.cpp)
