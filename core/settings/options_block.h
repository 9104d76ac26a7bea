#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/failures/failure.h"
#include "core/record/output_options.h"

// The block that follows the record in a settings file when some output option differs from its
// default. Readers that take only the record's 5036 bytes never see it. Layout, little-endian:
// the signature "KSOP", a 16-bit version, a 16-bit count of pairs, then each pair as a 16-bit
// length and the key's bytes, a 16-bit length and the value's bytes; nothing after the last pair.
//
// The version says which options the writer knew: a block is written as the version of its latest
// key (OptionSpec::since), and a key added to the table takes a version above all earlier ones. A
// block of this program's version or an earlier one can therefore hold only keys it knows:
// any other key there is damage. A later version's block may hold keys this one has never heard
// of, which are skipped, unless the key begins with kMustKnowMark: a later version marks so the
// key of an option that changes what is written or removed, since a reader that skipped it would
// write what the user asked to be changed or left out (OptionSpec::mustKnow). Such a key refuses
// the file; a known key is taken only with the mark its option has.

inline constexpr std::size_t kOptionsBlockLimit = 64 * 1024;
inline constexpr char kMustKnowMark = '!';

// The latest version this program reads and writes.
std::uint16_t OptionsBlockVersion();

// The block for `options`; empty when every option has its default (no block is written then).
std::string EncodeOptionsBlock(const OutputOptions& options);

// The options of the bytes that follow the record, or why they refuse the whole file.
struct DecodedOptions {
    OutputOptions options;
    Failure refusal;
};
// Bytes that do not begin with the signature (give or take one damaged or missing byte of it) hold
// no block: the defaults. Bytes that do must be one whole block, at most kOptionsBlockLimit long,
// whose every pair this version can take (DamagedOptions, OptionsTooLong, UnknownOption,
// OptionRefused otherwise).
DecodedOptions DecodeOptionsBlock(std::string_view bytes);
