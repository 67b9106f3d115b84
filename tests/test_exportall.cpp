// Reports > Export All Records: every table in one workbook, read back with
// an independent reader.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {
// Every sheet's name and cell values; dates as yyyy-mm-dd texts.
const char* const kReader = R"(
import datetime, json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    rows = []
    for row in ws.iter_rows(values_only=True):
        rows.append([v.strftime('%Y-%m-%d') if isinstance(v, datetime.datetime) else v for v in row])
    out.append({'name': ws.title, 'rows': rows})
print(json.dumps(out))
)";

// How each sheet prints, and of its rows the heights set and of its cells
// the wrapping and the vertical alignment.
const char* const kLayoutReader = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    p = ws.page_setup
    out.append({'name': ws.title,
                'print': [p.orientation, bool(ws.sheet_properties.pageSetUpPr.fitToPage),
                          # 1 is the format's default, which a file may leave out
                          p.fitToWidth if p.fitToWidth is not None else 1, p.fitToHeight,
                          ws.print_title_rows, ws.oddFooter.center.text],
                'heights': [ws.row_dimensions[r].height for r in range(1, ws.max_row + 1)],
                'wrap': [[bool(c.alignment.wrap_text) for c in row] for row in ws.iter_rows()],
                'top': [[c.alignment.vertical == 'top' for c in row] for row in ws.iter_rows()],
                'widths': {k: d.width for k, d in ws.column_dimensions.items()}})
print(json.dumps(out))
)";

QJsonArray ReadWorkbook(const QString& path, const char* reader = kReader)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(reader), path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

QJsonArray Rows(const QJsonArray& book, const QString& sheet)
{
    for (const QJsonValue& s : book)
        if (s[QStringLiteral("name")].toString() == sheet)
            return s[QStringLiteral("rows")].toArray();
    return {};
}

QJsonArray Json(const QVariantList& values)
{
    return QJsonArray::fromVariantList(values);
}

QJsonObject Sheet(const QJsonArray& book, const QString& name)
{
    for (const QJsonValue& s : book)
        if (s[QStringLiteral("name")].toString() == name)
            return s.toObject();
    return {};
}

// Exports all records through the menu to path.
bool ExportAll(MainWindow* main, const QString& path)
{
    DialogDriver dialogs;
    dialogs.file(path).button(QMessageBox::Ok);
    if (!triggerMenu(main, QStringLiteral("mnuExportAll")) || !dialogs.done()) {
        qWarning() << dialogs.failure();
        return false;
    }
    return true;
}
} // namespace

class TestExportAll : public QObject
{
    Q_OBJECT
private slots:
    void everyTableHasItsSheet()
    {
        TestEnv env;
        qint32 jane = 0, formula = 0, blue = 0, green = 0, openWater = 0, ann = 0;
        {
            auto db = env.open();
            blue = seedAgency(*db, QStringLiteral("Blue Agency"));
            green = seedAgency(*db, QStringLiteral("Green Agency"));
            openWater = seedCourse(*db, QStringLiteral("Open Water"), blue);
            ann = seedInstructor(*db, QStringLiteral("Ann Reef"), QStringLiteral("B-1"), green);
            StudentSeed s;
            s.address = QStringLiteral("1 Harbour Road\nValletta");
            s.photo = QByteArray(300000, 'P');
            jane = seedStudent(*db, s);
            StudentSeed f;
            f.first = QStringLiteral("=SUM(A1:A9)");
            f.last = QStringLiteral("Evil");
            f.dob = QStringLiteral("198003"); // a short key stays as stored
            f.comments = QVariant();
            f.medical = QStringLiteral("True");
            f.insurance = QString(); // no value at all reads as not set
            formula = seedStudent(*db, f);
            seedSignOff(*db, jane, openWater, ann, 20040305);
            // A sign-off whose student, course and instructor are gone.
            seedSignOff(*db, 999, 998, 997, 20040306);
        }
        MainWindow* main = env.startMainWindow();
        const QString path = env.folder() + QStringLiteral("/all");
        DialogDriver dialogs;
        dialogs.file(path).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuExportAll")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(
            dialogs.seen().last().text,
            QStringLiteral("All records were exported to \"%1.xlsx\".").arg(QDir::toNativeSeparators(path)));

        const QJsonArray book = ReadWorkbook(path + QStringLiteral(".xlsx"));
        QStringList names;
        for (const QJsonValue& s : book)
            names << s[QStringLiteral("name")].toString();
        QCOMPARE(names, (QStringList{"Students", "Agencies", "Courses", "Instructors", "Sign-offs"}));

        const QJsonArray students = Rows(book, QStringLiteral("Students"));
        QCOMPARE(students.size(), 3);
        QCOMPARE(students.at(0).toArray(),
                 Json({"ID", "First Name", "Last Name", "Date of Birth", "Address", "Country", "Telephone",
                       "Email", "Comments", "Medical", "Insurance"}));
        QCOMPARE(students.at(1).toArray(),
                 Json({jane, "Jane", "Smith", "1980-03-05", "1 Harbour Road\nValletta", "Malta", "12345",
                       "jane@example.org", "Likes wrecks", "No", "Yes"}));
        QCOMPARE(students.at(2).toArray(),
                 Json({formula, "=SUM(A1:A9)", "Evil", "198003", "1 Harbour Road", "Malta", "12345",
                       "jane@example.org", QVariant(), "Yes", "No"}));

        QCOMPARE(
            Rows(book, QStringLiteral("Agencies")),
            QJsonArray({Json({"ID", "Name"}), Json({blue, "Blue Agency"}), Json({green, "Green Agency"})}));
        QCOMPARE(Rows(book, QStringLiteral("Courses")),
                 QJsonArray({Json({"ID", "Name", "Agency ID", "Agency"}),
                             Json({openWater, "Open Water", blue, "Blue Agency"})}));
        QCOMPARE(Rows(book, QStringLiteral("Instructors")),
                 QJsonArray({Json({"ID", "Instructor", "Agency No", "Agency ID", "Agency"}),
                             Json({ann, "Ann Reef", "B-1", green, "Green Agency"})}));
        const QJsonArray signOffs = Rows(book, QStringLiteral("Sign-offs"));
        QCOMPARE(signOffs.size(), 3);
        QCOMPARE(signOffs.at(0).toArray(), Json({"ID", "Date Signed Off", "Student ID", "Student", "Agency",
                                                 "Course ID", "Course", "Instructor ID", "Instructor"}));
        // The sign-off's own ID is left out: the order of the rows is what counts.
        QJsonArray first = signOffs.at(1).toArray();
        QJsonArray orphan = signOffs.at(2).toArray();
        first.removeFirst();
        orphan.removeFirst();
        QCOMPARE(first, Json({"2004-03-05", jane, "Jane Smith", "Blue Agency", openWater, "Open Water", ann,
                              "Ann Reef"}));
        QCOMPARE(orphan, Json({"2004-03-06", 999, QVariant(), QVariant(), 998, QVariant(), 997, QVariant()}));
        // The photo stays out of the workbook.
        QVERIFY(QFileInfo(path + QStringLiteral(".xlsx")).size() < 100000);
    }

    // Every sheet prints in landscape across one page, with its heading row
    // on each page and the page number at the foot.
    void everySheetPrintsOnePageWide()
    {
        TestEnv env;
        {
            auto db = env.open();
            const qint32 blue = seedAgency(*db, QStringLiteral("Blue Agency"));
            const qint32 course = seedCourse(*db, QStringLiteral("Open Water"), blue);
            const qint32 ann = seedInstructor(*db, QStringLiteral("Ann Reef"), QStringLiteral("B-1"), blue);
            seedSignOff(*db, seedStudent(*db), course, ann, 20040305);
        }
        MainWindow* main = env.startMainWindow();
        const QString path = env.folder() + QStringLiteral("/all.xlsx");
        QVERIFY(ExportAll(main, path));
        const QJsonArray book = ReadWorkbook(path, kLayoutReader);
        QCOMPARE(book.size(), 5);
        for (const QJsonValue& sheet : book)
            QCOMPARE(sheet[QStringLiteral("print")].toArray(),
                     Json({"landscape", true, 1, 0, "$1:$1", "&P / &N"}));
    }

    // A text of several lines wraps, and its row is as tall as its most
    // lines, 15 points each (the height of a line of the sheet's font), at
    // most the 409 points a row holds; the row's other cells sit at its top.
    // A comment too wide for its column wraps at the column's width.
    void linesWrapInTallerRows_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("comments");
        QTest::addColumn<double>("height"); // 0: the default height
        QTest::addColumn<bool>("addressWraps");
        QTest::addColumn<bool>("commentsWrap");
        QString words;
        for (int i = 0; i < 60; ++i)
            words += QStringLiteral("wreck ");
        QTest::newRow("one line each") << "Quay 2"
                                       << "Likes wrecks" << 0.0 << false << false;
        QTest::newRow("street and town") << "Hauptstraße 5\n10115 Berlin"
                                         << "Likes wrecks" << 30.0 << true << false;
        QTest::newRow("a comment of three lines beside two") << "Hauptstraße 5\n10115 Berlin"
                                                             << "Nitrox\nDeep\nWreck" << 45.0 << true << true;
        QTest::newRow("more lines than a row holds")
            << "Quay 2" << QStringLiteral("line\n").repeated(40) << 409.0 << false << true;
        // Sixty words: ten take 386 of a line's 400 pixels, eleven 424; six lines.
        QTest::newRow("a long comment") << "Quay 2" << words.trimmed() << 90.0 << false << true;
    }
    void linesWrapInTallerRows()
    {
        QFETCH(QString, address);
        QFETCH(QString, comments);
        QFETCH(double, height);
        QFETCH(bool, addressWraps);
        QFETCH(bool, commentsWrap);
        TestEnv env;
        {
            auto db = env.open();
            StudentSeed s;
            s.address = address;
            s.comments = comments;
            seedStudent(*db, s);
            seedStudent(*db); // between them, a row of the default height
            seedStudent(*db, s);
        }
        MainWindow* main = env.startMainWindow();
        const QString path = env.folder() + QStringLiteral("/all.xlsx");
        QVERIFY(ExportAll(main, path));
        const QJsonObject students = Sheet(ReadWorkbook(path, kLayoutReader), QStringLiteral("Students"));
        const QJsonArray heights = students[QStringLiteral("heights")].toArray();
        QCOMPARE(heights.size(), 4);
        QCOMPARE(heights.at(1).toDouble(), height);
        QVERIFY(heights.at(2).isNull());
        QCOMPARE(heights.at(3).toDouble(), height);
        const QJsonArray wrap = students[QStringLiteral("wrap")].toArray().at(1).toArray();
        QCOMPARE(wrap.at(4).toBool(), addressWraps);
        QCOMPARE(wrap.at(8).toBool(), commentsWrap);
        QVERIFY(!wrap.at(1).toBool());
        if (height > 0) {
            // The ID, a name and the date beside the lines.
            const QJsonArray top = students[QStringLiteral("top")].toArray().at(1).toArray();
            QVERIFY(top.at(0).toBool() && top.at(1).toBool() && top.at(3).toBool());
        }
        // A comment column never wider than its wrapping width and padding.
        QVERIFY(students[QStringLiteral("widths")].toObject()[QStringLiteral("I")].toDouble() < 59);
        QCOMPARE(Rows(ReadWorkbook(path), QStringLiteral("Students")).at(1).toArray().at(8).toString(),
                 comments);
    }

    // A text longer than a cell holds keeps its first 32,767 characters, and
    // the closing message names the cells: the first five, and how many.
    void shortenedTextsAreNamed_data()
    {
        QTest::addColumn<int>("students"); // each with a comment too long for a cell
        QTest::addColumn<QString>("tail"); // a character the cut must not split, or none
        QTest::addColumn<QString>("note"); // added to the message; %1 the students' rows
        const QString place = QStringLiteral("sheet \"Students\", row %1, column I (Comments)");
        QTest::newRow("one cell") << 1 << QString()
                                  << QStringLiteral(
                                         "Texts longer than a workbook cell holds (32,767 characters) "
                                         "were shortened to fit, in: ") +
                                         place.arg(2) + QLatin1Char('.');
        QTest::newRow("a character across the limit")
            << 1 << QStringLiteral("\U0001F42C")
            << QStringLiteral(
                   "Texts longer than a workbook cell holds (32,767 characters) were shortened to fit, "
                   "in: ") +
                   place.arg(2) + QLatin1Char('.');
        QStringList five;
        for (int row = 2; row <= 6; ++row)
            five << place.arg(row);
        QTest::newRow("more than five")
            << 7 << QString()
            << QStringLiteral(
                   "Texts longer than a workbook cell holds (32,767 characters) were shortened to fit, "
                   "in 7 cells; the first of them: ") +
                   five.join(QStringLiteral("; ")) + QLatin1Char('.');
    }
    void shortenedTextsAreNamed()
    {
        QFETCH(int, students);
        QFETCH(QString, tail);
        QFETCH(QString, note);
        TestEnv env;
        // Digits that count on, so that the cell shows which part was kept;
        // a character of two halves, when given, straddles the last place.
        QString comment;
        for (int i = 0; comment.size() < 40000; ++i)
            comment += QString::number(i % 10);
        comment.replace(32766, tail.size(), tail);
        {
            auto db = env.open();
            StudentSeed s;
            s.comments = comment;
            for (int i = 0; i < students; ++i)
                seedStudent(*db, s);
            seedStudent(*db); // a comment that fits
        }
        MainWindow* main = env.startMainWindow();
        const QString path = env.folder() + QStringLiteral("/long.xlsx");
        DialogDriver dialogs;
        dialogs.file(path).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuExportAll")));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(
            dialogs.seen().last().text,
            QStringLiteral("All records were exported to \"%1\".\n\n").arg(QDir::toNativeSeparators(path)) +
                note);

        const QJsonArray rows = Rows(ReadWorkbook(path), QStringLiteral("Students"));
        QCOMPARE(rows.size(), students + 2);
        const QString kept = comment.left(tail.isEmpty() ? 32767 : 32766);
        for (int r = 1; r <= students; ++r)
            QCOMPARE(rows.at(r).toArray().at(8).toString(), kept);
        QCOMPARE(rows.at(students + 1).toArray().at(8).toString(), QStringLiteral("Likes wrecks"));
    }

    // Cancelling leaves no file, and a records file that cannot be opened is
    // reported before any dialog.
    void cancelledOrWithoutRecordsLeavesNoFile()
    {
        TestEnv env;
        {
            auto db = env.open();
            db->exec(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                               "399999) INSERT INTO Student_Courses (Student_ID, Course_ID, Instructor_ID, "
                               "Date_Started) SELECT 1, 1, 1, 20040301 + i % 28 FROM n"));
        }
        MainWindow* main = env.startMainWindow();
        const QString path = env.folder() + QStringLiteral("/big.xlsx");
        {
            DialogDriver dialogs;
            dialogs.file(path).cancelProgress();
            QVERIFY(triggerMenu(main, QStringLiteral("mnuExportAll")));
            QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        }
        QCOMPARE(QDir(env.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"ambrix.mdb"});

        QVERIFY(QFile::remove(env.storePath()));
        DialogDriver missing;
        missing.button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuExportAll")));
        QVERIFY2(missing.done(), qPrintable(missing.failure()));
        QCOMPARE(missing.seen().size(), 1);
        QVERIFY2(missing.seen().first().text.startsWith(QStringLiteral("Error ")),
                 qPrintable(missing.seen().first().text));
    }
};

AMBRIX_TEST_MAIN(TestExportAll)
#include "test_exportall.moc"
