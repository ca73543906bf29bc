// The browser build compiles the stb parts the engine uses itself: Debian's libstb is built for
// the machine, not for WebAssembly.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
