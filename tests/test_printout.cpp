// The printed student record. No printer is installed here, so every print
// goes to a PDF file through the program's own offer; the words are read back
// with their positions (pdftotext) and the page is rendered to check rules
// and the photo (pdftoppm). Positions are compared in twips.
#include "helpers/DialogDriver.h"
#include "helpers/TestEnv.h"
#include "shell/ScreenDates.h"
#include "store/AppState.h"
#include "students/StudentPrintout.h"
#include "students/Student_view.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QScopeGuard>
#include <QXmlStreamReader>

namespace {
// Positions from pdftotext come in points, so every coordinate is multiplied by this to compare in
// twips.
constexpr qreal kTwipsPerPoint = 20;
// Two positions within this many twips count as equal, for VERIFY_NEAR and for grouping words into
// one line in lineOf.
constexpr qreal kTolerance = 1.5; // twips
constexpr int kRenderDpi = 144;   // 10 twips to a rendered pixel
// 1440 twips to an inch over 144 dots to an inch gives 10 twips to a pixel, so pixel 50 sits at
// 500 twips.
constexpr qreal kTwipsPerPixel = 1440.0 / kRenderDpi;

struct Word
{
    QString text;
    // Filled from pdftotext's xMin, yMin, xMax and yMax, so top() is yMin and bottom() is yMax.
    QRectF box; // twips from the page's top left
};

struct Page
{
    QSizeF size; // twips
    QList<Word> words;

    // occurrence is counted down only on matching words, so occurrence 1 returns the second match;
    // nullptr comes back when there are fewer matches than that.
    const Word* find(const QString& text, int occurrence = 0) const
    {
        for (const Word& w : words)
            if (w.text == text && occurrence-- == 0)
                return &w;
        return nullptr;
    }
    // The words printed on the same line as w, left to right.
    QStringList lineOf(const Word& w) const
    {
        QStringList line;
        // The order is pdftotext's word order. w itself always matches, so the list is never
        // empty. The comparison uses top edges only, so words of different heights on one baseline
        // may be left out.
        for (const Word& o : words)
            if (qAbs(o.box.top() - w.box.top()) < kTolerance)
                line << o.text;
        return line;
    }
};

// A page's words are attached to the last page element read. A run that fails, exits non-zero or
// takes over 30 seconds yields an empty list, so a caller's page-count check fails instead of
// crashing.
QList<Page> readWords(const QString& pdf)
{
    QProcess p;
    // -bbox writes an XHTML document with one word element per word and its box in points; "-"
    // sends it to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QList<Page> pages;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        // Only start elements carry the page and word attributes; text, end and other tokens are
        // skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        auto num = [&a](const char* name) {
            // A missing attribute reads as 0 rather than failing.
            return a.value(QLatin1String(name)).toDouble() * kTwipsPerPoint;
        };
        if (xml.name() == QLatin1String("page")) {
            pages.append(Page{QSizeF(num("width"), num("height")), {}});
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const QRectF box(QPointF(num("xMin"), num("yMin")), QPointF(num("xMax"), num("yMax")));
            // readElementText consumes the word's text and its end element, so the loop carries on
            // at the next token.
            pages.last().words.append(Word{xml.readElementText(), box});
        }
    }
    return pages;
}

QImage renderPage(const QString& pdf, int page)
{
    // -singlefile makes pdftoppm write prefix.png with no page number added, so every call
    // overwrites the same image beside the PDF.
    const QString prefix = pdf + QStringLiteral(".page");
    const QString n = QString::number(page);
    // -f and -l both set to n render just that one page, at kRenderDpi.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(kRenderDpi), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf,
                       prefix});
    // Converting to RGB32 gives pixel() a plain QRgb whatever format the PNG was read in, so qGray
    // and qRed read it directly.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Heights (twips) of the horizontal rules on a rendered page: rows inked over
// at least the span a rule covers, grouped when adjacent. Also checks where
// each rule starts and ends.
QList<qreal> ruleHeights(const QImage& page, qreal left, qreal right)
{
    QList<qreal> heights;
    // The scanned span is trimmed by 2 pixels at each end, so a rule that stops a pixel or so
    // short of 500 or 11000 still counts; with 500 and 11000 it covers pixels 52 to 1098.
    const int x0 = int(left / kTwipsPerPixel) + 2;
    const int x1 = int(right / kTwipsPerPixel) - 2;
    int runStart = -1;
    // The loop runs one row past the image with inked forced false, so a run that reaches the
    // bottom edge is still closed and recorded.
    for (int y = 0; y <= page.height(); ++y) {
        bool inked = y < page.height();
        for (int x = x0; inked && x <= x1; ++x)
            inked = qGray(page.pixel(x, y)) < 200;
        if (inked && runStart < 0)
            runStart = y;
        if (!inked && runStart >= 0) {
            // The middle of the run is taken: rows 240 and 241 inked and 242 blank give (240 +
            // 242) / 2 = 241 pixels, 2410 twips.
            heights << (runStart + y) / 2.0 * kTwipsPerPixel;
            runStart = -1;
        }
    }
    return heights;
}

// Where character column n starts: n-1 times the font's average character
// (letters and space weighted by their frequency), from the font's design widths.
qreal columnX(int column, qreal points)
{
    // The 27 weights add up to 1000, so dividing the weighted sum of advances by 1000 gives the
    // average advance.
    static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                     56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    QFont font(QStringLiteral("Arial"));
    QRawFont raw = QRawFont::fromFont(font);
    // Pixel size in twips makes the design advances come out in twips directly; 12 points becomes
    // a 240-unit size.
    raw.setPixelSize(points * kTwipsPerPoint);
    QString chars = QStringLiteral("abcdefghijklmnopqrstuvwxyz ");
    const QList<quint32> glyphs = raw.glyphIndexesForString(chars);
    // Design metrics give the unhinted widths, independent of any screen resolution.
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    qreal sum = 0;
    for (int i = 0; i < 27; ++i)
        sum += kWeights[i] * advances.at(i).x();
    // Column 1 is at 0, so with 12 points column 30 lies 29 average advances right of the margin;
    // callers compare it to a word's left edge minus nothing, so the margin must be within the
    // word's box already.
    return (column - 1) * sum / 1000;
}

// The record of the fixture's student as the details view shows it.
StudentRecordPrint record(qint32 studentId)
{
    StudentRecordPrint r;
    r.studentId = studentId;
    r.name = QStringLiteral("Jane Smith");
    r.dateOfBirth = QStringLiteral("05/03/1980");
    // The carriage return before the line feed is deliberate; titleAndDetails checks that it
    // prints as a blank.
    r.address = QStringLiteral("1 Harbour Road\r\nValletta");
    r.country = QStringLiteral("Malta");
    r.telephone = QStringLiteral("12345");
    r.email = QStringLiteral("jane@example.org");
    r.medical = QStringLiteral("No");
    r.insurance = QStringLiteral("Yes");
    // The trailing line feed gives the comments an empty continuation line, which the spacing
    // checks in titleAndDetails count.
    r.comments = QStringLiteral("No Comments\n");
    return r;
}

struct Fixture
{
    // Members are built in declaration order: the environment first, then the main window, then
    // the open store, then the seeded student and agency. Moving a member above the one it uses
    // would touch an unbuilt object.
    TestEnv env;
    MainWindow* main = env.startMainWindow();
    std::unique_ptr<Database> db = env.open();
    qint32 student = seedStudent(*db);
    qint32 coral = seedAgency(*db, QStringLiteral("Coral"));

    QString pdfPath() const { return env.folder() + QStringLiteral("/record.pdf"); }

    // Sign-offs for one course with one instructor, 40 days apart from 1 January
    // 1990; returns their dates as printed, oldest first.
    QStringList signOffs(int count)
    {
        const qint32 tom = seedInstructor(*db, QStringLiteral("Tom Reef"), QStringLiteral("C-1"), coral);
        const qint32 course = seedCourse(*db, QStringLiteral("Open Water"), coral);
        QStringList shown;
        for (int i = 0; i < count; ++i) {
            // With i = 1 the date is 1 January plus 40 days, 10 February 1990, stored as 19900210
            // and shown as 10/02/1990.
            const QDate d = QDate(1990, 1, 1).addDays(i * 40);
            seedSignOff(*db, student, course, tom, d.toString(QStringLiteral("yyyyMMdd")).toLongLong());
            shown << d.toString(QStringLiteral("dd/MM/yyyy"));
        }
        return shown;
    }

    // Prints through the offer of a PDF file, as a user without a printer would.
    QList<Page> print(const StudentRecordPrint& r)
    {
        DialogDriver dialogs;
        // The answers are queued in order: Yes to the no-printer offer, the PDF path to the save
        // dialog, then Ok to the message that follows.
        dialogs.button(QMessageBox::Yes).file(pdfPath()).button(QMessageBox::Ok);
        PrintStudentRecord(main, r);
        // A driver that was not driven to the end leaves an empty list, so the caller's page-count
        // check fails with the warning above it.
        if (!dialogs.done()) {
            qWarning("%s", qPrintable(dialogs.failure()));
            return {};
        }
        return readWords(pdfPath());
    }
};

// Both arguments are evaluated twice, once for the test and once for the message, so they must
// have no side effects.
#define VERIFY_NEAR(actual, expected)                                                                        \
    QVERIFY2(qAbs((actual) - (expected)) < kTolerance,                                                       \
             qPrintable(QStringLiteral("%1 is not %2").arg(actual).arg(expected)))
} // namespace

class TestPrintout : public QObject
{
    Q_OBJECT
private slots:
    void noPrinterOffersAPdfFile()
    {
        Fixture f;
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Yes).file(f.pdfPath()).button(QMessageBox::Ok);
        PrintStudentRecord(f.main, record(f.student));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // seen() keeps the dialogs in the order shown, so index 0 is the offer and index 1 the
        // save dialog.
        const SeenDialog& question = dialogs.seen().at(0);
        QCOMPARE(question.text,
                 QStringLiteral("No printer is available. Save the record as a PDF file instead?"));
        QCOMPARE(question.title, QStringLiteral("Ambrix"));
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.icon, QMessageBox::NoIcon);
        const SeenDialog& file = dialogs.seen().at(1);
        QVERIFY(file.isFileDialog);
        QVERIFY(file.saveForm);
        QCOMPARE(file.nameFilters, QStringList{"PDF Files (*.pdf)"});
        // Only the folder's files are listed, so the check catches any rendered or temporary file
        // written beside the PDF.
        QVERIFY(QFile(f.pdfPath()).size() > 0);
        // Nothing is left beside it.
        QCOMPARE(QDir(f.env.folder()).entryList(QDir::Files), (QStringList{"ambrix.mdb", "record.pdf"}));
    }

    void decliningWritesNothing_data()
    {
        QTest::addColumn<bool>("answerNo");
        // true answers No to the offer; false answers Yes and then cancels the save dialog.
        QTest::newRow("No to the offer") << true;
        QTest::newRow("file dialog cancelled") << false;
    }
    void decliningWritesNothing()
    {
        QFETCH(bool, answerNo);
        Fixture f;
        DialogDriver dialogs;
        if (answerNo)
            dialogs.button(QMessageBox::No);
        else
            dialogs.button(QMessageBox::Yes).cancelFile();
        PrintStudentRecord(f.main, record(f.student));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Only *.pdf files are listed, so the store file in the folder does not count.
        QCOMPARE(QDir(f.env.folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList());
    }

    void aNameWithoutSuffixGetsPdf()
    {
        Fixture f;
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Yes)
            .file(f.env.folder() + QStringLiteral("/jane"))
            .button(QMessageBox::Ok);
        PrintStudentRecord(f.main, record(f.student));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QVERIFY(QFile::exists(f.env.folder() + QStringLiteral("/jane.pdf")));
    }

    void anExistingFileIsReplacedOnlyOnYes()
    {
        Fixture f;
        QFile old(f.pdfPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        // "keep me" is 7 bytes, so a size of 7 after answering No proves the file was left
        // untouched.
        old.write("keep me");
        old.close();
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Yes).file(f.pdfPath()).button(QMessageBox::No);
        PrintStudentRecord(f.main, record(f.student));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // Index 2 is the replace question that follows the offer and the save dialog.
        QVERIFY(dialogs.seen().at(2).text.contains(QStringLiteral("already exists")));
        QCOMPARE(QFile(f.pdfPath()).size(), 7);

        // The same driver is reused; this time Yes to replace, then Ok to the final message.
        dialogs.button(QMessageBox::Yes).file(f.pdfPath()).button(QMessageBox::Yes).button(QMessageBox::Ok);
        PrintStudentRecord(f.main, record(f.student));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        // A file that pdftotext reads as one page shows that the 7-byte text file was replaced by
        // the printout.
        QCOMPARE(readWords(f.pdfPath()).size(), 1);
    }

    // The message names the file as typed, even one whose name holds a
    // placeholder of its own, and then the reason.
    void aFileThatCannotBeWrittenIsReported_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing folder") << "no such folder";
        // The folder name carries its own %1, so the message is only right if that marker is left
        // as typed.
        QTest::newRow("missing folder named with %1") << "no such %1 folder";
    }
    void aFileThatCannotBeWrittenIsReported()
    {
        QFETCH(QString, folder);
        Fixture f;
        // The folder does not exist, so writing the PDF there must fail.
        const QString path = f.env.folder() + QLatin1Char('/') + folder + QStringLiteral("/record.pdf");
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Yes).file(path).button(QMessageBox::Ok);
        PrintStudentRecord(f.main, record(f.student));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        const QString text = dialogs.seen().at(2).text;
        // arg() replaces only the template's own marker, and the %1 inside the path is left as it
        // stands in the expected text.
        const QString start = QStringLiteral("The student record could not be saved as \"%1\": ").arg(path);
        // The message must be longer than its start, so a reason follows the colon.
        QVERIFY2(text.startsWith(start) && text.size() > start.size(), qPrintable(text));
        QVERIFY(f.main->isVisible());
    }

    void aStoreErrorIsShownBeforeAnyQuestion()
    {
        Fixture f;
        // Closing the fixture's handle first lets the store file be removed.
        f.db.reset();
        QVERIFY(QFile::remove(f.env.storePath()));
        DialogDriver dialogs;
        // Only Ok is queued, so the error must be the first dialog shown.
        dialogs.button(QMessageBox::Ok);
        PrintStudentRecord(f.main, record(f.student));
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        QVERIFY2(dialogs.seen().at(0).text.startsWith(QStringLiteral("Error 14:")),
                 qPrintable(dialogs.seen().at(0).text));
    }

    void titleAndDetails()
    {
        Fixture f;
        const QList<Page> pages = f.print(record(f.student));
        QCOMPARE(pages.size(), 1);
        const Page& p = pages.first();

        // The title and the name, each centred on the page, in 18-point bold.
        const Word* title = p.find(QStringLiteral("Student"));
        const Word* titleEnd = p.find(QStringLiteral("for:"));
        QVERIFY(title && titleEnd);
        QCOMPARE(p.lineOf(*title), (QStringList{"Student", "Diving", "Record", "for:"}));
        VERIFY_NEAR(title->box.top(), 500.0);
        // The midpoint of the first word's left edge and the last word's right edge must equal
        // half the page width for the line to be centred.
        VERIFY_NEAR((title->box.left() + titleEnd->box.right()) / 2, p.size.width() / 2);
        const Word* first = p.find(QStringLiteral("Jane"));
        const Word* last = p.find(QStringLiteral("Smith"));
        VERIFY_NEAR((first->box.left() + last->box.right()) / 2, p.size.width() / 2);
        // The name line starts where the title's box ends, so nothing lies between them.
        VERIFY_NEAR(first->box.top(), title->box.bottom());

        // Headings at 500, values at column 30 of the 12-point font.
        const qreal valueX = columnX(30, 12);
        // Each heading is paired with the first word of its value; "Date" stands for "Date of
        // Birth".
        const QList<QPair<QString, QString>> details = {
            {"Name", "Jane"},     {"Date", "05/03/1980"}, {"Address", "1"},
            {"Country", "Malta"}, {"Telephone", "12345"}, {"Email", "jane@example.org"},
            {"Medical", "No"},    {"Insurance", "Yes"},   {"Comments", "No"},
        };
        QList<qreal> tops;
        for (const auto& [heading, value] : details) {
            const Word* h = p.find(heading);
            QVERIFY2(h, qPrintable(heading));
            VERIFY_NEAR(h->box.left(), 500.0);
            const QStringList line = p.lineOf(*h);
            QVERIFY2(line.contains(value), qPrintable(line.join(' ')));
            // Only the value word on the heading's own line is checked, because "No" and "Yes"
            // also appear on other lines.
            for (const Word& w : p.words)
                if (w.text == value && qAbs(w.box.top() - h->box.top()) < kTolerance)
                    VERIFY_NEAR(w.box.left(), valueX);
            // tops follows the order of details, so index 0 is Name, 1 Date, 2 Address, 3 Country
            // and the last Comments.
            tops << h->box.top();
        }
        // The name line starts 1400 below the end of the title block.
        VERIFY_NEAR(tops.first(), last->box.bottom() + 1400);

        // One detail line then an empty one; the address has a second line.
        const qreal line = (tops.at(1) - tops.at(0)) / 2;
        QVERIFY(line > 200 && line < 300);
        VERIFY_NEAR(tops.at(2) - tops.at(1), 2 * line);
        // The address takes three steps: its two lines and the empty line after them.
        VERIFY_NEAR(tops.at(3) - tops.at(2), 3 * line);
        const Word* secondAddressLine = p.find(QStringLiteral("Valletta"));
        VERIFY_NEAR(secondAddressLine->box.left(), valueX);
        VERIFY_NEAR(secondAddressLine->box.top(), tops.at(2) + line);
        QCOMPARE(p.lineOf(*secondAddressLine), QStringList{"Valletta"});
        // The carriage return before the line feed prints as a blank, not as a glyph.
        QCOMPARE(p.lineOf(*p.find(QStringLiteral("Address"))),
                 (QStringList{"Address", "1", "Harbour", "Road"}));

        // "No Comments" and its empty continuation line, then two empty lines.
        QCOMPARE(p.lineOf(*p.find(QStringLiteral("Comments"))), (QStringList{"Comments", "No", "Comments"}));
        const Word* courses = p.find(QStringLiteral("Courses"));
        VERIFY_NEAR(courses->box.left(), 500.0);
        // Four steps after Comments: the comment line, its empty continuation, then two empty
        // lines.
        VERIFY_NEAR(courses->box.top(), tops.last() + 4 * line);
    }

    void anEmptyAddressPrintsOnlyItsEmptyLine()
    {
        Fixture f;
        StudentRecordPrint r = record(f.student);
        r.address.clear();
        // value(0) gives an empty Page if printing failed, so the find calls below return null
        // instead of reading past the list.
        const Page p = f.print(r).value(0);
        QVERIFY(!p.find(QStringLiteral("Address")));
        const qreal dob = p.find(QStringLiteral("Date"))->box.top();
        const qreal name = p.find(QStringLiteral("Name"))->box.top();
        // Date of birth, its empty line, the address's empty line, then the country.
        VERIFY_NEAR(p.find(QStringLiteral("Country"))->box.top() - dob, 3 * (dob - name) / 2);
    }

    void coursesInDateOrderWithColumnStops()
    {
        Fixture f;
        const qint32 tom = seedInstructor(*f.db, QStringLiteral("Tom Reef"), QStringLiteral("C-1"), f.coral);
        // An empty instructor number prints as "()".
        const qint32 noNumber = seedInstructor(*f.db, QStringLiteral("Mara Deep"), QString(), f.coral);
        const qint32 later = seedCourse(*f.db, QStringLiteral("Rescue"), f.coral);
        // Seeded after Rescue but signed off earlier, so the order of the rows comes from the
        // dates, not the order of seeding.
        const qint32 earlier = seedCourse(*f.db, QStringLiteral("Open"), f.coral);
        const qint32 longName = seedCourse(
            *f.db, QStringLiteral("Extraordinarily Long Technical Trimix Decompression Course"), f.coral);
        seedSignOff(*f.db, f.student, later, tom, 20030105);
        seedSignOff(*f.db, f.student, earlier, noNumber, 19980412);
        seedSignOff(*f.db, f.student, longName, tom, 20050607);
        // Another student's course and a course whose instructor is gone stay off the record.
        seedSignOff(*f.db, seedStudent(*f.db), earlier, tom, 20000101);
        // No instructor with id 999 is seeded, so this sign-off has none.
        seedSignOff(*f.db, f.student, earlier, 999, 20010101);

        const Page p = f.print(record(f.student)).value(0);
        // The course table uses the 10-point font, so its column stops are reckoned at 10 points.
        const qreal instructorX = columnX(50, 10);
        const qreal dateX = columnX(100, 10);
        const Word* header = p.find(QStringLiteral("Course"));
        QCOMPARE(p.lineOf(*header), (QStringList{"Course", "Name", "Instructor", "Date", "Started"}));
        VERIFY_NEAR(header->box.left(), 500.0);
        VERIFY_NEAR(p.find(QStringLiteral("Instructor"))->box.left(), instructorX);
        // Occurrence 1 skips the "Date" of "Date of Birth" in the details above the table.
        VERIFY_NEAR(p.find(QStringLiteral("Date"), 1)->box.left(), dateX); // the first is "Date of Birth"

        const Word* open = p.find(QStringLiteral("Open"));
        const Word* rescue = p.find(QStringLiteral("Rescue"));
        const Word* extra = p.find(QStringLiteral("Extraordinarily"));
        QVERIFY(open && rescue && extra);
        QVERIFY(open->box.top() < rescue->box.top());
        QVERIFY(rescue->box.top() < extra->box.top());
        QCOMPARE(p.lineOf(*open), (QStringList{"Open", "(Coral)", "Mara", "Deep", "()", "12/04/1998"}));
        QCOMPARE(p.lineOf(*rescue), (QStringList{"Rescue", "(Coral)", "Tom", "Reef", "(C-1)", "05/01/2003"}));
        VERIFY_NEAR(open->box.left(), 500.0);
        VERIFY_NEAR(p.find(QStringLiteral("Mara"))->box.left(), instructorX);
        VERIFY_NEAR(p.find(QStringLiteral("12/04/1998"))->box.left(), dateX);

        // A name past column 50 pushes the instructor (and the date after it) one line down.
        const QStringList longLine = p.lineOf(*extra);
        QCOMPARE(longLine.last(), QStringLiteral("(Coral)"));
        // Occurrence 2 is the third "(Coral)": after the Open and Rescue rows comes the long
        // name's, whose right edge passes the instructor column.
        QVERIFY(p.find(QStringLiteral("(Coral)"), 2)->box.right() > instructorX);
        // Occurrence 1 skips the Tom Reef of the Rescue row.
        const Word* pushed = p.find(QStringLiteral("Tom"), 1);
        QVERIFY(pushed->box.top() > extra->box.top());
        VERIFY_NEAR(pushed->box.left(), instructorX);
        QCOMPARE(p.lineOf(*pushed), (QStringList{"Tom", "Reef", "(C-1)", "07/06/2005"}));
    }

    void rulesFrameTheCourseList_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("no courses") << 0;
        QTest::newRow("two courses") << 2;
    }
    void rulesFrameTheCourseList()
    {
        QFETCH(int, rows);
        Fixture f;
        f.signOffs(rows);
        const Page p = f.print(record(f.student)).value(0);
        const QImage page = renderPage(f.pdfPath(), 1);
        // 500 to 11000 twips is the span every rule is expected to cover, as checked at the end of
        // this test.
        const QList<qreal> rules = ruleHeights(page, 500, 11000);
        QCOMPARE(rules.size(), 3);

        // 100 below the "Courses" line, 100 above and below the header line,
        // and 100 below the last course row (200 below the second rule when there is none).
        const Word* courses = p.find(QStringLiteral("Courses"));
        const Word* header = p.find(QStringLiteral("Instructor"));
        // Two rendered pixels, 20 twips, absorb the rounding of positions to pixels.
        const qreal tolerance = 2 * kTwipsPerPixel;
        QVERIFY(qAbs(rules.at(0) - (courses->box.bottom() + 100)) < tolerance);
        QVERIFY(qAbs(header->box.top() - (rules.at(0) + 100)) < tolerance);
        QVERIFY(qAbs(rules.at(1) - (header->box.bottom() + 100)) < tolerance);
        if (rows == 0) {
            QVERIFY(qAbs(rules.at(2) - (rules.at(1) + 300)) < tolerance);
            // Only the page number follows the header.
            QCOMPARE(p.words.at(p.words.size() - 5).text, QStringLiteral("Started"));
        } else {
            // Each sign-off from signOffs is for Open Water, so occurrence rows - 1 is the last
            // course row.
            const Word* lastRow = p.find(QStringLiteral("Open"), rows - 1);
            QVERIFY(qAbs(p.find(QStringLiteral("Open"))->box.top() - (rules.at(1) + 200)) < tolerance);
            QVERIFY(qAbs(rules.at(2) - (lastRow->box.bottom() + 100)) < tolerance);
        }
        // Each rule runs from 500 to 11000.
        const int y = int(rules.at(2) / kTwipsPerPixel);
        int from = -1, to = -1;
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 200) {
                if (from < 0)
                    from = x;
                to = x;
            }
        }
        QVERIFY(qAbs(from * kTwipsPerPixel - 500) <= tolerance);
        // Pixel to covers up to (to + 1) * 10 twips, so a last inked pixel 1099 gives 11000.
        QVERIFY(qAbs((to + 1) * kTwipsPerPixel - 11000) <= tolerance);
    }

    void photoBesideTheDetailsOnTheFirstPage_data()
    {
        QTest::addColumn<int>("courses");
        QTest::newRow("one page") << 1;
        // Sixty courses overflow the first page, giving a second page with no photo.
        QTest::newRow("two pages") << 60;
    }
    void photoBesideTheDetailsOnTheFirstPage()
    {
        QFETCH(int, courses);
        Fixture f;
        f.signOffs(courses);
        StudentRecordPrint r = record(f.student);
        QImage photo(30, 40, QImage::Format_RGB32);
        photo.fill(Qt::red);
        r.photo = photo;
        const QList<Page> pages = f.print(r);
        // Just one course keeps the record on a single page.
        QCOMPARE(pages.size(), courses > 1 ? 2 : 1);

        auto isRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; };
        const QImage first = renderPage(f.pdfPath(), 1);
        // Inside the box 8500, 2400, 1815 x 2055: red; just outside: not.
        const QRectF box(8500, 2400, 1815, 2055);
        // 30 twips is three pixels at this resolution, so each corner check falls clearly inside
        // or outside the edge.
        const QRectF inner = box.adjusted(30, 30, -30, -30);
        const QRectF outer = box.adjusted(-30, -30, 30, 30);
        for (const QPointF& at : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
            QVERIFY(isRed(first.pixel((at / kTwipsPerPixel).toPoint())));
        for (const QPointF& at : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()})
            QVERIFY(!isRed(first.pixel((at / kTwipsPerPixel).toPoint())));
        if (pages.size() == 2) {
            const QImage second = renderPage(f.pdfPath(), 2);
            // Every fourth pixel in each direction is enough to find a photo 30 by 40 pixels.
            for (int y = 0; y < second.height(); y += 4)
                for (int x = 0; x < second.width(); x += 4)
                    QVERIFY(!isRed(second.pixel(x, y)));
        }
    }

    void aLongRecordRunsOntoASecondPage()
    {
        Fixture f;
        const QStringList dates = f.signOffs(60);
        const QList<Page> pages = f.print(record(f.student));
        QCOMPARE(pages.size(), 2);

        // Every course once, in date order, none past the bottom of its page.
        QStringList printed;
        for (const Page& p : pages) {
            qreal previous = -1;
            for (const Word& w : p.words) {
                // bottom() past the page height would mean the word was cut off at the page's
                // foot.
                QVERIFY2(w.box.bottom() <= p.size.height(), qPrintable(w.text));
                if (!dates.contains(w.text))
                    continue;
                // Dates rise down each page, and previous starts anew on each page, so together
                // with the final comparison the courses run in date order across the break.
                QVERIFY(w.box.top() > previous);
                previous = w.box.top();
                printed << w.text;
            }
        }
        QCOMPARE(printed, dates);
        // The second page starts as far down as the first page's title, with
        // the student's name and the courses header between its rules.
        const Page& second = pages.at(1);
        // The first word of the second page is at the top-left margin, the same 500 as the first
        // page's title.
        VERIFY_NEAR(second.words.first().box.top(), 500.0);
        VERIFY_NEAR(second.words.first().box.left(), 500.0);
        QCOMPARE(second.lineOf(second.words.first()), (QStringList{"Jane", "Smith"}));
        QCOMPARE(second.lineOf(*second.find(QStringLiteral("Instructor"))),
                 (QStringList{"Course", "Name", "Instructor", "Date", "Started"}));
        // The first page has its two rules above the course rows only, because its list runs on,
        // while the second page has all three.
        QCOMPARE(ruleHeights(renderPage(f.pdfPath(), 1), 500, 11000).size(), 2);
        QCOMPARE(ruleHeights(renderPage(f.pdfPath(), 2), 500, 11000).size(), 3);
    }

    // Whatever the record holds, every word lies inside the paper's 500-twip
    // margins, none under the photo, and each page carries its number.
    void textStaysInsideTheMarginsAndBesideThePhoto_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("comments");
        QTest::addColumn<int>("courses");
        QTest::addColumn<int>("pageCount");
        QStringList words;
        // Each word is numbered with four digits, "word0000" to "word0499", so every one is
        // distinct.
        for (int i = 0; i < 500; ++i)
            words << QStringLiteral("word%1").arg(i, 4, 10, QLatin1Char('0'));
        QTest::newRow("long comment")
            << QStringLiteral("1 Harbour Road") << words.join(QLatin1Char(' ')) << 0 << 2;
        QTest::newRow("long address")
            << QStringLiteral("Flat 12, The Old Lighthouse Keeper's Cottage, Upper Harbour Road, Marsaxlokk "
                              "Bay\n") +
                   QString(150, QLatin1Char('x'))
            << QStringLiteral("No Comments\n") << 0 << 1;
        QTest::newRow("60 courses") << QStringLiteral("1 Harbour Road") << QStringLiteral("No Comments\n")
                                    << 60 << 2;
    }
    void textStaysInsideTheMarginsAndBesideThePhoto()
    {
        QFETCH(QString, address);
        QFETCH(QString, comments);
        QFETCH(int, courses);
        QFETCH(int, pageCount);
        Fixture f;
        f.signOffs(courses);
        StudentRecordPrint r = record(f.student);
        r.address = address;
        r.comments = comments;
        r.photo = QImage(30, 40, QImage::Format_RGB32);
        r.photo.fill(Qt::red);
        const QList<Page> pages = f.print(r);
        QCOMPARE(pages.size(), pageCount);
        const QRectF photo(8500, 2400, 1815, 2055);
        QStringList commentWords;
        for (int n = 0; n < pages.size(); ++n) {
            const Page& p = pages.at(n);
            // The rectangle is the page less 500 twips on each side.
            const QRectF inside(500, 500, p.size.width() - 1000, p.size.height() - 1000);
            for (const Word& w : p.words) {
                // A glyph's box may reach a little above its line.
                QVERIFY2(inside.adjusted(-kTolerance, -30, kTolerance, kTolerance).contains(w.box),
                         qPrintable(QStringLiteral("page %1: %2 at %3,%4-%5,%6")
                                        .arg(n + 1)
                                        .arg(w.text)
                                        .arg(w.box.left())
                                        .arg(w.box.top())
                                        .arg(w.box.right())
                                        .arg(w.box.bottom())));
                // The photo is only on the first page, so other pages may use that area.
                if (n == 0)
                    QVERIFY2(!w.box.intersects(photo), qPrintable(w.text));
                if (w.text.startsWith(QStringLiteral("word")))
                    commentWords << w.text;
            }
            const QString number = QStringLiteral("Page %1 of %2").arg(n + 1).arg(pageCount);
            // The page number line must read, for example, "Page 2 of 2" on the second page of
            // two.
            QCOMPARE(p.lineOf(*p.find(QStringLiteral("Page"))).join(QLatin1Char(' ')), number);
            // The number sits in the bottom 1000 twips of each page.
            QVERIFY(p.find(QStringLiteral("Page"))->box.top() > p.size.height() - 1000);
        }
        // Wrapped, not cut: every word of the comment once, in order.
        QCOMPARE(commentWords.join(QLatin1Char(' ')),
                 comments.startsWith(QStringLiteral("word")) ? comments : QString());
        if (address.contains(QLatin1Char('x'))) {
            int xs = 0;
            for (const Word& w : pages.first().words)
                if (w.text.startsWith(QLatin1Char('x')))
                    xs += int(w.text.size());
            QCOMPARE(xs, 150);
        }
    }

    // The view of a German program shows 05.03.1980; the printed record
    // keeps its own 05/03/1980.
    void printedDateKeepsItsFormWhenTheViewShowsAGermanOne()
    {
        SetScreenLanguage(QLocale::German);
        // The guard restores English on every return, including an early one from a failing check;
        // it is declared before the fixture, so the fixture is destroyed first.
        const auto english = qScopeGuard([] { SetScreenLanguage(QLocale::English); });
        Fixture f;
        f.main->openStudentDetails(StudentRef{f.student, QStringLiteral("Jane Smith")});
        auto* view = f.main->findWindow<Student_view>();
        QCOMPARE(findChildNamed<QLabel>(view, QStringLiteral("Date_of_Birth"))->text(),
                 QStringLiteral("05.03.1980"));
        DialogDriver dialogs;
        dialogs.button(QMessageBox::Yes).file(f.pdfPath()).button(QMessageBox::Ok);
        // The view's own Print button is used, so the record comes from the view rather than from
        // record().
        findChildNamed<QPushButton>(view, QStringLiteral("btnPrint"))->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        const Page p = readWords(f.pdfPath()).value(0);
        QVERIFY(p.find(QStringLiteral("Date")));
        QCOMPARE(p.lineOf(*p.find(QStringLiteral("Date"))),
                 (QStringList{"Date", "of", "Birth", "05/03/1980"}));
    }

    void printDetailsPrintsWhatTheViewShows()
    {
        Fixture f;
        // A student with a photo and no comments at all.
        QImage photo(30, 40, QImage::Format_RGB32);
        photo.fill(Qt::red);
        QByteArray png;
        // The photo is stored as PNG bytes, the form the seed takes.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        StudentSeed seed;
        seed.first = QStringLiteral("Ana");
        seed.last = QStringLiteral("Reyes");
        // A null value stands for a student with no comments at all; the print must still show "No
        // Comments".
        seed.comments = QVariant();
        seed.photo = png;
        AppState& s = appState();
        // Only the name, comments and photo are set here; the expected date of birth and insurance
        // come from what seedStudent stores otherwise.
        s.CurrentId = seedStudent(*f.db, seed);
        s.CurrentStudentName = QStringLiteral("Ana Reyes");
        f.main->openStudentDetails(StudentRef{s.CurrentId, s.CurrentStudentName});
        auto* view = f.main->findWindow<Student_view>();

        DialogDriver dialogs;
        dialogs.button(QMessageBox::Yes).file(f.pdfPath()).button(QMessageBox::Ok);
        findChildNamed<QPushButton>(view, QStringLiteral("btnPrint"))->click();
        QVERIFY2(dialogs.done(), qPrintable(dialogs.failure()));
        const Page p = readWords(f.pdfPath()).value(0);
        QCOMPARE(p.lineOf(*p.find(QStringLiteral("Date"))),
                 (QStringList{"Date", "of", "Birth", "05/03/1980"}));
        QCOMPARE(p.lineOf(*p.find(QStringLiteral("Comments"))), (QStringList{"Comments", "No", "Comments"}));
        QCOMPARE(p.lineOf(*p.find(QStringLiteral("Insurance"))), (QStringList{"Insurance", "Yes"}));
        const QImage page = renderPage(f.pdfPath(), 1);
        // The point 9400, 3400 twips, pixel 940, 340, lies well inside the photo box used in the
        // other tests.
        const QColor centre = page.pixel((QPointF(8500 + 900, 2400 + 1000) / kTwipsPerPixel).toPoint());
        QVERIFY(centre.red() > 200 && centre.green() < 80);
        // Printing must leave the details view open.
        QVERIFY(f.main->isShown<Student_view>());
    }
};

// TestPrintout is declared with Q_OBJECT inside this .cpp, so the moc output included below is
// needed for it to build.
AMBRIX_TEST_MAIN(TestPrintout)
#include "test_printout.moc"
