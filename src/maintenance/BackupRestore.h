#pragma once

class QWidget;

// Menu "Backup Database" and "Restore Backup".
void BackupDatabase(QWidget* parent);
void RestoreBackup(QWidget* parent);
