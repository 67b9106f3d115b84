/*
 * Declares the agency kind and a list window that is built on it.
 */
#pragma once

#include "reference/ReferenceWindows.h"

const ReferenceKind& AgencyKind();

class frmAgencies : public ReferenceList
{
    Q_OBJECT
public:
    explicit frmAgencies(QWidget* parent = nullptr) : ReferenceList(AgencyKind(), parent) {}
};
