#pragma once
// State that the windows share to hand work to each other, and the program's
// folder. Lives for the whole run; read and written on the UI thread only.

#include <QString>
#include <QtGlobal>

struct AppState
{
    qint32 CurrentId = 0;
    QString CurrentStudentName;
    bool EditingStudent = false;
    bool EditingReference = false;
    QString DatabaseFileName;
    bool BackgroundPending = false;
    QString BackgroundImagePath;
    // The program's folder, without a trailing separator. Set at start-up to
    // the folder of the executable.
    QString ProgramFolder;
    // The folder that holds the records file, without a trailing separator;
    // empty means the program's folder. Chosen once at start-up.
    QString DataFolder;
};

AppState& appState();
