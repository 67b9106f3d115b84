#include "training/Course_Input.h"

#include <QLabel>
#include <QVBoxLayout>

Course_Input::Course_Input(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("Course_Input"));
    setWindowTitle(QStringLiteral("Course Edit"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Not available yet."), this));
}
