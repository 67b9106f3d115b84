// Every command that writes a file, through its real dialogs: the records
// file and its side files are refused under any spelling, no command starts
// from a name another left in the shared dialog, long names work, and the
// finished file gets the mode the user's umask gives (or keeps the mode of
// the file it replaces).
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "reports/frmCoursesCompleted.h"
#include "students/FieldFileTransfer.h"
#include "students/StudentPrintout.h"
#include "store/AppState.h"
#include "store/FileReplace.h"
#include "store/RecordStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstring>

#include <functional>

namespace {
const QString kRefusal =
    QStringLiteral("You cannot overwrite the program's database, please choose another filename");

enum class Writer
{
    Pdf,
    Workbook,
    Email,
    Backup,
    Photo,
};

QByteArray Digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The files of a folder, hidden ones included: a temporary file left behind shows.
QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

mode_t ModeOf(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

struct Fixture
{
    TestEnv env;
    std::unique_ptr<Database> db = env.open();
    qint32 student = seedStudent(*db, [] {
        StudentSeed s;
        s.photo = QByteArray("\x89PNG\r\n\x1a\n photo bytes", 20);
        return s;
    }());
    MainWindow* main = env.startMainWindow();

    // Starts the writer; the dialogs are answered by the driver.
    void start(Writer w)
    {
        switch (w) {
        case Writer::Pdf: {
            StudentRecordPrint r;
            r.studentId = student;
            r.name = QStringLiteral("Jane Smith");
            PrintStudentRecord(main, r);
            break;
        }
        case Writer::Workbook: {
            QVERIFY(triggerMenu(main, QStringLiteral("mnuCompleted")));
            auto* report = main->findWindow<frmCoursesCompleted>();
            QVERIFY(report);
            findChildNamed<QPushButton>(report, QStringLiteral("btnExport"))->click();
            break;
        }
        case Writer::Email:
            QVERIFY(triggerMenu(main, QStringLiteral("mnuEmail")));
            break;
        case Writer::Backup:
            QVERIFY(triggerMenu(main, QStringLiteral("mnuBackup")));
            break;
        case Writer::Photo:
            break;
        }
    }

    // Writes to path, answering every dialog as a user would; true when the
    // writer reported success.
    bool write(Writer w, const QString& path)
    {
        if (w == Writer::Photo) {
            FieldToFile(*db, student, path);
            return true;
        }
        DialogDriver dialogs;
        if (w == Writer::Pdf)
            dialogs.button(QMessageBox::Yes);
        dialogs.file(path);
        if (w == Writer::Pdf && QFileInfo::exists(path))
            dialogs.button(QMessageBox::Yes); // replace it
        if (w != Writer::Backup)
            dialogs.button(QMessageBox::Ok); // the closing message
        start(w);
        if (!dialogs.done())
            qWarning("%s", qPrintable(dialogs.failure()));
        return dialogs.done();
    }
};
} // namespace

Q_DECLARE_METATYPE(Writer)

class TestWriters : public QObject
{
    Q_OBJECT
private slots:
    // The records file, its side files and other spellings of them are
    // refused, the dialog comes back, and nothing on disk changes.
    void theRecordsFileIsRefused_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("name"); // relative to the program's folder
        const QList<std::pair<const char*, Writer>> writers = {{"pdf", Writer::Pdf},
                                                               {"workbook", Writer::Workbook},
                                                               {"e-mail list", Writer::Email},
                                                               {"backup", Writer::Backup}};
        for (const auto& [label, w] : writers) {
            QTest::addRow("%s, records file", label) << w << QStringLiteral("ambrix.mdb");
            QTest::addRow("%s, another spelling", label) << w << QStringLiteral("./sub/../ambrix.mdb");
            QTest::addRow("%s, journal", label) << w << QStringLiteral("ambrix.mdb-journal");
            QTest::addRow("%s, wal", label) << w << QStringLiteral("ambrix.mdb-wal");
            QTest::addRow("%s, shm via a link", label) << w << QStringLiteral("link.txt");
        }
    }
    void theRecordsFileIsRefused()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, name);
        Fixture f;
        QVERIFY(QDir(f.env.folder()).mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(f.env.storePath() + QStringLiteral("-shm"),
                            f.env.folder() + QStringLiteral("/link.txt")));
        f.db.reset();
        const QStringList before = FolderEntries(f.env.folder());
        const QByteArray digest = Digest(f.env.storePath());

        DialogDriver dialogs;
        if (writer == Writer::Pdf)
            dialogs.button(QMessageBox::Yes);
        dialogs.file(f.env.folder() + QLatin1Char('/') + name).button(QMessageBox::Ok).cancelFile();
        f.start(writer);
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        const QStringList texts = dialogs.texts();
        QCOMPARE(texts.at(texts.size() - 2), kRefusal);
        QCOMPARE(Digest(f.env.storePath()), digest);
        QCOMPARE(FolderEntries(f.env.folder()), before);
    }

    // The shared dialog keeps the last folder, never the last name: after a
    // backup, or a refused choice of the records file, the printed record's
    // dialog offers no name.
    void thePdfDialogOffersNoOldName_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("after a backup") << false;
        QTest::newRow("after a refused records file") << true;
    }
    void thePdfDialogOffersNoOldName()
    {
        QFETCH(bool, refused);
        Fixture f;
        f.db.reset();
        const QByteArray digest = Digest(f.env.storePath());
        {
            DialogDriver dialogs;
            if (refused)
                dialogs.file(f.env.storePath()).button(QMessageBox::Ok).cancelFile();
            else
                dialogs.file(f.env.folder() + QStringLiteral("/copy.mdb"));
            f.start(Writer::Backup);
            QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        }
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Yes).cancelFile();
        f.start(Writer::Pdf);
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QVERIFY(dialogs.seen().at(1).isFileDialog);
        QCOMPARE(dialogs.seen().at(1).preselectedName, QString());
        QCOMPARE(Digest(f.env.storePath()), digest);
    }

    // A name of 250 bytes, the umask's mode for a new file, and the mode of a
    // replaced file kept; nothing left beside the file.
    void namesAndModes_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("nameBytes");
        QTest::addColumn<int>("mode");
        const QList<std::pair<const char*, Writer>> writers = {{"pdf", Writer::Pdf},
                                                               {"workbook", Writer::Workbook},
                                                               {"e-mail list", Writer::Email},
                                                               {"backup", Writer::Backup},
                                                               {"photo", Writer::Photo}};
        for (const auto& [label, w] : writers) {
            QTest::addRow("%s, umask 022", label) << w << 022 << false << 20 << 0644;
            QTest::addRow("%s, umask 077, 250-byte name", label) << w << 077 << false << 250 << 0600;
            QTest::addRow("%s, replaces a 0640 file", label) << w << 077 << true << 250 << 0640;
        }
    }
    void namesAndModes()
    {
        QFETCH(Writer, writer);
        QFETCH(int, mask);
        QFETCH(bool, replace);
        QFETCH(int, nameBytes);
        QFETCH(int, mode);
        Fixture f;
        // Names that end in the writer's extension are taken as typed.
        const QString extension = writer == Writer::Pdf        ? QStringLiteral(".pdf")
                                  : writer == Writer::Workbook ? QStringLiteral(".xlsx")
                                                               : QStringLiteral(".out");
        // Two-byte letters, so that a name cut in the middle of one would show.
        QString name = QString(nameBytes / 2, QChar(0x00e9));
        while (QFile::encodeName(name + extension).size() > nameBytes)
            name.chop(1);
        if (QFile::encodeName(name + extension).size() < nameBytes)
            name += QLatin1Char('x');
        name += extension;
        QCOMPARE(QFile::encodeName(name).size(), nameBytes);
        const QString path = f.env.folder() + QLatin1Char('/') + name;
        if (replace) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
            old.close();
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        }
        const mode_t saved = ::umask(mode_t(mask));
        const bool written = f.write(writer, path);
        ::umask(saved);
        QVERIFY(written);
        QVERIFY(QFileInfo(path).size() > 12);
        QCOMPARE(int(ModeOf(path)), mode);
        QCOMPARE(FolderEntries(f.env.folder()), (QStringList{QStringLiteral("ambrix.mdb"), name}));
    }

    // A file is written under the name that was checked, or not at all: a
    // link put under the name between the check and the rename refuses the
    // write and leaves the file it leads to alone; a link that was there
    // when the name was checked is itself replaced, never followed.
    void theNameIsWhatWasChecked_data()
    {
        QTest::addColumn<QString>("atCheck");   // what is under the name when it is checked
        QTest::addColumn<QString>("atRename"); // what is put there while the file is written
        QTest::addColumn<bool>("written");
        QTest::newRow("link to the records, put there after the check")
            << QString() << QStringLiteral("records link") << false;
        QTest::newRow("link to another file, put there after the check")
            << QString() << QStringLiteral("other link") << false;
        QTest::newRow("records link swapped for the checked link")
            << QStringLiteral("other link") << QStringLiteral("records link") << false;
        QTest::newRow("a link there when checked") << QStringLiteral("other link") << QString() << true;
        QTest::newRow("a file put there after the check") << QString() << QStringLiteral("file") << true;
        QTest::newRow("nothing") << QString() << QString() << true;
    }
    void theNameIsWhatWasChecked()
    {
        QFETCH(QString, atCheck);
        QFETCH(QString, atRename);
        QFETCH(bool, written);
        TestEnv env;
        QTemporaryDir shared;
        const QString other = shared.filePath(QStringLiteral("other.txt"));
        {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("other contents");
        }
        const QByteArray records = Digest(env.storePath());
        const QString name = shared.filePath(QStringLiteral("export.xlsx"));
        auto put = [&](const QString& what) {
            QFile::remove(name);
            if (what == QLatin1String("records link"))
                QVERIFY(QFile::link(env.storePath(), name));
            else if (what == QLatin1String("other link"))
                QVERIFY(QFile::link(other, name));
            else if (what == QLatin1String("file")) {
                QFile f(name);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("planted");
            }
        };
        put(atCheck);
        ReplacementFile file(name);
        QString why;
        QVERIFY2(file.open(&why), qPrintable(why));
        QVERIFY(file.write("new contents", &why));
        if (!atRename.isEmpty())
            put(atRename);
        QCOMPARE(file.commit(&why), written);
        QCOMPARE(Digest(env.storePath()), records);
        QCOMPARE(Digest(other), QCryptographicHash::hash("other contents", QCryptographicHash::Sha256));
        if (written) {
            QVERIFY(!QFileInfo(name).isSymLink());
            QCOMPARE(Digest(name), QCryptographicHash::hash("new contents", QCryptographicHash::Sha256));
        } else {
            QVERIFY(!why.isEmpty());
            QVERIFY(QFileInfo(name).isSymLink());
        }
        // No temporary file is left behind either way.
        QCOMPARE(FolderEntries(shared.path()),
                 (QStringList{QStringLiteral("export.xlsx"), QStringLiteral("other.txt")}));
    }

    // The records file and the data folder the program makes for them are
    // the user's alone whatever the umask; a folder that cannot be used is
    // named with the system's reason.
    void theRecordsAreTheUsersAlone_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 077") << 077;
        QTest::newRow("umask 000") << 0;
    }
    void theRecordsAreTheUsersAlone()
    {
        QFETCH(int, mask);
        TestEnv env;
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("share/Ambrix"));
        appState().DataFolder = data;
        const mode_t saved = ::umask(mode_t(mask));
        PrepareRecordsFolder();
        EnsureRecordStore();
        ::umask(saved);
        QCOMPARE(int(ModeOf(data)), 0700);
        QCOMPARE(int(ModeOf(data + QStringLiteral("/ambrix.mdb"))), 0600);
        QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("ambrix.mdb")});

        // Records of an earlier version, readable by everyone, are closed
        // at the next start.
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(data + QStringLiteral("/ambrix.mdb")).constData(), 0644) == 0);
        PrepareRecordsFolder();
        QCOMPARE(int(ModeOf(data)), 0700);
        QCOMPARE(int(ModeOf(data + QStringLiteral("/ambrix.mdb"))), 0600);
    }
    void anUnusableDataFolderIsNamed()
    {
        TestEnv env;
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("Ambrix"));
        {
            QFile inTheWay(data);
            QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        }
        appState().DataFolder = data;
        try {
            PrepareRecordsFolder();
            QFAIL("a file in the folder's place must be refused");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains(data), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QLatin1String(".new")), qPrintable(e.message()));
        }
    }
};

AMBRIX_TEST_MAIN(TestWriters)
#include "test_writers.moc"
