#include "app/Background.h"
#include "app/MainWindow.h"
#include "shell/Messages.h"
#include "shell/ReadImageDetails.h"
#include "store/AppState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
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

// Decodes the picture, or only its top-left part of size part when given
// (a camera picture is far larger than any window). The reader's guard
// against huge allocations is lifted as far as this picture needs, and no
// further than a limit that any picture worth showing stays under.
QImage ReadPicture(const QString& path, QSize part)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize full = reader.size();
    if (!full.isValid())
        return reader.read();
    QSize decoded = full;
    if (part.isValid()) {
        const QRect clip = QRect(QPoint(0, 0), part).intersected(QRect(QPoint(0, 0), full));
        reader.setClipRect(clip);
        // Formats that cut while decoding need only the part in memory.
        if (reader.supportsOption(QImageIOHandler::ClipRect))
            decoded = clip.size();
    }
    constexpr qint64 kMostMiB = 1024;
    const qint64 neededMiB = (qint64(decoded.width()) * decoded.height() * 4 >> 20) + 1;
    if (neededMiB > kMostMiB)
        return {};
    if (neededMiB > reader.allocationLimit())
        reader.setAllocationLimit(int(neededMiB));
    return reader.read();
}

QImage DrawBackground(QSize window, const QColor& fill)
{
    const QImage builtIn(QStringLiteral(":/images/background.jpg"));
    const QString path = appState().BackgroundImagePath;
    if (path.isEmpty())
        return Stretch(builtIn, QSize(800, 600), window, fill);

    // Only a regular file: reading a FIFO or a device would stop the start-up.
    if (!QFileInfo(path).isFile())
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
    const QSize header(details.Width(), details.Height());
    const bool atOwnSize = header.width() >= window.width() || header.height() >= window.height();
    QImage picture = ReadPicture(path, atOwnSize ? window : QSize());
    if (picture.isNull())
        picture = builtIn;
    if (atOwnSize)
        return TopLeft(picture, window, fill); // at its own size, cut to the window
    return Stretch(picture, header, window, fill);
}
} // namespace

void SetBackgroundImage(MainWindow* main)
{
    ReadImageDetails details;
    FileDialogSetup setup;
    setup.filter =
        QCoreApplication::translate("Background", "Image Files (*.jpg *.bmp *.gif)|*.jpg;*.bmp;*.gif");
    setup.startFolder = appState().ProgramFolder;
    setup.folderKey = LastFolder::BackgroundPicture;
    setup.mustExist = true;
    const QString path = main->commonDialog().run(main, setup);
    if (path.isEmpty())
        return;
    // The setting names a picture file: a FIFO or a device would hang the next start.
    if (!QFileInfo(path).isFile()) {
        Msg::Warn(main, QCoreApplication::translate("Background", "The image format was not recognised"));
        return;
    }
    try {
        details.ReadImageInfo(path);
    } catch (const ImageReadError&) {
        return; // an unreadable file ends the command without a message
    }
    if (details.ImageType() != ReadImageDetails::NotRecognised) {
        QSettings().setValue(kSettingKey, path);
        Msg::Refuse(main,
                    QCoreApplication::translate(
                        "Background",
                        "Your new background will be displayed the next time you start the application"));
    } else {
        Msg::Warn(main, QCoreApplication::translate("Background", "The image format was not recognised"));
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
        const QColor fill = main->palette().color(QPalette::Dark);
        const QImage picture = DrawBackground(WindowPixels(main), fill);
        QWidget* viewport = main->mdiArea()->viewport();
        delete viewport->findChild<BackgroundPicture*>(QString(), Qt::FindDirectChildrenOnly);
        new BackgroundPicture(viewport, QPixmap::fromImage(picture), fill);
        viewport->update();
    } catch (const std::exception&) {
    }
    s.BackgroundPending = false;
}

BackgroundPicture::BackgroundPicture(QWidget* viewport, const QPixmap& picture, const QColor& fill)
    : QObject(viewport), m_picture(picture), m_fill(fill)
{
    setObjectName(QStringLiteral("backgroundPicture"));
    viewport->installEventFilter(this);
}

bool BackgroundPicture::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || watched != parent())
        return false;
    // Drawn once at the top left; a window grown later shows the plain
    // colour beyond it rather than the picture repeated.
    auto* viewport = static_cast<QWidget*>(watched);
    QPainter painter(viewport);
    painter.fillRect(viewport->rect(), m_fill);
    painter.drawPixmap(0, 0, m_picture);
    return true;
}
