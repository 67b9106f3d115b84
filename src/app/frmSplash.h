#pragma once
// The first window of a run. It greets the user and, when it unloads (after
// ten seconds, on a typed key or on a click), opens the main window.

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Timer1_Timer();
    // Its unload step: open the main window.
    void unload();

    QFrame* Frame1; // the raised box that holds everything shown
    QTimer* Timer1; // unloads the window after ten seconds
    QLabel* Image1; // the logo
    QLabel* lblCompanyProduct;
    QLabel* lblProductName;
    QLabel* lblVersion;
    QLabel* Label1; // "Click to continue......"
    bool m_unloaded = false;
};
