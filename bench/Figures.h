#pragma once
// The benchmark's groups of figures, in the order a run prints them.

#include "Bench.h"

class MainWindow;

// Start-up to the main window showing the count. Measured before the main
// window of the other figures exists: each start makes its window the frame's.
Row startUpFigure(const QString& dir, int pairs);
// Search, details view and course list, through the windows and the store.
void queryFigures(const QString& dir, int pairs, MainWindow* main, std::vector<Row>& rows);
// Workbook, e-mail list, backup and import: query to flushed file.
void writerFigures(const QString& dir, int pairs, std::vector<Row>& rows);
// Peak memory of a search and of an export, each in a process of its own.
void memoryFigures(const QString& dir);
int memSearch(const QString& dir);
int memExport(const QString& dir);
// The longest pause of the event loop while each long operation runs.
void responsiveness(const QString& dir, MainWindow* main, int runs);
