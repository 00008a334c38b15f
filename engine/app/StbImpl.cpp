// stb_image_write's implementation is compiled here once for the engine.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
