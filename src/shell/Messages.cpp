#include "shell/Messages.h"

#include <QMessageBox>

namespace {
int show(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& title,
         QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title.isEmpty() ? Msg::AppTitle() : title, text, buttons, parent);
    box.setObjectName(QStringLiteral("MsgBox"));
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
    return show(parent, QMessageBox::NoIcon, text, title, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void Refuse(QWidget* parent, const QString& text, const QString& title)
{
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
