#pragma once

#include "platform/system/SysUtils.h"
#include "shell/listpage/InfoDetailsFram.h"

#include <functional>

// The details of an event in the list: date, time ("全天" for a whole-day row), the days left
// against the page's reference time, subject and place. The end's rows exist for the column
// chooser's sake but are never shown.
class TEventAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    explicit TEventAllFieldsFrame(QWidget *AOwner = nullptr);

    // The moment "剩余天数" counts from; without one, now.
    using TTimeSource = std::function<TDateTime()>;
    void SetTimeSource(TTimeSource ASource)
    {
        FTimeSource = std::move(ASource);
    }
    TDateTime GetReferenceTime() const;

    bool IsFieldRowVisible(QTreeWidgetItem *ARow, TField *AField) const override;

private:
    void RowTimes(TDateTime &AStart, TDateTime &AEnd) const;

    TTimeSource FTimeSource;
};

// Start-up registration of the unit: the details frame of TEvent.
void RegisterEventAllFieldsFramUnit();
