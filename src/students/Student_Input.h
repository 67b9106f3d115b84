#pragma once
// The student entry form: a new student's card, or changes to an existing
// one, with a passport photo stored inside the card.

#include "shell/ChildWindow.h"
#include "shell/CommonDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Student_Input : public ChildWindow
{
    Q_OBJECT
public:
    explicit Student_Input(QWidget* parent = nullptr);

    void load() override;
    void unload() override;

private:
    void uploadClicked();
    void saveClicked();
    void cancelClicked();
    void showPhoto(const QPixmap& picture);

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
    // The picture chosen with "Upload Photo" in this opening of the form; it
    // is stored by "Save" and forgotten by "Cancel".
    QString m_photoPath;
};
