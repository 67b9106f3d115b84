/*
 * Turns an exception thrown by a piece of work into one refusal box and lets the caller go on. A
 * store error shows its code and message, an allocation failure a fixed text, and any other
 * standard exception its what() text; exceptions of other types are not caught here.
 */
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "store/Database.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <exception>
#include <new>

QString ErrorText(const StoreError& e)
{
    // A store error with a text template has it translated and filled with its arguments; one
    // without a template falls back to its own message.
    const QString message =
        e.text() ? FillArgs(QCoreApplication::translate("StoreError", e.text()), e.args()) : e.message();
    return QCoreApplication::translate("Guard", "Error %1: %2").arg(e.code()).arg(message);
}

void RunGuarded(QWidget* parent, const std::function<void()>& work)
{
    QString text;
    try {
        work();
        // Work that finishes without throwing shows nothing.
        return;
    } catch (const StoreError& e) {
        text = ErrorText(e);
    } catch (const std::bad_alloc&) {
        text = QCoreApplication::translate("Guard", "Error 7: Out of memory.");
    } catch (const std::exception& e) {
        text = QCoreApplication::translate("Guard", "Error: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    // A busy pointer set by the failed work must not stay.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    Msg::Refuse(parent, text);
}
