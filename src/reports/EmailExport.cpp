#include "reports/EmailExport.h"

void ExportEmailList(QWidget*) {}
