// Students: the search window, the entry form with its photo, the details
// view, the photo transfer and the records behind them.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "reference/frmAgencies.h"
#include "reference/frmInstructors.h"
#include "shell/ListView.h"
#include "store/AppState.h"
#include "students/FieldFileTransfer.h"
#include "students/StudentRecords.h"
#include "students/Student_Input.h"
#include "students/Student_Search.h"
#include "students/Student_view.h"
#include "training/Course_Input.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

// Every expected dialog came and nothing else did.
#define VERIFY_DIALOGS(d) QVERIFY2((d).done(), qPrintable((d).failure()))

namespace {
// Fills only the two names. Every other field keeps StudentSeed's defaults, which supply the
// telephone, email, comments and birthday that later checks expect when a seed is not customised.
StudentSeed seedNamed(const QString& first, const QString& last)
{
    StudentSeed s;
    s.first = first;
    s.last = last;
    return s;
}

// Opens its own handle from the environment, which is a local released when the function returns,
// so seeding can happen before or between window steps. Returns the ID seedStudent reports, and
// the tests pass that ID to the windows and to SQL.
qint32 seed(const TestEnv& env, const StudentSeed& s = StudentSeed())
{
    auto db = env.open();
    return seedStudent(*db, s);
}

// Encodes the same 5 by 7 picture in whichever format Qt can write. Tests use that size to tell a
// chosen or stored photo from the form's placeholder. GIF is the one exception, answered from the
// fixed table below.
QByteArray pictureBytes(const char* format)
{
    if (qstrcmp(format, "GIF") == 0) {
        // A 1x1 GIF; Qt reads GIF but does not write it.
        static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                            0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                            0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                            0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
        // sizeof on the array itself, not on a pointer, gives the table's full byte count.
        return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
    }
    QImage image(5, 7, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    image.setPixelColor(0, 0, Qt::red);
    QByteArray bytes;
    // QBuffer appends the encoder's output to bytes, and it must be open for writing before save
    // can use it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Opening a QFile WriteOnly truncates it, so rewriting an existing path replaces its whole
// content, which the chosen-picture and round-trip tests depend on. A failed open or a short write
// ends the run with qFatal. Empty bytes still create an empty file, since 0 written equals size 0.
// Returning the path lets a call sit inside a declaration.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// qFatal on a missing name stops the run and names the button, rather than failing later inside
// click() on a null pointer.
QPushButton* button(QWidget* w, const char* name)
{
    auto* b = findChildNamed<QPushButton>(w, QLatin1String(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

// Reads the current text of the QLabel with that object name. The view's card fields are read this
// way, e.g. "Date_of_Birth" or "Email".
QString labelText(QWidget* w, const char* name)
{
    return findChildNamed<QLabel>(w, QLatin1String(name))->text();
}

// Goes through the menu entry as a user would, so it returns nullptr whenever triggerMenu returns
// false. Several tests check that this entry is disabled while a student window is up.
Student_Search* openSearch(MainWindow* main)
{
    if (!triggerMenu(main, QStringLiteral("mnuSearch")))
        return nullptr;
    return main->findWindow<Student_Search>();
}

ListView* searchList(Student_Search* w)
{
    return findChildNamed<ListView>(w, QStringLiteral("searchList"));
}

// The boxes are set programmatically, then Command1, the search button, is clicked. The wait on
// searching() covers rows delivered later by the worker, so callers can read the list straight
// after.
void search(Student_Search* w, const QString& first, const QString& last)
{
    findChildNamed<QLineEdit>(w, QStringLiteral("first_name"))->setText(first);
    findChildNamed<QLineEdit>(w, QStringLiteral("last_name"))->setText(last);
    button(w, "Command1")->click();
    // The rows arrive from a worker.
    QTRY_VERIFY(!w->searching());
}

// Reads rows in display order, so the result follows any header sort. Column 0 is the row's own
// text and other columns are its sub-items. An empty list gives an empty QStringList.
QStringList column(const ListView* list, int n)
{
    QStringList cells;
    for (int i = 0; i < list->count(); ++i)
        cells << (n == 0 ? list->text(i) : list->subItem(i, n));
    return cells;
}

// Opens the details view on a student as the search window would.
Student_view* openView(MainWindow* main, qint32 id, const QString& name = QStringLiteral("Jane Smith"))
{
    // Does not wait for the photo to decode; tests that inspect the photo poll photoPending()
    // themselves. The default name matches the default seed's names.
    main->openStudentDetails(StudentRef{id, name});
    return main->findWindow<Student_view>();
}

// Same menu route as openSearch, through the add-student entry.
Student_Input* openNewForm(MainWindow* main)
{
    if (!triggerMenu(main, QStringLiteral("mnuAddStudent")))
        return nullptr;
    return main->findWindow<Student_Input>();
}

// The defaults make a complete card that saves without complaint on an empty store. The names and
// 5 March 1980 birthday equal the default seed's, which the duplicate test relies on. Optional
// fields start empty and both flags unchecked.
struct FormInput
{
    QString first = QStringLiteral("Jane");
    QString last = QStringLiteral("Smith");
    QString day = QStringLiteral("5");
    QString month = QStringLiteral("March");
    QString year = QStringLiteral("1980");
    QString address = QStringLiteral("1 Harbour Road\nSliema");
    QString country = QStringLiteral("Malta");
    QString telephone;
    QString email;
    QString comments;
    bool medical = false;
    bool insurance = false;
};

// Sets the widgets directly rather than through key events. The date boxes are editable combos, so
// setEditText can place any text, such as "mar", "3" or "Marzipan", in front of the form's date
// check.
void fillForm(Student_Input* w, const FormInput& in)
{
    findChildNamed<QLineEdit>(w, QStringLiteral("first_name"))->setText(in.first);
    findChildNamed<QLineEdit>(w, QStringLiteral("last_name"))->setText(in.last);
    findChildNamed<QComboBox>(w, QStringLiteral("dobday"))->setEditText(in.day);
    findChildNamed<QComboBox>(w, QStringLiteral("dobmonth"))->setEditText(in.month);
    findChildNamed<QComboBox>(w, QStringLiteral("dobyear"))->setEditText(in.year);
    findChildNamed<QPlainTextEdit>(w, QStringLiteral("address"))->setPlainText(in.address);
    findChildNamed<QLineEdit>(w, QStringLiteral("country"))->setText(in.country);
    findChildNamed<QLineEdit>(w, QStringLiteral("telephone"))->setText(in.telephone);
    findChildNamed<QLineEdit>(w, QStringLiteral("email"))->setText(in.email);
    findChildNamed<QPlainTextEdit>(w, QStringLiteral("comments"))->setPlainText(in.comments);
    findChildNamed<QCheckBox>(w, QStringLiteral("chkMedical"))->setChecked(in.medical);
    findChildNamed<QCheckBox>(w, QStringLiteral("chkInsurance"))->setChecked(in.insurance);
}

// The main window's status label. Tests poll it with QTRY because the student count is expected to
// change some time after a save or delete.
QString statusText(MainWindow* main)
{
    return findChildNamed<QLabel>(main, QStringLiteral("StatusPanel1"))->text();
}

// A label without a pixmap yields a null QImage here, which is how a test sees that no photo is
// shown.
QImage shownPhoto(QWidget* w)
{
    return findChildNamed<QLabel>(w, QStringLiteral("photo"))->pixmap().toImage();
}

// Every row text the list ever showed, in the order they were listed.
QStringList* recordListed(ListView* list, QObject* context)
{
    // The list lives on the heap because the slot outlives this function. It is freed when context
    // is destroyed, and using context as the receiver cuts the recording slot at that same moment.
    // Because rows are taken as they are inserted, rows that are later replaced still show up
    // here, which lets a test prove stale rows never appeared.
    auto* listed = new QStringList;
    QObject::connect(context, &QObject::destroyed, [listed] { delete listed; });
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, context,
                     [list, listed](const QModelIndex&, int first, int last) {
                         // first and last bound the inserted range, and each row's text is read at
                         // once, before anything later can change it.
                         for (int i = first; i <= last; ++i)
                             *listed << list->text(i);
                     });
    return listed;
}

// The birthday is given as the eight-digit year-month-day text the Date_of_Birth column holds.
// Tests pass cards built this way straight to the records calls, without the form.
StudentCard card(const QString& first, const QString& last)
{
    StudentCard c;
    c.firstName = first;
    c.lastName = last;
    c.dateOfBirth = QStringLiteral("19900101");
    c.address = QStringLiteral("1 Pier");
    c.country = QStringLiteral("Malta");
    return c;
}
} // namespace

// QtTest runs each private slot as one test, and a slot ending in _data supplies named rows to the
// test of the same name. Every test builds its own TestEnv and seeds its own students.
class TestStudents : public QObject
{
    Q_OBJECT
private slots:
    // ------------------------------------------------------------ search

    void searchFindsByPattern_data()
    {
        // The boxes filter separately: first against first names and last against last names.
        // found holds last names, and their order does not matter because the test sorts both
        // sides.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("found"); // last names, in any order

        // "an" matches anywhere in the name and in any case. Jane, Dan and ANNA all contain it,
        // while émile does not.
        QTest::newRow("anywhere, any case") << "an"
                                            << "" << QStringList{"Smith", "Brown", "Lee"};
        // Case folding must also work outside ASCII: the capital É finds the small é in "émile".
        QTest::newRow("accented capital") << "É"
                                          << "" << QStringList{"Zola"};
        QTest::newRow("accented small") << "é"
                                        << "" << QStringList{"Zola"};
        // Two empty boxes set no condition, so all nine students are found.
        QTest::newRow("both empty") << ""
                                    << ""
                                    << QStringList{"Smith",    "Brown",    "Lee",         "Zola", "O'Neil",
                                                   "Quote\"s", "Per%cent", "Under_score", "X1Y"};
        // * stands for any run of characters, so "J*e" matches Jane. No other first name starts
        // with J.
        QTest::newRow("star") << "J*e"
                              << "" << QStringList{"Smith"};
        // ? stands for exactly one character before "an". Jane (J) and Dan (D) match. ANNA does
        // not, because its only "an" opens the name with nothing before it.
        QTest::newRow("question mark") << "?an"
                                       << "" << QStringList{"Smith", "Brown"};
        // # stands for one digit, and only X1Y has one.
        QTest::newRow("digit") << ""
                               << "#" << QStringList{"X1Y"};
        // A class matches one letter in the range, ignoring case: B in Brown, a in Zola, c in
        // Per%cent and Under_score. No other last name has an a, b or c.
        QTest::newRow("class") << ""
                               << "[a-c]" << QStringList{"Brown", "Zola", "Per%cent", "Under_score"};
        // [!l] negates the class, so the pattern is an o followed by anything but l. Brown,
        // O'Neil, Quote"s and Under_score have one. Zola's only o is followed by l, so it is left
        // out.
        QTest::newRow("negated class")
            << ""
            << "o[!l]" << QStringList{"Brown", "O'Neil", "Quote\"s", "Under_score"};
        // Quotes, % and _ must match only themselves. If % or _ acted as wildcards, as they do in
        // SQL LIKE, every name would be found.
        QTest::newRow("apostrophe") << ""
                                    << "'" << QStringList{"O'Neil"};
        QTest::newRow("double quote") << ""
                                      << "\"" << QStringList{"Quote\"s"};
        QTest::newRow("percent") << ""
                                 << "%" << QStringList{"Per%cent"};
        QTest::newRow("underscore") << ""
                                    << "_" << QStringList{"Under_score"};
        // Two filled boxes must both hold: a in the first name and e in the last. ANNA Lee and Max
        // Under_score qualify. Jane Smith, whose last name has no e, does not.
        QTest::newRow("both boxes") << "a"
                                    << "e" << QStringList{"Lee", "Under_score"};
        // An empty result is no error: the list stays empty and no dialog appears.
        QTest::newRow("nothing") << "zzz"
                                 << "" << QStringList{};
    }
    // The DialogDriver is given no answers, so any message box during the search fails the test
    // through VERIFY_DIALOGS.
    void searchFindsByPattern()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, found);
        TestEnv env;
        // One student per case above. The quote, % and _ sit in last names so that the rows
        // searching for them have exactly one target each.
        const QList<QPair<QString, QString>> names = {
            {"Jane", "Smith"},   {"Dan", "Brown"},       {"ANNA", "Lee"},
            {"émile", "Zola"},   {"Tom", "O'Neil"},      {"Kim", "Quote\"s"},
            {"Lou", "Per%cent"}, {"Max", "Under_score"}, {"Zed", "X1Y"}};
        for (const auto& n : names)
            seed(env, seedNamed(n.first, n.second));
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs; // any error message would fail the test
        Student_Search* w = openSearch(main);
        QVERIFY(w);
        search(w, first, last);
        VERIFY_DIALOGS(dialogs);
        QStringList got = column(searchList(w), 0);
        got.sort();
        found.sort();
        QCOMPARE(got, found);
    }

    void searchListsRowsAndKeepsItsSort()
    {
        TestEnv env;
        // Text order and date order of the birthdays differ.
        const auto student = [](const char* first, const char* last, const char* dob, const char* country) {
            StudentSeed s = seedNamed(QString::fromUtf8(first), QString::fromUtf8(last));
            s.dob = QString::fromLatin1(dob);
            s.country = QString::fromUtf8(country);
            return s;
        };
        // Shown as 05/03/1980, 30/12/1999 and 15/01/2005, the text order would give 1980, 2005,
        // 1999. The date order is 1980, 1999, 2005. The lower-case "smith" is how the first row
        // reads back.
        seed(env, student("Jane", "smith", "19800305", "Malta"));
        const qint32 adams = seed(env, student("Ann", "Adams", "19991230", "Gozo"));
        seed(env, student("Bob", "Brown", "20050115", "Italy"));
        MainWindow* main = env.startMainWindow();
        Student_Search* w = openSearch(main);
        // Titles are read from the parent widget that frames the window.
        QCOMPARE(w->parentWidget()->windowTitle(), QStringLiteral("Search"));
        ListView* list = searchList(w);
        // Column 2 holds the birthday, and later checks address it by that index.
        QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Date of Birth"));
        search(w, QString(), QString());
        // Store order until a header is clicked.
        QCOMPARE(column(list, 0), (QStringList{"smith", "Adams", "Brown"}));
        // Row 1 is Adams in store order, and its key is the ID followed by K.
        QCOMPARE(list->key(1), QStringLiteral("%1K").arg(adams));
        QCOMPARE(list->subItem(0, 1), QStringLiteral("Jane"));
        // The stored 19800305 is shown as day/month/year.
        QCOMPARE(list->subItem(0, 2), QStringLiteral("05/03/1980"));
        QCOMPARE(list->subItem(0, 3), QStringLiteral("Malta"));
        saveScreenshot(w->parentWidget(), QStringLiteral("search"));

        // The first click on "Last Name" flips its ascending default.
        list->columnHeaderClicked(0);
        QCOMPARE(column(list, 0), (QStringList{"smith", "Brown", "Adams"}));
        // A second click on the same heading sorts it ascending.
        list->columnHeaderClicked(0);
        QCOMPARE(column(list, 0), (QStringList{"Adams", "Brown", "smith"}));
        // Dates by date, not by their day/month/year text.
        list->columnHeaderClicked(2);
        QCOMPARE(column(list, 2), (QStringList{"05/03/1980", "30/12/1999", "15/01/2005"}));
        // A click on a column not yet sorted sorts it ascending straight away; only the
        // already-sorted Last Name column flipped on its first click.
        list->columnHeaderClicked(3);
        QCOMPARE(column(list, 3), (QStringList{"Gozo", "Italy", "Malta"}));
        // A new search keeps the sort.
        seed(env, student("Al", "Ames", "19700101", "Albania"));
        // Ames, just added, comes last in store order. Albania leading the list shows the country
        // sort was applied to the fresh rows.
        search(w, QString(), QString());
        QCOMPARE(column(list, 3), (QStringList{"Albania", "Gozo", "Italy", "Malta"}));
    }

    // A file that another tool left with an ID past what the windows carry:
    // the search says so instead of listing the student under another's ID.
    void searchRefusesAnIdPastTheLimit()
    {
        // Jane is seeded first so that a valid student shares the table with the bad ID.
        TestEnv env;
        seed(env);
        const qint32 dan = seed(env, seedNamed(QStringLiteral("Dan"), QStringLiteral("Brown")));
        // 4294967297 is 2^32 + 1, beyond the qint32 range. Cut to its low 32 bits, it would read
        // as 1. The update goes through a separate handle before the main window starts.
        env.open()->exec(QStringLiteral("UPDATE Students SET ID = 4294967297 WHERE ID = ?1"), {dan});
        MainWindow* main = env.startMainWindow();
        Student_Search* w = openSearch(main);
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        search(w, QString(), QString());
        VERIFY_DIALOGS(dialogs);
        // The message quotes the stored value and the range allowed.
        QCOMPARE(
            dialogs.seen().first().text,
            QStringLiteral("Error 20: The records file holds 4294967297 in the field Students.ID, where an "
                           "ID from 1 to 2147483647 belongs. The file may have been changed by another "
                           "program: please restore a backup, or correct the file with another tool."));
        // Jane's valid row is not listed either: the whole search is refused, not just the bad
        // row.
        QCOMPARE(searchList(w)->count(), 0);
    }

    // A click on a row sets only the shared current student and opens nothing.
    void rowClickSetsTheCurrentStudent()
    {
        TestEnv env;
        const qint32 id = seed(env);
        MainWindow* main = env.startMainWindow();
        Student_Search* w = openSearch(main);
        search(w, QString(), QString());
        ListView* list = searchList(w);
        // The click goes to the centre of the row's column-1 cell, so it lands on the row itself.
        const QRect r = list->visualRect(list->model()->index(0, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(appState().CurrentId, id);
        QCOMPARE(appState().CurrentStudentName, QStringLiteral("Jane Smith"));
        QVERIFY(!main->isLoaded<Student_view>());
    }

    void viewSelectedStudent()
    {
        TestEnv env;
        const qint32 jane = seed(env);
        const qint32 dan = seed(env, seedNamed(QStringLiteral("Dan"), QStringLiteral("Brown")));
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        Student_Search* w = openSearch(main);
        QPushButton* view = button(w, "btnViewStudent");

        // No rows, then rows but none selected: nothing happens.
        view->click();
        // The click before this search met an empty list. The click after it meets rows with none
        // selected. Neither opens anything.
        search(w, QString(), QString());
        view->click();
        QVERIFY(!main->isLoaded<Student_view>());
        QVERIFY(main->isShown<Student_Search>());

        // Deleted since the search: nothing is set and nothing opens.
        ListView* list = searchList(w);
        // Row 1 is Dan in store order. CurrentId is set to Jane as a marker: if the click set
        // anything, the marker would change.
        list->setSelected(1, true);
        appState().CurrentId = jane;
        // Dan is deleted through another handle, so the selected row names a student who is gone.
        // No answer is queued, so a dialog here would fail the check further down.
        env.open()->exec(QStringLiteral("DELETE FROM Students WHERE ID = ?1"), {dan});
        view->click();
        QVERIFY(!main->isLoaded<Student_view>());
        QCOMPARE(appState().CurrentId, jane);

        // The selected row wins over an earlier row click.
        list->setSelected(0, true);
        // 999 and "Someone Else" stand for a stale earlier click, and the selection must overwrite
        // both.
        appState().CurrentId = 999;
        appState().CurrentStudentName = QStringLiteral("Someone Else");
        view->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(appState().CurrentId, jane);
        QCOMPARE(appState().CurrentStudentName, QStringLiteral("Jane Smith"));
        QVERIFY(main->isShown<Student_view>());
        QVERIFY(!main->isShown<Student_Search>());
        // Opening the view hides the search but keeps it loaded for the way back.
        QVERIFY(main->isLoaded<Student_Search>());
        // The view's load step disabled the menus again.
        QVERIFY(!menuEntry(main, QStringLiteral("mnuSearch"))->isEnabled());
    }

    void closeHidesAndTheMenuStartsAfresh()
    {
        TestEnv env;
        seed(env);
        MainWindow* main = env.startMainWindow();
        Student_Search* w = openSearch(main);
        QVERIFY(!menuEntry(main, QStringLiteral("mnuSearch"))->isEnabled());
        search(w, QStringLiteral("Ja"), QString());
        // btnClose hides the window without unloading it and gives the menu entry back.
        button(w, "btnClose")->click();
        QVERIFY(main->isLoaded<Student_Search>());
        QVERIFY(!main->isShown<Student_Search>());
        QVERIFY(menuEntry(main, QStringLiteral("mnuSearch"))->isEnabled());
        // Reopening reuses the loaded window but starts from empty boxes and an empty list.
        w = openSearch(main);
        QVERIFY(main->isShown<Student_Search>());
        QCOMPARE(findChildNamed<QLineEdit>(w, QStringLiteral("first_name"))->text(), QString());
        QCOMPARE(searchList(w)->count(), 0);
    }

    // Return in a name box searches; Return or a double-click on a row opens it.
    void keyboardSearchAndOpen_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Return") << false;
        QTest::newRow("double-click") << true;
    }

    void keyboardSearchAndOpen()
    {
        QFETCH(bool, doubleClick);
        TestEnv env;
        seed(env);
        seed(env, seedNamed(QStringLiteral("Dan"), QStringLiteral("Brown")));
        MainWindow* main = env.startMainWindow();
        Student_Search* w = openSearch(main);
        auto* last = findChildNamed<QLineEdit>(w, QStringLiteral("last_name"));
        last->setFocus();
        // Typing may start a search by itself once it pauses, and Return asks for one at once. The
        // QTRY wait below covers whichever runs. Only Smith matches "Smi".
        QTest::keyClicks(last, QStringLiteral("Smi"));
        QTest::keyClick(last, Qt::Key_Return);
        QTRY_VERIFY(!w->searching());
        ListView* list = searchList(w);
        QCOMPARE(list->count(), 1);

        DialogDriver dialogs;
        if (doubleClick) {
            const QRect r = list->visualRect(list->model()->index(0, 1));
            // A double-click is a click, then the second press.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
            // The press pair lands on the same cell centre as the single click before it.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        } else {
            list->setFocus();
            // Return on the list opens the current row, so one is set first.
            list->setCurrentIndex(list->model()->index(0, 0));
            QTest::keyClick(list, Qt::Key_Return);
        }
        VERIFY_DIALOGS(dialogs);
        QVERIFY(main->isShown<Student_view>());
        QVERIFY(!main->isShown<Student_Search>());
        // The view's title carries the opened row's name.
        QCOMPARE(main->findWindow<Student_view>()->parentWidget()->windowTitle(),
                 QStringLiteral("Viewing Details for Jane Smith"));
    }

    // Typing searches once the typing pauses, without a click; the keys of
    // one go make one search.
    void typingSearches()
    {
        TestEnv env;
        seed(env);
        seed(env, seedNamed(QStringLiteral("Dan"), QStringLiteral("Brown")));
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        Student_Search* w = openSearch(main);
        ListView* list = searchList(w);
        auto* count = findChildNamed<QLabel>(w, QStringLiteral("lblCount"));
        QVERIFY(count);
        // Nothing asked yet: no rows and no word about them.
        QCOMPARE(list->count(), 0);
        QCOMPARE(count->text(), QString());

        // The spies attach after the window opens, so they count only searches started by the
        // typing below.
        QSignalSpy started(w, &Student_Search::searchStarted);
        QSignalSpy finished(w, &Student_Search::searchFinished);
        auto* last = findChildNamed<QLineEdit>(w, QStringLiteral("last_name"));
        last->setFocus();
        // The three keys arrive faster than the pause, so together they make a single search.
        QTest::keyClicks(last, QStringLiteral("Smi"));
        // searching() is expected to be true already while the pause runs. That is why the QTRY
        // waits in this file also cover typed searches.
        QVERIFY(w->searching());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(started.count(), 1);
        QCOMPARE(column(list, 0), QStringList{"Smith"});
        // One result is worded in the singular.
        QCOMPARE(count->text(), QStringLiteral("1 student"));

        // Rubbing the letters out is a change too: empty boxes list everyone.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(last, Qt::Key_Backspace);
        // Three backspaces in a row again make one search, and the empty boxes then list both
        // students.
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(started.count(), 2);
        QCOMPARE(column(list, 0), (QStringList{"Smith", "Brown"}));
        VERIFY_DIALOGS(dialogs);
    }

    // A search asked for while another still reads: only the newer one's
    // rows are ever listed.
    void aNewerSearchSupersedesOneStillReading_data()
    {
        QTest::addColumn<QString>("how"); // how the second search is asked for
        QTest::newRow("typed") << "typed";
        QTest::newRow("Search clicked") << "click";
        QTest::newRow("Return") << "return";
    }
    void aNewerSearchSupersedesOneStillReading()
    {
        QFETCH(QString, how);
        TestEnv env;
        seed(env);
        seed(env, seedNamed(QStringLiteral("Dan"), QStringLiteral("Brown")));
        MainWindow* main = env.startMainWindow();
        Student_Search* w = openSearch(main);
        ListView* list = searchList(w);
        auto* last = findChildNamed<QLineEdit>(w, QStringLiteral("last_name"));
        // Stack context: destroyed when the test returns, it frees the recorded list and cuts both
        // the recording and the lambda below.
        QObject context;
        const QStringList* listed = recordListed(list, &context);
        QSignalSpy finished(w, &Student_Search::searchFinished);
        // The second question comes the moment the first search has begun
        // reading, before its rows can arrive.
        bool asked = false;
        // This runs on every searchStarted. std::exchange returns the previous value, so only the
        // first start asks again, and the second search's own start does nothing.
        connect(w, &Student_Search::searchStarted, &context, [&] {
            if (std::exchange(asked, true))
                return;
            // selectAll makes the typed Brown replace Smith. In the "typed" row that change alone
            // asks for the search; the other rows also ask at once, by click or by Return.
            last->selectAll();
            QTest::keyClicks(last, QStringLiteral("Brown"));
            if (how == QLatin1String("click"))
                button(w, "Command1")->click();
            else if (how == QLatin1String("return"))
                QTest::keyClick(last, Qt::Key_Return);
        });
        last->setFocus();
        // Typing Smith starts the first search after the pause, and that start fires the lambda
        // above.
        QTest::keyClicks(last, QStringLiteral("Smith"));
        // The first search to finish must already be Brown's, as the checks below require.
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(asked);
        QVERIFY(!w->searching());
        // Every row ever inserted was Brown: Smith's rows never appeared, not even briefly.
        QCOMPARE(*listed, QStringList{"Brown"});
        QCOMPARE(column(list, 0), QStringList{"Brown"});
    }

    void countLineNamesTheStudentsFound_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << "zzz" << 0 << "No students found";
        QTest::newRow("one") << "Lee" << 1 << "1 student";
        QTest::newRow("several") << "" << 3 << "3 students";
    }
    void countLineNamesTheStudentsFound()
    {
        QFETCH(QString, last);
        QFETCH(int, rows);
        QFETCH(QString, line);
        TestEnv env;
        // Three students, all named Ann, so only the last-name box decides the result: "zzz" finds
        // none, "Lee" one, and empty all three.
        for (const char* name : {"Smith", "Brown", "Lee"})
            seed(env, seedNamed(QStringLiteral("Ann"), QLatin1String(name)));
        MainWindow* main = env.startMainWindow();
        Student_Search* w = openSearch(main);
        search(w, QString(), last);
        QCOMPARE(searchList(w)->count(), rows);
        QCOMPARE(labelText(w, "lblCount"), line);
        if (rows == 0)
            saveScreenshot(w->parentWidget(), QStringLiteral("search-none"));
    }

    // Students added, rewritten or deleted while the search is open show at
    // once, in one new search however many were announced; the chosen
    // student stays chosen.
    void searchFollowsChangesMadeElsewhere_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("listed"); // last names, in store order
        QTest::newRow("added") << "add" << QStringList{"Smith", "Brown", "Bell"};
        QTest::newRow("rewritten") << "rewrite" << QStringList{"Smith", "Black"};
        QTest::newRow("deleted") << "delete" << QStringList{"Smith"};
        // Smith and Brown come first in store order, then the twenty added names in the order they
        // were added.
        QStringList many{"Smith", "Brown"};
        for (int i = 0; i < 20; ++i)
            many << QStringLiteral("Reef%1").arg(i);
        // Twenty adds in a row must still make one search, as the started count checks.
        QTest::newRow("twenty added at once") << "add many" << many;
    }
    void searchFollowsChangesMadeElsewhere()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, listed);
        TestEnv env;
        const qint32 jane = seed(env);
        const qint32 dan = seed(env, seedNamed(QStringLiteral("Dan"), QStringLiteral("Brown")));
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        Student_Search* w = openSearch(main);
        ListView* list = searchList(w);

        // Before any search the list stays as it opened, empty.
        const qint32 tim = AddStudent(card(QStringLiteral("Tim"), QStringLiteral("Gone")), std::nullopt);
        // DeleteStudent takes the stamp of the card as just loaded and reports Deleted when it
        // removes the card.
        QCOMPARE(DeleteStudent(tim, LoadStudent(tim)->stamp), CardDelete::Deleted);
        QVERIFY(!w->searching());
        QCOMPARE(list->count(), 0);

        search(w, QString(), QString());
        // Row 0 is Jane. Afterwards the selection is checked by ID, so it must follow Jane rather
        // than stay at a row number.
        list->setSelected(0, true);
        // Created after the first search, so it counts only the refresh.
        QSignalSpy started(w, &Student_Search::searchStarted);
        if (change == QLatin1String("add")) {
            AddStudent(card(QStringLiteral("Bea"), QStringLiteral("Bell")), std::nullopt);
        } else if (change == QLatin1String("rewrite")) {
            StudentCard c = *LoadStudent(dan);
            c.lastName = QStringLiteral("Black");
            // SaveStudent gets the stamp read with the card and reports Saved.
            QCOMPARE(SaveStudent(dan, c.stamp, c, std::nullopt), CardSave::Saved);
        } else if (change == QLatin1String("delete")) {
            QCOMPARE(DeleteStudent(dan, LoadStudent(dan)->stamp), CardDelete::Deleted);
        } else {
            for (int i = 0; i < 20; ++i)
                AddStudent(card(QStringLiteral("Al"), QStringLiteral("Reef%1").arg(i)), std::nullopt);
        }
        // The change alone puts the window into searching; nothing in the window was touched.
        QVERIFY(w->searching());
        QTRY_VERIFY(!w->searching());
        QCOMPARE(started.count(), 1);
        QCOMPARE(column(list, 0), listed);
        // The count line follows the new rows, in the singular for one.
        QCOMPARE(labelText(w, "lblCount"), listed.size() == 1
                                               ? QStringLiteral("1 student")
                                               : QStringLiteral("%1 students").arg(listed.size()));
        QCOMPARE(list->id(list->selectedRow()), jane);
        VERIFY_DIALOGS(dialogs);
    }

    // ------------------------------------------------------------ entry form

    void saveValidatesTheCard_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("message"); // empty: saved
        // The Date_of_Birth text expected after a save, in year-month-day digits.
        QTest::addColumn<QString>("stored");

        const QString badDate = QStringLiteral("You have entered an incorrect date!");
        const QString incomplete = QStringLiteral("Please complete all fields and try again!");
        // April has 30 days.
        QTest::newRow("31 April") << "Jane"
                                  << "31"
                                  << "April"
                                  << "1990" << badDate << "";
        // 1999 is not a leap year.
        QTest::newRow("29 February 1999") << "Jane"
                                          << "29"
                                          << "February"
                                          << "1999" << badDate << "";
        // 2000 is a leap year, being divisible by 400, so 29 February is saved as 20000229.
        QTest::newRow("29 February 2000") << "Jane"
                                          << "29"
                                          << "February"
                                          << "2000"
                                          << ""
                                          << "20000229";
        // A day typed as one digit is saved zero-padded, so 7 becomes 07.
        QTest::newRow("day typed 7") << "Jane"
                                     << "7"
                                     << "March"
                                     << "1980"
                                     << ""
                                     << "19800307";
        // A month may be typed as a lower-case short name or as its number, and both become 03.
        QTest::newRow("month typed mar") << "Jane"
                                         << "5"
                                         << "mar"
                                         << "1980"
                                         << ""
                                         << "19800305";
        QTest::newRow("month typed 3") << "Jane"
                                       << "5"
                                       << "3"
                                       << "1980"
                                       << ""
                                       << "19800305";
        // "Marzipan" starts with "Mar" yet is refused, so the month is not matched by prefix.
        QTest::newRow("month not a month") << "Jane"
                                           << "5"
                                           << "Marzipan"
                                           << "1980" << badDate << "";
        // A two-digit year is refused rather than expanded into a century.
        QTest::newRow("two-digit year") << "Jane"
                                        << "5"
                                        << "March"
                                        << "80" << badDate << "";
        // The current year is allowed, matching the year list that ends at this year.
        QTest::newRow("this year") << "Jane"
                                   << "1"
                                   << "January" << QString::number(QDate::currentDate().year()) << ""
                                   << QString::number(QDate::currentDate().year()) + "0101";
        QTest::newRow("missing name") << ""
                                      << "5"
                                      << "March"
                                      << "1980" << incomplete << "";
        // With both a missing name and an impossible date, only the date message is shown.
        QTest::newRow("bad date wins") << ""
                                       << "31"
                                       << "April"
                                       << "1990" << badDate << "";
        // A name of one space counts as filled, so the check does not trim.
        QTest::newRow("spaces count as filled") << " "
                                                << "5"
                                                << "March"
                                                << "1980"
                                                << ""
                                                << "19800305";
    }
    void saveValidatesTheCard()
    {
        QFETCH(QString, first);
        QFETCH(QString, day);
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        Student_Input* w = openNewForm(main);
        QVERIFY(w);
        FormInput in;
        in.first = first;
        in.day = day;
        in.month = month;
        in.year = year;
        fillForm(w, in);
        DialogDriver dialogs;
        // An Ok answer is queued only when a refusal is expected. On a good card, any dialog fails
        // the test.
        if (!message.isEmpty())
            dialogs.button(QMessageBox::Ok);
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        auto db = env.open();
        if (!message.isEmpty()) {
            QCOMPARE(dialogs.seen().first().text, message);
            QCOMPARE(dialogs.seen().first().title, QStringLiteral("Ambrix"));
            // Refusals carry the application's title and no icon.
            QCOMPARE(dialogs.seen().first().icon, QMessageBox::NoIcon);
            QCOMPARE(countRows(*db, QStringLiteral("Students")), 0);
            // The form stays open as typed.
            QCOMPARE(main->findWindow<Student_Input>(), w);
            // The typed text survives the refusal, checked here on the day box.
            QCOMPARE(findChildNamed<QComboBox>(w, QStringLiteral("dobday"))->currentText(), day);
            return;
        }
        // The scalar reads the only row, so it checks the one card saved.
        QCOMPARE(db->scalar(QStringLiteral("SELECT Date_of_Birth FROM Students")).toString(), stored);
    }

    // A whole date typed into the day box, with either separator, fills the
    // three boxes; what is no date stays in the day box for the check.
    void wholeDateTypedInTheDayBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused as no date
        QTest::newRow("dots") << "13.12.1978"
                              << "19781213";
        QTest::newRow("slashes") << "13/12/1978"
                                 << "19781213";
        QTest::newRow("one-digit day and month") << "5.3.1980"
                                                 << "19800305";
        QTest::newRow("leading zeros") << "05/03/1980"
                                       << "19800305";
        // 13 is no month, and 31/04 names no day of April. Both stay as typed and fail the date
        // check like any other bad date.
        QTest::newRow("no such month") << "13.13.1978"
                                       << "";
        QTest::newRow("no such day") << "31/04/1990"
                                     << "";
        // A date must use one separator throughout, so a mix is not read as a date.
        QTest::newRow("separators mixed") << "13.12/1978"
                                          << "";
    }
    void wholeDateTypedInTheDayBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        Student_Input* w = openNewForm(main);
        fillForm(w, FormInput());
        auto* day = findChildNamed<QComboBox>(w, QStringLiteral("dobday"));
        // selectAll lets the typed date replace the 5 that fillForm left. keyClicks sends real key
        // events, as typing does.
        day->lineEdit()->selectAll();
        QTest::keyClicks(day->lineEdit(), typed);
        DialogDriver dialogs;
        if (stored.isEmpty())
            dialogs.button(QMessageBox::Ok);
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        auto db = env.open();
        if (stored.isEmpty()) {
            QCOMPARE(dialogs.seen().first().text, QStringLiteral("You have entered an incorrect date!"));
            QCOMPARE(countRows(*db, QStringLiteral("Students")), 0);
            return;
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT Date_of_Birth FROM Students")).toString(), stored);
    }

    void newStudentIsSavedAndTheCourseEditorOpens()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        Student_Input* w = openNewForm(main);
        QCOMPARE(w->parentWidget()->windowTitle(), QStringLiteral("New Student Input"));
        // The form opens on 1 January 1910 with the years up to this one.
        auto* year = findChildNamed<QComboBox>(w, QStringLiteral("dobyear"));
        QCOMPARE(findChildNamed<QComboBox>(w, QStringLiteral("dobday"))->currentText(), QStringLiteral("1"));
        QCOMPARE(findChildNamed<QComboBox>(w, QStringLiteral("dobmonth"))->currentText(),
                 QStringLiteral("January"));
        QCOMPARE(year->currentText(), QStringLiteral("1910"));
        QCOMPARE(year->itemText(year->count() - 1), QString::number(QDate::currentDate().year()));
        saveScreenshot(w->parentWidget(), QStringLiteral("input-new"));

        const QByteArray png = pictureBytes("PNG");
        // The photo file sits in the test folder, and the card keeps only its name, as FileName
        // below shows.
        const QString photoPath = writeFile(env.folder() + QStringLiteral("/face.png"), png);
        FormInput in;
        in.telephone = QStringLiteral("+356 123");
        in.email = QStringLiteral("jane@example.org");
        in.comments = QStringLiteral("Two lines\nof comments");
        in.medical = true;
        fillForm(w, in);
        DialogDriver dialogs;
        // The file dialog's answer is queued before the click that opens the dialog.
        dialogs.file(photoPath);
        button(w, "btnUpload")->click();
        VERIFY_DIALOGS(dialogs);
        // The dialog offers this single image filter.
        QCOMPARE(dialogs.seen().first().nameFilters.first(),
                 QStringLiteral("Image files (*.jpg *.jpeg *.gif *.png *.bmp)"));
        QCOMPARE(shownPhoto(w).size(), QSize(5, 7)); // the chosen picture, not the placeholder
        saveScreenshot(w->parentWidget(), QStringLiteral("input-photo"));
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);

        auto db = env.open();
        // One statement reads every column of the sole row, in the order the checks below index
        // them.
        Statement st(*db,
                     QStringLiteral("SELECT ID, First_Name, Last_Name, Date_of_Birth, Address, Country, "
                                    "Telephone, Email_address, Comments, Medical, Insurance, photo, FileName "
                                    "FROM Students"));
        QVERIFY(st.step());
        const qint32 id = qint32(st.integer(0));
        QCOMPARE(st.text(1), in.first);
        QCOMPARE(st.text(2), in.last);
        QCOMPARE(st.text(3), QStringLiteral("19800305"));
        QCOMPARE(st.text(4), in.address);
        QCOMPARE(st.text(5), in.country);
        QCOMPARE(st.text(6), in.telephone);
        QCOMPARE(st.text(7), in.email);
        QCOMPARE(st.text(8), in.comments);
        // The flags are stored as the words True and False.
        QCOMPARE(st.text(9), QStringLiteral("True"));
        QCOMPARE(st.text(10), QStringLiteral("False"));
        // The photo is stored as the file's own bytes, compared byte for byte.
        QCOMPARE(st.blob(11), png);
        QCOMPARE(st.text(12), QStringLiteral("face.png"));
        // Exactly one row was written.
        QVERIFY(!st.step());

        // After saving, the new card becomes the current student, the form unloads and the course
        // editor opens for it.
        QCOMPARE(appState().CurrentId, id);
        QCOMPARE(appState().CurrentStudentName, QStringLiteral("Jane Smith"));
        QVERIFY(!main->isLoaded<Student_Input>());
        QVERIFY(main->isShown<Course_Input>());
        // The status line, trailing space included, is polled because it is expected to update
        // some time after the save.
        QTRY_COMPARE(statusText(main), QStringLiteral("Total number of students in database: 1 "));
    }

    void emptyOptionalFieldsAndNoPhotoAreSaved()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        Student_Input* w = openNewForm(main);
        fillForm(w, FormInput());
        DialogDriver dialogs;
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        auto db = env.open();
        Statement st(
            *db, QStringLiteral("SELECT Telephone, Email_address, Comments, length(photo) FROM Students"));
        QVERIFY(st.step());
        // Optional boxes left empty are saved as empty text, not NULL. With no photo chosen,
        // length(photo) reads 0.
        QVERIFY(!st.isNull(0) && st.text(0).isEmpty());
        QVERIFY(!st.isNull(1) && st.text(1).isEmpty());
        QVERIFY(!st.isNull(2) && st.text(2).isEmpty());
        QCOMPARE(st.integer(3), 0);
    }

    void duplicateNameAndBirthdayAsks()
    {
        TestEnv env;
        seed(env); // Jane Smith, 5 March 1980
        MainWindow* main = env.startMainWindow();
        Student_Input* w = openNewForm(main);
        FormInput in;
        // Same birthday as the seeded Jane Smith but different case, so the duplicate check must
        // ignore case.
        in.first = QStringLiteral("JANE");
        in.last = QStringLiteral("smith");
        fillForm(w, in);
        DialogDriver dialogs;
        // No leaves the form open as typed and stores nothing.
        dialogs.button(QMessageBox::No);
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().first().text,
                 QStringLiteral(
                     "A student with this name and date of birth already exists. Save a new card anyway?"));
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Ambrix"));
        QCOMPARE(dialogs.seen().first().buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(main->findWindow<Student_Input>(), w);
        QCOMPARE(findChildNamed<QLineEdit>(w, QStringLiteral("first_name"))->text(), in.first);
        {
            // This handle lives only in the enclosing block, which ends before the form saves
            // again.
            auto db = env.open();
            QCOMPARE(countRows(*db, QStringLiteral("Students")), 1);
        }
        // Yes saves a second card.
        dialogs.button(QMessageBox::Yes);
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        auto db = env.open();
        QCOMPARE(countRows(*db, QStringLiteral("Students")), 2);
        // Yes saves a second card despite the match, and the form unloads as after any save.
        QVERIFY(!main->isLoaded<Student_Input>());
    }

    void editRoundTrip()
    {
        TestEnv env;
        const QByteArray jpeg = pictureBytes("JPEG");
        StudentSeed s;
        s.dob = QStringLiteral("19850305");
        // Comments are NULL in the store, and the form must show them as an empty box.
        s.comments = QVariant(); // null
        // The flags are given in the stored True/False words, so the form's check boxes can be
        // compared.
        s.medical = QStringLiteral("True");
        s.insurance = QStringLiteral("False");
        s.photo = jpeg;
        const qint32 id = seed(env, s);
        MainWindow* main = env.startMainWindow();
        Student_view* view = openView(main, id);
        DialogDriver dialogs;
        // Edit hides the view and opens the entry form filled from the card, with EditingStudent
        // set.
        button(view, "btnEditStudent")->click();
        QVERIFY(appState().EditingStudent);
        QVERIFY(!main->isShown<Student_view>());
        auto* w = main->findWindow<Student_Input>();
        QVERIFY(w && main->isShown<Student_Input>());
        QCOMPARE(w->parentWidget()->windowTitle(), QStringLiteral("Edit Student"));
        // 19850305 is split back into day 5, month March and year 1985.
        QCOMPARE(findChildNamed<QComboBox>(w, QStringLiteral("dobday"))->currentText(), QStringLiteral("5"));
        QCOMPARE(findChildNamed<QComboBox>(w, QStringLiteral("dobmonth"))->currentText(),
                 QStringLiteral("March"));
        QCOMPARE(findChildNamed<QComboBox>(w, QStringLiteral("dobyear"))->currentText(),
                 QStringLiteral("1985"));
        QCOMPARE(findChildNamed<QLineEdit>(w, QStringLiteral("email"))->text(),
                 QStringLiteral("jane@example.org"));
        QVERIFY(findChildNamed<QCheckBox>(w, QStringLiteral("chkMedical"))->isChecked());
        QVERIFY(!findChildNamed<QCheckBox>(w, QStringLiteral("chkInsurance"))->isChecked());
        QCOMPARE(findChildNamed<QPlainTextEdit>(w, QStringLiteral("comments"))->toPlainText(), QString());
        // The stored picture follows the form once decoded.
        QTRY_VERIFY(!w->photoPending());
        QCOMPARE(shownPhoto(w).size(), QSize(5, 7)); // the stored picture, not the placeholder
        saveScreenshot(w->parentWidget(), QStringLiteral("input-edit"));

        // Two fields are changed, and everything else must save back as it was loaded.
        findChildNamed<QLineEdit>(w, QStringLiteral("country"))->setText(QStringLiteral("Gozo"));
        findChildNamed<QCheckBox>(w, QStringLiteral("chkMedical"))->setChecked(false);
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(!main->isLoaded<Student_Input>());
        // After saving, a reloaded view is shown with the new values, so Medical reads No once
        // unchecked.
        view = main->findWindow<Student_view>();
        QVERIFY(view && main->isShown<Student_view>());
        QCOMPARE(labelText(view, "Country"), QStringLiteral("Gozo"));
        QCOMPARE(labelText(view, "Medical"), QStringLiteral("No"));
        // The menus are enabled after the reload: the form's unload came last.
        QVERIFY(menuEntry(main, QStringLiteral("mnuSearch"))->isEnabled());

        auto db = env.open();
        Statement st(*db, QStringLiteral("SELECT Country, Date_of_Birth, Comments, photo FROM Students"));
        QVERIFY(st.step());
        QCOMPARE(st.text(0), QStringLiteral("Gozo"));
        QCOMPARE(st.text(1), QStringLiteral("19850305"));
        QVERIFY(!st.isNull(2));     // saved as the box's empty text
        QCOMPARE(st.blob(3), jpeg); // no picture chosen: the stored one stays
    }

    void savingACardThatIsGoneSaysSo()
    {
        TestEnv env;
        const qint32 id = seed(env);
        MainWindow* main = env.startMainWindow();
        button(openView(main, id), "btnEditStudent")->click();
        auto* w = main->findWindow<Student_Input>();
        // Every row is deleted through another handle while the form is open.
        env.open()->exec(QStringLiteral("DELETE FROM Students"));
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Ok);
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        // Save reports error 12 with the ID and leaves the form open. It does not put the card
        // back, and the table stays empty.
        QCOMPARE(
            dialogs.seen().first().text,
            QStringLiteral("Error 12: The student with ID %1 is no longer in the records file.").arg(id));
        QCOMPARE(main->findWindow<Student_Input>(), w);
        QCOMPARE(countRows(*env.open(), QStringLiteral("Students")), 0);
    }

    void editShowsAYearOutsideTheListAsText()
    {
        TestEnv env;
        StudentSeed s;
        // 1900 is before 1910, the first year in the list.
        s.dob = QStringLiteral("19001231");
        const qint32 id = seed(env, s);
        MainWindow* main = env.startMainWindow();
        // The shared state is set as the view's Edit sets it, then the form is opened directly
        // with a reference to the same student.
        appState().EditingStudent = true;
        appState().CurrentId = id;
        auto* w = main->showWindow<Student_Input>(
            StudentInputTask{StudentRef{id, QStringLiteral("Jane Smith")}, true});
        // The combo boxes are editable, so 1900 shows as text though no list item holds it.
        QCOMPARE(findChildNamed<QComboBox>(w, QStringLiteral("dobday"))->currentText(), QStringLiteral("31"));
        QCOMPARE(findChildNamed<QComboBox>(w, QStringLiteral("dobmonth"))->currentText(),
                 QStringLiteral("December"));
        QCOMPARE(findChildNamed<QComboBox>(w, QStringLiteral("dobyear"))->currentText(),
                 QStringLiteral("1900"));
        // It saves back unchanged.
        DialogDriver dialogs;
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        auto db = env.open();
        QCOMPARE(db->scalar(QStringLiteral("SELECT Date_of_Birth FROM Students")).toString(),
                 QStringLiteral("19001231"));
    }

    void cancelAsksFirst_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // The question and its title differ between new input and editing.
        QTest::newRow("new") << false << "Are you sure you wish to cancel new student input?"
                             << "Cancel Input?";
        QTest::newRow("edit") << true << "Are you sure you wish to cancel editing student?"
                              << "Cancel Edit?";
    }
    void cancelAsksFirst()
    {
        QFETCH(bool, editing);
        QFETCH(QString, text);
        QFETCH(QString, title);
        TestEnv env;
        const qint32 id = seed(env);
        MainWindow* main = env.startMainWindow();
        Student_Input* w = nullptr;
        if (editing) {
            button(openView(main, id), "btnEditStudent")->click();
            w = main->findWindow<Student_Input>();
        } else {
            w = openNewForm(main);
        }
        // A BMP photo and a changed first name give Cancel something to discard.
        const QString photoPath = writeFile(env.folder() + QStringLiteral("/face.bmp"), pictureBytes("BMP"));
        DialogDriver dialogs;
        dialogs.file(photoPath);
        button(w, "btnUpload")->click();
        findChildNamed<QLineEdit>(w, QStringLiteral("first_name"))->setText(QStringLiteral("Changed"));

        // No keeps the form and what was typed.
        dialogs.button(QMessageBox::No);
        button(w, "btnCancel")->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().last().text, text);
        QCOMPARE(dialogs.seen().last().title, title);
        QCOMPARE(main->findWindow<Student_Input>(), w);
        QCOMPARE(findChildNamed<QLineEdit>(w, QStringLiteral("first_name"))->text(),
                 QStringLiteral("Changed"));

        // Yes unloads the form. An edit returns to the view, while new input returns to no window.
        dialogs.button(QMessageBox::Yes);
        button(w, "btnCancel")->click();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(!main->isLoaded<Student_Input>());
        QCOMPARE(main->isShown<Student_view>(), editing);
        auto db = env.open();
        QCOMPARE(countRows(*db, QStringLiteral("Students")), 1);
        // "Jane0" joins the unchanged first name with a photo length of 0. Neither change reached
        // the store, and the count shows no card was added.
        QCOMPARE(db->scalar(QStringLiteral("SELECT First_Name || length(photo) FROM Students")).toString(),
                 QStringLiteral("Jane0"));
    }

    // Return saves and Escape cancels (with its question) wherever the focus
    // is, except that Return in a multi-line box starts a new line.
    void keyboardInTheEntryForm()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        Student_Input* w = openNewForm(main);
        fillForm(w, FormInput());
        auto* first = findChildNamed<QLineEdit>(w, QStringLiteral("first_name"));
        DialogDriver dialogs;
        // Escape asks the cancel question, and No keeps the form.
        dialogs.button(QMessageBox::No);
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Escape);
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().last().text,
                 QStringLiteral("Are you sure you wish to cancel new student input?"));
        QCOMPARE(main->findWindow<Student_Input>(), w);

        // Return in the comments box starts a new line and saves nothing, as the zero count shows.
        auto* comments = findChildNamed<QPlainTextEdit>(w, QStringLiteral("comments"));
        comments->setFocus();
        QTest::keyClicks(comments, QStringLiteral("one"));
        QTest::keyClick(comments, Qt::Key_Return);
        QTest::keyClicks(comments, QStringLiteral("two"));
        QCOMPARE(countRows(*env.open(), QStringLiteral("Students")), 0);

        first->setFocus();
        // Return in a single-line box saves, which opens the course editor just as the Save button
        // does.
        QTest::keyClick(first, Qt::Key_Return);
        VERIFY_DIALOGS(dialogs);
        QVERIFY(!main->isLoaded<Student_Input>());
        QVERIFY(main->isShown<Course_Input>());
        auto db = env.open();
        QCOMPARE(db->scalar(QStringLiteral("SELECT Comments FROM Students")).toString(),
                 QStringLiteral("one\ntwo"));
    }

    // Tab walks the form top to bottom, left to right.
    void tabOrderFollowsTheLayout()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        Student_Input* w = openNewForm(main);
        const QStringList expected = {"first_name",   "last_name", "dobday",    "dobmonth", "dobyear",
                                      "address",      "country",   "telephone", "email",    "chkMedical",
                                      "chkInsurance", "comments",  "btnUpload", "btnSave",  "btnCancel"};
        QStringList seen;
        // The walk starts at first_name and follows the focus chain expected.size() times,
        // recording each stop.
        QWidget* at = findChildNamed<QWidget>(w, expected.first());
        for (int i = 0; i < expected.size(); ++i) {
            seen << at->objectName();
            at = at->nextInFocusChain();
            // Widgets that take no focus are passed over, as Tab passes them.
            while (at && at->focusPolicy() == Qt::NoFocus)
                at = at->nextInFocusChain();
            // The editable date boxes' line edits belong to their boxes.
            while (at && at->objectName().isEmpty() && at->parentWidget() &&
                   qobject_cast<QComboBox*>(at->parentWidget()))
                at = at->nextInFocusChain();
        }
        QCOMPARE(seen, expected);
    }

    // A megabyte of comments without a space shows and saves unchanged,
    // without holding the form up for minutes.
    void aMegabyteOfUnbrokenCommentsRoundTrips()
    {
        TestEnv env;
        StudentSeed s;
        // 1024 * 1024 = 1,048,576 copies of x, with no space or line break.
        const QString comments(1024 * 1024, QLatin1Char('x'));
        s.comments = comments;
        const qint32 id = seed(env, s);
        MainWindow* main = env.startMainWindow();
        Student_view* view = openView(main, id);
        // The text is checked whole in the view, then in the form, then in the store after saving.
        QCOMPARE(findChildNamed<QPlainTextEdit>(view, QStringLiteral("Comments"))->toPlainText(), comments);
        DialogDriver dialogs;
        button(view, "btnEditStudent")->click();
        auto* w = main->findWindow<Student_Input>();
        QCOMPARE(findChildNamed<QPlainTextEdit>(w, QStringLiteral("comments"))->toPlainText(), comments);
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(env.open()->scalar(QStringLiteral("SELECT Comments FROM Students")).toString(), comments);
    }

    void uploadRefusesWhatItCannotTake_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size"); // grown to this size when not -1
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name"); // the chosen file's
        // An empty file is refused.
        QTest::newRow("empty") << QByteArray() << qint64(-1) << "is empty"
                               << "chosen.jpg";
        // A text file is refused as no picture.
        QTest::newRow("not a picture")
            << QByteArray("just some text\n") << qint64(-1) << "is not a picture that can be shown"
            << "chosen.jpg";
        // A real PNG grown one byte past kMaxPictureFileBytes is refused on size alone.
        QTest::newRow("too large") << pictureBytes("PNG") << kMaxPictureFileBytes + 1
                                   << "chosen.jpg\" is larger than 16 MB"
                                   << "chosen.jpg";
        // The name goes in as typed, and the size still after it.
        QTest::newRow("too large, named with %1")
            << pictureBytes("PNG") << kMaxPictureFileBytes + 1 << "chosen %1.jpg\" is larger than 16 MB"
            << "chosen %1.jpg";
    }
    void uploadRefusesWhatItCannotTake()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        QFETCH(QString, name);
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        Student_Input* w = openNewForm(main);
        // The placeholder is captured before the upload, so the check below shows it was not
        // replaced.
        const QImage placeholder = shownPhoto(w);
        const QString path = writeFile(env.folder() + QLatin1Char('/') + name, content);
        // QFile::resize pads the file with zero bytes up to the size.
        if (size >= 0)
            QVERIFY(QFile::resize(path, size));
        DialogDriver dialogs;
        // The driver answers the file dialog, then the error box.
        dialogs.file(path).button(QMessageBox::Ok);
        button(w, "btnUpload")->click();
        VERIFY_DIALOGS(dialogs);
        // Only part of the message is checked, which for the size rows includes the file name and
        // its closing quote.
        QVERIFY2(dialogs.seen().last().text.contains(message), qPrintable(dialogs.seen().last().text));
        QCOMPARE(shownPhoto(w), placeholder);
        // Nothing of it is stored.
        fillForm(w, FormInput());
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        auto db = env.open();
        // The saved default card's length(photo) of 0 is the proof.
        QCOMPARE(db->scalar(QStringLiteral("SELECT length(photo) FROM Students")).toLongLong(), 0);
    }

    // The picture is read and checked once, when chosen: what happens to the
    // file afterwards does not reach the card.
    void theChosenPictureIsWhatIsSaved_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("swapped for a text file") << false;
        QTest::newRow("removed") << true;
    }

    void theChosenPictureIsWhatIsSaved()
    {
        QFETCH(bool, remove);
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        Student_Input* w = openNewForm(main);
        const QByteArray png = pictureBytes("PNG");
        const QString path = writeFile(env.folder() + QStringLiteral("/face.png"), png);
        fillForm(w, FormInput());
        DialogDriver dialogs;
        dialogs.file(path);
        button(w, "btnUpload")->click();
        VERIFY_DIALOGS(dialogs);
        // After the choice, the file is removed or overwritten with text, yet the save must still
        // store the PNG and its name.
        if (remove)
            QVERIFY(QFile::remove(path));
        else
            writeFile(path, QByteArray("not a picture at all\n"));
        button(w, "btnSave")->click();
        VERIFY_DIALOGS(dialogs);
        auto db = env.open();
        QCOMPARE(db->scalar(QStringLiteral("SELECT photo FROM Students")).toByteArray(), png);
        QCOMPARE(db->scalar(QStringLiteral("SELECT FileName FROM Students")).toString(),
                 QStringLiteral("face.png"));
    }

    // ------------------------------------------------------------ photo transfer

    void photoRoundTripsByteForByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("JPEG") << pictureBytes("JPEG");
        QTest::newRow("GIF") << pictureBytes("GIF");
        QTest::newRow("PNG") << pictureBytes("PNG");
        QTest::newRow("BMP") << pictureBytes("BMP");
        // 512 bytes run through every value from 0 to 255 twice, including zero bytes. char(i %
        // 256) wraps values above 127 but keeps the same byte.
        QTest::newRow("every byte value") << [] {
            QByteArray b;
            for (int i = 0; i < 512; ++i)
                b.append(char(i % 256));
            return b;
        }();
    }
    void photoRoundTripsByteForByte()
    {
        QFETCH(QByteArray, bytes);
        TestEnv env;
        // The records functions are called directly on a handle, with no window involved.
        auto db = env.open();
        const qint32 id = seedStudent(*db);
        const QString in = writeFile(env.folder() + QStringLiteral("/in.pic"), bytes);
        FileToField(*db, id, in);
        // FileToField keeps the file's own name without its folder.
        QCOMPARE(db->scalar(QStringLiteral("SELECT FileName FROM Students")).toString(),
                 QStringLiteral("in.pic"));
        const QString out = env.folder() + QStringLiteral("/out.pic");
        // The output path already holds other bytes, so the exact compare also catches any stale
        // tail left after the write.
        writeFile(out, QByteArray("an older, longer file that is replaced"));
        FieldToFile(*db, id, out);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        // The every-byte row is no picture, yet FileToField stored it. The other rows confirm the
        // bytes still decode as a picture.
        if (QTest::currentDataTag() != QLatin1String("every byte value"))
            QVERIFY(!QImage::fromData(bytes).isNull());
    }

    void pictureFileLimits_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        // Zero bytes are refused, one byte and exactly kMaxPictureFileBytes are accepted, and one
        // byte more is refused.
        QTest::newRow("empty") << qint64(0) << false;
        QTest::newRow("one byte") << qint64(1) << true;
        QTest::newRow("at the limit") << kMaxPictureFileBytes << true;
        QTest::newRow("one byte over") << kMaxPictureFileBytes + 1 << false;
    }
    void pictureFileLimits()
    {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        TestEnv env;
        // An empty file, then resized with zero bytes to the size under test.
        const QString path = writeFile(env.folder() + QStringLiteral("/f"), QByteArray());
        QVERIFY(QFile::resize(path, size));
        bool threw = false;
        // An accepted file must come back at its full size, and a refusal must be a
        // PictureFileError.
        try {
            QCOMPARE(ReadPictureFile(path).size(), size);
        } catch (const PictureFileError&) {
            threw = true;
        }
        QCOMPARE(threw, !accepted);
    }

    void photoTransferForAMissingStudentFails()
    {
        TestEnv env;
        // No student is seeded, so 42 matches no row.
        auto db = env.open();
        const QString in = writeFile(env.folder() + QStringLiteral("/in.png"), pictureBytes("PNG"));
        QVERIFY_THROWS_EXCEPTION(StoreError, FileToField(*db, 42, in));
        // FieldToFile fails without creating the output file.
        QVERIFY_THROWS_EXCEPTION(StoreError, FieldToFile(*db, 42, env.folder() + QStringLiteral("/out.png")));
        QVERIFY(!QFile::exists(env.folder() + QStringLiteral("/out.png")));
        // Here both the file and the student are missing, and the error is PictureFileError, so
        // the file is read before the student is looked up.
        QVERIFY_THROWS_EXCEPTION(PictureFileError,
                                 FileToField(*db, 42, env.folder() + QStringLiteral("/none")));
    }

    // ------------------------------------------------------------ details view

    void viewShowsTheCard()
    {
        TestEnv env;
        StudentSeed s;
        // A three-line address must show with its line breaks.
        s.address = QStringLiteral("1 Harbour Road\nSliema\nMalta");
        s.photo = pictureBytes("PNG");
        const qint32 id = seed(env, s);
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        Student_view* w = openView(main, id);
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(w->parentWidget()->windowTitle(), QStringLiteral("Viewing Details for Jane Smith"));
        QCOMPARE(labelText(w, "First_Name"), QStringLiteral("Jane"));
        QCOMPARE(labelText(w, "Last_Name"), QStringLiteral("Smith"));
        // Shown as day/month/year.
        QCOMPARE(labelText(w, "Date_of_Birth"), QStringLiteral("05/03/1980"));
        QCOMPARE(labelText(w, "Address"), QStringLiteral("1 Harbour Road\nSliema\nMalta"));
        QCOMPARE(labelText(w, "Country"), QStringLiteral("Malta"));
        // Telephone, email, insurance and comments come from StudentSeed's defaults.
        QCOMPARE(labelText(w, "Telephone"), QStringLiteral("12345"));
        QCOMPARE(labelText(w, "Email"), QStringLiteral("jane@example.org"));
        QCOMPARE(labelText(w, "Insurance"), QStringLiteral("Yes"));
        QCOMPARE(findChildNamed<QPlainTextEdit>(w, QStringLiteral("Comments"))->toPlainText(),
                 QStringLiteral("Likes wrecks"));
        // The photo follows the card once decoded.
        QTRY_VERIFY(!w->photoPending());
        QVERIFY(!shownPhoto(w).isNull());
        // While the view is shown, the search menu entry stays disabled.
        QVERIFY(!menuEntry(main, QStringLiteral("mnuSearch"))->isEnabled());
        saveScreenshot(w->parentWidget(), QStringLiteral("view"));
    }

    void viewShowsFlagsAndComments_data()
    {
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariant>("comments");
        QTest::addColumn<QString>("box");
        // Only the exact word True shows Yes. NULL comments show as "No Comments" with a line
        // break, and empty comments as an empty box.
        QTest::newRow("True, null comments") << QVariant("True") << "Yes" << QVariant() << "No Comments\n";
        QTest::newRow("False, empty comments") << QVariant("False") << "No" << QVariant("") << "";
        QTest::newRow("empty flag") << QVariant("") << "No" << QVariant("x") << "x";
        QTest::newRow("null flag") << QVariant() << "No" << QVariant("x") << "x";
        // Lower-case true shows No, so the comparison is exact.
        QTest::newRow("lower-case true") << QVariant("true") << "No" << QVariant("x") << "x";
    }
    void viewShowsFlagsAndComments()
    {
        QFETCH(QVariant, flag);
        QFETCH(QString, shown);
        QFETCH(QVariant, comments);
        QFETCH(QString, box);
        TestEnv env;
        const qint32 id = seed(env);
        // Both values are bound as given, and a null QVariant puts NULL in the column.
        env.open()->exec(QStringLiteral("UPDATE Students SET Medical = ?1, Comments = ?2"), {flag, comments});
        MainWindow* main = env.startMainWindow();
        Student_view* w = openView(main, id);
        QCOMPARE(labelText(w, "Medical"), shown);
        QCOMPARE(findChildNamed<QPlainTextEdit>(w, QStringLiteral("Comments"))->toPlainText(), box);
        QTRY_VERIFY(!w->photoPending());
        // The default seed has no photo, so once decoding ends the photo label is empty.
        QVERIFY(shownPhoto(w).isNull());
    }

    void deleteRemovesTheStudentAndTheirCourses()
    {
        TestEnv env;
        const qint32 jane = seed(env);
        const qint32 dan = seed(env, seedNamed(QStringLiteral("Dan"), QStringLiteral("Brown")));
        {
            auto db = env.open();
            const qint32 agency = seedAgency(*db, QStringLiteral("Agency"));
            const qint32 course = seedCourse(*db, QStringLiteral("Open Water"), agency);
            const qint32 instructor = seedInstructor(*db, QStringLiteral("Ian"), QStringLiteral("1"), agency);
            // Three sign-offs for Jane, and one for Dan that must survive.
            for (qint64 date : {20200101, 20200202, 20200303})
                seedSignOff(*db, jane, course, instructor, date);
            seedSignOff(*db, dan, course, instructor, 20200101);
        }
        MainWindow* main = env.startMainWindow();
        // This local shadows the search() helper, so the next call names the helper with ::.
        Student_Search* search = openSearch(main);
        ::search(search, QString(), QString());
        // Row 0 is Jane in store order.
        searchList(search)->setSelected(0, true);
        DialogDriver dialogs;
        button(search, "btnViewStudent")->click();
        Student_view* w = main->findWindow<Student_view>();
        QVERIFY(w);

        // No leaves everything in place with the view still shown.
        dialogs.button(QMessageBox::No);
        button(w, "btnDelete")->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().first().text,
                 QStringLiteral("Are you sure you wish to delete the student Jane Smith?"));
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Delete Student Jane Smith?"));
        QVERIFY(main->isShown<Student_view>());

        dialogs.button(QMessageBox::Yes);
        button(w, "btnDelete")->click();
        VERIFY_DIALOGS(dialogs);
        // Jane's card and all three of her sign-offs are gone, while Dan's card and sign-off
        // remain.
        auto db = env.open();
        QCOMPARE(countRows(*db, QStringLiteral("Students")), 1);
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT count(*) FROM Student_Courses WHERE Student_ID = ?1"), {jane})
                .toLongLong(),
            0);
        QCOMPARE(countRows(*db, QStringLiteral("Student_Courses")), 1);
        QTRY_COMPARE(statusText(main), QStringLiteral("Total number of students in database: 1 "));
        // The view closes back to the search, which runs again and lists only Brown.
        QVERIFY(!main->isShown<Student_view>());
        QVERIFY(main->isShown<Student_Search>());
        QTRY_VERIFY(!search->searching());
        QCOMPARE(column(searchList(search), 0), QStringList{"Brown"});
    }

    // The question says how many sign-offs go with the card; another
    // student's do not count.
    void deleteQuestionCountsTheSignOffs_data()
    {
        QTest::addColumn<int>("signOffs");
        QTest::addColumn<QString>("informative");
        QTest::newRow("none") << 0 << QStringLiteral("This card has no course sign-offs.");
        QTest::newRow("one") << 1 << QStringLiteral("1 course sign-off will be deleted with this card.");
        QTest::newRow("three") << 3 << QStringLiteral("3 course sign-offs will be deleted with this card.");
    }
    void deleteQuestionCountsTheSignOffs()
    {
        QFETCH(int, signOffs);
        QFETCH(QString, informative);
        TestEnv env;
        const qint32 jane = seed(env);
        const qint32 dan = seed(env, seedNamed(QStringLiteral("Dan"), QStringLiteral("Brown")));
        {
            auto db = env.open();
            const qint32 agency = seedAgency(*db, QStringLiteral("Agency"));
            const qint32 course = seedCourse(*db, QStringLiteral("Open Water"), agency);
            const qint32 instructor = seedInstructor(*db, QStringLiteral("Ian"), QStringLiteral("1"), agency);
            // Each sign-off gets its own date, one day apart.
            for (int i = 0; i < signOffs; ++i)
                seedSignOff(*db, jane, course, instructor, 20200101 + i);
            // Dan's sign-off must not be counted in Jane's question.
            seedSignOff(*db, dan, course, instructor, 20200101);
        }
        MainWindow* main = env.startMainWindow();
        Student_view* w = openView(main, jane);
        QVERIFY(w);
        DialogDriver dialogs;
        dialogs.button(QMessageBox::No);
        button(w, "btnDelete")->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().first().informativeText, informative);
        // No was answered, so every sign-off is still there.
        QCOMPARE(countRows(*env.open(), QStringLiteral("Student_Courses")), signOffs + 1);
    }

    void viewKeepsItsStudentWhenTheAgencyListReusesTheSharedId()
    {
        TestEnv env;
        const qint32 jane = seed(env);
        const qint32 otto = seed(env, seedNamed(QStringLiteral("Otto"), QStringLiteral("Berg")));
        {
            auto db = env.open();
            seedAgency(*db, QStringLiteral("First"));
            // The second agency's ID equals Otto's, so the agencies window can put a student's ID
            // into the shared state.
            QCOMPARE(seedAgency(*db, QStringLiteral("Second")), otto);
        }
        MainWindow* main = env.startMainWindow();
        Student_view* w = openView(main, jane);
        // "View/Edit Agencies" stays available; its Edit sets the shared ID to Otto's.
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
        auto* agencies =
            findChildNamed<ListView>(main->findWindow<frmAgencies>(), QStringLiteral("lstAgencies"));
        agencies->setSelected(1, true);
        button(main->findWindow<frmAgencies>(), "cmdEdit")->click();
        // CurrentId now names Otto while the view still shows Jane.
        QCOMPARE(appState().CurrentId, otto);

        DialogDriver dialogs;
        dialogs.button(QMessageBox::Yes);
        button(w, "btnDelete")->click();
        VERIFY_DIALOGS(dialogs);
        // Both the question and the delete act on Jane, the card shown, not on the shared ID, so
        // Otto is the one left.
        QCOMPARE(dialogs.seen().first().text,
                 QStringLiteral("Are you sure you wish to delete the student Jane Smith?"));
        auto db = env.open();
        QCOMPARE(db->scalar(QStringLiteral("SELECT First_Name FROM Students")).toString(),
                 QStringLiteral("Otto"));
    }

    // Another copy of the program changes or deletes the card while this
    // view asks "Are you sure?": the delete, checked in its own transaction,
    // removes nothing the user has not seen.
    void deleteChecksTheCardItShowed_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("card changed meanwhile") << "changed";
        QTest::newRow("card deleted meanwhile") << "deleted";
    }
    void deleteChecksTheCardItShowed()
    {
        QFETCH(QString, meanwhile);
        TestEnv env;
        const qint32 jane = seed(env);
        seed(env, seedNamed(QStringLiteral("Dan"), QStringLiteral("Brown")));
        // A sign-off for Jane, so the delete would have more than the card to remove.
        seedSignOff(*env.open(), jane, 1, 1, 20200101);
        MainWindow* main = env.startMainWindow();
        // A search window is opened first, so there is one to return to.
        openSearch(main);
        Student_view* w = openView(main, jane);
        const bool changed = meanwhile == QLatin1String("changed");
        // Flattens every column of every row of both tables into text, for a single all-or-nothing
        // comparison.
        auto everyRow = [&env] {
            auto db = env.open();
            QStringList rows;
            for (const char* table : {"Students", "Student_Courses"}) {
                Statement q(*db, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table)));
                while (q.step())
                    for (int i = 0; i < q.columnCount(); ++i)
                        rows << q.value(i).toString();
            }
            return rows;
        };
        QStringList before;

        DialogDriver dialogs;
        // This runs when Yes is answered, before the delete goes on. Another handle changes or
        // deletes Jane, and the snapshot is taken after that change.
        dialogs.button(QMessageBox::Yes, [&] {
            auto other = env.open();
            other->exec(changed ? QStringLiteral("UPDATE Students SET Telephone = '999' WHERE ID = ?1")
                                : QStringLiteral("DELETE FROM Students WHERE ID = ?1"),
                        {jane});
            before = everyRow();
        });
        // The report that follows is answered with Ok.
        dialogs.button(QMessageBox::Ok);
        button(w, "btnDelete")->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().at(1).title, QStringLiteral("Ambrix"));
        QCOMPARE(dialogs.seen().at(1).text,
                 changed
                     ? QStringLiteral("The card of Jane Smith was changed by another copy of Ambrix since it "
                                      "was shown here. Nothing was deleted.\n\nThe card now shows as it is; "
                                      "delete it again if you still wish to.")
                     : QStringLiteral("The student Jane Smith was already deleted after the card was shown "
                                      "here, perhaps by another copy of Ambrix. Nothing more was deleted."));
        // The delete altered nothing beyond what the other handle did.
        QCOMPARE(everyRow(), before);

        // A card already gone sends the view back to the search, with one student counted.
        if (!changed) {
            QVERIFY(!main->isShown<Student_view>());
            QVERIFY(main->isShown<Student_Search>());
            QTRY_COMPARE(statusText(main), QStringLiteral("Total number of students in database: 1 "));
            return;
        }
        // The view shows the card as it is now, and deletes that one.
        QVERIFY(main->isShown<Student_view>());
        // The reloaded card shows its new telephone. A second Yes then deletes it together with
        // its sign-off.
        QCOMPARE(labelText(w, "Telephone"), QStringLiteral("999"));
        dialogs.button(QMessageBox::Yes);
        button(w, "btnDelete")->click();
        VERIFY_DIALOGS(dialogs);
        auto db = env.open();
        QCOMPARE(countRows(*db, QStringLiteral("Students")), 1);
        QCOMPARE(countRows(*db, QStringLiteral("Student_Courses")), 0);
        QVERIFY(main->isShown<Student_Search>());
    }

    void aStudentGoneBeforeLoadSendsBackToTheSearch()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        Student_Search* search = openSearch(main);
        // The search is hidden first, so seeing it shown again proves the way back.
        main->hideWindow<Student_Search>();
        DialogDriver dialogs;
        // 42 matches no student in the empty store.
        openView(main, 42);
        VERIFY_DIALOGS(dialogs);
        // No message appears. The view loads but is never shown, and the same search window comes
        // back.
        QVERIFY(dialogs.seen().isEmpty());
        QVERIFY(main->isLoaded<Student_view>());
        QVERIFY(!main->isShown<Student_view>());
        QVERIFY(main->isShown<Student_Search>());
        QCOMPARE(main->findWindow<Student_Search>(), search);
    }

    // The link reads on the scheme's background: it is painted in the
    // palette's link colour, not a fixed blue.
    void emailLinkTakesTheSchemesLinkColour()
    {
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Window, QColor(45, 45, 45));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Link, QColor(120, 180, 255));
        // The palette is set before the window opens, and the guard restores it even if a check
        // returns early.
        QApplication::setPalette(dark);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        TestEnv env;
        const qint32 id = seed(env);
        MainWindow* main = env.startMainWindow();
        Student_view* w = openView(main, id);
        saveScreenshot(w->parentWidget(), QStringLiteral("view-dark"));
        const QImage link = findChildNamed<QLabel>(w, QStringLiteral("Email"))->grab().toImage();
        int linkColoured = 0;
        for (int y = 0; y < link.height(); ++y)
            for (int x = 0; x < link.width(); ++x) {
                const QColor c = link.pixelColor(x, y);
                // Every pixel of the grabbed address label is checked.
                QVERIFY2(c != QColor(0, 0, 192), "the fixed blue is still painted");
                // The bool adds 1 for each pixel of exactly the palette's link colour.
                linkColoured += c == QColor(120, 180, 255);
            }
        // The underline at least is drawn in the link colour.
        QVERIFY2(linkColoured > 20, qPrintable(QString::number(linkColoured)));
    }

    // A larger font shows whole headings, with room for the sort arrow, and
    // whole dates; the windows grow to show all the columns.
    void listColumnsFitALargerFont_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("dateColumn"); // -1 for none
        QTest::newRow("search") << "search" << 2;
        QTest::newRow("course editor") << "courses" << 3;
        QTest::newRow("instructors") << "instructors" << -1;
    }
    void listColumnsFitALargerFont()
    {
        QFETCH(QString, window);
        QFETCH(int, dateColumn);
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPointSize(14);
        // A 14-point font for the whole application, restored by the guard when the test returns.
        QApplication::setFont(large);
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        TestEnv env;
        const qint32 id = seed(env);
        {
            auto db = env.open();
            const qint32 agency = seedAgency(*db, QStringLiteral("Coral"));
            const qint32 instructor =
                seedInstructor(*db, QStringLiteral("Tom Reef"), QStringLiteral("C-1"), agency);
            // One sign-off gives the course editor and the instructors list one row each, matching
            // the search's one row.
            seedSignOff(*db, id, seedCourse(*db, QStringLiteral("Rescue"), agency), instructor, 20041230);
        }
        MainWindow* main = env.startMainWindow();
        ListView* list = nullptr;
        if (window == QLatin1String("search")) {
            Student_Search* w = openSearch(main);
            search(w, QString(), QString());
            list = searchList(w);
        } else if (window == QLatin1String("courses")) {
            main->openCourseEditor(StudentRef{id, QStringLiteral("Jane Smith")}, false);
            list = findChildNamed<ListView>(main->findWindow<Course_Input>(), QStringLiteral("courseList"));
        } else {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuInstructors")));
            list = findChildNamed<ListView>(main->findWindow<frmInstructors>(),
                                            QStringLiteral("lstInstructors"));
        }
        QVERIFY(list);
        QCOMPARE(list->count(), 1);
        saveScreenshot(list->window(), QStringLiteral("list-14pt-%1").arg(window));
        // A sorted list shows the arrow in its heading.
        list->columnHeaderClicked(0);
        QHeaderView* header = list->header();
        int columns = 0;
        // With the sort arrow showing, each visible column must be at least as wide as its heading
        // asks. Their widths are summed for the viewport check.
        for (int c = 0; c < header->count(); ++c) {
            if (list->isColumnHidden(c))
                continue;
            const QString title = list->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(list->columnWidth(c) >= header->sectionSizeHint(c), qPrintable(title));
            columns += list->columnWidth(c);
        }
        // What the view's own items need (public on the base class only).
        const QAbstractItemView* items = list;
        // The date column must also fit its cell text, which is named in the failure message.
        if (dateColumn >= 0)
            QVERIFY2(list->columnWidth(dateColumn) >= items->sizeHintForColumn(dateColumn),
                     qPrintable(list->subItem(0, dateColumn)));
        // The viewport is wide enough for all the shown columns side by side.
        QVERIFY(list->viewport()->width() >= columns);
    }

    void emailLinkOpensTheMailProgram()
    {
        TestEnv env;
        const qint32 id = seed(env);
        MainWindow* main = env.startMainWindow();
        Student_view* w = openView(main, id);
        // The catcher records the URLs the click asks to open.
        UrlCatcher catcher;
        QTest::mouseClick(findChildNamed<QLabel>(w, QStringLiteral("Email")), Qt::LeftButton);
        QCOMPARE(catcher.urls.size(), 1);
        // A click on the address label opens exactly one mailto link built from the stored email.
        QCOMPARE(catcher.urls.first().toString(), QStringLiteral("mailto:jane@example.org"));
    }

    void closeReturnsToARefreshedSearch()
    {
        TestEnv env;
        seed(env);
        MainWindow* main = env.startMainWindow();
        Student_Search* search = openSearch(main);
        ::search(search, QStringLiteral("a"), QString());
        searchList(search)->setSelected(0, true);
        button(search, "btnViewStudent")->click();
        // Dan Smith is added after the view opened, and his first name also holds the "a" searched
        // for.
        seed(env, seedNamed(QStringLiteral("Dan"), QStringLiteral("Smith")));
        // Command1 on the view closes it. The search comes back and runs again, listing the new
        // student too.
        button(main->findWindow<Student_view>(), "Command1")->click();
        QVERIFY(!main->isLoaded<Student_view>());
        QVERIFY(main->isShown<Student_Search>());
        QVERIFY(menuEntry(main, QStringLiteral("mnuSearch"))->isEnabled());
        QTRY_VERIFY(!search->searching());
        QCOMPARE(column(searchList(search), 1), (QStringList{"Jane", "Dan"}));
    }

    void editCoursesOpensTheCourseEditor()
    {
        TestEnv env;
        const qint32 id = seed(env);
        MainWindow* main = env.startMainWindow();
        Student_view* w = openView(main, id);
        // Edit Courses sets EditingStudent and opens the course editor, keeping the view loaded
        // but hidden.
        button(w, "btnEditCourses")->click();
        QVERIFY(appState().EditingStudent);
        QVERIFY(main->isShown<Course_Input>());
        QVERIFY(main->isLoaded<Student_view>());
        QVERIFY(!main->isShown<Student_view>());
    }
};

// Builds the test program's main for this class. The .moc include after it is needed because a
// Q_OBJECT class is declared in this .cpp.
AMBRIX_TEST_MAIN(TestStudents)
#include "test_students.moc"
