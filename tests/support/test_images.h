#pragma once

#include <string>

// Writes a width x height image made from the library's built-in `canvas` source (for example
// "gradient:red-blue" or "xc:none") to `path`, in the format of its extension. The name is handed
// to the library as it stands, so tests give plain names.
bool WriteTestImage(const std::string& path, int width, int height,
                    const std::string& canvas = "gradient:red-blue");
