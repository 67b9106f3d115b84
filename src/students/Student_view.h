#pragma once

#include "shell/ChildWindow.h"

class Student_view : public ChildWindow
{
    Q_OBJECT
public:
    explicit Student_view(QWidget* parent = nullptr);
};
