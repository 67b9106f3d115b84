#pragma once
// Where the program finds its own files and keeps the records. A program run
// from its build folder, or from a folder that already holds a records file,
// keeps everything beside itself; an installed program keeps the records in
// the user's data folder and reads its help page and translations from the
// installed data folder (share/ambrix beside bin/).

#include <QString>

namespace Locations {
// The per-user folder for the records of an installed program
// (~/.local/share/Ambrix).
QString UserDataFolder();
// The folder that holds the records for a program in programFolder: that
// folder itself when it already holds a records file or is a build folder,
// else the user's data folder.
QString RecordsFolderFor(const QString& programFolder);
// The installed data folder that belongs to a program in programFolder
// (programFolder/../share/ambrix).
QString InstalledDataFolder(const QString& programFolder);
// A file of the program's own (relative to its data, e.g. "help/index.html"):
// beside the program if there, else in the installed data folder, else in the
// system's data folders. When it is found nowhere, the path beside the program.
QString ProgramFile(const QString& relative);
} // namespace Locations
