#include "maintenance/BackupRestore.h"

void BackupDatabase(QWidget*) {}
void RestoreBackup(QWidget*) {}
