/*
 * Previews a file, borrowing a pooled decoder only once the source has opened.
 */
#include "core/decoding/file_preview.h"

#include "core/decoding/decoder_pool.h"
#include "core/imaging/source_file.h"

std::variant<PreviewPicture, PreviewRefusal> PreviewOfFile(const std::string& path, const RectI& area)
{
    const SourceFile source(path);
    if (source.Failure())
        return PreviewRefusal::Unreadable;
    // The temporary lease holds the decoder until Preview has returned.
    return DecoderPool::Shared().Acquire()->Preview(source, area);
}
