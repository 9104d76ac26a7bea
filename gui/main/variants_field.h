#pragma once

#include "core/record/output_options.h"

class QWidget;

// The field of a dialog that holds the list of variants as one line, in the command's syntax
// (core/record/variant.h): each variant's items separated by ',', the variants by ';'. Empty for
// one output of each source.

// Puts the options' list into the line edit `edit` of `dialog`.
void ShowVariants(QWidget& dialog, int edit, const OutputOptions& options);

// Takes the field into `options`; false, after a message and with the focus on the field, when the
// syntax refuses it.
bool ReadVariants(QWidget& dialog, int edit, OutputOptions& options);
