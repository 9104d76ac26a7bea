#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "core/failures/failure.h"
#include "core/preview/preview_picture.h"
#include "core/run/run_job.h"

// What the output name of a file stands for before a run.
enum class OutputNameState {
    New,     // nothing is there yet
    Exists,  // a file is there, which the run replaces or keeps as the overwrite answer says
    Clash,   // another file of the list is written there too, or is read from there
};

// One output of a file as the run will write it.
struct ResultPreview {
    std::string output;  // the name the run gives it
    // With a list of variants, the output's name below its file's output folder, as the user
    // tells the variants apart ("a_2048.jpg", "thumbs/a.webp"); empty without.
    std::string variant;
    OutputNameState nameState = OutputNameState::New;
    std::string encoded;  // the file's bytes; empty when the conversion failed
    int width = 0;        // its pixel size as a reader of the file finds it
    int height = 0;
    PreviewBitmap picture;  // its first frame upright, as the preview pane decodes files; may be empty
    Failure failure;  // why there is no result
};

// The outputs of `job`'s file at `index`: one, or with a list of variants one for each in the
// list's order. They are made by the run's own conversion of that file (every option applied, the
// decoders and limits of a run, one decode for all variants) into a private temporary folder that
// goes when it is done: nothing in the output's folder is read beyond whether the names are taken,
// nor written. Once `abandon` turns true the conversion gives up, failing as stopped; a failure is
// every output's, as in a run.
std::vector<ResultPreview> PreviewResults(const RunJob& job, std::size_t index, const std::atomic<bool>& abandon);
