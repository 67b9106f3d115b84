#include "students/Student_Input.h"

#include <QLabel>
#include <QVBoxLayout>

Student_Input::Student_Input(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("Student_Input"));
    setWindowTitle(QStringLiteral("New Student Input"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Not available yet."), this));
}
