#pragma once
// Small pieces shared by the student windows.

#include <QPlainTextEdit>

// The height of a text box that shows the given number of lines, so that
// fixed-size windows keep their designed proportions whatever the font.
inline int TextBoxHeight(const QPlainTextEdit* box, int lines)
{
    const int margin = int(box->document()->documentMargin());
    return lines * box->fontMetrics().lineSpacing() + 2 * (margin + box->frameWidth());
}
