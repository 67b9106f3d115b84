#pragma once
// The look the splash and About windows share: white Arial text on dark blue,
// and the program's logo.

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

constexpr QColor kBrandBlue(28, 74, 140);

// Paints the widget's background in the brand blue with white text.
void ApplyBrandColours(QWidget* widget);
// A transparent white label in Arial; pointSize 0 keeps the default size.
QLabel* BrandLabel(QWidget* parent, const char* name, const QString& text, qreal pointSize, bool bold);
// The logo picture, 1500 x 1290 twips.
QLabel* BrandLogo(QWidget* parent, const char* name);
