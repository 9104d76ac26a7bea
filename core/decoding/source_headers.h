#pragma once

#include "core/decoding/image_decoder.h"
#include "core/failures/failure.h"

class SourceFile;

// A source's header as each of the decoders reads it: the library's (with its pages' sizes where
// they differ and a JPEG's copyright notices), LibRaw's for camera raw files, libheif's for HEIC
// and AVIF.
HeaderResult ReadLibraryHeader(const SourceFile& source);
HeaderResult ReadRawFileHeader(const SourceFile& source);
HeaderResult ReadHeifFileHeader(const SourceFile& source);

// LibRaw's or libheif's failure, its words in the user's names.
Failure InUserNames(Failure failure, const SourceFile& source);
