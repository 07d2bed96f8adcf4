/*
 * Builds and runs the modal question of whether opening or deleting a recurring event applies to
 * this occurrence or to the whole series. One window class serves both actions, and TKind picks
 * its object name, title and texts. Execute first consults a process-wide answer hook, and when
 * one is set it answers without building a window. Otherwise it shows the form centred on its
 * owner and, after OK, reads rbThisOccurrence. An event filter on both radio buttons lets a double
 * click pick a choice and confirm it in one step.
 */
#include "calendar-ui/eventlists/QueryEventKindFrm.h"

#include "foundation/ui/kqDialogButtons.h"
#include "shell/folders/SelectFolderFrm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
// A function-local static is created on first use, so the hook is ready whatever the start-up
// order. It is shared by every call of Execute for both kinds and stays set until SetAnswerHook
// replaces it.
TQueryEventKindForm::TAnswerHook &AnswerHook()
{
    static TQueryEventKindForm::TAnswerHook hook;
    return hook;
}
} // namespace

TQueryEventKindForm::TQueryEventKindForm(TKind AKind, const QString &AEventName, QWidget *AOwner) : TkqBaseForm(AOwner)
{
    const bool open = AKind == qekOpen;
    setObjectName(open ? QStringLiteral("QueryEditEventKindForm") : QStringLiteral("QueryDeleteEventKindForm"));
    setWindowTitle(open ? QStringLiteral("打开定期事件") : QStringLiteral("删除定期事件"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QVBoxLayout(this);
    lblEventName = new QLabel(AEventName, this);
    lblEventName->setObjectName(QStringLiteral("lblEventName"));
    QFont bold = lblEventName->font();
    bold.setBold(true);
    lblEventName->setFont(bold);
    // Plain text makes an event name that contains markup characters show literally instead of
    // being read as rich text.
    lblEventName->setTextFormat(Qt::PlainText);
    layout->addWidget(lblEventName);
    lblPrompt = new QLabel(open ? QStringLiteral("是定期事件。是打开本次事件还是事件序列？")
                                : QStringLiteral("是定期事件。是删除本次事件还是事件序列？"),
                           this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    layout->addWidget(lblPrompt);
    rbThisOccurrence = new QRadioButton(open ? QStringLiteral("打开本次事件") : QStringLiteral("删除本次事件"), this);
    rbThisOccurrence->setObjectName(QStringLiteral("rbThisOccurrence"));
    // The first choice starts checked, so an OK without touching the buttons answers "this
    // occurrence".
    rbThisOccurrence->setChecked(true);
    rbSeries = new QRadioButton(open ? QStringLiteral("打开事件序列") : QStringLiteral("删除事件序列"), this);
    rbSeries->setObjectName(QStringLiteral("rbSeries"));
    layout->addWidget(rbThisOccurrence);
    layout->addWidget(rbSeries);
    // The form filters its own radio buttons so that eventFilter sees their double clicks.
    rbThisOccurrence->installEventFilter(this);
    rbSeries->installEventFilter(this);

    QHBoxLayout *buttons = TkqDialogButtons::CreateOKCancel(this, btnOK, btnCancel);
    layout->addLayout(buttons);
    // mrOk is the one result Execute accepts; any other way of closing counts as cancel.
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

bool TQueryEventKindForm::eventFilter(QObject *AObject, QEvent *AEvent)
{
    // A double click on either choice checks the button under the mouse and closes with mrOk.
    // Returning true keeps the event from the radio button itself.
    if (AEvent->type() == QEvent::MouseButtonDblClick && (AObject == rbThisOccurrence || AObject == rbSeries))
    {
        static_cast<QRadioButton *>(AObject)->setChecked(true);
        SetModalResult(mrOk);
        return true;
    }
    return TkqBaseForm::eventFilter(AObject, AEvent);
}

void TQueryEventKindForm::SetAnswerHook(TAnswerHook AHook)
{
    // Passing an empty function clears the hook, and Execute shows the window again.
    AnswerHook() = std::move(AHook);
}

bool TQueryEventKindForm::Execute(TKind AKind, const QString &AEventName, bool &AThisOccurrence, QWidget *AOwner)
{
    if (AnswerHook())
    {
        // The answer is decoded as follows. 0 returns false with AThisOccurrence false. 1 returns
        // true with AThisOccurrence true. 2, or any other nonzero value, returns true for the
        // series.
        const int answer = AnswerHook()(AKind, AEventName);
        AThisOccurrence = answer == 1;
        return answer != 0;
    }
    TQueryEventKindForm form(AKind, AEventName, TSelectFolderForm::OwnerForm(AOwner));
    // The size is settled before centring, so CenterOnOwner works with the final dimensions.
    form.adjustSize();
    TSelectFolderForm::CenterOnOwner(&form);
    // On cancel, AThisOccurrence keeps whatever value the caller passed in.
    if (form.ShowModal() != mrOk)
        return false;
    AThisOccurrence = form.rbThisOccurrence->isChecked();
    return true;
}
