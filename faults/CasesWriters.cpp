// Two copies of the program at work on the same few rows at once: cards
// edited and saved, students, courses and instructors deleted, sign-offs
// added and taken back. Afterwards every line a copy reported is checked
// against the records' content: no save overwrote a change it had not seen,
// no refusal was without cause, and no sign-off points to a deleted row.

#include "Faults.h"
#include "Gui.h"

#include "store/RecordStore.h"

#include <QHash>
#include <QSet>

namespace {
// A snapshot of the records after both copies have stopped, in the terms the report lines use.
struct Final
{
    // The Comments column serves as the card's version, a single word such as "Seeded3" or a tag
    // followed by a number.
    QHash<qint32, QString> versions; // student ID -> the card's version (its comments)
    QHash<qint32, StudentCard> cards;
    // A sign-off ID maps to three IDs in this order: student, course, instructor.
    QHash<qint32, QList<qint32>> signOffs; // ID -> student, course, instructor
    // The keys are the same words, "course" and "instructor", that appear on the report lines.
    QHash<QString, QSet<qint32>> rows;     // "course", "instructor" -> IDs
};

Final ReadFinal(const QString& store)
{
    Final f;
    Database db(store);
    {
        Statement st(db, QStringLiteral("SELECT ID, Comments FROM Students"));
        while (st.step())
            f.versions.insert(qint32(st.integer(0)), st.text(1));
    }
    // A student whose card cannot be loaded gets an empty card, which the card check later
    // reports.
    for (auto it = f.versions.cbegin(); it != f.versions.cend(); ++it)
        f.cards.insert(it.key(), LoadStudent(it.key()).value_or(StudentCard()));
    Statement sc(db, QStringLiteral("SELECT ID, Student_ID, Course_ID, Instructor_ID FROM Student_Courses"));
    while (sc.step())
        f.signOffs.insert(qint32(sc.integer(0)),
                          {qint32(sc.integer(1)), qint32(sc.integer(2)), qint32(sc.integer(3))});
    for (const char* kind : {"course", "instructor"}) {
        Statement st(db, QStringLiteral("SELECT ID FROM %1")
                             .arg(kind == QLatin1String("course") ? QStringLiteral("Courses")
                                                                  : QStringLiteral("Instructors")));
        while (st.step())
            f.rows[QLatin1String(kind)].insert(qint32(st.integer(0)));
    }
    return f;
}

// The version text of a card made by CardFor: tag and number.
QString CardVersionProblem(const StudentCard& card, const QString& version)
{
    // Trailing digits are split off as the number. For example, "A17" gives tag "A" and number 17,
    // and "17" gives an empty tag.
    qsizetype digits = version.size();
    while (digits > 0 && version.at(digits - 1).isDigit())
        --digits;
    return CardProblem(card, version.left(digits), version.mid(digits).toInt());
}
} // namespace

CaseResult CaseTwoWriters(const Options& o)
{
    CaseResult r;
    ProgramFolder pf;
    // Each seeded student's Comments becomes "Seeded" followed by its ID, a distinct first version
    // with no spaces.
    SeedRecords(pf.store(), QStringLiteral("W"), 6, 200, 12);
    {
        // More courses and instructors to delete, all of the seeded agency.
        Database db(pf.store());
        // Versions travel in one word on the copies' report lines.
        db.exec(QStringLiteral("UPDATE Students SET Comments = 'Seeded' || ID"));
        // Courses 2 to 4 and instructors 2 to 4 are added, so there are more rows for the copies
        // to delete.
        for (int i = 2; i <= 4; ++i) {
            db.exec(QStringLiteral("INSERT INTO Courses (Name, Agency) VALUES (?1, 1)"),
                    {QStringLiteral("Course %1").arg(i)});
            db.exec(
                QStringLiteral("INSERT INTO Instructors (Instructor, Agency_No, Agency) VALUES (?1, '9', 1)"),
                {QStringLiteral("Instructor %1").arg(i)});
        }
    }
    // This is the starting version of each student. "added" lines add the students created during
    // the run.
    QHash<qint32, QString> initial = ReadFinal(pf.store()).versions;

    const int actions = Tries(o, 3000, 250);
    const QStringList tags = {QStringLiteral("A"), QStringLiteral("B")};
    QList<std::shared_ptr<WorkerProcess>> writers;
    // Both copies get the same folder and number of actions, their own tag, and distinct last
    // arguments (7 and 8).
    for (int w = 0; w < tags.size(); ++w)
        writers << std::make_shared<WorkerProcess>(QStringList{QStringLiteral("writer"), pf.path(),
                                                               tags.at(w), QString::number(actions),
                                                               QString::number(w + 7)});
    QList<QStringList> reports;
    for (const auto& w : writers) {
        // Each copy is allowed up to 600000 ms. A report without "finished" is recorded with the
        // exit code and its last three lines.
        w->finish(600000);
        reports << w->lines();
        if (!reports.last().contains(QStringLiteral("finished")))
            r.add(QStringLiteral("a copy did not finish (exit %1): %2")
                      .arg(w->exitCode())
                      .arg(reports.last().mid(reports.last().size() - 3).join(QLatin1String(" / "))));
    }

    const QString integrity = Integrity(pf.store());
    r.add(integrity == QLatin1String("ok") ? QString()
                                           : QStringLiteral("integrity check: ") + integrity.left(200));
    // An integrity failure and orphaned sign-offs are recorded here, independent of what the
    // copies reported.
    r.add(OrphanProblem(pf.store()));
    const Final end = ReadFinal(pf.store());

    // Everything reported, by kind, from both copies.
    struct Save
    {
        qint32 id;
        QString from, to;
    };
    QList<Save> saves;
    QSet<qint32> deleted, unsigned_;
    QHash<QString, QSet<qint32>> removed;
    QList<QStringList> lines;
    // Lines split on spaces: "saved id from to", "added id version", "deleted id", "unsigned
    // signoff", "removed kind id".
    for (const QStringList& report : std::as_const(reports)) {
        for (const QString& line : report) {
            const QStringList f = line.split(QLatin1Char(' '));
            lines << f;
            const QString kind = f.value(0);
            if (kind == QLatin1String("saved"))
                saves.append({f.value(1).toInt(), f.value(2), f.value(3)});
            else if (kind == QLatin1String("added"))
                initial.insert(f.value(1).toInt(), f.value(2));
            else if (kind == QLatin1String("deleted"))
                deleted.insert(f.value(1).toInt());
            else if (kind == QLatin1String("unsigned"))
                unsigned_.insert(f.value(1).toInt());
            else if (kind == QLatin1String("removed"))
                removed[f.value(1)].insert(f.value(2).toInt());
        }
    }
    // "next" keeps one successor per version. "branches" counts every save made from that version,
    // so a second save over the same card is still seen even though next keeps only one.
    QHash<qint32, QHash<QString, QString>> next; // student -> from -> to
    QHash<qint32, QHash<QString, int>> branches;
    for (const Save& s : std::as_const(saves)) {
        next[s.id].insert(s.from, s.to);
        ++branches[s.id][s.from];
    }
    // Each student's saves form one line from its first card to its last.
    QHash<qint32, QString> last;
    QHash<qint32, QSet<QString>> reached;
    // Each chain is followed from the student's first version through next, stopping at a version
    // already reached so a cycle cannot loop. For example, Seeded3 → A5 → B2 gives last B2, with
    // all three versions reached.
    for (auto it = initial.cbegin(); it != initial.cend(); ++it) {
        QString v = it.value();
        reached[it.key()].insert(v);
        while (next.value(it.key()).contains(v) && !reached[it.key()].contains(next[it.key()][v])) {
            v = next[it.key()][v];
            reached[it.key()].insert(v);
        }
        last.insert(it.key(), v);
    }

    int busy = 0;
    QHash<QString, int> kinds;
    for (const QStringList& f : std::as_const(lines)) {
        const QString kind = f.value(0);
        ++kinds[kind];
        const qint32 a = f.value(1).toInt();
        // A student is gone when its ID is absent from the final records.
        const bool gone = !end.versions.contains(a);
        QString problem;
        if (kind == QLatin1String("saved")) {
            const QString from = f.value(2), to = f.value(3);
            // More than one save from the same card means a save was made over a change it had not
            // seen. A target outside the chain means that save was lost.
            if (branches[a][from] > 1)
                problem =
                    QStringLiteral("student %1: %2 saves were made over card %3; all but one overwrote a "
                                   "change they had not seen")
                        .arg(a)
                        .arg(branches[a][from])
                        .arg(from);
            else if (!reached[a].contains(to))
                problem = QStringLiteral("student %1: save %2 -> %3 is not in the line of its saves")
                              .arg(a)
                              .arg(from, to);
        } else if (kind == QLatin1String("changed")) {
            // A refusal as "changed meanwhile" is justified if the student is gone, or if someone
            // saved over the card the refused save started from.
            if (!gone && !next.value(a).contains(f.value(2)))
                problem =
                    QStringLiteral("student %1: a save was refused as changed meanwhile, but nobody saved "
                                   "over card %2")
                        .arg(a)
                        .arg(f.value(2));
        } else if (kind == QLatin1String("gone") || kind == QLatin1String("absent")) {
            // A student reported missing must be absent at the end and deleted by one of the
            // copies.
            if (!gone || !deleted.contains(a))
                problem = QStringLiteral("student %1 was reported missing but was not deleted").arg(a);
        } else if (kind == QLatin1String("deleted")) {
            if (!gone)
                problem = QStringLiteral("student %1 was deleted but is there").arg(a);
        } else if (kind == QLatin1String("added")) {
            // A student added but absent at the end must have been deleted by a copy.
            if (gone && !deleted.contains(a))
                problem = QStringLiteral("student %1 was added but is missing").arg(a);
        } else if (kind == QLatin1String("signed")) {
            // The line carries sign-off ID, student, course and instructor. If present, the
            // sign-off must be unchanged. If absent, it must have been taken back or its student
            // deleted.
            const QList<qint32> want = {f.value(2).toInt(), f.value(3).toInt(), f.value(4).toInt()};
            if (end.signOffs.contains(a)) {
                if (end.signOffs.value(a) != want)
                    problem = QStringLiteral("sign-off %1 points elsewhere than it was written").arg(a);
            } else if (!unsigned_.contains(a) && !deleted.contains(want.at(0))) {
                problem = QStringLiteral("sign-off %1 was written but is missing").arg(a);
            }
        } else if (kind == QLatin1String("refused")) {
            const QString what = f.value(1);
            // The first word after "refused" names the missing kind, and that kind's ID is taken
            // from its place among student (2), course (3) and instructor (4).
            const qint32 id = f.value(what == QLatin1String("student")  ? 2
                                      : what == QLatin1String("course") ? 3
                                                                        : 4)
                                  .toInt();
            const bool there = what == QLatin1String("student") ? end.versions.contains(id)
                                                                : end.rows.value(what).contains(id);
            // A refusal is wrong only if the row it called missing is present in the final
            // records.
            if (there)
                problem = QStringLiteral("a sign-off was refused for a missing %1 %2, which is there")
                              .arg(what)
                              .arg(id);
        } else if (kind == QLatin1String("unsigned")) {
            if (end.signOffs.contains(a))
                problem = QStringLiteral("sign-off %1 was taken back but is there").arg(a);
        } else if (kind == QLatin1String("removed")) {
            // A course or instructor reported deleted must be absent from the final records.
            if (end.rows.value(f.value(1)).contains(f.value(2).toInt()))
                problem = QStringLiteral("%1 %2 was deleted but is there").arg(f.value(1), f.value(2));
        } else if (kind == QLatin1String("vanished")) {
            const qint32 id = f.value(2).toInt();
            // A row reported gone must be absent at the end and listed in some copy's "removed"
            // lines.
            if (end.rows.value(f.value(1)).contains(id) || !removed.value(f.value(1)).contains(id))
                problem = QStringLiteral("%1 %2 was reported gone, but the other copy did not delete it")
                              .arg(f.value(1))
                              .arg(id);
        } else if (kind == QLatin1String("used")) {
            const qint32 id = f.value(2).toInt();
            // A delete refused as in use is fine unless the row later disappeared without any copy
            // reporting that it removed it.
            if (!end.rows.value(f.value(1)).contains(id) && !removed.value(f.value(1)).contains(id))
                problem =
                    QStringLiteral("%1 %2 was in use, then vanished unreported").arg(f.value(1)).arg(id);
        } else if (kind == QLatin1String("error")) {
            // Waiting out the other copy's lock ends in a busy message: a
            // refusal that says why, not a loss.
            if (f.value(1) == QLatin1String("5:"))
                ++busy;
            else
                problem = QStringLiteral("an action failed: %1").arg(f.join(QLatin1Char(' ')));
        } else if (kind != QLatin1String("none") && kind != QLatin1String("made")) {
            // Other kinds, such as "finished", add nothing. "none" and "made" fall through and add
            // an empty problem.
            continue; // "finished"
        }
        r.add(problem);
    }
    // Each card left is whole, and the last of its line of saves.
    for (auto it = end.versions.cbegin(); it != end.versions.cend(); ++it) {
        QString problem;
        // A card whose version is still a seeded one has no tag and number to check, so only cards
        // saved by the copies go through the card check.
        if (it.value() != last.value(it.key()))
            problem = QStringLiteral("student %1 holds card %2, but its last save was %3")
                          .arg(it.key())
                          .arg(it.value(), last.value(it.key()));
        else if (!it.value().startsWith(QLatin1String("Seeded")))
            problem = CardVersionProblem(end.cards.value(it.key()), it.value());
        r.add(problem);
    }
    // Shows that the copies really got in each other's way.
    r.note(QStringLiteral("%1 saves, %2 refused as changed meanwhile, %3 on a deleted card; %4 sign-offs "
                          "written, %5 refused for a deleted row; %6 deletes refused as in use; %7 busy")
               .arg(saves.size())
               .arg(kinds.value(QStringLiteral("changed")))
               .arg(kinds.value(QStringLiteral("gone")))
               .arg(kinds.value(QStringLiteral("signed")))
               .arg(kinds.value(QStringLiteral("refused")))
               .arg(kinds.value(QStringLiteral("used")))
               .arg(busy));
    return r;
}
