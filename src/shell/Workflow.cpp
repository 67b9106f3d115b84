#include "shell/Workflow.h"
#include "shell/Host.h"

#include <QDesktopServices>
#include <QUrl>

void EnableWorkflowMenus()
{
    if (auto* m = CurrentHost())
        m->setWorkflowMenusEnabled(true);
}

void DisableWorkflowMenus()
{
    if (auto* m = CurrentHost())
        m->setWorkflowMenusEnabled(false);
}

void OpenMailLink(const QString& address)
{
    // The desktop's answer is not acted on, as with any shell hand-over.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address, QUrl::TolerantMode));
}
