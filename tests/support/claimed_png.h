#pragma once

#include <string>

// A PNG file whose header claims `width` x `height` RGB pixels but whose data is a few bytes: what
// a decompression bomb or a damaged file looks like before decoding.
bool WriteClaimedPng(const std::string& path, unsigned width, unsigned height);
