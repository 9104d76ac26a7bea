#pragma once

#include "core/decoding/image_decoder.h"

// Decodes with the imaging library inside the calling process: what a worker process runs for its
// parent, and the whole of the work where no worker is wanted (sanitizer runs, comparisons).
class InProcessDecoder final : public ImageDecoder {
public:
    HeaderResult ReadHeader(const SourceFile& source) override;
    // The header with the photo's capture date, read from the file where the header read did not
    // bring it.
    HeaderResult ReadDatedHeader(const SourceFile& source);
    void ReadHeaders(std::span<const SourceFile* const> sources, const HeaderReads& reads,
                     const std::atomic<bool>& abandon) override;
    ConvertOutcome Convert(const ConvertOrder& order, const std::atomic<bool>& abandon) override;
    std::variant<PreviewPicture, PreviewRefusal> Preview(const SourceFile& source, const RectI& area) override;
};
