#pragma once

#include <string>

// Small file trees for the loader tests, made of real images and real folders.

// Writes a w x h PNG image under any name: the library picks formats by extension, so names it
// does not know (x.jp, scan) are written as PNG first and renamed.
bool WriteImageAs(const std::string& path, int width = 40, int height = 30);

// Writes a TIFF image under any name.
bool WriteTiffAs(const std::string& path);

// Creates a folder with all missing parents.
bool MakeFolder(const std::string& path);
