#pragma once

#include <optional>
#include <string>
#include <vector>

// The usage lines, shown after a refused command line.
extern const char* const kBatchUsage;

// The whole help, grouped by topic: the command's own flags as written here, the output options'
// flags from the option table under the topic each names.
std::string BatchHelp();

// What the shell completion offers after `flag`, one word each: the values it takes ("default",
// the names of a choice), or "@folder", "@file" and "@opf" for a name to complete from the file
// system; nullopt when `flag` takes no value.
std::optional<std::vector<std::string>> CompletionWords(const std::string& flag);
