# Bitmap32 and its drawing operations, colours, BMP files.
kestrel_add_test(gfx_tests
  core/gfx_bitmap32_test.cpp
  core/gfx_bilinear_test.cpp
  core/gfx_blend_test.cpp
  core/gfx_bmp_reader_test.cpp
  core/gfx_bmp_writer_test.cpp
  core/gfx_color_test.cpp
  core/gfx_jpeg_structure_test.cpp
  core/gfx_picture_limits_test.cpp
  core/gfx_stretch_test.cpp
  core/gfx_transform_test.cpp
)
