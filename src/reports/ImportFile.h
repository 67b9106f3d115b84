#pragma once
// Reading a table of students from a file the school already has: a CSV text
// (comma, semicolon or tab; UTF-8, UTF-16 or Windows-1252) or the first sheet
// of an .xlsx workbook. Plain values out; nothing here touches the records
// or words a message for the user.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <stdexcept>

// The rows of the file below its header row, each with the line (CSV) or
// sheet row (workbook) it starts on, so that a rejected row can be found.
struct ImportTable
{
    QStringList headers;
    QVector<QStringList> rows;
    QVector<int> lines;
    // Workbook date numbers count from 1904 instead of 1900.
    bool dates1904 = false;
};

// Why a file could not be read. detail names the part or position where
// that helps.
class ImportFileError : public std::runtime_error
{
public:
    enum Kind
    {
        Unreadable,    // the file cannot be opened or read
        Empty,         // no header row, or no row below it
        TooLarge,      // more bytes than a student list can sensibly hold
        TooManyRows,   // more than kMaxImportRows rows
        NotWorkbook,   // not a zip, or a zip without a workbook's parts
        BrokenXml,     // a part of the workbook is not well-formed
        UnclosedQuote, // a quoted CSV field runs to the end of the file; detail is its line
    };
    ImportFileError(Kind kind, const QString& detail = QString());
    Kind kind() const { return m_kind; }
    QString detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_detail;
};

// The most data rows a file may hold.
constexpr int kMaxImportRows = 1000000;
// The most bytes read from a CSV file, or from any one part of a workbook
// once uncompressed.
constexpr qint64 kMaxImportBytes = qint64(1) << 30;

// Told how far the reading has come (bytes of the file or part); returns
// false to stop, in which case the reader returns an empty table.
using ImportReadProgress = std::function<bool(qint64 done, qint64 total)>;

// Reads path as a workbook when it starts like a zip file or its name ends
// in .xlsx, else as CSV. Throws ImportFileError.
ImportTable ReadImportFile(const QString& path, const ImportReadProgress& keepGoing = {});
