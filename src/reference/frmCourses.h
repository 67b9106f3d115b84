#pragma once

#include "shell/ChildWindow.h"

class frmCourses : public ChildWindow
{
    Q_OBJECT
public:
    explicit frmCourses(QWidget* parent = nullptr);
};
