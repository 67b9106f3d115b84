/*
 * Finds the program's help page and opens it in the desktop's browser, telling the user the page's
 * path when no browser starts.
 */
#include "shell/HelpPage.h"
#include "shell/Locations.h"
#include "shell/Messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

QString HelpPagePath()
{
    // ProgramFile falls back to the path beside the program, so this page may not exist on disk.
    return Locations::ProgramFile(QStringLiteral("help/index.html"));
}

void OpenHelpPage(QWidget* parent)
{
    const QString page = HelpPagePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        // The path lets the user open the page by hand.
        Msg::Refuse(parent, QCoreApplication::translate(
                                "HelpPage", "Error 429: No web browser could be started to show the "
                                            "help page.\n\nThe help page is %1")
                                .arg(QDir::toNativeSeparators(page)));
}
