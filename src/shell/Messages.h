#pragma once
// Message boxes with the program's conventions: the title "Ambrix" when none
// is given; questions with Yes and No and no icon; refusals with OK and no
// icon; warnings and success notes with their icons.

#include <QString>

class QWidget;

namespace Msg {
QString AppTitle();
// True only for Yes.
bool Ask(QWidget* parent, const QString& text, const QString& title = QString());
void Refuse(QWidget* parent, const QString& text, const QString& title = QString());
void Warn(QWidget* parent, const QString& text, const QString& title = QString());
void Inform(QWidget* parent, const QString& text, const QString& title = QString());
} // namespace Msg
