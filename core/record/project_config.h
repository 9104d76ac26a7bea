#pragma once

#include <cstddef>
#include <cstdint>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

// One row of the output-format table; its bytes are part of the settings record.
struct OutputFormat {
    std::int32_t code;   // always -1; nothing reads it
    char extension[8];   // without the dot, NUL-terminated
};
static_assert(sizeof(OutputFormat) == 12);

inline constexpr std::uint32_t kProjectConfigMagic = 0x73618372;
inline constexpr std::size_t kTextFieldSize = 260;
inline constexpr std::size_t kHistorySlots = 8;

enum ResizeMode : std::int32_t { Pixels = 0, Percentage = 1, OneSide = 2 };
enum Side : std::int32_t { Width = 0, Height = 1, LongSide = 2, ShortSide = 3 };

// The settings record. Its layout is the stored format (the settings store's values and .opf
// files), so every field sits at a fixed offset, little-endian, checked below.
struct ProjectConfig {
    std::uint32_t magic;
    std::int32_t reserved;
    char name[kTextFieldSize];
    // Four bytes that once held the live file list's address. They are written as 0 and never
    // read: the live list is kept beside the record by its owner.
    std::uint32_t fileList;
    std::int32_t preview;
    std::int32_t keepDateTime;
    std::int32_t askBeforeOverwrite;
    std::int32_t changeFormat;
    std::int32_t formatIndex;
    OutputFormat outputFormat;
    std::int32_t changeFolder;
    char outputFolder[kTextFieldSize];
    char folderHistory[kHistorySlots][kTextFieldSize];
    std::int32_t resize;
    std::int32_t resizeMode;
    std::int32_t newWidth;
    std::int32_t newHeight;
    std::int32_t matchLongSides;
    std::int32_t keepAspect;
    std::int32_t noEnlarge;
    float scale;
    std::int32_t rename;
    char renamePattern[kTextFieldSize];
    char patternHistory[kHistorySlots][kTextFieldSize];
    std::int32_t sequenceStart;
    std::int32_t side;
    std::int32_t sidePixels;
};

inline constexpr std::size_t kProjectConfigSize = 5036;

static_assert(sizeof(ProjectConfig) == kProjectConfigSize);
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);
static_assert(offsetof(ProjectConfig, magic) == 0);
static_assert(offsetof(ProjectConfig, reserved) == 4);
static_assert(offsetof(ProjectConfig, name) == 8);
static_assert(offsetof(ProjectConfig, fileList) == 268);
static_assert(offsetof(ProjectConfig, preview) == 272);
static_assert(offsetof(ProjectConfig, keepDateTime) == 276);
static_assert(offsetof(ProjectConfig, askBeforeOverwrite) == 280);
static_assert(offsetof(ProjectConfig, changeFormat) == 284);
static_assert(offsetof(ProjectConfig, formatIndex) == 288);
static_assert(offsetof(ProjectConfig, outputFormat) == 292);
static_assert(offsetof(ProjectConfig, changeFolder) == 304);
static_assert(offsetof(ProjectConfig, outputFolder) == 308);
static_assert(offsetof(ProjectConfig, folderHistory) == 568);
static_assert(offsetof(ProjectConfig, resize) == 2648);
static_assert(offsetof(ProjectConfig, resizeMode) == 2652);
static_assert(offsetof(ProjectConfig, newWidth) == 2656);
static_assert(offsetof(ProjectConfig, newHeight) == 2660);
static_assert(offsetof(ProjectConfig, matchLongSides) == 2664);
static_assert(offsetof(ProjectConfig, keepAspect) == 2668);
static_assert(offsetof(ProjectConfig, noEnlarge) == 2672);
static_assert(offsetof(ProjectConfig, scale) == 2676);
static_assert(offsetof(ProjectConfig, rename) == 2680);
static_assert(offsetof(ProjectConfig, renamePattern) == 2684);
static_assert(offsetof(ProjectConfig, patternHistory) == 2944);
static_assert(offsetof(ProjectConfig, sequenceStart) == 5024);
static_assert(offsetof(ProjectConfig, side) == 5028);
static_assert(offsetof(ProjectConfig, sidePixels) == 5032);
static_assert(std::endian::native == std::endian::little, "the record is stored little-endian as it lies in memory");

// Sets every byte to 0, then the defaults. Returns the record.
ProjectConfig& InitProjectConfig(ProjectConfig& config);
ProjectConfig DefaultProjectConfig();

// A text field as a string, read within its array whether or not it holds a terminator: records
// come from outside (the settings store, files) and are trusted field by field.
template <std::size_t N>
std::string FieldText(const char (&field)[N])
{
    const void* end = std::memchr(field, '\0', N);
    const std::size_t length = end ? static_cast<const char*>(end) - field : N;
    return std::string(field, length);
}

// Stores `text` with its terminator and zero-fills the rest. Refuses (returns false, field
// unchanged) a text that does not fit: a cut folder or pattern would be a different one.
template <std::size_t N>
bool SetFieldText(char (&field)[N], std::string_view text)
{
    if (text.size() >= N || text.find('\0') != std::string_view::npos)
        return false;
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size());
    return true;
}
