// Backups crafted to hurt: triggers, views, wrong types, indexes that
// disagree with their tables, ID counters near and past the 32-bit limit,
// missing and extra columns, several at once. Each goes through the restore
// as the Restore command runs it. It is refused and the records stay as they
// were, or it is restored: then the records hold only our own schema, every
// value has its field's type, and a student and a sign-off can be added and
// deleted again without anything else changing.

#include "Faults.h"
#include "Gui.h"

#include "maintenance/StoreCopy.h"
#include "store/RecordStore.h"
#include "store/Schema.h"
#include "students/StudentRecords.h"
#include "training/SignOffRecords.h"

#include <QRandomGenerator>
#include <QSet>

namespace {
// One crafted change to a copy of the good records file. Its statements run in order inside one
// savepoint, so either all of them take effect or none do. keepsRows feeds the check that the
// restored rows match the good file's digest.
struct Ingredient
{
    QString what;
    QStringList sql;
    bool keepsRows; // the backup's rows as they were, only objects added
};

// The index is drawn uniformly from 0 to size-1, so the list must hold at least one entry for at()
// to have something to return.
QString Pick(QRandomGenerator& gen, const QStringList& from)
{
    return from.at(gen.bounded(int(from.size())));
}

// The table rebuilt without its declared types or key, so that any value fits.
QStringList Loosened(const QString& t)
{
    // The copy is taken before the drop, and the rename gives it back the original name, so later
    // statements in the same ingredient address the loosened table. Triggers and indexes on the
    // old table go with the drop.
    return {QStringLiteral("CREATE TABLE %1_loose AS SELECT * FROM %1").arg(t),
            QStringLiteral("DROP TABLE %1").arg(t),
            QStringLiteral("ALTER TABLE %1_loose RENAME TO %1").arg(t)};
}

// The tables, field and event are drawn before the case is chosen, so every call advances gen the
// same way up to the switch. With the caller's fixed seed, the same ingredients come out in every
// run.
Ingredient RandomIngredient(QRandomGenerator& gen)
{
    const QStringList tables = Schema::TableNames();
    const QString t = Pick(gen, tables);
    const QString other = Pick(gen, tables);
    const QStringList fields = Schema::ColumnNames(t);
    const QString field = Pick(gen, fields);
    const QString when =
        Pick(gen, {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")});
    // Cases 0 to 8 and the default give ten kinds of damage, each about equally likely.
    switch (gen.bounded(10)) {
    // An AFTER trigger that empties another table, or the same one, on every matching write. The
    // number makes a name clash unlikely but not impossible; if CREATE fails, the savepoint drops
    // the ingredient. The stored rows are untouched, hence keepsRows.
    case 0:
        return {QStringLiteral("trigger on %1 %2 emptying %3").arg(when, t, other),
                {QStringLiteral("CREATE TRIGGER crafted_%1 AFTER %2 ON %3 BEGIN DELETE FROM %4; END")
                     .arg(gen.bounded(1000000))
                     .arg(when, t, other)},
                true};
    // RAISE(ABORT) fires before every matching statement. If such a trigger survived a restore,
    // the add or delete in UseProblem would fail.
    case 1:
        return {
            QStringLiteral("trigger refusing every %1 on %2").arg(when, t),
            {QStringLiteral("CREATE TRIGGER crafted_%1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'no'); END")
                 .arg(gen.bounded(1000000))
                 .arg(when, t)},
            true};
    // The table's name now belongs to a view, and its rows live on under the _kept name. The
    // INSTEAD OF trigger lets inserts through the view succeed while storing nothing.
    case 2:
        return {QStringLiteral("%1 a view dropping what is added").arg(t),
                {QStringLiteral("ALTER TABLE %1 RENAME TO %1_kept").arg(t),
                 QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %1_kept").arg(t),
                 QStringLiteral("CREATE TRIGGER %1_drop INSTEAD OF INSERT ON %1 BEGIN SELECT 1; END").arg(t)},
                false};
    // Values the ID key must not hold: a fraction, text, a negative, two values above the
    // 2147483647 limit that TypeProblem allows, NULL and a blob.
    case 3: {
        const QString value =
            Pick(gen, {QStringLiteral("1.5"), QStringLiteral("'seven'"), QStringLiteral("-3"),
                       QStringLiteral("4294967297"), QStringLiteral("2147483648"), QStringLiteral("NULL"),
                       QStringLiteral("x'01'")});
        // The ID is an integer key before loosening, which is why Loosened runs first: only after
        // it can the UPDATE store these values. Only the row with the highest rowid is changed.
        return {
            QStringLiteral("an ID of %1 set to %2").arg(t, value),
            Loosened(t) << QStringLiteral("UPDATE %1 SET ID = %2 WHERE rowid = (SELECT max(rowid) FROM %1)")
                               .arg(t, value),
            false};
    }
    // For the ID field, the first row is copied, giving two rows one ID. A key would refuse that,
    // so the table is loosened first.
    case 4: {
        if (field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            return {QStringLiteral("two rows of %1 with one ID").arg(t),
                    Loosened(t) << QStringLiteral("INSERT INTO %1 SELECT * FROM %1 WHERE rowid = (SELECT "
                                                  "min(rowid) FROM %1)")
                                       .arg(t),
                    false};
        // Values that may not fit the field's declared type, including a blob of 70000 zero bytes.
        const QString value =
            Pick(gen, {QStringLiteral("x'00ff10'"), QStringLiteral("12345"), QStringLiteral("2.5"),
                       QStringLiteral("'text'"), QStringLiteral("NULL"), QStringLiteral("zeroblob(70000)")});
        // The UPDATE has no WHERE, so every row of the table gets the value. On a NOT NULL field,
        // NULL makes it throw, and the ingredient is rolled back.
        return {QStringLiteral("%1.%2 set to %3").arg(t, field, value),
                {QStringLiteral("UPDATE %1 SET %2 = %3").arg(t, field, value)},
                false};
    }
    // Counter values just below, at and above 2147483647, a negative, the largest 64-bit integer
    // and a text. When the table has no row in sqlite_sequence, the update matches nothing and
    // still counts as applied.
    case 5: {
        const QString seq = Pick(gen, {QStringLiteral("2147483646"), QStringLiteral("2147483647"),
                                       QStringLiteral("4294967296"), QStringLiteral("-5"),
                                       QStringLiteral("9223372036854775807"), QStringLiteral("'many'")});
        return {QStringLiteral("counter of %1 at %2").arg(t, seq),
                {QStringLiteral("UPDATE sqlite_sequence SET seq = %2 WHERE name = '%1'").arg(t, seq)},
                true};
    }
    case 6: {
        const QString a = Pick(gen, fields), b = Pick(gen, fields);
        // The index is built over (a, b), then its stored SQL is rewritten to (b, a), so the
        // schema text and the index contents disagree. Because the name is fixed, a second draw of
        // this case in the same backup fails and is rolled back.
        return {QStringLiteral("index on %1 disagreeing with its table").arg(t),
                {QStringLiteral("CREATE INDEX crafted_idx ON %1(%2, %3)").arg(t, a, b),
                 QStringLiteral("PRAGMA writable_schema=ON"),
                 QStringLiteral(
                     "UPDATE sqlite_master SET sql = 'CREATE INDEX crafted_idx ON %1(%3, %2)' WHERE name = "
                     "'crafted_idx'")
                     .arg(t, a, b),
                 QStringLiteral("PRAGMA writable_schema=OFF")},
                true};
    }
    // Existing rows take the default 'x', so the column can be NOT NULL. The restore must not
    // carry the extra column over.
    case 7:
        return {QStringLiteral("extra NOT NULL column on %1").arg(t),
                {QStringLiteral("ALTER TABLE %1 ADD COLUMN Extra TEXT NOT NULL DEFAULT 'x'").arg(t)},
                true};
    // SQLite refuses DROP COLUMN on a primary key or an indexed column. In that case the statement
    // throws and the savepoint undoes the ingredient.
    case 8:
        return {QStringLiteral("%1 without %2").arg(t, field),
                {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, field)},
                false};
    // Three objects with fixed names. Drawing this case twice for one backup makes the second
    // attempt fail and roll back.
    default:
        return {QStringLiteral("extra table, view and index"),
                {QStringLiteral("CREATE TABLE Crafted (x)"), QStringLiteral("INSERT INTO Crafted VALUES (1)"),
                 QStringLiteral("CREATE VIEW CraftedView AS SELECT * FROM %1").arg(t),
                 QStringLiteral("CREATE INDEX crafted_extra ON %1(%2)").arg(t, field)},
                true};
    }
}

// Our own schema objects, as a fresh records file has them.
QSet<QString> SchemaOf(const QString& path)
{
    // Each sqlite_master row becomes one type|name|tbl_name|sql string. Two files compare equal
    // only if every object matches in all four, down to its exact SQL text, so a rewritten index
    // or an extra trigger shows up as a difference.
    QSet<QString> objects;
    Database db(path);
    Statement st(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
    while (st.step())
        objects.insert(QStringList{st.text(0), st.text(1), st.text(2), st.text(3)}.join(QLatin1Char('|')));
    return objects;
}

// Every stored value has its field's type; IDs and counters stay within 31 bits.
QString TypeProblem(const QString& path)
{
    Database db(path);
    for (const QString& t : Schema::TableNames()) {
        Statement info(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"), {t});
        while (info.step()) {
            const QString field = info.text(0);
            const QString declared = info.text(1).toUpper();
            // The expected storage class: integer for ID, and otherwise by declared type. BIGINT
            // gives integer, BLOB gives blob, and anything else, VARCHAR(50) or REAL among them,
            // gives text. NULL is allowed in any field.
            const QString wanted = field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0
                                       ? QStringLiteral("integer")
                                   : declared.contains(QLatin1String("INT"))  ? QStringLiteral("integer")
                                   : declared.contains(QLatin1String("BLOB")) ? QStringLiteral("blob")
                                                                              : QStringLiteral("text");
            // Identifiers are double-quoted so names that are SQL keywords still parse. LIMIT 1
            // makes the query return the first offending storage class, or a null variant when
            // every value fits.
            const QVariant bad = db.scalar(
                QStringLiteral(
                    "SELECT typeof(\"%2\") FROM \"%1\" WHERE typeof(\"%2\") NOT IN (?1, 'null') LIMIT 1")
                    .arg(t, field),
                {wanted});
            if (!bad.isNull())
                return QStringLiteral("%1.%2 holds a %3 value").arg(t, field, bad.toString());
        }
        // `far` only fetches an example for the message. A NULL ID would also come back as a null
        // variant, just as if there were no row, so the count decides whether an ID lies outside 1
        // to 2147483647.
        const QVariant far = db.scalar(
            QStringLiteral("SELECT ID FROM \"%1\" WHERE ID IS NULL OR ID < 1 OR ID > 2147483647 LIMIT 1")
                .arg(t));
        if (db.scalar(
                  QStringLiteral("SELECT count(*) FROM \"%1\" WHERE ID IS NULL OR ID < 1 OR ID > 2147483647")
                      .arg(t))
                .toLongLong() > 0)
            return QStringLiteral("%1 holds the ID %2").arg(t, far.toString());
    }
    // In SQLite, text sorts above every number, so a text counter such as 'many' satisfies seq >
    // 2147483647 and is reported here. A counter of exactly 2147483647 passes and is handled in
    // UseProblem.
    const QVariant seq = db.scalar(QStringLiteral(
        "SELECT name || ' ' || seq FROM sqlite_sequence WHERE seq > 2147483647 OR seq < 0 LIMIT 1"));
    if (!seq.isNull())
        return QStringLiteral("an ID counter is out of range: %1").arg(seq.toString());
    return {};
}

// Adds a student with a sign-off and deletes them again: the rest of the
// records must come through untouched.
QString UseProblem(const QString& store, QString* refusedAtLimit)
{
    // The rows digest before the add. Every way out of this function compares against it, except
    // an early return on a wrong ID or card.
    const QByteArray before = RecordsDigest(store);
    qint32 added = 0;
    try {
        Database db(store);
        // The lowest course ID, and the lowest instructor whose agency exists. On an empty table
        // min() yields NULL, which converts to 0, and the sign-off step below is then skipped.
        const qint32 course = qint32(db.scalar(QStringLiteral("SELECT min(ID) FROM Courses")).toLongLong());
        const qint32 instructor =
            qint32(db.scalar(QStringLiteral("SELECT min(i.ID) FROM Instructors AS i INNER "
                                            "JOIN Agencies AS a ON a.ID = i.Agency"))
                       .toLongLong());
        // The new ID must exceed the highest existing one. That catches a counter restored below
        // rows that already use its next values. With no students, highest is 0.
        const qint64 highest = db.scalar(QStringLiteral("SELECT max(ID) FROM Students")).toLongLong();
        // The chained assignment stores the ID in `added` as soon as AddStudent returns, so the
        // catch block can remove the student if a later step throws.
        const qint32 id = added = AddStudent(CardFor(QStringLiteral("After"), 1), std::nullopt);
        if (id <= highest)
            return QStringLiteral("the new student got ID %1, not above %2").arg(id).arg(highest);
        const std::optional<StudentCard> card = LoadStudent(id);
        if (!card || !CardProblem(*card, QStringLiteral("After"), 1).isEmpty())
            return QStringLiteral("the new student %1 did not come back as saved").arg(id);
        // The sign-off is tried only when both a course and an instructor with an agency were
        // found. Any missing part reported back counts as a refusal.
        if (course > 0 && instructor > 0 &&
            AddSignOff(id, course, instructor, QDate(2022, 2, 2)).missing != SignOffAdd::None)
            return QStringLiteral("a sign-off for the new student was refused");
        // The stamp comes from the reloaded card, as the delete of a loaded student would use it.
        DeleteStudent(id, card->stamp);
    } catch (const std::exception& e) {
        // A counter restored at the last ID refuses the next add with a
        // message and changes nothing: the school learns why.
        const QString message = QString::fromLocal8Bit(e.what());
        // A student added before the throw is deleted first, so the digest comparison below sees
        // only what the failure itself left behind. Without a loadable card, a default stamp is
        // used.
        if (added > 0)
            DeleteStudent(added, LoadStudentText(added).value_or(StudentCard()).stamp);
        bool atLimit = false;
        {
            Database db(store);
            // The counter stands at Schema::MaxId, meaning the last ID is already taken.
            atLimit =
                !db.scalar(QStringLiteral("SELECT 1 FROM sqlite_sequence WHERE seq = ?1"), {Schema::MaxId})
                     .isNull();
        }
        // A throw is accepted only when all three hold: the counter is at MaxId, the message
        // mentions "used up", and the rows equal their state before. Any other exception is a
        // failure.
        if (!atLimit || !message.contains(QLatin1String("used up")) || RecordsDigest(store) != before)
            return QStringLiteral("adding a student afterwards failed: %1").arg(message);
        *refusedAtLimit = message;
        return {};
    }
    // After a clean add and delete, the digest must match byte for byte, so a trigger or cascade
    // that touched other rows is caught.
    if (RecordsDigest(store) != before)
        return QStringLiteral("adding and deleting a student changed other rows");
    return {};
}
} // namespace

// The program's records are seeded once and kept as bytes and a digest. The bytes reset the file
// before each variant; the digest shows whether a refusal left it changed. The good file uses a
// different seed and sizes, so its rows are distinguishable after a restore.
CaseResult CaseCraftedBackups(const Options& o)
{
    CaseResult r;
    ProgramFolder pf;
    SeedRecords(pf.store(), QStringLiteral("L"), 20, 500, 30);
    const QByteArray pristine = ReadAll(pf.store());
    const QByteArray pristineDigest = FileDigest(pf.store());
    QTemporaryDir side;
    const QString good = side.filePath(QStringLiteral("good.mdb"));
    MakeRecordsFile(good, QStringLiteral("G"), 40, 500, 60);
    const QByteArray goodRows = RecordsDigest(good);
    const QString fresh = side.filePath(QStringLiteral("fresh.mdb"));
    CreateRecordStore(fresh);
    const QSet<QString> ours = SchemaOf(fresh);

    // The fixed seed makes the same sequence of crafted backups on every run, so a failure can be
    // reproduced.
    QRandomGenerator gen(4242);
    const int variants = Tries(o, 300, 30);
    int restored = 0;
    for (int v = 0; v < variants; ++v) {
        const QString backup = side.filePath(QStringLiteral("crafted%1.mdb").arg(v));
        // Each variant starts from an unmodified copy of the good file.
        QFile::copy(good, backup);
        QStringList applied;
        bool keepsRows = true;
        {
            Database db(backup);
            // IF EXISTS keeps this from failing on a file without the trigger. A restore must
            // still give the fresh file's schema.
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS Students_ID_limit"));
            // Between one and three ingredients are drawn, each applied to what the earlier ones
            // made.
            for (int k = 1 + gen.bounded(3); k > 0; --k) {
                const Ingredient in = RandomIngredient(gen);
                try {
                    // The savepoint lets a failing ingredient be undone on its own while earlier
                    // ones stay.
                    db.exec(QStringLiteral("SAVEPOINT crafting"));
                    for (const QString& sql : in.sql)
                        db.exec(sql);
                    db.exec(QStringLiteral("RELEASE crafting"));
                    applied << in.what;
                    // The rows are expected to match the good file only when every applied
                    // ingredient kept them.
                    keepsRows = keepsRows && in.keepsRows;
                } catch (const StoreError&) {
                    // Not possible on what earlier ingredients made of it.
                    db.exec(QStringLiteral("ROLLBACK TO crafting"));
                    db.exec(QStringLiteral("RELEASE crafting"));
                }
            }
        }
        // A backup no ingredient could be applied to adds no result, so it is not counted among
        // the variants tried.
        if (applied.isEmpty())
            continue;
        const QString what = QStringLiteral("backup with %1").arg(applied.join(QLatin1String(", ")));
        // The records go back to the seeded bytes before every restore, so each variant starts
        // from the same state.
        WriteAll(pf.store(), pristine);
        bool accepted = false;
        QString problem;
        try {
            PreparedRestore restore;
            // Only an Ok check commits. Any other check result, or a StoreError, leaves `accepted`
            // false and counts as a refusal.
            if (restore.prepare(backup) == BackupCheck::Ok) {
                restore.commit();
                accepted = true;
            }
        } catch (const StoreError& e) {
            r.note(QStringLiteral("a refusal: Error %1: %2").arg(e.code()).arg(e.message().left(120)));
        }
        if (!accepted) {
            // A refusal must leave the records file byte for byte as it was.
            if (FileDigest(pf.store()) != pristineDigest)
                problem = QStringLiteral("refused, but the records file changed");
        } else {
            ++restored;
            // The checks run in order, and each runs only if the earlier ones found nothing, so
            // the first problem is the one reported.
            problem = JournalModeProblem(pf.store());
            if (problem.isEmpty() && Integrity(pf.store()) != QLatin1String("ok"))
                problem = QStringLiteral("integrity check: ") + Integrity(pf.store()).left(200);
            if (problem.isEmpty()) {
                const QSet<QString> now = SchemaOf(pf.store());
                // Only objects that the records have and a fresh file lacks are listed. A missing
                // object still makes the sets differ but appears in no message.
                if (now != ours)
                    problem =
                        QStringLiteral("the records hold objects that are not ours: %1")
                            .arg(QStringList((now - ours).values()).join(QLatin1String("; ")).left(200));
            }
            if (problem.isEmpty())
                problem = TypeProblem(pf.store());
            if (problem.isEmpty() && keepsRows && RecordsDigest(pf.store()) != goodRows)
                problem = QStringLiteral("the backup's rows did not come through as they were");
            // A backup's sign-offs may point to rows it lacks: they are copied
            // as they are (the lists never show them), so that is not checked.
            if (problem.isEmpty()) {
                QString refusal;
                // The add-and-delete check runs last, on records that have passed every other
                // check.
                problem = UseProblem(pf.store(), &refusal);
                if (!refusal.isEmpty())
                    r.note(QStringLiteral("an add after a counter restored at the last ID: \"%1\"")
                               .arg(refusal));
            }
        }
        // Each variant adds one result, empty when nothing was wrong, prefixed with the
        // ingredients applied.
        r.add(problem.isEmpty() ? QString() : what + QStringLiteral(": ") + problem);
        QFile::remove(backup);
    }
    // `restored` counts accepted backups; the rest of the variants tried were refused.
    r.notes.prepend(
        QStringLiteral("%1 of %2 crafted backups restored, the rest refused").arg(restored).arg(r.tried));
    return r;
}
