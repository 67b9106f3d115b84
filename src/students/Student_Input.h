#pragma once

#include "shell/ChildWindow.h"

class Student_Input : public ChildWindow
{
    Q_OBJECT
public:
    explicit Student_Input(QWidget* parent = nullptr);
};
