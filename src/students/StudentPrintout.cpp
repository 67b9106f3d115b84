#include "students/StudentPrintout.h"
#include "shell/Guard.h"
#include "shell/Host.h"
#include "shell/Messages.h"
#include "store/FileReplace.h"
#include "store/RecordStore.h"
#include "training/SignOffRecords.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <variant>

namespace {
// All positions are in twips: the printer runs at 1440 dots per inch.
constexpr int kTwipsPerInch = 1440;
constexpr qreal kTwipsPerPoint = 20.0;
constexpr qreal kLeft = 500;
constexpr qreal kRuleLength = 10500;
// Continuation pages start as far down as the title does on the first.
constexpr qreal kTopOfNextPage = 500;
const QRectF kPhotoBox(8500, 2400, 1815, 2055);

struct ColumnStop
{
    int column;
};
using Piece = std::variant<QString, ColumnStop>;

// A print head over one painter: a current font and a current position, lines
// of texts and column stops, rules, and a new page when a line would pass the
// bottom of the printable area.
class PrintHead
{
public:
    PrintHead(QPainter& painter, QPrinter& printer, const QSizeF& printable,
              std::function<void()> leavingFirstPage)
        : m_painter(painter), m_printer(printer), m_printable(printable),
          m_leavingFirstPage(std::move(leavingFirstPage))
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

    // Prints the pieces from the current position and ends the line.
    void printLine(const QList<Piece>& pieces)
    {
        makeRoomForLine();
        for (const Piece& p : pieces) {
            if (const auto* text = std::get_if<QString>(&p)) {
                m_painter.drawText(QPointF(x, y + metrics().ascent()), *text);
                x += textWidth(*text);
                continue;
            }
            const qreal stop = columnX(std::get<ColumnStop>(p).column);
            if (x > stop) {
                // Already past the column: carry on at that column one line down.
                y += lineHeight();
                makeRoomForLine();
            }
            x = stop;
        }
        endLine();
    }

    void emptyLine()
    {
        if (y + lineHeight() > m_printable.height()) {
            newPage(); // the empty line is the rest of this page
            return;
        }
        endLine();
    }

    // A line of the default width across the page at the current height,
    // starting 500 right of the current position; the position stays.
    void rule()
    {
        if (y > m_printable.height())
            newPage();
        m_painter.drawLine(QPointF(x + kLeft, y), QPointF(x + kLeft + kRuleLength, y));
    }

    bool onFirstPage() const { return m_page == 1; }

private:
    QFontMetricsF metrics() const { return QFontMetricsF(m_font, &m_printer); }
    qreal lineHeight() const { return metrics().height(); }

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

    void endLine()
    {
        x = 0;
        y += lineHeight();
    }

    void makeRoomForLine()
    {
        if (y + lineHeight() > m_printable.height())
            newPage();
    }

    void newPage()
    {
        if (m_page == 1 && m_leavingFirstPage)
            m_leavingFirstPage();
        if (!m_printer.newPage())
            throw std::runtime_error("the printer refused a new page");
        ++m_page;
        y = kTopOfNextPage;
    }

    void applyFont() { m_painter.setFont(m_font); }

    QPainter& m_painter;
    QPrinter& m_printer;
    QSizeF m_printable;
    std::function<void()> m_leavingFirstPage;
    QFont m_font;
    int m_page = 1;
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

void paintRecord(QPainter& painter, QPrinter& printer, const QSizeF& printable, const StudentRecordPrint& r,
                 const QVector<SignOff>& courses)
{
    bool photoDrawn = false;
    auto drawPhoto = [&] {
        // On the first page, beside the details, however long the record runs.
        if (photoDrawn || r.photo.isNull())
            return;
        painter.drawImage(kPhotoBox, r.photo);
        photoDrawn = true;
    };
    PrintHead head(painter, printer, printable, drawPhoto);
    // About one screen pixel wide: a plain thin rule on paper.
    painter.setPen(QPen(Qt::black, 15));

    head.setBold(true);
    head.setSize(18);
    const QString title = QStringLiteral("Student Diving Record for:");
    head.x = head.printableWidth() / 2 - head.textWidth(title) / 2;
    head.down(500);
    head.printLine({title});
    head.x = head.printableWidth() / 2 - head.textWidth(r.name) / 2;
    head.printLine({r.name});
    head.down(1400);
    head.setBold(false);

    PrintDetails(head, QStringLiteral("Name"), r.name);
    head.emptyLine();
    PrintDetails(head, QStringLiteral("Date of Birth"), r.dateOfBirth);
    head.emptyLine();
    PrintDetailLines(head, QStringLiteral("Address"), r.address);
    head.emptyLine();
    const QList<QPair<QString, QString>> details = {
        {QStringLiteral("Country"), r.country},     {QStringLiteral("Telephone"), r.telephone},
        {QStringLiteral("Email"), r.email},         {QStringLiteral("Medical"), r.medical},
        {QStringLiteral("Insurance"), r.insurance},
    };
    for (const auto& [heading, value] : details) {
        PrintDetails(head, heading, value);
        head.emptyLine();
    }
    PrintDetailLines(head, QStringLiteral("Comments"), r.comments);
    head.emptyLine();
    head.emptyLine();

    head.setBold(true);
    head.x = kLeft;
    head.printLine({QStringLiteral("Courses")});
    head.setBold(false);
    head.setSize(10);
    head.down(100);
    head.rule();
    head.down(100);
    head.x = kLeft;
    head.printLine({QStringLiteral("Course Name"), ColumnStop{50}, QStringLiteral("Instructor"),
                    ColumnStop{100}, QStringLiteral("Date Started")});
    head.down(100);
    head.rule();
    head.down(200);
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
    if (!Msg::Ask(parent, QStringLiteral("No printer is available. Save the record as a PDF file instead?"),
                  Msg::AppTitle()))
        return {};
    FileDialogSetup setup;
    setup.title = QStringLiteral("Save Student Record");
    setup.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
    setup.save = true;
    CommonDialog fallback;
    CommonDialog& dialog = CurrentHost() ? CurrentHost()->commonDialog() : fallback;
    QString path = dialog.run(parent, setup);
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // The shared file dialog does not ask before overwriting.
    if (QFileInfo::exists(path) &&
        !Msg::Ask(parent, QStringLiteral("The file \"%1\" already exists. Do you want to replace it?")
                              .arg(QDir::toNativeSeparators(path))))
        return {};
    return path;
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
    QTemporaryFile part;
    if (!info.isNull()) {
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        failure =
            QStringLiteral("The student record could not be printed on \"%1\". Please check the printer "
                           "and try again.")
                .arg(info.printerName());
    } else {
        pdfPath = choosePdfFile(parent);
        if (pdfPath.isEmpty())
            return;
        failure =
            QStringLiteral("The student record could not be saved as \"%1\". Please check that the folder "
                           "exists and that you may write to it.")
                .arg(QDir::toNativeSeparators(pdfPath));
        part.setFileTemplate(pdfPath + QStringLiteral(".XXXXXX.part"));
        if (!part.open()) {
            Msg::Warn(parent, failure);
            return;
        }
        part.close();
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(part.fileName());
    }
    // One device unit is then one twip, with the origin at the paper's corner.
    printer->setResolution(kTwipsPerInch);
    printer->setFullPage(true);
    printer->setDocName(QStringLiteral("Student Diving Record for ") + record.name);

    QPainter painter;
    if (!painter.begin(printer.get())) {
        Msg::Warn(parent, failure);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = printableArea(*printer);
    painter.translate(area.topLeft());
    bool ok = true;
    try {
        paintRecord(painter, *printer, area.size(), record, courses);
    } catch (const std::runtime_error&) {
        ok = false;
        printer->abort();
    }
    ok = painter.end() && ok && printer->printerState() != QPrinter::Error;
    if (ok && !pdfPath.isEmpty())
        ok = ReplaceFile(part.fileName(), pdfPath, nullptr);
    if (!ok)
        Msg::Warn(parent, failure);
}
} // namespace

void PrintStudentRecord(QWidget* parent, const StudentRecordPrint& record)
{
    RunGuarded(parent, [&] { printRecord(parent, record); });
}
