/*
 * Builds the branded pieces: a blue panel with white text, transparent white Arial labels placed
 * on it, and the logo stretched to a fixed box sized in twips.
 */
#include "app/Branding.h"
#include "shell/Twips.h"

#include <QLabel>
#include <QPixmap>

void ApplyBrandColours(QWidget* widget)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, kBrandBlue);
    pal.setColor(QPalette::WindowText, Qt::white);
    widget->setPalette(pal);
    // Without auto-fill the Window colour set above is never painted.
    widget->setAutoFillBackground(true);
}

QLabel* BrandLabel(QWidget* parent, const char* name, const QString& text, qreal pointSize, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Arial"));
    // Zero or a negative size leaves the font at its default size.
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    // Unfilled, so whatever the parent paints, such as the brand blue, shows behind the text.
    label->setAutoFillBackground(false);
    return label;
}

QLabel* BrandLogo(QWidget* parent, const char* name)
{
    auto* logo = new QLabel(parent);
    logo->setObjectName(QLatin1String(name));
    logo->setPixmap(QPixmap(QStringLiteral(":/images/logo.gif")));
    logo->setFixedSize(TwipsToPixels(1500), TwipsToPixels(1290));
    // The picture is stretched to the fixed box, whatever its own size.
    logo->setScaledContents(true);
    return logo;
}
