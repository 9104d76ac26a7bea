#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/record/output_options.h"
#include "core/record/project_config.h"

// What the shares of one run must agree on, as one line: a fingerprint of the list (its names in
// order, every byte counting) and one of the settings (the record's conversion fields and every
// option beside it), "LIST-SETTINGS" in hexadecimal. Shares whose ids differ would plan different
// names and numbers, or convert differently, and their outputs would not add up to one run's.
// Where the settings keep the folder structure below each file's root, the roots (by list
// position, as PrepareJob takes them) are part of the list: they place the outputs.
struct PlanId {
    std::string list;
    std::string settings;

    std::string Text() const { return list + "-" + settings; }
    bool operator==(const PlanId&) const = default;
};

PlanId PlanIdOf(const std::vector<std::string>& files, const ProjectConfig& record, const OutputOptions& options,
                const std::vector<std::string>& roots = {});

// Whether `text` has the form Text() gives; anything else cannot name a plan.
bool IsPlanIdText(std::string_view text);
