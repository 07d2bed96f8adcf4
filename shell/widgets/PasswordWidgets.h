#pragma once

class QComboBox;
class QLineEdit;

// The password and authentication fields of the password, e-mail and FTP account editors.
class TPasswordWidgets
{
public:
    // Echo "*" when hidden, the text itself otherwise.
    static void SetPasswordHidden(QLineEdit *AEdit, bool AHide);
    // The two outgoing authentication texts, each carrying its value as item data.
    static void FillAuthenticationItems(QComboBox *AItems);
};
