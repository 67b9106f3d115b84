#pragma once

#include "shell/ChildWindow.h"

class frmCoursesCompleted : public ChildWindow
{
    Q_OBJECT
public:
    explicit frmCoursesCompleted(QWidget* parent = nullptr);
};
