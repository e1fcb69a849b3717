# The painted background: fills, random colours and style, the background picture.
kestrel_add_test(background_tests core/background_test.cpp)
