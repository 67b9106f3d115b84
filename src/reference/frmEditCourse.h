/*
 * An editor window for courses, set up with the course kind.
 */
#pragma once

#include "reference/frmCourses.h"

class frmEditCourse : public ReferenceEditor
{
    Q_OBJECT
public:
    explicit frmEditCourse(QWidget* parent = nullptr) : ReferenceEditor(CourseKind(), parent) {}
};
