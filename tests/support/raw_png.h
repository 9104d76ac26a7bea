#pragma once

#include <cstdint>
#include <string>

// Writes a black 8-bit grey PNG of width x height without the imaging library, so that tests can
// make pictures the library's limits would refuse to write. With `inflatedTextBytes`, the file
// carries a compressed text chunk (zTXt) that inflates to that many zero bytes while taking about
// a thousandth of that in the file: the memory bomb a decoder meets in a hostile file.
bool WriteRawPng(const std::string& path, std::uint32_t width, std::uint32_t height,
                 std::uint64_t inflatedTextBytes = 0);
