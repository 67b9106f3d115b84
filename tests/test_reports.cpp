// The courses-completed workbook and the e-mail list.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "reports/CoursesWorkbook.h"
#include "reports/frmCoursesCompleted.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>

namespace {
// Reads a workbook back with an independent reader: every cell of the first
// sheet with its value and format, and the column widths.
const char* const kReader = R"(
import datetime, json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = []
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=9):
    cells = []
    for c in row:
        v = c.value
        if isinstance(v, datetime.datetime):
            v = v.strftime('%Y-%m-%d')
        cells.append({'value': v, 'type': c.data_type, 'bold': bool(c.font.b), 'size': c.font.sz,
                      'underline': c.font.u, 'format': c.number_format, 'align': c.alignment.horizontal})
    rows.append(cells)
widths = {k: d.width for k, d in ws.column_dimensions.items()}
print(json.dumps({'sheets': len(wb.worksheets), 'rows': rows, 'widths': widths}))
)";

// Runs the embedded reader script under a fixed interpreter path, with the workbook path as its
// one argument, and parses what it prints. If the process does not finish within 30 seconds, exits
// non-zero or fails to start, the reader's stderr is logged and an empty object comes back.
// Callers test for that with isEmpty() before reading cells.
QJsonObject ReadWorkbook(const QString& path)
{
    QProcess python;
    // The Debian interpreter, which has openpyxl; another python3 may come first on PATH.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    // waitForFinished also returns false when the process never started, so a missing interpreter
    // lands here too rather than hanging.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    // Output that is not a JSON object yields an empty QJsonObject here, the same as the failure
    // path above.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QJsonObject Cell(const QJsonObject& book, int row, int col)
{
    return book[QStringLiteral("rows")].toArray().at(row - 1).toArray().at(col - 1).toObject();
}

// Column A of the data rows, as yyyy-mm-dd texts.
QStringList DataDates(const QJsonObject& book)
{
    // Data rows start at row 5 because rows 1–2 hold the title lines, row 3 is blank and row 4
    // holds the headers. A workbook of just those four rows gives an empty list, which is what the
    // "from after to" case expects.
    QStringList dates;
    const QJsonArray rows = book[QStringLiteral("rows")].toArray();
    // The bound is inclusive because r is 1-based: with 8 rows in the sheet, r runs 5..8 and
    // yields four dates.
    for (int r = 5; r <= rows.size(); ++r)
        dates << Cell(book, r, 1)[QStringLiteral("value")].toString();
    return dates;
}

// Looks a column up by its letter in the reader's column_dimensions map. A column that has no
// entry there reads as 0.0.
double Width(const QJsonObject& book, const QString& column)
{
    return book[QStringLiteral("widths")].toObject()[column].toDouble();
}

// Gives an empty array when the file cannot be opened, so a missing file shows up as a failed
// comparison instead of an abort.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists only files, hidden ones included, sorted by name. A leftover temporary dot-file would show
// up in the comparisons, while a directory such as taken.xlsx never does.
QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A small school: two agencies, two instructors, sign-offs around March 2004.
struct School
{
    qint32 ann = 0;  // instructor Ann Reef (Blue Agency)
    qint32 bob = 0;  // instructor Bob Wreck (Green Agency)
    qint32 jane = 0; // student with every field
    // Student seeded with a null e-mail address, expected to export as an empty cell.
    qint32 noMail = 0;
    // Student whose first name begins with '=', to check that it is written as text and not as a
    // formula.
    qint32 formula = 0;
    // Course under Blue Agency.
    qint32 openWater = 0;
    // Course under Green Agency.
    qint32 rescue = 0;
};

// Seeds two agencies, one course and one instructor in each, the default student and two special
// students, and returns their ids. Bob is seeded before Ann. The instructor list still shows Ann
// first, so that list is ordered by name rather than by id.
School SeedSchool(Database& db)
{
    School s;
    const qint32 blue = seedAgency(db, QStringLiteral("Blue Agency"));
    const qint32 green = seedAgency(db, QStringLiteral("Green Agency"));
    s.openWater = seedCourse(db, QStringLiteral("Open Water"), blue);
    s.rescue = seedCourse(db, QStringLiteral("Rescue Diver"), green);
    s.bob = seedInstructor(db, QStringLiteral("Bob Wreck"), QStringLiteral("G-2"), green);
    s.ann = seedInstructor(db, QStringLiteral("Ann Reef"), QStringLiteral("B-1"), blue);
    s.jane = seedStudent(db);
    // Every field keeps its seed default except the names and a null e-mail.
    StudentSeed noMail;
    noMail.first = QStringLiteral("Nils");
    noMail.last = QStringLiteral("Nomail");
    noMail.email = QString();
    s.noMail = seedStudent(db, noMail);
    // Only the names change here; the rest of the record keeps its defaults.
    StudentSeed formula;
    formula.first = QStringLiteral("=SUM(A1:A9)");
    formula.last = QStringLiteral("Evil");
    s.formula = seedStudent(db, formula);
    return s;
}
} // namespace

// QtTest case for the courses-completed report and the e-mail list export. Each private slot is
// one test, and a slot ending in _data supplies the rows for the slot of the same name without
// that suffix. Every test builds its own TestEnv, seeds the store through the database handle, and
// only then starts the main window.
class TestReports : public QObject
{
    Q_OBJECT

    // Opens the report window from its menu entry.
    frmCoursesCompleted* openReport(MainWindow* main)
    {
        // Gives nullptr when the menu entry could not be triggered; callers check it with QVERIFY.
        if (!triggerMenu(main, QStringLiteral("mnuCompleted")))
            return nullptr;
        // The window is found among those the main window has loaded, not created here.
        return main->findWindow<frmCoursesCompleted>();
    }

    // Sets the range and instructor, exports to path and answers the result.
    QList<SeenDialog> exportTo(frmCoursesCompleted* report, const QDate& from, const QDate& to,
                               int instructor, const QString& path,
                               QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        // The controls are set directly, as a user would leave them, before Export reads them.
        findChildNamed<QCalendarWidget>(report, QStringLiteral("Calendar1"))->setSelectedDate(from);
        findChildNamed<QCalendarWidget>(report, QStringLiteral("Calendar2"))->setSelectedDate(to);
        // instructor is a list position, not an id: 0 is "All Instructors" and 1 is the first
        // instructor by name.
        findChildNamed<QComboBox>(report, QStringLiteral("Instructor"))->setCurrentIndex(instructor);
        // The dialog script is set up before the click, because the file dialog and message boxes
        // it answers appear while the click is still being handled.
        DialogDriver dialogs;
        // An empty path cancels the file dialog. Otherwise the path is chosen and the message box
        // that follows is answered with the given button.
        if (path.isEmpty())
            dialogs.cancelFile();
        else
            dialogs.file(path).button(answer);
        findChildNamed<QPushButton>(report, QStringLiteral("btnExport"))->click();
        // A script that did not run to its end is only logged; callers judge the outcome from the
        // returned list of dialogs.
        if (!dialogs.done())
            qWarning() << dialogs.failure();
        return dialogs.seen();
    }

private slots:
    // Checks the window's title, the instructor list with its ids, and the default date range:
    // from one month before today to today.
    void windowOpensWithInstructorsAndDates()
    {
        TestEnv env;
        auto db = env.open();
        const School s = SeedSchool(*db);
        // An instructor whose agency is gone is not offered.
        seedInstructor(*db, QStringLiteral("Orphan"), QStringLiteral("0"), 999);
        MainWindow* main = env.startMainWindow();
        frmCoursesCompleted* report = openReport(main);
        QVERIFY(report);
        QCOMPARE(report->windowTitle(), QStringLiteral("Courses Completed"));
        auto* instructor = findChildNamed<QComboBox>(report, QStringLiteral("Instructor"));
        QStringList texts;
        QList<qint32> ids;
        for (int i = 0; i < instructor->count(); ++i) {
            texts << instructor->itemText(i);
            ids << instructor->itemData(i).value<qint32>();
        }
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("All Instructors"), QStringLiteral("Ann Reef (Blue Agency)"),
                              QStringLiteral("Bob Wreck (Green Agency)")}));
        // The "All Instructors" entry carries -1 as its data; each other entry carries the
        // instructor's id.
        QCOMPARE(ids, (QList<qint32>{-1, s.ann, s.bob}));
        QCOMPARE(instructor->currentIndex(), 0);
        const QDate today = QDate::currentDate();
        QCOMPARE(findChildNamed<QCalendarWidget>(report, QStringLiteral("Calendar2"))->selectedDate(), today);
        QCOMPARE(findChildNamed<QCalendarWidget>(report, QStringLiteral("Calendar1"))->selectedDate(),
                 today.addMonths(-1));
        // Not a workflow window: the gated entries stay enabled.
        QVERIFY(menuEntry(main, QStringLiteral("mnuBackup"))->isEnabled());
        saveScreenshot(main, QStringLiteral("frmCoursesCompleted"));

        findChildNamed<QPushButton>(report, QStringLiteral("btnClose"))->click();
        // QTRY_VERIFY polls because the window may unload only after queued events have run.
        QTRY_VERIFY(!main->isLoaded<frmCoursesCompleted>());
    }

    // Exports four sign-offs and reads the workbook back, checking the title, headers, cell types,
    // formats and column widths.
    void workbookHoldsTitleHeadersAndRows()
    {
        TestEnv env;
        auto db = env.open();
        const School s = SeedSchool(*db);
        StudentSeed wide;
        wide.first = QStringLiteral("Wilhelmina");
        wide.last = QStringLiteral("Montgomery-Whitworth");
        // 22 digits, used below to check that column D is at least 22 characters wide.
        wide.telephone = QStringLiteral("0044123456789012345678");
        const qint32 wideId = seedStudent(*db, wide);
        // Seeded out of date order. The sheet sorts them as 1 March (Nils), 5 March (Jane), 10
        // March (the formula name), 31 March (Wilhelmina), which puts them in rows 5 to 8.
        seedSignOff(*db, s.jane, s.openWater, s.ann, 20040305);
        seedSignOff(*db, s.noMail, s.rescue, s.bob, 20040301);
        seedSignOff(*db, s.formula, s.openWater, s.ann, 20040310);
        seedSignOff(*db, wideId, s.rescue, s.bob, 20040331);
        MainWindow* main = env.startMainWindow();
        frmCoursesCompleted* report = openReport(main);
        QVERIFY(report);

        // Typed without an extension: saved as a workbook.
        const QString path = env.folder() + QStringLiteral("/march");
        // The dialog script sees two dialogs: the save-form file dialog, then the information box.
        const QList<SeenDialog> seen = exportTo(report, QDate(2004, 3, 1), QDate(2004, 3, 31), 0, path);
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen.at(0).isFileDialog);
        QVERIFY(seen.at(0).saveForm);
        QCOMPARE(seen.at(0).nameFilters, QStringList{QStringLiteral("Excel Files (*.xlsx)")});
        QCOMPARE(seen.at(1).text, QStringLiteral("Excel report saved successfully"));
        QCOMPARE(seen.at(1).icon, QMessageBox::Information);
        QCOMPARE(seen.at(1).title, QStringLiteral("Ambrix"));
        // Only the store and the new workbook are in the folder; the program appended .xlsx to the
        // typed name and left no temporary file.
        QCOMPARE(FolderEntries(env.folder()),
                 (QStringList{QStringLiteral("ambrix.mdb"), QStringLiteral("march.xlsx")}));

        const QJsonObject book = ReadWorkbook(path + QStringLiteral(".xlsx"));
        QVERIFY(!book.isEmpty());
        // Rows 1 and 2 are the title lines, both bold at size 14. The range is written as
        // dd/MM/yyyy.
        for (const auto& [row, text] :
             {std::pair{1, QStringLiteral("Ambrix")},
              std::pair{2, QStringLiteral("Courses From: 01/03/2004 To: 31/03/2004")}}) {
            const QJsonObject c = Cell(book, row, 1);
            QCOMPARE(c[QStringLiteral("value")].toString(), text);
            QVERIFY(c[QStringLiteral("bold")].toBool());
            QCOMPARE(c[QStringLiteral("size")].toDouble(), 14.0);
        }
        // Row 3 is an empty spacer between the title and the headers.
        QVERIFY(Cell(book, 3, 1)[QStringLiteral("value")].isNull());
        const QStringList headers = {"Date Signed Off", "Name",   "Email Address", "Telephone", "Country",
                                     "Agency",          "Course", "Instructor",    "Agency No"};
        for (int col = 1; col <= 9; ++col) {
            const QJsonObject c = Cell(book, 4, col);
            QCOMPARE(c[QStringLiteral("value")].toString(), headers.at(col - 1));
            QVERIFY(c[QStringLiteral("bold")].toBool());
            // openpyxl reports single underlining as the text "single".
            QCOMPARE(c[QStringLiteral("underline")].toString(), QStringLiteral("single"));
        }

        // The dates come out ascending whatever order they were stored in.
        QCOMPARE(DataDates(book), (QStringList{"2004-03-01", "2004-03-05", "2004-03-10", "2004-03-31"}));
        for (int row = 5; row <= 8; ++row) {
            const QJsonObject date = Cell(book, row, 1);
            // Type "d" means a real date cell, not text that looks like a date.
            QCOMPARE(date[QStringLiteral("type")].toString(), QStringLiteral("d"));
            QCOMPARE(date[QStringLiteral("format")].toString(), QStringLiteral("Dd mmmm yyyy"));
            QCOMPARE(date[QStringLiteral("align")].toString(), QStringLiteral("left"));
        }
        const QStringList jane = {"Jane Smith",  "jane@example.org", "12345",    "Malta",
                                  "Blue Agency", "Open Water",       "Ann Reef", "B-1"};
        for (int col = 2; col <= 9; ++col)
            QCOMPARE(Cell(book, 6, col)[QStringLiteral("value")].toString(), jane.at(col - 2));
        // No address: an empty cell, the row still written.
        QCOMPARE(Cell(book, 5, 2)[QStringLiteral("value")].toString(), QStringLiteral("Nils Nomail"));
        // Column F still holds the agency after the empty address, so the cells have not shifted
        // left.
        QVERIFY(Cell(book, 5, 3)[QStringLiteral("value")].isNull());
        QCOMPARE(Cell(book, 5, 6)[QStringLiteral("value")].toString(), QStringLiteral("Green Agency"));
        // A name that looks like a formula stays text.
        QCOMPARE(Cell(book, 7, 2)[QStringLiteral("value")].toString(), QStringLiteral("=SUM(A1:A9) Evil"));
        // Type "s" is a string cell, so the leading '=' is not evaluated as a formula.
        QCOMPARE(Cell(book, 7, 2)[QStringLiteral("type")].toString(), QStringLiteral("s"));

        // Widths count in digits: a cell of 22 digits needs at least 22.
        QVERIFY2(Width(book, QStringLiteral("D")) >= 22, qPrintable(QString::number(Width(book, "D"))));
        // Column B holds the 31-character name, which is wider than any country in column E.
        QVERIFY(Width(book, QStringLiteral("B")) > Width(book, QStringLiteral("E")));
        QVERIFY(Width(book, QStringLiteral("B")) >= 20);
        // "Date Signed Off" and "31 March 2004" fit; the title rows run on
        // over the empty cells instead of widening column A.
        QVERIFY(Width(book, QStringLiteral("A")) >= 12);
        QVERIFY(Width(book, QStringLiteral("A")) < 30);
    }

    // Each row gives a range, an instructor position and the dates expected in column A. Seven
    // sign-offs are seeded below, from 29 February to "31 April".
    void rangeAndInstructorChooseTheRows_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("instructor"); // position in the list
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("both end dates included")
            << QDate(2004, 3, 1) << QDate(2004, 3, 31) << 0
            << QStringList{"2004-03-01", "2004-03-05", "2004-03-09", "2004-03-31"};
        // Both ends fall on sign-off dates, so both are included.
        QTest::newRow("ends on early days")
            << QDate(2004, 3, 5) << QDate(2004, 3, 9) << 0 << QStringList{"2004-03-05", "2004-03-09"};
        // Position 1 is Ann, the first name alphabetically. Her March sign-offs are on the 5th and
        // 31st; the 1st and 9th belong to Bob.
        QTest::newRow("one instructor")
            << QDate(2004, 3, 1) << QDate(2004, 3, 31) << 1 << QStringList{"2004-03-05", "2004-03-31"};
        // A reversed range selects nothing, yet the headers are still written.
        QTest::newRow("from after to") << QDate(2004, 3, 31) << QDate(2004, 3, 1) << 0 << QStringList{};
        // Stored as 31 April: in April by its digits, shown as 1 May.
        QTest::newRow("day past the month's end")
            << QDate(2004, 4, 2) << QDate(2004, 4, 30) << 0 << QStringList{};
        QTest::newRow("day past the month's end, shown as the next day")
            << QDate(2004, 4, 2) << QDate(2004, 5, 1) << 0 << QStringList{"2004-05-01"};
    }
    // Seeds the same seven sign-offs for every row, exports with that row's settings and compares
    // the data dates.
    void rangeAndInstructorChooseTheRows()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, instructor);
        QFETCH(QStringList, dates);
        TestEnv env;
        auto db = env.open();
        const School s = SeedSchool(*db);
        seedSignOff(*db, s.jane, s.openWater, s.ann, 20040229);
        seedSignOff(*db, s.jane, s.openWater, s.bob, 20040301);
        seedSignOff(*db, s.jane, s.openWater, s.ann, 20040305);
        seedSignOff(*db, s.jane, s.openWater, s.bob, 20040309);
        seedSignOff(*db, s.jane, s.openWater, s.ann, 20040331);
        // Just outside the March range, so it guards the upper bound.
        seedSignOff(*db, s.jane, s.openWater, s.ann, 20040401);
        seedSignOff(*db, s.jane, s.openWater, s.ann, 20040431);
        MainWindow* main = env.startMainWindow();
        frmCoursesCompleted* report = openReport(main);
        QVERIFY(report);
        const QString path = env.folder() + QStringLiteral("/report.xlsx");
        const QList<SeenDialog> seen = exportTo(report, from, to, instructor, path);
        QCOMPARE(seen.last().text, QStringLiteral("Excel report saved successfully"));
        const QJsonObject book = ReadWorkbook(path);
        QVERIFY(!book.isEmpty());
        QCOMPARE(DataDates(book), dates);
        // Row 4 keeps its header even when no data row follows.
        QCOMPARE(Cell(book, 4, 1)[QStringLiteral("value")].toString(), QStringLiteral("Date Signed Off"));
    }

    // Cancelling shows no message; a path that cannot be written shows one error box.
    void failedOrCancelledExportLeavesNoFile_data()
    {
        QTest::addColumn<QString>("chosen"); // empty: cancel
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("cancel") << QString() << QStringList{};
        // Not even root may create files there.
        QTest::newRow("folder that cannot be written")
            << QStringLiteral("/proc/ambrix-report.xlsx")
            << QStringList{QStringLiteral("Error saving, please make sure you do not have the file open!")};
    }
    // After either outcome the folder holds only the store, and the wait cursor has been put back.
    void failedOrCancelledExportLeavesNoFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, messages);
        TestEnv env;
        auto db = env.open();
        const School s = SeedSchool(*db);
        seedSignOff(*db, s.jane, s.openWater, s.ann, 20040305);
        MainWindow* main = env.startMainWindow();
        frmCoursesCompleted* report = openReport(main);
        QVERIFY(report);
        const QList<SeenDialog> seen = exportTo(report, QDate(2004, 3, 1), QDate(2004, 3, 31), 0, chosen);
        QStringList texts;
        // Starts at 1 to skip the file dialog and keep only the message boxes.
        for (int i = 1; i < seen.size(); ++i)
            texts << seen.at(i).text;
        QCOMPARE(texts, messages);
        QCOMPARE(FolderEntries(env.folder()), QStringList{QStringLiteral("ambrix.mdb")});
        if (!chosen.isEmpty())
            QVERIFY(!QFileInfo::exists(chosen));
        // The arrow cursor shows the export restored the cursor on the cancel and failure paths as
        // well.
        QCOMPARE(report->cursor().shape(), Qt::ArrowCursor);
    }

    // Each column is as wide as the format defines for its longest text: the
    // text's pixels at 96 dpi in 11-point Calibri (or its metric twin) plus
    // 5 pixels of padding, in whole-pixel digit widths, rounded up to 1/256.
    void widthsFitTheLongestTexts()
    {
        // Seeds one record with very long text in columns B to E and compares each column width
        // against the width computed here.
        TestEnv env;
        auto db = env.open();
        const School s = SeedSchool(*db);
        StudentSeed wide;
        wide.first = QStringLiteral("Wilhelmina Wolfeschlegelstein");
        wide.last = QStringLiteral("Montgomery-Wellington");
        wide.email = QStringLiteral("wilhelmina.wolfeschlegelstein@montgomery-wellington.example.org");
        wide.telephone = QStringLiteral("+44 (0)20 7946 0000 ext. 12345");
        wide.country = QStringLiteral("United Kingdom of Great Britain and Northern Ireland");
        seedSignOff(*db, seedStudent(*db, wide), s.rescue, s.bob, 20040310);
        seedSignOff(*db, s.jane, s.openWater, s.ann, 20040305);
        MainWindow* main = env.startMainWindow();
        frmCoursesCompleted* report = openReport(main);
        const QString path = env.folder() + QStringLiteral("/wide.xlsx");
        QCOMPARE(exportTo(report, QDate(2004, 3, 1), QDate(2004, 3, 31), 0, path).last().text,
                 QStringLiteral("Excel report saved successfully"));
        const QJsonObject book = ReadWorkbook(path);

        QFont font;
        font.setFamilies({QStringLiteral("Calibri"), QStringLiteral("Carlito")});
        QRawFont raw = QRawFont::fromFont(font);
        // 11 points at 96 dpi is 11 × 96 / 72 ≈ 14.67 pixels.
        raw.setPixelSize(11.0 * 96 / 72);
        // Adds up the unhinted design-metric advances of the text's glyphs, giving its width in
        // fractional pixels.
        auto pixels = [&raw](const QString& text) {
            qreal sum = 0;
            for (const QPointF& a :
                 raw.advancesForGlyphIndexes(raw.glyphIndexesForString(text), QRawFont::UseDesignMetrics))
                sum += a.x();
            return sum;
        };
        // The widest of the ten digits, truncated to whole pixels, is the unit the widths count
        // in.
        qreal digit = 0;
        for (char c = '0'; c <= '9'; ++c)
            digit = std::max(digit, pixels(QString(QLatin1Char(c))));
        const int mdw = int(digit);
        QCOMPARE(mdw, 7);
        const QList<std::pair<QString, QString>> longest = {
            {QStringLiteral("B"), wide.first + QLatin1Char(' ') + wide.last},
            {QStringLiteral("C"), wide.email},
            {QStringLiteral("D"), wide.telephone},
            {QStringLiteral("E"), wide.country}};
        for (const auto& [column, text] : longest) {
            // For a text 100 pixels wide: (100 + 5) / 7 = 15, times 256 is 3840, the ceiling stays
            // 3840, and dividing by 256 gives 15.0 characters.
            const double expected = std::ceil((pixels(text) + 5) / mdw * 256) / 256;
            const double width = Width(book, column);
            // At least the width asked for; at most a whole pixel more.
            // (The program measures hinted advances: a fraction of a pixel more may round up.)
            QVERIFY2(width >= expected - 1.0 / 256 && width <= expected + 2.0 / mdw + 1.0 / 256,
                     qPrintable(QStringLiteral("%1: %2, expected %3").arg(column).arg(width).arg(expected)));
            // Shown at 100 %, the column's pixels hold the text and its padding.
            const int shown = int((256 * width + int(128 / mdw)) / 256 * mdw);
            // 105 ≥ 100 + 5 − 0.5 in that example; the half-pixel slack absorbs the truncation.
            QVERIFY(shown >= pixels(text) + 5 - 0.5);
        }
        // The name the format's own arithmetic gives 48.66 characters.
        QVERIFY2(Width(book, QStringLiteral("B")) >= 48.66 && Width(book, QStringLiteral("B")) < 48.82,
                 qPrintable(QString::number(Width(book, QStringLiteral("B")))));
    }

    // A NUL inside a stored text is left out; the rest of the cell stays.
    void aNulDoesNotCutTheCell()
    {
        TestEnv env;
        auto db = env.open();
        const School s = SeedSchool(*db);
        StudentSeed nul;
        // Last name and telephone keep their defaults, so the expected cells read "Anna Smith" and
        // "12345".
        nul.first = QStringLiteral("An") + QChar(0) + QStringLiteral("na");
        nul.email = QStringLiteral("anna@") + QChar(0) + QStringLiteral("example.org");
        seedSignOff(*db, seedStudent(*db, nul), s.openWater, s.ann, 20040305);
        MainWindow* main = env.startMainWindow();
        const QString path = env.folder() + QStringLiteral("/nul.xlsx");
        exportTo(openReport(main), QDate(2004, 3, 1), QDate(2004, 3, 31), 0, path);
        const QJsonObject book = ReadWorkbook(path);
        QCOMPARE(Cell(book, 5, 2)[QStringLiteral("value")].toString(), QStringLiteral("Anna Smith"));
        QCOMPARE(Cell(book, 5, 3)[QStringLiteral("value")].toString(), QStringLiteral("anna@example.org"));
        // Column D holds the telephone, so the cell after the address has not shifted or picked up
        // text from it.
        QCOMPARE(Cell(book, 5, 4)[QStringLiteral("value")].toString(), QStringLiteral("12345"));
    }

    // A large export runs behind a progress dialog; Cancel leaves neither the
    // file nor a temporary one, and the window works on.
    void cancellingTheExportLeavesNoFile()
    {
        TestEnv env;
        auto db = env.open();
        const School s = SeedSchool(*db);
        // The recursive CTE produces i = 0..399999, giving 400,000 sign-offs whose dates cycle
        // through 1 to 28 March. That is enough rows for the export to show its progress dialog.
        db->exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399999) "
                           "INSERT INTO Student_Courses (Student_ID, Course_ID, Instructor_ID, Date_Started) "
                           "SELECT ?1, ?2, ?3, 20040301 + i % 28 FROM n"),
            {s.jane, s.openWater, s.ann});
        // Drops the test's database handle before the window opens the store itself.
        db.reset();
        MainWindow* main = env.startMainWindow();
        frmCoursesCompleted* report = openReport(main);
        findChildNamed<QCalendarWidget>(report, QStringLiteral("Calendar1"))
            ->setSelectedDate(QDate(2004, 3, 1));
        findChildNamed<QCalendarWidget>(report, QStringLiteral("Calendar2"))
            ->setSelectedDate(QDate(2004, 3, 31));
        const QString path = env.folder() + QStringLiteral("/big.xlsx");
        {
            DialogDriver dialogs;
            // Chooses the path, then presses Cancel on the progress dialog that follows.
            dialogs.file(path).cancelProgress();
            findChildNamed<QPushButton>(report, QStringLiteral("btnExport"))->click();
            QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
            // Two dialogs: the file dialog, then the progress dialog.
            QCOMPARE(dialogs.seen().size(), 2);
            QCOMPARE(dialogs.seen().at(1).title, QStringLiteral("Ambrix"));
        }
        QCOMPARE(FolderEntries(env.folder()), QStringList{QStringLiteral("ambrix.mdb")});
        // Lists hidden files too and counts them, so a temporary dot-file left by the cancelled
        // run would make the count 2.
        QVERIFY(QDir(env.folder()).entryList(QDir::Hidden | QDir::Files).size() == 1);
        // The next export runs to its end.
        const QList<SeenDialog> seen = exportTo(report, QDate(2004, 3, 1), QDate(2004, 3, 1), 0, path);
        QCOMPARE(seen.last().text, QStringLiteral("Excel report saved successfully"));
        QVERIFY(QFileInfo::exists(path));
    }

    // A store error on the worker reaches the user as the program's usual
    // "Error N: ..." box, and leaves no file.
    void aStoreErrorOnTheWorkerIsShown()
    {
        // The store is removed after the window has opened, so the failure only happens when the
        // export reads it.
        TestEnv env;
        SeedSchool(*env.open());
        MainWindow* main = env.startMainWindow();
        frmCoursesCompleted* report = openReport(main);
        QVERIFY(QFile::remove(env.storePath()));
        const QString path = env.folder() + QStringLiteral("/gone.xlsx");
        const QList<SeenDialog> seen = exportTo(report, QDate(2004, 3, 1), QDate(2004, 3, 31), 0, path);
        // The file dialog, then one error box.
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen.at(1).text.startsWith(QStringLiteral("Error 14: ")), qPrintable(seen.at(1).text));
        // Empty because the store file itself was removed and no workbook was written.
        QCOMPARE(FolderEntries(env.folder()), QStringList());
        // The main window is still shown after the error.
        QVERIFY(main->isVisible());
    }

    // The workbook reaches its name in one step, or not at all.
    void workbookReplacesItsTargetOnlyWhenComplete()
    {
        // Calls the writer directly, without the window, to check how it treats a file or folder
        // already at the target path.
        TestEnv env;
        // Only the date key and first name are set; every other column stays empty.
        SignOffRow row;
        row.dateKey = QStringLiteral("20040305");
        row.firstName = QStringLiteral("Jane");
        const QString existing = env.folder() + QStringLiteral("/old.xlsx");
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old contents");
        }
        QCOMPARE(WriteCoursesCompletedWorkbook(existing, QStringLiteral("range"), {row}),
                 WorkbookResult::Saved);
        // The old bytes are gone, replaced by a workbook openpyxl can read. The name is the first
        // name, a space and the empty last name.
        QCOMPARE(Cell(ReadWorkbook(existing), 5, 2)[QStringLiteral("value")].toString(),
                 QStringLiteral("Jane "));

        // A folder under the chosen name cannot be replaced by a file.
        const QString folder = env.folder() + QStringLiteral("/taken.xlsx");
        // A directory occupies the target name.
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(WriteCoursesCompletedWorkbook(folder, QStringLiteral("range"), {row}),
                 WorkbookResult::SaveFailed);
        // The failed save leaves the directory in place.
        QVERIFY(QFileInfo(folder).isDir());
        // FolderEntries lists no directories, so this shows no stray workbook or temporary file
        // was left beside old.xlsx.
        QCOMPARE(FolderEntries(env.folder()),
                 (QStringList{QStringLiteral("ambrix.mdb"), QStringLiteral("old.xlsx")}));
    }

    // Keys are yyyyMMdd text. A day past the month's end carries over into the next month, and
    // text that is not a full key gives an invalid date.
    void signOffDateCarriesOver_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("date");
        QTest::newRow("ordinary") << QStringLiteral("20030105") << QDate(2003, 1, 5);
        // April has 30 days, so day 31 is one past the end: 1 May.
        QTest::newRow("31 in a 30-day month") << QStringLiteral("20040431") << QDate(2004, 5, 1);
        // February 2004 has 29 days, so day 30 becomes 1 March.
        QTest::newRow("30 February in a leap year") << QStringLiteral("20040230") << QDate(2004, 3, 1);
        // Month 12, day 32 is one day past 31 December: 1 January 2004.
        QTest::newRow("past December") << QStringLiteral("20031232") << QDate(2004, 1, 1);
        // Four characters are not enough for a key, so the result is a null QDate.
        QTest::newRow("not a date") << QStringLiteral("2003") << QDate();
    }
    void signOffDateCarriesOver()
    {
        QFETCH(QString, key);
        QFETCH(QDate, date);
        QCOMPARE(SignOffDate(key), date);
    }

    // Day and month keep their leading zero and the year is written in full; 29 February is valid
    // in 2004.
    void rangeTextShowsTwoDigitsAndFullYears()
    {
        QCOMPARE(ReportRangeText(QDate(2004, 2, 1), QDate(2004, 2, 29)),
                 QStringLiteral("Courses From: 01/02/2004 To: 29/02/2004"));
    }

    // ---------------------------------------------------------------- e-mail list

    void emailListWritesOneLinePerStudent_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("before"); // file contents before; null: no file
        QTest::addColumn<QByteArray>("expected");
        const QStringList three = {"ann@example.org", "", "carl@example.org"};
        // Every student gets a line ending in CR LF, so the student without an address leaves an
        // empty line.
        QTest::newRow("three students, one without an address")
            << three << "list.txt" << QByteArray()
            << QByteArray("ann@example.org\r\n\r\ncarl@example.org\r\n");
        // No students gives an empty, non-null array: the file is created with no bytes.
        QTest::newRow("no students") << QStringList{} << "list.txt" << QByteArray() << QByteArray("");
        // The longer old contents are truncated, not partly kept.
        QTest::newRow("existing file replaced")
            << QStringList{"x@y.z"} << "list.txt" << QByteArray("a much longer earlier list\r\n")
            << QByteArray("x@y.z\r\n");
        // Unlike the workbook, the typed name is used as it stands, with no extension added.
        QTest::newRow("name typed without extension")
            << QStringList{"x@y.z"} << "list" << QByteArray() << QByteArray("x@y.z\r\n");
        QTest::newRow("duplicates and spaces kept") << QStringList{" a@b.c ", " a@b.c "} << "list.txt"
                                                    << QByteArray() << QByteArray(" a@b.c \r\n a@b.c \r\n");
        QTest::newRow("line breaks inside an address")
            << QStringList{"a@b.c\nx@y.z", "c@d.e\r\n", "\rf@g.h"} << "list.txt" << QByteArray()
            << QByteArray("a@b.c x@y.z\r\nc@d.e \r\n f@g.h\r\n");
    }
    // Seeds one student per address, runs the e-mail list entry, and compares the file's bytes and
    // the folder's contents.
    void emailListWritesOneLinePerStudent()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QString, name);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, expected);
        TestEnv env;
        {
            // The scope closes the database handle before the main window opens the store.
            auto db = env.open();
            for (const QString& address : addresses) {
                StudentSeed s;
                s.email = address;
                seedStudent(*db, s);
            }
        }
        const QString path = env.folder() + QLatin1Char('/') + name;
        // isNull, not isEmpty, tells "no file before" apart from a file that should start out
        // empty.
        if (!before.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        dialogs.file(path).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuEmail")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        const SeenDialog& dialog = dialogs.seen().at(0);
        // The list is chosen in the file dialog's open form, not its save form.
        QVERIFY(!dialog.saveForm);
        QCOMPARE(dialog.nameFilters, QStringList{QStringLiteral("Text Files (*.txt)")});
        const SeenDialog& done = dialogs.seen().at(1);
        // The message includes the full path of the file written.
        QCOMPARE(done.text, QStringLiteral("Emails successfully exported to ") + path);
        QCOMPARE(done.icon, QMessageBox::Information);
        QCOMPARE(done.title, QStringLiteral("Ambrix"));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(ReadBytes(path), expected);
        // Only the store and the list; no temporary file is left.
        QCOMPARE(FolderEntries(env.folder()), (QStringList{QStringLiteral("ambrix.mdb"), name}));
        QCOMPARE(main->cursor().shape(), Qt::ArrowCursor);
    }

    void emailListCancelledOrUnwritable_data()
    {
        QTest::addColumn<QString>("chosen"); // empty: cancel
        QTest::addColumn<bool>("warned");
        // Cancel shows nothing after the file dialog.
        QTest::newRow("cancel") << QString() << false;
        // Not even root can create a file there. Not /proc itself: the file
        // dialog looks into the files it lists, and reading /proc/kmsg as
        // root waits for the next kernel message.
        QTest::newRow("file that cannot be created") << QStringLiteral("/proc/self/list.txt") << true;
    }
    // After a cancel or a write failure, checks that nothing was left behind and that a second
    // export then works.
    void emailListCancelledOrUnwritable()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, warned);
        TestEnv env;
        seedStudent(*env.open());
        MainWindow* main = env.startMainWindow();
        {
            DialogDriver dialogs;
            if (chosen.isEmpty())
                dialogs.cancelFile();
            else
                dialogs.file(chosen).button(QMessageBox::Ok);
            QVERIFY(triggerMenu(main, QStringLiteral("mnuEmail")));
            QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
            // One dialog when cancelled (the file dialog), two when the write fails.
            QCOMPARE(dialogs.seen().size(), warned ? 2 : 1);
            if (warned) {
                const SeenDialog& warning = dialogs.seen().at(1);
                QVERIFY2(warning.text.startsWith(QStringLiteral("The e-mail list could not be written to ") +
                                                 chosen + QStringLiteral(": ")),
                         qPrintable(warning.text));
                QCOMPARE(warning.icon, QMessageBox::Warning);
                // The failed write did not create the file either.
                QVERIFY(!QFileInfo::exists(chosen));
            }
        }
        QCOMPARE(FolderEntries(env.folder()), QStringList{QStringLiteral("ambrix.mdb")});
        QCOMPARE(main->cursor().shape(), Qt::ArrowCursor);

        // A second export right after works normally.
        const QString path = env.folder() + QStringLiteral("/again.txt");
        DialogDriver again;
        again.file(path).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuEmail")));
        QVERIFY2(again.done(), qPrintable(again.failure()));
        // The default seeded student's address, on one CR LF-terminated line.
        QCOMPARE(ReadBytes(path), QByteArray("jane@example.org\r\n"));
    }

    // The shared dialog remembers the backup's name; the list must neither
    // start with it nor ever be written over the records.
    void emailListNeverOffersOrOverwritesTheRecords()
    {
        // First runs a backup so that the shared file dialog remembers a name, then tries to write
        // the list over the store.
        TestEnv env;
        seedStudent(*env.open());
        MainWindow* main = env.startMainWindow();
        {
            DialogDriver dialogs;
            // Only the file is chosen; the backup is not scripted to show any box after it.
            dialogs.file(env.folder() + QStringLiteral("/copy.mdb"));
            QVERIFY(triggerMenu(main, QStringLiteral("mnuBackup")));
            QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        }
        // Snapshot of the store, to show below that it is not touched.
        const QByteArray records = ReadBytes(env.storePath());

        DialogDriver list;
        // Chooses the store's own path, dismisses the refusal with Ok, then cancels the file
        // dialog that is offered again.
        list.file(env.storePath()).button(QMessageBox::Ok).cancelFile();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuEmail")));
        QVERIFY2(list.done(), qPrintable(list.failure()));
        // The dialog opens with no name filled in, not with the backup's copy.mdb.
        QCOMPARE(list.seen().at(0).preselectedName, QString());
        QCOMPARE(
            list.seen().at(1).text,
            QStringLiteral("You cannot overwrite the program's database, please choose another filename"));
        // Byte-for-byte the same store as before the attempt.
        QCOMPARE(ReadBytes(env.storePath()), records);
    }
};

AMBRIX_TEST_MAIN(TestReports)
#include "test_reports.moc"
