#pragma once

#include "foundation/ui/kqBaseFrm.h"
#include "platform/system/SysUtils.h"

#include <functional>

class QLabel;
class QPushButton;
class TkqDateEdit;

// A small dialog that asks for one date: the prompt, a date box (with "today" and a choice of
// calendar), "确定" and "取消".
class TInputDateForm : public TkqBaseForm
{
    Q_OBJECT
public:
    explicit TInputDateForm(QWidget *AOwner = nullptr);

    // True with the chosen date on "确定". The earliest and latest dates limit the choice unless
    // they are the null date.
    static bool Execute(const QString &ACaption, const QString &APrompt, TDateTime AMaxDate, TDateTime AMinDate,
                        QWidget *AOwner, TDateTime &ADate, TDateTime AInitialDate);
    // Tests answer the dialog without a window (given caption, prompt and initial date); empty
    // restores the window.
    using TExecuteHook =
        std::function<bool(const QString &ACaption, const QString &APrompt, TDateTime AInitialDate, TDateTime &ADate)>;
    static void SetExecuteHook(TExecuteHook AHook);

    QLabel *lblPrompt;
    TkqDateEdit *edtDate;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
