/*
 * A child window named "frmAbout" whose only content is a label saying the About box is not
 * available yet.
 */
#include "shell/frmAbout.h"

#include <QLabel>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Ambrix"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Not available yet."), this));
}
