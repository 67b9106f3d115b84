#pragma once
// The one boundary where errors become messages: every event handler runs its
// work through RunGuarded, which shows "Error N: message" in a box titled
// "Ambrix" and lets the program go on.

#include <functional>

class QWidget;

void RunGuarded(QWidget* parent, const std::function<void()>& work);
