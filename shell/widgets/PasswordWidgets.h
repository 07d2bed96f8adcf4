#pragma once

class QComboBox;
class QLineEdit;
class QWidget;

// The password and authentication fields of the password, e-mail and FTP account editors, and the
// password fields of the data file's dialogs.
class TPasswordWidgets
{
public:
    // A hidden edit for the password of a data file, named AName, as long as such a password may be.
    static QLineEdit *NewDataFilePasswordEdit(QWidget *AParent, const char *AName);
    // Echo "*" when hidden, the text itself otherwise.
    static void SetPasswordHidden(QLineEdit *AEdit, bool AHide);
    // The two outgoing authentication texts, each carrying its value as item data.
    static void FillAuthenticationItems(QComboBox *AItems);
};
