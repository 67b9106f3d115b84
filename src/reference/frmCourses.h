/*
 * Declares the course kind and a list window that is built on it.
 */
#pragma once

#include "reference/ReferenceWindows.h"

const ReferenceKind& CourseKind();

class frmCourses : public ReferenceList
{
    Q_OBJECT
public:
    explicit frmCourses(QWidget* parent = nullptr) : ReferenceList(CourseKind(), parent) {}
};
