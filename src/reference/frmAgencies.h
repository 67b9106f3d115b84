#pragma once

#include "shell/ChildWindow.h"

class frmAgencies : public ChildWindow
{
    Q_OBJECT
public:
    explicit frmAgencies(QWidget* parent = nullptr);
};
