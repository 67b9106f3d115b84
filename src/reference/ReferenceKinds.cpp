// What differs between the agencies, courses and instructors windows.
#include "reference/frmAgencies.h"
#include "reference/frmCourses.h"
#include "reference/frmEditAgency.h"
#include "reference/frmEditCourse.h"
#include "reference/frmEditInstructor.h"
#include "reference/frmInstructors.h"

namespace {
const QString kName = QStringLiteral("Name:");
const QString kAgency = QStringLiteral("Agency:");
constexpr int kNameWidth = 3600;
} // namespace

const ReferenceKind& AgencyKind()
{
    static const ReferenceKind kind{
        AgencyTable(),
        windowTypeOf<frmAgencies>(),
        windowTypeOf<frmEditAgency>(),
        QStringLiteral("Agencies"),
        "lstAgencies",
        {{QStringLiteral("Agency Name"), 4000}},
        4900,
        4200,
        QStringLiteral("Edit Agency"),
        QStringLiteral("Add New Agency"),
        {{"Label1", kName, "txtName", QStringLiteral("Name"), 0, false, kNameWidth}},
        5000,
        1500,
        QStringLiteral(
            "Instructors or courses are using this agency, you cannot delete this agency as it will "
            "break database integrety!"),
        QStringLiteral("Are you sure you wish to delete the selected agency?"),
        QStringLiteral("Delete Agency?"),
    };
    return kind;
}

const ReferenceKind& CourseKind()
{
    static const ReferenceKind kind{
        CourseTable(),
        windowTypeOf<frmCourses>(),
        windowTypeOf<frmEditCourse>(),
        QStringLiteral("Courses"),
        "lstCourses",
        {{QStringLiteral("Course Name"), 2500},
         {QStringLiteral("Agency"), -1},
         {QStringLiteral("Agency ID"), 0}},
        4900,
        4200,
        QStringLiteral("Edit Course"),
        QStringLiteral("Add New Course"),
        {{"Label1", kName, "txtName", QStringLiteral("Name"), 0, false, kNameWidth},
         {"Label2", kAgency, "cmbAgency", QStringLiteral("Agency"), 2, true, kNameWidth}},
        5000,
        1900,
        QStringLiteral("Students have completed this course, you cannot delete this course as it will break "
                       "database integrety!"),
        QStringLiteral("Are you sure you wish to delete the selected course?"),
        QStringLiteral("Delete Course?"),
    };
    return kind;
}

const ReferenceKind& InstructorKind()
{
    static const ReferenceKind kind{
        InstructorTable(),
        windowTypeOf<frmInstructors>(),
        windowTypeOf<frmEditInstructor>(),
        QStringLiteral("Instructors"),
        "lstInstructors",
        {{QStringLiteral("Instructor"), 2300},
         {QStringLiteral("Agency"), -1},
         {QStringLiteral("Agency Number"), -1},
         {QStringLiteral("Agency ID"), 0}},
        6200,
        4200,
        QStringLiteral("Edit Instructor"),
        QStringLiteral("Add New Instructor"),
        {{"Label1", kName, "txtName", QStringLiteral("Instructor"), 0, false, kNameWidth},
         {"Label3", kAgency, "cmbAgency", QStringLiteral("Agency"), 3, true, kNameWidth},
         {"Label2", QStringLiteral("Agency No.:"), "txtAgency_No", QStringLiteral("Agency_No"), 2, false,
          1800}},
        5000,
        2300,
        QStringLiteral(
            "This Instructor has students who have completed courses under them, you cannot delete this "
            "instructor!"),
        QStringLiteral("Are you sure you wish to delete the selected instructor?"),
        QStringLiteral("Delete Instructor?"),
    };
    return kind;
}
