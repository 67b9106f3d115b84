/*
 * Times the query figures: searching through the search window, opening the details view with the
 * big photo, and loading one student's course list. Each is paired with a more direct way of doing
 * the same work. queryFigures points the program at the main data set and runs the three in order,
 * appending Rows. The course-list and start-up figures switch data sets and return to main at
 * their end. The search and details figures each yield two rows sharing one product timer: one row
 * with a goal, one shown only for comparison.
 */
#include "Anchors.h"
#include "Figures.h"

#include "app/MainWindow.h"
#include "shell/ListView.h"
#include "store/AppState.h"
#include "students/Student_Search.h"
#include "students/Student_view.h"
#include "training/Course_Input.h"

#include <QApplication>

namespace {

// Search through the window: both boxes empty, and "an" in first names.
void searchFigures(const QString& mainDb, int pairs, MainWindow* main, std::vector<Row>& rows)
{
    auto* search = main->showWindow<Student_Search>();
    for (const QString& typed : {QString(), QStringLiteral("an")}) {
        // This untimed search only reads the row count for the figure's title.
        clickSearch(search, typed);
        const int found = search->findChild<ListView*>(QStringLiteral("searchList"))->count();
        const QString figure = typed.isEmpty()
                                   ? QStringLiteral("Search, both boxes empty (%1 rows)").arg(found)
                                   : QStringLiteral("Search \"an\" in first names (%1 rows)").arg(found);
        // Captured by reference and reused for both rows; each row's runPairs takes its own
        // product timings.
        auto product = [&] { return timeMs([&] { clickSearch(search, typed); }); };
        rows.push_back(
            {figure, QStringLiteral("C API, in process"),
             runPairs(pairs, product, [&] { return timeMs([&] { searchAnchor(mainDb, typed); }); }), 2,
             QStringLiteral("each cell made a text, as a list needs it")});
        // The unbound form puts the typed text into the SQL the tool runs.
        const QStringList toolArgs{mainDb, searchSql(typed, false)};
        rows.push_back(
            {figure, QStringLiteral("sqlite3 tool"),
             runPairs(pairs, product, [&] { return timeCommand(QStringLiteral("sqlite3"), toolArgs); }), 0,
             QStringLiteral("prints to nowhere and fills no list; goal set against the C API anchor")});
    }
    main->unloadWindow<Student_Search>();
}

// Details view of the student with a 5 MB photo (ID 2), until the photo shows.
void detailsFigures(const QString& mainDb, int pairs, MainWindow* main, std::vector<Row>& rows)
{
    appState().CurrentId = 2;
    auto product = [&] { return timeMs([&] { openBigCard(main); }); };
    auto decode = [&] {
        return timeMs([&] {
            // A null image ends the run, so a failed decode is never timed as a fast one.
            if (photoAnchor(mainDb).isNull())
                die(QStringLiteral("the photo did not decode"));
        });
    };
    rows.push_back({QStringLiteral("Details view, 5 MB photo"), QStringLiteral("C API read and decode"),
                    runPairs(pairs, product, decode), 1.5});
    const QStringList toolArgs{
        mainDb, QStringLiteral("SELECT writefile('/dev/null', photo) FROM Students WHERE ID = 2")};
    rows.push_back(
        {QStringLiteral("Details view, 5 MB photo"), QStringLiteral("sqlite3 tool, read only"),
         runPairs(pairs, product, [&] { return timeCommand(QStringLiteral("sqlite3"), toolArgs); }), 0,
         QStringLiteral("goal set against the decoding anchor: this one does not decode")});
    main->unloadWindow<Student_view>();
}

// One student's course list with 1,000,000 and with 10,000 sign-offs.
void courseListFigure(const QString& dir, int pairs, std::vector<Row>& rows)
{
    // One list with the four course-list columns is reused for every call.
    ListView list;
    for (const char* column : {"Course Name", "Agency", "Instructor", "Date Signed Off"})
        list.addColumn(QLatin1String(column));
    auto courseList = [&](const char* set) {
        useDataSet(dir, set);
        appState().CurrentId = 1;
        // Short: fifty calls a figure.
        return timeMs([&] {
                   // Fifty loads are averaged into the time of one call.
                   for (int i = 0; i < 50; ++i)
                       LoadStudentCourseList(&list, 1);
               }) /
               50;
    };
    // Both files give student 1 the same 200 sign-offs. A goal of 1.2 lets the million-row file
    // cost at most 20 percent more.
    rows.push_back(
        {QStringLiteral("Course list of 200 sign-offs, 1,000,000 in the file"),
         QStringLiteral("same with 10,000"),
         runPairs(
             pairs, [&] { return courseList("signoffs1m"); }, [&] { return courseList("signoffs10k"); }),
         1.2});
    useDataSet(dir, "main");
}

} // namespace

Row startUpFigure(const QString& dir, int pairs)
{
    auto startUp = [&](const char* set) {
        useDataSet(dir, set);
        return timeMs([&] {
            // Each start creates and shows a window, handles pending events once and deletes it,
            // so destruction is timed too.
            auto* m = new MainWindow();
            m->show();
            QApplication::processEvents();
            delete m;
        });
    };
    // The goal of 1.5 measures start-up with the main set against start-up with an empty records
    // file.
    Row r(QStringLiteral("Start-up to the main window with the count, 100,000 students"),
          QStringLiteral("empty records file"),
          runPairs(
              pairs, [&] { return startUp("main"); }, [&] { return startUp("empty"); }),
          1.5);
    useDataSet(dir, "main");
    return r;
}

void queryFigures(const QString& dir, int pairs, MainWindow* main, std::vector<Row>& rows)
{
    const QString mainDb = storeIn(dir, "main");
    useDataSet(dir, "main");
    searchFigures(mainDb, pairs, main, rows);
    detailsFigures(mainDb, pairs, main, rows);
    courseListFigure(dir, pairs, rows);
}
