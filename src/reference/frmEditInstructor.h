/*
 * An editor window for instructors, set up with the instructor kind.
 */
#pragma once

#include "reference/frmInstructors.h"

class frmEditInstructor : public ReferenceEditor
{
    Q_OBJECT
public:
    explicit frmEditInstructor(QWidget* parent = nullptr) : ReferenceEditor(InstructorKind(), parent) {}
};
