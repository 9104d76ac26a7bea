#include "core/options/scale_question.h"

#include <cmath>

#include <QString>

#include "core/options/resize_values.h"
#include "core/resources/string_table.h"

namespace {

// The example picture of the question, small enough that its new size reads at a glance.
constexpr double kExampleWidth = 100;
constexpr double kExampleHeight = 80;

QString Number(double value)
{
    return QString::number(value, 'g', 7);
}

QString NewSide(double side, double scale)
{
    return QString::number(std::llround(side * scale));
}

}  // namespace

std::optional<ScaleQuestion> LargeScaleQuestion(const ProjectConfig& record)
{
    if (!record.resize || record.resizeMode != Percentage || !(record.scale > kLargestUnaskedScale))
        return std::nullopt;
    const double scale = record.scale;
    // Read back from its own text, so what is stored is exactly what the page shows afterwards.
    const std::string meant = FormatScale(scale / 100);
    const QString shown = QString::fromStdString(FormatScale(scale));
    const QString text = LoadString(IDS_SCALE_LARGE_ASK)
                             .arg(shown, Number(scale), NewSide(kExampleWidth, scale), NewSide(kExampleHeight, scale),
                                  Number(scale), QString::fromStdString(meant));
    return ScaleQuestion{text.toStdString(), ReadScale(meant)};
}
