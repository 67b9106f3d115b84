// Students brought in from CSV files and workbooks, through the File menu and
// the mapping window.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "reports/StudentImport.h"
#include "reports/frmImportStudents.h"
#include "shell/ListView.h"
#include "students/Student_Search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTableView>
#include <QToolButton>

namespace {
// Writes bytes, truncating any earlier content. QVERIFY and QCOMPARE return only from this helper,
// so a failed write marks the test failed while the caller carries on.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    // An absent or unreadable file reads as an empty array. A report that was never written
    // therefore compares as empty text instead of failing here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a Python script that writes a workbook to path, with the Debian
// interpreter that has openpyxl and xlsxwriter.
bool RunPython(const QString& script, const QString& path)
{
    QProcess python;
    // The script follows -c and path becomes sys.argv[1], which is why every script here writes to
    // sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // Waits up to 60 seconds. A timeout, a failed start or a non-zero exit prints the
    // interpreter's error output and counts as failure.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return false;
    }
    return true;
}

// Puts a fixture into the program's folder under name: a workbook made by
// the Python script in content, or any other file as content's bytes.
// Returns its path, empty when the script failed.
QString PutFixture(const TestEnv& env, const QString& name, const QByteArray& content)
{
    const QString path = env.folder() + QLatin1Char('/') + name;
    // Every name not ending in .xlsx is written raw, including .csv and .txt fixtures whose bytes
    // may be in any encoding.
    if (!name.endsWith(QLatin1String(".xlsx"))) {
        WriteBytes(path, content);
        return path;
    }
    return RunPython(QString::fromUtf8(content), path) ? path : QString();
}

// Every student's card fields joined by '|', in ID order.
QStringList StoredStudents(Database& db)
{
    // The ten columns come in the order the expected cards list them. Date of birth comes back as
    // stored, e.g. 19800305, and Medical and Insurance as False or True.
    Statement st(db,
                 QStringLiteral("SELECT First_Name, Last_Name, Date_of_Birth, Address, Country, Telephone, "
                                "Email_address, Comments, Medical, Insurance FROM Students ORDER BY ID"));
    QStringList rows;
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < 10; ++i)
            cells << st.text(i);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The headings of the columns that feed a field, joined as the field joins
// them: "Straße\nPLZ Ort".
QString Joined(const QStringList& headers, const ImportSource& source)
{
    QString text;
    for (qsizetype i = 0; i < source.size(); ++i) {
        // The first column takes no joiner. Each later one is preceded by a line break for
        // LineBreak and a space for any other joiner. headers.value gives an empty heading for an
        // index outside the list.
        if (i > 0)
            text += source.at(i).before == ImportJoiner::LineBreak ? QLatin1Char('\n') : QLatin1Char(' ');
        text += headers.value(source.at(i).column);
    }
    return text;
}

QString Counts(int added, int skipped, int rejected)
{
    // %L formats each count with the locale's digit grouping, the same way on both sides of a
    // comparison, e.g. for 10000 or 16,384.
    return QStringLiteral("Students added: %L1\nSkipped because they already exist: %L2\nRejected: %L3")
        .arg(added)
        .arg(skipped)
        .arg(rejected);
}

// A plain workbook with a header row and one student, its parts then
// rewritten by fix (Python code working on `data`, the archive's bytes, or
// on `parts`, a dict of part names to bytes, before they are zipped again).
QString DamagedWorkbook(const char* fix)
{
    // The script builds the workbook in memory and unpacks it into parts, then runs fix in place
    // of %1. If fix left a bytearray in data, that is written as is; otherwise parts are rezipped.
    // set_size patches the uncompressed size in each central directory entry (size at 24, name
    // length at 28, name at 46) and in its local header (size at 22). The compressed data stays
    // unchanged.
    return QStringLiteral(R"(
import io, struct, sys, zipfile, xlsxwriter
buf = io.BytesIO()
wb = xlsxwriter.Workbook(buf, {'in_memory': True})
ws = wb.add_worksheet()
ws.write_row(0, 0, ['First name', 'Last name', 'Date of birth', 'Address', 'Country'])
ws.write_row(1, 0, ['Ann', 'Bay', '05/03/1980', 'Quay 2', 'Malta'])
wb.close()
src = zipfile.ZipFile(io.BytesIO(buf.getvalue()))
parts = {n: src.read(n) for n in src.namelist()}
def rezip(parts):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for n, b in parts.items():
            z.writestr(n, b)
    return bytearray(out.getvalue())
def set_size(data, name, size):
    # The uncompressed size that the central directory and local header claim.
    i = data.find(b'PK\x01\x02')
    while i >= 0:
        n = struct.unpack_from('<H', data, i + 28)[0]
        if bytes(data[i + 46:i + 46 + n]) == name:
            struct.pack_into('<I', data, i + 24, size)
            local = struct.unpack_from('<I', data, i + 42)[0]
            struct.pack_into('<I', data, local + 22, size)
        i = data.find(b'PK\x01\x02', i + 4)
%1
data = rezip(parts) if not isinstance(locals().get('data'), bytearray) else data
open(sys.argv[1], 'wb').write(data)
)")
        .arg(QLatin1String(fix));
}
} // namespace

class TestImport : public QObject
{
    Q_OBJECT

    // Chooses path through File > Import Students and returns the mapping
    // window it opens; null when none opened. seen receives the dialogs.
    frmImportStudents* openImport(MainWindow* main, const QString& path, QList<SeenDialog>* seen = nullptr,
                                  std::optional<QMessageBox::StandardButton> answer = {})
    {
        // The driver is armed before the menu fires, so the file dialog receives path and a
        // message box, if answer is given, gets that button.
        DialogDriver dialogs;
        dialogs.file(path);
        if (answer)
            dialogs.button(*answer);
        if (!triggerMenu(main, QStringLiteral("mnuImportStudents")))
            return nullptr;
        // A driver that did not get through its script only logs a warning. The caller sees the
        // outcome through the returned window.
        if (!dialogs.done())
            qWarning() << dialogs.failure();
        if (seen)
            *seen = dialogs.seen();
        // findWindow gives null when the file was refused and no mapping window opened.
        return main->findWindow<frmImportStudents>();
    }

    // Imports the file with the guessed columns and answers the closing
    // message; returns that message's text.
    QString importAll(MainWindow* main, const QString& path, bool skipExisting = true)
    {
        frmImportStudents* window = openImport(main, path);
        if (!window)
            return QStringLiteral("no window");
        // The box is set explicitly because its ticked default would otherwise decide whether
        // duplicates are skipped.
        findChildNamed<QCheckBox>(window, QStringLiteral("chkSkipExisting"))->setChecked(skipExisting);
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        // The Ok answer is armed before the click because the closing message is modal and would
        // block the test.
        findChildNamed<QPushButton>(window, QStringLiteral("btnImport"))->click();
        if (!dialogs.done())
            return dialogs.failure();
        // The closing message is the last dialog seen. On trouble, the driver's failure text or
        // "no window" is returned instead, so the caller's comparison shows what went wrong.
        return dialogs.seen().last().text;
    }

private slots:
    // The awkward files a school brings: every encoding, delimiter and date
    // form the reader takes, with the card each row becomes.
    void filesBecomeCards_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // the file's bytes, or a Python script writing it
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("unimported"); // the closing message's added paragraph

        // The BOM must be dropped before the first heading is matched, and CR LF endings must
        // leave no CR in the last field.
        QTest::newRow("UTF-8 with BOM, commas, CR LF")
            << "bom.csv"
            << QByteArray(
                   "\xEF\xBB\xBF"
                   "First name,Last name,Date of birth,Address,Country,Telephone,E-mail\r\n"
                   "J\xC3\xBCrgen,M\xC3\xBCller,05/03/1980,1 Harbour Road,Malta,12345,j@example.org\r\n")
            << QStringList{QStringLiteral("Jürgen|Müller|19800305|1 Harbour Road|Malta|12345|j@example.org||"
                                          "False|False")}
            << QString();
        // Semicolons are detected as the delimiter and German headings map to fields. "ja" under
        // Versichert becomes True for insurance, and ISO 1975-12-24 is stored as 19751224.
        QTest::newRow("German headings, semicolons, ISO date")
            << "schule.csv"
            << QByteArray("Vorname;Nachname;Geburtsdatum;Stra\xC3\x9F"
                          "e;Land;Telefon;E-Mail;Bemerkungen;Versichert\n"
                          "Anna;Schmidt;1975-12-24;Hauptstra\xC3\x9F"
                          "e 5;Deutschland;030 1234;anna@example.de;Nitrox;ja\n")
            << QStringList{QStringLiteral("Anna|Schmidt|19751224|Hauptstraße 5|Deutschland|030 1234|"
                                          "anna@example.de|Nitrox|False|True")}
            << QString();
        // A tab-separated .txt file. 29285 is a spreadsheet day number for 5 March 1980, "x" under
        // Medical gives True, and blank lines add no students.
        QTest::newRow("tabs, date number, blank lines")
            << "tabs.txt"
            << QByteArray("First Name\tSurname\tDOB\tAddress\tCountry\tMedical\n\n"
                          "Tom\tReef\t29285\tPier 3\tGozo\tx\n\n")
            << QStringList{QStringLiteral("Tom|Reef|19800305|Pier 3|Gozo||||True|False")} << QString();
        // Quoted fields keep their commas, a quoted CR LF is stored as one line break, and doubled
        // quotes become one. 29/02/2000 is a real leap day, and 01-01-1990 with dashes also reads
        // day first.
        QTest::newRow("quoted delimiters, quotes and line breaks")
            << "quoted.csv"
            << QByteArray("First name,Last name,Date of birth,Address,Country,Comments\r\n"
                          "\"Mary, Jr.\",O'Neil,29/02/2000,\"1 Harbour Road\r\nValletta\",Malta,"
                          "\"Said \"\"hi\"\"; likes wrecks\"\r\n"
                          "Next,Row,01-01-1990,Addr,Malta,\r\n")
            << QStringList{QStringLiteral("Mary, Jr.|O'Neil|20000229|1 Harbour Road\nValletta|Malta|||"
                                          "Said \"hi\"; likes wrecks|False|False"),
                           QStringLiteral("Next|Row|19900101|Addr|Malta||||False|False")}
            << QString();
        // A CSV whose first bytes are "PK" must still be read as text, not as a zip archive. The
        // PK column feeds no field, so the closing message names it.
        QTest::newRow("first heading starting like a zip archive")
            << "ids.csv"
            << QByteArray("PK,First name,Last name,Date of birth,Address,Country\n"
                          "7,Ann,Bay,05/03/1980,Quay 2,Malta\n")
            << QStringList{QStringLiteral("Ann|Bay|19800305|Quay 2|Malta||||False|False")}
            << QStringLiteral("\n\nColumns of the file that were not imported: \"PK\".");
        // These bytes are not UTF-8 and must be read as Windows-1252: EB is ë, FC ü, DF ß, D6 Ö
        // and 80 €. 1.2.1985 reads as 1 February.
        QTest::newRow("Windows-1252 accents, German dotted date")
            << "ansi.csv"
            << QByteArray("First name;Last name;Date of birth;Address;Country;Comments\r\n"
                          "Zo\xEB;M\xFCller;1.2.1985;Stra\xDF"
                          "e 1;\xD6sterreich;Preis 10 \x80\r\n")
            << QStringList{QStringLiteral("Zoë|Müller|19850201|Straße 1|Österreich|||Preis 10 €|False|False")}
            << QString();
        // Saved as "Unicode text" by a program that writes no byte-order mark.
        const QString unicode =
            QStringLiteral("Vorname;Nachname;Geburtsdatum;Adresse;Land\r\n"
                           "\u674E;M\u00FCller;05.03.1980;Stra\u00DFe 1;\u00D6sterreich\r\n");
        const QStringList unicodeCard{
            QStringLiteral("\u674E|M\u00FCller|19800305|Stra\u00DFe 1|\u00D6sterreich||||False|False")};
        // Without a BOM, the byte order has to be inferred from the bytes. Both orders, and the
        // BOM form, must give the same card, including a character outside Latin-1.
        QTest::newRow("UTF-16 LE without BOM")
            << "le.txt" << QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(unicode)) << unicodeCard
            << QString();
        QTest::newRow("UTF-16 BE without BOM")
            << "be.txt" << QByteArray(QStringEncoder(QStringEncoder::Utf16BE)(unicode)) << unicodeCard
            << QString();
        QTest::newRow("UTF-16 BE with BOM")
            << "bom16.txt"
            << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(unicode))
            << unicodeCard << QString();
        // openpyxl writes inline texts. The date cell, the integer telephone and the boolean
        // Medical are converted to the card's forms, and the second sheet, though it has valid
        // headings, is ignored.
        QTest::newRow("workbook: inline texts, date cell, number, boolean, first sheet only")
            << "school.xlsx" << QByteArray(R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(['Vorname', 'Nachname', 'Geburtsdatum', 'Adresse', 'Land', 'Telefon', 'Medical'])
ws.append(['Jörg', 'Tauch', datetime.date(1980, 3, 5), 'Am See 1\nBerlin', 'Deutschland', 4930123456, True])
other = wb.create_sheet('Other')
other.append(['First name', 'Last name', 'Date of birth', 'Address', 'Country'])
other.append(['Not', 'Me', '01/01/1990', 'x', 'y'])
wb.save(sys.argv[1])
)") << QStringList{QStringLiteral("Jörg|Tauch|19800305|Am See 1\nBerlin|Deutschland|4930123456|||True|False")}
            << QString();
        // xlsxwriter writes shared strings and, with date_1904, serials offset by 1462 days; the
        // birth date must still come out as 19800305.
        QTest::newRow("workbook: shared texts, 1904 dates") << "shared.xlsx" << QByteArray(R"(
import sys, datetime, xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1], {'date_1904': True})
ws = wb.add_worksheet()
ws.write_row(0, 0, ['First name', 'Last name', 'Date of birth', 'Address', 'Country', 'E-mail'])
ws.write_row(1, 0, ['Ann', 'Bay'])
ws.write_datetime(1, 2, datetime.datetime(1980, 3, 5), wb.add_format({'num_format': 'dd/mm/yyyy'}))
ws.write_row(1, 3, ['Quay 2', 'Malta', 'ann@example.org'])
wb.close()
)") << QStringList{QStringLiteral("Ann|Bay|19800305|Quay 2|Malta||ann@example.org||False|False")}
                                                            << QString();
    }
    void filesBecomeCards()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, cards);
        QFETCH(QString, unimported);
        TestEnv env;
        const QString path = PutFixture(env, name, content);
        QVERIFY(!path.isEmpty());
        MainWindow* main = env.startMainWindow();
        // The closing message must report exactly as many added students as there are expected
        // cards, none skipped or rejected, plus the expected extra paragraph.
        QCOMPARE(importAll(main, path), Counts(int(cards.size()), 0, 0) + unimported);
        QCOMPARE(StoredStudents(*env.open()), cards);
        // The window closes and the status panel changes after the dialog returns, so both checks
        // poll until they hold.
        QTRY_VERIFY(!main->isLoaded<frmImportStudents>());
        QTRY_VERIFY(main->statusPanel()->text().contains(QString::number(cards.size())));
    }

    // The date forms of a spreadsheet, with the entry form's strictness.
    void datesAreReadStrictly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dates1904");
        QTest::addColumn<QDate>("date"); // invalid: rejected
        // Day first: 5/3/1980 is 5 March, and leading zeros are optional.
        QTest::newRow("day/month/year") << "5/3/1980" << false << QDate(1980, 3, 5);
        QTest::newRow("ISO") << "1980-03-05" << false << QDate(1980, 3, 5);
        // Serial 29285 is 5 March 1980; the fraction .75 is a time of day and is dropped.
        QTest::newRow("number with a time") << "29285.75" << false << QDate(1980, 3, 5);
        // In the 1904 system, the same date is 29285 − 1462 = 27823.
        QTest::newRow("1904 number") << "27823" << true << QDate(1980, 3, 5);
        QTest::newRow("last day before the phantom leap day") << "59" << false << QDate(1900, 2, 28);
        // Serial 60 stands for a 29 February 1900 that spreadsheets count but the calendar lacks.
        // It is rejected, while 59 and 61 map to the days on either side.
        QTest::newRow("the phantom 29 February 1900") << "60" << false << QDate();
        QTest::newRow("first day after it") << "61" << false << QDate(1900, 3, 1);
        QTest::newRow("29 February of a leap year") << "29/02/2000" << false << QDate(2000, 2, 29);
        // Day and month are checked against the real calendar, not merely against their ranges.
        QTest::newRow("29 February of another year") << "29/02/1999" << false << QDate();
        QTest::newRow("31 April") << "31/04/1990" << false << QDate();
        QTest::newRow("30 February, ISO") << "2000-02-30" << false << QDate();
        // A two-digit year is refused rather than given a guessed century.
        QTest::newRow("two-digit year") << "05/03/80" << false << QDate();
        // Read day first, 13 is the month, and no month-first reading is tried.
        QTest::newRow("month 13") << "05/13/1980" << false << QDate();
        QTest::newRow("negative number") << "-5" << false << QDate();
        // Serials past the year 9999 are rejected, as are negative numbers and words.
        QTest::newRow("beyond the year 9999") << "2958466" << false << QDate();
        QTest::newRow("words") << "yesterday" << false << QDate();
    }
    void datesAreReadStrictly()
    {
        QFETCH(QString, text);
        QFETCH(bool, dates1904);
        QFETCH(QDate, date);
        // An empty optional means rejected; value_or turns it into an invalid QDate to match the
        // table.
        const std::optional<QDate> parsed = ParseImportDate(text, dates1904);
        QCOMPARE(parsed.value_or(QDate()), date);
    }

    // Rows the entry form would refuse are left out; the report names each
    // by the line it starts on in the file, a quoted line break counted.
    void rejectedRowsAreReportedByLine()
    {
        TestEnv env;
        const QString path = env.folder() + QStringLiteral("/list.csv");
        WriteBytes(path, "First name,Last name,Date of birth,Address,Country\n"
                         "Ann,Bay,05/03/1980,\"Quay 2\nSliema\",Malta\n"
                         "Bob,Cave,31/04/1990,Pier 1,Malta\n"
                         ",Empty,01/01/1990,Pier 2,Malta\n"
                         "Cid,Deep,1990-01-01,Pier 3,Malta\n"
                         "Dan,,05/03/80,,Malta\n");
        MainWindow* main = env.startMainWindow();
        frmImportStudents* window = openImport(main, path);
        QVERIFY(window);
        const QString report = env.folder() + QStringLiteral("/rejected");
        DialogDriver dialogs;
        // The closing message is answered Yes, which asks where to save the report; the driver
        // supplies report for that dialog.
        dialogs.button(QMessageBox::Yes).file(report);
        findChildNamed<QPushButton>(window, QStringLiteral("btnImport"))->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // The counts message is the first dialog seen; the save dialog follows it.
        QVERIFY(dialogs.seen().first().text.startsWith(Counts(2, 0, 3)));
        QCOMPARE(StoredStudents(*env.open()).size(), 2);
        // The report is read at the chosen name with .txt added. Each line lists every fault of
        // its row, joined by "; ", in field order.
        QCOMPARE(QString::fromUtf8(ReadBytes(report + QStringLiteral(".txt"))),
                 QStringLiteral("Rows of %1 that were not imported:\n"
                                "Line 4: Date of Birth \"31/04/1990\" is not a real date\n"
                                "Line 5: First Name is empty\n"
                                "Line 7: Last Name is empty; Address is empty; "
                                "Date of Birth \"05/03/80\" is not a real date\n")
                     .arg(path));
    }

    // Same names (letter case aside) and date of birth as a stored card or an
    // earlier row: skipped while the box is ticked, imported when it is not.
    void duplicatesAreSkippedUnlessAsked_data()
    {
        QTest::addColumn<bool>("skipExisting");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("students");
        // When skipping, "jane SMITH" matches the stored Jane Smith. The second bob diver row
        // matches the earlier Bob Diver despite its other date form. That gives 1 added, 2 skipped
        // and 2 students in all. Without skipping, all 3 are added, for 4 in all.
        QTest::newRow("skipped") << true << Counts(1, 2, 0) << 2;
        QTest::newRow("imported") << false << Counts(3, 0, 0) << 4;
    }
    void duplicatesAreSkippedUnlessAsked()
    {
        QFETCH(bool, skipExisting);
        QFETCH(QString, message);
        QFETCH(int, students);
        TestEnv env;
        seedStudent(*env.open()); // Jane Smith, 5 March 1980
        const QString path = env.folder() + QStringLiteral("/again.csv");
        WriteBytes(path, "First name,Last name,Date of birth,Address,Country\n"
                         "jane,SMITH,05/03/1980,Elsewhere,Malta\n"
                         "Bob,Diver,1990-01-01,Pier 1,Malta\n"
                         "bob,diver,01/01/1990,Pier 2,Malta\n");
        MainWindow* main = env.startMainWindow();
        // This first opening only checks that the box starts ticked. The window is then unloaded,
        // so importAll opens a fresh one and sets the box itself.
        QVERIFY(findChildNamed<QCheckBox>(openImport(main, path), QStringLiteral("chkSkipExisting"))
                    ->isChecked());
        main->unloadWindow<frmImportStudents>();
        QCOMPARE(importAll(main, path, skipExisting), message);
        QCOMPARE(StoredStudents(*env.open()).size(), students);
    }

    void tenThousandRows()
    {
        TestEnv env;
        const QString path = env.folder() + QStringLiteral("/many.csv");
        QByteArray csv("First name;Last name;Date of birth;Address;Country;Telephone\n");
        // Day i % 28 + 1 stays within 1..28, so every date is valid in any month. Month i % 12 + 1
        // stays within 1..12, and the year within 1910..1999.
        for (int i = 0; i < 10000; ++i)
            csv += QStringLiteral("First%1;Last%1;%2/%3/19%4;%1 Reef Road;Malta;%1\n")
                       .arg(i)
                       .arg(i % 28 + 1)
                       .arg(i % 12 + 1)
                       .arg(i % 90 + 10)
                       .toUtf8();
        WriteBytes(path, csv);
        MainWindow* main = env.startMainWindow();
        QCOMPARE(importAll(main, path), Counts(10000, 0, 0));
        auto db = env.open();
        QCOMPARE(countRows(*db, QStringLiteral("Students")), 10000);
        // For the last row, i = 9999: 9999 % 28 = 3 gives day 4, 9999 % 12 = 3 gives month 4, and
        // 9999 % 90 = 9 gives 19 + 19 = 1919. Hence 19190404.
        QCOMPARE(StoredStudents(*db).last(),
                 QStringLiteral("First9999|Last9999|19190404|9999 Reef Road|Malta|9999|||False|False"));
    }

    // An import announces each student it adds; a search open meanwhile
    // lists them all at once, with one new search.
    void anOpenSearchListsTheImportedStudents()
    {
        TestEnv env;
        seedStudent(*env.open()); // Jane Smith
        const QString path = env.folder() + QStringLiteral("/divers.csv");
        WriteBytes(path, "First name,Last name,Date of birth,Address,Country\n"
                         "Bob,Diver,01/01/1990,Pier 1,Malta\n"
                         "Sue,Shore,02/02/1992,Pier 2,Gozo\n"
                         "Ned,Sand,03/03/1993,Pier 3,Malta\n");
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuSearch")));
        auto* search = main->findWindow<Student_Search>();
        // Searching last names for "s" lists only the seeded Smith before the import.
        findChildNamed<QLineEdit>(search, QStringLiteral("last_name"))->setText(QStringLiteral("s"));
        findChildNamed<QPushButton>(search, QStringLiteral("Command1"))->click();
        // The search finishes asynchronously, so the test polls until searching() turns false.
        QTRY_VERIFY(!search->searching());
        auto* list = findChildNamed<ListView>(search, QStringLiteral("searchList"));
        QCOMPARE(list->count(), 1);

        // Counting searchStarted from here shows how many new searches the import causes.
        QSignalSpy started(search, &Student_Search::searchStarted);
        QCOMPARE(importAll(main, path), Counts(3, 0, 0));
        QTRY_VERIFY(!search->searching());
        QStringList listed;
        for (int i = 0; i < list->count(); ++i)
            listed << list->text(i);
        // Shore and Sand join the list; Bob Diver does not match the search.
        QCOMPARE(listed, (QStringList{"Smith", "Shore", "Sand"}));
        QCOMPARE(findChildNamed<QLabel>(search, QStringLiteral("lblCount"))->text(),
                 QStringLiteral("3 students"));
        // One new search for the whole import, not one per added student.
        QCOMPARE(started.count(), 1);
    }

    // The window shows the file's columns beside the card's fields; a field
    // the card needs must have a column; any column can feed any field.
    void columnsAreChosenInTheWindow()
    {
        TestEnv env;
        const QString path = env.folder() + QStringLiteral("/odd.csv");
        // Headings A to E match no field, so every field starts at (none), and the data sits in
        // scrambled columns.
        WriteBytes(path, "A,B,C,D,E\nReef Road,Malta,Ann,Bay,1980-03-05\n");
        MainWindow* main = env.startMainWindow();
        frmImportStudents* window = openImport(main, path);
        QVERIFY(window);
        saveScreenshot(window, QStringLiteral("frmImportStudents"));
        saveScreenshot(main, QStringLiteral("frmImportStudents-in-main"));
        const QAbstractItemModel* preview =
            findChildNamed<QTableView>(window, QStringLiteral("grdPreview"))->model();
        // The preview shows the data rows under the file's own headings.
        QCOMPARE(preview->rowCount(), 1);
        QCOMPARE(preview->headerData(2, Qt::Horizontal).toString(), QStringLiteral("C"));
        QCOMPARE(preview->index(0, 2).data().toString(), QStringLiteral("Ann"));
        for (int f = 0; f < kImportFieldCount; ++f)
            QCOMPARE(findChildNamed<QComboBox>(window, ImportFieldControl(f))->currentText(),
                     QStringLiteral("(none)"));

        {
            // Import with required fields unmapped shows a message naming them in field order and
            // writes nothing.
            DialogDriver refused;
            refused.button(QMessageBox::Ok);
            findChildNamed<QPushButton>(window, QStringLiteral("btnImport"))->click();
            QVERIFY2(refused.done(), qPrintable(refused.failure()));
            QCOMPARE(refused.seen().first().text,
                     QStringLiteral("Please choose the column for: First Name, Last Name, Date of Birth, "
                                    "Address, Country."));
        }
        QCOMPARE(countRows(*env.open(), QStringLiteral("Students")), 0);

        // Any column may feed any field: here the street comes from A and the date from E.
        const std::pair<int, const char*> choices[] = {{FieldFirstName, "C"},
                                                       {FieldLastName, "D"},
                                                       {FieldDateOfBirth, "E"},
                                                       {FieldAddress, "A"},
                                                       {FieldCountry, "B"}};
        for (const auto& [field, column] : choices) {
            auto* combo = findChildNamed<QComboBox>(window, ImportFieldControl(field));
            combo->setCurrentIndex(combo->findText(QLatin1String(column)));
        }
        DialogDriver done;
        done.button(QMessageBox::Ok);
        findChildNamed<QPushButton>(window, QStringLiteral("btnImport"))->click();
        QVERIFY2(done.done(), qPrintable(done.failure()));
        QCOMPARE(StoredStudents(*env.open()),
                 QStringList{QStringLiteral("Ann|Bay|19800305|Reef Road|Malta||||False|False")});
    }

    void headingsAreGuessed_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<int>>("mapping"); // each field's first column
        QTest::addColumn<QString>("address");    // its columns' headings, joined as the address joins them
        // mapping lists each field's first column in field order: first name, last name, date of
        // birth, address, country, telephone, e-mail, comments, medical, insurance.
        QTest::newRow("English") << QStringList{"Surname", "First name", "Date of Birth", "Street",
                                                "Country", "Phone",      "Email address", "Notes",
                                                "Medical", "Insurance"}
                                 << QList<int>{1, 0, 2, 3, 4, 5, 6, 7, 8, 9} << "Street";
        // Nachname wins over the earlier Name for the last name, and Nr feeds no field.
        QTest::newRow("German") << QStringList{"Nr",     "Vorname", "Name",    "Nachname", "Geburtsdatum",
                                               "Straße", "Land",    "Telefon", "E-Mail",   "Bemerkungen"}
                                << QList<int>{1, 3, 4, 5, 6, 7, 8, 9, -1, -1} << "Straße";
        // A heading matches on a word within it: "E-Mail (privat)" feeds e-mail, "Telefon mobil"
        // the telephone and "Last" the last name.
        QTest::newRow("headings with more words") << QStringList{"E-Mail (privat)", "Telefon mobil", "Last"}
                                                  << QList<int>{-1, 2, -1, -1, -1, 1, 0, -1, -1, -1} << "";
        // Street, postcode and town are gathered into the address in that order, whatever their
        // order in the file. They are joined as street, line break, postcode, space, town.
        QTest::newRow("street, postcode and town")
            << QStringList{"Vorname", "Nachname", "Ort", "PLZ", "Strasse", "Land"}
            << QList<int>{0, 1, -1, 4, 5, -1, -1, -1, -1, -1} << "Strasse\nPLZ Ort";
        // The house number joins its street with a space before the line break, and City takes the
        // town's place.
        QTest::newRow("house number, ZIP code, city")
            << QStringList{"Street", "House number", "ZIP code", "City", "Country"}
            << QList<int>{-1, -1, -1, 0, 4, -1, -1, -1, -1, -1} << "Street House number\nZIP code City";
        QTest::newRow("town of residence beside the address")
            << QStringList{"Adresse", "Wohnort"} << QList<int>{-1, -1, -1, 0, -1, -1, -1, -1, -1, -1}
            << "Adresse\nWohnort";
        // Without a street, postcode and town alone form the address, joined by a space. Hausnr.
        // is left out when there is no street.
        QTest::newRow("postcode and town without a street")
            << QStringList{"Postleitzahl", "Stadt", "Hausnr."}
            << QList<int>{-1, -1, -1, 0, -1, -1, -1, -1, -1, -1} << "Postleitzahl Stadt";
    }
    void headingsAreGuessed()
    {
        QFETCH(QStringList, headers);
        QFETCH(QList<int>, mapping);
        QFETCH(QString, address);
        // GuessImportMapping yields one source per field; an empty source is recorded here as -1.
        const ImportMapping guessed = GuessImportMapping(headers);
        QList<int> first;
        for (const ImportSource& source : guessed)
            first << (source.isEmpty() ? -1 : source.first().column);
        QCOMPARE(first, mapping);
        QCOMPARE(Joined(headers, guessed[FieldAddress]), address);
    }

    // Columns joined into one field: empty ones are left out, keeping the
    // line break of any they stood between, and the texts lose the spaces
    // around them. A single column is taken as it is.
    void columnsAreJoined_data()
    {
        QTest::addColumn<QStringList>("cells"); // street, postcode, town
        QTest::addColumn<QString>("address");
        QTest::newRow("all three") << QStringList{"Hauptstraße 5", "10115", "Berlin"}
                                   << "Hauptstraße 5\n10115 Berlin";
        // An empty postcode is left out, but the line break it stood behind is kept.
        QTest::newRow("no postcode") << QStringList{"Hauptstraße 5", "", "Berlin"} << "Hauptstraße 5\nBerlin";
        QTest::newRow("no street") << QStringList{"", "10115", "Berlin"} << "10115 Berlin";
        QTest::newRow("street alone") << QStringList{"Hauptstraße 5", "", ""} << "Hauptstraße 5";
        // Texts are trimmed, and a cell of spaces counts as empty, so only the street and postcode
        // remain.
        QTest::newRow("spaces around the texts")
            << QStringList{" Hauptstraße 5 ", "10115 ", "  "} << "Hauptstraße 5\n10115";
        QTest::newRow("none") << QStringList{"", "", ""} << "";
    }
    void columnsAreJoined()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, address);
        ImportTable table;
        ImportRow row;
        for (int c = 0; c < cells.size(); ++c)
            row.append(c, cells.at(c));
        table.rows << row;
        // Street, then postcode after a line break, then town after a space, the way a German list
        // is joined.
        const ImportSource three{{0}, {1, ImportJoiner::LineBreak}, {2, ImportJoiner::Space}};
        QCOMPARE(ImportFieldValue(table, row, three), address);
        // A single-column source returns its cell untouched, surrounding spaces included, and an
        // empty cell as empty text.
        QCOMPARE(ImportFieldValue(table, row, ImportSource{{0}}), cells.first());
    }

    // A German list keeps the street, the postcode and the town in three
    // columns: the window proposes them joined as one address, the preview
    // shows it so, and the card gets "street", a line break, "postcode town".
    // A column added to the comments by hand joins them too; the closing
    // message names the column that no field took.
    void addressFromThreeColumns()
    {
        TestEnv env;
        const QString path = env.folder() + QStringLiteral("/schule.csv");
        WriteBytes(path,
                   QStringLiteral("Nr;Vorname;Nachname;Geburtsdatum;Straße;PLZ;Ort;Land;Bemerkungen;Beruf\n"
                                  "1;Anna;Schmidt;24.12.1975;Hauptstraße 5;10115;Berlin;Deutschland;"
                                  "Nitrox;Lehrerin\n"
                                  "2;Jörg;Weiß;01.02.1980;Am Wasserturm 12a;01067;Dresden;Deutschland;;\n")
                       .toUtf8());
        MainWindow* main = env.startMainWindow();
        frmImportStudents* window = openImport(main, path);
        QVERIFY(window);
        auto text = [window](const char* name) {
            auto* combo = findChildNamed<QComboBox>(window, QLatin1String(name));
            return combo ? combo->currentText() : QStringLiteral("missing");
        };
        // The guessed address fills three column controls with their joiners, and no fourth row
        // exists.
        QCOMPARE((QStringList{text("cmbAddress"), text("cmbAddressJoiner2"), text("cmbAddress2"),
                              text("cmbAddressJoiner3"), text("cmbAddress3")}),
                 (QStringList{"Straße", "line break", "PLZ", "space", "Ort"}));
        QVERIFY(!findChildNamed<QComboBox>(window, QStringLiteral("cmbAddress4")));
        const QAbstractItemModel* preview =
            findChildNamed<QTableView>(window, QStringLiteral("grdPreview"))->model();
        // The joined address gets a preview column of its own, shown ahead of the file's first
        // column, Nr.
        QCOMPARE(preview->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Address (joined)"));
        // The preview shows the line break as the ↵ arrow between spaces so the row stays one line
        // high; the tooltip shows the real text.
        QCOMPARE(preview->index(0, 0).data().toString(), QStringLiteral("Hauptstraße 5 \u21B5 10115 Berlin"));
        QCOMPARE(preview->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Hauptstraße 5\n10115 Berlin"));
        QCOMPARE(preview->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nr"));

        // A further comments column gets a joiner that starts as line break.
        findChildNamed<QToolButton>(window, QStringLiteral("btnAddComments"))->click();
        auto* job = findChildNamed<QComboBox>(window, QStringLiteral("cmbComments2"));
        QVERIFY(job);
        job->setCurrentIndex(job->findText(QStringLiteral("Beruf")));
        auto* joiner = findChildNamed<QComboBox>(window, QStringLiteral("cmbCommentsJoiner2"));
        QCOMPARE(joiner->currentText(), QStringLiteral("line break"));
        joiner->setCurrentIndex(joiner->findText(QStringLiteral("space")));
        // Once comments take two columns, they also get a joined preview column, after the
        // address's.
        QCOMPARE(preview->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Comments (joined)"));
        QCOMPARE(preview->index(0, 1).data().toString(), QStringLiteral("Nitrox Lehrerin"));

        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        findChildNamed<QPushButton>(window, QStringLiteral("btnImport"))->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Nr is the only column no field took, since Beruf now feeds the comments.
        QCOMPARE(dialogs.seen().last().text,
                 Counts(2, 0, 0) + QStringLiteral("\n\nColumns of the file that were not imported: \"Nr\"."));
        // Jörg's two comment cells are both empty, so his comments stay empty instead of holding a
        // lone joiner.
        QCOMPARE(
            StoredStudents(*env.open()),
            (QStringList{"Anna|Schmidt|19751224|Hauptstraße 5\n10115 Berlin|Deutschland|||Nitrox Lehrerin|"
                         "False|False",
                         "Jörg|Weiß|19800201|Am Wasserturm 12a\n01067 Dresden|Deutschland||||False|False"}));
    }

    // A further column goes with its button; those after it move up and
    // keep their joiners. A field takes at most four columns, and the
    // preview's joined column goes when one column is left.
    void furtherColumnsCanBeTakenAway()
    {
        TestEnv env;
        const QString path = env.folder() + QStringLiteral("/schule.csv");
        WriteBytes(path, QStringLiteral("Vorname;Nachname;Geburtsdatum;Straße;PLZ;Ort;Land\n"
                                        "Anna;Schmidt;24.12.1975;Hauptstraße 5;10115;Berlin;Deutschland\n")
                             .toUtf8());
        MainWindow* main = env.startMainWindow();
        frmImportStudents* window = openImport(main, path);
        QVERIFY(window);
        const QAbstractItemModel* preview =
            findChildNamed<QTableView>(window, QStringLiteral("grdPreview"))->model();
        auto button = [window](const QString& name) { return findChildNamed<QToolButton>(window, name); };

        // Removing the second address column (PLZ) moves Ort up into row 2 with its space joiner,
        // and row 3 disappears.
        button(QStringLiteral("btnRemoveAddress2"))->click();
        QCOMPARE(findChildNamed<QComboBox>(window, QStringLiteral("cmbAddress2"))->currentText(),
                 QStringLiteral("Ort"));
        QCOMPARE(findChildNamed<QComboBox>(window, QStringLiteral("cmbAddressJoiner2"))->currentText(),
                 QStringLiteral("space"));
        QVERIFY(!button(QStringLiteral("btnRemoveAddress3")));
        QCOMPARE(preview->index(0, 0).data().toString(), QStringLiteral("Hauptstraße 5 Berlin"));

        // A field takes at most four columns: two more rows make four and disable the add button.
        QVERIFY(button(QStringLiteral("btnAddAddress"))->isEnabled());
        button(QStringLiteral("btnAddAddress"))->click();
        button(QStringLiteral("btnAddAddress"))->click();
        QVERIFY(findChildNamed<QComboBox>(window, QStringLiteral("cmbAddress4")));
        QVERIFY(!button(QStringLiteral("btnAddAddress"))->isEnabled());
        // Columns not chosen yet change nothing.
        QCOMPARE(preview->index(0, 0).data().toString(), QStringLiteral("Hauptstraße 5 Berlin"));

        // Removing rows four down to two leaves the street alone. The joined preview column goes,
        // and the preview starts again with Vorname.
        for (int n = 4; n >= 2; --n)
            button(QStringLiteral("btnRemoveAddress%1").arg(n))->click();
        QVERIFY(button(QStringLiteral("btnAddAddress"))->isEnabled());
        QCOMPARE(preview->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Vorname"));

        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        findChildNamed<QPushButton>(window, QStringLiteral("btnImport"))->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Both removed columns are now unused and named in the closing message, in file order.
        QCOMPARE(dialogs.seen().last().text,
                 Counts(1, 0, 0) +
                     QStringLiteral("\n\nColumns of the file that were not imported: \"PLZ\", \"Ort\"."));
        QCOMPARE(StoredStudents(*env.open()),
                 QStringList{"Anna|Schmidt|19751224|Hauptstraße 5|Deutschland||||False|False"});
    }

    // A workbook's cells show in the preview as the sheet shows them, and a
    // text field takes them so: dates in the program's form, whatever their
    // number format, and whole numbers with the leading zeros of their
    // format. A time of day, or a format that names a "day" in quotes, is
    // no date.
    void workbookCellsShowAsTheSheetShows_data()
    {
        QTest::addColumn<QString>("options"); // the workbook's, as a Python dict
        QTest::addColumn<QString>("format");  // the cell's number format, as Python
        QTest::addColumn<QString>("value");   // as Python
        QTest::addColumn<QString>("shown");
        // Each row writes a date, a time or a number into column F with the given number format.
        const QString date = QStringLiteral("datetime.datetime(2004, 3, 5)");
        QTest::newRow("day/month/year") << "{}"
                                        << "'dd/mm/yyyy'" << date << "05/03/2004";
        // A locale prefix and a long month name do not change how a date is shown; it is always
        // day/month/year.
        QTest::newRow("German long date with a locale") << "{}"
                                                        << "'[$-407]d. mmmm yyyy;@'" << date << "05/03/2004";
        // Built-in format 14 is given as a number rather than as a pattern.
        QTest::newRow("built-in short date") << "{}"
                                             << "14" << date << "05/03/2004";
        QTest::newRow("date and time") << "{}"
                                       << "'yyyy-mm-dd hh:mm'"
                                       << "datetime.datetime(2004, 3, 5, 14, 30)"
                                       << "05/03/2004";
        QTest::newRow("1904 dates") << "{'date_1904': True}"
                                    << "'dd/mm/yyyy'" << date << "05/03/2004";
        // A time-only format is no date, so the stored fraction of a day, 0.5, shows.
        QTest::newRow("time of day") << "{}"
                                     << "'hh:mm'"
                                     << "datetime.time(12, 0)"
                                     << "0.5";
        // "days" in quotes is literal text, so the value stays the number 7.
        QTest::newRow("a day in quotes") << "{}"
                                         << "'0 \"days\"'"
                                         << "7"
                                         << "7";
        // Zeros in the format pad whole numbers: 1067 with 00000 shows as 01067; with 0 it stays
        // 1067.
        QTest::newRow("postcode with a leading zero") << "{}"
                                                      << "'00000'"
                                                      << "1067"
                                                      << "01067";
        QTest::newRow("whole number") << "{}"
                                      << "'0'"
                                      << "1067"
                                      << "1067";
    }
    void workbookCellsShowAsTheSheetShows()
    {
        QFETCH(QString, options);
        QFETCH(QString, format);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        TestEnv env;
        const QString path = env.folder() + QStringLiteral("/cells.xlsx");
        // arg fills %1 with options, %2 with value and %3 with format, in that order.
        QVERIFY(RunPython(QStringLiteral(R"(
import sys, datetime, xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1], %1)
ws = wb.add_worksheet()
ws.write_row(0, 0, ['First name', 'Last name', 'Date of birth', 'Address', 'Country', 'Comments'])
ws.write_row(1, 0, ['Ann', 'Bay'])
ws.write_datetime(1, 2, datetime.datetime(1980, 3, 5), wb.add_format({'num_format': 'dd/mm/yyyy'}))
ws.write_row(1, 3, ['Quay 2', 'Malta'])
ws.write(1, 5, %2, wb.add_format({'num_format': %3}))
wb.close()
)")
                              .arg(options, value, format),
                          path));
        MainWindow* main = env.startMainWindow();
        frmImportStudents* window = openImport(main, path);
        QVERIFY(window);
        const QAbstractItemModel* preview =
            findChildNamed<QTableView>(window, QStringLiteral("grdPreview"))->model();
        // The birth date in column C, formatted dd/mm/yyyy, shows as 05/03/1980 in every row.
        QCOMPARE(preview->index(0, 2).data().toString(), QStringLiteral("05/03/1980"));
        QCOMPARE(preview->index(0, 5).data().toString(), shown);

        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        findChildNamed<QPushButton>(window, QStringLiteral("btnImport"))->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // The comments field stores exactly the text the preview showed.
        QCOMPARE(StoredStudents(*env.open()),
                 QStringList{QStringLiteral("Ann|Bay|19800305|Quay 2|Malta|||%1|False|False").arg(shown)});
    }

    // Files that cannot be read get a message; no window opens and nothing
    // is written.
    void unreadableFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // bytes, or for .xlsx a Python script
        QTest::addColumn<QString>("message");

        QTest::newRow("empty file") << "empty.csv" << QByteArray() << "holds no students to import";
        // Headings with no data rows count as empty too.
        QTest::newRow("headings only")
            << "head.csv" << QByteArray("First name,Last name\r\n\r\n") << "holds no students to import";
        QTest::newRow("quote never closed")
            << "open.csv" << QByteArray("First name,Last name\nAnn,\"Bay\nBob,Cave\n")
            << "the quoted text that begins on line 2 is never closed";
        // An .xlsx name whose bytes are no zip archive; it has no leading newline, so it is
        // written raw.
        QTest::newRow("not a zip") << "text.xlsx" << QByteArray("!plain") << "is not an Excel workbook";
        // A valid zip archive that lacks the workbook's parts.
        QTest::newRow("zip without a workbook")
            << "other.xlsx" << DamagedWorkbook("parts = {'readme.txt': b'hello'}").toUtf8()
            << "is not an Excel workbook";
        // Cutting 40 bytes off the sheet's XML makes it malformed, and the message names the part
        // and a line.
        QTest::newRow("broken XML")
            << "broken.xlsx"
            << DamagedWorkbook("parts['xl/worksheets/sheet1.xml'] = parts['xl/worksheets/sheet1.xml'][:-40]")
                   .toUtf8()
            << "is damaged and cannot be read (xl/worksheets/sheet1.xml, line";
        // Only the declared size changes, to just under 4 GiB. The refusal must come from that
        // claim.
        QTest::newRow("zip bomb: sheet claims 4 GiB")
            << "bomb.xlsx"
            << DamagedWorkbook("data = rezip(parts)\nset_size(data, b'xl/worksheets/sheet1.xml', 0xFFFFFFF0)")
                   .toUtf8()
            << "is too large to import";
        // A shared texts part claiming just over 1 GiB is refused as well.
        QTest::newRow("zip bomb: shared texts claim 1 GiB and a byte")
            << "bomb2.xlsx"
            << DamagedWorkbook("data = rezip(parts)\nset_size(data, b'xl/sharedStrings.xml', (1 << 30) + 1)")
                   .toUtf8()
            << "is too large to import";
        QTest::newRow("more columns than a worksheet holds")
            << "wide.csv" << QByteArray("Name") + QByteArray(",x").repeated(kMaxImportColumns)
            << "cannot be read: line 1 has more than 16,384 columns, the most a worksheet holds.";
        // The third line, after two valid ones, has kMaxImportColumns + 1 fields and is named in
        // the message.
        QTest::newRow("a later line too wide")
            << "wide3.csv"
            << QByteArray("Name;Other\nAnn;Bay\n") + QByteArray("x;").repeated(kMaxImportColumns) + "x\n"
            << "line 3 has more than 16,384 columns";
        // The heading plus kMaxImportRows + 1 data rows.
        QTest::newRow("more rows than a list can hold")
            << "huge.csv" << QByteArray("Name\n") + QByteArray("x\n").repeated(kMaxImportRows + 1)
            << "has more than 1,000,000 rows";
    }
    void unreadableFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        TestEnv env;
        seedStudent(*env.open());
        const QString path = env.folder() + QLatin1Char('/') + name;
        // Python fixtures are told apart by their leading newline: every script here starts with
        // one, while the byte fixtures do not.
        if (name.endsWith(QLatin1String(".xlsx")) && content.startsWith('\n'))
            QVERIFY(RunPython(QString::fromUtf8(content), path));
        else
            WriteBytes(path, content);
        MainWindow* main = env.startMainWindow();
        QList<SeenDialog> seen;
        // Ok is armed for the warning. Exactly two dialogs are expected: the file dialog, then the
        // warning.
        QVERIFY(!openImport(main, path, &seen, QMessageBox::Ok));
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen.last().text.contains(message), qPrintable(seen.last().text));
        QCOMPARE(seen.last().icon, QMessageBox::Warning);
        // The seeded student is still the only one.
        QCOMPARE(countRows(*env.open(), QStringLiteral("Students")), 1);
    }

    // The fields offer the columns that hold a heading or a value, however
    // far to the right, and no others; the preview shows the same columns.
    void columnsWithTextAreOffered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // bytes, or for .xlsx a Python script
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("guessedComments");
        QTest::addColumn<QStringList>("cards"); // the first and the last, the last column as comments
        QTest::addColumn<QString>("closing");   // the closing message

        QStringList named{"(none)", "First name", "Last name", "Date of birth", "Address", "Country"};
        QStringList all = named;
        QByteArray header = named.mid(1).join(QLatin1Char(',')).toLatin1();
        // C6 up to C(kMaxImportColumns − 1), then Notes, give the header exactly kMaxImportColumns
        // columns.
        for (int c = 5; c < kMaxImportColumns - 1; ++c) {
            all << QStringLiteral("C%1").arg(c + 1);
            header += ",C" + QByteArray::number(c + 1);
        }
        all << QStringLiteral("Notes");
        header += ",Notes\n";
        // The data row has 5 values and kMaxImportColumns − 5 commas before "Likes wrecks", so
        // that text lands under Notes. The closing message counts 16,378 unused columns (16,384
        // less the five fields and Notes) and names only the first ten.
        QTest::newRow("CSV at the column limit")
            << "limit.csv"
            << header + "Ann,Bay,05/03/1980,Quay 2,Malta" + QByteArray(",").repeated(kMaxImportColumns - 5) +
                   "Likes wrecks\n"
            << all << "Notes"
            << QStringList{QStringLiteral("Ann|Bay|19800305|Quay 2|Malta|||Likes wrecks|False|False"),
                           QStringLiteral("Ann|Bay|19800305|Quay 2|Malta|||Likes wrecks|False|False")}
            << Counts(1, 0, 0) +
                   "\n\n16,378 columns of the file were not imported; the first of them: \"C6\", \"C7\", "
                   "\"C8\", \"C9\", \"C10\", \"C11\", \"C12\", \"C13\", \"C14\", \"C15\".";
        // Nothing in column C, and a value in the sheet's last column, XFD,
        // on every row but the heading's.
        QTest::newRow("workbook with a cell in column XFD")
            << "sparse.xlsx" << QByteArray(R"(
import sys, xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1], {'constant_memory': True})
ws = wb.add_worksheet()
ws.write_row(0, 0, ['First name', 'Last name'])
ws.write_row(0, 3, ['Date of birth', 'Address', 'Country'])
for r in range(1, 2001):
    ws.write_row(r, 0, ['S%d' % r, 'Diver'])
    ws.write_row(r, 3, ['05/03/1980', 'Quay %d' % r, 'Malta'])
    ws.write_string(r, 16383, 'note %d' % r)
wb.close()
)") << named + QStringList{"Column 16384"}
            << "(none)"
            << QStringList{"S1|Diver|19800305|Quay 1|Malta|||note 1|False|False",
                           "S2000|Diver|19800305|Quay 2000|Malta|||note 2000|"
                           "False|False"}
            << Counts(2000, 0, 0);
    }
    void columnsWithTextAreOffered()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, choices);
        QFETCH(QString, guessedComments);
        QFETCH(QStringList, cards);
        QFETCH(QString, closing);
        TestEnv env;
        const QString path = PutFixture(env, name, content);
        QVERIFY(!path.isEmpty());
        MainWindow* main = env.startMainWindow();
        frmImportStudents* window = openImport(main, path);
        QVERIFY(window);
        // The comments control lists (none), then one entry per column that holds text.
        auto* comments = findChildNamed<QComboBox>(window, ImportFieldControl(FieldComments));
        QStringList offered;
        for (int i = 0; i < comments->count(); ++i)
            offered << comments->itemText(i);
        QCOMPARE(offered, choices);
        QCOMPARE(comments->currentText(), guessedComments);
        const QAbstractItemModel* preview =
            findChildNamed<QTableView>(window, QStringLiteral("grdPreview"))->model();
        // The preview has one column per offered column, without (none).
        QCOMPARE(preview->columnCount(), choices.size() - 1);
        QCOMPARE(preview->headerData(preview->columnCount() - 1, Qt::Horizontal).toString(), choices.last());
        // Field 7 of a card, counting from zero, is the comments.
        QCOMPARE(preview->index(0, preview->columnCount() - 1).data().toString(),
                 cards.first().section(QLatin1Char('|'), 7, 7));

        // The last entry, Notes or Column 16384, is chosen for the comments before importing.
        comments->setCurrentIndex(comments->count() - 1);
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        findChildNamed<QPushButton>(window, QStringLiteral("btnImport"))->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.seen().last().text, closing);
        const QStringList stored = StoredStudents(*env.open());
        QVERIFY(!stored.isEmpty());
        // Both ends of the stored list are checked, so the first and last rows cover the whole
        // sheet.
        QCOMPARE((QStringList{stored.first(), stored.last()}), cards);
    }

    // A text the card cannot hold rejects its row, with the field and the
    // fault in the report; a tab, the line breaks of the address and the
    // comments, and a text of just the longest length are taken.
    void badCellsRejectTheirRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // bytes, or for .xlsx a Python script
        QTest::addColumn<QString>("reason");     // empty: the row is taken
        QTest::addColumn<QString>("card");

        const QByteArray head("First name,Last name,Date of birth,Address,Country,Telephone,Comments\n");
        // kMaxImportCellChars characters is the longest text taken; one more is rejected.
        const QByteArray longest(kMaxImportCellChars, 'x');
        QTest::newRow("NUL in a name")
            << "nul.csv" << head + "An" + '\0' + "n,Bay,05/03/1980,Quay 2,Malta,,\n"
            << "First Name holds a control character (U+0000)" << QString();
        QTest::newRow("bell in the comments")
            << "bell.csv" << head + "Ann,Bay,05/03/1980,Quay 2,Malta,,Ring\x07\n"
            << "Comments holds a control character (U+0007)" << QString();
        // \033 is the octal escape for ESC (U+001B), placed before the unquoted date.
        QTest::newRow("escape before the date, which is not quoted")
            << "esc.csv" << head + "Ann,Bay,\03305/03/1980,Quay 2,Malta,,\n"
            << "Date of Birth holds a control character (U+001B)" << QString();
        // \177 is octal for DEL (U+007F) between the digits.
        QTest::newRow("delete in the telephone")
            << "del.csv" << head + "Ann,Bay,05/03/1980,Quay 2,Malta,12\1773,\n"
            << "Telephone holds a control character (U+007F)" << QString();
        // C2 85 is UTF-8 for U+0085, a C1 control.
        QTest::newRow("C1 control in the country")
            << "nel.csv" << head + "Ann,Bay,05/03/1980,Quay 2,Mal\xC2\x85ta,,\n"
            << "Country holds a control character (U+0085)" << QString();
        // Line breaks are allowed only in the address and the comments.
        QTest::newRow("line break in a name")
            << "break.csv" << head + "Ann,\"Bay\r\nCave\",05/03/1980,Quay 2,Malta,,\n"
            << "Last Name holds a line break" << QString();
        QTest::newRow("comments one character too long")
            << "long.csv" << head + "Ann,Bay,05/03/1980,Quay 2,Malta,," + longest + "y\n"
            << "Comments is longer than 32,767 characters" << QString();
        // Faults in several fields are joined with "; " in field order.
        QTest::newRow("two fields at fault")
            << "two.csv" << head + "Ann" + '\0' + ",Bay,05/03/1980," + longest + "y,Malta,,\n"
            << "First Name holds a control character (U+0000); Address is longer than 32,767 characters"
            << QString();
        // A tab is allowed in a name, the address's CR LF is stored as one line break, and a
        // comment of exactly the longest length is taken.
        QTest::newRow("tab, line breaks where they belong, the longest comment")
            << "fine.csv"
            << head + "Ann\tMarie,Bay,05/03/1980,\"Quay 2\r\nSliema\",Malta,,\"" + longest + "\"\n"
            << QString()
            << QStringLiteral("Ann\tMarie|Bay|19800305|Quay 2\nSliema|Malta|||%1|False|False")
                   .arg(QString::fromLatin1(longest));

        // %1 becomes a Python list written into the second row.
        const char* book = R"(
import sys, xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1])
ws = wb.add_worksheet()
ws.write_row(0, 0, ['First name', 'Last name', 'Date of birth', 'Address', 'Country', 'Telephone', 'Comments'])
ws.write_row(1, 0, %1)
wb.close()
)";
        // The workbook spells such characters as _x0001_, a CR before a line
        // feed as _x000D_, and a text that looks like that as _x005F_x0041_.
        QTest::newRow("workbook: control character")
            << "ctl.xlsx"
            << QString::fromLatin1(book).arg("['Ann', 'Bay\\x01', '05/03/1980', 'Quay 2', 'Malta']").toUtf8()
            << "Last Name holds a control character (U+0001)" << QString();
        // The CR LF in the address is stored as a plain line break, and a text that looks like an
        // escape stays as written.
        QTest::newRow("workbook: Windows line break, a text like an escape")
            << "crlf.xlsx"
            << QString::fromLatin1(book)
                   .arg("['Ann', 'Bay', '05/03/1980', 'Quay 2\\r\\nSliema', 'Malta', '', '_x0041_ stays']")
                   .toUtf8()
            << QString() << "Ann|Bay|19800305|Quay 2\nSliema|Malta|||_x0041_ stays|False|False";
        // Read no further than it takes to tell that it is too long.
        QTest::newRow("workbook: a shared text of two million characters")
            << "huge.xlsx"
            << DamagedWorkbook("parts['xl/sharedStrings.xml'] = "
                               "parts['xl/sharedStrings.xml'].replace(b'Quay 2', b'x' * 2000000)")
                   .toUtf8()
            << "Address is longer than 32,767 characters" << QString();
    }
    void badCellsRejectTheirRows()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QFETCH(QString, card);
        TestEnv env;
        const QString path = PutFixture(env, name, content);
        QVERIFY(!path.isEmpty());
        MainWindow* main = env.startMainWindow();
        frmImportStudents* window = openImport(main, path);
        QVERIFY(window);
        const QString report = env.folder() + QStringLiteral("/rejected.txt");
        DialogDriver dialogs;
        // A rejected row brings a Yes answer and a report file; with nothing rejected, only Ok for
        // the closing message.
        if (reason.isEmpty())
            dialogs.button(QMessageBox::Ok);
        else
            dialogs.button(QMessageBox::Yes).file(report);
        findChildNamed<QPushButton>(window, QStringLiteral("btnImport"))->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        if (reason.isEmpty()) {
            QCOMPARE(StoredStudents(*env.open()), QStringList{card});
        } else {
            QCOMPARE(countRows(*env.open(), QStringLiteral("Students")), 0);
            QCOMPARE(QString::fromUtf8(ReadBytes(report)),
                     QStringLiteral("Rows of %1 that were not imported:\nLine 2: %2\n").arg(path, reason));
        }
    }

    // Cancel while the rows are written leaves the records as they were and
    // the window open for another try.
    void cancelWritesNothing()
    {
        TestEnv env;
        seedStudent(*env.open());
        const QString path = env.folder() + QStringLiteral("/big.csv");
        QByteArray csv("First name,Last name,Date of birth,Address,Country\n");
        const QByteArray row("Ann,Bay,05/03/1980,Quay 2,Malta\n");
        // 300000 rows keep the writing busy long enough for the cancel to arrive.
        csv += row.repeated(300000);
        WriteBytes(path, csv);
        MainWindow* main = env.startMainWindow();
        frmImportStudents* window = openImport(main, path);
        QVERIFY(window);
        // With skipping on, every row after the first would match and be skipped instead of
        // written.
        findChildNamed<QCheckBox>(window, QStringLiteral("chkSkipExisting"))->setChecked(false);
        DialogDriver dialogs;
        // cancelProgress presses Cancel on the progress shown while rows are written.
        dialogs.cancelProgress();
        findChildNamed<QPushButton>(window, QStringLiteral("btnImport"))->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // No closing message follows the cancel.
        QCOMPARE(dialogs.seen().size(), 1);
        // Only the seeded student remains: no row written before the cancel is kept.
        QCOMPARE(countRows(*env.open(), QStringLiteral("Students")), 1);
        // The window stays loaded so the import can be tried again.
        QVERIFY(main->isLoaded<frmImportStudents>());
    }
};

AMBRIX_TEST_MAIN(TestImport)
#include "test_import.moc"
