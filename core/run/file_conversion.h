#pragma once

#include <string>
#include <vector>

#include "core/run/file_status.h"
#include "core/record/project_config.h"
#include "core/geometry/resize_geometry.h"

class MessageTarget;

// One file of a conversion run, in two parts. Begin belongs to the list's order: it reports the
// file's start and settles an existing output, which may mean asking the user, so it runs on the
// one thread that talks to the dialog. Run is the library's work; it touches neither the dialog
// nor overwriteAnswer, so the Runs of several files may go on side by side.
class FileConversion {
public:
    FileConversion(const std::string& inputPath, const ProjectConfig& record, int index);

    const std::string& InputPath() const { return m_inputPath; }
    const std::string& OutputPath() const { return m_outputPath; }

    // Reports UM_CONVERT_FILE and, when an existing output needs an answer, UM_CONVERT_ASK. False
    // when the file ends here unconverted (skipped, or a path the library cannot take).
    bool Begin(MessageTarget& dialog) const;

    // Converts after a Begin that returned true. True when the output was written and put in place.
    // Nothing existing is changed unless the conversion succeeded.
    bool Run() const;

private:
    const ProjectConfig& m_record;
    std::string m_inputPath;
    std::string m_outputPath;
    FileStatus m_sourceStatus;
    int m_index;
};

// The convert command for one file: "convert", the input, "-resize" with the exact new size when
// one is needed, the output. A JPEG source at least twice the new size on both sides first gets
// the library's JPEG size hint ("-define jpeg:size=" twice the new size), so that the decoder
// scales by a power of its DCT and the resize still filters from at least twice the pixels it
// writes: the output has the same size, is visually the same, and costs a fraction of the time
// and memory (a 100 MP photo then decodes within the library's limits).
std::vector<std::string> ConvertArguments(const std::string& inputName, const std::string& outputName,
                                          SizeI source, bool jpegSource, const NewSize& newSize);
