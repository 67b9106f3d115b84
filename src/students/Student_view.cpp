#include "students/Student_view.h"
#include "shell/Guard.h"
#include "shell/LongText.h"
#include "shell/Messages.h"
#include "shell/ScreenDates.h"
#include "shell/Twips.h"
#include "shell/Workflow.h"
#include "store/AppState.h"
#include "store/ChangeNotifier.h"
#include "store/RecordStore.h"
#include "students/PhotoDecode.h"
#include "students/StudentPrintout.h"
#include "students/StudentRecords.h"
#include "students/StudentWidgets.h"
#include "students/Student_Search.h"
#include "training/SignOffRecords.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString noComments()
{
    return QCoreApplication::translate("Student_view", "No Comments\n");
}

QLabel* captionLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QString yesNo(bool on)
{
    return on ? QCoreApplication::translate("Student_view", "Yes")
              : QCoreApplication::translate("Student_view", "No");
}

// The student's stored photo decoded for a box of the given size; null when
// there is none or it cannot be shown.
QImage StoredPhoto(qint32 id, const QSize& box)
{
    const QByteArray bytes = LoadStudentPhoto(id);
    return bytes.isEmpty() ? QImage() : DecodePhoto(bytes, box);
}
} // namespace

Student_view::Student_view(const StudentRef& student, QWidget* parent)
    : ChildWindow(parent), m_student(student)
{
    setObjectName(QStringLiteral("Student_view"));
    // The name comes in when the card loads.
    setWindowTitle(tr("Viewing Details for %1").arg(QString()));
    setDesignSize(6615, 6015);

    First_Name = valueLabel(this, "First_Name");
    Last_Name = valueLabel(this, "Last_Name");
    Date_of_Birth = valueLabel(this, "Date_of_Birth");
    Address = valueLabel(this, "Address");
    Address->setWordWrap(true);
    Address->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Address->setMinimumSize(TwipsToPixels(3015), TwipsToPixels(1215));
    Country = valueLabel(this, "Country");
    Telephone = valueLabel(this, "Telephone");
    Email = valueLabel(this, "Email");
    {
        QFont f = Email->font();
        f.setUnderline(true);
        Email->setFont(f);
        // The scheme's own link colour, which reads on its background (a
        // fixed blue vanishes on a dark one) and follows a change of scheme.
        Email->setForegroundRole(QPalette::Link);
        Email->setCursor(Qt::PointingHandCursor);
        Email->installEventFilter(this);
    }
    Medical = valueLabel(this, "Medical");
    Insurance = valueLabel(this, "Insurance");
    Comments = new QPlainTextEdit(noComments(), this);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setReadOnly(true);
    Comments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Comments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // At least five lines; any spare height of the window goes to the box.
    Comments->setMinimumHeight(TextBoxHeight(Comments, 5));
    Comments->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    KeepLongWordsQuick(Comments);
    photo = new QLabel(this);
    photo->setObjectName(QStringLiteral("photo"));
    photo->setFixedSize(TwipsToPixels(1815), TwipsToPixels(2055));
    photo->setScaledContents(true);
    photo->setFrameShape(QFrame::StyledPanel);

    btnEditCourses = new QPushButton(tr("Edit Student Courses"), this);
    btnEditCourses->setObjectName(QStringLiteral("btnEditCourses"));
    btnEditStudent = new QPushButton(tr("Edit Student Details"), this);
    btnEditStudent->setObjectName(QStringLiteral("btnEditStudent"));
    btnDelete = new QPushButton(tr("Delete Student"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnPrint = new QPushButton(tr("Print Details"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    Command1 = new QPushButton(tr("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](const char* captionName, const QString& caption, QWidget* value) {
        grid->addWidget(captionLabel(this, captionName, caption), row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, row, 1, 1, 3);
        ++row;
    };
    addRow("Label1", tr("First Name:"), First_Name);
    addRow("Label2", tr("Last Name:"), Last_Name);
    addRow("Label3", tr("Date of Birth:"), Date_of_Birth);
    addRow("Label4", tr("Address:"), Address);
    addRow("Label6", tr("Country:"), Country);
    addRow("Label5", tr("Telephone:"), Telephone);
    addRow("Label7", tr("Email:"), Email);
    // Medical and insurance share a row.
    grid->addWidget(captionLabel(this, "Label9", tr("Medical:")), row, 0);
    grid->addWidget(Medical, row, 1);
    grid->addWidget(captionLabel(this, "Label10", tr("Insurance:")), row, 2);
    grid->addWidget(Insurance, row, 3);
    ++row;
    grid->setColumnStretch(3, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addWidget(photo, 0, Qt::AlignTop | Qt::AlignRight);

    auto* comments = new QHBoxLayout;
    comments->addWidget(captionLabel(this, "Label8", tr("Comments:")), 0, Qt::AlignTop);
    comments->addWidget(Comments, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnEditCourses, btnEditStudent, btnDelete, btnPrint, Command1}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(comments, 1);
    layout->addLayout(buttons);

    connect(btnEditCourses, &QPushButton::clicked, this, &Student_view::editCoursesClicked);
    connect(btnEditStudent, &QPushButton::clicked, this, &Student_view::editStudentClicked);
    connect(btnDelete, &QPushButton::clicked, this, &Student_view::deleteClicked);
    connect(btnPrint, &QPushButton::clicked, this, &Student_view::printClicked);
    connect(Command1, &QPushButton::clicked, this, &Student_view::closeClicked);
    setCloseButton(Command1);
    bindKey(QKeySequence::Print, btnPrint);
}

void Student_view::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Back from the form or the course editor: another copy of the program
    // may have changed the card meanwhile, which no announcement here tells.
    if (std::exchange(m_shownOnce, true))
        RunGuarded(this, [this] { showCard(); });
}

void Student_view::load()
{
    DisableWorkflowMenus();
    setWindowTitle(tr("Viewing Details for %1").arg(m_student.name));
    RunGuarded(this, [this] {
        if (!showCard()) {
            // Deleted since it was chosen: back to the search, without a word.
            setHiddenDuringLoad(true);
            CurrentHost()->showWindow<Student_Search>();
        }
    });
    // A card rewritten while the view is open (by a restore, say) shows as
    // it is now; the view never shows another student's card.
    ChangeNotifier& changes = changeNotifier();
    auto reread = [this] { RunGuarded(this, [this] { showCard(); }); };
    connect(&changes, &ChangeNotifier::studentChanged, this, [this, reread](qint32 id) {
        if (id == m_student.id)
            reread();
    });
    connect(&changes, &ChangeNotifier::recordsReplaced, this, reread);
}

bool Student_view::showCard()
{
    const std::optional<StudentCard> card = LoadStudentText(m_student.id);
    for (QPushButton* b : {btnEditCourses, btnEditStudent, btnPrint})
        b->setEnabled(bool(card));
    if (!card) {
        m_photoRead.drop();
        m_shownStamp.clear();
        return false;
    }
    m_shownStamp = card->stamp;
    First_Name->setText(card->firstName);
    Last_Name->setText(card->lastName);
    m_dateOfBirth = card->dateOfBirth;
    Date_of_Birth->setText(DateKeyToScreen(card->dateOfBirth));
    Address->setText(card->address);
    Country->setText(card->country);
    Telephone->setText(card->telephone);
    Email->setText(card->email);
    Medical->setText(yesNo(card->medical));
    Insurance->setText(yesNo(card->insurance));
    Comments->setPlainText(card->comments.value_or(noComments()));
    // A photo of several megabytes takes longer to decode than a pause a
    // user would accept: the card shows now, the picture when it is ready.
    // Shown straight from the stored bytes: no file is written.
    const qint32 id = m_student.id;
    const QSize box = photo->size();
    m_photoRead.start<QImage>(
        this, [id, box](const std::atomic_bool&) { return StoredPhoto(id, box); },
        [this](WorkerResult<QImage>&& result) {
            RunGuarded(this, [&] { showPhoto(result.take()); });
            emit photoShown();
        });
    return true;
}

void Student_view::showPhoto(const QImage& picture)
{
    m_photo = picture;
    if (m_photo.isNull())
        photo->clear();
    else
        photo->setPixmap(QPixmap::fromImage(m_photo));
}

void Student_view::unload()
{
    EnableWorkflowMenus();
}

bool Student_view::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Email && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emailClicked();
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

void Student_view::emailClicked()
{
    RunGuarded(this, [this] { OpenMailLink(Email->text()); });
}

// Hands the student to another window, which works on it until it closes
// and then reloads this view.
void Student_view::handOver(bool toCourses)
{
    RunGuarded(this, [this, toCourses] {
        // The hand-over values, for whoever reads them after this.
        AppState& s = appState();
        s.CurrentId = m_student.id;
        s.CurrentStudentName = m_student.name;
        s.EditingStudent = true;
        EnableWorkflowMenus();
        Host* host = CurrentHost();
        if (toCourses)
            host->openCourseEditor(m_student, true);
        else
            host->openStudentEditor(m_student);
        host->hideWindow<Student_view>();
    });
}

void Student_view::editCoursesClicked()
{
    handOver(true);
}

void Student_view::editStudentClicked()
{
    handOver(false);
}

void Student_view::deleteClicked()
{
    RunGuarded(this, [this] {
        const QString name = m_student.name;
        const qint64 signOffs = CountStudentSignOffs(m_student.id);
        // The singular and none have texts of their own, so that English
        // reads right without a translation of its own.
        const QString goesWith = signOffs == 0   ? tr("This card has no course sign-offs.")
                                 : signOffs == 1 ? tr("1 course sign-off will be deleted with this card.")
                                                 : tr("%n course sign-offs will be deleted with this card.",
                                                      nullptr, int(signOffs));
        if (!Msg::AskDefaultNo(this, tr("Are you sure you wish to delete the student %1?").arg(name),
                               tr("Delete Student %1?").arg(name), goesWith))
            return;
        switch (DeleteStudent(m_student.id, m_shownStamp)) {
        case CardDelete::Deleted:
            break;
        case CardDelete::ChangedMeanwhile:
            // What was asked about is not what is stored: the view already
            // shows what is (the delete announced the change), and the user
            // decides again.
            Msg::Refuse(this, tr("The card of %1 was changed by another copy of Ambrix since it was shown "
                                 "here. Nothing was deleted.\n\nThe card now shows as it is; delete it "
                                 "again if you still wish to.")
                                  .arg(name));
            return;
        case CardDelete::Gone:
            Msg::Refuse(this, tr("The student %1 was already deleted after the card was shown here, "
                                 "perhaps by another copy of Ambrix. Nothing more was deleted.")
                                  .arg(name));
            break;
        }
        Host* host = CurrentHost();
        host->hideWindow<Student_view>();
        host->openStudentSearch();
    });
}

void Student_view::printClicked()
{
    // The printout takes what the view shows.
    RunGuarded(this, [this] {
        if (m_photoRead.running()) {
            // Printed before the photo arrived: the printout needs it now.
            m_photoRead.drop();
            showPhoto(StoredPhoto(m_student.id, photo->size()));
            emit photoShown();
        }
        StudentRecordPrint record;
        record.studentId = m_student.id;
        record.name = m_student.name;
        record.dateOfBirth = DateKeyToDisplay(m_dateOfBirth);
        record.address = Address->text();
        record.country = Country->text();
        record.telephone = Telephone->text();
        record.email = Email->text();
        record.medical = Medical->text();
        record.insurance = Insurance->text();
        record.comments = Comments->toPlainText();
        record.photo = m_photo;
        PrintStudentRecord(this, record);
    });
}

void Student_view::closeClicked()
{
    // This window is gone after the unload: touch nothing of it afterwards,
    // and let the main window show any error.
    Host* host = CurrentHost();
    RunGuarded(window(), [host] {
        host->unloadWindow<Student_view>();
        host->openStudentSearch();
    });
}
