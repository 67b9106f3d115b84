/*
 * Every message box goes through one helper that builds a modal QMessageBox, titled with the
 * program's name unless a title is given, and returns the button pressed. The public functions
 * differ only in icon, buttons and default button. AskToSave maps the result onto its own three
 * answers.
 */
#include "shell/Messages.h"

#include <QMessageBox>

namespace {
int show(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& title,
         QMessageBox::StandardButtons buttons,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
         const QString& informative = QString())
{
    // An empty title stands for the program's name.
    QMessageBox box(icon, title.isEmpty() ? Msg::AppTitle() : title, text, buttons, parent);
    box.setObjectName(QStringLiteral("MsgBox"));
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (!informative.isEmpty())
        box.setInformativeText(informative);
    // exec blocks until the box is closed and returns the standard button that closed it.
    return box.exec();
}
} // namespace

namespace Msg {
QString AppTitle()
{
    return QStringLiteral("Ambrix");
}

bool Ask(QWidget* parent, const QString& text, const QString& title)
{
    // No default button is set here, so QMessageBox picks one itself.
    return show(parent, QMessageBox::NoIcon, text, title, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool AskDefaultNo(QWidget* parent, const QString& text, const QString& title, const QString& informative)
{
    // No is the default, so Return answers no.
    return show(parent, QMessageBox::NoIcon, text, title, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                informative) == QMessageBox::Yes;
}

SaveAnswer AskToSave(QWidget* parent, const QString& text, const QString& title, const QString& informative)
{
    switch (show(parent, QMessageBox::NoIcon, text, title,
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save,
                 informative)) {
    case QMessageBox::Save:
        return SaveAnswer::Save;
    case QMessageBox::Discard:
        return SaveAnswer::Discard;
    // Cancel, and any other result, counts as Cancel.
    default:
        return SaveAnswer::Cancel;
    }
}

void Refuse(QWidget* parent, const QString& text, const QString& title)
{
    // A refusal shows no icon, while Warn and Inform do.
    show(parent, QMessageBox::NoIcon, text, title, QMessageBox::Ok);
}

void Warn(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, QMessageBox::Warning, text, title, QMessageBox::Ok);
}

void Inform(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, QMessageBox::Information, text, title, QMessageBox::Ok);
}
} // namespace Msg
