#pragma once

#include <string>
#include <variant>

#include "core/preview/preview_renderer.h"

// The preview of the file at `path` for `area`, decoded by a decoder of the shared pool; a file
// that cannot be opened as a regular file is unreadable.
std::variant<PreviewPicture, PreviewRefusal> PreviewOfFile(const std::string& path, const RectI& area);
