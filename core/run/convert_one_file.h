#pragma once

#include <string>

#include "core/record/project_config.h"

class MessageTarget;

// Converts the file at list position `index` into its output (named by BuildOutputPath), reporting
// UM_CONVERT_FILE and, when an existing output needs an answer, UM_CONVERT_ASK to `dialog`. True
// when the output was written. Nothing existing is changed unless the conversion succeeded.
bool ConvertOneFile(const std::string& inputPath, const ProjectConfig& record, MessageTarget& dialog, int index);

// ConvertOneFile with every exception turned into a failure, followed by UM_CONVERT_RESULT.
bool ConvertOneFileSafe(const std::string& inputPath, const ProjectConfig& record, MessageTarget& dialog, int index);
