#pragma once
// The student entry form: a new student's card, or changes to an existing
// one, with a passport photo stored inside the card.

#include "shell/ChildWindow.h"
#include "shell/CommonDialog.h"
#include "shell/Host.h"
#include "shell/WorkerCall.h"
#include "students/StudentRecords.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the form works on: a new card, or the card of one student.
struct StudentInputTask
{
    StudentRef student; // when editing
    bool editing = false;
};

class Student_Input : public ChildWindow
{
    Q_OBJECT
public:
    explicit Student_Input(const StudentInputTask& task, QWidget* parent = nullptr);

    void load() override;
    void unload() override;
    // True while the stored photo is still being decoded.
    bool photoPending() const { return m_photoRead.running(); }
    // A field differs from the card as loaded (or from the empty form), or a
    // photo was chosen.
    bool hasUnsavedChanges() const override;

private:
    void uploadClicked();
    void saveClicked();
    void cancelClicked();
    void showPhoto(const QPixmap& picture);
    // Fills the form from the student's card as stored now; false when gone.
    bool loadCard();
    // Every field as shown, to tell whether the form was changed.
    QStringList entries() const;

    QLineEdit* first_name;
    QLineEdit* last_name;
    QComboBox* dobday;
    QComboBox* dobmonth;
    QComboBox* dobyear;
    QPlainTextEdit* address;
    QLineEdit* country;
    QLineEdit* telephone;
    QLineEdit* email;
    QCheckBox* chkMedical;
    QCheckBox* chkInsurance;
    QPlainTextEdit* comments;
    QLabel* photo;
    QPushButton* btnUpload;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    CommonDialog CommonDialog1;
    const StudentInputTask m_task;
    // The row as the form loaded it, so that Save never overwrites a change
    // made meanwhile elsewhere.
    QByteArray m_loadedStamp;
    // The fields as the form was filled when it opened or last read the card.
    QStringList m_loadedEntries;
    // The picture chosen with "Upload Photo" in this opening of the form, read
    // and checked when chosen; exactly these bytes are stored by "Save".
    std::optional<PhotoFile> m_photo;
    // The stored photo's decoding; a newer reading of the card or a chosen
    // picture replaces it, so a late result is dropped.
    LatestWork m_photoRead;
};
