#pragma once

#include "reference/ReferenceWindows.h"

const ReferenceKind& CourseKind();
// Refills the list of frmCourses when it is loaded.
void LoadCourseList();

class frmCourses : public ReferenceList
{
    Q_OBJECT
public:
    explicit frmCourses(QWidget* parent = nullptr) : ReferenceList(CourseKind(), parent) {}
};
