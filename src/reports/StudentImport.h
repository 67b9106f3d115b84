#pragma once
// Students brought in from a table read by ImportFile: which column feeds
// which field of the card, the checks the entry form makes, and the writing
// of all accepted rows in one transaction. No window is needed, so the
// benchmark can time it as the window runs it.

#include "reports/ImportFile.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

// The card's fields, in the entry form's order.
enum ImportField
{
    FieldFirstName,
    FieldLastName,
    FieldDateOfBirth,
    FieldAddress,
    FieldCountry,
    FieldTelephone,
    FieldEmail,
    FieldComments,
    FieldMedical,
    FieldInsurance,
    kImportFieldCount
};

// The field's caption as the entry form labels it, without the colon.
QString ImportFieldCaption(int field);
// The object name of the field's column choice in the mapping window.
QString ImportFieldControl(int field);
// Fields the entry form will not save empty.
bool ImportFieldRequired(int field);

// Whether the field can be fed by several columns, joined: the address
// (street, then postcode and town) and the comments.
bool ImportFieldJoins(int field);
// The most columns such a field takes.
constexpr int kMaxJoinedColumns = 4;

// What comes between a column's text and the texts before it.
enum class ImportJoiner
{
    LineBreak,
    Space,
};

struct ImportPart
{
    int column = -1;
    ImportJoiner before = ImportJoiner::LineBreak; // not used for the first part
};

// The columns that feed a field, in the order they are joined; none when
// the field stays empty.
using ImportSource = QVector<ImportPart>;

// For each field, the columns of the table that feed it.
using ImportMapping = std::array<ImportSource, kImportFieldCount>;

// Guesses the mapping from the header texts, in English and German; a
// column feeds at most one field. An address kept in several columns
// (street, house number, postcode, town) is joined as a letter shows it:
// "Street 5", a line break, "Postcode Town".
ImportMapping GuessImportMapping(const QStringList& headers);

// A cell's text as the card or the preview gets it: a workbook's date cell
// as the program shows dates, any other as it is.
QString ImportCellText(const ImportTable& table, const ImportRow& row, int column);

// The field's text from its columns in row. A single column's text is taken
// as it is; several are trimmed and joined, leaving out the empty ones.
QString ImportFieldValue(const ImportTable& table, const ImportRow& row, const ImportSource& source);

// The table's columns that no field takes, ascending.
QVector<int> UnmappedImportColumns(const ImportTable& table, const ImportMapping& mapping);

// A date of birth as a spreadsheet writes it: dd/mm/yyyy (also with '.' or
// '-'), yyyy-mm-dd, or a date number counted from 1900 (from 1904 when
// dates1904 is set). The day must exist, as the entry form requires.
std::optional<QDate> ParseImportDate(const QString& text, bool dates1904);

// A flag cell counts as set for "True", "Yes", "Ja", "Wahr", "X", "Y", "J"
// and "1", in any letter case; anything else, the empty cell included, is
// not set.
bool ParseImportFlag(const QString& text);

struct RejectedRow
{
    int line = 0;   // file line or sheet row
    QString reason; // every problem of the row, joined
};

struct ImportOutcome
{
    qint64 skipped = 0; // already in the records (or earlier in the file)
    QVector<RejectedRow> rejected;
    QVector<qint32> addedIds; // the rows added, in the file's order
    bool cancelled = false;   // nothing was written
};

// Told how many rows are done; returns false to stop.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

// Checks every row as the entry form would, and refuses a text longer than
// kMaxImportCellChars or holding a control character (a tab aside, and line
// breaks in the address and the comments). Adds the accepted rows in one
// transaction of the records file; a stop rolls everything back. With skipExisting, a row whose
// names (letter case ignored) and date of birth match a stored card, or an
// earlier row of the file, is skipped. Store errors throw StoreError.
ImportOutcome ImportStudents(const ImportTable& table, const ImportMapping& mapping, bool skipExisting,
                             const ImportProgress& keepGoing = {});

// Writes the rejected rows, one a line ("Line N: reason"), for the file
// named source; false with the reason when the file cannot be written.
bool WriteRejectedRows(const QString& path, const QString& source, const QVector<RejectedRow>& rows,
                       QString* error);
