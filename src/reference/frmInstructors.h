#pragma once

#include "reference/ReferenceWindows.h"

const ReferenceKind& InstructorKind();
// Refills the list of frmInstructors when it is loaded.
void LoadInstructorList();

class frmInstructors : public ReferenceList
{
    Q_OBJECT
public:
    explicit frmInstructors(QWidget* parent = nullptr) : ReferenceList(InstructorKind(), parent) {}
};
