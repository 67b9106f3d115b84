/*
 * Declares the instructor kind and a list window that is built on it.
 */
#pragma once

#include "reference/ReferenceWindows.h"

const ReferenceKind& InstructorKind();

class frmInstructors : public ReferenceList
{
    Q_OBJECT
public:
    explicit frmInstructors(QWidget* parent = nullptr) : ReferenceList(InstructorKind(), parent) {}
};
