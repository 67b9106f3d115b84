#include "shell/Locations.h"
#include "store/AppState.h"
#include "store/RecordStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Locations {

QString UserDataFolder()
{
    // Not AppDataLocation: with the organisation and the program both named
    // "Ambrix" that would be ~/.local/share/Ambrix/Ambrix.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Ambrix");
}

QString RecordsFolderFor(const QString& programFolder)
{
    // CMake leaves its cache in the build folder, which is where the program is
    // built to; records kept there stay where they have always been.
    if (QFileInfo::exists(programFolder + DefaultDatabaseFileName()) ||
        QFileInfo::exists(programFolder + QStringLiteral("/CMakeCache.txt")))
        return programFolder;
    return UserDataFolder();
}

QString InstalledDataFolder(const QString& programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/ambrix"));
}

QString ProgramFile(const QString& relative)
{
    const QString programFolder = appState().ProgramFolder;
    const QString beside = programFolder + QLatin1Char('/') + relative;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = InstalledDataFolder(programFolder) + QLatin1Char('/') + relative;
    if (QFileInfo::exists(installed))
        return installed;
    const QString system =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("ambrix/") + relative);
    if (!system.isEmpty())
        return system;
    return beside;
}

} // namespace Locations
