/*
 * An editor window for agencies, set up with the agency kind.
 */
#pragma once

#include "reference/frmAgencies.h"

class frmEditAgency : public ReferenceEditor
{
    Q_OBJECT
public:
    explicit frmEditAgency(QWidget* parent = nullptr) : ReferenceEditor(AgencyKind(), parent) {}
};
