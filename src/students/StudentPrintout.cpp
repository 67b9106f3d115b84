#include "students/StudentPrintout.h"
#include "shell/FileChoice.h"
#include "shell/Guard.h"
#include "shell/Messages.h"
#include "store/FileReplace.h"
#include "store/RecordStore.h"
#include "training/SignOffRecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <functional>
#include <memory>
#include <variant>

namespace {
// All positions are in twips: the printer runs at 1440 dots per inch.
constexpr int kTwipsPerInch = 1440;
constexpr qreal kTwipsPerPoint = 20.0;
constexpr qreal kLeft = 500;
constexpr qreal kRuleLength = 10500;
// Every page keeps as much room at its bottom as the title leaves at the top
// of the first, whatever the printable area; continuation pages start there.
constexpr qreal kMargin = 500;
// Room between the last line of a page and its page number.
constexpr qreal kFooterGap = 100;
// Text keeps this far left of the photo.
constexpr qreal kPhotoGap = 100;
const QRectF kPhotoBox(8500, 2400, 1815, 2055);

struct ColumnStop
{
    int column;
};
using Piece = std::variant<QString, ColumnStop>;

// A print head over one printer: a current font and a current position,
// lines of texts and column stops, rules, and a new page when a line would
// reach the bottom margin. Texts wrap within the page and beside the photo.
// Without a painter it only lays out, which counts the pages.
class PrintHead
{
public:
    PrintHead(QPainter* painter, QPrinter& printer, const QSizeF& printable, int pageCount,
              QString studentName, std::function<void()> leavingFirstPage)
        : m_painter(painter), m_printer(printer), m_printable(printable), m_pageCount(pageCount),
          m_studentName(std::move(studentName)), m_leavingFirstPage(std::move(leavingFirstPage))
    {
        m_font.setFamily(QStringLiteral("Arial"));
        m_font.setStyleHint(QFont::SansSerif);
        applyFont();
    }

    qreal x = 0;
    qreal y = 0;

    void setBold(bool bold)
    {
        m_font.setBold(bold);
        applyFont();
    }
    void setSize(qreal points)
    {
        m_font.setPointSizeF(points);
        applyFont();
    }
    qreal printableWidth() const { return m_printable.width(); }
    qreal textWidth(const QString& text) const { return metrics().horizontalAdvance(text); }
    void down(qreal twips) { y += twips; }

    // From here on, a continuation page repeats the courses header.
    void startCourseList() { m_inCourses = true; }

    // Prints the pieces from the current position and ends the line. A text
    // that would pass the right edge (or reach under the photo) goes on in
    // the next line, from where it started.
    void printLine(const QList<Piece>& pieces)
    {
        makeRoomForLine();
        for (const Piece& p : pieces) {
            if (const auto* text = std::get_if<QString>(&p)) {
                printText(*text);
                continue;
            }
            const qreal stop = columnX(std::get<ColumnStop>(p).column);
            if (x > stop) {
                // Already past the column: carry on at that column one line down.
                nextLine(stop);
            }
            x = stop;
        }
        endLine();
    }

    void emptyLine()
    {
        if (y + lineHeight() > bottom()) {
            newPage(); // the empty line is the rest of this page
            return;
        }
        endLine();
    }

    // A line of the default width across the page at the current height,
    // starting 500 right of the current position; the position stays.
    void rule()
    {
        if (y > bottom())
            newPage();
        if (m_painter)
            m_painter->drawLine(QPointF(x + kLeft, y), QPointF(x + kLeft + ruleLength(), y));
    }

    bool onFirstPage() const { return m_page == 1; }
    int page() const { return m_page; }

    // Ends the last page.
    void finish() { footer(); }

private:
    QFontMetricsF metrics() const { return QFontMetricsF(m_font, &m_printer); }
    qreal lineHeight() const { return metrics().height(); }
    qreal ruleLength() const { return std::min(kRuleLength, m_printable.width() - kMargin - kLeft); }
    qreal footerHeight() const
    {
        QFont f = m_font;
        f.setBold(false);
        f.setPointSizeF(10);
        return QFontMetricsF(f, &m_printer).height();
    }
    // Where lines must end: above the page number, which sits on the margin.
    qreal bottom() const { return m_printable.height() - kMargin - footerHeight() - kFooterGap; }
    // The right edge for a line at the current height.
    qreal rightEdge() const
    {
        const qreal edge = std::min(kLeft + kRuleLength, m_printable.width() - kMargin);
        const bool besidePhoto = m_page == 1 && y < kPhotoBox.bottom() &&
                                 y + lineHeight() > kPhotoBox.top() && x < kPhotoBox.left();
        return besidePhoto ? kPhotoBox.left() - kPhotoGap : edge;
    }

    // Column n starts n-1 average characters from the left edge. The average
    // is the letters and the space weighted by their frequency in English
    // text, which stays steady between fonts that look alike.
    qreal columnX(int column) const
    {
        static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                         56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
        const QFontMetricsF fm = metrics();
        qreal sum = 0;
        for (int i = 0; i < 26; ++i)
            sum += kWeights[i] * fm.horizontalAdvance(QChar(u'a' + i));
        sum += kWeights[26] * fm.horizontalAdvance(QChar(u' '));
        return (column - 1) * sum / 1000.0;
    }

    void printText(const QString& text)
    {
        const qreal start = x;
        qsizetype from = 0;
        for (;;) {
            const qsizetype n = fitting(text, from, rightEdge() - x);
            const QString part = text.mid(from, n);
            if (m_painter)
                m_painter->drawText(QPointF(x, y + metrics().ascent()), part);
            x += textWidth(part);
            from += n;
            // The space where a line was broken is not carried over.
            while (from < text.size() && from > 0 && text.at(from) == QLatin1Char(' ') &&
                   text.at(from - 1) != QLatin1Char(' '))
                ++from;
            if (from >= text.size())
                return;
            nextLine(start);
        }
    }

    // How many characters of text from from fit in width: up to the last
    // space that fits, else as many characters as fit, at least one (or none
    // when the line already holds text and a fresh line would take it).
    qsizetype fitting(const QString& text, qsizetype from, qreal width) const
    {
        const QFontMetricsF fm = metrics();
        qreal used = 0;
        qsizetype lastSpace = -1;
        qsizetype i = from;
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            used += fm.horizontalAdvance(c);
            if (used > width)
                break;
            if (c == QLatin1Char(' '))
                lastSpace = i;
        }
        if (i >= text.size() && fm.horizontalAdvance(text.mid(from)) <= width)
            return text.size() - from;
        qsizetype n = lastSpace > from ? lastSpace - from : i - from;
        // Kerning may widen a run a little beyond its letters' sum.
        while (n > 1 && fm.horizontalAdvance(text.mid(from, n)) > width)
            --n;
        return std::max<qsizetype>(n, 1);
    }

    void nextLine(qreal atX)
    {
        y += lineHeight();
        x = atX;
        makeRoomForLine();
        x = atX;
    }

    void endLine()
    {
        x = 0;
        y += lineHeight();
    }

    void makeRoomForLine()
    {
        if (y + lineHeight() > bottom())
            newPage();
    }

    void footer()
    {
        if (!m_painter)
            return;
        QFont f = m_font;
        f.setBold(false);
        f.setPointSizeF(10);
        const QFontMetricsF fm(f, &m_printer);
        const QString text =
            QCoreApplication::translate("StudentPrintout", "Page %1 of %2").arg(m_page).arg(m_pageCount);
        m_painter->save();
        m_painter->setFont(f);
        m_painter->drawText(QPointF(m_printable.width() / 2 - fm.horizontalAdvance(text) / 2,
                                    m_printable.height() - kMargin - fm.descent()),
                            text);
        m_painter->restore();
    }

    void newPage()
    {
        if (m_inHeader)
            return;
        if (m_page == 1 && m_leavingFirstPage)
            m_leavingFirstPage();
        footer();
        if (m_painter && !m_printer.newPage())
            throw std::runtime_error("the printer refused a new page");
        ++m_page;
        y = kMargin;
        continuationHeader();
    }

    // A continuation page names the student, and in the course list repeats
    // its header between rules.
    void continuationHeader()
    {
        m_inHeader = true;
        const QFont saved = m_font;
        const qreal savedX = x;
        m_font.setBold(true);
        m_font.setPointSizeF(12);
        applyFont();
        x = kLeft;
        printLine({m_studentName});
        if (m_inCourses) {
            m_font.setBold(false);
            m_font.setPointSizeF(10);
            applyFont();
            down(100);
            x = 0;
            rule();
            down(100);
            x = kLeft;
            PrintCoursesHeader();
            down(100);
            rule();
            down(200);
        } else {
            down(200);
        }
        m_font = saved;
        applyFont();
        x = savedX;
        m_inHeader = false;
    }

public:
    void PrintCoursesHeader()
    {
        printLine({QCoreApplication::translate("StudentPrintout", "Course Name"), ColumnStop{50},
                   QCoreApplication::translate("StudentPrintout", "Instructor"), ColumnStop{100},
                   QCoreApplication::translate("StudentPrintout", "Date Started")});
    }

private:
    void applyFont()
    {
        if (m_painter)
            m_painter->setFont(m_font);
    }

    QPainter* m_painter;
    QPrinter& m_printer;
    QSizeF m_printable;
    int m_pageCount;
    QString m_studentName;
    std::function<void()> m_leavingFirstPage;
    QFont m_font;
    int m_page = 1;
    bool m_inCourses = false;
    bool m_inHeader = false;
};

// The heading at 500, the value at column 30, in 12 points.
void PrintDetails(PrintHead& head, const QString& heading, const QString& value)
{
    head.setSize(12);
    head.x = kLeft;
    head.printLine({heading, ColumnStop{30}, value});
}

// A text of several lines under one heading, the further lines under a blank heading.
void PrintDetailLines(PrintHead& head, const QString& heading, const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringList pieces = text.split(QLatin1Char('\n'));
    for (int i = 0; i < pieces.size(); ++i) {
        QString piece = pieces.at(i);
        if (piece.endsWith(QLatin1Char('\r')))
            piece[piece.size() - 1] = QLatin1Char(' ');
        PrintDetails(head, i == 0 ? heading : QStringLiteral(" "), piece);
    }
}

// Lays out the record, and paints it when painter is given; returns the
// number of pages.
int paintRecord(QPainter* painter, QPrinter& printer, const QSizeF& printable, int pageCount,
                const StudentRecordPrint& r, const QVector<SignOff>& courses)
{
    bool photoDrawn = false;
    auto drawPhoto = [&] {
        // On the first page, beside the details, however long the record runs.
        if (photoDrawn || r.photo.isNull() || !painter)
            return;
        painter->drawImage(kPhotoBox, r.photo);
        photoDrawn = true;
    };
    PrintHead head(painter, printer, printable, pageCount, r.name, drawPhoto);
    // About one screen pixel wide: a plain thin rule on paper.
    if (painter)
        painter->setPen(QPen(Qt::black, 15));

    head.setBold(true);
    head.setSize(18);
    const QString title = QCoreApplication::translate("StudentPrintout", "Student Diving Record for:");
    head.x = std::max(kLeft, head.printableWidth() / 2 - head.textWidth(title) / 2);
    head.down(kMargin);
    head.printLine({title});
    head.x = std::max(kLeft, head.printableWidth() / 2 - head.textWidth(r.name) / 2);
    head.printLine({r.name});
    head.down(1400);
    head.setBold(false);

    PrintDetails(head, QCoreApplication::translate("StudentPrintout", "Name"), r.name);
    head.emptyLine();
    PrintDetails(head, QCoreApplication::translate("StudentPrintout", "Date of Birth"), r.dateOfBirth);
    head.emptyLine();
    PrintDetailLines(head, QCoreApplication::translate("StudentPrintout", "Address"), r.address);
    head.emptyLine();
    const QList<QPair<QString, QString>> details = {
        {QCoreApplication::translate("StudentPrintout", "Country"), r.country},
        {QCoreApplication::translate("StudentPrintout", "Telephone"), r.telephone},
        {QCoreApplication::translate("StudentPrintout", "Email"), r.email},
        {QCoreApplication::translate("StudentPrintout", "Medical"), r.medical},
        {QCoreApplication::translate("StudentPrintout", "Insurance"), r.insurance},
    };
    for (const auto& [heading, value] : details) {
        PrintDetails(head, heading, value);
        head.emptyLine();
    }
    PrintDetailLines(head, QCoreApplication::translate("StudentPrintout", "Comments"), r.comments);
    head.emptyLine();
    head.emptyLine();

    head.setBold(true);
    head.x = kLeft;
    head.printLine({QCoreApplication::translate("StudentPrintout", "Courses")});
    head.setBold(false);
    head.setSize(10);
    head.down(100);
    head.rule();
    head.down(100);
    head.x = kLeft;
    head.PrintCoursesHeader();
    head.down(100);
    head.rule();
    head.down(200);
    head.startCourseList();
    for (const SignOff& c : courses) {
        head.x = kLeft;
        head.printLine({c.course + QStringLiteral(" (") + c.agency + QLatin1Char(')'), ColumnStop{50},
                        c.instructor + QStringLiteral(" (") + c.agencyNo + QLatin1Char(')'), ColumnStop{100},
                        DateKeyToDisplay(c.dateKey)});
    }
    head.down(100);
    head.rule();
    head.down(100);

    if (head.onFirstPage())
        drawPhoto();
    head.finish();
    return head.page();
}

// The printable area inside the paper, in twips: the printer's own margins
// when it has any, none for a file.
QRectF printableArea(QPrinter& printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF m = layout.minimumMargins() * kTwipsPerPoint;
    return QRectF(m.left(), m.top(), printer.width() - m.left() - m.right(),
                  printer.height() - m.top() - m.bottom());
}

// Asks for a PDF file when there is no printer; empty when the user declines.
QString choosePdfFile(QWidget* parent)
{
    if (!Msg::Ask(parent,
                  QCoreApplication::translate(
                      "StudentPrintout", "No printer is available. Save the record as a PDF file instead?"),
                  Msg::AppTitle()))
        return {};
    OutputChoice choice;
    choice.title = QCoreApplication::translate("StudentPrintout", "Save Student Record");
    choice.filter = QCoreApplication::translate("StudentPrintout", "PDF Files (*.pdf)|*.pdf");
    choice.extension = QStringLiteral("pdf");
    choice.folderKey = LastFolder::Pdf;
    // The shared file dialog does not ask before overwriting.
    choice.askBeforeReplace = true;
    return ChooseOutputFile(parent, SharedFileDialog(), choice);
}

void printRecord(QWidget* parent, const StudentRecordPrint& record)
{
    // Read the courses first, so that a store failure leaves no half-printed record.
    const QVector<SignOff> courses = StudentSignOffs(record.studentId, SignOffOrder::OldestFirst);

    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    std::unique_ptr<QPrinter> printer;
    QString failure;
    QString pdfPath;
    // A PDF file is written under a temporary name beside the chosen one and
    // renamed onto it when complete, so that a failure never leaves a
    // half-written record under that name.
    std::unique_ptr<ReplacementFile> pdf;
    QString why;
    // Path and reason go in together: a "%1" in the path must stay as typed.
    const auto pdfFailure = [&] { return failure.arg(QDir::toNativeSeparators(pdfPath), why); };
    if (!info.isNull()) {
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        failure = QCoreApplication::translate(
                      "StudentPrintout",
                      "The student record could not be printed on \"%1\". Please check the printer "
                      "and try again.")
                      .arg(info.printerName());
    } else {
        pdfPath = choosePdfFile(parent);
        if (pdfPath.isEmpty())
            return;
        failure = QCoreApplication::translate("StudentPrintout",
                                              "The student record could not be saved as \"%1\": %2");
        pdf = std::make_unique<ReplacementFile>(pdfPath);
        if (!pdf->open(&why)) {
            Msg::Warn(parent, pdfFailure());
            return;
        }
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf->writePath());
        // Unless something more precise is known, a failure is the printer's.
        why = QCoreApplication::translate("StudentPrintout", "the PDF file could not be written");
    }
    // One device unit is then one twip, with the origin at the paper's corner.
    printer->setResolution(kTwipsPerInch);
    printer->setFullPage(true);
    printer->setDocName(
        QCoreApplication::translate("StudentPrintout", "Student Diving Record for %1").arg(record.name));

    const QRectF area = printableArea(*printer);
    const int pages = paintRecord(nullptr, *printer, area.size(), 0, record, courses);
    QPainter painter;
    if (!painter.begin(printer.get())) {
        Msg::Warn(parent, pdf ? pdfFailure() : failure);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(area.topLeft());
    bool ok = true;
    try {
        paintRecord(&painter, *printer, area.size(), pages, record, courses);
    } catch (const std::runtime_error&) {
        ok = false;
        printer->abort();
    }
    ok = painter.end() && ok && printer->printerState() != QPrinter::Error;
    if (!pdf) {
        if (!ok)
            Msg::Warn(parent, failure);
        return;
    }
    if (!ok || !pdf->commit(&why)) {
        Msg::Warn(parent, pdfFailure());
        return;
    }
    Msg::Inform(parent, QCoreApplication::translate("StudentPrintout", "The record was saved as %1")
                            .arg(QDir::toNativeSeparators(pdfPath)));
}
} // namespace

void PrintStudentRecord(QWidget* parent, const StudentRecordPrint& record)
{
    RunGuarded(parent, [&] { printRecord(parent, record); });
}
