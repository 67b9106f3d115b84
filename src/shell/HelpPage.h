#pragma once

#include <QString>

class QWidget;

// help/index.html beside the program, or in the installed data folder.
QString HelpPagePath();
// Opens the help page in the desktop's browser.
void OpenHelpPage(QWidget* parent);
