/*
 * Provides helpers for cases that drive the real main window. StartMain opens the window, and
 * Drive arms a DialogDriver with the dialogs an action should raise, runs the action, and collects
 * the text of each message dialog seen plus anything that went wrong. Guarded runs store work
 * through RunGuarded and expects one Ok. ReadOnlyWorker and PhotoWorker run on the worker side:
 * they go through window actions and store calls, report each outcome as a line through say, and
 * end with finished.
 */
#include "Gui.h"
#include "Faults.h"

#include "app/MainWindow.h"
#include "maintenance/BackupRestore.h"
#include "reference/ReferenceRecords.h"
#include "reports/EmailExport.h"
#include "shell/Guard.h"
#include "store/AppState.h"
#include "store/RecordStore.h"
#include "students/FieldFileTransfer.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>

std::unique_ptr<MainWindow> StartMain()
{
    auto main = std::make_unique<MainWindow>();
    main->resize(1024, 768);
    main->showMaximized();
    // Pending events are handled once, so the window is shown and laid out before a case acts on
    // it.
    QApplication::processEvents();
    return main;
}

QString Seen::joined() const
{
    QString s = texts.join(QLatin1String(" | "));
    if (!trouble.isEmpty())
        s += QStringLiteral(" [%1]").arg(trouble);
    return s;
}

Seen Drive(const std::function<void(DialogDriver&)>& expect, const std::function<void()>& action)
{
    DialogDriver driver;
    // Expectations are set before the action, since the dialogs may open and wait inside it.
    expect(driver);
    action();
    // Let a dialog that the action left to the event loop come up.
    for (int i = 0; i < 20 && driver.pending() > 0; ++i)
        QTest::qWait(50);
    Seen seen;
    for (const SeenDialog& d : driver.seen())
        if (!d.isFileDialog)
            seen.texts << d.text;
    seen.trouble = driver.failure().trimmed();
    // Expected dialogs that never came are added to trouble with their count.
    if (driver.pending() > 0)
        seen.trouble += QStringLiteral("%1 expected dialog(s) did not come").arg(driver.pending());
    return seen;
}

Seen Guarded(MainWindow* main, const std::function<void()>& work)
{
    // One Ok is expected; when the work raises no dialog, the unused expectation shows up as
    // trouble.
    return Drive([](DialogDriver& d) { d.button(QMessageBox::Ok); }, [&] { RunGuarded(main, work); });
}

StudentCard CardFor(const QString& tag, int v)
{
    StudentCard c;
    const QString name = tag + QString::number(v);
    c.firstName = name;
    c.lastName = name;
    c.dateOfBirth = QStringLiteral("19800305");
    // Every text field carries the name, so a card mixing two versions differs in several fields
    // at once.
    c.address = QStringLiteral("%1 Harbour Road").arg(name);
    c.country = name;
    c.telephone = name;
    c.email = name + QStringLiteral("@example.org");
    c.comments = name;
    // Even v sets medical and odd v sets insurance; for example, v 2 gives medical only.
    c.medical = v % 2 == 0;
    c.insurance = v % 2 == 1;
    return c;
}

QString CardProblem(const StudentCard& s, const QString& tag, int v)
{
    const StudentCard want = CardFor(tag, v);
    // The stamp and photo are not compared.
    if (s.firstName != want.firstName || s.lastName != want.lastName || s.dateOfBirth != want.dateOfBirth ||
        s.address != want.address || s.country != want.country || s.telephone != want.telephone ||
        s.email != want.email || s.comments != want.comments || s.medical != want.medical ||
        s.insurance != want.insurance)
        return QStringLiteral("card mixes versions: wanted %1, found %2/%3/%4/%5")
            .arg(want.firstName, s.firstName, s.lastName, s.address, s.country);
    return {};
}

qint64 PeakMemoryKiB()
{
    // Reads the Linux process status file; where it cannot be opened, the result is -1.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int ReadOnlyWorker(const QString& goodBackup, Say say)
{
    auto main = StartMain();
    MainWindow* m = main.get();
    const QString folder = appState().ProgramFolder;
    // Each action is reported as one line with its name and the dialog texts seen.
    auto report = [say](const QString& name, const Seen& seen) {
        say(QStringLiteral("action %1: %2").arg(name, seen.joined()));
    };
    report(QStringLiteral("add student"),
           Guarded(m, [] { AddStudent(CardFor(QStringLiteral("Ro"), 1), std::nullopt); }));
    report(QStringLiteral("edit student"), Guarded(m, [] {
               // The edit passes the stamp just loaded, or a default one when student 1 cannot be
               // loaded.
               SaveStudent(1, LoadStudent(1).value_or(StudentCard()).stamp, CardFor(QStringLiteral("Ro"), 2),
                           std::nullopt);
           }));
    report(QStringLiteral("delete student"),
           Guarded(m, [] { DeleteStudent(1, LoadStudentText(1).value_or(StudentCard()).stamp); }));
    report(QStringLiteral("add agency"), Guarded(m, [] {
               SaveReference(AgencyTable(), std::nullopt,
                             {{QStringLiteral("Name"), QStringLiteral("Ro Agency")}});
           }));
    report(
        QStringLiteral("backup"),
        Drive(
            [&](DialogDriver& d) { d.file(folder + QStringLiteral("/backup.mdb")).button(QMessageBox::Ok); },
            [m] { BackupDatabase(m); }));
    report(QStringLiteral("restore"),
           // Restore finds out that it cannot write before it asks its question.
           Drive([&](DialogDriver& d) { d.file(goodBackup).button(QMessageBox::Ok); },
                 [m] { RestoreBackup(m); }));
    report(
        QStringLiteral("e-mail list"),
        Drive(
            [&](DialogDriver& d) { d.file(folder + QStringLiteral("/emails.txt")).button(QMessageBox::Ok); },
            [m] { ExportEmailList(m); }));
    report(QStringLiteral("workbook"),
           Drive(
               [&](DialogDriver& d) {
                   d.file(folder + QStringLiteral("/courses.xlsx")).button(QMessageBox::Ok);
               },
               [m] {
                   // The export button is looked up only after the menu action. A missing button
                   // means no dialog, which Drive reports as expected dialogs that did not come.
                   triggerMenu(m, QStringLiteral("mnuCompleted"));
                   auto* b = m->findChild<QPushButton*>(QStringLiteral("btnExport"));
                   if (b)
                       b->click();
               }));
    // Reading goes on as before.
    try {
        // The reads run after all the writes above, to show whether reading still works.
        say(QStringLiteral("reads %1 %2")
                .arg(CountStudents())
                .arg(SearchStudents(QString(), QString()).size()));
    } catch (const StoreError& e) {
        say(QStringLiteral("reads failed: Error %1: %2").arg(e.code()).arg(e.message()));
    }
    say(QStringLiteral("finished"));
    return 0;
}

int PhotoWorker(const QString& photo, Say say)
{
    auto main = StartMain();
    MainWindow* m = main.get();
    // The earlier peak is subtracted at the end, so the reported memory is how far the peak grew
    // while handling this photo.
    const qint64 before = PeakMemoryKiB();
    triggerMenu(m, QStringLiteral("mnuAddStudent"));
    auto* upload = m->findChild<QPushButton*>(QStringLiteral("btnUpload"));
    if (!upload) {
        say(QStringLiteral("no entry form"));
        return 1;
    }
    const Seen seen =
        Drive([&](DialogDriver& d) { d.file(photo).button(QMessageBox::Ok); }, [upload] { upload->click(); });
    say(QStringLiteral("upload: %1").arg(seen.joined()));
    try {
        // The same file also goes through ReadPhotoFile and AddStudent directly, so the store's
        // handling is reported apart from the form's.
        const qint32 id = AddStudent(CardFor(QStringLiteral("Photo"), 1), ReadPhotoFile(photo));
        say(QStringLiteral("add: stored as %1").arg(id));
    } catch (const PictureFileError& e) {
        say(QStringLiteral("add: refused: %1").arg(e.message()));
    } catch (const StoreError& e) {
        say(QStringLiteral("add: Error %1: %2").arg(e.code()).arg(e.message()));
    }
    say(QStringLiteral("memory %1").arg(PeakMemoryKiB() - before));
    say(QStringLiteral("finished"));
    return 0;
}
