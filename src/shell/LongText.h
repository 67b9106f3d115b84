#pragma once

class QPlainTextEdit;

// Lays out a long unbroken run of characters (a pasted megabyte without a
// space, say) by breaking it anywhere: Qt's default search for a word
// boundary on such a line takes minutes and freezes the window. Ordinary
// text keeps breaking between words.
void KeepLongWordsQuick(QPlainTextEdit* box);
