#pragma once

// Starts a run: makes sure the records file exists, then opens the first window.
// Returns false when the program cannot start.
bool StartAmbrix();
