#include "app/Background.h"
#include "app/MainWindow.h"
#include "shell/Messages.h"
#include "shell/ReadImageDetails.h"
#include "store/AppState.h"

#include <QImageReader>
#include <QMdiArea>
#include <QPainter>
#include <QScreen>
#include <QSettings>

namespace {
const QString kSettingKey = QStringLiteral("Setup/BGImage");

// The window's outer size in pixels. A maximised window may be shown before
// the window manager has given it the maximised size, so its screen's work
// area is the better measure then.
QSize WindowPixels(const MainWindow* main)
{
    if (main->isMaximized() && main->screen())
        return main->screen()->availableGeometry().size();
    return main->frameGeometry().size();
}

// The picture's top-left rectangle of the given size, on a canvas of the
// workspace colour where the picture does not reach.
QImage TopLeft(const QImage& picture, QSize size, const QColor& fill)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(fill);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, picture);
    return canvas;
}

QImage Stretch(const QImage& picture, QSize source, QSize window, const QColor& fill)
{
    if (source.isEmpty())
        return TopLeft(QImage(), window, fill);
    return TopLeft(picture, source, fill).scaled(window, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage DrawBackground(QSize window, const QColor& fill)
{
    const QImage builtIn(QStringLiteral(":/images/background.jpg"));
    const QString path = appState().BackgroundImagePath;
    if (path.isEmpty())
        return Stretch(builtIn, QSize(800, 600), window, fill);

    ReadImageDetails details;
    try {
        details.ReadImageInfo(path);
    } catch (const ImageReadError&) {
        // Sizes from a header that failed halfway mean nothing: use the built-in picture.
        return Stretch(builtIn, QSize(800, 600), window, fill);
    }
    if (details.ImageType() == ReadImageDetails::NotRecognised)
        return Stretch(builtIn, QSize(800, 600), window, fill);

    // A recognised header whose picture does not load leaves the built-in
    // picture in its place; the sizes still come from the header.
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    if (picture.isNull())
        picture = builtIn;
    const QSize header(details.Width(), details.Height());
    if (header.width() >= window.width() || header.height() >= window.height())
        return TopLeft(picture, window, fill); // at its own size, cut to the window
    return Stretch(picture, header, window, fill);
}
} // namespace

void SetBackgroundImage(MainWindow* main)
{
    ReadImageDetails details;
    FileDialogSetup setup;
    setup.filter = QStringLiteral("Image Files (*.jpg *.bmp *.gif)|*.jpg;*.bmp;*.gif");
    setup.startFolder = appState().ProgramFolder;
    setup.mustExist = true;
    const QString path = main->commonDialog().run(main, setup);
    if (path.isEmpty())
        return;
    try {
        details.ReadImageInfo(path);
    } catch (const ImageReadError&) {
        return; // an unreadable file ends the command without a message
    }
    if (details.ImageType() != ReadImageDetails::NotRecognised) {
        QSettings().setValue(kSettingKey, path);
        Msg::Refuse(
            main,
            QStringLiteral("Your new background will be displayed the next time you start the application"));
    } else {
        Msg::Warn(main, QStringLiteral("The image format was not recognised"));
    }
}

void DrawBackgroundIfPending(MainWindow* main)
{
    AppState& s = appState();
    if (!s.BackgroundPending)
        return;
    s.BackgroundImagePath = QSettings().value(kSettingKey).toString();
    // The background never stops the start-up: on any failure the workspace keeps its plain colour.
    try {
        const QImage picture = DrawBackground(WindowPixels(main), main->palette().color(QPalette::Dark));
        main->mdiArea()->setBackground(QBrush(QPixmap::fromImage(picture)));
    } catch (const std::exception&) {
    }
    s.BackgroundPending = false;
}
