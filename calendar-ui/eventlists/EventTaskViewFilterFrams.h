#pragma once

#include "platform/system/SysUtils.h"
#include "shell/listpage/InfoViewFilterFram.h"

#include <QList>

class QRadioButton;

// The quick filters of the event list. The conditions are tested on the rows as the list shows
// them, so a recurring event counts with the occurrence it is listed at.
class TEventViewFilter : public TInfoViewFilter
{
    Q_OBJECT
    Q_PROPERTY(TEventFilterKind FilterKind READ GetFilterKind WRITE SetFilterKind)
public:
    enum TEventFilterKind
    {
        efkAll,
        efkToday,
        efkLater7Days,
        efkLater30Days,
        efkNotOverdue,
        efkOverdue,
        efkHighPriority
    };
    Q_ENUM(TEventFilterKind)

    using TInfoViewFilter::TInfoViewFilter;

    TEventFilterKind GetFilterKind() const
    {
        return FFilterKind;
    }
    void SetFilterKind(TEventFilterKind AValue)
    {
        FFilterKind = AValue;
    }
    QString GetConditionText() const override;
    // The condition of a kind with "today" being AToday (its date counts).
    static QString ConditionOf(TEventFilterKind AKind, TDateTime AToday);

private:
    TEventFilterKind FFilterKind = efkAll;
};

// The quick filters of the task list.
class TTaskViewFilter : public TInfoViewFilter
{
    Q_OBJECT
    Q_PROPERTY(TTaskFilterKind FilterKind READ GetFilterKind WRITE SetFilterKind)
public:
    enum TTaskFilterKind
    {
        tfkAll,
        tfkCurrentWeek,
        tfkCurrentMonth,
        tfkNotOverdue,
        tfkOverdue,
        tfkNotCompleted,
        tfkCompleted,
        tfkHighPriority
    };
    Q_ENUM(TTaskFilterKind)

    using TInfoViewFilter::TInfoViewFilter;

    TTaskFilterKind GetFilterKind() const
    {
        return FFilterKind;
    }
    void SetFilterKind(TTaskFilterKind AValue)
    {
        FFilterKind = AValue;
    }
    QString GetConditionText() const override;
    // AFirstDayOfWeek 1 Monday .. 7 Sunday.
    static QString ConditionOf(TTaskFilterKind AKind, TDateTime AToday, int AFirstDayOfWeek);

private:
    TTaskFilterKind FFilterKind = tfkAll;
};

// A column of radio buttons, one per filter kind; a click sets the kind and tells the list.
class TEventTaskViewFilterFrameBase : public TInfoViewFilterFrame
{
    Q_OBJECT
public:
    explicit TEventTaskViewFilterFrameBase(QWidget *AOwner = nullptr);

    // The button of a kind; nullptr for none.
    QRadioButton *KindButton(int AKind) const;
    int GetContentHeight() const override;

protected:
    // The buttons in their order on the frame, each with its kind.
    void AddKindButton(const QString &AObjectName, const QString &ACaption, int AKind);
    virtual int GetKind() const = 0;
    virtual void SetKind(int AKind) = 0;

    void RegisterChangeEventControls(TOnChangedEventManager *AManager) override;
    void UpdateControlsFromFilter() override;

private:
    QList<QPair<QRadioButton *, int>> FButtons;
};

class TEventViewFilterFrame : public TEventTaskViewFilterFrameBase
{
    Q_OBJECT
public:
    explicit TEventViewFilterFrame(QWidget *AOwner = nullptr);
    TEventViewFilter *Filter() const
    {
        return static_cast<TEventViewFilter *>(GetFilter());
    }

protected:
    TInfoViewFilter *CreateFilter() override;
    int GetKind() const override;
    void SetKind(int AKind) override;
};

class TTaskViewFilterFrame : public TEventTaskViewFilterFrameBase
{
    Q_OBJECT
public:
    explicit TTaskViewFilterFrame(QWidget *AOwner = nullptr);
    TTaskViewFilter *Filter() const
    {
        return static_cast<TTaskViewFilter *>(GetFilter());
    }

protected:
    TInfoViewFilter *CreateFilter() override;
    int GetKind() const override;
    void SetKind(int AKind) override;
};

// Start-up registration: the filter frames of TEvent and TTask.
void RegisterEventTaskViewFilterFramsUnit();
