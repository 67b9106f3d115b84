/*
 * Times four kinds of file writing done by the program against anchors that do the same work: the
 * courses-completed workbook, the e-mail list, a backup of a large records file, and a student
 * import from CSV. Each figure function builds a timed lambda for the program and one for each
 * anchor, then passes both to runPairs with the pair count. It appends a Row holding the figure's
 * label, the anchor's label, the result, a number and an optional note. Backup and import switch
 * data sets and select the main set again before returning, so later figures find it current.
 */
#include "Anchors.h"
#include "Figures.h"

#include "maintenance/StoreCopy.h"
#include "reports/CoursesWorkbook.h"
#include "reports/ReportRecords.h"
#include "reports/StudentImport.h"
#include "store/AppState.h"
#include "store/DateKey.h"
#include "store/RecordStore.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace {

// Courses-completed workbook, query to flushed file.
void workbookFigure(const QString& mainDb, const QString& work, int pairs, std::vector<Row>& rows)
{
    // The same fixed ten-year span feeds the sign-off count, the timed query and the anchor
    // script's date keys, so both sides read the same rows.
    const QDate from(2016, 1, 1), to(2025, 12, 31);
    const QString rangeText = ReportRangeText(from, to);
    // Loaded once, outside any timing, only to put the count in the label; the timed lambda loads
    // them again, so the query counts in the program's time.
    const int count = int(LoadSignOffs(from, to, kAllInstructors).size());
    auto product = [&] {
        return timeMs([&] {
            WriteCoursesCompletedWorkbook(work + QStringLiteral("/ours.xlsx"), rangeText,
                                          LoadSignOffs(from, to, kAllInstructors));
        });
    };
    // The anchor script gets the main records file, the two date keys and its own output file, and
    // is timed as a whole command.
    const QStringList anchorArgs{QStringLiteral(AMBRIX_BENCH_DIR "/xlsxwriter_anchor.py"), mainDb,
                                 DateKey(from), DateKey(to), work + QStringLiteral("/theirs.xlsx")};
    rows.push_back({QStringLiteral("Courses-completed workbook, %1 sign-offs").arg(count),
                    QStringLiteral("Python XlsxWriter, same query, flushed"),
                    runPairs(pairs, product,
                             [&] { return timeCommand(QStringLiteral("/usr/bin/python3"), anchorArgs); }),
                    0.5, QStringLiteral("the anchor sets no column widths")});
}

// E-mail list of every student, flushed to disk by both.
void emailFigures(const QString& mainDb, const QString& work, int pairs, std::vector<Row>& rows)
{
    auto product = [&] {
        return timeMs([&] {
            // The connection is released before the list is written, so the write runs with no
            // store open.
            auto db = OpenRecordStore();
            const QStringList addresses = ReadEmailAddresses(*db);
            db.reset();
            WriteEmailList(work + QStringLiteral("/emails.txt"), addresses, nullptr);
        });
    };
    // Both rows share this label, so the same program work is set beside the C API anchor and
    // beside the sqlite3 tool.
    const QString figure = QStringLiteral("E-mail list of 100,000 students");
    rows.push_back(
        {figure, QStringLiteral("C API, flushed"),
         runPairs(
             pairs, product,
             [&] { return timeMs([&] { emailAnchor(mainDb, work + QStringLiteral("/emails-capi.txt")); }); }),
         2});
    const QString dest = work + QStringLiteral("/emails-tool.txt");
    auto tool = [&] {
        return timeMs([&] {
            runCommand(QStringLiteral("sqlite3"),
                       {mainDb, QStringLiteral("SELECT email_address FROM students")}, dest);
            // The tool's output is flushed afterwards, putting it on the same flushed footing as
            // the program and the C API anchor.
            flushFile(dest);
        });
    };
    rows.push_back(
        {figure, QStringLiteral("sqlite3 tool, flushed"), runPairs(pairs, product, tool), 0,
         QStringLiteral(
             "writes the stored bytes as they are, no text made; goal set against the C API anchor")});
}

// Backup of the 500 MB records file, warm and cold.
void backupFigures(const QString& dir, const QString& work, int pairs, std::vector<Row>& rows)
{
    useDataSet(dir, "backup500");
    const QString source = storeIn(dir, "backup500");
    const QString ours = work + QStringLiteral("/backup.mdb");
    const QString theirs = work + QStringLiteral("/backup-anchor.mdb");
    // Size in decimal megabytes, truncated: a file of 523,400,000 bytes is labelled 523 MB.
    const QString size = QString::number(QFileInfo(source).size() / 1000000);
    for (const bool cold : {false, true}) {
        // Removing the destination makes every run write a new file; on the cold pass the source's
        // pages are dropped here, before timeMs starts, so eviction counts in neither side's time.
        auto prepare = [&](const QString& dest) {
            QFile::remove(dest);
            if (cold)
                dropCache(source);
        };
        auto product = [&] {
            prepare(ours);
            return timeMs([&] { BackupRecordStore(ours); });
        };
        auto copy = [&] {
            prepare(theirs);
            return timeMs([&] { copyAnchor(source, theirs); });
        };
        auto cp = [&] {
            prepare(theirs);
            return timeMs([&] {
                // cp is timed together with the flush of its copy, as the read, write, fsync
                // anchor also ends on disk.
                runCommand(QStringLiteral("cp"), {source, theirs});
                flushFile(theirs);
            });
        };
        const QString when = cold ? QStringLiteral("cold cache") : QStringLiteral("warm cache");
        const QString figure = QStringLiteral("Backup of a %1 MB records file, %2").arg(size, when);
        rows.push_back({figure, QStringLiteral("read, write, fsync"), runPairs(pairs, product, copy), 1.5});
        rows.push_back(
            {figure, QStringLiteral("cp, then fsync"), runPairs(pairs, product, cp), 0,
             QStringLiteral("cp copies inside the kernel; goal set against the read, write, fsync anchor")});
    }
    // The copies are removed and the main data set selected again for the import figures and
    // whatever runs after writerFigures.
    QFile::remove(ours);
    QFile::remove(theirs);
    useDataSet(dir, "main");
}

// The tool writes the same rows into a records file of our schema (its index
// and ID check), through a staging table.
QStringList importIntoOurTableArgs(const QString& store, const QString& csv)
{
    // The shell's .import into a table that does not exist creates staging with the CSV header row
    // as column names, hence the quoted names in the SELECT; columns the CSV lacks get 'False' or
    // an empty blob, and staging is dropped afterwards.
    return {store, QStringLiteral(".import --csv %1 staging").arg(csv),
            QStringLiteral("INSERT INTO Students (First_Name, Last_Name, Date_of_Birth, Address, "
                           "Country, Telephone, Email_address, Comments, Medical, Insurance, photo) "
                           "SELECT \"First name\", \"Last name\", \"Date of birth\", Address, "
                           "Country, Telephone, \"E-mail\", Comments, 'False', 'False', x'' "
                           "FROM staging"),
            QStringLiteral("DROP TABLE staging")};
}

// Import of a spreadsheet's 10,000 students into an empty records file;
// the tool's import commits with synchronous=FULL, flushed as ours.
void importFigures(const QString& dir, const QString& work, int pairs, std::vector<Row>& rows)
{
    const QString folder = importFolder(work);
    const QString csv = importCsv(work);
    const QString ours = folder + DefaultDatabaseFileName();
    const QString theirs = folder + QStringLiteral("/anchor.db");
    const QString emptyStore = folder + QStringLiteral("/empty.mdb");
    // The empty records file is made once, untimed, and copied for each anchor run, so the
    // anchor's time excludes creating the schema; the program's own file is likewise recreated
    // before each run, outside timing.
    QFile::remove(emptyStore);
    CreateRecordStore(emptyStore);
    auto product = [&] {
        QFile::remove(ours);
        CreateRecordStore(ours);
        // Points the program's state at the folder holding the freshly created default records
        // file, before the clock starts.
        appState().ProgramFolder = folder;
        return timeMs([&] {
            // Only reading the CSV, guessing the column mapping from its headers and importing are
            // timed.
            const ImportTable table = ReadImportFile(csv);
            ImportStudents(table, GuessImportMapping(table.headers), true);
        });
    };
    auto intoOurTable = [&] {
        QFile::remove(theirs);
        QFile::copy(emptyStore, theirs);
        return timeCommand(QStringLiteral("sqlite3"), importIntoOurTableArgs(theirs, csv));
    };
    auto plainImport = [&] {
        // Removing the file first lets .import create Students afresh from the CSV headers, with
        // none of the records file's schema.
        QFile::remove(theirs);
        return timeCommand(QStringLiteral("sqlite3"),
                           {QStringLiteral("-csv"), theirs, QStringLiteral(".import %1 Students").arg(csv)});
    };
    const QString figure = QStringLiteral("Import of a 10,000-row CSV of students");
    rows.push_back({figure, QStringLiteral("sqlite3 tool into the records file's table"),
                    runPairs(pairs, product, intoOurTable), 3,
                    QStringLiteral("the tool reads no dates and looks up no duplicates")});
    rows.push_back({figure, QStringLiteral("sqlite3 tool .import"), runPairs(pairs, product, plainImport), 0,
                    QStringLiteral("into a table of its own without index or ID check; goal set against the "
                                   "anchor above")});
    QFile::remove(emptyStore);
    useDataSet(dir, "main");
}

} // namespace

void writerFigures(const QString& dir, int pairs, std::vector<Row>& rows)
{
    // mainDb is handed to the anchors, which open the file themselves; the main data set is
    // selected before the first figure.
    const QString mainDb = storeIn(dir, "main");
    const QString work = workFolder(dir);
    useDataSet(dir, "main");
    workbookFigure(mainDb, work, pairs, rows);
    emailFigures(mainDb, work, pairs, rows);
    backupFigures(dir, work, pairs, rows);
    importFigures(dir, work, pairs, rows);
}
