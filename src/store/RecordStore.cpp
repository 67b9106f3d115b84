#include "store/RecordStore.h"
#include "store/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
struct TableDef
{
    const char* name;
    const char* columns;
};

// Relations are kept by the program, not declared: a student's row is
// deleted before its course rows. IDs use AUTOINCREMENT so that a new ID is
// higher than every earlier one, even after the highest row was deleted.
const TableDef kTables[] = {
    {"Students",
     "ID INTEGER PRIMARY KEY AUTOINCREMENT, First_Name TEXT, Last_Name TEXT, Date_of_Birth TEXT, "
     "Address TEXT, Country TEXT, Telephone TEXT, Email_address TEXT, Comments TEXT, Medical TEXT, "
     "Insurance TEXT, photo BLOB NOT NULL DEFAULT x'', FileName TEXT"},
    {"Student_Courses", "ID INTEGER PRIMARY KEY AUTOINCREMENT, Student_ID INTEGER, Course_ID INTEGER, "
                        "Instructor_ID INTEGER, Date_Started INTEGER"},
    {"Courses", "ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Agency INTEGER"},
    {"Instructors", "ID INTEGER PRIMARY KEY AUTOINCREMENT, Instructor TEXT, Agency_No TEXT, Agency INTEGER"},
    {"Agencies", "ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT"},
};

const char* const kIndexes[] = {
    "CREATE INDEX idx_student_courses_student ON Student_Courses(Student_ID, Date_Started)",
    "CREATE INDEX idx_student_courses_course ON Student_Courses(Course_ID)",
    "CREATE INDEX idx_student_courses_instructor ON Student_Courses(Instructor_ID, Date_Started)",
    "CREATE INDEX idx_student_courses_date ON Student_Courses(Date_Started)",
    "CREATE INDEX idx_courses_agency ON Courses(Agency)",
    "CREATE INDEX idx_instructors_agency ON Instructors(Agency)",
    // The student search and the student count read these columns of every
    // row; a covering index keeps those scans off the photos stored in the rows.
    "CREATE INDEX idx_students_search ON Students(ID, First_Name, Last_Name, Date_of_Birth, Country)",
};
} // namespace

QString DefaultDatabaseFileName()
{
    return QDir::separator() + QStringLiteral("ambrix.mdb");
}

QString RecordStorePath()
{
    AppState& s = appState();
    const QString name = s.DatabaseFileName.isEmpty() ? DefaultDatabaseFileName() : s.DatabaseFileName;
    return RecordsFolder() + name;
}

QString RecordsFolder()
{
    const AppState& s = appState();
    return s.DataFolder.isEmpty() ? s.ProgramFolder : s.DataFolder;
}

std::unique_ptr<Database> OpenRecordStore()
{
    return std::make_unique<Database>(RecordStorePath(), Database::OpenMode::ReadWrite);
}

QStringList RecordStoreTables()
{
    QStringList names;
    for (const auto& t : kTables)
        names << QString::fromLatin1(t.name);
    return names;
}

QStringList RecordStoreFields(const QString& table)
{
    for (const auto& t : kTables) {
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0)
            continue;
        QStringList fields;
        for (const QString& col : QString::fromLatin1(t.columns).split(QLatin1Char(',')))
            fields << col.trimmed().section(QLatin1Char(' '), 0, 0);
        return fields;
    }
    return {};
}

void CreateRecordStore(const QString& path)
{
    if (QFileInfo::exists(path))
        throw StoreError(17, QStringLiteral("The file \"%1\" already exists.").arg(path));
    // Build under a temporary name and rename, so that a failure never leaves
    // a half-made records file under the real name.
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    {
        Database db(temp, Database::OpenMode::ReadWriteCreate);
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.exec(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
        db.exec(QStringLiteral("PRAGMA user_version=1"));
        Transaction tx(db);
        for (const auto& t : kTables)
            db.exec(
                QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.name), QLatin1String(t.columns)));
        for (const char* ix : kIndexes)
            db.exec(QString::fromLatin1(ix));
        tx.commit();
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw StoreError(14, QStringLiteral("Could not create the records file \"%1\".").arg(path));
    }
}

void EnsureRecordStore()
{
    const QString path = RecordStorePath();
    if (!QFileInfo::exists(path))
        CreateRecordStore(path);
}

qint64 CountStudents()
{
    auto db = OpenRecordStore();
    RecordSet rs(*db, QStringLiteral("SELECT count(*) FROM students"));
    if (!rs.eof())
        return rs.value(0).toLongLong();
    return 0;
}

QStringList SplitDateKey(const QString& key)
{
    return {key.mid(6, 2), key.mid(4, 2), key.left(4)};
}

QString DateKeyToDisplay(const QString& key)
{
    if (key.size() != 8)
        return SplitDateKey(key).join(QLatin1Char('/'));
    // The common case in one allocation: lists show this for every row.
    QString shown(10, Qt::Uninitialized);
    QChar* out = shown.data();
    const QChar* in = key.constData();
    out[0] = in[6];
    out[1] = in[7];
    out[2] = QLatin1Char('/');
    out[3] = in[4];
    out[4] = in[5];
    out[5] = QLatin1Char('/');
    std::copy(in, in + 4, out + 6);
    return shown;
}

QString TempFolderPath()
{
    QString p = QDir::tempPath();
    if (p.isEmpty())
        return QString(QDir::separator());
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QDir::separator()))
        p += QDir::separator();
    return p;
}
