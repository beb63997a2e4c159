#pragma once
/// libjpeg as the framework includes it on Windows: inside a namespace of its
/// own, after the Windows headers. The library's configuration then leaves out
/// its `boolean`, since those headers declare one at global scope, while the
/// framework names the one inside the namespace. This declares it there, as
/// the library was built with it.

typedef unsigned char boolean;
#include_next <jpeglib.h>
