/*
 * Matches the search's patterns and orders names for the records engine. Pattern and text are both
 * case-folded to code points, then matchFolded walks them, asking matchOne and readClass about
 * each single element and falling back to the last '*' seen on a mismatch. likeFunction brings
 * this to SQL, keeping the folded pattern per statement and folding plain ASCII text without
 * allocating, while MatchesPattern is the same match for callers outside SQL.
 * registerStoreFunctions installs both, giving the connection a collator from PersonCollator to
 * own.
 */
#include "store/Pattern.h"

#include <sqlite3.h>

#include <QChar>
#include <QCollator>
#include <QList>
#include <QVarLengthArray>

#include <memory>

namespace {

using Ucs4 = QList<uint>;

Ucs4 fold(const QString& s)
{
    return s.toCaseFolded().toUcs4();
}

struct CompiledPattern
{
    Ucs4 chars;
    bool matchesAll = false; // only '*': any non-null text
};

// Tries to read a class "[...]" starting at p[i] == '['. On success sets end
// to the index after ']' and tells whether c is matched.
bool readClass(const Ucs4& p, qsizetype i, uint c, qsizetype& end, bool& matched)
{
    qsizetype j = i + 1;
    bool negate = false;
    if (j < p.size() && p[j] == '!') {
        negate = true;
        ++j;
    }
    const qsizetype first = j;
    bool hit = false;
    // A ']' right after '[' or "[!" is a member rather than the end: "[]a]" holds ']' and 'a'.
    while (j < p.size() && (p[j] != ']' || j == first)) {
        uint lo = p[j];
        uint hi = lo;
        // A '-' makes a range only when a character other than ']' follows it, so in "[a-]" the
        // '-' is a member itself.
        if (j + 2 < p.size() && p[j + 1] == '-' && p[j + 2] != ']') {
            hi = p[j + 2];
            j += 3;
        } else {
            ++j;
        }
        // Reversed bounds are accepted: "[z-a]" matches the same as "[a-z]".
        if (lo > hi)
            std::swap(lo, hi);
        if (c >= lo && c <= hi)
            hit = true;
    }
    if (j >= p.size())
        return false; // no closing bracket: '[' is an ordinary character
    end = j + 1;
    matched = hit != negate;
    return true;
}

bool matchOne(const Ucs4& p, qsizetype& pi, uint c)
{
    // Both pc and c are already case-folded, so the plain compare at the end ignores letter case;
    // on a false result the caller drops the advanced index.
    const uint pc = p[pi];
    if (pc == '?') {
        ++pi;
        return true;
    }
    if (pc == '#') {
        ++pi;
        return QChar::isDigit(char32_t(c));
    }
    if (pc == '[') {
        qsizetype end = 0;
        bool matched = false;
        if (readClass(p, pi, c, end, matched)) {
            pi = end;
            return matched;
        }
    }
    ++pi;
    return pc == c;
}

bool matchFolded(const Ucs4& p, const uint* t, qsizetype size)
{
    qsizetype pi = 0, ti = 0;
    // starP is the pattern index just after the last '*' and starT where that star's run last
    // ended; a mismatch lets the star swallow one more character. Example: "a*c" on "abc" gives
    // starP 2, starT 1, then 'c' fails on 'b', ti becomes 2, 'c' matches 'c' and pi ends at 3, the
    // pattern's size.
    qsizetype starP = -1, starT = 0;
    while (ti < size) {
        if (pi < p.size() && p[pi] == '*') {
            starP = ++pi;
            starT = ti;
            continue;
        }
        if (pi < p.size()) {
            qsizetype next = pi;
            if (matchOne(p, next, t[ti])) {
                pi = next;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP;
        ti = ++starT;
    }
    // Trailing stars match the empty rest, so "ab*" matches "ab".
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

void freePattern(void* p)
{
    delete static_cast<CompiledPattern*>(p);
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A null pattern or text gives 0, never null, so the row is simply left out.
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // The folded pattern is kept as auxiliary data on argument 0, so a constant pattern is folded
    // once for all rows of a statement.
    auto* compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled) {
        const auto* pt = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const QString pattern = QString::fromUtf8(pt, sqlite3_value_bytes(argv[0]));
        auto c = std::make_unique<CompiledPattern>();
        c->chars = fold(pattern);
        c->matchesAll = !c->chars.isEmpty();
        for (uint ch : c->chars)
            if (ch != '*')
                c->matchesAll = false;
        compiled = c.get();
        sqlite3_set_auxdata(ctx, 0, c.release(), freePattern);
        // sqlite3_set_auxdata may free it at once; fetch again to be safe.
        compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(ctx, 0));
        // Without a cached pattern the match is still made, just the slow way.
        if (!compiled) {
            const auto* tt = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
            const QString text = QString::fromUtf8(tt, sqlite3_value_bytes(argv[1]));
            sqlite3_result_int(ctx, MatchesPattern(pattern, text) ? 1 : 0);
            return;
        }
    }
    if (compiled->matchesAll) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    const auto* tt = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int n = sqlite3_value_bytes(argv[1]);
    // Most names are plain ASCII: fold those in place, without allocating.
    QVarLengthArray<uint, 128> ascii;
    // For ASCII, A-Z to a-z is the whole case fold; a byte of 0x80 or more empties the buffer, so
    // the size test below sends the text to the full fold. Empty text matches only an empty
    // pattern here, since all-star patterns were answered above.
    for (int i = 0; i < n; ++i) {
        const uchar c = uchar(tt[i]);
        if (c >= 0x80) {
            ascii.clear();
            break;
        }
        ascii.append((c >= 'A' && c <= 'Z') ? uint(c) + 32 : uint(c));
    }
    if (ascii.size() == n) {
        sqlite3_result_int(ctx, matchFolded(compiled->chars, ascii.constData(), ascii.size()) ? 1 : 0);
        return;
    }
    const Ucs4 text = fold(QString::fromUtf8(tt, n));
    sqlite3_result_int(ctx, matchFolded(compiled->chars, text.constData(), text.size()) ? 1 : 0);
}

int personCollation(void* arg, int la, const void* a, int lb, const void* b)
{
    auto* collator = static_cast<QCollator*>(arg);
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), la);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lb);
    const int c = collator->compare(sa, sb);
    if (c != 0)
        return c;
    // Equal to the collator (case only): keep a stable, total order.
    return sa.compare(sb);
}

void freeCollator(void* p)
{
    delete static_cast<QCollator*>(p);
}

} // namespace

QCollator PersonCollator()
{
    QLocale locale;
    // The "C" locale compares code points; a person expects É beside E.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    return collator;
}

bool MatchesPattern(const QString& pattern, const QString& text)
{
    const Ucs4 t = fold(text);
    return matchFolded(fold(pattern), t.constData(), t.size());
}

void registerStoreFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "ambrix_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               likeFunction, nullptr, nullptr, nullptr);
    // The connection owns this collator; freeCollator deletes it when the collation is dropped or
    // the connection closes.
    auto* collator = new QCollator(PersonCollator());
    sqlite3_create_collation_v2(db, "PERSON", SQLITE_UTF8, collator, personCollation, freeCollator);
}
