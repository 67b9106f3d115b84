// The records file: schema, engine wrapper, date keys, pattern matching.
#include "helpers/TestEnv.h"
#include "store/AppState.h"
#include "store/DateKey.h"
#include "store/Pattern.h"
#include "store/RecordStore.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <sqlite3.h>

// Exercises the records store end to end: most slots build a fresh TestEnv, open a connection
// through it, seed rows with helper functions, and check what the engine or the store wrappers
// give back. Each data-driven slot is paired with a *_data method that fills QTest rows, and the
// slot fetches them by column name, so every row runs as its own case. Failures from the store
// arrive as StoreError, and the tests compare its code with SQLite's primary result codes and its
// message with the text shown to the user. Date-key splitting, typed-date parsing and the temp
// folder path are checked as plain functions with no connection.
class TestStore : public QObject
{
    Q_OBJECT
private slots:
    void countStudents()
    {
        TestEnv env;
        // The count is read before and after seeding, so a result of 2 shows that each seedStudent
        // call adds exactly one row.
        QCOMPARE(CountStudents(), 0);
        auto db = env.open();
        seedStudent(*db);
        seedStudent(*db);
        QCOMPARE(CountStudents(), 2);
    }

    void newIdIsHighestEvenAfterDeletingTheHighest()
    {
        TestEnv env;
        auto db = env.open();
        seedStudent(*db);
        const qint32 second = seedStudent(*db);
        // Deleting the highest row is the case that matters: if IDs were taken as max(ID)+1, the
        // next row would reuse 2 and could be mistaken for the deleted student.
        db->exec(QStringLiteral("DELETE FROM Students WHERE ID = ?"), {second});
        const qint32 third = seedStudent(*db);
        QVERIFY(third > second);
        QCOMPARE(db->scalar(QStringLiteral("SELECT max(ID) AS [Max_ID] FROM Students")).toInt(), third);
    }

    void openNeverCreatesTheFile()
    {
        TestEnv env;
        // The file is removed first, so opening has to fail with the engine's cannot-open code
        // rather than quietly creating an empty store.
        QVERIFY(QFile::remove(env.storePath()));
        try {
            OpenRecordStore();
            QFAIL("opening a missing records file must fail");
        } catch (const StoreError& e) {
            QCOMPARE(e.code(), 14); // SQLITE_CANTOPEN
        }
        // A failed open must also leave nothing on disk, or the next start would find an empty
        // file that looks valid.
        QVERIFY(!QFile::exists(env.storePath()));
    }

    void fileIsMarkedAndUsesRollbackJournal()
    {
        TestEnv env;
        auto db = env.open();
        // application_id marks the file as this program's. A journal_mode of "delete" means the
        // rollback journal, which is removed after each commit.
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA application_id")).toInt(), Schema::ApplicationId);
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        // Every table named by the schema has an ID column, which the record sets and the ID
        // readers depend on.
        for (const QString& table : Schema::TableNames())
            QVERIFY(Schema::ColumnNames(table).contains(QStringLiteral("ID")));
    }

    void lookupsUseIndexes_data()
    {
        QTest::addColumn<QString>("query");
        // The mixed case of the table and column names is deliberate, because SQL names match
        // without regard to case. The date range compares integer keys.
        QTest::newRow("courses of a student")
            << "SELECT * FROM Student_Courses WHERE Student_ID = 5 ORDER BY Date_Started DESC";
        QTest::newRow("sign-offs of a course") << "SELECT * FROM Student_Courses WHERE course_id = 5";
        QTest::newRow("sign-offs of an instructor") << "SELECT * FROM Student_Courses WHERE instructor_id = 5";
        QTest::newRow("sign-offs in a range")
            << "SELECT * FROM Student_Courses WHERE Date_Started > 20030101 AND Date_Started < 20040101";
        QTest::newRow("courses of an agency") << "SELECT * FROM Courses WHERE agency = 2";
        QTest::newRow("instructors of an agency") << "SELECT * FROM Instructors WHERE agency = 2";
        QTest::newRow("student count") << "SELECT count(*) FROM students";
    }
    void lookupsUseIndexes()
    {
        QFETCH(QString, query);
        TestEnv env;
        auto db = env.open();
        // In the output of EXPLAIN QUERY PLAN, column 3 is the detail text. Each step is joined
        // onto its own line so that the failure message shows the whole plan.
        Statement plan(*db, QStringLiteral("EXPLAIN QUERY PLAN ") + query);
        QString detail;
        while (plan.step())
            detail += plan.text(3) + QLatin1Char('\n');
        // A covering index also counts, because it answers the query from the index alone without
        // touching the table.
        QVERIFY2(detail.contains(QLatin1String("USING INDEX")) || detail.contains(QLatin1String("USING COVERING")),
                 qPrintable(detail));
    }

    void splitDateKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full") << "20030105" << QStringList{"05", "01", "2003"} << "05/01/2003";
        QTest::newRow("year only") << "2003" << QStringList{"", "", "2003"} << "//2003";
        // Shorter keys are filled from the year end: for "198003" the year is 1980 and the month
        // is 03, while the day stays empty. The display form still joins all three parts with '/'.
        QTest::newRow("six characters") << "198003" << QStringList{"", "03", "1980"} << "/03/1980";
        QTest::newRow("empty") << "" << QStringList{"", "", ""} << "//";
    }
    void splitDateKey()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, parts);
        QFETCH(QString, shown);
        QCOMPARE(SplitDateKey(key), parts);
        QCOMPARE(DateKeyToDisplay(key), shown);
    }

    void tempFolderEndsInSeparator()
    {
        const QString t = TempFolderPath();
        // Callers append file names straight onto this path, so it needs exactly one trailing
        // separator and never two.
        QVERIFY(t.endsWith(QLatin1Char('/')));
        QVERIFY(!t.endsWith(QLatin1String("//")));
    }

    void emptyTextsAndNullCommentsRoundTrip()
    {
        TestEnv env;
        auto db = env.open();
        RecordSet add = RecordSet::forTable(*db, QStringLiteral("students"));
        add.addNew();
        add.setField(QStringLiteral("first_name"), QStringLiteral("Ann"));
        // An empty string is stored as empty text and not as NULL. Comments is never set, so it
        // stays NULL, and the test tells these two cases apart.
        add.setField(QStringLiteral("Telephone"), QString(""));
        add.setField(QStringLiteral("Email_address"), QString(""));
        add.update();
        RecordSet rs(*db, QStringLiteral("SELECT * FROM students WHERE id = ?"), {db->lastInsertId()});
        QVERIFY(!rs.eof());
        // Field names are looked up without regard to case: FIRST_NAME finds first_name.
        QCOMPARE(rs.text(QStringLiteral("FIRST_NAME")), QStringLiteral("Ann"));
        QVERIFY(!rs.isNull(QStringLiteral("telephone")));
        // QString compares a null string and an empty string as equal, so this checks only that
        // the text is empty. The isNull check above is the one that tells it apart from NULL.
        QCOMPARE(rs.text(QStringLiteral("Telephone")), QString());
        QVERIFY(rs.isNull(QStringLiteral("Comments")));
        // A photo that was never set reports a size of 0 and does not fail.
        QCOMPARE(rs.fieldSize(QStringLiteral("photo")), 0);
    }

    void editAndDeleteThroughRecordSet()
    {
        TestEnv env;
        auto db = env.open();
        const qint32 a = seedAgency(*db, QStringLiteral("Old"));
        {
            RecordSet rs(*db, QStringLiteral("select * from Agencies where id = ?"), {a});
            rs.edit();
            // The name contains both an apostrophe and double quotes, and it must come back
            // exactly as written.
            rs.setField(QStringLiteral("Name"), QStringLiteral("O'Neill \"quoted\""));
            rs.update();
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT Name FROM Agencies")).toString(),
                 QStringLiteral("O'Neill \"quoted\""));
        const qint32 s = seedStudent(*db);
        for (int i = 0; i < 3; ++i)
            seedSignOff(*db, s, 1, 1, 20030101 + i);
        RecordSet rs(*db, QStringLiteral("select * from student_courses where student_id = ?"), {s});
        // Each row is deleted and then the cursor is advanced, so all three sign-offs must go and
        // moving past a deleted row must still reach the next one.
        while (!rs.eof()) {
            rs.deleteRow();
            rs.moveNext();
        }
        QCOMPARE(countRows(*db, QStringLiteral("Student_Courses")), 0);
    }

    void numberFieldsConvertNumericText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digits") << "20030105" << true;
        // A leading blank is still accepted as a number, while trailing letters cause a StoreError
        // instead of storing text.
        QTest::newRow("leading blank") << " 20030105" << true;
        QTest::newRow("letters") << "2003x" << false;
    }
    void numberFieldsConvertNumericText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TestEnv env;
        auto db = env.open();
        RecordSet add = RecordSet::forTable(*db, QStringLiteral("Student_Courses"));
        add.addNew();
        try {
            add.setField(QStringLiteral("Date_Started"), typed);
            add.update();
            QVERIFY(accepted);
            // The value must be stored with integer type, because date ranges and ordering compare
            // Date_Started as a number.
            QCOMPARE(db->scalar(QStringLiteral("SELECT typeof(Date_Started) FROM Student_Courses")).toString(),
                     QStringLiteral("integer"));
        } catch (const StoreError&) {
            QVERIFY(!accepted);
        }
    }

    void joinedColumnsAreFoundByBareName()
    {
        TestEnv env;
        auto db = env.open();
        const qint32 ag = seedAgency(*db, QStringLiteral("Blue"));
        seedCourse(*db, QStringLiteral("Open Water"), ag);
        RecordSet rs(*db, QStringLiteral("SELECT courses.ID, courses.Name, Agencies.Name as AgencyName FROM Agencies "
                                         "INNER JOIN courses ON Agencies.ID = courses.Agency"));
        // A bare "name" finds courses.Name, and the alias AgencyName is found in lower case. The
        // first course seeded into the empty table gets ID 1.
        QCOMPARE(rs.text(QStringLiteral("name")), QStringLiteral("Open Water"));
        QCOMPARE(rs.text(QStringLiteral("agencyname")), QStringLiteral("Blue"));
        QCOMPARE(rs.value(QStringLiteral("ID")).toInt(), 1);
    }

    void dateStartedOrdersAndComparesAsDates()
    {
        TestEnv env;
        auto db = env.open();
        // The rows are seeded out of order, 15 before 05, so the ORDER BY check shows that sorting
        // is by value and not by insertion.
        seedSignOff(*db, 1, 1, 1, 20030115);
        seedSignOff(*db, 1, 1, 1, 20030105);
        Statement st(*db, QStringLiteral("SELECT Date_Started FROM Student_Courses ORDER BY Date_Started"));
        QVERIFY(st.step());
        QCOMPARE(st.integer(0), 20030105);
        QVERIFY(st.step());
        QCOMPARE(st.integer(0), 20030115);
        // Of 20030105 and 20030115, only the second is greater than 20030110, which gives a count
        // of 1.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Student_Courses WHERE Date_Started > 20030110"))
                     .toInt(),
                 1);
    }

    void studentDeletedBeforeItsCourses()
    {
        TestEnv env;
        auto db = env.open();
        const qint32 s = seedStudent(*db);
        seedSignOff(*db, s, 1, 1, 20030105);
        // The student is deleted while its sign-off still refers to it, and that delete must
        // succeed before the courses are removed.
        db->exec(QStringLiteral("DELETE FROM Students WHERE ID = ?"), {s});
        db->exec(QStringLiteral("DELETE FROM Student_Courses WHERE Student_ID = ?"), {s});
        QCOMPARE(countRows(*db, QStringLiteral("Students")), 0);
        QCOMPARE(countRows(*db, QStringLiteral("Student_Courses")), 0);
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestEnv env;
        auto db = env.open();
        {
            Transaction tx(*db);
            seedAgency(*db, QStringLiteral("Gone"));
        }
        QCOMPARE(countRows(*db, QStringLiteral("Agencies")), 0);
    }

    // A statement whose values cannot all be bound is refused, and leaves no
    // unfinished statement behind that would keep the connection open.
    void badParametersLeaveNoStatement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unknown name") << "unknown";
        QTest::newRow("name left out") << "missing";
        QTest::newRow("numbered, one too many") << "numbered";
    }
    void badParametersLeaveNoStatement()
    {
        QFETCH(QString, kind);
        TestEnv env;
        auto db = env.open();
        const QString sql = QStringLiteral("SELECT * FROM Students WHERE ID = :ID");
        try {
            if (kind == QLatin1String("unknown"))
                Statement(*db, sql, Params{{":ID", 1}, {":Other", 2}});
            else if (kind == QLatin1String("missing"))
                Statement(*db, sql, Params{});
            else
                Statement(*db, QStringLiteral("SELECT * FROM Students WHERE ID = ?1"), QVariantList{1, 2});
            QFAIL("the statement must be refused");
        } catch (const StoreError& e) {
            // SQLITE_RANGE covers a name that the SQL lacks, a name left unbound, and a value past
            // the last numbered parameter: with ?1, the second value has no place.
            QCOMPARE(e.code(), 25); // SQLITE_RANGE
        }
        // sqlite3_next_stmt with nullptr returns the first prepared statement on the connection,
        // so nullptr here means the refused statement was finalized before the throw.
        QCOMPARE(sqlite3_next_stmt(db->handle(), nullptr), nullptr);
    }

    // An ID is read whole or not at all: cut to 32 bits, 4294967297 would
    // read as 1 and stand for another row.
    void idsAreReadWholeOrRefused_data()
    {
        QTest::addColumn<QString>("stored"); // SQL for the value of Courses.Agency
        QTest::addColumn<qint64>("id");      // what both readers give; 0 when refused
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("optionalNone"); // optionalId gives none instead
        const QString past = QStringLiteral(", where an ID from 1 to 2147483647 belongs");
        QTest::newRow("one") << "1" << qint64(1) << "" << false;
        // 2147483647 is the largest qint32, so Schema::MaxId must be read as it is.
        QTest::newRow("the highest ID") << "2147483647" << Schema::MaxId << "" << false;
        QTest::newRow("one past the highest")
            << "2147483648" << qint64(0) << "holds 2147483648 in the field Courses.Agency" + past << false;
        // 4294967297 is 2^32 + 1, and its low 32 bits are exactly 1.
        QTest::newRow("what 32 bits would read as 1")
            << "4294967297" << qint64(0) << "holds 4294967297 in the field Courses.Agency" + past << false;
        QTest::newRow("zero") << "0" << qint64(0) << "holds 0 in the field Courses.Agency" + past << false;
        QTest::newRow("negative") << "-5" << qint64(0) << "holds -5 in the field Courses.Agency" + past
                                  << false;
        // In the message, whole numbers appear bare, while a fraction or text appears in quotes.
        QTest::newRow("a fraction") << "1.5" << qint64(0)
                                    << "holds \"1.5\" in the field Courses.Agency" + past << false;
        QTest::newRow("text") << "'seven'" << qint64(0)
                              << "holds \"seven\" in the field Courses.Agency" + past << false;
        // For NULL, id() refuses, but optionalId() returns no value.
        QTest::newRow("null") << "NULL" << qint64(0)
                              << "holds a row without an ID in the field Courses.Agency" << true;
    }
    void idsAreReadWholeOrRefused()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, id);
        QFETCH(QString, refusal);
        QFETCH(bool, optionalNone);
        TestEnv env;
        auto db = env.open();
        seedCourse(*db, QStringLiteral("Open Water"), seedAgency(*db, QStringLiteral("Coral")));
        // The literal is placed straight into the SQL so that each row can store a value of any
        // type, including NULL and text, in the integer column.
        db->exec(QStringLiteral("UPDATE Courses SET Agency = %1").arg(stored));
        Statement q(*db, QStringLiteral("SELECT Agency FROM Courses"));
        QVERIFY(q.step());
        auto expectRefused = [&](const std::function<void()>& read) {
            try {
                read();
                QFAIL("the value must be refused");
            } catch (const StoreError& e) {
                QCOMPARE(e.code(), 20); // SQLITE_MISMATCH
                QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
                // Every refusal also tells the user to restore a backup, in addition to naming the
                // value and the field.
                QVERIFY2(e.message().contains(QLatin1String("restore a backup")), qPrintable(e.message()));
            }
        };
        // An empty refusal means the value is accepted: both readers must then return the same ID.
        if (refusal.isEmpty()) {
            QCOMPARE(qint64(q.id(0)), id);
            QCOMPARE(q.optionalId(0), std::optional<qint32>(qint32(id)));
            return;
        }
        expectRefused([&] { q.id(0); });
        if (optionalNone)
            QCOMPARE(q.optionalId(0), std::nullopt);
        else
            expectRefused([&] { q.optionalId(0); });
    }

    // A file or folder the user may not write: the message names the file and
    // says that nothing changed, whichever form of the code the engine used.
    void refusedWriteIsExplained()
    {
        TestEnv env;
        // The store is opened read-only, which makes every write fail in the same way a protected
        // file or folder would.
        Database readOnly(env.storePath(), Database::OpenMode::ReadOnly);
        auto expectExplained = [&](const std::function<void()>& write) {
            try {
                write();
                QFAIL("the write must be refused");
            } catch (const StoreError& e) {
                QCOMPARE(e.code(), 8); // SQLITE_READONLY
                // The path is compared in native-separator form, because that is how it appears in
                // the message.
                QVERIFY2(e.message().contains(QDir::toNativeSeparators(env.storePath())), qPrintable(e.message()));
                QVERIFY2(e.message().contains(QStringLiteral("Nothing was changed")), qPrintable(e.message()));
            }
        };
        expectExplained([&] { seedAgency(readOnly, QStringLiteral("Never")); });
        // The engine's code for a folder in which no journal can be made.
        expectExplained([&] { readOnly.check(8 | (6 << 8)); });
        auto db = env.open();
        // A normal connection opened afterwards sees no agencies, which confirms that the refused
        // insert left no trace.
        QCOMPARE(countRows(*db, QStringLiteral("Agencies")), 0);
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        // In these patterns, * matches any run of characters, ? matches one character, # matches
        // one digit, and [..] or [!..] matches a class or its negation. Matching ignores case,
        // including accented letters.
        QTest::newRow("contains, any case") << "*an*" << "ANNA" << true;
        QTest::newRow("contains in middle") << "*an*" << "Dan" << true;
        QTest::newRow("accented capital") << "*é*" << "ÉMILE" << true;
        QTest::newRow("no match") << "*xy*" << "Jane" << false;
        QTest::newRow("question mark") << "J?ne" << "Jane" << true;
        QTest::newRow("question needs one") << "J?ne" << "Jne" << false;
        QTest::newRow("digit") << "*#*" << "Ann2" << true;
        QTest::newRow("digit missing") << "*#*" << "Ann" << false;
        QTest::newRow("class") << "[a-c]*" << "bob" << true;
        QTest::newRow("class miss") << "[a-c]*" << "dan" << false;
        QTest::newRow("negated class") << "[!a-c]*" << "dan" << true;
        // % and _ are plain characters here, not SQL LIKE wildcards, so "*_*" does not match
        // "abc".
        QTest::newRow("percent literal") << "*%*" << "100%" << true;
        QTest::newRow("percent is not a wildcard") << "*%*" << "abc" << false;
        QTest::newRow("underscore literal") << "*_*" << "abc" << false;
        QTest::newRow("quote literal") << "*\"*" << "a\"b" << true;
        QTest::newRow("apostrophe") << "*'*" << "O'Neill" << true;
        // A [ with no closing ] is matched as itself.
        QTest::newRow("unclosed bracket is literal") << "*[*" << "a[b" << true;
        QTest::newRow("closing bracket is literal") << "*]*" << "a]b" << true;
        QTest::newRow("star alone matches empty") << "**" << "" << true;
        QTest::newRow("backslash") << "*\\*" << "a\\b" << true;
    }
    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(MatchesPattern(pattern, text), matches);
        // The SQL function agrees with the C++ one and never fails.
        TestEnv env;
        auto db = env.open();
        // Ambrix_like is a SQL function on the connection, and it must agree with MatchesPattern
        // on every row.
        QCOMPARE(db->scalar(QStringLiteral("SELECT ambrix_like(?, ?)"), {pattern, text}).toBool(), matches);
        // NULL text gives false instead of an error.
        QCOMPARE(db->scalar(QStringLiteral("SELECT ambrix_like(?, NULL)"), {pattern}).toBool(), false);
    }

    void namesSortAsAPersonExpects()
    {
        TestEnv env;
        auto db = env.open();
        for (const char* n : {"zeta", "Émile", "alpha", "Bravo", "eve"})
            seedAgency(*db, QString::fromUtf8(n));
        // PERSON ignores case and sorts É with E. In plain byte order, "Bravo" would come before
        // "alpha" and "Émile" would come after every ASCII name.
        Statement st(*db, QStringLiteral("SELECT Name FROM Agencies ORDER BY Name COLLATE PERSON"));
        QStringList got;
        while (st.step())
            got << st.text(0);
        QCOMPARE(got, (QStringList{"alpha", "Bravo", QString::fromUtf8("Émile"), "eve", "zeta"}));
    }

    void typedDates_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("key"); // empty: refused
        QTest::newRow("listed") << "5" << "March" << "1980" << "19800305";
        QTest::newRow("day typed 7") << "7" << "January" << "2001" << "20010107";
        // A month may be a full name, a three-letter start or a number, in any case.
        QTest::newRow("month any case") << "1" << "mArCh" << "2001" << "20010301";
        QTest::newRow("three letters") << "1" << "mar" << "2001" << "20010301";
        QTest::newRow("month number") << "1" << "3" << "2001" << "20010301";
        // The day is checked against the length of its month: 2000 is a leap year and 1999 is not.
        QTest::newRow("31 April") << "31" << "April" << "2001" << "";
        QTest::newRow("29 Feb 1999") << "29" << "February" << "1999" << "";
        QTest::newRow("29 Feb 2000") << "29" << "February" << "2000" << "20000229";
        // The year must be written with all four digits.
        QTest::newRow("two-digit year") << "1" << "May" << "80" << "";
        QTest::newRow("unknown month") << "1" << "Maybe" << "1980" << "";
        QTest::newRow("month 13") << "1" << "13" << "1980" << "";
        QTest::newRow("day 0") << "0" << "May" << "1980" << "";
        QTest::newRow("empty day") << "" << "May" << "1980" << "";
    }
    void typedDates()
    {
        QFETCH(QString, day);
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(QString, key);
        const auto date = ParseDateParts(day, month, year);
        // A refused date maps to an empty key. An accepted date becomes a zero-padded YYYYMMDD
        // key, so 5 March 1980 gives 19800305.
        QCOMPARE(date ? DateKey(*date) : QString(), key);
    }
};

AMBRIX_TEST_MAIN(TestStore)
#include "test_store.moc"
