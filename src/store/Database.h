#pragma once
// A small RAII layer over the SQLite C API: one connection per operation,
// record sets that read a query row by row or add/change/delete rows, and
// transactions. Values always travel as bound parameters.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// Values bound by name, each name as the SQL spells it: Params{{":ID", id}}.
// Written out as Params so that a braced list of values stays positional.
class Params
{
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, QVariant>> values) : m_values(values) {}
    Params& add(const QString& name, const QVariant& value)
    {
        m_values.append({name, value});
        return *this;
    }
    const QList<std::pair<QString, QVariant>>& values() const { return m_values; }

private:
    QList<std::pair<QString, QVariant>> m_values;
};

// A failure of the store. The store does not word messages for the user: a
// message of its own is the English source text (marked with
// QT_TRANSLATE_NOOP("StoreError", ...)) and its arguments, and the window that
// shows it words it in the user's language (shell/Guard.h, ErrorText). The
// engine's own messages come as they are.
class StoreError : public std::runtime_error
{
public:
    StoreError(int code, const QString& message);
    // Only a string literal, which lives as long as the program.
    template <std::size_t N>
    StoreError(int code, const char (&text)[N], const QStringList& args = {}) : StoreError(code, args, text)
    {
    }
    int code() const { return m_code; }
    // Another connection or program holds the records: the same work may
    // succeed a moment later.
    bool busy() const;
    // In English, arguments filled in.
    QString message() const { return m_message; }
    // The source text of a message of our own, or nullptr for the engine's.
    const char* text() const { return m_text; }
    const QStringList& args() const { return m_args; }

private:
    StoreError(int code, const QStringList& args, const char* text);

    int m_code;
    QString m_message;
    const char* m_text = nullptr;
    QStringList m_args;
};

// A row ID read from the records file, as windows and lists carry it: a
// whole number from 1 to Schema::MaxId, or a StoreError that names the value
// and where it was found. No ID is ever cut to 32 bits: a cut one would stand
// for another row.
qint32 CheckedId(qint64 value, const QString& field);

// Fills %1, %2, ... of text with args in one pass, so that an argument that
// holds "%2" stays as it is.
QString FillArgs(const QString& text, const QStringList& args);

class Database
{
public:
    enum class OpenMode
    {
        ReadWrite,
        ReadWriteCreate,
        ReadOnly
    };
    // How long any connection waits for a records file another holds busy.
    static constexpr int BusyTimeoutMs = 4000;

    // Opens the file; a missing file is an error unless ReadWriteCreate is asked for.
    explicit Database(const QString& path, OpenMode mode = OpenMode::ReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement that returns no rows.
    void exec(const QString& sql, const QVariantList& params = {});
    void exec(const QString& sql, const Params& params);
    // Runs a query and returns the first column of its first row (null when empty).
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    QVariant scalar(const QString& sql, const Params& params);
    qint64 lastInsertId() const;
    // The ID of the row the last insert added, checked as CheckedId checks.
    qint32 insertedId() const;
    int changes() const;
    // Replaces to's contents by a copy of every page of this file, through
    // the engine's online backup: one consistent state, in one write
    // transaction of to.
    void copyInto(Database& to);

    sqlite3* handle() const { return m_db; }
    QString path() const { return m_path; }

    // Throws StoreError for a result code other than OK/ROW/DONE.
    void check(int rc) const;

private:
    sqlite3* m_db = nullptr;
    QString m_path;
};

// A prepared statement with bound values. Used by RecordSet and directly by
// records modules that only read.
class Statement
{
public:
    Statement(Database& db, const QString& sql);
    Statement(Database& db, const QString& sql, const QVariantList& params);
    // Every named parameter of the SQL must be given, and only those.
    Statement(Database& db, const QString& sql, const Params& params);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Steps to the next row; false at the end.
    bool step();
    void reset();
    int columnCount() const;
    QString columnName(int i) const;
    // Column index by name: letter case ignored, a trailing ":N" that SQLite adds
    // to duplicate names ignored; -1 when absent.
    int columnIndex(const QString& name) const;
    // The same, but a name the query lacks is an error: a misspelt column
    // fails at once instead of reading nothing.
    int column(const QString& name) const;
    // Binds a value to a named parameter (":name") for the next run, after a
    // reset(); an unknown name is an error.
    void bind(const QString& name, const QVariant& value);
    // The index of a named parameter, for statements run many times; an
    // unknown name is an error.
    int parameter(const QString& name) const;
    void bindIndex(int index, const QVariant& value) { bindAt(index, value); }
    QVariant value(int i) const;
    QString text(int i) const;
    // The column's text as SQLite holds it, valid until the next step.
    QByteArrayView utf8(int i) const;
    qint64 integer(int i) const;
    // Every reader of an ID goes through these. The column's value as a row
    // ID (CheckedId): another type, or null, is a StoreError too.
    qint32 id(int i) const;
    // The same for a field that may be empty, such as a course's agency:
    // none for null.
    std::optional<qint32> optionalId(int i) const;
    bool isNull(int i) const;
    int bytes(int i) const;
    QByteArray blob(int i) const;
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    void bind(const QVariantList& params);
    void bindAt(int n, const QVariant& value);
    Database& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// The record set of the engine interface: opened on a table (to add rows) or
// on a query (to read rows, and to change or delete the current row when the
// query reads one table).
class RecordSet
{
public:
    // Query form.
    RecordSet(Database& db, const QString& sql, const QVariantList& params = {});
    RecordSet(Database& db, const QString& sql, const Params& params);
    // Table form, for adding rows.
    static RecordSet forTable(Database& db, const QString& table);
    RecordSet(RecordSet&&) noexcept;
    ~RecordSet();

    bool eof() const { return m_eof; }
    void moveFirst();
    void moveNext();

    int fieldCount() const;
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    QString text(const QString& field) const; // empty for null
    bool isNull(const QString& field) const;
    // Length in bytes of a binary (or text) field; 0 when empty or null.
    qint64 fieldSize(const QString& field) const;

    void addNew();
    void edit();
    // Numeric text is converted for number fields; a value that cannot be
    // converted raises a type conversion error.
    void setField(const QString& field, const QVariant& value);
    void update();
    void deleteRow();
    void close();

private:
    struct TableTag
    {
    };
    RecordSet(Database& db, const QString& table, TableTag);
    RecordSet(Database& db, std::unique_ptr<Statement> stmt);
    int indexOf(const QString& field) const;
    void loadTableColumns();
    qint64 currentId() const;

    Database* m_db;
    std::unique_ptr<Statement> m_stmt;
    QString m_table;
    bool m_eof = true;
    enum class EditMode
    {
        None,
        Add,
        Edit
    } m_mode = EditMode::None;
    QStringList m_tableColumns;     // as declared
    QStringList m_tableColumnTypes; // declared types, upper case
    QVector<QPair<QString, QVariant>> m_pending;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back when destroyed without commit().
// A Read transaction takes SQLite's shared lock at once and holds it until it
// ends: the file stays in one committed state meanwhile.
class Transaction
{
public:
    enum class Kind
    {
        Write,
        Read
    };
    explicit Transaction(Database& db, Kind kind = Kind::Write);
    ~Transaction();
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};
