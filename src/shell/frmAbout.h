/*
 * Declares the About window, a ChildWindow built entirely in its constructor.
 */
#pragma once

#include "shell/ChildWindow.h"

class frmAbout : public ChildWindow
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
};
