#include "reports/AllRecordsWorkbook.h"
#include "reports/WorkbookCells.h"
#include "reports/WorkbookExport.h"
#include "shell/FileChoice.h"
#include "shell/Guard.h"
#include "store/FileReplace.h"
#include "store/RecordStore.h"

#include <QCoreApplication>
#include <QDir>

#include <xlsxwriter.h>

#include <sqlite3.h>

#include <vector>

namespace {
// How a column's values are written.
enum class Cell
{
    Number, // a whole number (IDs)
    Text,
    Note, // a text of any length, wrapped in a column of its own width
    Date, // a stored date key: a date cell, or the stored text when it is no date
    Flag, // "True" or anything else, shown as the program shows it: Yes or No
};

struct SheetSpec
{
    const char* name;
    std::vector<std::pair<const char*, Cell>> columns;
    const char* count;
    const char* query;
};

// Photos stay out: they are pictures, not data a sheet can show.
const SheetSpec kSheets[] = {
    {"Students",
     {{"ID", Cell::Number},
      {"First Name", Cell::Text},
      {"Last Name", Cell::Text},
      {"Date of Birth", Cell::Date},
      {"Address", Cell::Text},
      {"Country", Cell::Text},
      {"Telephone", Cell::Text},
      {"Email", Cell::Text},
      {"Comments", Cell::Note},
      {"Medical", Cell::Flag},
      {"Insurance", Cell::Flag}},
     "SELECT COUNT(*) FROM Students",
     "SELECT ID, First_Name, Last_Name, Date_of_Birth, Address, Country, Telephone, Email_address, Comments, "
     "Medical, Insurance FROM Students ORDER BY ID"},
    {"Agencies",
     {{"ID", Cell::Number}, {"Name", Cell::Text}},
     "SELECT COUNT(*) FROM Agencies",
     "SELECT ID, Name FROM Agencies ORDER BY ID"},
    {"Courses",
     {{"ID", Cell::Number}, {"Name", Cell::Text}, {"Agency ID", Cell::Number}, {"Agency", Cell::Text}},
     "SELECT COUNT(*) FROM Courses",
     "SELECT c.ID, c.Name, c.Agency, a.Name FROM Courses AS c LEFT JOIN Agencies AS a ON a.ID = c.Agency "
     "ORDER BY c.ID"},
    {"Instructors",
     {{"ID", Cell::Number},
      {"Instructor", Cell::Text},
      {"Agency No", Cell::Text},
      {"Agency ID", Cell::Number},
      {"Agency", Cell::Text}},
     "SELECT COUNT(*) FROM Instructors",
     "SELECT i.ID, i.Instructor, i.Agency_No, i.Agency, a.Name FROM Instructors AS i "
     "LEFT JOIN Agencies AS a ON a.ID = i.Agency ORDER BY i.ID"},
    // The agency of a sign-off is the agency of its course.
    {"Sign-offs",
     {{"ID", Cell::Number},
      {"Date Signed Off", Cell::Date},
      {"Student ID", Cell::Number},
      {"Student", Cell::Text},
      {"Agency", Cell::Text},
      {"Course ID", Cell::Number},
      {"Course", Cell::Text},
      {"Instructor ID", Cell::Number},
      {"Instructor", Cell::Text}},
     "SELECT COUNT(*) FROM Student_Courses",
     "SELECT sc.ID, sc.Date_Started, sc.Student_ID, "
     "CASE WHEN s.ID IS NULL THEN NULL ELSE ifnull(s.First_Name, '') || ' ' || ifnull(s.Last_Name, '') END, "
     "a.Name, sc.Course_ID, c.Name, sc.Instructor_ID, i.Instructor FROM Student_Courses AS sc "
     "LEFT JOIN Students AS s ON s.ID = sc.Student_ID LEFT JOIN Courses AS c ON c.ID = sc.Course_ID "
     "LEFT JOIN Agencies AS a ON a.ID = c.Agency LEFT JOIN Instructors AS i ON i.ID = sc.Instructor_ID "
     "ORDER BY sc.ID"},
};

// The data rows a sheet holds below its header row; more continue on a
// further sheet of the same name with a number.
constexpr qint64 kRowsPerSheet = 1048576 - 1;
// Notes wider than this (in pixels, some 55 characters) wrap instead of
// widening their column.
constexpr double kNoteWidth = 400.0;

// A stored key of exactly eight digits that names a real day.
QDate DateOfKey(const QString& key)
{
    if (key.size() != 8)
        return {};
    return QDate::fromString(key, QStringLiteral("yyyyMMdd"));
}

class Writer
{
public:
    Writer(lxw_workbook* book, WidthMeter& meter, ShortenedCells* shortened)
        : m_book(book), m_meter(meter), m_shortened(shortened)
    {
        m_header = workbook_add_format(book);
        format_set_bold(m_header);
        m_date = AddDateFormat(book);
        m_lines = AddLineFormats(book);
        m_yes = QCoreApplication::translate("AllRecordsWorkbook", "Yes");
        m_no = QCoreApplication::translate("AllRecordsWorkbook", "No");
    }

    bool ok() const { return m_ok; }

    // Writes one table; false when keepGoing said stop.
    bool writeTable(Database& db, const SheetSpec& spec, qint64& done, qint64 total,
                    const WorkbookProgress& keepGoing)
    {
        Statement st(db, QString::fromLatin1(spec.query));
        int part = 1;
        bool more = st.step();
        do {
            const QString name = part == 1 ? QString::fromLatin1(spec.name)
                                           : QStringLiteral("%1 %2").arg(QLatin1String(spec.name)).arg(part);
            lxw_worksheet* sheet = workbook_add_worksheet(m_book, CellUtf8(name).constData());
            if (!sheet) {
                m_ok = false;
                return true;
            }
            const int columns = int(spec.columns.size());
            SheetWriter out(sheet, m_meter, columns, m_lines);
            QStringList headings;
            for (int c = 0; c < columns; ++c) {
                headings << QString::fromLatin1(spec.columns[size_t(c)].first);
                out.text(0, c, headings.constLast(), m_header, true);
                if (spec.columns[size_t(c)].second == Cell::Note)
                    out.wrapAt(c, kNoteWidth);
            }
            out.logShortened(m_shortened, name, headings);
            worksheet_freeze_panes(sheet, 1, 0);
            if (!SetPrintLayout(sheet, 0))
                m_ok = false;
            bool stopped = false;
            for (qint64 row = 1; more && row <= kRowsPerSheet; ++row, more = st.step()) {
                if (keepGoing && (done & 1023) == 0 && !keepGoing(done, total)) {
                    stopped = true;
                    break;
                }
                ++done;
                for (int c = 0; c < columns; ++c)
                    writeCell(out, st, int(row), c, spec.columns[size_t(c)].second);
            }
            out.setWidths();
            m_ok = m_ok && out.ok();
            if (stopped)
                return false;
            ++part;
        } while (more);
        return true;
    }

private:
    void writeCell(SheetWriter& out, Statement& st, int row, int c, Cell kind)
    {
        // Only "True" is set, as the program reads it; the empty field too shows No.
        if (kind == Cell::Flag) {
            out.text(row, c, st.utf8(c) == QByteArrayView("True") ? m_yes : m_no);
            return;
        }
        if (st.isNull(c))
            return;
        if (kind == Cell::Number && sqlite3_column_type(st.handle(), c) == SQLITE_INTEGER) {
            out.number(row, c, st.integer(c));
            return;
        }
        const QString text = st.text(c);
        const QDate date = kind == Cell::Date ? DateOfKey(text) : QDate();
        if (SheetHoldsDate(date))
            out.date(row, c, date, m_date);
        else
            out.text(row, c, text);
    }

    lxw_workbook* m_book;
    WidthMeter& m_meter;
    ShortenedCells* m_shortened;
    lxw_format* m_header = nullptr;
    lxw_format* m_date = nullptr;
    LineFormats m_lines;
    QString m_yes;
    QString m_no;
    bool m_ok = true;
};
// The sentence the closing message adds when texts were shortened, naming
// the cells so that the whole text can be looked up in the program.
QString ShortenedNote(const ShortenedCells& cells)
{
    if (cells.count == 0)
        return {};
    QStringList places;
    for (const ShortenedCells::Place& p : cells.first)
        places << QCoreApplication::translate("AllRecordsWorkbook", "sheet \"%1\", row %2, column %3 (%4)")
                      .arg(p.sheet, QString::number(p.row + 1), ColumnLetters(p.column), p.heading);
    if (cells.count <= cells.first.size())
        return QCoreApplication::translate(
                   "AllRecordsWorkbook",
                   "Texts longer than a workbook cell holds (%L1 characters) were shortened to fit, in: %2.")
            .arg(kMaxCellChars)
            .arg(places.join(QStringLiteral("; ")));
    return QCoreApplication::translate("AllRecordsWorkbook",
                                       "Texts longer than a workbook cell holds (%L1 characters) were "
                                       "shortened to fit, in %L2 cells; the first of them: %3.")
        .arg(kMaxCellChars)
        .arg(cells.count)
        .arg(places.join(QStringLiteral("; ")));
}
} // namespace

WorkbookResult WriteAllRecordsWorkbook(const QString& path, const WorkbookProgress& keepGoing,
                                       QString* reason, ShortenedCells* shortened)
{
    auto db = OpenRecordStore();
    // One state of the file for all sheets, whatever another copy of the
    // program writes meanwhile.
    Transaction snapshot(*db, Transaction::Kind::Read);
    qint64 total = 0;
    for (const SheetSpec& spec : kSheets)
        total += db->scalar(QString::fromLatin1(spec.count)).toLongLong();

    ReplacementFile file(path);
    WorkbookResult failure = WorkbookResult::Saved;
    lxw_workbook* book = StartWorkbook(file, &failure, reason);
    if (!book)
        return failure;

    WidthMeter meter;
    Writer writer(book, meter, shortened);
    qint64 done = 0;
    bool stopped = false;
    for (const SheetSpec& spec : kSheets) {
        if (!writer.writeTable(*db, spec, done, total, keepGoing)) {
            stopped = true;
            break;
        }
    }
    return FinishWorkbook(file, book, stopped, writer.ok(), reason);
}

void ExportAllRecords(QWidget* parent)
{
    RunGuarded(parent, [parent] {
        // A records file that cannot be opened is reported before any dialog.
        OpenRecordStore();
        OutputChoice choice;
        choice.title = QCoreApplication::translate("AllRecordsWorkbook", "Export All Records");
        choice.filter = QCoreApplication::translate("AllRecordsWorkbook", "Excel Files (*.xlsx)|*.xlsx");
        choice.extension = QStringLiteral("xlsx");
        choice.folderKey = LastFolder::Workbook;
        const QString path = ChooseOutputFile(parent, SharedFileDialog(), choice);
        if (path.isEmpty())
            return;
        ShortenedCells shortened;
        RunWorkbookExport(
            parent, QCoreApplication::translate("AllRecordsWorkbook", "Exporting all records..."), path,
            QCoreApplication::translate("AllRecordsWorkbook", "All records were exported to \"%1\".")
                .arg(QDir::toNativeSeparators(path)),
            [&path, &shortened](const WorkbookProgress& keepGoing, QString* reason) {
                return WriteAllRecordsWorkbook(path, keepGoing, reason, &shortened);
            },
            [&shortened] { return ShortenedNote(shortened); });
    });
}
