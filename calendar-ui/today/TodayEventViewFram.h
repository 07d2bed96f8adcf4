#pragma once

#include "calendar-ui/today/TodayEventTaskViewBaseFram.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>

class TEventViewEventHandler;

// The rows of the Today page's event list grouped by day: a group row ("今天 (星期二)") before the
// events of each day, in the order of the rows below it.
class TTodayEventGroupModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TTodayEventGroupModel(TDataSetModel *ASource, QObject *AParent = nullptr);

    // The day the groups count "今天" and "明天" from.
    void SetReferenceDay(TDateTime ADay)
    {
        FReferenceDay = ADay;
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
    };
    TDataSetModel *FSource;
    QList<TEntry> FEntries;
    TDateTime FReferenceDay = 0;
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

    // Queries the events of ADays days from AReferenceDay and lists each at its first occurrence
    // in that range.
    void LoadEvents(TDateTime AReferenceDay, int ADays);

    static QString TimeText(TDateTime AStart, TDateTime AEnd, bool AWholeDay);
    static QString ContentText(const QString &AContent, const QString &APlace);

protected:
    void OpenCurrentRecord() override;

private:
    void ApplySpans();

    TTodayEventGroupModel *FGroupModel;
    std::unique_ptr<TEventViewEventHandler> FPainter;
};
