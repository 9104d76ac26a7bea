#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/record/output_options.h"

// The block that follows the record in a settings file when some output option differs from its
// default. Readers that take only the record's 5036 bytes never see it. Layout, little-endian:
// the signature "KSOP", a 16-bit version (1), a 16-bit count of pairs, then each pair as a 16-bit
// length and the key's bytes, a 16-bit length and the value's bytes; nothing after the last pair.

inline constexpr std::size_t kOptionsBlockLimit = 64 * 1024;

// The block for `options`; empty when every option has its default (no block is written then).
std::string EncodeOptionsBlock(const OutputOptions& options);
// The options a block holds; nullopt for bytes that are not one well-formed block of a version
// this program reads (the caller keeps the defaults). Unknown keys and values are skipped.
std::optional<OutputOptions> DecodeOptionsBlock(std::string_view bytes);
