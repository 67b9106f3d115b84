// What differs between the agencies, courses and instructors windows.
#include "reference/frmAgencies.h"
#include "reference/frmCourses.h"
#include "reference/frmEditAgency.h"
#include "reference/frmEditCourse.h"
#include "reference/frmEditInstructor.h"
#include "reference/frmInstructors.h"

#include <QCoreApplication>

namespace {
// The English text, kept as the source: the windows translate it where they show it.
QString source(const char* text)
{
    // QT_TRANSLATE_NOOP only marks its text for extraction and yields the literal unchanged, and
    // fromUtf8 just decodes it, so every value built with this stays English; the windows' lookup
    // has to use the same context, Reference, to find its translation.
    return QString::fromUtf8(text);
}

// Built during this file's static initialization and reused by field rows of several kinds: kName
// by all three, so one label text and its translation serve every name field.
const QString kName = source(QT_TRANSLATE_NOOP("Reference", "Name:"));
// Used by the course and instructor kinds, whose rows both pick an agency.
const QString kAgency = source(QT_TRANSLATE_NOOP("Reference", "Agency:"));
// Width of the name and agency field rows in every kind; only the instructor's agency number row
// has its own width, 1800.
constexpr int kNameWidth = 3600;
} // namespace

// Built on the first call and kept for the program's life, so callers may hold the returned
// reference; C++ runs that first initialization once even when several threads call at the same
// time.
const ReferenceKind& AgencyKind()
{
    // Values are matched to ReferenceKind by position, so an added or moved member shifts every
    // later one. Agencies have one list column and one field row; the course and instructor kinds
    // below add agency entries to both lists.
    static const ReferenceKind kind{
        AgencyTable(),
        windowTypeOf<frmAgencies>(),
        windowTypeOf<frmEditAgency>(),
        source(QT_TRANSLATE_NOOP("Reference", "Agencies")),
        "lstAgencies",
        {{source(QT_TRANSLATE_NOOP("Reference", "Agency Name")), 4000}},
        4900,
        4200,
        source(QT_TRANSLATE_NOOP("Reference", "Edit Agency")),
        source(QT_TRANSLATE_NOOP("Reference", "Add New Agency")),
        {{"Label1", kName, "txtName", QStringLiteral("Name"), false, kNameWidth}},
        5000,
        1500,
        source(QT_TRANSLATE_NOOP(
            "Reference",
            "Instructors or courses are using this agency, you cannot delete this agency as it will "
            "break database integrety!")),
        source(QT_TRANSLATE_NOOP("Reference", "Are you sure you wish to delete the selected agency?")),
        source(QT_TRANSLATE_NOOP("Reference", "Delete Agency?")),
        source(QT_TRANSLATE_NOOP("Reference",
                                 "This agency was changed by another copy of Ambrix since you opened it. "
                                 "Nothing was saved.\n\nReload it as it is now? The changes made in this "
                                 "window will be lost.")),
        source(QT_TRANSLATE_NOOP("Reference",
                                 "This agency is no longer in the records file: it was deleted after you "
                                 "opened it, perhaps by another copy of Ambrix. Nothing was saved.")),
        source(QT_TRANSLATE_NOOP("Reference",
                                 "This agency is no longer in the records file: it was deleted after the "
                                 "list was shown, perhaps by another copy of Ambrix. The list now shows the "
                                 "agencies as they are.")),
    };
    return kind;
}

// Three list columns, the last headed Agency ID with 0 as its number, the same heading and number
// that close the instructor list.
const ReferenceKind& CourseKind()
{
    // The agency row is the only kind of field row, here and for instructors, whose flag is true,
    // and it is the row with a combo box. The number after the field rows grows by 400 per row:
    // 1500 for one, 1900 here for two, 2300 for three.
    static const ReferenceKind kind{
        CourseTable(),
        windowTypeOf<frmCourses>(),
        windowTypeOf<frmEditCourse>(),
        source(QT_TRANSLATE_NOOP("Reference", "Courses")),
        "lstCourses",
        {{source(QT_TRANSLATE_NOOP("Reference", "Course Name")), 2500},
         {source(QT_TRANSLATE_NOOP("Reference", "Agency")), -1},
         {source(QT_TRANSLATE_NOOP("Reference", "Agency ID")), 0}},
        4900,
        4200,
        source(QT_TRANSLATE_NOOP("Reference", "Edit Course")),
        source(QT_TRANSLATE_NOOP("Reference", "Add New Course")),
        {{"Label1", kName, "txtName", QStringLiteral("Name"), false, kNameWidth},
         {"Label2", kAgency, "cmbAgency", QStringLiteral("Agency"), true, kNameWidth}},
        5000,
        1900,
        source(QT_TRANSLATE_NOOP(
            "Reference",
            "Students have completed this course, you cannot delete this course as it will break "
            "database integrety!")),
        source(QT_TRANSLATE_NOOP("Reference", "Are you sure you wish to delete the selected course?")),
        source(QT_TRANSLATE_NOOP("Reference", "Delete Course?")),
        source(QT_TRANSLATE_NOOP("Reference",
                                 "This course was changed by another copy of Ambrix since you opened it. "
                                 "Nothing was saved.\n\nReload it as it is now? The changes made in this "
                                 "window will be lost.")),
        source(QT_TRANSLATE_NOOP("Reference",
                                 "This course is no longer in the records file: it was deleted after you "
                                 "opened it, perhaps by another copy of Ambrix. Nothing was saved.")),
        source(QT_TRANSLATE_NOOP("Reference",
                                 "This course is no longer in the records file: it was deleted after the "
                                 "list was shown, perhaps by another copy of Ambrix. The list now shows the "
                                 "courses as they are.")),
    };
    return kind;
}

// Four list columns, two of them agency columns with -1 as their number, and a larger first number
// than the other kinds, 6200 against 4900.
const ReferenceKind& InstructorKind()
{
    // The name row keeps the Name: label but names the column Instructor, not Name. Widget names
    // do not follow row order: the agency combo is Label3 and the agency number Label2, and they
    // stay as written here rather than being numbered by position.
    static const ReferenceKind kind{
        InstructorTable(),
        windowTypeOf<frmInstructors>(),
        windowTypeOf<frmEditInstructor>(),
        source(QT_TRANSLATE_NOOP("Reference", "Instructors")),
        "lstInstructors",
        {{source(QT_TRANSLATE_NOOP("Reference", "Instructor")), 2300},
         {source(QT_TRANSLATE_NOOP("Reference", "Agency")), -1},
         {source(QT_TRANSLATE_NOOP("Reference", "Agency Number")), -1},
         {source(QT_TRANSLATE_NOOP("Reference", "Agency ID")), 0}},
        6200,
        4200,
        source(QT_TRANSLATE_NOOP("Reference", "Edit Instructor")),
        source(QT_TRANSLATE_NOOP("Reference", "Add New Instructor")),
        {{"Label1", kName, "txtName", QStringLiteral("Instructor"), false, kNameWidth},
         {"Label3", kAgency, "cmbAgency", QStringLiteral("Agency"), true, kNameWidth},
         {"Label2", source(QT_TRANSLATE_NOOP("Reference", "Agency No.:")), "txtAgency_No",
          QStringLiteral("Agency_No"), false, 1800}},
        5000,
        2300,
        source(QT_TRANSLATE_NOOP(
            "Reference",
            "This Instructor has students who have completed courses under them, you cannot delete this "
            "instructor!")),
        source(QT_TRANSLATE_NOOP("Reference", "Are you sure you wish to delete the selected instructor?")),
        source(QT_TRANSLATE_NOOP("Reference", "Delete Instructor?")),
        source(QT_TRANSLATE_NOOP("Reference",
                                 "This instructor was changed by another copy of Ambrix since you opened "
                                 "it. Nothing was saved.\n\nReload it as it is now? The changes made in "
                                 "this window will be lost.")),
        source(QT_TRANSLATE_NOOP("Reference",
                                 "This instructor is no longer in the records file: it was deleted after "
                                 "you opened it, perhaps by another copy of Ambrix. Nothing was saved.")),
        source(QT_TRANSLATE_NOOP("Reference",
                                 "This instructor is no longer in the records file: it was deleted after "
                                 "the list was shown, perhaps by another copy of Ambrix. The list now shows "
                                 "the instructors as they are.")),
    };
    // Every kind carries the same six messages in the same order, each naming its own kind, so a
    // new kind needs all six at these positions.
    return kind;
}
