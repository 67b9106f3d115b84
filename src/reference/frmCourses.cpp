/*
 * Builds a window titled Courses that holds only a vertical layout with one label saying it is not
 * available yet.
 */
#include "reference/frmCourses.h"

#include <QLabel>
#include <QVBoxLayout>

frmCourses::frmCourses(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmCourses"));
    setWindowTitle(QStringLiteral("Courses"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Not available yet."), this));
}
