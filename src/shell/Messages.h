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
// For questions whose Yes deletes or replaces records: No is the default
// button, so that a hurried Return keeps them. informative, when given, is
// shown below the question.
bool AskDefaultNo(QWidget* parent, const QString& text, const QString& title = QString(),
                  const QString& informative = QString());
enum class SaveAnswer
{
    Save,
    Discard,
    Cancel
};
// Save, Discard and Cancel, with Save as the default and Escape as Cancel.
SaveAnswer AskToSave(QWidget* parent, const QString& text, const QString& title = QString(),
                     const QString& informative = QString());
void Refuse(QWidget* parent, const QString& text, const QString& title = QString());
void Warn(QWidget* parent, const QString& text, const QString& title = QString());
void Inform(QWidget* parent, const QString& text, const QString& title = QString());
} // namespace Msg
