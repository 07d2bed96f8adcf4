#pragma once

#include "calendar-ui/today/TodayEventTaskViewBaseFram.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>

class TEventViewEventHandler;

// The rows of the Today page's event list grouped by the days of its range: a group row ("今天
// (星期二)") before the events of each day, in the order of their starts. An event is listed under
// every day of the range it overlaps: one that runs past midnight under both days, one of three
// days under each; under a day after its start its time is marked "◂ " (it goes on from an earlier
// day), as in the calendar's views.
class TTodayEventGroupModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TTodayEventGroupModel(TDataSetModel *ASource, QObject *AParent = nullptr);

    // The days listed, from the reference day the groups count "今天" and "明天" from. Takes
    // effect at the next rebuild (the source's next reset).
    void SetRange(TDateTime AReferenceDay, int ADays)
    {
        FReferenceDay = AReferenceDay;
        FDays = ADays;
    }
    // "今天", "明天" or the short date, and the long weekday name in brackets.
    static QString GroupText(TDateTime ADay, TDateTime AReferenceDay);

    bool IsGroupRow(int ARow) const;
    int SourceRow(int ARow) const;

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;

signals:
    void Rebuilt();

private:
    void Rebuild();

    struct TEntry
    {
        int SourceRow; // -1: a group row
        QString Text;
        bool Continued = false; // listed under a day after the one it starts on
    };
    TDataSetModel *FSource;
    QList<TEntry> FEntries;
    TDateTime FReferenceDay = 0;
    int FDays = 1;
};

// The events of the coming days on the Today page, grouped by day: the time ("全天事件" for a
// whole-day one) and the subject with the place.
class TTodayEventViewFrame : public TTodayEventTaskViewBaseFrame
{
    Q_OBJECT
public:
    explicit TTodayEventViewFrame(QWidget *AOwner = nullptr);
    ~TTodayEventViewFrame() override;

    const TDomainClass *GetInfoClass() const override;
    int DataRowOfViewRow(int AViewRow) const override;

    // Queries the events of ADays days from AReferenceDay and lists each under every day it
    // overlaps, a recurring one at its first occurrence that overlaps the range.
    void LoadEvents(TDateTime AReferenceDay, int ADays);

    static QString TimeText(TDateTime AStart, TDateTime AEnd, bool AWholeDay);
    static QString ContentText(const QString &AContent, const QString &APlace);

private:
    void ApplySpans();

    TTodayEventGroupModel *FGroupModel;
    std::unique_ptr<TEventViewEventHandler> FPainter;
};
