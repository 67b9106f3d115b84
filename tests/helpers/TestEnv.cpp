/*
 * The constructor redirects user settings into one temporary folder, resets the shared AppState
 * and creates a fresh store in another temporary folder. The destructor closes leftover modal
 * dialogs, deletes the main window it started and resets AppState again. The free helpers insert
 * test rows, writing students and sign-offs through the program's own row writers. They also find
 * menu entries, reduce captions to their shown text and save screenshots for the tests.
 */
#include "helpers/TestEnv.h"
#include "store/AppState.h"
#include "store/RecordStore.h"
#include "students/StudentRecords.h"
#include "training/SignOffRecords.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QSettings>

TestEnv::TestEnv()
{
    // Both formats are redirected, so whichever one QSettings uses, the test's settings land in
    // the temporary folder and are removed with it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    AppState& s = appState();
    // Resetting before filling leaves nothing from an earlier test in the shared state.
    s = AppState();
    s.ProgramFolder = m_dir.path();
    s.DatabaseFileName = DefaultDatabaseFileName();
    CreateRecordStore(storePath());
}

TestEnv::~TestEnv()
{
    // Close any dialog a failed test left open.
    while (QWidget* w = QApplication::activeModalWidget())
        w->close();
    delete m_main;
    m_main = nullptr;
    appState() = AppState();
}

QString TestEnv::storePath() const
{
    return m_dir.path() + DefaultDatabaseFileName();
}

std::unique_ptr<Database> TestEnv::open() const
{
    return std::make_unique<Database>(storePath());
}

MainWindow* TestEnv::startMainWindow()
{
    m_main = new MainWindow();
    m_main->resize(1024, 768);
    // The resize gives the window a normal size to return to when it is restored from maximised.
    m_main->showMaximized();
    // This lets the show and the layout happen before the caller looks at the window.
    QApplication::processEvents();
    return m_main;
}

QString shownCaption(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A marker keeps the character after it: "&File" shows as "File", "&&" as "&", and a
        // trailing "&" is dropped.
        if (text.at(i) == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text.at(i);
    }
    return shown;
}

QAction* menuEntry(MainWindow* main, const QString& name)
{
    return main ? main->findChild<QAction*>(name) : nullptr;
}

bool triggerMenu(MainWindow* main, const QString& name)
{
    QAction* a = menuEntry(main, name);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

void saveScreenshot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("AMBRIX_SCREENSHOTS");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

UrlCatcher::UrlCatcher()
{
    for (const char* scheme : {"mailto", "file", "http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
}

UrlCatcher::~UrlCatcher()
{
    for (const char* scheme : {"mailto", "file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

qint32 seedStudent(Database& db, const StudentSeed& s)
{
    StudentCard card;
    card.firstName = s.first;
    card.lastName = s.last;
    card.dateOfBirth = s.dob;
    card.address = s.address;
    card.country = s.country;
    card.telephone = s.telephone;
    card.email = s.email;
    // A null comments value leaves the card's comments unset.
    if (!s.comments.isNull())
        card.comments = s.comments.toString();
    // Only the exact text "True" gives true; any other text is false.
    card.medical = s.medical == QLatin1String("True");
    card.insurance = s.insurance == QLatin1String("True");
    card.photo = s.photo;
    return StudentRowWriter(db).add(card);
}

qint32 seedAgency(Database& db, const QString& name)
{
    db.exec(QStringLiteral("INSERT INTO Agencies (Name) VALUES (?)"), {name});
    // The connection's last insert ID, narrowed to qint32.
    return qint32(db.lastInsertId());
}

qint32 seedCourse(Database& db, const QString& name, qint32 agency)
{
    db.exec(QStringLiteral("INSERT INTO Courses (Name, Agency) VALUES (?, ?)"), {name, agency});
    return qint32(db.lastInsertId());
}

qint32 seedInstructor(Database& db, const QString& name, const QString& agencyNo, qint32 agency)
{
    db.exec(QStringLiteral("INSERT INTO Instructors (Instructor, Agency_No, Agency) VALUES (?, ?, ?)"),
            {name, agencyNo, agency});
    return qint32(db.lastInsertId());
}

qint32 seedSignOff(Database& db, qint32 student, qint32 course, qint32 instructor, qint64 dateKey)
{
    return SignOffRowWriter(db).add({student, course, instructor, dateKey});
}

qint64 countRows(Database& db, const QString& table)
{
    // Test code with fixed table names only.
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
}
