#pragma once

#include <QString>

class QWidget;

// help/index.html below the program's folder.
QString HelpPagePath();
// Opens the help page in the desktop's browser.
void OpenHelpPage(QWidget* parent);
