#include "reports/frmCoursesCompleted.h"
#include "reports/CoursesWorkbook.h"
#include "reports/ReportRecords.h"
#include "reports/WorkbookExport.h"
#include "shell/ChoiceList.h"
#include "shell/FileChoice.h"
#include "shell/Guard.h"
#include "shell/ScreenDates.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {
// The calendar's own size leaves its columns too narrow for some languages'
// day names ("Mo." became "..." in German): make each column as wide as the
// widest name in the font it is drawn in, with the margins the cells keep.
void FitDayNames(QCalendarWidget* calendar)
{
    const QLocale locale = calendar->locale();
    const int margin = calendar->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, calendar) + 1;
    int widest = 0;
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d) {
        QTextCharFormat format = calendar->headerTextFormat();
        format.merge(calendar->weekdayTextFormat(Qt::DayOfWeek(d)));
        const QFontMetrics metrics(format.font().resolve(calendar->font()));
        widest = std::max(widest, metrics.horizontalAdvance(locale.dayName(d, QLocale::ShortFormat)));
    }
    // Seven columns, each with its margins and a grid line, and the frame.
    const int frame = 2 * calendar->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, calendar);
    calendar->setMinimumWidth(
        std::max(calendar->minimumSizeHint().width(), 7 * (widest + 2 * margin + 1) + frame));
}

QCalendarWidget* MakeCalendar(const char* name, QWidget* parent)
{
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QLatin1String(name));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(true);
    // Day and month names in the language of the rest of the window.
    calendar->setLocale(ScreenLocale());
    FitDayNames(calendar);
    return calendar;
}
} // namespace

frmCoursesCompleted::frmCoursesCompleted(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmCoursesCompleted"));
    setWindowTitle(tr("Courses Completed"));

    Instructor = new QComboBox(this);
    Instructor->setObjectName(QStringLiteral("Instructor"));
    Instructor->setEditable(false);
    Label1 = new QLabel(tr("Display From:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Calendar1 = MakeCalendar("Calendar1", this);
    Label2 = new QLabel(tr("Display To:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Calendar2 = MakeCalendar("Calendar2", this);
    btnExport = new QPushButton(tr("Export List"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* calendars = new QGridLayout;
    calendars->addWidget(Label1, 0, 0);
    calendars->addWidget(Label2, 0, 1);
    calendars->addWidget(Calendar1, 1, 0);
    calendars->addWidget(Calendar2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Instructor);
    layout->addLayout(calendars);
    layout->addLayout(buttons);

    setDesignSize(6300, 4320);
    connect(btnExport, &QPushButton::clicked, this, &frmCoursesCompleted::btnExport_Click);
    connect(btnClose, &QPushButton::clicked, this, &frmCoursesCompleted::btnClose_Click);
    setCloseButton(btnClose);
}

void frmCoursesCompleted::load()
{
    const QDate today = QDate::currentDate();
    // One month back keeps the day, or takes the last day of a shorter month.
    Calendar1->setSelectedDate(today.addMonths(-1));
    Calendar2->setSelectedDate(today);
    AddChoice(Instructor, tr("All Instructors"), kAllInstructors);
    Instructor->setCurrentIndex(0);
    RunGuarded(this, [this] {
        for (const InstructorChoice& choice : LoadReportInstructors())
            AddChoice(Instructor, choice.text, choice.id);
    });
}

void frmCoursesCompleted::btnExport_Click()
{
    RunGuarded(this, [this] {
        const QDate from = Calendar1->selectedDate();
        const QDate to = Calendar2->selectedDate();
        const qint32 instructor = ChoiceData(Instructor);
        OutputChoice choice;
        choice.title = tr("Export List");
        choice.filter = tr("Excel Files (*.xlsx)|*.xlsx");
        // Spreadsheet programs know a workbook by its extension.
        choice.extension = QStringLiteral("xlsx");
        choice.folderKey = LastFolder::Workbook;
        const QString path = ChooseOutputFile(this, CommonDialog1, choice);
        if (path.isEmpty())
            return;
        // A large range takes a while: the rows are read and written on a
        // worker with its own store connection, and the user may cancel.
        RunWorkbookExport(this, tr("Exporting the courses completed..."), path,
                          tr("Excel report saved successfully"),
                          [&](const WorkbookProgress& keepGoing, QString* reason) {
                              const QVector<SignOffRow> rows = LoadSignOffs(from, to, instructor);
                              if (!keepGoing(0, 0))
                                  return WorkbookResult::Cancelled;
                              return WriteCoursesCompletedWorkbook(path, ReportRangeText(from, to), rows,
                                                                   keepGoing, reason);
                          });
    });
}

void frmCoursesCompleted::btnClose_Click()
{
    // Closing the frame runs the unload step; the frame is deleted later,
    // once this click has been handled.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<ChildFrame*>(w)) {
            frame->close();
            return;
        }
    }
    close();
}
