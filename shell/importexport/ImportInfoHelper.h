#pragma once

#include "platform/system/SysUtils.h"
#include "shell/importexport/CSVFileReader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class TDomainClass;
class TDomainObject;
class TField;

// Where a kind places the values of the columns it handles itself (see TImportInfoHelper::Prepare).
struct TImportRouteSink
{
    // Converts the text for the field and stores it, counted for the source column; false when the
    // field cannot take it (the value is then named as refused).
    std::function<bool(const QString &AField, const QString &AText, int ASource)> Place;
    // A value of the column that was used without a field of its own (a label that chose the field).
    std::function<void(int ASource)> Taken;
    // A value that found no free field: named on the result page with its column.
    std::function<void(int ASource)> Left;
    // A value that cannot be stored, with the reason in the user's words.
    std::function<void(int ASource, const QString &AText, const QString &AReason)> Refuse;
    // Values of the column (and of others that make one value with it) that cannot be stored, the
    // whole sentence in the user's words.
    std::function<void(int ASource, const QString &AProblem)> RefuseAll;
};

// What a kind does with the values of a record being imported. One handler per information class,
// found by its class name (letter case counts); a class without one gets the base handler.
class TImportInfoHelper
{
public:
    virtual ~TImportInfoHelper() = default;
    // Told the file's column names and the target field of each ("" = none) before the first
    // record. Returns the columns the kind places itself, record by record, in RouteRecord: values
    // whose field another column names (a "Type" or "Label" column beside a value) and values that
    // several columns make together. The base handles none.
    virtual QList<int> Prepare(const QStringList &AHeaders, const QStringList &ATargets);
    // Told after Prepare, before the first record: the file, for what its records show together
    // (how it writes an all-day event's end). It may move through the records; the import starts
    // again from the first. The base reads nothing.
    virtual void Survey(IImportDataProvider *AProvider);
    // Told after Prepare: when the file lacks a column that every record of the kind needs, the
    // one line that refuses all its records (their count given), naming the column; else "". The
    // import then stores none of them and names each no more.
    virtual QString RefusedFile(int ARecordCount) const;
    // Places the current record's values of the columns Prepare returned; runs after the other
    // columns' values are set.
    virtual void RouteRecord(IImportDataProvider *AProvider, TDomainObject *AInfo, const TImportRouteSink &ASink);
    // The column whose value the kind makes another column's from ("" when none): a message about
    // the column names the file's column of that one.
    virtual QString DerivedFrom(const QString &AColumn);
    virtual void BeforeSetFields(TDomainObject *AInfo);
    // The kind's repairs, then the record's own preparation for saving, its key and its creation
    // and change times (the time stamp when one is set, else the current time).
    virtual void FinishRecord(TDomainObject *AInfo);
    // The creation and change time of the records finished from now on; NullDateTime: the current
    // time of each. An import takes the time once per batch of records, not once per record.
    void SetTimeStamp(TDateTime AValue)
    {
        FTimeStamp = AValue;
    }
    // Whether the file writes its dates "a/b/year" day first (told before Survey).
    void SetDayFirst(bool ADayFirst)
    {
        FDayFirst = ADayFirst;
    }
    // The column that receives a target field's value.
    virtual QString GetDataFieldName(const QString &ATargetField);
    // An empty value leaves a text column's text; anything else is stored. The comment (a binary
    // column of formatted text) takes plain text: the values of several columns each on a line.
    virtual void SetFieldValue(TField *AField, const QString &ATargetField, const QVariant &AValue);

    using TFactory = std::function<std::unique_ptr<TImportInfoHelper>()>;
    static void RegisterHelper(const QString &AInfoClassName, TFactory AFactory);
    static std::unique_ptr<TImportInfoHelper> CreateHelper(const TDomainClass *AInfoClass);

protected:
    bool FDayFirst = false;

    // Whether a date is the empty date or lies inside the range of the calendar with that id.
    static bool IsDateInCalendarRange(TDateTime ADate, int ACalendarID);
    static bool IsEmptyDate(TField *AField);
    // Keeps the date part of a set date.
    static void KeepDatePart(TField *AField);
    // The comment's text, stored so that the comment reads it back as plain text.
    static void FinishComment(TDomainObject *AInfo);
    // An integer column holding a value outside its range gets the default.
    static void RepairRange(TDomainObject *AInfo, const QString &AField, int AMin, int AMax, int ADefault);

private:
    TDateTime FTimeStamp = NullDateTime;
    const TDomainClass *FKeyClass = nullptr;
    QString FKeyTable;
    QString FKeyField;
};
