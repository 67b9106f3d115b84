#pragma once

#include "shell/ChildWindow.h"

class frmInstructors : public ChildWindow
{
    Q_OBJECT
public:
    explicit frmInstructors(QWidget* parent = nullptr);
};
