/*
 * Asks for a date and the calendar view kind to show it in, through a modal dialog. Execute either
 * hands both in/out values to a test hook kept in a function-local static, or builds the form,
 * presets it, centres it on the owner's window and shows it modally. The values are written back
 * only on OK with a date set. While the date box is empty, the OK button is disabled, and a click
 * on it leaves the dialog open.
 */
#include "calendar-ui/calendar/CalendarGotoDateFrm.h"

#include "foundation/ui/kqDialogButtons.h"
#include "calendar-ui/calendar/QvCalendarUtils.h"
#include "foundation/ui/kqDateEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace
{
// The hook is made on first use; an empty std::function here means no hook is set, so the real
// dialog runs.
TCalendarGotoDateForm::TExecuteHook &Hook()
{
    static TCalendarGotoDateForm::TExecuteHook Value;
    return Value;
}
} // namespace

TCalendarGotoDateForm::TCalendarGotoDateForm(QWidget *AOwner) : TkqBaseForm(AOwner)
{
    setObjectName(QStringLiteral("CalendarGotoDateForm"));
    setWindowTitle(QStringLiteral("转到日期"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblDate = new QLabel(QStringLiteral("日期:"), this);
    edtDate = new TkqDateEdit(this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->SetAllowSelectCalendar(true);
    // A today button, and no clear button: there is no going to no date.
    edtDate->SetDateButtons(int(TkqDateButton::dbToday));
    lblDate->setBuddy(edtDate);
    lblViewKind = new QLabel(QStringLiteral("显示方式:"), this);
    cbViewKind = new QComboBox(this);
    cbViewKind->setObjectName(QStringLiteral("cbViewKind"));
    TQvCalendarUtils::FillViewKindItems(cbViewKind);
    lblViewKind->setBuddy(cbViewKind);
    auto *grid = new QGridLayout;
    grid->addWidget(lblDate, 0, 0);
    grid->addWidget(edtDate, 0, 1);
    grid->addWidget(lblViewKind, 1, 0);
    grid->addWidget(cbViewKind, 1, 1);
    QHBoxLayout *buttons = TkqDialogButtons::CreateOKCancel(this, btnOK, btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // A click with a null date sets no modal result, so the dialog stays open.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (!edtDate->IsDateNull())
            SetModalResult(mrOk);
    });
    connect(edtDate, &TkqDateEditBase::OnDateChanged, this, [this] { btnOK->setEnabled(!edtDate->IsDateNull()); });
    // Wide enough for the whole date beside the date box's buttons.
    edtDate->setMinimumWidth(edtDate->sizeHint().width() + 150);
    // The width is at least 360 pixels, and the height comes from the layout.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

bool TCalendarGotoDateForm::Execute(TDateTime &ADate, TCalendarViewKind &AKind, QWidget *AOwner)
{
    // The hook answers in place of the dialog with the same in/out arguments, and its result is
    // returned as is.
    if (Hook())
        return Hook()(ADate, AKind);
    TCalendarGotoDateForm form(AOwner);
    form.edtDate->SetDate(ADate);
    form.cbViewKind->setCurrentIndex(TQvCalendarUtils::GetViewKindIndex(form.cbViewKind, AKind));
    if (AOwner)
        form.move(AOwner->window()->geometry().center() - form.rect().center());
    // Cancel, closing the window, or a null date all leave ADate and AKind unchanged.
    if (form.ShowModal() != mrOk || form.edtDate->IsDateNull())
        return false;
    ADate = form.edtDate->Date();
    AKind = TQvCalendarUtils::GetViewKindFromIndex(form.cbViewKind, form.cbViewKind->currentIndex());
    return true;
}

void TCalendarGotoDateForm::SetExecuteHook(TExecuteHook AHook)
{
    Hook() = std::move(AHook);
}
