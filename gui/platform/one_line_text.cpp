/*
 * Decodes UTF-8 first, then swaps each control character, tabs included, for one '?'.
 */
#include "gui/platform/one_line_text.h"

QString OneLineText(const std::string& text)
{
    QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    return line;
}
