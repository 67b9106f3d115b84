#pragma once
// Shared routines of the main window that every window calls.

#include <QString>

// Enable or disable the six gated menu entries. A plain switch, not a count.
void EnableWorkflowMenus();
void DisableWorkflowMenus();
// "Total number of students in database: N " in the status bar.
void ShowStudentCount();
// Hands "mailto:" and the address to the desktop's mail handler.
void OpenMailLink(const QString& address);
