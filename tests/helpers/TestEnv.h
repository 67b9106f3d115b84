#pragma once
// Test fixture: each test gets its own program folder with a fresh records
// file, its own settings, and (when asked) a main window on that folder.

#include "app/MainWindow.h"
#include "store/Database.h"

#include <QApplication>
#include <QDesktopServices>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

class TestEnv
{
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    QString folder() const { return m_dir.path(); }
    QString storePath() const;
    std::unique_ptr<Database> open() const;

    // The main window on this folder, maximised and shown; owned by the fixture.
    MainWindow* startMainWindow();
    MainWindow* mainWindow() const { return m_main; }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_settings;
    MainWindow* m_main = nullptr;
};

// Looks a child widget up by object name anywhere below root.
template <class T> T* findChildNamed(const QObject* root, const QString& name)
{
    return root ? root->findChild<T*>(name) : nullptr;
}

// A caption as shown: access-key markers gone, "&&" a plain "&".
QString shownCaption(const QString& text);

// A menu entry of the main window by object name.
QAction* menuEntry(MainWindow* main, const QString& name);
// Triggers a menu entry; fails (returns false) when it is disabled or missing.
bool triggerMenu(MainWindow* main, const QString& name);

// Saves a picture of the widget to $AMBRIX_SCREENSHOTS/<name>.png when that
// variable is set; a way to look at windows as a user would.
void saveScreenshot(QWidget* widget, const QString& name);

// Catches the URLs that the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher();
    ~UrlCatcher() override;
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Rows for tests.
struct StudentSeed
{
    QString first = QStringLiteral("Jane");
    QString last = QStringLiteral("Smith");
    QString dob = QStringLiteral("19800305");
    QString address = QStringLiteral("1 Harbour Road");
    QString country = QStringLiteral("Malta");
    QString telephone = QStringLiteral("12345");
    QString email = QStringLiteral("jane@example.org");
    QVariant comments = QStringLiteral("Likes wrecks");
    QString medical = QStringLiteral("False");
    QString insurance = QStringLiteral("True");
    QByteArray photo;
};
qint32 seedStudent(Database& db, const StudentSeed& s = StudentSeed());
qint32 seedAgency(Database& db, const QString& name);
qint32 seedCourse(Database& db, const QString& name, qint32 agency);
qint32 seedInstructor(Database& db, const QString& name, const QString& agencyNo, qint32 agency);
qint32 seedSignOff(Database& db, qint32 student, qint32 course, qint32 instructor, qint64 dateKey);
qint64 countRows(Database& db, const QString& table);

// A main() for the test programs: the application attributes the program
// uses, test-mode paths, then the test class.
#define AMBRIX_TEST_MAIN(TestClass)                                                                          \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);                                             \
        QApplication app(argc, argv);                                                                        \
        QApplication::setOrganizationName(QStringLiteral("Ambrix"));                                         \
        QApplication::setApplicationName(QStringLiteral("Ambrix"));                                          \
        QStandardPaths::setTestModeEnabled(true);                                                            \
        TestClass tc;                                                                                        \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
