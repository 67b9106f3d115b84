#pragma once

class MainWindow;

// Starts a run: makes sure the records file exists, then opens the first window.
// Returns false when the program cannot start.
bool StartAmbrix();

// Shows the main window maximised, creating it (its load step runs) when it
// does not exist yet.
MainWindow* ShowMainWindow();
