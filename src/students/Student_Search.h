#pragma once

#include "shell/ChildWindow.h"

class Student_Search : public ChildWindow
{
    Q_OBJECT
public:
    explicit Student_Search(QWidget* parent = nullptr);
};
