#pragma once
// Driving the real windows from the suite, as a user would: menu entries by
// object name, real message boxes and file dialogs answered by DialogDriver.

#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "students/StudentRecords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MainWindow;

// A main window on the current program folder, maximised and shown.
std::unique_ptr<MainWindow> StartMain();

// What a user saw while doing one thing: the texts of the message boxes, and
// what went otherwise than expected (a dialog missing or unexpected).
struct Seen
{
    QStringList texts;
    QString trouble;
    QString joined() const;
};

// Sets up the expected dialogs on a driver, then does the action.
Seen Drive(const std::function<void(DialogDriver&)>& expect, const std::function<void()>& action);

// Runs work through the program's one error boundary and reports the box it
// showed; trouble says so when no box came.
Seen Guarded(MainWindow* main, const std::function<void()>& work);

// The card that version v of a student carries: every field names v, so a
// row that mixes two versions shows at once.
StudentCard CardFor(const QString& tag, int v);
// Empty when the stored row is version v of tag throughout; else what differs.
QString CardProblem(const StudentCard& stored, const QString& tag, int v);

// Peak resident memory of this process so far, in KiB.
qint64 PeakMemoryKiB();

using Say = void (*)(const QString&);
// Workers that drive windows: every write with the program folder read-only,
// and a photo file that must be refused.
int ReadOnlyWorker(const QString& goodBackup, Say say);
int PhotoWorker(const QString& photo, Say say);
