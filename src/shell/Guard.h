#pragma once
// The one boundary where errors become messages: every event handler runs its
// work through RunGuarded, which shows "Error N: message" in a box titled
// "Ambrix" and lets the program go on.

#include <QString>

#include <functional>

class QWidget;
class StoreError;

// "Error N: message" for a store error, the message in the user's language.
QString ErrorText(const StoreError& e);

void RunGuarded(QWidget* parent, const std::function<void()>& work);
