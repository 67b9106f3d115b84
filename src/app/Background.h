#pragma once
// The picture behind the child windows: the built-in one, or one the user
// chose, kept as the per-user setting "Setup/BGImage" and used from the next
// start. It is drawn once per run, for the main window's size at its first
// showing, and never redrawn.

#include <QColor>
#include <QObject>
#include <QPixmap>

class MainWindow;
class QWidget;

// Paints the drawn background on the workspace: at its top left, on the
// workspace's plain colour.
class BackgroundPicture : public QObject
{
    Q_OBJECT
public:
    BackgroundPicture(QWidget* viewport, const QPixmap& picture, const QColor& fill);
    const QPixmap& picture() const { return m_picture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPixmap m_picture;
    QColor m_fill;
};

// Menu "Set Background Image": choose a picture for the next start.
void SetBackgroundImage(MainWindow* main);
// Draws the background once, on the first resize after the main window loads.
void DrawBackgroundIfPending(MainWindow* main);
