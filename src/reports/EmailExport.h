#pragma once

class QWidget;

// Menu "Export Email List".
void ExportEmailList(QWidget* parent);
