/*
 * Wraps the SQLite C interface for the records file. Database owns one connection and turns every
 * failing result code into a StoreError, with plain messages for busy, read-only and unopenable
 * files. Statement prepares one SQL statement on that connection, binds positional or named
 * values, steps through rows and reads columns, refusing IDs outside 1 to Schema::MaxId. RecordSet
 * walks a statement's rows and, when all its table columns come from one table, writes to that
 * table through built INSERT, UPDATE and DELETE statements keyed on ID, in the order addNew or
 * edit, then setField, then update. Transaction begins when built and rolls back when destroyed
 * unless commit succeeded.
 */
#include "store/Database.h"
#include "store/Pattern.h"
#include "store/Schema.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>

namespace {

// Only a numeric tail after the last colon is cut: "ID:3" gives "ID", "a:b" and "ID:" stay whole,
// and a colon at position 0 never cuts, so ":3" stays.
QString stripDuplicateSuffix(const QString& name)
{
    // SQLite names a duplicate column of a parenthesised join "ID:3".
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        // The converted number is not used; only ok decides whether the tail was a number.
        name.mid(colon + 1).toInt(&ok);
        if (ok)
            return name.left(colon);
    }
    return name;
}

// Drops a duplicate suffix first, then everything up to the last dot: "courses.Name:2" gives
// "Name".
QString bareName(const QString& name)
{
    // "courses.Name" is addressed as "Name".
    const QString n = stripDuplicateSuffix(name);
    const int dot = n.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? n.mid(dot + 1) : n;
}

// Doubling each double quote keeps the name a single identifier: a"b becomes "a""b".
QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}
} // namespace

StoreError::StoreError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
{
}

// what() and message() carry the untranslated text with its arguments filled in; the raw text and
// arguments are stored as well.
StoreError::StoreError(int code, const QStringList& args, const char* text)
    : StoreError(code, FillArgs(QString::fromUtf8(text), args))
{
    m_text = text;
    m_args = args;
}

namespace {
// Always throws, with SQLITE_MISMATCH as the code and %3 filled with Schema::MaxId as the upper
// bound.
[[noreturn]] void RefuseId(const QString& shown, const QString& field)
{
    throw StoreError(SQLITE_MISMATCH,
                     QT_TRANSLATE_NOOP("StoreError",
                                       "The records file holds %1 in the field %2, where an ID from 1 to %3 "
                                       "belongs. The file may have been changed by another program: please "
                                       "restore a backup, or correct the file with another tool."),
                     {shown, field, QString::number(Schema::MaxId)});
}
} // namespace

// Narrows to 32 bits only inside 1 to Schema::MaxId; 0, negatives and larger values throw, naming
// the value and field, e.g. 0 in "Students.ID".
qint32 CheckedId(qint64 value, const QString& field)
{
    if (value >= 1 && value <= Schema::MaxId)
        return qint32(value);
    RefuseId(QString::number(value), field);
}

bool StoreError::busy() const
{
    // Masking to the low byte maps an extended code to its primary one: 517 (a busy snapshot)
    // gives 5, SQLITE_BUSY.
    const int primary = m_code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Fills single-digit placeholders only: with args {"x","y"}, "%1 in %2" gives "x in y", while
// "%12" gives "x2". %0 and numbers beyond args stay as written, and filled-in text is not scanned
// again, so an argument holding "%2" stays literal.
QString FillArgs(const QString& text, const QStringList& args)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The bound on i + 1 lets a '%' at the very end pass through as a plain character.
        if (c == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            const int n = text.at(i + 1).digitValue();
            if (n >= 1 && n <= args.size()) {
                out += args.at(n - 1);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// ReadWrite and ReadOnly fail on a missing file; only ReadWriteCreate makes a new one.
Database::Database(const QString& path, OpenMode mode) : m_path(path)
{
    // Each connection lives for one operation on one thread: no locking of
    // the connection itself is needed.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    const QByteArray p = path.toUtf8();
    // On failure sqlite3_open_v2 may still hand back a handle carrying the error, so the message
    // is read from it before it is closed; without a handle the only cause left is memory.
    const int rc = sqlite3_open_v2(p.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        // Only CANTOPEN gets a message naming the path; any other open failure carries the
        // engine's own text.
        if (rc == SQLITE_CANTOPEN)
            throw StoreError(rc, QT_TRANSLATE_NOOP("StoreError", "Could not open the records file \"%1\"."),
                             {path});
        throw StoreError(rc, msg);
    }
    // With extended codes off, check sees primary codes from ordinary calls; the busy timeout
    // makes a locked file wait BusyTimeoutMs before BUSY is returned.
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    registerStoreFunctions(m_db);
}

Database::~Database()
{
    // close_v2 puts off the close while statements or backups of this connection are still
    // unfinalised, rather than failing.
    sqlite3_close_v2(m_db);
}

// ROW and DONE are normal answers from stepping and pass like OK; every other code throws, so no
// caller has to test a result code.
void Database::check(int rc) const
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    // The backup API answers with extended codes even when they are off; the
    // user sees the primary one.
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw StoreError(primary,
                         QT_TRANSLATE_NOOP("StoreError", "The records file is busy: another program is "
                                                         "using it. Please try again in a moment."));
    if (primary == SQLITE_READONLY)
        // The engine's "attempt to write a readonly database" does not say
        // what the user can do about it: a file or a folder they may not write.
        throw StoreError(primary,
                         QT_TRANSLATE_NOOP("StoreError",
                                           "The file \"%1\" cannot be changed: you may not write "
                                           "to it or to its folder. Nothing was changed."),
                         {QDir::toNativeSeparators(m_path)});
    // sqlite3_errmsg describes the latest failed call on this connection, which is the one that
    // produced rc.
    throw StoreError(primary, QString::fromUtf8(sqlite3_errmsg(m_db)));
}

// Steps until the statement is done so that every row it touches is processed; rows it returns are
// discarded. Only the first statement in sql is compiled; text after it is ignored.
void Database::exec(const QString& sql, const QVariantList& params)
{
    Statement st(*this, sql, params);
    while (st.step()) {
    }
}

void Database::exec(const QString& sql, const Params& params)
{
    Statement st(*this, sql, params);
    while (st.step()) {
    }
}

// First column of the first row; no row gives a null QVariant, and any further rows are not read.
QVariant Database::scalar(const QString& sql, const Params& params)
{
    Statement st(*this, sql, params);
    if (!st.step())
        return {};
    return st.value(0);
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    Statement st(*this, sql, params);
    if (!st.step())
        return {};
    return st.value(0);
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// The raw rowid checked as an ID: a rowid above Schema::MaxId throws, naming the field "ID".
qint32 Database::insertedId() const
{
    return CheckedId(lastInsertId(), QStringLiteral("ID"));
}

int Database::changes() const
{
    // Counts the rows changed by the latest INSERT, UPDATE or DELETE on this connection.
    return sqlite3_changes(m_db);
}

void Database::copyInto(Database& to)
{
    // Copies every page of this database over the main database of to. Errors go through to's
    // check, so a read-only message names to's file.
    sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", m_db, "main");
    // A failed init leaves its error on the destination connection, so its code is read from
    // there.
    if (!backup)
        to.check(sqlite3_errcode(to.handle()));
    const int stepRc = sqlite3_backup_step(backup, -1);
    // Finishing comes right after the single step and before anything can throw, so the backup
    // object is always freed.
    const int finishRc = sqlite3_backup_finish(backup);
    // A busy source or destination ends the step with BUSY or LOCKED; the
    // busy timeout of both connections has already been waited out by then.
    if (stepRc != SQLITE_DONE)
        to.check(stepRc == SQLITE_OK ? SQLITE_ERROR : stepRc);
    to.check(finishRc);
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Database& db, const QString& sql) : m_db(db)
{
    const QByteArray s = sql.toUtf8();
    // The explicit byte length spares SQLite a scan for the terminator. A failed prepare throws
    // before m_stmt is set, so there is nothing to finalise.
    db.check(sqlite3_prepare_v2(db.handle(), s.constData(), int(s.size()), &m_stmt, nullptr));
}

// Both build on the one that prepares, so that a failed bind still finalises
// the statement: an unfinalised one would keep its connection open.
Statement::Statement(Database& db, const QString& sql, const QVariantList& params) : Statement(db, sql)
{
    // Values bind to ?1, ?2 and on in order; a list longer than the statement's parameters throws
    // SQLITE_RANGE, while a shorter one leaves the rest null.
    bind(params);
}

// Every name given must exist in the statement and every parameter must get a value; either gap
// throws, naming the parameter as the SQL writes it, or by its number when it has no name.
Statement::Statement(Database& db, const QString& sql, const Params& params) : Statement(db, sql)
{
    const int count = sqlite3_bind_parameter_count(m_stmt);
    // Parameters count from 1, so index 0 is never used and the vector is one longer than count.
    QVector<bool> given(count + 1, false);
    for (const auto& [name, value] : params.values()) {
        const int n = parameter(name);
        bindAt(n, value);
        given[n] = true;
    }
    // A parameter left out would silently be null.
    for (int i = 1; i <= count; ++i)
        if (!given.at(i)) {
            const char* name = sqlite3_bind_parameter_name(m_stmt, i);
            throw StoreError(SQLITE_RANGE,
                             QStringLiteral("No value was given for the statement's parameter %1.")
                                 .arg(name ? QString::fromUtf8(name) : QString::number(i)));
        }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        bindAt(i + 1, params.at(i));
}

int Statement::parameter(const QString& name) const
{
    // The name is looked up exactly as the SQL writes it, including its ':', '@' or '$' prefix; 0
    // means no such parameter.
    const int n = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
    if (n == 0)
        throw StoreError(SQLITE_RANGE, QStringLiteral("The statement has no parameter %1.").arg(name));
    return n;
}

void Statement::bind(const QString& name, const QVariant& value)
{
    bindAt(parameter(name), value);
}

void Statement::bindAt(int n, const QVariant& v)
{
    int rc;
    // A null QVariant binds SQL NULL whatever its type.
    if (v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, n);
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        // Bool binds as an integer: true is 1, false is 0.
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, n, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, n, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed
            // at the end of this case.
            rc = sqlite3_bind_blob64(m_stmt, n, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        // Any other type binds as the UTF-8 text of its toString() result.
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, n, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
    }
    // An index beyond the statement's parameters comes back as SQLITE_RANGE and throws here.
    m_db.check(rc);
}

bool Statement::step()
{
    // True means a row is current and its columns can be read; false means the statement has run
    // to its end.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_db.check(rc);
    return false;
}

void Statement::reset()
{
    // Rewinds to before the first row; the bound values stay, so the statement can run again as it
    // was.
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

// Two passes: first a whole column name with any duplicate suffix dropped, then the part after the
// last dot. Thus "Name" prefers a column named exactly "Name" over an earlier "courses.Name". Both
// passes ignore case, and no match gives -1.
int Statement::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (stripDuplicateSuffix(columnName(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < n; ++i)
        if (bareName(columnName(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Statement::column(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw StoreError(SQLITE_ERROR, QStringLiteral("The query has no column %1.").arg(name));
    return i;
}

QVariant Statement::value(int i) const
{
    // The stored type of the current row decides the QVariant type: integers come back as qint64,
    // floats as double, blobs as QByteArray, nulls as an invalid QVariant, and text as QString.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_BLOB:
        return QVariant(blob(i));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(text(i));
    }
}

// A view into SQLite's own buffer, valid only until the next step, reset or finalise; a null
// column gives an empty view.
QByteArrayView Statement::utf8(int i) const
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return t ? QByteArrayView(t, sqlite3_column_bytes(m_stmt, i)) : QByteArrayView();
}

QString Statement::text(int i) const
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, i)) : QString();
}

qint64 Statement::integer(int i) const
{
    // SQLite converts other types itself; a null column reads as 0.
    return sqlite3_column_int64(m_stmt, i);
}

namespace {
// "Students.ID" for a column read straight from a table, else the name the
// query gives it.
QString FieldName(sqlite3_stmt* stmt, int i)
{
    const char* table = sqlite3_column_table_name(stmt, i);
    const char* column = sqlite3_column_origin_name(stmt, i);
    // Both names exist only for a column taken straight from a table, not for an expression.
    if (table && column)
        return QString::fromUtf8(table) + QLatin1Char('.') + QString::fromUtf8(column);
    return QString::fromUtf8(sqlite3_column_name(stmt, i));
}
} // namespace

qint32 Statement::id(int i) const
{
    if (const std::optional<qint32> id = optionalId(i))
        return *id;
    // A null in a field that must hold an ID is refused, naming the field, e.g. "Students.ID".
    throw StoreError(SQLITE_MISMATCH,
                     QT_TRANSLATE_NOOP("StoreError",
                                       "The records file holds a row without an ID in the field %1. The file "
                                       "may have been changed by another program: please restore a backup, "
                                       "or correct the file with another tool."),
                     {FieldName(m_stmt, i)});
}

std::optional<qint32> Statement::optionalId(int i) const
{
    // Null gives no ID, an integer is range-checked, and any other stored type (text, fraction or
    // blob) is refused.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return CheckedId(sqlite3_column_int64(m_stmt, i), FieldName(m_stmt, i));
    default: {
        // A text or a fraction where a number belongs: shown as stored, cut
        // short, in quotes.
        QString shown = text(i);
        // A 50-character text is shown as its first 40 characters followed by "...".
        if (shown.size() > 40)
            shown = shown.left(40) + QStringLiteral("...");
        RefuseId(QLatin1Char('"') + shown + QLatin1Char('"'), FieldName(m_stmt, i));
    }
    }
}

bool Statement::isNull(int i) const
{
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

int Statement::bytes(int i) const
{
    return sqlite3_column_bytes(m_stmt, i);
}

QByteArray Statement::blob(int i) const
{
    const void* p = sqlite3_column_blob(m_stmt, i);
    const int n = sqlite3_column_bytes(m_stmt, i);
    // A zero-length blob comes back from SQLite as a null pointer, so it yields an empty array.
    return p ? QByteArray(static_cast<const char*>(p), n) : QByteArray();
}

// ---------------------------------------------------------------- RecordSet

RecordSet::RecordSet(Database& db, const QString& sql, const QVariantList& params)
    : RecordSet(db, std::make_unique<Statement>(db, sql, params))
{
}

RecordSet::RecordSet(Database& db, const QString& sql, const Params& params)
    : RecordSet(db, std::make_unique<Statement>(db, sql, params))
{
}

// m_table becomes the single table, compared ignoring case, that every table-sourced column comes
// from; computed columns are skipped, and a second table clears it, which leaves the set
// read-only. The first step makes the first row current, or sets m_eof for an empty result.
RecordSet::RecordSet(Database& db, std::unique_ptr<Statement> stmt) : m_db(&db), m_stmt(std::move(stmt))
{
    // A query over one table can change and delete its rows: remember which.
    const int n = m_stmt->columnCount();
    for (int i = 0; i < n; ++i) {
        const char* t = sqlite3_column_table_name(m_stmt->handle(), i);
        if (!t)
            continue;
        const QString table = QString::fromUtf8(t);
        if (m_table.isEmpty())
            m_table = table;
        else if (m_table.compare(table, Qt::CaseInsensitive) != 0) {
            m_table.clear();
            break;
        }
    }
    m_eof = !m_stmt->step();
}

RecordSet::RecordSet(Database& db, const QString& table, TableTag) : m_db(&db)
{
    // Only names of existing tables are accepted, so the name is safe to quote.
    Statement st(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"),
        {table});
    if (!st.step())
        throw StoreError(SQLITE_ERROR, QStringLiteral("no such table: %1").arg(table));
    // The name is taken as sqlite_master stores it, so later SQL uses the table's own spelling.
    m_table = st.text(0);
    // There is no statement and no current row: such a set only serves addNew and update.
    m_eof = true;
}

RecordSet RecordSet::forTable(Database& db, const QString& table)
{
    return RecordSet(db, table, TableTag{});
}

RecordSet::RecordSet(RecordSet&&) noexcept = default;
RecordSet::~RecordSet() = default;

void RecordSet::moveFirst()
{
    // A set made by forTable has no statement to rerun, so this returns without doing anything.
    if (!m_stmt)
        return;
    m_stmt->reset();
    m_eof = !m_stmt->step();
}

void RecordSet::moveNext()
{
    // Moving past the last row, or on a closed set, throws instead of stepping a finished
    // statement again.
    if (!m_stmt || m_eof)
        throw StoreError(SQLITE_MISUSE, QStringLiteral("No current record."));
    m_eof = !m_stmt->step();
}

int RecordSet::fieldCount() const
{
    return m_stmt ? m_stmt->columnCount() : 0;
}

int RecordSet::indexOf(const QString& field) const
{
    if (!m_stmt)
        throw StoreError(SQLITE_MISUSE, QStringLiteral("The record set is closed."));
    const int i = m_stmt->columnIndex(field);
    if (i < 0)
        throw StoreError(SQLITE_ERROR, QStringLiteral("Item not found in this collection: %1").arg(field));
    if (m_eof)
        throw StoreError(SQLITE_MISUSE, QStringLiteral("No current record."));
    return i;
}

QVariant RecordSet::value(const QString& field) const
{
    return m_stmt->value(indexOf(field));
}

QVariant RecordSet::value(int index) const
{
    // A negative or too large index, like a missing row, is reported as "No current record."
    if (!m_stmt || m_eof || index < 0 || index >= m_stmt->columnCount())
        throw StoreError(SQLITE_MISUSE, QStringLiteral("No current record."));
    return m_stmt->value(index);
}

QString RecordSet::text(const QString& field) const
{
    return m_stmt->text(indexOf(field));
}

bool RecordSet::isNull(const QString& field) const
{
    return m_stmt->isNull(indexOf(field));
}

qint64 RecordSet::fieldSize(const QString& field) const
{
    const int i = indexOf(field);
    // Null counts as 0; otherwise the size in bytes, which for text is the length of its UTF-8
    // form.
    return m_stmt->isNull(i) ? 0 : m_stmt->bytes(i);
}

void RecordSet::loadTableColumns()
{
    // Loaded once and kept, so later setField calls read no schema.
    if (!m_tableColumns.isEmpty())
        return;
    if (m_table.isEmpty())
        throw StoreError(SQLITE_MISUSE, QStringLiteral("This record set cannot be updated."));
    // The declared types are uppercased so that "integer" and "INT" both match the "INT" test in
    // setField.
    Statement st(*m_db, QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(?1)"), {m_table});
    while (st.step()) {
        m_tableColumns << st.text(0);
        m_tableColumnTypes << st.text(1);
    }
}

qint64 RecordSet::currentId() const
{
    if (m_eof)
        throw StoreError(SQLITE_MISUSE, QStringLiteral("No current record."));
    // The ID column is found by name, as columnIndex finds it; a null ID reads as 0 here.
    const int i = m_stmt->columnIndex(QStringLiteral("ID"));
    if (i < 0)
        throw StoreError(SQLITE_MISUSE, QStringLiteral("This record set cannot be updated."));
    return m_stmt->integer(i);
}

// The column list is loaded first, so a set that cannot be written throws before edit mode starts.
void RecordSet::addNew()
{
    loadTableColumns();
    m_pending.clear();
    m_mode = EditMode::Add;
}

void RecordSet::edit()
{
    loadTableColumns();
    // Called only for its checks: without a current row or an ID column this throws before edit
    // mode starts.
    currentId();
    m_pending.clear();
    m_mode = EditMode::Edit;
}

// The field is matched ignoring case and stored under the table's own spelling, so two spellings
// of one field share one entry. For an INT column, text becomes a number: " 42 " gives 42, while
// "4x" throws.
void RecordSet::setField(const QString& field, const QVariant& value)
{
    if (m_mode == EditMode::None)
        throw StoreError(SQLITE_MISUSE, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    int col = -1;
    for (int i = 0; i < m_tableColumns.size(); ++i)
        if (m_tableColumns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            col = i;
    if (col < 0)
        throw StoreError(SQLITE_ERROR, QStringLiteral("Item not found in this collection: %1").arg(field));
    QVariant v = value;
    if (m_tableColumnTypes.at(col).contains(QLatin1String("INT")) && !v.isNull() &&
        v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw StoreError(SQLITE_MISMATCH, QT_TRANSLATE_NOOP("StoreError", "Data type conversion error."));
        v = n;
    }
    // Setting the same field again replaces its pending value rather than adding a second one.
    for (auto& p : m_pending)
        if (p.first == m_tableColumns.at(col)) {
            p.second = v;
            return;
        }
    m_pending.append({m_tableColumns.at(col), v});
}

// Add builds an INSERT with ?1..?n, or DEFAULT VALUES when nothing was set. Edit builds an UPDATE
// on the current ID, e.g. Name and Phone give SET "Name"=?1,"Phone"=?2 WHERE ID=?3, and runs
// nothing when nothing was set. The set's own statement is not run again, so its current row still
// shows the old values.
void RecordSet::update()
{
    if (m_mode == EditMode::None)
        throw StoreError(SQLITE_MISUSE, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    QStringList names;
    QVariantList values;
    for (const auto& p : m_pending) {
        names << quoteIdentifier(p.first);
        values << p.second;
    }
    if (m_mode == EditMode::Add) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(m_table));
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?%1").arg(i + 1);
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdentifier(m_table), names.join(QLatin1Char(',')),
                           marks.join(QLatin1Char(',')));
        }
        m_db->exec(sql, values);
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (int i = 0; i < names.size(); ++i)
            sets << QStringLiteral("%1=?%2").arg(names.at(i)).arg(i + 1);
        // The ID goes last, so its placeholder number equals the number of values.
        values << currentId();
        m_db->exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID=?%3")
                       .arg(quoteIdentifier(m_table), sets.join(QLatin1Char(',')))
                       .arg(values.size()),
                   values);
    }
    // Reached only when the write succeeded; a throw above keeps the mode and pending values in
    // place.
    m_pending.clear();
    m_mode = EditMode::None;
}

void RecordSet::deleteRow()
{
    // Loading the columns throws for a set that cannot be written, before any DELETE is run.
    loadTableColumns();
    // Deleting the row a SELECT stands on is safe in SQLite; stepping goes on
    // with the next row.
    m_db->exec(QStringLiteral("DELETE FROM %1 WHERE ID=?1").arg(quoteIdentifier(m_table)), {currentId()});
}

void RecordSet::close()
{
    // Frees the statement, so later reads throw "The record set is closed."
    m_stmt.reset();
    m_eof = true;
    m_mode = EditMode::None;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db, Kind kind) : m_db(db)
{
    // BEGIN IMMEDIATE takes the write lock at once, so a busy file is reported here rather than at
    // the first write.
    if (kind == Kind::Write) {
        m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        return;
    }
    m_db.exec(QStringLiteral("BEGIN"));
    try {
        // A deferred transaction takes its lock at the first read.
        m_db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        m_db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

Transaction::~Transaction()
{
    if (!m_done) {
        // Errors are swallowed because this may run while another exception unwinds the stack,
        // where a second throw would end the program.
        try {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    // Set only after COMMIT succeeds, so a failed commit is still rolled back by the destructor.
    m_done = true;
}
