/*
 * Keeps the run's frame in one file-local pointer; setting a new one deletes nothing.
 */
#include "shell/Host.h"

namespace {
Host* g_host = nullptr;
}

Host* CurrentHost()
{
    return g_host;
}

void SetCurrentHost(Host* host)
{
    g_host = host;
}
