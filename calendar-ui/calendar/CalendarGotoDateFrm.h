#pragma once

#include "foundation/ui/kqBaseFrm.h"
#include "model/options/FileOptions.h"
#include "platform/system/SysUtils.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class TkqDateEdit;

// "转到日期": a date and the view kind to show it in.
class TCalendarGotoDateForm : public TkqBaseForm
{
    Q_OBJECT
public:
    explicit TCalendarGotoDateForm(QWidget *AOwner = nullptr);

    // Shows the dialog preset with the date and kind; true on OK with the chosen ones.
    static bool Execute(TDateTime &ADate, TCalendarViewKind &AKind, QWidget *AOwner = nullptr);
    // Tests answer the dialog without a window; empty restores the window.
    using TExecuteHook = std::function<bool(TDateTime &ADate, TCalendarViewKind &AKind)>;
    static void SetExecuteHook(TExecuteHook AHook);

    QLabel *lblDate;
    TkqDateEdit *edtDate;
    QLabel *lblViewKind;
    QComboBox *cbViewKind;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
