#pragma once

class QHBoxLayout;
class QPushButton;
class TkqBaseForm;

// The button row of the program's dialogs.
class TkqDialogButtons
{
public:
    // The dialog's "确定" (btnOK, the default button; the caller connects it) and "取消" (btnCancel,
    // closing with mrCancel), at the right of a new button row that starts with ALeading when given.
    static QHBoxLayout *CreateOKCancel(TkqBaseForm *AForm, QPushButton *&AOK, QPushButton *&ACancel,
                                       QPushButton *ALeading = nullptr);
};
