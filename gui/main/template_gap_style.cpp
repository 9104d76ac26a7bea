/*
 * Answers 3 pixels for the two label-spacing metrics and hands every other metric to the proxied
 * base style.
 */
#include "gui/main/template_gap_style.h"

namespace {

constexpr int kTemplateLabelGap = 3;

}  // namespace

int TemplateGapStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing)
        return kTemplateLabelGap;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
