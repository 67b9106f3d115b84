#pragma once

class MainWindow;

// Starts a run: makes sure the records file exists, then opens the first window.
// Returns false when the program cannot start.
bool StartAmbrix();

// Shows the main window, creating it (its load step runs) when it does not
// exist yet; a new one takes the place and size it had when it last closed,
// or starts maximised.
MainWindow* ShowMainWindow();
