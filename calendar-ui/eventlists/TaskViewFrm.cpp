#include "calendar-ui/eventlists/TaskViewFrm.h"

#include "calendar-ui/eventlists/EventTaskViewEventHandlers.h"
#include "model/events/EventTaskUtils.h"
#include "model/records/ImagesStore.h"
#include "platform/widgets/GridView.h"
#include "shell/simplekinds/PasswordViewFrm.h"

QString TTaskViewForm::PriorityText(const QVariant &AValue)
{
    if (!AValue.isValid() || AValue.isNull())
        return QString();
    const int value = AValue.toInt();
    return value >= prLow && value <= prHigh ? TEventTaskUtils::GetPriorityText(value) : QString();
}

QString TTaskViewForm::StateText(const QVariant &AValue)
{
    if (!AValue.isValid() || AValue.isNull())
        return QString();
    const int value = AValue.toInt();
    return value >= tsNotStarted && value <= tsDeferred ? TEventTaskUtils::GetTaskStateText(value) : QString();
}

TTaskViewForm::TTaskViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("TaskViewForm"));
    using U = TSimpleKindViewUtils;
    TGridColumnDef priority = U::Column(QStringLiteral("C_Priority"), QStringLiteral("优先级"), 60);
    priority.ReadOnly = true;
    priority.Text = &TTaskViewForm::PriorityText;
    TGridColumnDef state = U::Column(QStringLiteral("C_State"), QStringLiteral("状态"), 70);
    state.ReadOnly = true;
    state.Text = &TTaskViewForm::StateText;
    TGridColumnDef color =
        U::Column(QStringLiteral("C_Color"), QStringLiteral("颜色"), 40, TColumnDisplay::cdDefault, false);
    color.ReadOnly = true;
    TGridColumnDef wholeDay =
        U::Column(QStringLiteral("C_WholeDayFlag"), QStringLiteral("全天"), 40, TColumnDisplay::cdDefault, false);
    wholeDay.ReadOnly = true;
    TGridColumnDef percent = U::Column(QStringLiteral("C_CompletionPercent"), QStringLiteral("完成率(%)"), 70);
    TGridColumnDef due = U::Column(QStringLiteral("C_EndTime"), QStringLiteral("截止日期"), 110);
    due.ReadOnly = true;
    TGridColumnDef start = U::Column(QStringLiteral("C_StartTime"), QStringLiteral("开始日期"), 110);
    start.ReadOnly = true;
    TGridColumnDef completion = U::Column(QStringLiteral("C_CompletionTime"), QStringLiteral("完成日期"), 110,
                                          TColumnDisplay::cdDefault, false);
    completion.ReadOnly = true;
    U::SetupGrid(grdListMainView,
                 {U::IconColumn(grdListMainView, TImagesStore::GetTaskImageIndex()), priority,
                  U::Column(QStringLiteral("C_Content"), QStringLiteral("主题"), 260), due, start, state, percent,
                  completion, color, wholeDay},
                 QStringLiteral("C_EndTime"), false);
    FPainter = std::make_unique<TTaskViewEventHandler>(grdListMainView);
}

TTaskViewForm::~TTaskViewForm()
{
    FPainter.reset();
}

void RegisterTaskViewFrmUnit()
{
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TTaskViewForm>());
}
