#pragma once

#include "reference/ReferenceWindows.h"

const ReferenceKind& AgencyKind();
// Refills the list of frmAgencies when it is loaded.
void LoadAgencyList();

class frmAgencies : public ReferenceList
{
    Q_OBJECT
public:
    explicit frmAgencies(QWidget* parent = nullptr) : ReferenceList(AgencyKind(), parent) {}
};
