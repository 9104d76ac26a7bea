#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kestrova_batch_test.h"

// Every file under the folders a run may write to, by path below the test's folder: its size and
// pixels as the library reads them, and whether it kept its source's modification time.
using Snapshot = std::map<std::string, std::string>;

// The modification time fresh sources get.
extern const std::filesystem::file_time_type kSourceTime;

std::string PixelText(const std::string& path);

struct BadValueCase {
    std::vector<std::string> args;
    std::string message;  // the first line on stderr, after "kestrova-batch: "
};

// The "kestrova-batch: not converted: ..." lines of a run's stderr, sorted.
std::vector<std::string> NotConvertedLines(const std::string& err);

// "Succeeds:S, Fails:F" as {S, F}.
std::pair<int, int> Totals(const std::string& line);

// Runs from the test's folder over settings away from the defaults, so that a flag that resets
// something to them shows in the outputs.
class BatchFlagsTest : public KestrovaBatchTest {
protected:
    void SetUp() override;

    // Sources made afresh, dated long ago, and no outputs anywhere.
    void FreshSources();
    Snapshot Take() const;
    // The files a run with `args` leaves, from fresh sources.
    Snapshot RunOnFreshSources(std::vector<std::string> args);
    // Every file and folder under the test's folder, settings store included.
    std::vector<std::string> Listing() const;
};
