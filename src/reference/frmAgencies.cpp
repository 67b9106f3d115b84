/*
 * Builds a window titled Agencies that holds only a vertical layout with one label saying it is
 * not available yet.
 */
#include "reference/frmAgencies.h"

#include <QLabel>
#include <QVBoxLayout>

frmAgencies::frmAgencies(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmAgencies"));
    setWindowTitle(QStringLiteral("Agencies"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Not available yet."), this));
}
