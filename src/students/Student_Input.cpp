/*
 * The student entry form: builds its fields once, fills the day and year lists in load(), and when
 * editing reads the stored card into the fields, decoding its photo on a worker while the form is
 * already usable. Three pieces of state tie the steps together: m_loadedEntries is the snapshot
 * hasUnsavedChanges compares against, m_loadedStamp is handed to SaveStudent so a row changed
 * elsewhere is never overwritten, and m_photo holds the picture chosen with Upload Photo until
 * Save stores it. Save checks the date and required fields, then either rewrites the card or adds
 * a new one and moves on to the course editor.
 */
#include "students/Student_Input.h"
#include "shell/Guard.h"
#include "shell/LongText.h"
#include "shell/Messages.h"
#include "shell/MonthNames.h"
#include "shell/ScreenDates.h"
#include "shell/Twips.h"
#include "shell/Workflow.h"
#include "store/AppState.h"
#include "store/DateKey.h"
#include "store/RecordStore.h"
#include "students/FieldFileTransfer.h"
#include "students/PhotoDecode.h"
#include "students/StudentRecords.h"
#include "students/StudentWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// First entry of the year list: load passes it to YearList and loadCard subtracts it to find a
// stored year's index, e.g. 1995 gives index 85, so both uses must stay on this one constant.
constexpr int kFirstYear = 1910;

// A head-and-shoulders outline, shown until a photo is loaded; in the
// scheme's colours, so that it does not glare out of a dark one.
QPixmap placeholderPicture(const QSize& size, const QPalette& palette)
{
    QPixmap pm(size);
    pm.fill(palette.color(QPalette::Midlight));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.color(QPalette::Dark));
    const qreal w = size.width();
    const qreal h = size.height();
    p.drawEllipse(QPointF(w / 2, h * 0.36), w * 0.2, w * 0.2);
    // Qt angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of an ellipse; its
    // rectangle starts at 60% of the height and is 70% high, so the lower part falls outside the
    // pixmap and only rounded shoulders show.
    p.drawChord(QRectF(w * 0.15, h * 0.6, w * 0.7, h * 0.7), 0, 180 * 16);
    return pm;
}

QLabel* caption(QWidget* parent, const char* name, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // The buddy lets the caption's mnemonic move focus to its field.
    l->setBuddy(buddy);
    return l;
}

template <class W> W* named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// Shows a stored value in a date box: its entry when the list has one, else
// the text itself, which stays editable.
void showDatePart(QComboBox* box, int index, const QString& text)
{
    // A stored part outside the list, such as a year before kFirstYear (1905 gives index -5) or a
    // part that is not a number (toInt gives 0, index -1), is shown as its own text instead of
    // selecting a wrong entry.
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
    else
        box->setEditText(text);
}
} // namespace

Student_Input::Student_Input(const StudentInputTask& task, QWidget* parent)
    : ChildWindow(parent), m_task(task)
{
    setObjectName(QStringLiteral("Student_Input"));
    setWindowTitle(tr("New Student Input"));
    setDesignSize(7245, 5700);

    first_name = named<QLineEdit>(this, "first_name");
    last_name = named<QLineEdit>(this, "last_name");
    dobday = named<QComboBox>(this, "dobday");
    dobmonth = named<QComboBox>(this, "dobmonth");
    dobyear = named<QComboBox>(this, "dobyear");
    for (QComboBox* box : {dobday, dobmonth, dobyear}) {
        box->setEditable(true);
        // A typed text is read as typed; it never becomes a new entry.
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    dobmonth->addItems(ShownMonthNames());
    AcceptWholeDates(dobday, dobmonth, dobyear);
    address = named<QPlainTextEdit>(this, "address");
    address->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    address->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    address->setTabChangesFocus(true);
    // Three lines of the current font plus margins and frame, computed after the scroll bar policy
    // is set.
    address->setFixedHeight(TextBoxHeight(address, 3));
    KeepLongWordsQuick(address);
    country = named<QLineEdit>(this, "country");
    telephone = named<QLineEdit>(this, "telephone");
    email = named<QLineEdit>(this, "email");
    chkMedical = named<QCheckBox>(this, "chkMedical");
    chkInsurance = named<QCheckBox>(this, "chkInsurance");
    comments = named<QPlainTextEdit>(this, "comments");
    comments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    comments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    comments->setTabChangesFocus(true);
    comments->setFixedHeight(TextBoxHeight(comments, 3));
    KeepLongWordsQuick(comments);
    photo = named<QLabel>(this, "photo");
    photo->setFixedSize(TwipsToPixels(1935), TwipsToPixels(2175));
    photo->setScaledContents(true);
    photo->setFrameShape(QFrame::StyledPanel);
    // Drawn at the label's fixed size, so the size must be set first.
    showPhoto(placeholderPicture(photo->size(), palette()));
    btnUpload = new QPushButton(tr("Upload Photo"), this);
    btnUpload->setObjectName(QStringLiteral("btnUpload"));
    btnSave = new QPushButton(tr("Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without auto-default, Return in a field never presses one of these buttons by itself.
    for (QPushButton* b : {btnUpload, btnSave, btnCancel})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(caption(this, "Label1", tr("First Name:"), first_name), 0, 0);
    grid->addWidget(first_name, 0, 1, 1, 4);
    grid->addWidget(caption(this, "Label2", tr("Last Name:"), last_name), 1, 0);
    grid->addWidget(last_name, 1, 1, 1, 4);
    grid->addWidget(caption(this, "Label3", tr("Date of Birth:"), dobday), 2, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(dobday, 2);
    dates->addWidget(dobmonth, 4);
    dates->addWidget(dobyear, 3);
    grid->addLayout(dates, 2, 1, 1, 4);
    grid->addWidget(caption(this, "Label4", tr("Address:"), address), 3, 0, Qt::AlignTop);
    grid->addWidget(address, 3, 1, 1, 4);
    grid->addWidget(caption(this, "Label5", tr("Country:"), country), 4, 0);
    grid->addWidget(country, 4, 1, 1, 4);
    grid->addWidget(caption(this, "Label6", tr("Telephone:"), telephone), 5, 0);
    grid->addWidget(telephone, 5, 1, 1, 4);
    grid->addWidget(caption(this, "Label7", tr("Email:"), email), 6, 0);
    grid->addWidget(email, 6, 1, 1, 4);
    grid->addWidget(caption(this, "Label9", tr("Medical:"), chkMedical), 7, 0);
    grid->addWidget(chkMedical, 7, 1);
    grid->addWidget(caption(this, "Label10", tr("Insurance:"), chkInsurance), 7, 2);
    grid->addWidget(chkInsurance, 7, 3);
    // Fields span columns 1 to 4, so the spare width goes to column 4 and the two check boxes in
    // columns 1 to 3 stay side by side.
    grid->setColumnStretch(4, 1);
    grid->addWidget(caption(this, "Label8", tr("Comments:"), comments), 8, 0, Qt::AlignTop);
    grid->addWidget(comments, 8, 1, 1, 4);

    auto* side = new QVBoxLayout;
    side->addWidget(photo, 0, Qt::AlignHCenter);
    side->addWidget(btnUpload);
    side->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(side);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Top to bottom, left to right; the photo's button after the fields.
    QWidget* order[] = {first_name,   last_name, dobday,    dobmonth, dobyear,
                        address,      country,   telephone, email,    chkMedical,
                        chkInsurance, comments,  btnUpload, btnSave,  btnCancel};
    // Links each widget to the next, starting from the second, so the chain follows the array
    // exactly.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    setDialogButtons(btnSave, btnCancel);
    connect(btnUpload, &QPushButton::clicked, this, &Student_Input::uploadClicked);
    connect(btnSave, &QPushButton::clicked, this, &Student_Input::saveClicked);
    connect(btnCancel, &QPushButton::clicked, this, &Student_Input::cancelClicked);
}

void Student_Input::load()
{
    DisableWorkflowMenus();
    // The lists are filled here rather than in the constructor; every box then starts at its first
    // entry.
    for (int d = 1; d <= 31; ++d)
        dobday->addItem(QString::number(d));
    // Up to this year: every living student's year of birth has an entry.
    dobyear->addItems(YearList(kFirstYear));
    for (QComboBox* box : {dobday, dobmonth, dobyear})
        box->setCurrentIndex(0);
    // Snapshot of the empty form, so an untouched new form reports no unsaved changes.
    m_loadedEntries = entries();

    if (!m_task.editing)
        return;
    setWindowTitle(tr("Edit Student"));
    // A card that is gone makes loadCard return false; the form then stays empty under the edit
    // title.
    RunGuarded(this, [this] { loadCard(); });
}

bool Student_Input::loadCard()
{
    // SplitDateKey's result is read at indexes 0 to 2, so the stored date key must split into day,
    // month and year.
    const std::optional<StudentCard> card = LoadStudent(m_task.student.id);
    if (!card)
        return false;
    // Taken from the same read as the fields, so Save compares against exactly the row shown.
    m_loadedStamp = card->stamp;
    first_name->setText(card->firstName);
    last_name->setText(card->lastName);
    const QStringList parts = SplitDateKey(card->dateOfBirth);
    showDatePart(dobday, parts.at(0).toInt() - 1, parts.at(0));
    showDatePart(dobmonth, parts.at(1).toInt() - 1, parts.at(1));
    showDatePart(dobyear, parts.at(2).toInt() - kFirstYear, parts.at(2));
    address->setPlainText(card->address);
    country->setText(card->country);
    chkMedical->setChecked(card->medical);
    chkInsurance->setChecked(card->insurance);
    telephone->setText(card->telephone);
    email->setText(card->email);
    comments->setPlainText(card->comments.value_or(QString()));
    // The chosen picture is cleared before the snapshot, so a freshly read card counts as
    // unchanged.
    m_photo.reset();
    m_loadedEntries = entries();
    showPhoto(placeholderPicture(photo->size(), palette()));
    // Drops a decoding started for an earlier read of the card, so its late result cannot replace
    // the placeholder of this one.
    m_photoRead.drop();
    if (card->photo.isEmpty())
        return true;
    // A photo of several megabytes takes longer to decode than a pause a
    // user would accept: the form shows now, the picture when it is ready.
    // Shown straight from the stored bytes: no file is written.
    const QByteArray bytes = card->photo;
    // Bytes and size are captured by value; the worker function reads no widget.
    const QSize box = photo->size();
    m_photoRead.start<QImage>(
        this, [bytes, box](const std::atomic_bool&) { return DecodePhoto(bytes, box); },
        [this](WorkerResult<QImage>&& result) {
            RunGuarded(this, [&] {
                // take() may throw the worker's error; the guard reports it in this window.
                const QImage picture = result.take();
                if (!picture.isNull())
                    showPhoto(QPixmap::fromImage(picture));
            });
        });
    return true;
}

QStringList Student_Input::entries() const
{
    // Check boxes appear as "0" or "1"; the order only has to match between this call and the
    // snapshot it is compared with.
    return {first_name->text(),
            last_name->text(),
            dobday->currentText(),
            dobmonth->currentText(),
            dobyear->currentText(),
            address->toPlainText(),
            country->text(),
            telephone->text(),
            email->text(),
            comments->toPlainText(),
            QString::number(chkMedical->isChecked()),
            QString::number(chkInsurance->isChecked())};
}

bool Student_Input::hasUnsavedChanges() const
{
    // Any chosen photo counts as a change, even one with the same bytes as the stored picture.
    return m_photo.has_value() || entries() != m_loadedEntries;
}

void Student_Input::unload()
{
    EnableWorkflowMenus();
}

void Student_Input::showPhoto(const QPixmap& picture)
{
    photo->setPixmap(picture);
}

void Student_Input::uploadClicked()
{
    RunGuarded(this, [this] {
        FileDialogSetup setup;
        setup.title = tr("Upload Photo");
        // The filter holds the shown text, then a bar, then the patterns separated by semicolons.
        setup.filter = tr("Image files (*.jpg, *.jpeg, *.gif, *.png, *.bmp)|*.jpg;*.jpeg;*.gif;*.png;*.bmp");
        setup.mustExist = true;
        setup.folderKey = LastFolder::Photo;
        const QString path = CommonDialog1.run(this, setup);
        if (path.isEmpty())
            return;
        PhotoFile chosen;
        try {
            chosen = ReadPhotoFile(path);
        } catch (const PictureFileError& e) {
            Msg::Refuse(this, e.message());
            return;
        }
        // Decoded here so that a file that cannot be shown is refused before m_photo changes; an
        // earlier chosen picture then stays.
        const QImage picture = DecodePhoto(chosen.bytes, photo->size());
        if (picture.isNull()) {
            Msg::Refuse(this, tr("The file \"%1\" is not a picture that can be shown. "
                                 "Please choose a JPEG, GIF, PNG or BMP file.")
                                  .arg(QDir::toNativeSeparators(path)));
            return;
        }
        m_photo = std::move(chosen);
        m_photoRead.drop(); // the chosen picture wins over the stored one
        showPhoto(QPixmap::fromImage(picture));
    });
}

void Student_Input::saveClicked()
{
    RunGuarded(this, [this] {
        // An impossible date such as 31 February, or text that is not a number, yields no date.
        const std::optional<QDate> date = ParseDateParts(
            dobday->currentText(), MonthForDateCheck(dobmonth->currentText()), dobyear->currentText());
        // Texts of spaces count as filled: nothing is trimmed.
        const bool incomplete = first_name->text().isEmpty() || last_name->text().isEmpty() ||
                                address->toPlainText().isEmpty() || country->text().isEmpty();
        // When both checks fail, the date message is the one shown.
        if (!date || incomplete) {
            Msg::Refuse(this, !date ? tr("You have entered an incorrect date!")
                                    : tr("Please complete all fields and try again!"));
            return;
        }

        StudentCard card;
        card.firstName = first_name->text();
        card.lastName = last_name->text();
        card.dateOfBirth = DateKey(*date);
        card.address = address->toPlainText();
        card.country = country->text();
        card.telephone = telephone->text();
        card.email = email->text();
        // Always set, so an empty comment box is stored as an empty text, not as null.
        card.comments = comments->toPlainText();
        card.medical = chkMedical->isChecked();
        card.insurance = chkInsurance->isChecked();

        Host* host = CurrentHost();
        if (m_task.editing) {
            // The card's photo is left empty; the chosen picture travels separately as m_photo,
            // and with none the stored photo stays.
            switch (SaveStudent(m_task.student.id, m_loadedStamp, card, m_photo)) {
            case CardSave::Saved:
                break;
            case CardSave::ChangedMeanwhile:
                // Declining leaves the edits and the old stamp in place, so the next Save meets
                // the same conflict; agreeing rereads the card, and a card gone meanwhile becomes
                // StudentGoneError, reported by the guard.
                if (Msg::Ask(this, tr("This card was changed by another copy of Ambrix since you "
                                      "opened it. Nothing was saved.\n\nReload the card as it is "
                                      "now? The changes made in this form will be lost.")) &&
                    !loadCard())
                    throw StudentGoneError(m_task.student.id);
                return;
            }
            // The view, hidden while the form was open, has followed the
            // save; this form is gone after the unload.
            host->openStudentDetails(m_task.student);
            host->unloadWindow<Student_Input>();
            return;
        }
        // The duplicate check runs only for new cards; an edit may keep its own name and date.
        if (SameStudentExists(card.firstName, card.lastName, card.dateOfBirth) &&
            !Msg::Ask(this, tr("A student with this name and date of birth already exists. "
                               "Save a new card anyway?"))) {
            return;
        }
        // The name for the hand-over is first name, a space, then last name.
        const StudentRef added{AddStudent(card, m_photo), card.firstName + QLatin1Char(' ') + card.lastName};
        // The hand-over values, for whoever reads them after this.
        AppState& s = appState();
        s.CurrentId = added.id;
        s.CurrentStudentName = added.name;
        // The new-card path enables the menus itself before opening the course editor; the edit
        // path leaves that to unload.
        EnableWorkflowMenus();
        host->openCourseEditor(added, false);
        host->unloadWindow<Student_Input>();
    });
}

void Student_Input::cancelClicked()
{
    // The lambda gets copies of the task's values rather than this, so none of its steps read the
    // form's members.
    const bool editing = m_task.editing;
    const bool sure =
        editing
            ? Msg::Ask(this, tr("Are you sure you wish to cancel editing student?"), tr("Cancel Edit?"))
            : Msg::Ask(this, tr("Are you sure you wish to cancel new student input?"), tr("Cancel Input?"));
    if (!sure)
        return;
    RunGuarded(this, [editing, student = m_task.student] {
        Host* host = CurrentHost();
        if (editing)
            host->openStudentDetails(student);
        host->unloadWindow<Student_Input>();
    });
}
