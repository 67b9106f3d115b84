#pragma once

#include "shell/ChildWindow.h"

class Course_Input : public ChildWindow
{
    Q_OBJECT
public:
    explicit Course_Input(QWidget* parent = nullptr);
};
