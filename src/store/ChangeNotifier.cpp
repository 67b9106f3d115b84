/*
 * Hands out the one ChangeNotifier, built on the first call.
 */
#include "store/ChangeNotifier.h"

ChangeNotifier& ChangeNotifier::instance()
{
    static ChangeNotifier notifier;
    return notifier;
}
