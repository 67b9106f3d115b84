#include "app/Startup.h"
#include "app/Translations.h"
#include "store/AppState.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

int main(int argc, char* argv[])
{
    // Native dialogs cannot be driven by the tests and look foreign to the rest.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ambrix"));
    QApplication::setApplicationName(QStringLiteral("Ambrix"));
    QApplication::setApplicationVersion(QStringLiteral(AMBRIX_VERSION_STRING));
    // Ties the windows to the installed launcher and its icon (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vantrel.Ambrix"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/ambrix-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // The program's folder first: the translations are found from it.
    appState().ProgramFolder = QCoreApplication::applicationDirPath();
    LoadTranslations(QLocale());
    if (!StartAmbrix())
        return 1;
    return app.exec();
}
