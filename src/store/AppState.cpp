/*
 * Hands out the one shared AppState, built on the first call.
 */
#include "store/AppState.h"

AppState& appState()
{
    static AppState state;
    return state;
}
