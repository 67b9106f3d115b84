#pragma once

class QLocale;

// Loads the program's translation for the language and Qt's own (standard
// buttons, file dialogs), replacing any loaded before. English, the language
// the texts are written in, loads nothing. The windows' dates follow the
// language loaded (shell/ScreenDates).
void LoadTranslations(const QLocale& locale);
