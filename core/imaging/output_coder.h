#pragma once

#include <string>

// True when the library's coder for the format named `extension` (as "gif", "tif") writes every
// frame of a multi-image source into one file; false when each frame goes to a numbered file of
// its own (as for "png" or "jpg"), and for a name the library has no coder for. Reads only the
// library's table of coders, never a user's file, so any process may ask.
bool AdjoinsFrames(const std::string& extension);
