#pragma once
// Shared routines of the main window that every window calls.

#include <QString>

// Enable or disable the six gated menu entries. A plain switch, not a count.
void EnableWorkflowMenus();
void DisableWorkflowMenus();
// Hands "mailto:" and the address to the desktop's mail handler.
void OpenMailLink(const QString& address);
