#include "reports/frmCoursesCompleted.h"

#include <QLabel>
#include <QVBoxLayout>

frmCoursesCompleted::frmCoursesCompleted(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmCoursesCompleted"));
    setWindowTitle(QStringLiteral("Courses Completed"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Not available yet."), this));
}
