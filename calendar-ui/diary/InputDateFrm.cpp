/*
 * Builds and runs a modal dialog that asks the user for one date, with a static entry point that
 * either shows the window or, when a hook is set, returns the hook's answer without any window.
 * Execute sets the caption, prompt and optional limits, centres the dialog on the owner's window,
 * and writes the chosen day back only on OK with a non-empty date box. The hook is a single
 * function-local static shared by every call until it is replaced.
 */
#include "calendar-ui/diary/InputDateFrm.h"

#include "foundation/ui/kqDialogButtons.h"
#include "foundation/ui/kqDateEdit.h"

#include <QHBoxLayout>

#include <cmath>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// A function-local static is built on first use, so the hook exists whatever the order of static
// initialisation.
TInputDateForm::TExecuteHook &Hook()
{
    static TInputDateForm::TExecuteHook Value;
    return Value;
}
} // namespace

TInputDateForm::TInputDateForm(QWidget *AOwner) : TkqBaseForm(AOwner)
{
    setObjectName(QStringLiteral("InputDateForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    edtDate = new TkqDateEdit(this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->SetAllowSelectCalendar(true);
    edtDate->SetDateButtons(int(TkqDateButton::dbToday));
    lblPrompt->setBuddy(edtDate);
    QHBoxLayout *buttons = TkqDialogButtons::CreateOKCancel(this, btnOK, btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(edtDate);
    layout->addLayout(buttons);
    // Only OK sets mrOk; any other way the dialog closes makes Execute return false.
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    // The date box is made 150 pixels wider than it asks for.
    edtDate->setMinimumWidth(edtDate->sizeHint().width() + 150);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

bool TInputDateForm::Execute(const QString &ACaption, const QString &APrompt, TDateTime AMaxDate, TDateTime AMinDate,
                             QWidget *AOwner, TDateTime &ADate, TDateTime AInitialDate)
{
    // The hook gets only caption, prompt and initial date; the limits and the owner do not reach
    // it.
    if (Hook())
        return Hook()(ACaption, APrompt, AInitialDate, ADate);
    TInputDateForm form(AOwner);
    form.setWindowTitle(ACaption);
    form.lblPrompt->setText(APrompt);
    // A limit counts only when it is neither the date box's null date nor NullDateTime.
    if (!TkqDateEditBase::IsNullDate(AMinDate) && AMinDate != NullDateTime)
        form.edtDate->SetMinDate(AMinDate);
    if (!TkqDateEditBase::IsNullDate(AMaxDate) && AMaxDate != NullDateTime)
        form.edtDate->SetMaxDate(AMaxDate);
    form.edtDate->SetDate(AInitialDate);
    if (AOwner)
        form.move(AOwner->window()->geometry().center() - form.rect().center());
    if (form.ShowModal() != mrOk || form.edtDate->IsDateNull())
        return false;
    // floor drops the time of day, so 45000.75 is written as 45000.
    ADate = std::floor(form.edtDate->Date());
    return true;
}

void TInputDateForm::SetExecuteHook(TExecuteHook AHook)
{
    Hook() = std::move(AHook);
}
