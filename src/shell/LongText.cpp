#include "shell/LongText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace {
// Longer than any word; short enough to keep the layout quick.
constexpr int kLongestWord = 1000;

bool hasLongWord(const QString& text)
{
    int run = 0;
    for (QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestWord)
            return true;
    }
    return false;
}
} // namespace

void KeepLongWordsQuick(QPlainTextEdit* box)
{
    // Announced before the changed text is laid out, so the switch comes first.
    QObject::connect(box->document(), &QTextDocument::contentsChange, box, [box](int from, int, int added) {
        if (box->wordWrapMode() == QTextOption::WrapAnywhere)
            return;
        const QTextDocument* doc = box->document();
        for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= from + added; b = b.next())
            if (hasLongWord(b.text())) {
                box->setWordWrapMode(QTextOption::WrapAnywhere);
                return;
            }
    });
}
