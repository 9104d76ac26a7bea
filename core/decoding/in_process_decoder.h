#pragma once

#include <string>
#include <vector>

#include "core/decoding/image_decoder.h"
#include "core/geometry/resize_geometry.h"

// Decodes with the imaging library inside the calling process: what a worker process runs for its
// parent, and the whole of the work where no worker is wanted (sanitizer runs, comparisons).
class InProcessDecoder final : public ImageDecoder {
public:
    HeaderResult ReadHeader(const SourceFile& source) override;
    void ReadHeaders(std::span<const SourceFile* const> sources, const HeaderReads& reads,
                     const std::atomic<bool>& abandon) override;
    ConvertOutcome Convert(const ConvertOrder& order, const std::atomic<bool>& abandon) override;
    std::variant<PreviewPicture, PreviewRefusal> Preview(const SourceFile& source, const RectI& area) override;
};

// The convert command for one file: "convert", the input, "-resize" with the exact new size when
// one is needed, the output. A JPEG source at least twice the new size on both sides first gets
// the library's JPEG size hint ("-define jpeg:size=" twice the new size), so that the decoder
// scales by a power of its DCT and the resize still filters from at least twice the pixels it
// writes: the output has the same size, is visually the same, and costs a fraction of the time
// and memory (a 100 MP photo then decodes within the library's limits).
std::vector<std::string> ConvertArguments(const std::string& inputName, const std::string& outputName,
                                          SizeI source, bool jpegSource, const NewSize& newSize);
