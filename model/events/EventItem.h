#pragma once

#include "model/events/EventItemRec.h"

// A changed occurrence with its series: groups of columns that the occurrence does not own follow
// the series event.
class TEventItem;

class TEventItemClass : public TDomainClassOf<TEventItem, TEventItemRec::TMetaClass>
{
public:
    // "C_Content".
    QString GetNameFieldName() const override;
};

class TEventItem : public TEventItemRec
{
    KQ_DOMAIN_CLASS_META(TEventItem, TEventItemRec, TEventItemClass)

public:
    ~TEventItem() override;

    // The stored occurrence of that event at that scheduled start, or a new one with those two
    // columns set; then filled from the series. ASeries is not owned and must outlive the item;
    // without it the series event is loaded and kept by the item.
    static TDomainPtr<TEventItem> CreateForOccurrence(int AEventID, TDateTime AScheduledTime,
                                                      const IEventInfo *ASeries);

    const IEventInfo *GetSeries() const
    {
        return FSeries;
    }
    // Every group that does not use its own values takes the series' values.
    void FillFromSeries();
    // Each flag: whether the group differs from the series.
    void UpdateUseOwnFlags();
    bool IsDifferentFromSeries();

    void PrepareForSave() override;
    // The series event: its window and its list rows show this occurrence.
    const TDomainObject *GetEditedRecord() const override;

private:
    void AttachSeries(int AEventID, const IEventInfo *ASeries);

    const IEventInfo *FSeries = nullptr;
    TDomainObjectPtr FOwnedSeries;
};

// Registers the changed-occurrence class's mapper (start-up).
void RegisterEventItemClasses();
