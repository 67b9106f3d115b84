/*
 * Builds a window titled Instructors that holds only a vertical layout with one label saying it is
 * not available yet.
 */
#include "reference/frmInstructors.h"

#include <QLabel>
#include <QVBoxLayout>

frmInstructors::frmInstructors(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmInstructors"));
    setWindowTitle(QStringLiteral("Instructors"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Not available yet."), this));
}
