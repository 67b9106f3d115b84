// The splash and About windows, the registry look-ups behind System
// Information, and the background picture of the main window.
#include "app/Background.h"
#include "app/Registry.h"
#include "app/frmAbout.h"
#include "app/frmSplash.h"
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "store/AppState.h"

#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <sys/stat.h>

namespace {
// Drives the splash window, the About window with its System Information button and registry
// reader, and the main window's background picture through Qt Test, checking what a user would
// see. Each slot builds its own TestEnv, and cleanup deletes any main window and clears registry
// values a test set, so rows stay independent. Background checks read the pixmap held by the
// BackgroundPicture child of the MDI viewport and compare sampled pixels with quadrant pictures
// written to the environment's folder. Dialogs are answered ahead of time through DialogDriver,
// whose record is compared afterwards. kSetting is the QSettings key holding the background path.
const QString kSetting = QStringLiteral("Setup/BGImage");

// Red, green, blue and yellow quadrants: where a sample lands tells how the
// picture was placed.
QImage quadrants(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Halves round down, so in a 950 x 200 picture red covers x 0..474 and y 0..99, and a sample's
    // colour alone tells which quarter of the source it came from.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           x < w ? (y < h ? qRgb(220, 0, 0) : qRgb(0, 0, 220))
                                 : (y < h ? qRgb(0, 200, 0) : qRgb(230, 230, 0)));
    return image;
}

// Each channel may differ by at most 39, so JPEG loss and scaling blur still match: (190,10,5) is
// near (220,0,0), while (170,0,0) is not, being 50 away in red.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

// Formats a pixel for failure messages, so a mismatch shows both colours.
QString describe(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Returns a static null pixmap when the viewport has no BackgroundPicture, so callers get a 0 x 0
// image and a size comparison fails instead of dereferencing null. Comparing cacheKey on the
// result tells whether the same pixmap is still held.
const QPixmap& drawnPixmap(MainWindow* main)
{
    static const QPixmap none;
    const auto* drawn = main->mdiArea()->viewport()->findChild<BackgroundPicture*>();
    return drawn ? drawn->picture() : none;
}

QImage drawnBackground(MainWindow* main)
{
    return drawnPixmap(main).toImage();
}

// A main window of the given outer size (frame included), shown normally.
MainWindow* showMainAt(QSize size)
{
    auto* main = new MainWindow();
    // Forces the native window, so frameGeometry includes the decorations; before that it equals
    // the client size and the subtraction below would remove nothing.
    main->winId(); // the frame's margins are known once the window exists
    // Takes off the frame's extra size: with a frame adding 10 across and 30 down, an outer 900 x
    // 700 gives a client size of 890 x 670.
    main->resize(size - (main->frameGeometry().size() - main->size()));
    // Shown by qualified name through QMainWindow so the window appears normally at the size just
    // set; processEvents lets layout and the first paint run before callers sample pixels.
    main->QMainWindow::show();
    QApplication::processEvents();
    return main;
}

// Writes a shell script that creates the marker file when run, so a test can tell afterwards which
// program was started. qFatal stops the whole run if the file cannot be written.
QString writeScript(const QString& path, const QString& marker)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write("#!/bin/sh\necho ran > '" + marker.toLocal8Bit() + "'\n");
    f.close();
    // The owner's execute bit is added after closing; without it the script could not be started.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

Registry::Value text(const QByteArray& bytes)
{
    // Callers append the terminating zero themselves, as registry text is stored with one.
    return {Registry::Text, bytes};
}

// The two places System Information looks: the PATH value here names the program itself.
const QString kMsinfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
// Its MSINFO value names a folder that must hold MSINFO32.EXE.
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
} // namespace

class TestSplash : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Runs after every test function and every data row; deleting null is harmless, and this
        // lets the next splash row check that no main window exists yet.
        delete MainWindow::instance();
        Registry::ClearStandIn();
    }

    // ------------------------------------------------------------ splash

    void splashLooksAsDesigned()
    {
        TestEnv env;
        QPointer<frmSplash> splash = new frmSplash();
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        // Fixed design size; the labels' positions are checked against it below.
        QCOMPARE(splash->size(), QSize(492, 284));
        QCOMPARE(splash->windowType(), Qt::Tool); // no taskbar entry
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The centre may be off the work area's centre by at most 2 pixels in x and y combined,
        // allowing for halving odd sizes.
        const QPoint offCentre = splash->geometry().center() - splash->screen()->availableGeometry().center();
        QVERIFY(offCentre.manhattanLength() <= 2);
        const QList<QPair<QString, QString>> texts = {{"lblCompanyProduct", "Vantrel Software"},
                                                      {"lblProductName", "Ambrix"},
                                                      {"lblVersion", "Version 1.02"},
                                                      {"Label1", "Click to continue......"}};
        for (const auto& [name, caption] : texts) {
            auto* label = findChildNamed<QLabel>(splash, name);
            QVERIFY2(label, qPrintable(name));
            QCOMPARE(label->text(), caption);
            // Arial is served by a metric-compatible face.
            QCOMPARE(QFontInfo(label->font()).family(), QStringLiteral("Liberation Sans"));
            // Nothing is cut off.
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(name));
            // Maps the label from its parent's coordinates into the splash's by adding the
            // parent's position, which holds only when that parent is a child widget of the
            // splash.
            QVERIFY2(splash->rect().contains(label->geometry().translated(label->parentWidget()->pos())),
                     qPrintable(name));
        }
        QCOMPARE(findChildNamed<QLabel>(splash, "lblCompanyProduct")->font().pointSizeF(), 18.0);
        QCOMPARE(findChildNamed<QLabel>(splash, "lblProductName")->font().pointSizeF(), 15.75);
        QVERIFY(!findChildNamed<QLabel>(splash, "Image1")->pixmap().isNull());
        // Samples a point of the backdrop in the rendered window, not the palette, so the colour
        // actually painted is checked.
        QCOMPARE(splash->grab().toImage().pixelColor(200, 150), QColor(28, 74, 140));
        auto* timer = findChildNamed<QTimer>(splash, "Timer1");
        QVERIFY(timer && timer->isActive());
        // Ten seconds before the splash closes itself; splashClosesByItself waits up to 15 for
        // that.
        QCOMPARE(timer->interval(), 10000);
        saveScreenshot(splash, QStringLiteral("splash"));
        delete splash;
    }

    // Every closing row sends a key with text and every non-closing row a key with empty text, so
    // the rows pin closing on typed text rather than on any key press.
    void splashClosesOnATypedKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closes");
        QTest::newRow("letter") << int(Qt::Key_A) << "a" << true;
        QTest::newRow("space") << int(Qt::Key_Space) << " " << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "\x1b" << true;
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << "" << false;
        QTest::newRow("arrow") << int(Qt::Key_Left) << "" << false;
    }

    void splashClosesOnATypedKey()
    {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        TestEnv env;
        QPointer<frmSplash> splash = new frmSplash();
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        // Built by hand so the text argument is exactly the row's, and sent directly to the splash
        // rather than through focus handling.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(splash, &press);
        QApplication::processEvents();
        // The splash must stay, and no main window may appear; the test deletes the splash itself
        // because cleanup deletes only the main window.
        if (!closes) {
            QVERIFY(splash && splash->isVisible());
            QVERIFY(!MainWindow::instance());
            delete splash;
            return;
        }
        // QTRY because the splash may be destroyed later from the event loop; QPointer turns null
        // once it is.
        QTRY_VERIFY(!splash);
        QVERIFY(MainWindow::instance());
        QVERIFY(MainWindow::instance()->isVisible());
        // Leaving the splash opens the main window maximised.
        QVERIFY(MainWindow::instance()->isMaximized());
    }

    // One row for each named part, so a click on any of them must close the splash.
    void splashClosesOnAClickOnAnyPart_data()
    {
        QTest::addColumn<QString>("part");
        for (const char* part :
             {"Frame1", "Image1", "lblCompanyProduct", "lblProductName", "lblVersion", "Label1"})
            QTest::newRow(part) << QString::fromLatin1(part);
    }

    void splashClosesOnAClickOnAnyPart()
    {
        QFETCH(QString, part);
        TestEnv env;
        QPointer<frmSplash> splash = new frmSplash();
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        auto* target = findChildNamed<QWidget>(splash, part);
        QVERIFY(target);
        // Clicks near the part's top-left corner in its own coordinates, which falls inside even a
        // small part.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(!splash);
        QVERIFY(MainWindow::instance() && MainWindow::instance()->isVisible());
    }

    void splashClosesByItself()
    {
        TestEnv env;
        QPointer<frmSplash> splash = new frmSplash();
        splash->show();
        // Nothing may start the main window before the timer fires.
        QVERIFY(!MainWindow::instance());
        // 15 seconds leaves a 5-second margin over the 10-second timer.
        QTRY_VERIFY_WITH_TIMEOUT(!splash, 15000);
        QVERIFY(MainWindow::instance() && MainWindow::instance()->isVisible());
    }

    // ------------------------------------------------------------ About

    void aboutShowsNameAndVersion()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAbout")));
        auto* about = main->findWindow<frmAbout>();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), QStringLiteral("About Ambrix"));
        QCOMPARE(findChildNamed<QLabel>(about, "lblVersion")->text(),
                 QStringLiteral("Version " AMBRIX_VERSION_STRING));
        QCOMPARE(findChildNamed<QLabel>(about, "Label1")->text(), QStringLiteral("Vantrel Software"));
        QCOMPARE(findChildNamed<QLabel>(about, "Label2")->text(), QStringLiteral("Ambrix"));
        QCOMPARE(findChildNamed<QLabel>(about, "Label5")->text(), QStringLiteral("Click ->"));
        QLabel* records = findChildNamed<QLabel>(about, "lblRecords");
        // Zero-width spaces are removed before comparing, so the check holds whether or not the
        // label inserts them in the path; the tooltip must carry the path exactly.
        QCOMPARE(records->text().remove(QChar(0x200B)), "Records file: " + env.storePath());
        QCOMPARE(records->toolTip(), env.storePath());
        QCOMPARE(findChildNamed<QPushButton>(about, "cmdOK")->text(), QStringLiteral("OK"));
        QCOMPARE(findChildNamed<QPushButton>(about, "cmdSysInfo")->text(), QStringLiteral("&System Info..."));
        for (QLabel* label : about->findChildren<QLabel*>())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        // Centred on the main window's work area.
        QWidget* frame = about->parentWidget();
        // The About frame is the MDI subwindow, so its position is in viewport coordinates and is
        // compared with half the viewport's size, within 1 pixel.
        const QSize area = main->mdiArea()->viewport()->size();
        QVERIFY(qAbs(frame->x() + frame->width() / 2 - area.width() / 2) <= 1);
        QVERIFY(qAbs(frame->y() + frame->height() / 2 - area.height() / 2) <= 1);
        saveScreenshot(frame, QStringLiteral("about"));
    }

    void aboutClosesWithOKEnterAndEscape_data()
    {
        // The value 0 stands for a click on OK rather than a key.
        QTest::addColumn<int>("key"); // 0: click OK
        QTest::newRow("OK") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void aboutClosesWithOKEnterAndEscape()
    {
        QFETCH(int, key);
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAbout")));
        auto* about = main->findWindow<frmAbout>();
        if (key == 0)
            QTest::mouseClick(findChildNamed<QPushButton>(about, "cmdOK"), Qt::LeftButton);
        else
            QTest::keyClick(about, Qt::Key(key));
        // Checked at once, without waiting: closing must happen during the click or key press.
        QVERIFY(!main->isLoaded<frmAbout>());
    }

    void aboutLinkOpensTheHelpPage()
    {
        TestEnv env;
        UrlCatcher catcher;
        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAbout")));
        auto* link = findChildNamed<QLabel>(main->findWindow<frmAbout>(), "Label4");
        QTest::mouseClick(link, Qt::LeftButton);
        // UrlCatcher records requests to open URLs; exactly one, the help index in the
        // environment's folder as a local file URL, is expected.
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(env.folder() + "/help/index.html")});
    }

    void systemInformation_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("starts");
        // first look-up is the PATH value, second the folder's MSINFO32.EXE; with both set, only
        // the first may run.
        QTest::newRow("first look-up") << "path" << true;
        QTest::newRow("second look-up") << "folder" << true;
        QTest::newRow("first wins over second") << "both" << true;
        QTest::newRow("folder without the program") << "empty folder" << false;
        QTest::newRow("registered program cannot start") << "bad path" << false;
    }

    void systemInformation()
    {
        QFETCH(QString, setup);
        QFETCH(bool, starts);
        TestEnv env;
        const QString marker = env.folder() + "/ran";
        const QString tools = env.folder() + "/tools";
        QDir().mkpath(tools);
        // The script path, with its terminating zero, becomes the PATH value; it writes marker,
        // while the folder's program writes marker2, so the file that appears tells which one ran.
        const QByteArray script = writeScript(env.folder() + "/sysinfo.sh", marker).toLocal8Bit() + '\0';
        if (setup == "folder" || setup == "both")
            writeScript(tools + "/MSINFO32.EXE", marker + "2");
        if (setup == "path" || setup == "both")
            Registry::SetStandInValue(Registry::LocalMachine, kMsinfoKey, "PATH", text(script));
        if (setup == "folder" || setup == "empty folder" || setup == "both")
            Registry::SetStandInValue(Registry::LocalMachine, kLocationKey, "MSINFO",
                                      text(tools.toLocal8Bit() + '\0'));
        // The registry names the store file, which has no execute bit, so starting it fails and
        // the message must appear.
        if (setup == "bad path")
            Registry::SetStandInValue(Registry::LocalMachine, kMsinfoKey, "PATH",
                                      text(QByteArray(env.storePath().toLocal8Bit() + '\0')));

        MainWindow* main = env.startMainWindow();
        QVERIFY(triggerMenu(main, QStringLiteral("mnuAbout")));
        DialogDriver dialogs;
        if (!starts)
            dialogs.button(QMessageBox::Ok);
        QTest::mouseClick(findChildNamed<QPushButton>(main->findWindow<frmAbout>(), "cmdSysInfo"),
                          Qt::LeftButton);
        if (starts) {
            const QString ran = setup == "folder" ? marker + "2" : marker;
            QTRY_VERIFY(QFile::exists(ran));
            QVERIFY(dialogs.seen().isEmpty());
            // The other marker must be absent: in the both row the PATH program runs and
            // MSINFO32.EXE must not.
            QVERIFY(!QFile::exists(setup == "folder" ? marker : marker + "2"));
        } else {
            QTRY_VERIFY(dialogs.done());
            QCOMPARE(dialogs.texts(), QStringList{"System Information Is Unavailable At This Time"});
            QCOMPARE(dialogs.seen().first().title, QStringLiteral("Ambrix"));
            QCOMPARE(dialogs.seen().first().icon, QMessageBox::NoIcon);
        }
        QVERIFY2(dialogs.failure().isEmpty(), qPrintable(dialogs.failure()));
    }

    void readsRegistryValues_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<uint>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("result");
        // 1023 characters plus the zero make 1024 bytes, which must read; one byte more, 1025,
        // must fail.
        const QByteArray fits = QByteArray(1023, 'x') + '\0';
        QTest::newRow("text loses its terminating zero")
            << true << 1u << QByteArray("C:\\msinfo32.exe\0", 16) << true << "C:\\msinfo32.exe";
        QTest::newRow("text without a zero") << true << 1u << QByteArray("abc") << true << "abc";
        // Only the final zero is dropped: "ab" with two zeros reads as three characters, "ab" and
        // one zero.
        QTest::newRow("only the last zero goes")
            << true << 1u << QByteArray("ab\0\0", 4) << true << QString::fromLatin1("ab\0", 3);
        QTest::newRow("1024 characters fit") << true << 1u << fits << true << QString(1023, 'x');
        QTest::newRow("1025 characters do not") << true << 1u << fits + 'y' << false << "";
        // Expected 16909060 is 0x01020304, so the four bytes are read with the first byte lowest.
        QTest::newRow("number") << true << 4u << QByteArray("\x04\x03\x02\x01", 4) << true << "16909060";
        QTest::newRow("small number") << true << 4u << QByteArray("\x05\0\0\0", 4) << true << "5";
        // All bits set reads as unsigned 4294967295, not -1.
        QTest::newRow("largest number")
            << true << 4u << QByteArray("\xFF\xFF\xFF\xFF", 4) << true << "4294967295";
        QTest::newRow("other kind leaves the result")
            << true << 3u << QByteArray("\x01\x02", 2) << true << "before";
        QTest::newRow("missing value") << false << 1u << QByteArray() << false << "";
    }

    void readsRegistryValues()
    {
        QFETCH(bool, present);
        QFETCH(uint, kind);
        QFETCH(QByteArray, data);
        QFETCH(bool, read);
        QFETCH(QString, result);
        const QString key = QStringLiteral("SOFTWARE\\Test");
        if (present)
            Registry::SetStandInValue(Registry::LocalMachine, key, "Value", {kind, data});
        // Starts as before so each row can tell whether GetKeyValue wrote the result; the failing
        // rows expect it emptied.
        QString value = QStringLiteral("before");
        QCOMPARE(frmAbout::GetKeyValue(Registry::LocalMachine, key, "Value", value), read);
        QCOMPARE(value, result);
    }

    // ------------------------------------------------------------ background

    void backgroundIsPlacedBySize_data()
    {
        QTest::addColumn<QString>("stored"); // file name in the program folder; empty: no setting
        QTest::addColumn<QSize>("picture");  // size of the quadrant picture written there
        QTest::addColumn<QString>("expect"); // "built-in", "stretched", "own size" or "built-in part"
        QTest::newRow("no setting") << "" << QSize() << "built-in";
        // Smaller than the 900 x 700 window in both directions: stretched to fill it.
        QTest::newRow("smaller: stretched") << "small.bmp" << QSize(400, 300) << "stretched";
        QTest::newRow("wider: own size, cut") << "wide.bmp" << QSize(950, 200) << "own size";
        // Reaching the window's width exactly already counts, so stretching needs a picture
        // strictly smaller in both directions.
        QTest::newRow("exactly as wide") << "edge.jpg" << QSize(900, 100) << "own size";
        QTest::newRow("exactly as high") << "tall.png" << QSize(100, 700) << "own size";
        QTest::newRow("png loads") << "small.png" << QSize(400, 300) << "stretched";
        QTest::newRow("missing file") << "gone.jpg" << QSize() << "built-in";
        QTest::newRow("unrecognised file") << "notes.txt" << QSize() << "built-in";
        // The header is read but the picture is not, and the expected image is the top-left 400 x
        // 300 of the built-in picture stretched over the window: sample (880,680) comes from
        // built-in (391,291).
        QTest::newRow("recognised but not loadable") << "broken.gif" << QSize() << "built-in part";
    }

    void backgroundIsPlacedBySize()
    {
        QFETCH(QString, stored);
        QFETCH(QSize, picture);
        QFETCH(QString, expect);
        TestEnv env;
        const QString path = env.folder() + "/" + stored;
        QImage source;
        if (picture.isValid()) {
            source = quadrants(picture);
            // Quality 95 affects only JPEG and keeps the colours within near's tolerance.
            const char* format = stored.endsWith(".jpg") ? "jpeg" : stored.endsWith(".bmp") ? "bmp" : "png";
            QVERIFY(source.save(path, format, 95));
        } else if (stored == "notes.txt") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("shopping list\n");
        } else if (stored == "broken.gif") {
            // A GIF head of 400 x 300 and no picture data.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("GIF89a\x90\x01\x2c\x01\xF7\0\0", 13) + QByteArray(40, '\x13'));
        }
        if (!stored.isEmpty())
            QSettings().setValue(kSetting, path);

        MainWindow* main = showMainAt(QSize(900, 700));
        const QImage drawn = drawnBackground(main);
        // Whatever the source, the drawn pixmap is the client size of the window.
        QCOMPARE(drawn.size(), QSize(900, 700));
        QVERIFY(!appState().BackgroundPending);
        // The stored path is kept as given even when the file is missing or cannot be read.
        QCOMPARE(appState().BackgroundImagePath, stored.isEmpty() ? QString() : path);
        saveScreenshot(main, QStringLiteral("background-") + QTest::currentDataTag());

        // Colour expected where an own-size picture ends before the window does.
        const QColor fill = main->palette().color(QPalette::Dark);
        const QImage builtIn(QStringLiteral(":/images/background.jpg"));
        // The sample mapping below assumes an 800 x 600 built-in picture: (675,525) maps to
        // built-in pixel (600,450).
        QCOMPARE(builtIn.size(), QSize(800, 600));
        // Samples at the centres of the window's quadrants and near its corners.
        QList<QPoint> samples;
        // 225 and 675 are the centres of the window's halves across (900 / 4 and 3 x 900 / 4); 175
        // and 525 those down; 20 and 880 or 680 sit near the edges.
        for (int y : {20, 175, 525, 680})
            for (int x : {20, 225, 675, 880})
                samples << QPoint(x, y);
        for (const QPoint& at : std::as_const(samples)) {
            QRgb want;
            if (expect == "built-in")
                want = builtIn.pixel(at.x() * 800 / 900, at.y() * 600 / 700);
            else if (expect == "built-in part") // the header's 400 x 300 of the built-in picture
                want = builtIn.pixel(at.x() * 400 / 900, at.y() * 300 / 700);
            else if (expect == "stretched")
                want = source.pixel(at.x() * picture.width() / 900, at.y() * picture.height() / 700);
            else
                want = QRect(QPoint(), picture).contains(at) ? source.pixel(at) : fill.rgb();
            QVERIFY2(near(drawn.pixel(at), want),
                     qPrintable(QStringLiteral("at %1,%2: %3, expected %4")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(describe(drawn.pixel(at)), describe(want))));
        }
    }

    void backgroundFitsTheMaximisedWindow()
    {
        TestEnv env;
        MainWindow* main = env.startMainWindow();
        // Maximised, the drawn picture must match both the screen's work area and the window's
        // outer size.
        QCOMPARE(drawnBackground(main).size(), main->screen()->availableGeometry().size());
        QCOMPARE(drawnBackground(main).size(), main->frameGeometry().size());
    }

    // A camera picture of 45 megapixels, larger in memory than the picture
    // reader allows by default: shown at its own size from the top left; when
    // the window grows later, the plain colour lies beyond it.
    void aCameraPictureIsShownAndNeverRepeated()
    {
        TestEnv env;
        const QString path = env.folder() + "/camera.png";
        {
            // About 45.4 million pixels at 3 bytes each, about 136 MB in memory.
            QImage big(8256, 5504, QImage::Format_RGB888);
            big.fill(QColor(0, 0, 220));
            for (int y = 0; y < 350; ++y)
                for (int x = 0; x < 450; ++x)
                    big.setPixel(x, y, qRgb(220, 0, 0));
            // For PNG, quality 0 asks for the greatest compression, keeping the file of large
            // uniform areas small.
            QVERIFY(big.save(path, "png", 0));
        }
        QSettings().setValue(kSetting, path);
        MainWindow* main = showMainAt(QSize(900, 700));
        const QImage drawn = drawnBackground(main);
        QCOMPARE(drawn.size(), QSize(900, 700));
        // Unscaled, the red 450 x 350 corner covers (100,100); stretched to 900 x 700 it would
        // shrink to about 49 x 45 pixels and (100,100) would be blue.
        QVERIFY2(near(drawn.pixel(100, 100), qRgb(220, 0, 0)), qPrintable(describe(drawn.pixel(100, 100))));
        QVERIFY2(near(drawn.pixel(800, 600), qRgb(0, 0, 220)), qPrintable(describe(drawn.pixel(800, 600))));

        main->resize(1400, 1100);
        QApplication::processEvents();
        const QImage shown = main->mdiArea()->viewport()->grab().toImage();
        QVERIFY(shown.width() > 1000 && shown.height() > 800);
        const QRgb fill = main->palette().color(QPalette::Dark).rgb();
        // Where a repeat would start again with the picture's red corner.
        const QRgb beyond = shown.pixel(shown.width() - 50, shown.height() - 50);
        QVERIFY2(near(beyond, fill), qPrintable(describe(beyond)));
        QVERIFY(near(shown.pixel(100, 100), qRgb(220, 0, 0)));
    }

    // A setting that names a FIFO (or anything but a regular file) is not
    // read: the start goes on with the built-in picture, and choosing one is
    // refused.
    void aSettingNamingAFifoDoesNotHang()
    {
        TestEnv env;
        const QString fifo = env.folder() + "/picture.jpg";
        // mkfifo returns 0 on success; opening a FIFO for reading waits for a writer, so a start
        // that read it would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QSettings().setValue(kSetting, fifo);
        MainWindow* main = showMainAt(QSize(900, 700));
        QCOMPARE(drawnBackground(main).size(), QSize(900, 700));
        QVERIFY(!appState().BackgroundPending);

        // Removed so the last check shows that refusing the FIFO writes nothing.
        QSettings().remove(kSetting);
        DialogDriver dialogs;
        dialogs.file(fifo).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuBGImage")));
        QTRY_VERIFY(dialogs.done());
        QVERIFY2(dialogs.failure().isEmpty(), qPrintable(dialogs.failure()));
        // mid(1) skips the file dialog, recorded first.
        QCOMPARE(dialogs.texts().mid(1), QStringList{"The image format was not recognised"});
        QVERIFY(!QSettings().contains(kSetting));
    }

    void backgroundIsNotRedrawnOnResize()
    {
        TestEnv env;
        MainWindow* main = showMainAt(QSize(900, 700));
        // An unchanged cache key after resizing, minimising and restoring shows the same pixmap is
        // kept rather than drawn again.
        const qint64 key = drawnPixmap(main).cacheKey();
        main->resize(1000, 800);
        QApplication::processEvents();
        main->showMinimized();
        main->showNormal();
        QApplication::processEvents();
        QCOMPARE(drawnPixmap(main).cacheKey(), key);
        QCOMPARE(drawnBackground(main).size(), QSize(900, 700));
    }

    void chosenPictureIsKeptForTheNextStart()
    {
        TestEnv env;
        const QString path = env.folder() + "/reef.bmp";
        QVERIFY(quadrants(QSize(400, 300)).save(path, "bmp"));
        MainWindow* main = showMainAt(QSize(900, 700));
        const qint64 key = drawnPixmap(main).cacheKey();
        DialogDriver dialogs;
        dialogs.file(path).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuBGImage")));
        QTRY_VERIFY(dialogs.done());
        QVERIFY2(dialogs.failure().isEmpty(), qPrintable(dialogs.failure()));
        const SeenDialog& chooser = dialogs.seen().at(0);
        QVERIFY(chooser.isFileDialog && !chooser.saveForm);
        // Only JPEG, BMP and GIF are offered, though a PNG named in the setting still loads.
        QCOMPARE(chooser.nameFilters, QStringList{"Image Files (*.jpg *.bmp *.gif)"});
        QCOMPARE(chooser.directory, QDir(env.folder()).absolutePath());
        const SeenDialog& note = dialogs.seen().at(1);
        QCOMPARE(
            note.text,
            QStringLiteral("Your new background will be displayed the next time you start the application"));
        QCOMPARE(note.title, QStringLiteral("Ambrix"));
        QCOMPARE(note.icon, QMessageBox::NoIcon);
        // The choice is saved at once, while the window keeps its current picture.
        QCOMPARE(QSettings().value(kSetting).toString(), path);
        // Not now...
        QCOMPARE(drawnPixmap(main).cacheKey(), key);
        // ...but at the next start.
        delete main;
        main = showMainAt(QSize(900, 700));
        // After a new start the 400 x 300 quadrant picture is stretched, so (675,525) falls in its
        // yellow quarter.
        QVERIFY(near(drawnBackground(main).pixel(675, 525), qRgb(230, 230, 0)));
    }

    void choosingIsRefusedOrCancelled_data()
    {
        // An empty choice cancels the file dialog; then no message follows it.
        QTest::addColumn<QString>("choice"); // empty: cancel the dialog
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("cancelled") << "" << QStringList();
        QTest::newRow("unrecognised") << "notes.txt" << QStringList{"The image format was not recognised"};
        // A JPEG name on an empty file is refused too, so the extension alone is not enough.
        QTest::newRow("empty file") << "empty.jpg" << QStringList{"The image format was not recognised"};
    }

    void choosingIsRefusedOrCancelled()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, messages);
        TestEnv env;
        QFile notes(env.folder() + "/notes.txt");
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("shopping list\n");
        notes.close();
        QFile empty(env.folder() + "/empty.jpg");
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // The earlier path need not exist; it must survive both cancelling and a refused choice.
        QSettings().setValue(kSetting, QStringLiteral("/pictures/earlier.jpg"));
        MainWindow* main = env.startMainWindow();
        DialogDriver dialogs;
        if (choice.isEmpty())
            dialogs.cancelFile();
        else
            dialogs.file(env.folder() + "/" + choice).button(QMessageBox::Ok);
        QVERIFY(triggerMenu(main, QStringLiteral("mnuBGImage")));
        QTRY_VERIFY(dialogs.done());
        QVERIFY2(dialogs.failure().isEmpty(), qPrintable(dialogs.failure()));
        QCOMPARE(dialogs.texts().mid(1), messages);
        if (!messages.isEmpty()) {
            // Refusals are warnings, unlike the plain notes checked elsewhere.
            QCOMPARE(dialogs.seen().at(1).icon, QMessageBox::Warning);
            QCOMPARE(dialogs.seen().at(1).title, QStringLiteral("Ambrix"));
        }
        QCOMPARE(QSettings().value(kSetting).toString(), QStringLiteral("/pictures/earlier.jpg"));
    }
};

AMBRIX_TEST_MAIN(TestSplash)
#include "test_splash.moc"
