#pragma once

#include <optional>
#include <string>

#include "core/record/project_config.h"

// The "In Percentage" page takes a factor, not a count of percent: a typed 50 makes every side 50
// times larger, which hardly anyone means. Before a run the window asks about a factor above this.
inline constexpr float kLargestUnaskedScale = 10.0f;

struct ScaleQuestion {
    std::string text;   // the question, filled in
    float meantScale;   // the factor a percent would have been (50.00 -> 0.50), as the page shows it
};

// The question for `record`'s percentage factor when it resizes by percentage with a factor above
// kLargestUnaskedScale; nothing otherwise.
std::optional<ScaleQuestion> LargeScaleQuestion(const ProjectConfig& record);
