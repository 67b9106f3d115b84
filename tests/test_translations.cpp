// With the language German, the program shows German texts: the main
// window's menus, a question with Qt's own buttons, a file dialog, a list
// window and its editor, the About window, and texts with a name or path
// where German puts it. English loads nothing.
#include "app/Translations.h"
#include "app/frmAbout.h"
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "reference/frmAgencies.h"
#include "reference/frmEditAgency.h"
#include "reports/frmCoursesCompleted.h"
#include "shell/ListView.h"
#include "students/Student_Input.h"
#include "students/Student_Search.h"
#include "students/Student_view.h"
#include "training/Course_Input.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {
// Runs look() on the next modal dialog, then closes it with close(); both
// from the event loop, as DialogDriver does, so the dialog's own exec() is
// what returns.
class ModalInspector : public QObject
{
public:
    // Polls for a modal widget every 10 ms. Only the first dialog it finds is handled, because
    // m_done is set before the queued call. Later ticks that still see that dialog, or see a
    // message shown after it closes, return at once.
    ModalInspector(std::function<void(QWidget*)> look, std::function<void(QWidget*)> close)
        : m_look(std::move(look)), m_close(std::move(close))
    {
        // The timer fires only while an event loop spins, which during a modal dialog is that
        // dialog's exec(). The queued call lets look and close run after this tick has returned.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || m_done)
                return;
            m_done = true;
            QMetaObject::invokeMethod(
                this,
                [this, p = QPointer<QWidget>(modal)] {
                    if (!p)
                        return;
                    // look runs before close, so it reads the texts while the dialog still holds
                    // them.
                    m_look(p);
                    m_close(p);
                },
                Qt::QueuedConnection);
        });
        // The timer keeps ticking after the dialog is handled, and each of those ticks returns
        // early. Destroying the inspector, as the tests do at the end of a block, stops it.
        m_timer.start(10);
    }
    // Becomes true as soon as a dialog was seen and its handling queued, not once look has run.
    bool done() const { return m_done; }

private:
    QTimer m_timer;
    bool m_done = false;
    // Both callbacks get the dialog as a QWidget, and callers cast it to the type they expect.
    std::function<void(QWidget*)> m_look;
    std::function<void(QWidget*)> m_close;
};

// Only visible buttons are collected, so buttons a dialog keeps hidden are left out. The texts
// keep their & markers, which is why callers compare with "&Ja". Order follows findChildren, so
// callers use contains() rather than positions.
QStringList buttonTexts(QWidget* dialog)
{
    QStringList texts;
    for (auto* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisible())
            texts << b->text();
    return texts;
}

// mkpath must come first, because QFile::copy fails when the target folder is missing. QFile::copy
// also does not overwrite an existing file, and its result is not checked here.
void useGerman(const QString& programFolder)
{
    QDir().mkpath(programFolder + "/translations");
    QFile::copy(AMBRIX_QM_DIR "/ambrix_de.qm", programFolder + "/translations/ambrix_de.qm");
    // Loads German (Germany) only after the catalogue is in place under the folder's translations
    // subfolder.
    LoadTranslations(QLocale(QLocale::German, QLocale::Germany));
}
} // namespace

// QtTest runs each private slot as a test. Slots ending in _data supply the rows for the slot of
// the same name, and cleanup runs after every test and every row.
class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    // Restores English so a German catalogue loaded by one test does not reach the next. Deleting
    // the window that MainWindow::instance() returns lets the next startMainWindow build a fresh
    // one.
    void cleanup()
    {
        LoadTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
        delete MainWindow::instance();
    }

    // Menus and entries are found by object name, and their captions are compared through
    // shownCaption rather than raw.
    void mainWindowMenusInGerman()
    {
        TestEnv env;
        useGerman(env.folder());
        MainWindow* main = env.startMainWindow();
        const QList<QPair<const char*, QString>> menus = {
            {"mnuFile", "Datei"},       {"mnuView", "Ansicht"},   {"mnuAdd", "Hinzufügen"},
            {"mnuReports", "Berichte"}, {"mnuWindow", "Fenster"}, {"mnuAboutMenu", "Hilfe"},
        };
        for (const auto& [name, title] : menus)
            QCOMPARE(shownCaption(main->menuBar()->findChild<QMenu*>(name)->title()), title);
        const QList<QPair<const char*, QString>> entries = {
            {"mnuBackup", "Datenbank sichern"},
            {"mnuRestore", "Sicherung wiederherstellen"},
            {"mnuBGImage", "Hintergrundbild festlegen"},
            {"mnuExit", "Beenden"},
            {"mnuSearch", "Schüler suchen"},
            {"mnuInstructors", "Tauchlehrer anzeigen/bearbeiten"},
            {"mnuCourses", "Kurse anzeigen/bearbeiten"},
            {"mnuAgencies", "Verbände anzeigen/bearbeiten"},
            {"mnuAddStudent", "Neuen Schüler hinzufügen"},
            {"mnuCompleted", "Abgeschlossene Kurse auflisten"},
            {"mnuEmail", "E-Mail-Liste exportieren"},
            {"mnuCascade", "Überlappend"},
            {"mnuTile", "Nebeneinander"},
            {"mnuHelp", "Hilfe"},
            {"mnuAbout", "Über"},
        };
        for (const auto& [name, text] : entries)
            QCOMPARE(shownCaption(menuEntry(main, name)->text()), text);
        // Nothing was seeded, so the count is 0. The trailing space is part of the expected text.
        QCOMPARE(main->statusPanel()->text(), QStringLiteral("Anzahl der Schüler in der Datenbank: 0 "));
    }

    // Alt and a letter reach one menu of the bar, and a letter one entry of
    // a menu, in either language.
    void accessKeysDoNotClash_data()
    {
        QTest::addColumn<bool>("german");
        QTest::newRow("English") << false;
        QTest::newRow("German") << true;
    }

    // Runs once per row of the _data slot: English first, then German.
    void accessKeysDoNotClash()
    {
        QFETCH(bool, german);
        TestEnv env;
        if (german)
            useGerman(env.folder());
        MainWindow* main = env.startMainWindow();
        // Opened with child windows, so that the Window menu lists them too.
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
        QVERIFY(triggerMenu(main, QStringLiteral("mnuCompleted")));
        // Maps each access key to the first text that used it. For example, "&Datei" and
        // "&Drucken" would both give Alt+D and fail with both texts named. A QVERIFY2 failing here
        // returns from the lambda, not from the test.
        const auto checkUnique = [](const QList<QAction*>& actions, const QString& where) {
            QHash<QString, QString> taken;
            for (QAction* a : actions) {
                // Separators have no text, so they carry no access key.
                if (a->isSeparator())
                    continue;
                // Gives Alt plus the letter after &, for example "&Datei" gives Alt+D. A text
                // without & gives an empty sequence.
                const QString key = QKeySequence::mnemonic(a->text()).toString();
                QVERIFY2(!key.isEmpty(), qPrintable(where + ": no access key in " + a->text()));
                QVERIFY2(!taken.contains(key),
                         qPrintable(where + ": " + key + " in " + a->text() + " and " + taken.value(key)));
                taken.insert(key, a->text());
            }
        };
        checkUnique(main->menuBar()->actions(), QStringLiteral("menu bar"));
        for (QAction* m : main->menuBar()->actions()) {
            QMenu* menu = m->menu();
            // Open, as the Window menu fills itself as it opens.
            menu->popup(main->mapToGlobal(QPoint(0, 0)));
            checkUnique(menu->actions(), menu->title());
            // Hiding each menu before the next opens keeps only one popup open at a time.
            menu->hide();
        }
    }

    void dialogsInGerman()
    {
        TestEnv env;
        useGerman(env.folder());
        MainWindow* main = env.startMainWindow();

        // A question, with Qt's own Yes and No.
        QString text, title;
        QStringList buttons;
        {
            // Clicking No refuses the exit, which the later check that the main window is still
            // visible relies on.
            ModalInspector exitQuestion(
                [&](QWidget* box) {
                    text = static_cast<QMessageBox*>(box)->text();
                    title = box->windowTitle();
                    buttons = buttonTexts(box);
                },
                [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click(); });
            // triggerMenu returns only after the question's exec() has returned, so done() can be
            // checked directly.
            QVERIFY(triggerMenu(main, QStringLiteral("mnuExit")));
            QVERIFY(exitQuestion.done());
        }
        QCOMPARE(text, QStringLiteral("Möchten Sie das Programm wirklich beenden?"));
        QCOMPARE(title, QStringLiteral("Programm beenden?"));
        QCOMPARE(buttons.size(), 2);
        // Yes and No come from Qt's own translation, not the program's, and keep their & markers.
        QVERIFY2(buttons.contains("&Ja") && buttons.contains("&Nein"), qPrintable(buttons.join(", ")));
        QVERIFY(main->isVisible());

        // A file dialog: our title, Qt's own labels.
        {
            ModalInspector fileDialog(
                [&](QWidget* dialog) {
                    title = dialog->windowTitle();
                    buttons = buttonTexts(dialog);
                    // "fileNameLabel" is the label inside Qt's widget-based file dialog. Its & is
                    // removed so only the words are compared.
                    text = dialog->findChild<QLabel*>("fileNameLabel")->text().remove(QLatin1Char('&'));
                },
                [](QWidget* dialog) { static_cast<QFileDialog*>(dialog)->reject(); });
            QVERIFY(triggerMenu(main, QStringLiteral("mnuBackup")));
            // Unlike the question above, the backup dialog is awaited with QTRY_VERIFY, which
            // spins the event loop until done() is true or the wait times out.
            QTRY_VERIFY(fileDialog.done());
        }
        QCOMPARE(title, QStringLiteral("Datenbank sichern"));
        QCOMPARE(text, QStringLiteral("Dateiname:"));
        QVERIFY2(buttons.contains("Abbrechen"), qPrintable(buttons.join(", ")));

        // A list window and its editor.
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAgencies")));
        auto* list = main->findWindow<frmAgencies>();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("Verbände"));
        const QList<QPair<const char*, QString>> listButtons = {{"cmdEdit", "Bearbeiten"},
                                                                {"cmdAdd", "Hinzufügen"},
                                                                {"cmdDelete", "Löschen"},
                                                                {"cmdClose", "Schließen"}};
        for (const auto& [name, caption] : listButtons)
            QCOMPARE(findChildNamed<QPushButton>(list, name)->text(), caption);
        // The heading of the tree view's first column, as its model reports it.
        QCOMPARE(list->findChild<QTreeView*>()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Name des Verbands"));
        // Add opens the editor as a separate window, which findWindow then locates.
        QTest::mouseClick(findChildNamed<QPushButton>(list, "cmdAdd"), Qt::LeftButton);
        auto* editor = main->findWindow<frmEditAgency>();
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Neuen Verband hinzufügen"));
        QCOMPARE(findChildNamed<QPushButton>(editor, "cmdSave")->text(), QStringLiteral("Speichern"));
        QCOMPARE(findChildNamed<QPushButton>(editor, "cmdCancel")->text(), QStringLiteral("Abbrechen"));
        saveScreenshot(editor->parentWidget(), "frmEditAgency-de");

        // The About window.
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAbout")));
        auto* about = main->findWindow<frmAbout>();
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("Über Ambrix"));
        // Unlike the menu captions, this caption is compared raw, with its & and dots.
        QCOMPARE(findChildNamed<QPushButton>(about, "cmdSysInfo")->text(),
                 QStringLiteral("&Systeminformationen..."));
        saveScreenshot(about->parentWidget(), "about-de");
    }

    // A name or path sits where each language puts it, which for German is
    // not always at the end: a text joined from pieces would show here.
    void namesInsideTextsWhereTheLanguagePutsThem_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("detailsTitle");
        QTest::addColumn<QString>("coursesHeader");
        QTest::addColumn<QString>("savedAs"); // %1: the PDF file
        // In the German course heading the name sits mid-sentence, before "hinzufügen/bearbeiten".
        // A caption built by appending the name would put it at the end instead.
        QTest::newRow("German") << true << "Angaben zu Jana Schmidt"
                                << "Kurse für Jana Schmidt hinzufügen/bearbeiten"
                                << "Der Nachweis wurde als %1 gespeichert";
        QTest::newRow("English") << false << "Viewing Details for Jana Schmidt"
                                 << "Add/Edit courses for Jana Schmidt"
                                 << "The record was saved as %1";
    }
    void namesInsideTextsWhereTheLanguagePutsThem()
    {
        QFETCH(bool, german);
        QFETCH(QString, detailsTitle);
        QFETCH(QString, coursesHeader);
        QFETCH(QString, savedAs);
        TestEnv env;
        if (german)
            useGerman(env.folder());
        // The database handle exists only inside the block, so it is released before the main
        // window starts.
        qint32 jana = 0;
        {
            auto db = env.open();
            StudentSeed s;
            s.first = QStringLiteral("Jana");
            s.last = QStringLiteral("Schmidt");
            jana = seedStudent(*db, s);
        }
        const StudentRef student{jana, QStringLiteral("Jana Schmidt")};
        MainWindow* main = env.startMainWindow();

        main->openStudentDetails(student);
        auto* view = main->findWindow<Student_view>();
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), detailsTitle);

        // Without a printer the record goes to a PDF file, and the last
        // message names it. A "%1" in the path stays as typed.
        const QString pdf = env.folder() + QStringLiteral("/Nachweis %1.pdf");
        // The answers in the order the dialogs appear: Yes to the question, the PDF path to the
        // file dialog, then OK to the last message.
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Yes).file(pdf).button(QMessageBox::Ok);
        findChildNamed<QPushButton>(view, QStringLiteral("btnPrint"))->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Uses replace, not arg, to build the expected text. For example, "The record was saved as
        // %1" with pdf ".../Nachweis %1.pdf" gives "The record was saved as .../Nachweis %1.pdf",
        // and the inserted "%1" is not rescanned.
        QCOMPARE(dialogs.texts().last(), QString(savedAs).replace(QLatin1String("%1"), pdf));
        QVERIFY(QFile::exists(pdf));
        // The details window is unloaded before the course editor opens, so findWindow below finds
        // only the editor.
        main->unloadWindow<Student_view>();

        main->openCourseEditor(student, false);
        auto* editor = main->findWindow<Course_Input>();
        QVERIFY(editor);
        QCOMPARE(findChildNamed<QLabel>(editor, QStringLiteral("Header"))->text(), coursesHeader);
    }

    // The month box shows German names, and a German name (or its first three
    // letters) is taken as that month.
    void germanMonthNames_data()
    {
        // stored is the date of birth as the database holds it: year, month, day as yyyymmdd.
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("stored");
        // Day 5 and year 2003 are typed below, so March gives 2003, 03, 05, which makes
        // "20030305".
        QTest::newRow("chosen from the list") << "März"
                                              << "20030305";
        // A lower-case abbreviation is accepted: "dez" is read as December, giving "20031205".
        QTest::newRow("first three letters") << "dez"
                                             << "20031205";
        QTest::newRow("a number") << "7"
                                  << "20030705";
        // English month names still work while German is loaded.
        QTest::newRow("English still taken") << "May"
                                             << "20030505";
    }

    void germanMonthNames()
    {
        QFETCH(QString, month);
        QFETCH(QString, stored);
        TestEnv env;
        useGerman(env.folder());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAddStudent")));
        auto* form = main->findWindow<Student_Input>();
        QVERIFY(form);
        auto* months = findChildNamed<QComboBox>(form, "dobmonth");
        // Index 2 is March, so the list starts with January and has no blank entry first.
        QCOMPARE(months->itemText(2), QStringLiteral("März"));
        QCOMPARE(months->itemText(11), QStringLiteral("Dezember"));
        findChildNamed<QLineEdit>(form, "first_name")->setText("Jana");
        findChildNamed<QLineEdit>(form, "last_name")->setText("Schmidt");
        findChildNamed<QComboBox>(form, "dobday")->setEditText("5");
        // setEditText types into the editable box instead of choosing an index, so the typed text
        // is what gets parsed.
        months->setEditText(month);
        findChildNamed<QComboBox>(form, "dobyear")->setEditText("2003");
        findChildNamed<QPlainTextEdit>(form, "address")->setPlainText("Hafenstraße 1");
        findChildNamed<QLineEdit>(form, "country")->setText("Deutschland");
        findChildNamed<QPushButton>(form, "btnSave")->click();
        auto db = env.open();
        // scalar reads the first row. Only the student saved just above exists.
        QCOMPARE(db->scalar("SELECT Date_of_Birth FROM Students").toString(), stored);
    }

    // The windows write dates as the program's language does; the search
    // counts in it.
    void datesAndCountsOnScreen_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("born");
        QTest::addColumn<QString>("signedOff");
        QTest::addColumn<QString>("count");
        // Both rows come from the same stored "19781213", which German writes with dots and
        // English with slashes.
        QTest::newRow("German") << true << "13.12.1978"
                                << "15.03.2024"
                                << "2 Schüler";
        QTest::newRow("English") << false << "13/12/1978"
                                 << "15/03/2024"
                                 << "2 students";
    }
    void datesAndCountsOnScreen()
    {
        QFETCH(bool, german);
        QFETCH(QString, born);
        QFETCH(QString, signedOff);
        QFETCH(QString, count);
        TestEnv env;
        if (german)
            useGerman(env.folder());
        // The second student reuses s, so only the first name and date of birth differ from Jane.
        qint32 jane = 0;
        {
            auto db = env.open();
            StudentSeed s;
            s.dob = QStringLiteral("19781213");
            jane = seedStudent(*db, s);
            s.first = QStringLiteral("Dan");
            s.dob = QStringLiteral("20011104");
            seedStudent(*db, s);
            const qint32 agency = seedAgency(*db, QStringLiteral("Coral"));
            // The sign-off date is passed as the number 20240315 and expected on screen as
            // 15.03.2024 or 15/03/2024.
            seedSignOff(*db, jane, seedCourse(*db, QStringLiteral("Rescue"), agency),
                        seedInstructor(*db, QStringLiteral("Tom"), QStringLiteral("1"), agency), 20240315);
        }
        MainWindow* main = env.startMainWindow();

        QVERIFY(triggerMenu(main, QStringLiteral("mnuSearch")));
        auto* search = main->findWindow<Student_Search>();
        // No criteria are filled in, and the count of 2 shows both seeded students come back.
        findChildNamed<QPushButton>(search, QStringLiteral("Command1"))->click();
        // The search runs on a worker, so the test waits until searching() turns false before
        // reading rows.
        QTRY_VERIFY(!search->searching());
        auto* list = findChildNamed<ListView>(search, QStringLiteral("searchList"));
        QCOMPARE(list->subItem(0, 2), born);
        QCOMPARE(findChildNamed<QLabel>(search, QStringLiteral("lblCount"))->text(), count);
        // Sorted by date whatever the form shown.
        list->columnHeaderClicked(2);
        QCOMPARE(list->subItem(0, 2), born);
        saveScreenshot(search->parentWidget(), german ? "search-de" : "search-en");
        main->hideWindow<Student_Search>();

        main->openStudentDetails(StudentRef{jane, QStringLiteral("Jane Smith")});
        auto* view = main->findWindow<Student_view>();
        // The details window shows the same stored date in the same form as the search list.
        QCOMPARE(findChildNamed<QLabel>(view, QStringLiteral("Date_of_Birth"))->text(), born);
        main->unloadWindow<Student_view>();

        main->openCourseEditor(StudentRef{jane, QStringLiteral("Jane Smith")}, false);
        auto* courses =
            findChildNamed<ListView>(main->findWindow<Course_Input>(), QStringLiteral("courseList"));
        // Column 3 of the course list holds the sign-off date.
        QCOMPARE(courses->subItem(0, 3), signedOff);
    }

    // Each calendar's columns are wide enough for its day names, which are
    // in the program's language.
    void calendarDayNamesFit_data()
    {
        QTest::addColumn<bool>("german");
        // points 0 leaves the application font unchanged, and any other value sets its point size.
        QTest::addColumn<int>("points"); // 0: the default font
        QTest::newRow("German") << true << 0;
        QTest::newRow("German, 14 points") << true << 14;
        QTest::newRow("English") << false << 0;
        QTest::newRow("English, 14 points") << false << 14;
    }
    void calendarDayNamesFit()
    {
        QFETCH(bool, german);
        QFETCH(int, points);
        const QFont before = QApplication::font();
        if (points > 0) {
            QFont large = before;
            large.setPointSize(points);
            QApplication::setFont(large);
        }
        // The guard restores the font when the test ends, including when a QVERIFY returns early.
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        TestEnv env;
        if (german)
            useGerman(env.folder());
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuCompleted")));
        auto* report = main->findWindow<frmCoursesCompleted>();
        saveScreenshot(report->parentWidget(),
                       QStringLiteral("frmCoursesCompleted-%1-%2").arg(german ? "de" : "en").arg(points));
        // The expected header is the locale's short name for Monday. It is compared with the first
        // column after setFirstDayOfWeek(Qt::Monday) below.
        const QString monday =
            QLocale(german ? QLocale::German : QLocale::English).dayName(Qt::Monday, QLocale::ShortFormat);
        for (const char* name : {"Calendar1", "Calendar2"}) {
            auto* calendar = findChildNamed<QCalendarWidget>(report, QLatin1String(name));
            // Setting Monday first makes column 0 the same day in both languages, whatever the
            // locale's own first day.
            calendar->setFirstDayOfWeek(Qt::Monday);
            // The calendar's grid of days, with the names in its first row.
            auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
            QVERIFY(days);
            QCOMPARE(days->model()->index(0, 0).data().toString(), monday);
            // The margins the cells keep on either side of their text.
            const int margin = days->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, days) + 1;
            for (int c = 0; c < 7; ++c) {
                const QModelIndex cell = days->model()->index(0, c);
                const QString day = cell.data().toString();
                // A cell may carry its own font. resolve() fills any attribute it leaves unset
                // from the view's font, so the measured width matches the font the cell is drawn
                // in.
                const QVariant font = cell.data(Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>().resolve(days->font())
                                                          : days->font());
                // The failure message names the day and the calendar, for example "Mo in
                // Calendar2".
                QVERIFY2(days->visualRect(cell).width() >= metrics.horizontalAdvance(day) + 2 * margin,
                         qPrintable(QStringLiteral("%1 in %2").arg(day, QLatin1String(name))));
            }
        }
    }

    // The German catalogue is copied into the folder, but English is loaded afterwards. The menus
    // therefore keep their English captions, as the assertions below check.
    void englishLoadsNothing()
    {
        TestEnv env;
        useGerman(env.folder());
        // This call replaces the German load that useGerman just made.
        LoadTranslations(QLocale(QLocale::English, QLocale::UnitedKingdom));
        MainWindow* main = env.startMainWindow();
        QCOMPARE(shownCaption(main->menuBar()->findChild<QMenu*>("mnuFile")->title()),
                 QStringLiteral("File"));
        QCOMPARE(shownCaption(menuEntry(main, "mnuBackup")->text()), QStringLiteral("Backup Database"));
    }
};

AMBRIX_TEST_MAIN(TestTranslations)
#include "test_translations.moc"
