#pragma once

#include "foundation/ui/kqBaseFrm.h"

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

// The question asked before a recurring event is opened or deleted from a list: this occurrence
// or the whole series. The first choice ("本次事件") is checked at start; a double click on a
// choice answers with it.
class TQueryEventKindForm : public TkqBaseForm
{
    Q_OBJECT
public:
    enum TKind
    {
        qekOpen,  // "打开定期事件"
        qekDelete // "删除定期事件"
    };

    TQueryEventKindForm(TKind AKind, const QString &AEventName, QWidget *AOwner = nullptr);

    // False when cancelled; AThisOccurrence tells which choice was made.
    static bool Execute(TKind AKind, const QString &AEventName, bool &AThisOccurrence, QWidget *AOwner = nullptr);

    // Tests answer the question without a window: the hook gets the kind and the event's name and
    // returns 0 cancel, 1 this occurrence, 2 the series. Empty: the window is shown.
    using TAnswerHook = std::function<int(TKind AKind, const QString &AEventName)>;
    static void SetAnswerHook(TAnswerHook AHook);

    QLabel *lblPrompt;
    QLabel *lblEventName;
    QRadioButton *rbThisOccurrence;
    QRadioButton *rbSeries;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;
};
