#pragma once
// Files that replace others in one step: written under a temporary name
// beside the target, flushed to disk, then renamed onto it.

#include <QString>

// An unused name for a temporary file in target's folder, so that a finished
// file can be renamed onto target in one step.
QString SiblingTempPath(const QString& target);
// Flushes temp to disk and renames it onto target, replacing target; removes
// temp when that fails.
bool ReplaceFile(const QString& temp, const QString& target, QString* error);
