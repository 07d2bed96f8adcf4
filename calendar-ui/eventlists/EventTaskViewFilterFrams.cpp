/*
 * Builds the SQL conditions of the event and task quick filters, and the radio-button frames that
 * choose among them. A click on a frame stores the kind in its filter object, then reports the
 * change. GetConditionText turns the stored kind into a WHERE fragment measured from today's date,
 * with dates, integers and booleans written by the data file's connection. The static ConditionOf
 * functions take "today" and the first day of the week as arguments, so a condition can be built
 * for any date. Registration links each frame class to its item class's name.
 */
#include "calendar-ui/eventlists/EventTaskViewFilterFrams.h"

#include "foundation/ui/kqEventManager.h"
#include "foundation/core/kqUtils.h"
#include "foundation/db/kqDB.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/events/Event.h"
#include "model/events/EventTaskUtils.h"
#include "model/events/Task.h"
#include "model/options/Options.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
TkqConnectionBase *Connection()
{
    TkqConnectionBase *connection = GetDataFileConnection();
    // Every condition needs the connection to write its literals, so a missing one is asserted
    // here, not checked by each caller.
    KQ_ASSERT(connection != nullptr);
    return connection;
}

QString RangeCondition(const QString &AField, TDateTime AFrom, TDateTime ATo)
{
    TkqConnectionBase *connection = Connection();
    // A half-open range: from inclusive, to exclusive. For example, on 5 May efkToday gives start
    // >= 5 May 00:00 AND < 6 May 00:00; an event at 23:59 counts, one at the next midnight does
    // not.
    return QStringLiteral("%1 >= %2 AND %1 < %3")
        .arg(AField, connection->DateTimeToSQL(AFrom), connection->DateTimeToSQL(ATo));
}

int FirstDayOfWeek()
{
    ICalendarOptions *options = TCalendarOptionsFactory::GetCalendarOptions();
    // Without calendar options the week starts on 7, which is Sunday in the 1..7 numbering that
    // ConditionOf expects.
    return options ? options->GetFirstDayOfWeek() : 7;
}

TDateTime Today()
{
    // Only the date part is kept, so each range begins at midnight.
    return TDateUtils::DateOf(NowDateTime());
}
} // namespace

// TEventViewFilter

QString TEventViewFilter::ConditionOf(TEventFilterKind AKind, TDateTime AToday)
{
    // The time of AToday is dropped, so every range and comparison starts at midnight of that day.
    const TDateTime today = TDateUtils::DateOf(AToday);
    switch (AKind)
    {
    case efkToday:
        return RangeCondition(QStringLiteral("C_StartTime"), today, today + 1);
    case efkLater7Days:
        return RangeCondition(QStringLiteral("C_StartTime"), today, today + 7);
    case efkLater30Days:
        return RangeCondition(QStringLiteral("C_StartTime"), today, today + 30);
    case efkNotOverdue:
        // The events are split at today's midnight: one that started earlier today is still "not
        // overdue", and one that started yesterday is "overdue".
        return QStringLiteral("C_StartTime >= ") + Connection()->DateTimeToSQL(today);
    case efkOverdue:
        return QStringLiteral("C_StartTime < ") + Connection()->DateTimeToSQL(today);
    case efkHighPriority:
        return QStringLiteral("C_Priority = ") + Connection()->IntToSQL(prHigh);
    default:
        // efkAll, and any kind not listed, gives an empty condition.
        return QString();
    }
}

QString TEventViewFilter::GetConditionText() const
{
    return ConditionOf(FFilterKind, Today());
}

// TTaskViewFilter

QString TTaskViewFilter::ConditionOf(TTaskFilterKind AKind, TDateTime AToday, int AFirstDayOfWeek)
{
    TkqConnectionBase *connection = Connection();
    const TDateTime today = TDateUtils::DateOf(AToday);
    const QString completed = connection->IntToSQL(tsCompleted);
    // A task belongs to a period when either its start or its end falls inside it; each side is a
    // half-open range.
    const auto both = [](TDateTime AFrom, TDateTime ATo) {
        return QStringLiteral("(%1) OR (%2)")
            .arg(RangeCondition(QStringLiteral("C_StartTime"), AFrom, ATo),
                 RangeCondition(QStringLiteral("C_EndTime"), AFrom, ATo));
    };
    switch (AKind)
    {
    case tfkCurrentWeek: {
        // QDate::dayOfWeek counts 1 for Monday through 7 for Sunday, the same numbering as
        // AFirstDayOfWeek.
        const int dayOfWeek = DateTimeToQDateTime(today).date().dayOfWeek();
        // A first day outside 1..7 falls back to Sunday.
        const int first = AFirstDayOfWeek >= 1 && AFirstDayOfWeek <= 7 ? AFirstDayOfWeek : 7;
        // Steps back to the start of the week; adding 7 keeps the remainder from going negative.
        // On a Wednesday (3) with Monday first: (3-1+7)%7 = 2 days back. With Sunday first:
        // (3-7+7)%7 = 3 days back.
        const TDateTime weekStart = today - (dayOfWeek - first + 7) % 7;
        return both(weekStart, weekStart + 7);
    }
    case tfkCurrentMonth: {
        const QDate date = DateTimeToQDateTime(today).date();
        const QDate first(date.year(), date.month(), 1);
        // Runs from the 1st of this month to the 1st of the next; addMonths carries December over
        // into January.
        return both(QDateToDateTime(first), QDateToDateTime(first.addMonths(1)));
    }
    case tfkNotOverdue:
        // An unfinished task is not overdue when its end is null (C_EndTimeIsNull not false) or
        // when it ends today or later.
        return QStringLiteral("(C_State <> %1 AND C_EndTimeIsNull <> %2) OR (C_State <> %1 AND C_EndTime >= %3)")
            .arg(completed, connection->BoolToSQL(false), connection->DateTimeToSQL(today));
    case tfkOverdue:
        // Compared with today's midnight, so a task that ends earlier today is not in this list; a
        // null end fails the SQL comparison and is left out.
        return QStringLiteral("C_State <> %1 AND C_EndTime < %2").arg(completed, connection->DateTimeToSQL(today));
    case tfkNotCompleted:
        return QStringLiteral("C_State <> %1").arg(completed);
    case tfkCompleted:
        return QStringLiteral("C_State = %1").arg(completed);
    case tfkHighPriority:
        return QStringLiteral("C_Priority=") + connection->IntToSQL(prHigh);
    default:
        return QString();
    }
}

QString TTaskViewFilter::GetConditionText() const
{
    return ConditionOf(FFilterKind, Today(), FirstDayOfWeek());
}

// TEventTaskViewFilterFrameBase

TEventTaskViewFilterFrameBase::TEventTaskViewFilterFrameBase(QWidget *AOwner) : TInfoViewFilterFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    // These margins and the spacing are what GetContentHeight adds up.
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(2);
}

void TEventTaskViewFilterFrameBase::AddKindButton(const QString &AObjectName, const QString &ACaption, int AKind)
{
    auto *button = new QRadioButton(ACaption, this);
    button->setObjectName(AObjectName);
    layout()->addWidget(button);
    FButtons.append({button, AKind});
    // The kind is stored before DoFilterChanged, so whatever reacts to the change already reads
    // the new kind.
    connect(button, &QRadioButton::clicked, this, [this, AKind] {
        SetKind(AKind);
        DoFilterChanged();
    });
}

QRadioButton *TEventTaskViewFilterFrameBase::KindButton(int AKind) const
{
    // Returns the first button with that kind; if none has it, nullptr follows.
    for (const auto &[button, kind] : FButtons)
        if (kind == AKind)
            return button;
    return nullptr;
}

int TEventTaskViewFilterFrameBase::GetContentHeight() const
{
    // Down to the bottom of the last button ("高优先级" of the events, "本月" of the tasks is
    // below it; the frame shows them all).
    int bottom = 0;
    const QMargins margins = layout()->contentsMargins();
    // Adds each button's hint height plus one spacing per button. With 7 buttons 20 px high: 4 + 7
    // × 22 + 4 = 162.
    for (const auto &[button, kind] : FButtons)
        bottom += button->sizeHint().height() + layout()->spacing();
    return margins.top() + bottom + margins.bottom();
}

void TEventTaskViewFilterFrameBase::RegisterChangeEventControls(TOnChangedEventManager *AManager)
{
    QList<QAbstractButton *> buttons;
    for (const auto &[button, kind] : FButtons)
        buttons << button;
    // Hands every kind button to the change manager as one radio set.
    AManager->SetRadioButtons(buttons);
}

void TEventTaskViewFilterFrameBase::UpdateControlsFromFilter()
{
    const int kind = GetKind();
    // Only the matching button is checked; the radio buttons share a parent, so the others clear.
    // A kind with no button leaves the buttons as they were.
    for (const auto &[button, buttonKind] : FButtons)
        if (buttonKind == kind)
            button->setChecked(true);
}

// TEventViewFilterFrame

TEventViewFilterFrame::TEventViewFilterFrame(QWidget *AOwner) : TEventTaskViewFilterFrameBase(AOwner)
{
    setObjectName(QStringLiteral("EventViewFilterFrame"));
    AddKindButton(QStringLiteral("rbAll"), QStringLiteral("所有"), TEventViewFilter::efkAll);
    AddKindButton(QStringLiteral("rbNotOverdue"), QStringLiteral("未过期"), TEventViewFilter::efkNotOverdue);
    AddKindButton(QStringLiteral("rbOverdue"), QStringLiteral("已过期"), TEventViewFilter::efkOverdue);
    AddKindButton(QStringLiteral("rbHighPriority"), QStringLiteral("高优先级"), TEventViewFilter::efkHighPriority);
    AddKindButton(QStringLiteral("rbToday"), QStringLiteral("今天"), TEventViewFilter::efkToday);
    AddKindButton(QStringLiteral("rbLater7Days"), QStringLiteral("随后7天"), TEventViewFilter::efkLater7Days);
    AddKindButton(QStringLiteral("rbLater30Days"), QStringLiteral("随后30天"), TEventViewFilter::efkLater30Days);
    // The first check matches the filter's default kind, efkAll.
    KindButton(TEventViewFilter::efkAll)->setChecked(true);
}

TInfoViewFilter *TEventViewFilterFrame::CreateFilter()
{
    return new TEventViewFilter;
}

int TEventViewFilterFrame::GetKind() const
{
    // Reports efkAll until a filter exists.
    return Filter() ? Filter()->GetFilterKind() : TEventViewFilter::efkAll;
}

void TEventViewFilterFrame::SetKind(int AKind)
{
    // Requires a filter to exist already; the int is cast straight to the enum.
    Filter()->SetFilterKind(TEventViewFilter::TEventFilterKind(AKind));
}

// TTaskViewFilterFrame

TTaskViewFilterFrame::TTaskViewFilterFrame(QWidget *AOwner) : TEventTaskViewFilterFrameBase(AOwner)
{
    setObjectName(QStringLiteral("TaskViewFilterFrame"));
    AddKindButton(QStringLiteral("rbAll"), QStringLiteral("所有"), TTaskViewFilter::tfkAll);
    AddKindButton(QStringLiteral("rbNotOverdue"), QStringLiteral("未过期"), TTaskViewFilter::tfkNotOverdue);
    AddKindButton(QStringLiteral("rbOverdue"), QStringLiteral("已过期"), TTaskViewFilter::tfkOverdue);
    AddKindButton(QStringLiteral("rbNotCompleted"), QStringLiteral("未完成"), TTaskViewFilter::tfkNotCompleted);
    AddKindButton(QStringLiteral("rbCompleted"), QStringLiteral("已完成"), TTaskViewFilter::tfkCompleted);
    AddKindButton(QStringLiteral("rbHighPriority"), QStringLiteral("高优先级"), TTaskViewFilter::tfkHighPriority);
    AddKindButton(QStringLiteral("rbCurrentWeek"), QStringLiteral("本周"), TTaskViewFilter::tfkCurrentWeek);
    AddKindButton(QStringLiteral("rbCurrentMonth"), QStringLiteral("本月"), TTaskViewFilter::tfkCurrentMonth);
    KindButton(TTaskViewFilter::tfkAll)->setChecked(true);
}

TInfoViewFilter *TTaskViewFilterFrame::CreateFilter()
{
    return new TTaskViewFilter;
}

int TTaskViewFilterFrame::GetKind() const
{
    return Filter() ? Filter()->GetFilterKind() : TTaskViewFilter::tfkAll;
}

void TTaskViewFilterFrame::SetKind(int AKind)
{
    Filter()->SetFilterKind(TTaskViewFilter::TTaskFilterKind(AKind));
}

void RegisterEventTaskViewFilterFramsUnit()
{
    // Registers by class name, so the shell finds each frame through the listed item's class.
    TInfoViewFilterFrame::RegisterFilterFrameClass(Qv::TEvent::ClassInfo()->ClassName(),
                                                   TInfoViewFilterFrameClass::Of<TEventViewFilterFrame>());
    TInfoViewFilterFrame::RegisterFilterFrameClass(TTask::ClassInfo()->ClassName(),
                                                   TInfoViewFilterFrameClass::Of<TTaskViewFilterFrame>());
}
