#pragma once

#include <exception>
#include <string>
#include <vector>

#include "core/geometry/resize_geometry.h"
#include "core/record/project_config.h"
#include "core/run/file_status.h"
#include "core/run/run_observer.h"

// One file of a conversion run, in two parts. Begin belongs to the list's order: it reports the
// file's start and settles an existing output, which may mean asking the user, so it runs on the
// one thread that talks to the observer. Run is the library's work; it touches neither the
// observer nor the run's standing answer, so the Runs of several files may go on side by side.
class FileConversion {
public:
    FileConversion(const PlannedFile& file, const ProjectConfig& record);

    const PlannedFile& File() const { return m_file; }

    // Reports the start and, when an existing output needs an answer, asks; `standing` is the
    // run's answer for all that follow (NoToAll, YesToAll) and takes the one given. Reads the
    // source's status for keep-date, so call it once no earlier file can still change the source.
    // Converted with no reason means go on with Run; anything else is how the file ended.
    FileResult Begin(RunObserver& observer, OverwriteAnswer& standing);

    // Converts after a Begin that said go on. Nothing existing is changed unless the conversion
    // succeeded.
    FileResult Run() const;

private:
    const ProjectConfig& m_record;
    PlannedFile m_file;
    FileStatus m_sourceStatus;
};

// How a file ends when its conversion threw `error`: failed, with what can be said of it.
FileResult FailureOf(std::exception_ptr error);

// The convert command for one file: "convert", the input, "-resize" with the exact new size when
// one is needed, the output. A JPEG source at least twice the new size on both sides first gets
// the library's JPEG size hint ("-define jpeg:size=" twice the new size), so that the decoder
// scales by a power of its DCT and the resize still filters from at least twice the pixels it
// writes: the output has the same size, is visually the same, and costs a fraction of the time
// and memory (a 100 MP photo then decodes within the library's limits).
std::vector<std::string> ConvertArguments(const std::string& inputName, const std::string& outputName,
                                          SizeI source, bool jpegSource, const NewSize& newSize);
