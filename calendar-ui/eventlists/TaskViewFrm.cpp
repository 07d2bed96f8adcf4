/*
 * Sets up the task list grid with its columns, text converters and pick lists for priority and
 * state, and hands the grid to TTaskViewEventHandler. It widens the base form's sets of findable,
 * importable and exportable columns by the task's own columns. PriorityText and StateText are
 * static so other views, such as the task details frame, show the same texts.
 */
#include "calendar-ui/eventlists/TaskViewFrm.h"

#include "calendar-ui/eventlists/EventTaskViewEventHandlers.h"
#include "model/events/EventTaskUtils.h"
#include "model/records/ImagesStore.h"
#include "platform/widgets/GridView.h"
#include "shell/simplekinds/PasswordViewFrm.h"

namespace
{
// The dates are changed in the task's window (a due date may be cleared, a whole-day task has no
// time), but they belong to the task as much as its subject: the find, the import and the export
// take them, with the priority and the state.
bool IsTaskOwnColumn(const QString &AColumnName)
{
    // The match ignores case, so "c_state" or "C_STATE" also counts as a task column.
    for (const char *name : {"C_Priority", "C_State", "C_EndTime", "C_StartTime", "C_CompletionTime"})
        if (AColumnName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

TColumnEditItems TTaskViewForm::PriorityEditItems()
{
    TColumnEditItems items;
    // Walks every value from prLow to prHigh inclusive. Each item carries its text, the stored
    // number and the image index, so the pick list relies on the priority values being contiguous.
    for (int priority = prLow; priority <= prHigh; ++priority)
        items.append({TEventTaskUtils::GetPriorityItemText(priority), priority,
                      TEventTaskUtils::GetPriorityImageIndex(priority)});
    return items;
}

TColumnEditItems TTaskViewForm::StateEditItems()
{
    TColumnEditItems items;
    // Every state from tsNotStarted to tsDeferred inclusive becomes one choice, without an image.
    for (int state = tsNotStarted; state <= tsDeferred; ++state)
        items.append({TEventTaskUtils::GetTaskStateText(state), state});
    return items;
}

QString TTaskViewForm::PriorityText(const QVariant &AValue)
{
    // An invalid or null value shows as a blank instead of being read as 0 and given that value's
    // text.
    if (!AValue.isValid() || AValue.isNull())
        return QString();
    const int value = AValue.toInt();
    // A number outside prLow..prHigh, such as one above prHigh, shows as a blank without calling
    // the utils.
    return value >= prLow && value <= prHigh ? TEventTaskUtils::GetPriorityText(value) : QString();
}

QString TTaskViewForm::StateText(const QVariant &AValue)
{
    if (!AValue.isValid() || AValue.isNull())
        return QString();
    const int value = AValue.toInt();
    // States follow the same rule: outside tsNotStarted..tsDeferred the cell is blank.
    return value >= tsNotStarted && value <= tsDeferred ? TEventTaskUtils::GetTaskStateText(value) : QString();
}

TTaskViewForm::TTaskViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("TaskViewForm"));
    using U = TSimpleKindViewUtils;
    TGridColumnDef priority = U::Column(QStringLiteral("C_Priority"), QStringLiteral("优先级"), 60);
    // The column's text comes from PriorityText, and the grid edits it through the list of choices
    // below.
    priority.Text = &TTaskViewForm::PriorityText;
    priority.EditItems = PriorityEditItems();
    TGridColumnDef state = U::Column(QStringLiteral("C_State"), QStringLiteral("状态"), 70);
    state.Text = &TTaskViewForm::StateText;
    state.EditItems = StateEditItems();
    TGridColumnDef color =
        U::Column(QStringLiteral("C_Color"), QStringLiteral("颜色"), 40, TColumnDisplay::cdDefault, false);
    // The colour can't be edited in the grid.
    color.ReadOnly = true;
    // The cell shows the colour as the row's background; the stored colour number is no text.
    color.Text = [](const QVariant &) { return QString(); };
    TGridColumnDef wholeDay =
        U::Column(QStringLiteral("C_WholeDayFlag"), QStringLiteral("全天"), 40, TColumnDisplay::cdDefault, false);
    wholeDay.ReadOnly = true;
    TGridColumnDef percent = U::Column(QStringLiteral("C_CompletionPercent"), QStringLiteral("完成率(%)"), 70);
    TGridColumnDef due = U::Column(QStringLiteral("C_EndTime"), QStringLiteral("截止日期"), 110);
    // Due and start dates can't be edited in the grid, but IsTaskOwnColumn keeps them findable,
    // importable and exportable.
    due.ReadOnly = true;
    TGridColumnDef start = U::Column(QStringLiteral("C_StartTime"), QStringLiteral("开始日期"), 110);
    start.ReadOnly = true;
    TGridColumnDef completion = U::Column(QStringLiteral("C_CompletionTime"), QStringLiteral("完成日期"), 110,
                                          TColumnDisplay::cdDefault, false);
    completion.ReadOnly = true;
    // The order of this list is the order of the columns on screen, and C_EndTime is the sort
    // column.
    U::SetupGrid(grdListMainView,
                 {U::IconColumn(grdListMainView, TImagesStore::GetTaskImageIndex()), priority,
                  U::Column(QStringLiteral("C_Content"), QStringLiteral("主题"), 260), due, start, state, percent,
                  completion, color, wholeDay},
                 QStringLiteral("C_EndTime"), false);
    // The handler is created after SetupGrid because it is given the finished grid.
    FPainter = std::make_unique<TTaskViewEventHandler>(grdListMainView);
}

TTaskViewForm::~TTaskViewForm()
{
    FPainter.reset();
}

bool TTaskViewForm::IsFindableColumn(const QString &AColumnName)
{
    // A column is findable when it is one of the task's own columns or when the base form accepts
    // it. Import and export below use the same rule.
    return IsTaskOwnColumn(AColumnName) || TInfoViewBaseForm::IsFindableColumn(AColumnName);
}

bool TTaskViewForm::IsImportableColumn(const QString &AColumnName)
{
    return IsTaskOwnColumn(AColumnName) || TInfoViewBaseForm::IsImportableColumn(AColumnName);
}

bool TTaskViewForm::IsExportableColumn(const QString &AColumnName)
{
    return IsTaskOwnColumn(AColumnName) || TInfoViewBaseForm::IsExportableColumn(AColumnName);
}

void RegisterTaskViewFrmUnit()
{
    // Registers TTaskViewForm as the list view class, which KQ_INFO_VIEW_CLASS ties to TTask.
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TTaskViewForm>());
}
