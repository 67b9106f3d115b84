#include "app/Startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    // Native dialogs cannot be driven by the tests and look foreign to the rest.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ambrix"));
    QApplication::setApplicationName(QStringLiteral("Ambrix"));
    QApplication::setApplicationVersion(QStringLiteral(AMBRIX_VERSION_STRING));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/logo.gif")));
    if (!StartAmbrix())
        return 1;
    return app.exec();
}
