#pragma once

#include <QProxyStyle>

// The application's style with the narrow gap between a check box or radio button and its text
// that the templates were laid out for. Qt's wider gap runs "Keep original date/time attributes"
// into the box of "Ask before overwrite".
class TemplateGapStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
