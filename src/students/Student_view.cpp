#include "students/Student_view.h"

#include <QLabel>
#include <QVBoxLayout>

Student_view::Student_view(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("Student_view"));
    setWindowTitle(QStringLiteral("Viewing Details for"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Not available yet."), this));
}
