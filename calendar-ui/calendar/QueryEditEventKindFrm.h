#pragma once

#include "foundation/ui/kqBaseFrm.h"

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

// The question before a recurring event is opened or deleted from the calendar: this occurrence or
// the whole series. The first choice is checked at start; a double click on a choice answers with
// it.
class TQueryEventOccurrenceForm : public TkqBaseForm
{
    Q_OBJECT
public:
    TQueryEventOccurrenceForm(const QString &ACaption, const QString &APrompt, const QString &AThisText,
                              const QString &ASeriesText, const QString &AEventName, QWidget *AOwner = nullptr);

    // Tests answer without a window: ADelete tells which question, the result is 0 cancel, 1 this
    // occurrence, 2 the series. Empty restores the window.
    using TAnswerHook = std::function<int(bool ADelete, const QString &AEventName)>;
    static void SetAnswerHook(TAnswerHook AHook);

    QLabel *lblPrompt;
    QLabel *lblEventName;
    QRadioButton *rbThisOccurrence;
    QRadioButton *rbSeries;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;
    static bool Ask(bool ADelete, const QString &AEventName, bool &AThisOccurrence, QWidget *AOwner);
};

// "打开定期事件".
class TQueryEditEventKindForm : public TQueryEventOccurrenceForm
{
    Q_OBJECT
public:
    TQueryEditEventKindForm(const QString &AEventName, QWidget *AOwner = nullptr);
    // False when cancelled; AThisOccurrence tells which choice was made.
    static bool Execute(const QString &AEventName, bool &AThisOccurrence, QWidget *AOwner = nullptr);

private:
    friend class TQueryEventOccurrenceForm;
};
