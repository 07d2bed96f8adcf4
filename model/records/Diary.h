#pragma once

#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"

#include <QList>
#include <QPair>

// The diary entry: one rich-text page per day, listed by year and month. C_Year and C_Month
// follow C_Date so that the year and month tree is one DISTINCT query.
class TDiary : public TInfoObject
{
    KQ_DOMAIN_CLASS(TDiary, TInfoObject)

public:
    // The day of the entry; any time of day is dropped on reading and on writing.
    TDateTime GetDate() const;
    void SetDate(TDateTime AValue);
    int GetYear() const;
    int GetMonth() const;
    // 0 no icon, 1..11 one of the diary icons.
    int GetIconKind() const;
    void SetIconKind(int AValue);
    QString GetTitle() const;
    void SetTitle(const QString &AValue);
    // The rich-text document of the entry (its comment column).
    QByteArray GetContent() const;
    void SetContent(const QByteArray &AValue);

    QString GetCommentFieldName() const override;
    QString GetCommentCaption() const override;

protected:
    void InitNew() override;
    void AfterCreate() override;

private:
    void DateChanged();
};

class TDiaryGateway : public TInfoObjectGateway
{
public:
    // The live entries of that day, all columns.
    static IDataSetSourcePtr SelectDiariesOfDate(TDateTime ADate, quint8 AMode);
    // Their keys in the query's order.
    static QList<int> GetDiaryIDsOfDate(TDateTime ADate);
    // (year, month) of every month that has a live entry, in order.
    static QList<QPair<int, int>> GetYearMonthPairs();
};

// The diary's mapper: the common information mapper, registered under the diary's own name.
class TDiaryMapper : public TInfoObjectMapper
{
    KQ_MAPPER_CLASS(TDiaryMapper)
};

// Registers the diary class with the information-type registry and its mapper (start-up).
void RegisterDiaryClasses();
