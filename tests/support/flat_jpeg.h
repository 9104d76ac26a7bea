#pragma once

#include <string>

// A baseline gray JPEG of `width` x `height` pixels, every pixel mid-gray (128), written in a few
// bits per 8 x 8 block: a picture of hundreds of megapixels in well under a megabyte, made without
// holding its pixels anywhere.
bool WriteFlatJpeg(const std::string& path, unsigned width, unsigned height);
