#pragma once

#include "model/records/InfoObjectMapperBase.h"

class TEventTaskBase;
class TEventTaskAttachments;

// Stores events and tasks with their attachment rows ("T_EventAttachment", "T_TaskAttachment").
class TEventTaskMapperBase : public TInfoObjectMapper
{
    KQ_MAPPER_CLASS(TEventTaskMapperBase)

public:
    // The row, then the attachment rows when the list is modified.
    void Insert(TDomainObject *AObject) override;
    void Update(TDomainObject *AObject) override;
    // Asserts an event or task. A move to the recycle bin keeps the attachment rows, so that a
    // restored record has them back; the deletion for good removes them with the record.
    void Delete(TDomainObject *AObject) override;

    // Clears the list, then one item per stored row, in order.
    virtual void LoadAttachments(TEventTaskAttachments *AList);
    // A copy of an event or task is saved as a new record: an event's occurrence rows have keys of
    // their own, and a task saved new and completed is written twice.
    bool CopiesAsRows() const override;
    void SaveAttachments(TEventTaskBase *AObject);
    void DeleteAttachments(TEventTaskBase *AObject);

protected:
    IDataSetSourcePtr OpenAttachments(TEventTaskBase *AObject);
    static TEventTaskBase *AsEventTask(TDomainObject *AObject);
};
