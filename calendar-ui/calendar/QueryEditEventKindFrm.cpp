/*
 * A shared dialog asks whether one occurrence of a recurring event or its whole series is meant;
 * the edit and delete forms differ only in their texts. Ask either consults a process-wide test
 * hook or builds the matching form, centres it on the owner's window, runs it modally and reads
 * the checked radio button on OK. Double clicks on either choice are caught by the form's event
 * filter, which accepts at once.
 */
#include "calendar-ui/calendar/QueryEditEventKindFrm.h"

#include "foundation/ui/kqDialogButtons.h"
#include "calendar-ui/calendar/QueryDeleteEventKindFrm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
// A function-local static shared by every form; it is empty until SetAnswerHook stores one, and
// storing an empty function brings the window back.
TQueryEventOccurrenceForm::TAnswerHook &Hook()
{
    static TQueryEventOccurrenceForm::TAnswerHook Value;
    return Value;
}
} // namespace

TQueryEventOccurrenceForm::TQueryEventOccurrenceForm(const QString &ACaption, const QString &APrompt,
                                                     const QString &AThisText, const QString &ASeriesText,
                                                     const QString &AEventName, QWidget *AOwner)
    : TkqBaseForm(AOwner)
{
    setWindowTitle(ACaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblPrompt = new QLabel(APrompt, this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblEventName = new QLabel(AEventName, this);
    lblEventName->setObjectName(QStringLiteral("lblEventName"));
    QFont bold = lblEventName->font();
    bold.setBold(true);
    lblEventName->setFont(bold);
    rbThisOccurrence = new QRadioButton(AThisText, this);
    rbThisOccurrence->setObjectName(QStringLiteral("rbThisOccurrence"));
    rbThisOccurrence->setChecked(true);
    rbSeries = new QRadioButton(ASeriesText, this);
    rbSeries->setObjectName(QStringLiteral("rbSeries"));
    QHBoxLayout *buttons = TkqDialogButtons::CreateOKCancel(this, btnOK, btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblEventName);
    layout->addWidget(lblPrompt);
    layout->addSpacing(6);
    layout->addWidget(rbThisOccurrence);
    layout->addWidget(rbSeries);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    rbThisOccurrence->installEventFilter(this);
    rbSeries->installEventFilter(this);
    // Accepting sets the modal result, which ends ShowModal in Ask.
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    // Fixed size from the layout's hint, but never narrower than 320 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void TQueryEventOccurrenceForm::SetAnswerHook(TAnswerHook AHook)
{
    Hook() = std::move(AHook);
}

bool TQueryEventOccurrenceForm::eventFilter(QObject *AObject, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonDblClick && (AObject == rbThisOccurrence || AObject == rbSeries))
    {
        // The double-clicked choice is checked before accepting, so Ask reads that choice;
        // returning true consumes the double click.
        static_cast<QRadioButton *>(AObject)->setChecked(true);
        SetModalResult(mrOk);
        return true;
    }
    return TkqBaseForm::eventFilter(AObject, AEvent);
}

bool TQueryEventOccurrenceForm::Ask(bool ADelete, const QString &AEventName, bool &AThisOccurrence, QWidget *AOwner)
{
    if (Hook())
    {
        // Any answer other than 0 counts as answered, and only 1 means this occurrence: 2 (or any
        // other nonzero value) means the series. A 0 answer still sets AThisOccurrence to false.
        const int answer = Hook()(ADelete, AEventName);
        AThisOccurrence = answer == 1;
        return answer != 0;
    }
    std::unique_ptr<TQueryEventOccurrenceForm> form;
    if (ADelete)
        form = std::make_unique<TQueryDeleteEventKindForm>(AEventName, AOwner);
    else
        form = std::make_unique<TQueryEditEventKindForm>(AEventName, AOwner);
    // Without an owner the form keeps its default position.
    if (AOwner)
        form->move(AOwner->window()->geometry().center() - form->rect().center());
    // Any result other than mrOk, such as closing the window, returns false and leaves
    // AThisOccurrence unchanged.
    if (form->ShowModal() != mrOk)
        return false;
    AThisOccurrence = form->rbThisOccurrence->isChecked();
    return true;
}

TQueryEditEventKindForm::TQueryEditEventKindForm(const QString &AEventName, QWidget *AOwner)
    : TQueryEventOccurrenceForm(QStringLiteral("打开定期事件"),
                                QStringLiteral("是定期事件。是打开本次事件还是事件序列？"),
                                QStringLiteral("打开本次事件"), QStringLiteral("打开事件序列"), AEventName, AOwner)
{
    setObjectName(QStringLiteral("QueryEditEventKindForm"));
}

bool TQueryEditEventKindForm::Execute(const QString &AEventName, bool &AThisOccurrence, QWidget *AOwner)
{
    return Ask(false, AEventName, AThisOccurrence, AOwner);
}
