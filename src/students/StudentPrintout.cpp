#include "students/StudentPrintout.h"

void PrintStudentRecord(QWidget*, const StudentRecordPrint&) {}
