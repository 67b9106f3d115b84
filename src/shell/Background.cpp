/*
 * Drawing the pending background only clears the shared application state's pending flag.
 */
#include "shell/Background.h"
#include "shell/MainWindow.h"
#include "store/AppState.h"

void SetBackgroundImage(MainWindow*) {}

void DrawBackgroundIfPending(MainWindow*)
{
    appState().BackgroundPending = false;
}
