// Files the user chooses: bad files offered to the restore, the records file
// offered under another spelling, and names that a spreadsheet or a mail
// program would read as something else.

#include "Faults.h"
#include "Gui.h"

#include "app/MainWindow.h"
#include "store/RecordStore.h"
#include "students/StudentPrintout.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

namespace {
// Passes only without trouble and with exactly wantedTexts message texts. For a bad restore that
// is 1: the one refusal message.
QString Refusal(const QString& what, const Seen& seen, int wantedTexts)
{
    if (!seen.trouble.isEmpty() || seen.texts.size() != wantedTexts)
        return QStringLiteral("%1: not refused as expected: %2").arg(what, seen.joined());
    return {};
}

// The file must match the digest taken before the case and still pass SQLite's integrity check.
QString RecordsUnchanged(const QString& what, const QString& store, const QByteArray& bytes)
{
    if (FileDigest(store) != bytes)
        return QStringLiteral("%1: the records file changed").arg(what);
    const QString integrity = Integrity(store);
    if (integrity != QLatin1String("ok"))
        return QStringLiteral("%1: integrity check: %2").arg(what, integrity.left(200));
    return {};
}

// The engine's side files beside the records file, as they are: their
// digests, empty for one that is not there.
QStringList SideFiles(const QString& store)
{
    // The suffixes are read in a fixed order. A missing file gives an empty entry, so a side file
    // appearing, vanishing or changing all change the list.
    QStringList state;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString path = store + QLatin1String(suffix);
        state << (QFileInfo::exists(path) ? QString::fromLatin1(FileDigest(path).toHex()) : QString());
    }
    return state;
}

// Returns the first non-empty problem, preferring a.
QString First(const QString& a, const QString& b)
{
    return a.isEmpty() ? b : a;
}

// Makes a copy of a records file and changes it with sql.
void CopyAndChange(const QString& from, const QString& to, const QString& sql)
{
    // QFile::copy does not overwrite, so `to` must not exist yet. The sql then runs on the copy
    // only.
    QFile::copy(from, to);
    Database db(to);
    db.exec(sql);
}
} // namespace

CaseResult CaseBadRestore(const Options&)
{
    CaseResult r;
    ProgramFolder pf;
    // The records the restore must leave alone. Their digest is compared after every bad file is
    // tried.
    SeedRecords(pf.store(), QStringLiteral("R"), 40, 2000, 20);
    const QByteArray before = FileDigest(pf.store());
    QTemporaryDir side;
    const QString good = side.filePath(QStringLiteral("good.mdb"));
    MakeRecordsFile(good, QStringLiteral("G"), 200, 2000, 50);
    const QByteArray goodBytes = ReadAll(good);
    // Every bad file lives in the temporary folder, removed when `side` goes out of scope.
    auto file = [&](const QString& name) { return side.filePath(name); };

    struct Bad
    {
        QString what;
        QString path;
    };
    QList<Bad> bad;
    // Writes the bytes under the name and queues that file for the restore.
    auto bytes = [&](const QString& what, const QString& name, const QByteArray& b) {
        WriteAll(file(name), b);
        bad.append({what, file(name)});
    };
    bytes(QStringLiteral("an empty file"), QStringLiteral("empty.mdb"), {});
    bytes(QStringLiteral("a text file"), QStringLiteral("text.mdb"), "First,Last\r\nJane,Smith\r\n");
    bytes(QStringLiteral("the records file's first 100 bytes"), QStringLiteral("head.mdb"),
          goodBytes.left(100));
    bytes(QStringLiteral("half a records file"), QStringLiteral("half.mdb"),
          goodBytes.left(goodBytes.size() / 2));
    // Half the size rounded down to a multiple of 4096: a file of 1,000,000 bytes gives 244 / 2 *
    // 4096 = 499,712 bytes.
    bytes(QStringLiteral("a records file cut at a page boundary"), QStringLiteral("pages.mdb"),
          goodBytes.left(goodBytes.size() / 4096 / 2 * 4096));
    bytes(QStringLiteral("a records file one byte short"), QStringLiteral("short.mdb"), goodBytes.chopped(1));
    {
        // The database is opened and filled inside this block, so it is closed before the restore
        // reads it.
        Database other(file(QStringLiteral("other.mdb")), Database::OpenMode::ReadWriteCreate);
        other.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)"));
        other.exec(QStringLiteral("INSERT INTO notes (text) VALUES ('not ours')"));
        bad.append({QStringLiteral("another program's SQLite file"), file(QStringLiteral("other.mdb"))});
    }
    // A valid copy of the good file whose only change is the application id.
    CopyAndChange(good, file(QStringLiteral("appid.mdb")), QStringLiteral("PRAGMA application_id=305419896"));
    bad.append(
        {QStringLiteral("a records file with a wrong application id"), file(QStringLiteral("appid.mdb"))});
    // A valid copy missing one of its tables.
    CopyAndChange(good, file(QStringLiteral("notable.mdb")), QStringLiteral("DROP TABLE Student_Courses"));
    bad.append(
        {QStringLiteral("a records file without one of its tables"), file(QStringLiteral("notable.mdb"))});

    // One main window serves every bad file in turn.
    auto main = StartMain();
    for (const Bad& b : std::as_const(bad)) {
        // The dialog script picks the bad file and then acknowledges the message box; the action
        // opens Restore from the menu.
        const Seen seen = Drive([&](DialogDriver& d) { d.file(b.path).button(QMessageBox::Ok); },
                                [&] { triggerMenu(main.get(), QStringLiteral("mnuRestore")); });
        // A wrong refusal is reported before a changed records file, so one result carries the
        // first problem.
        r.add(First(Refusal(b.what, seen, 1), RecordsUnchanged(b.what, pf.store(), before)));
    }

    // A folder: the dialog opens it instead of returning it. Whatever comes
    // back from the dialog, nothing may be restored from it.
    const QString folder = file(QStringLiteral("folder.mdb"));
    // A folder whose name ends in .mdb, so a filter on the extension alone would not exclude it.
    QDir().mkpath(folder);
    bool dialogStayed = false;
    // After 1500 ms, a file dialog still open means it opened the folder instead of returning it.
    // The dialog is rejected, and no refusal message is then required.
    QTimer::singleShot(1500, [&] {
        if (auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialogStayed = true;
            fd->reject();
        }
    });
    const Seen seen = Drive([&](DialogDriver& d) { d.file(folder); },
                            [&] { triggerMenu(main.get(), QStringLiteral("mnuRestore")); });
    const QString what = QStringLiteral("a folder");
    // The records must stay unchanged whichever way the folder was handled.
    r.add(
        First(dialogStayed ? QString() : Refusal(what, seen, 1), RecordsUnchanged(what, pf.store(), before)));
    return r;
}

CaseResult CaseOtherSpelling(const Options&)
{
    CaseResult r;
    ProgramFolder pf;
    // Each spelling below must reach this same file.
    SeedRecords(pf.store(), QStringLiteral("S"), 40, 2000, 20);
    const QByteArray before = FileDigest(pf.store());
    // The sub folder has to exist for sub/.. to resolve on disk.
    QDir().mkpath(pf.file(QStringLiteral("sub")));
    QTemporaryDir side;
    const QString symlink = side.filePath(QStringLiteral("link.mdb"));
    // The symbolic link sits outside the program folder, while the hard link sits inside it. The
    // return value of link() is not checked.
    QFile::link(pf.store(), symlink);
    const QString hardlink = pf.file(QStringLiteral("hard.mdb"));
    ::link(QFile::encodeName(pf.store()).constData(), QFile::encodeName(hardlink).constData());

    const QString sideLink = side.filePath(QStringLiteral("journal.txt"));
    // The journal may not exist, so this link can dangle. A writer following it would create the
    // journal.
    QFile::link(pf.store() + QStringLiteral("-journal"), sideLink);
    // The side files as they are before any command runs; every attempt is compared against this.
    const QStringList sideBefore = SideFiles(pf.store());

    // Other names for the records file: relative segments, a symbolic link and a hard link.
    const QList<QPair<QString, QString>> spellings = {
        {QStringLiteral("\"sub/../ambrix.mdb\""), pf.path() + QStringLiteral("/sub/../ambrix.mdb")},
        {QStringLiteral("\"./ambrix.mdb\""), pf.path() + QStringLiteral("/./ambrix.mdb")},
        {QStringLiteral("a symbolic link"), symlink},
        {QStringLiteral("a hard link"), hardlink},
    };
    // The engine's side files, which only writers must refuse: a file
    // written there is taken for the records' journal.
    const QList<QPair<QString, QString>> sideNames = {
        {QStringLiteral("its journal"), pf.store() + QStringLiteral("-journal")},
        {QStringLiteral("its write-ahead log"), pf.path() + QStringLiteral("/sub/../ambrix.mdb-wal")},
        {QStringLiteral("its shared-memory file"), pf.store() + QStringLiteral("-shm")},
        {QStringLiteral("a link to its journal"), sideLink},
    };
    auto main = StartMain();
    MainWindow* m = main.get();
    // Both expected refusals are compared with the text shown, character for character.
    const QString overwrite =
        QStringLiteral("You cannot overwrite the program's database, please choose another filename");
    const QString inUse = QStringLiteral("You cannot restore the database that is currently in use, please "
                                         "choose another file to restore from!");
    // One menu command that takes a file name from the user.
    struct Command
    {
        QString what;
        QString refusal;
        std::function<void()> run;
        // Writers are also offered the engine's side-file names. Restore, which only reads, gets
        // the spellings alone.
        bool writes = true;
        bool asksFirst = false; // a question comes before the file dialog
    };
    // Every writer must show `overwrite`, and the restore `inUse`.
    const QList<Command> commands = {
        {QStringLiteral("backup"), overwrite, [m] { triggerMenu(m, QStringLiteral("mnuBackup")); }},
        {QStringLiteral("restore"), inUse, [m] { triggerMenu(m, QStringLiteral("mnuRestore")); }, false},
        {QStringLiteral("e-mail list"), overwrite, [m] { triggerMenu(m, QStringLiteral("mnuEmail")); }},
        {QStringLiteral("workbook"), overwrite,
         [m] {
             // The workbook is exported from the completed-courses window. Without an export
             // button, the step does nothing.
             triggerMenu(m, QStringLiteral("mnuCompleted"));
             if (auto* b = m->findChild<QPushButton*>(QStringLiteral("btnExport")))
                 b->click();
         }},
        // Without a printer the printed record is offered as a PDF file.
        {QStringLiteral("printed record"), overwrite,
         [m] {
             // A record for student 1 with only an ID and a name is enough to reach the file
             // dialog.
             StudentRecordPrint record;
             record.studentId = 1;
             record.name = QStringLiteral("S1");
             PrintStudentRecord(m, record);
         },
         true, true},
    };
    for (const Command& c : commands) {
        QList<QPair<QString, QString>> names = spellings;
        if (c.writes)
            names += sideNames;
        for (const auto& [name, path] : std::as_const(names)) {
            const QString what = QStringLiteral("%1 onto the records file as %2").arg(c.what, name);
            // After an optional Yes to the question, the script offers the path, acknowledges the
            // refusal with Ok and cancels the file dialog.
            const Seen seen = Drive(
                [&](DialogDriver& d) {
                    if (c.asksFirst)
                        d.button(QMessageBox::Yes);
                    d.file(path).button(QMessageBox::Ok).cancelFile();
                },
                c.run);
            // With a question first, that question is text 0 and the refusal is text 1, so two
            // texts are expected instead of one.
            const int refusalAt = c.asksFirst ? 1 : 0;
            QString problem = Refusal(what, seen, refusalAt + 1);
            // value() gives an empty string for a missing index, so a missing refusal also shows
            // up as a wrong text.
            if (problem.isEmpty() && seen.texts.value(refusalAt) != c.refusal)
                problem = QStringLiteral("%1: refused with \"%2\"").arg(what, seen.texts.value(refusalAt));
            // No side file of the records may appear, vanish or change, including through the
            // link.
            if (problem.isEmpty() && SideFiles(pf.store()) != sideBefore)
                problem = QStringLiteral("%1: a side file of the records changed").arg(what);
            // The records file itself must stay byte-identical and pass the integrity check after
            // every attempt.
            r.add(First(problem, RecordsUnchanged(what, pf.store(), before)));
        }
    }
    return r;
}

CaseResult CaseExportNames(const Options&)
{
    CaseResult r;
    ProgramFolder pf;
    // One seeded student supplies the course and instructor that the rows below point to.
    SeedRecords(pf.store(), QStringLiteral("N"), 1, 10, 1);
    // Names starting with the characters that spreadsheets read as formulas, plus line breaks,
    // quotes and a tab.
    const QStringList names = {
        QStringLiteral("=1+1"),
        QStringLiteral("+1+1"),
        QStringLiteral("-1+1"),
        QStringLiteral("@SUM(1)"),
        QStringLiteral("=HYPERLINK(\"http://example.org\",\"x\")"),
        QStringLiteral("Ann\nMarie"),
        QStringLiteral("Jo\r\nAnn"),
        QStringLiteral("O\"Neil"),
        QStringLiteral("'quoted'"),
        QStringLiteral("tab\there"),
    };
    // Six addresses cycle over the ten students, one of them empty.
    const QStringList emails = {
        QStringLiteral("=1+1@example.org"),  QStringLiteral("first\nsecond@example.org"),
        QStringLiteral("cr\r@example.org"),  QString(),
        QStringLiteral("\"q\"@example.org"), QStringLiteral("line\r\nbreak@example.org"),
    };
    {
        Database db(pf.store());
        const qint64 course = db.scalar(QStringLiteral("SELECT min(ID) FROM Courses")).toLongLong();
        const qint64 instructor = db.scalar(QStringLiteral("SELECT min(ID) FROM Instructors")).toLongLong();
        const QDate today = QDate::currentDate();
        // Student i gets names i to i+3, modulo 10, as first name, last name, country and
        // telephone, and address i modulo 6. Student 9, for example, gets last name "=1+1" and the
        // empty address.
        for (int i = 0; i < names.size(); ++i) {
            db.exec(QStringLiteral(
                        "INSERT INTO Students (First_Name, Last_Name, Date_of_Birth, Address, Country, "
                        "Telephone, Email_address, Comments, Medical, Insurance) "
                        "VALUES (?1, ?2, '19800305', 'Harbour', ?3, ?4, ?5, '', 'False', 'False')"),
                    {names.at(i), names.at((i + 1) % names.size()), names.at((i + 2) % names.size()),
                     names.at((i + 3) % names.size()), emails.at(i % emails.size())});
            // lastInsertId is read right after the student insert, before this insert changes it.
            // The date uses the same eight-digit year-month-day form as the '19800305' birth date.
            db.exec(QStringLiteral(
                        "INSERT INTO Student_Courses (Student_ID, Course_ID, Instructor_ID, Date_Started) "
                        "VALUES (?1, ?2, ?3, ?4)"),
                    {db.lastInsertId(), course, instructor,
                     qint64(today.year() * 10000 + today.month() * 100 + today.day())});
        }
    }
    // All students, the seeded one included; the e-mail list must have one line for each.
    const int students = int(CountStudents());
    QTemporaryDir side;
    auto main = StartMain();
    MainWindow* m = main.get();

    // The workbook: every name is text, none a formula.
    const QString workbook = side.filePath(QStringLiteral("courses.xlsx"));
    Seen seen = Drive([&](DialogDriver& d) { d.file(workbook).button(QMessageBox::Ok); },
                      [m] {
                          triggerMenu(m, QStringLiteral("mnuCompleted"));
                          if (auto* b = m->findChild<QPushButton*>(QStringLiteral("btnExport")))
                              b->click();
                      });
    // Trouble in the dialogs takes precedence over the workbook's own check.
    QString problem = seen.trouble.isEmpty() ? WorkbookProblem(workbook) : seen.joined();
    if (problem.isEmpty()) {
        QString out;
        // Any <f element in a worksheet is a stored formula. Only the first four names are looked
        // for; none holds a character XML escapes, so their raw bytes must appear in some XML
        // part.
        const int rc = RunProgram(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import re, sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1])\n"
                            "sheets = [n for n in z.namelist() if n.startswith('xl/worksheets/')]\n"
                            "bad = [n for n in sheets if re.search(rb'<f[ >]', z.read(n))]\n"
                            "text = b''.join(z.read(n) for n in z.namelist() if n.endswith('.xml'))\n"
                            "missing = [a for a in sys.argv[2:] if a.encode() not in text]\n"
                            "print('formulas in', bad, 'names missing', missing)\n"
                            "sys.exit(1 if bad or missing else 0)\n"),
             workbook, names.at(0), names.at(1), names.at(2), names.at(3)},
            &out);
        // The script prints the offending sheets and the missing names, and that output becomes
        // the problem.
        if (rc != 0)
            problem = QStringLiteral("workbook: %1").arg(out.trimmed());
    }
    r.add(problem);

    // The e-mail list: one line per student, whatever the addresses hold.
    const QString list = side.filePath(QStringLiteral("emails.txt"));
    seen = Drive([&](DialogDriver& d) { d.file(list).button(QMessageBox::Ok); },
                 [m] { triggerMenu(m, QStringLiteral("mnuEmail")); });
    // Dialog trouble comes first; the checks below run only while no problem has been found.
    problem = seen.trouble;
    const QByteArray text = ReadAll(list);
    // Text that ends in "\r\n" splits into a trailing empty piece, dropped below. An empty file
    // splits into one empty piece and so leaves no lines.
    QList<QByteArray> lines = text.split('\n');
    if (problem.isEmpty() && !text.endsWith("\r\n"))
        problem = QStringLiteral("the e-mail list does not end with a line end");
    lines.removeLast();
    // A bare \n inside an address would split one student across two lines and fail this count.
    if (problem.isEmpty() && lines.size() != students)
        problem =
            QStringLiteral("the e-mail list has %1 lines for %2 students").arg(lines.size()).arg(students);
    // Every line must end in \r and hold no other \r. Percent-encoding makes the stray bytes
    // visible in the message.
    for (const QByteArray& line : std::as_const(lines))
        if (problem.isEmpty() && (!line.endsWith('\r') || line.chopped(1).contains('\r')))
            problem = QStringLiteral("a line of the e-mail list holds a stray line break: %1")
                          .arg(QString::fromLocal8Bit(line.toPercentEncoding()));
    r.add(problem);
    return r;
}
