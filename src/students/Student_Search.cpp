#include "students/Student_Search.h"

#include <QLabel>
#include <QVBoxLayout>

Student_Search::Student_Search(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("Student_Search"));
    setWindowTitle(QStringLiteral("Search"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Not available yet."), this));
}
