// The search against an oracle of its own: a slow, plain matcher for the
// pattern language written here from its description, sharing nothing with
// the matcher the records use. Names and typed texts are drawn at random from
// an alphabet rich in pattern characters, letter cases and scripts.

#include "Faults.h"

#include "store/RecordStore.h"
#include "students/StudentRecords.h"

#include <QChar>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {
// ---------------------------------------------------------------- the oracle
//
// The language: '*' any run of characters, '?' any one character, '#' one
// decimal digit of any script, "[...]" one character of a class, "[!...]" one
// character outside it. In a class, "x-y" is a range (either way round) unless
// y is the closing ']'; a ']' right after "[" or "[!" is a member. A '[' with no
// closing ']' is an ordinary character. Every other character stands for itself;
// letter case is ignored, character by character, in every alphabet.

char32_t Fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

struct Token
{
    enum Kind
    {
        Any,   // *
        One,   // ?
        Digit, // #
        Class,
        Literal
    };
    explicit Token(Kind k, char32_t ch = 0) : kind(k), c(ch) {}
    Kind kind;
    char32_t c;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges; // folded, lo <= hi

    bool matches(char32_t t) const
    {
        switch (kind) {
        case One:
            return true;
        case Digit:
            return QChar::category(t) == QChar::Number_DecimalDigit;
        case Literal:
            return Fold(t) == Fold(c);
        case Class: {
            bool in = false;
            for (const auto& [lo, hi] : ranges)
                in = in || (Fold(t) >= lo && Fold(t) <= hi);
            return in != negated;
        }
        case Any:
            break;
        }
        return false;
    }
};

std::vector<Token> Parse(const QList<uint>& p)
{
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == '*') {
            tokens.push_back(Token(Token::Any));
            continue;
        }
        if (c == '?') {
            tokens.push_back(Token(Token::One));
            continue;
        }
        if (c == '#') {
            tokens.push_back(Token(Token::Digit));
            continue;
        }
        if (c == '[') {
            Token t(Token::Class);
            qsizetype k = i + 1;
            if (k < p.size() && p[k] == '!') {
                t.negated = true;
                ++k;
            }
            const qsizetype first = k;
            bool closed = false;
            while (k < p.size()) {
                if (p[k] == ']' && k != first) {
                    closed = true;
                    break;
                }
                char32_t lo = p[k];
                char32_t hi = lo;
                if (k + 2 < p.size() && p[k + 1] == '-' && p[k + 2] != ']') {
                    hi = p[k + 2];
                    k += 3;
                } else {
                    k += 1;
                }
                lo = Fold(lo);
                hi = Fold(hi);
                t.ranges.push_back({std::min(lo, hi), std::max(lo, hi)});
            }
            if (closed) {
                tokens.push_back(t);
                i = k;
                continue;
            }
        }
        tokens.push_back(Token(Token::Literal, c));
    }
    return tokens;
}

// Straight from the definition, filled in from the end of both strings. A
// run of '*' is one '*'; a pattern needing more characters than the text has
// cannot match, which keeps the table small for the very long typed texts.
bool OracleMatches(const QString& pattern, const QString& text)
{
    std::vector<Token> tokens;
    for (Token& t : Parse(pattern.toUcs4()))
        if (t.kind != Token::Any || tokens.empty() || tokens.back().kind != Token::Any)
            tokens.push_back(std::move(t));
    const QList<uint> s = text.toUcs4();
    const size_t needed =
        std::count_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind != Token::Any; });
    if (needed > size_t(s.size()))
        return false;
    const size_t T = tokens.size();
    const size_t S = size_t(s.size());
    // at[t * (S + 1) + i]: tokens from t on match the text from i on.
    std::vector<char> at((T + 1) * (S + 1), 0);
    at[T * (S + 1) + S] = 1;
    for (size_t t = T; t-- > 0;) {
        for (size_t i = S + 1; i-- > 0;) {
            const Token& tok = tokens[t];
            bool m;
            if (tok.kind == Token::Any)
                m = at[(t + 1) * (S + 1) + i] || (i < S && at[t * (S + 1) + i + 1]);
            else
                m = i < S && tok.matches(s[qsizetype(i)]) && at[(t + 1) * (S + 1) + i + 1];
            at[t * (S + 1) + i] = m;
        }
    }
    return at[0];
}

// What the search box promises: the typed text anywhere in the name.
bool OracleFinds(const QString& typed, const QString& name)
{
    return OracleMatches(QLatin1Char('*') + typed + QLatin1Char('*'), name);
}

// ---------------------------------------------------------------- the cases

// Letters in two cases and several scripts (final sigma, dotless i, letters
// and digits beyond the first 65536 code points), digits of other scripts,
// every pattern character and what SQL or a shell would read as syntax.
const QStringList& Alphabet()
{
    static const QStringList a = [] {
        QStringList l;
        for (const char* s :
             {"a", "b", "c", "e", "n", "z", "A", "B", "C", "E", "N",  "Z",  "0", "1", "5", "9",
              "*", "?", "#", "[", "]", "!", "-", "%", "_", "'", "\"", "\\", " ", ";", "(", ")"})
            l << QString::fromLatin1(s);
        for (const char16_t* s : {u"é", u"É", u"ö", u"Ö", u"ß", u"ł", u"Ł", u"Σ", u"σ", u"ς", u"Ж", u"ж",
                                  u"ı", u"İ", u"٣", u"５", u"ﬀ"})
            l << QString::fromUtf16(s);
        // Deseret capital and small letter, a mathematical digit.
        for (char32_t c : {U'\U00010400', U'\U00010428', U'\U0001D7D8'})
            l << QString::fromUcs4(&c, 1);
        return l;
    }();
    return a;
}

QString RandomText(QRandomGenerator& gen, int maxLength)
{
    const QStringList& a = Alphabet();
    QString s;
    const int n = gen.bounded(maxLength + 1);
    for (int i = 0; i < n; ++i)
        s += a.at(gen.bounded(int(a.size())));
    return s;
}

// A typed text: random, or a piece of a stored name with some of its
// characters turned into pattern characters or the other letter case, so
// that many texts find something.
QString RandomTyped(QRandomGenerator& gen, const QStringList& names)
{
    if (gen.bounded(3) == 0)
        return RandomText(gen, 5);
    const QList<uint> name = names.at(gen.bounded(int(names.size()))).toUcs4();
    if (name.isEmpty())
        return {};
    const int from = gen.bounded(int(name.size()));
    const int length = 1 + gen.bounded(qMin(4, int(name.size()) - from));
    QString typed;
    for (int i = from; i < from + length; ++i) {
        const char32_t c = name.at(i);
        switch (gen.bounded(8)) {
        case 0:
            typed += QLatin1Char('?');
            break;
        case 1:
            typed += QLatin1Char('*');
            break;
        case 2: {
            const char32_t up = QChar::toUpper(c);
            typed += QString::fromUcs4(&up, 1);
            break;
        }
        case 3: {
            // A class around the character, sometimes a range, sometimes negated.
            const char32_t lo = c > 0x10 ? c - gen.bounded(3) : c;
            typed += gen.bounded(4) == 0 ? QStringLiteral("[!") : QStringLiteral("[");
            typed += QString::fromUcs4(&lo, 1);
            if (gen.bounded(2) == 0) {
                const char32_t hi = c + gen.bounded(3);
                typed += QLatin1Char('-') + QString::fromUcs4(&hi, 1);
            }
            typed += QLatin1Char(']');
            break;
        }
        default:
            typed += QString::fromUcs4(&c, 1);
        }
    }
    return typed;
}

QString Shown(const QString& s)
{
    return s.size() > 40 ? QStringLiteral("%1 characters").arg(s.size()) : QStringLiteral("\"%1\"").arg(s);
}

struct Row
{
    qint32 id;
    QString first, last;
};

QVector<Row> StoredRows(const QString& store)
{
    QVector<Row> rows;
    Database db(store);
    Statement st(db, QStringLiteral("SELECT ID, First_Name, Last_Name FROM Students"));
    while (st.step())
        rows.append({qint32(st.integer(0)), st.text(1), st.text(2)});
    return rows;
}

// One search through the records against the oracle on every stored row.
QString Compare(const QVector<Row>& rows, const QString& first, const QString& last, int* hits)
{
    QSet<qint32> wanted;
    for (const Row& row : rows)
        if ((first.isEmpty() || OracleFinds(first, row.first)) &&
            (last.isEmpty() || OracleFinds(last, row.last)))
            wanted.insert(row.id);
    const QString what = QStringLiteral("%1 and %2").arg(Shown(first), Shown(last));
    try {
        QSet<qint32> found;
        for (const StudentMatch& m : SearchStudents(first, last))
            found.insert(m.id);
        *hits += found.isEmpty() ? 0 : 1;
        if (found == wanted)
            return {};
        const QSet<qint32> extra = found - wanted;
        const QSet<qint32> missing = wanted - found;
        auto nameOf = [&](qint32 id) {
            for (const Row& row : rows)
                if (row.id == id)
                    return QStringLiteral("%1 / %2").arg(Shown(row.first), Shown(row.last));
            return QString();
        };
        return QStringLiteral("%1: %2 found, %3 wanted%4%5")
            .arg(what)
            .arg(found.size())
            .arg(wanted.size())
            .arg(extra.isEmpty() ? QString() : QStringLiteral("; found too: ") + nameOf(*extra.begin()))
            .arg(missing.isEmpty() ? QString() : QStringLiteral("; missed: ") + nameOf(*missing.begin()));
    } catch (const std::exception& e) {
        return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(e.what()));
    }
}

void AddNames(const QString& store, const QStringList& names)
{
    Database db(store);
    Transaction tx(db);
    for (int i = 0; i < names.size(); ++i)
        db.exec(
            QStringLiteral("INSERT INTO Students (First_Name, Last_Name, Date_of_Birth, Address, Country, "
                           "Telephone, Email_address, Comments, Medical, Insurance) "
                           "VALUES (?1, ?2, '19800305', 'Harbour', 'Malta', '', '', '', 'False', 'False')"),
            {names.at(i), names.at((i * 7 + 5) % names.size())});
    tx.commit();
}
} // namespace

CaseResult CaseSearchTexts(const Options& o)
{
    CaseResult r;
    ProgramFolder pf;
    // Names chosen by hand: what a user types by mistake, or on purpose.
    QStringList names = {
        QStringLiteral("Émile"),
        QStringLiteral("émile"),
        QStringLiteral("EMILE"),
        QStringLiteral("O'Brien"),
        QStringLiteral("Say \"Hi\""),
        QStringLiteral("50% Off"),
        QStringLiteral("snake_case"),
        QStringLiteral("back\\slash"),
        QStringLiteral("star*name"),
        QStringLiteral("[bracket]"),
        QStringLiteral("x'); DROP TABLE Students;--"),
        QStringLiteral("Zoë"),
        QStringLiteral("Anna"),
        QStringLiteral("#1 Diver"),
        QStringLiteral("question?"),
        QStringLiteral("ΣΊΣΥΦΟΣ"),
        QStringLiteral("σίσυφος"),
        QString(40, QLatin1Char('a')),
    };
    QRandomGenerator gen(20261213);
    const int randomNames = Tries(o, 400, 120);
    for (int i = 0; i < randomNames; ++i)
        names << RandomText(gen, 12);
    // An empty name is a value, not an absent one: the empty box finds it.
    names << QString();
    AddNames(pf.store(), names);
    const QVector<Row> rows = StoredRows(pf.store());
    int hits = 0;

    QString stars;
    for (int i = 0; i < 12500; ++i)
        stars += QStringLiteral("*?");
    const QStringList texts = {
        QStringLiteral("\""),
        QStringLiteral("'"),
        QStringLiteral("%"),
        QStringLiteral("_"),
        QStringLiteral("\\"),
        QStringLiteral("*"),
        QStringLiteral("["),
        QStringLiteral("]"),
        QStringLiteral("[]"),
        QStringLiteral("[]]"),
        QStringLiteral("[!]"),
        QStringLiteral("[!]]"),
        QStringLiteral("[a-]"),
        QStringLiteral("[-a]"),
        QStringLiteral("[z-a]"),
        QStringLiteral("[!a]"),
        QStringLiteral("[a-"),
        QStringLiteral("x'); DROP TABLE Students;--"),
        QString(25001, QLatin1Char('a')),
        QString(25001, QLatin1Char('*')),
        stars + QLatin1Char('b'),
        QStringLiteral("émile"),
        QStringLiteral("Émile"),
        QStringLiteral("σίσυφοσ"),
        QStringLiteral("?"),
        QStringLiteral("#"),
        QStringLiteral("\"; DELETE FROM Students; --"),
    };
    for (const QString& text : texts) {
        r.add(Compare(rows, text, QString(), &hits));
        r.add(Compare(rows, QString(), text, &hits));
    }
    // Random texts in one box or both.
    const int searches = Tries(o, 3000, 300);
    for (int i = 0; i < searches; ++i) {
        const int boxes = gen.bounded(3);
        const QString first = boxes != 1 ? RandomTyped(gen, names) : QString();
        const QString last = boxes != 0 ? RandomTyped(gen, names) : QString();
        r.add(Compare(rows, first, last, &hits));
    }
    r.note(QStringLiteral("%1 of %2 searches found someone").arg(hits).arg(r.tried));
    if (CountStudents() != names.size())
        r.add(QStringLiteral("the students changed during the searches"));
    return r;
}
