#include "shell/Workflow.h"
#include "app/MainWindow.h"

#include <QDesktopServices>
#include <QUrl>

void EnableWorkflowMenus()
{
    if (auto* m = MainWindow::instance())
        m->setWorkflowMenusEnabled(true);
}

void DisableWorkflowMenus()
{
    if (auto* m = MainWindow::instance())
        m->setWorkflowMenusEnabled(false);
}

void ShowStudentCount()
{
    if (auto* m = MainWindow::instance())
        m->showStudentCount();
}

void OpenMailLink(const QString& address)
{
    // The desktop's answer is not acted on, as with any shell hand-over.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address, QUrl::TolerantMode));
}
