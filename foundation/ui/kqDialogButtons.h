#pragma once

class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;
class TkqBaseForm;

// The button row of the program's dialogs.
class TkqDialogButtons
{
public:
    // The dialog's "确定" (btnOK, the default button; the caller connects it) and "取消" (btnCancel,
    // closing with mrCancel), at the right of a new button row that starts with ALeading when given.
    static QHBoxLayout *CreateOKCancel(TkqBaseForm *AForm, QPushButton *&AOK, QPushButton *&ACancel,
                                       QPushButton *ALeading = nullptr);
    // The row of a step-by-step dialog, at the right: "上一步" (btnPrev), "下一步" (btnNext), the
    // start button captioned AStartCaption (btnStart) and "取消" (btnCancel); the caller connects them.
    static QHBoxLayout *CreateStepButtons(QWidget *AForm, const QString &AStartCaption, QPushButton *&APrev,
                                          QPushButton *&ANext, QPushButton *&AStart, QPushButton *&ACancel);
};
