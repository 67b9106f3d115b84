#pragma once
// The picture behind the child windows: the built-in one, or one the user
// chose, kept as the per-user setting "Setup/BGImage" and used from the next
// start. It is drawn once per run, for the main window's size at its first
// showing, and never redrawn.

class MainWindow;

// Menu "Set Background Image": choose a picture for the next start.
void SetBackgroundImage(MainWindow* main);
// Draws the background once, on the first resize after the main window loads.
void DrawBackgroundIfPending(MainWindow* main);
