#include "store/Schema.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <limits>

#include <sqlite3.h>

namespace Schema {
namespace {
QString CreateTableSql(const Table& t)
{
    QStringList cols;
    for (const Column& c : t.columns)
        cols << c.name + QLatin1Char(' ') + c.declaration;
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QLatin1String(", ")));
}

QString Quote(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString CreateIndexSql(const Index& ix)
{
    return QStringLiteral("CREATE INDEX %1 ON %2(%3)").arg(ix.name, ix.table, ix.columns);
}

// An insert that gets an ID above MaxId is undone with the whole statement,
// the table's sequence included, whoever inserts: every window, an import or
// another tool on the file. Its message reaches the user as the error's text.
QString IdLimitTriggerSql(const QString& table, const QString& rows)
{
    QString message = QStringLiteral("No more %1 can be added: the highest ID the records file can give "
                                     "(%2) is used up. Nothing was saved.")
                          .arg(rows)
                          .arg(MaxId);
    message.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("CREATE TRIGGER %1_ID_limit AFTER INSERT ON %1 WHEN NEW.ID > %2 "
                          "BEGIN SELECT RAISE(ABORT, '%3'); END")
        .arg(table)
        .arg(MaxId)
        .arg(message);
}

// Refuses a file whose rows a migration would carry into the new version
// although they break its rules: a student ID past MaxId, say, would reach
// windows that carry IDs as 32-bit numbers and there stand for another
// student. The steps so far change no rows, so the rows as they are now are
// the rows the new version would hold; checking them before the first step
// means that a refused file is neither written nor copied.
void RefuseRowsAgainstRules(Database& db)
{
    for (const Table& t : Tables()) {
        const std::optional<RuleBreak> found = FirstRuleBreak(db, t);
        if (!found)
            continue;
        throw StoreError(
            SQLITE_MISMATCH,
            QT_TRANSLATE_NOOP("StoreError",
                              "The records file \"%1\" cannot be brought up to date safely: the row with "
                              "ID %3 in the table %2 holds a value in the field %4 that this version of "
                              "Ambrix cannot use (IDs are whole numbers from 1 to %5, other numbers whole "
                              "numbers within 32 bits, texts text and the photo bytes). The file was left "
                              "unchanged and no copy of it was made. Please restore a backup, or correct "
                              "that row with another tool and open the file again."),
            {db.path(), t.name, found->id, found->column, QString::number(MaxId)});
    }
}

// The tables and their nouns as version 2 knew them. A step stays as it was
// written, whatever later versions change in Tables().
void ToVersion2(Database& db)
{
    const std::pair<const char*, const char*> tables[] = {{"Students", "students"},
                                                          {"Student_Courses", "course sign-offs"},
                                                          {"Courses", "courses"},
                                                          {"Instructors", "instructors"},
                                                          {"Agencies", "agencies"}};
    for (const auto& [table, rows] : tables)
        db.exec(IdLimitTriggerSql(QLatin1String(table), QLatin1String(rows)));
}
} // namespace

const std::vector<Table>& Tables()
{
    // Relations are kept by the program, not declared: a student's row is
    // deleted before its course rows. IDs use AUTOINCREMENT so that a new ID
    // is higher than every earlier one, even after the highest row was deleted.
    static const std::vector<Table> tables = {
        {QStringLiteral("Students"),
         {
             {QStringLiteral("ID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
             {QStringLiteral("First_Name"), QStringLiteral("TEXT")},
             {QStringLiteral("Last_Name"), QStringLiteral("TEXT")},
             {QStringLiteral("Date_of_Birth"), QStringLiteral("TEXT")},
             {QStringLiteral("Address"), QStringLiteral("TEXT")},
             {QStringLiteral("Country"), QStringLiteral("TEXT")},
             {QStringLiteral("Telephone"), QStringLiteral("TEXT")},
             {QStringLiteral("Email_address"), QStringLiteral("TEXT")},
             {QStringLiteral("Comments"), QStringLiteral("TEXT")},
             {QStringLiteral("Medical"), QStringLiteral("TEXT")},
             {QStringLiteral("Insurance"), QStringLiteral("TEXT")},
             {QStringLiteral("photo"), QStringLiteral("BLOB NOT NULL DEFAULT x''")},
             {QStringLiteral("FileName"), QStringLiteral("TEXT")},
         },
         QStringLiteral("students")},
        {QStringLiteral("Student_Courses"),
         {
             {QStringLiteral("ID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
             {QStringLiteral("Student_ID"), QStringLiteral("INTEGER")},
             {QStringLiteral("Course_ID"), QStringLiteral("INTEGER")},
             {QStringLiteral("Instructor_ID"), QStringLiteral("INTEGER")},
             {QStringLiteral("Date_Started"), QStringLiteral("INTEGER")},
         },
         QStringLiteral("course sign-offs")},
        {QStringLiteral("Courses"),
         {
             {QStringLiteral("ID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
             {QStringLiteral("Name"), QStringLiteral("TEXT")},
             {QStringLiteral("Agency"), QStringLiteral("INTEGER")},
         },
         QStringLiteral("courses")},
        {QStringLiteral("Instructors"),
         {
             {QStringLiteral("ID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
             {QStringLiteral("Instructor"), QStringLiteral("TEXT")},
             {QStringLiteral("Agency_No"), QStringLiteral("TEXT")},
             {QStringLiteral("Agency"), QStringLiteral("INTEGER")},
         },
         QStringLiteral("instructors")},
        {QStringLiteral("Agencies"),
         {
             {QStringLiteral("ID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
             {QStringLiteral("Name"), QStringLiteral("TEXT")},
         },
         QStringLiteral("agencies")},
    };
    return tables;
}

const std::vector<Index>& Indexes()
{
    static const std::vector<Index> indexes = {
        {QStringLiteral("idx_student_courses_student"), QStringLiteral("Student_Courses"),
         QStringLiteral("Student_ID, Date_Started")},
        {QStringLiteral("idx_student_courses_course"), QStringLiteral("Student_Courses"),
         QStringLiteral("Course_ID")},
        {QStringLiteral("idx_student_courses_instructor"), QStringLiteral("Student_Courses"),
         QStringLiteral("Instructor_ID, Date_Started")},
        {QStringLiteral("idx_student_courses_date"), QStringLiteral("Student_Courses"),
         QStringLiteral("Date_Started")},
        {QStringLiteral("idx_courses_agency"), QStringLiteral("Courses"), QStringLiteral("Agency")},
        {QStringLiteral("idx_instructors_agency"), QStringLiteral("Instructors"), QStringLiteral("Agency")},
        // The student search and the student count read these columns of every
        // row; a covering index keeps those scans off the photos stored in the rows.
        {QStringLiteral("idx_students_search"), QStringLiteral("Students"),
         QStringLiteral("ID, First_Name, Last_Name, Date_of_Birth, Country")},
    };
    return indexes;
}

const Table* FindTable(const QString& name)
{
    for (const Table& t : Tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList TableNames()
{
    QStringList names;
    for (const Table& t : Tables())
        names << t.name;
    return names;
}

QStringList ColumnNames(const QString& table)
{
    QStringList names;
    if (const Table* t = FindTable(table))
        for (const Column& c : t->columns)
            names << c.name;
    return names;
}

QString ValueRule(const Column& column)
{
    const QString declaration = column.declaration.toUpper();
    const QString type = declaration.section(QLatin1Char(' '), 0, 0);
    const bool key = declaration.contains(QLatin1String("PRIMARY KEY"));
    const bool notNull = key || declaration.contains(QLatin1String("NOT NULL"));
    const QString name = Quote(column.name);
    QString rule;
    if (type.contains(QLatin1String("INT")))
        rule = QStringLiteral("(typeof(%1)='integer' AND %1 BETWEEN %2 AND %3)")
                   .arg(name)
                   .arg(key ? 1 : std::numeric_limits<qint32>::min())
                   .arg(MaxId);
    else if (type == QLatin1String("TEXT"))
        rule = QStringLiteral("typeof(%1)='text'").arg(name);
    else if (type == QLatin1String("BLOB"))
        rule = QStringLiteral("typeof(%1)='blob'").arg(name);
    else
        throw StoreError(SQLITE_INTERNAL, QStringLiteral("No rule for the field %1.").arg(column.name));
    return notNull ? rule : QStringLiteral("(%1 IS NULL OR %2)").arg(name, rule);
}

std::optional<RuleBreak> FirstRuleBreak(Database& db, const Table& table, const QString& schema)
{
    QSet<QString> present;
    {
        Statement cols(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2)"),
                       {table.name, schema});
        while (cols.step())
            present.insert(cols.text(0).toLower());
    }
    QStringList names, rules;
    for (const Column& c : table.columns)
        if (present.contains(c.name.toLower())) {
            names << c.name;
            rules << ValueRule(c);
        }
    if (rules.isEmpty())
        return std::nullopt;
    // One pass over the table; each rule's verdict comes along, so that the
    // offending field is known without a second look.
    Statement q(db, QStringLiteral("SELECT ID, %1 FROM %2.%3 WHERE NOT (%4) ORDER BY ID LIMIT 1")
                        .arg(rules.join(QLatin1String(", ")), Quote(schema), Quote(table.name),
                             rules.join(QLatin1String(" AND "))));
    if (!q.step())
        return std::nullopt;
    RuleBreak found{q.text(0), names.first()};
    for (int i = 0; i < names.size(); ++i)
        if (q.integer(i + 1) == 0) {
            found.column = names.at(i);
            break;
        }
    return found;
}

const std::vector<Migration>& Migrations()
{
    static const std::vector<Migration> steps = {
        {1, ToVersion2},
    };
    return steps;
}

void CreateCurrent(Database& db)
{
    db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    Transaction tx(db);
    for (const Table& t : Tables())
        db.exec(CreateTableSql(t));
    for (const Index& ix : Indexes())
        db.exec(CreateIndexSql(ix));
    for (const Table& t : Tables())
        db.exec(IdLimitTriggerSql(t.name, t.rows));
    // Both header fields are written by the transaction: a file that exists
    // at all is complete and marked.
    db.exec(QStringLiteral("PRAGMA application_id=%1").arg(ApplicationId));
    db.exec(QStringLiteral("PRAGMA user_version=%1").arg(CurrentVersion));
    tx.commit();
}

int Version(Database& db)
{
    return db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void Migrate(Database& db, const std::vector<Migration>& steps, int target,
             const std::function<void(int fromVersion)>& beforeChange)
{
    auto refuse = [&](int version) {
        if (version > target)
            throw StoreError(
                SQLITE_ERROR,
                QT_TRANSLATE_NOOP("StoreError",
                                  "The records file \"%1\" was written by a newer version of Ambrix "
                                  "(file version %2; this program knows versions up to %3). "
                                  "It was left unchanged; please use the newer program."),
                {db.path(), QString::number(version), QString::number(target)});
        if (version < 1)
            throw StoreError(SQLITE_NOTADB,
                             QT_TRANSLATE_NOOP("StoreError",
                                               "The file \"%1\" is not an Ambrix records file: it "
                                               "carries no version. It was left unchanged."),
                             {db.path()});
    };
    // Cheap look first: most opens find a current file and take no lock.
    int version = Version(db);
    refuse(version);
    if (version == target)
        return;

    Transaction tx(db);
    // Another copy of the program may have migrated the file meanwhile.
    version = Version(db);
    refuse(version);
    if (version == target)
        return;
    RefuseRowsAgainstRules(db);
    if (beforeChange)
        beforeChange(version);
    while (version < target) {
        const auto step = std::find_if(steps.begin(), steps.end(),
                                       [version](const Migration& m) { return m.from == version; });
        if (step == steps.end())
            throw StoreError(SQLITE_ERROR,
                             QT_TRANSLATE_NOOP("StoreError",
                                               "The records file \"%1\" is at version %2, which this "
                                               "program cannot bring up to date. It was left unchanged."),
                             {db.path(), QString::number(version)});
        step->apply(db);
        ++version;
        db.exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
    }
    tx.commit();
}

void MigrateToCurrent(Database& db, const std::function<void(int fromVersion)>& beforeChange)
{
    Migrate(db, Migrations(), CurrentVersion, beforeChange);
}

} // namespace Schema
