#pragma once
// The picture behind the child windows.

class MainWindow;
class QWidget;

// Menu "Set Background Image": choose a picture for the next start.
void SetBackgroundImage(MainWindow* main);
// Draws the background once, on the first resize after the main window loads.
void DrawBackgroundIfPending(MainWindow* main);
