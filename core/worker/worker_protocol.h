#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/decoding/image_decoder.h"
#include "core/geometry/resize_geometry.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"

// The messages between the program and a decoding worker. Each request travels with the open
// source file; the worker answers each with exactly one reply, or with a Fatal reply and its end.

enum class RequestKind : std::uint8_t { ReadHeader = 1, Convert, Preview };

struct WorkerRequest {
    RequestKind kind = RequestKind::ReadHeader;
    std::string path;             // the user's name of the source, for texts
    std::uint32_t cpuSeconds = 0; // CPU seconds per library thread for this request; 0 for no limit
    // ReadHeader only: the photo's capture date too (InProcessDecoder::ReadDatedHeader).
    bool captureDate = false;
    // Convert only.
    ImageHeader header;
    std::string stagedName;
    std::string outputPath;
    ProjectConfig record{};
    OutputOptions options;
    std::uint64_t libraryThreads = 0;  // the library's thread limit the program's run gave this file
    std::vector<StagedName> moreOutputs;  // the variants' after the first (ConvertOrder)
    // Preview only.
    RectI area;
};

enum class ReplyKind : std::uint8_t { Header = 1, Converted, Preview, Fatal };

struct WorkerReply {
    ReplyKind kind = ReplyKind::Fatal;
    HeaderResult header;
    ConvertOutcome outcome;
    std::variant<PreviewPicture, PreviewRefusal> preview = PreviewRefusal::Unreadable;
    Failure fatal;  // why the worker ends
};

std::string EncodeRequest(const WorkerRequest& request);
std::optional<WorkerRequest> DecodeRequest(std::string_view bytes);
std::string EncodeReply(const WorkerReply& reply);
std::optional<WorkerReply> DecodeReply(std::string_view bytes);
