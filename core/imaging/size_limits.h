#pragma once

#include <cstdint>

#include "core/failures/failure.h"

// Why a picture of `width` x `height` is over the imaging library's width, height or area limit,
// as they stand now; none when it is within them. For decoders of our own, which must refuse a
// picture before they spend memory on it, as the library's own coders do.
Failure SizeLimitFailure(std::uint64_t width, std::uint64_t height);
