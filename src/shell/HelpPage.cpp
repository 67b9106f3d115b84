#include "shell/HelpPage.h"
#include "shell/Messages.h"
#include "store/AppState.h"

#include <QDesktopServices>
#include <QUrl>

QString HelpPagePath()
{
    return appState().ProgramFolder + QStringLiteral("/help/index.html");
}

void OpenHelpPage(QWidget* parent)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(HelpPagePath())))
        Msg::Refuse(parent,
                    QStringLiteral("Error 429: No web browser could be started to show the help page."));
}
