/*
 * Stores events and tasks through the record mapper and keeps one attachment table per kind, named
 * from the class's short name. Insert and Update write the record first. Then, only when the
 * attachment list is marked modified, they replace all of its attachment rows. LoadAttachments
 * reads the rows back in stored order, and Delete adds only a type check.
 */
#include "model/events/EventTaskMapperBase.h"

#include "model/events/EventTaskBase.h"

TEventTaskBase *TEventTaskMapperBase::AsEventTask(TDomainObject *AObject)
{
    // Every entry point passes through here, so any other domain object gives nullptr and trips
    // the assertion.
    auto *result = dynamic_cast<TEventTaskBase *>(AObject);
    KQ_ASSERT(result != nullptr);
    return result;
}

void TEventTaskMapperBase::Insert(TDomainObject *AObject)
{
    TEventTaskBase *object = AsEventTask(AObject);
    // The base insert comes first because SaveAttachments writes the object's ID into each
    // attachment row.
    TInfoObjectMapper::Insert(AObject);
    if (object->AreAttachmentsModified())
        SaveAttachments(object);
}

bool TEventTaskMapperBase::CopiesAsRows() const
{
    return false;
}

void TEventTaskMapperBase::Update(TDomainObject *AObject)
{
    TEventTaskBase *object = AsEventTask(AObject);
    TInfoObjectMapper::Update(AObject);
    if (object->AreAttachmentsModified())
        SaveAttachments(object);
}

void TEventTaskMapperBase::Delete(TDomainObject *AObject)
{
    // Called only for its assertion; the result is not needed.
    AsEventTask(AObject);
    // The deletion for good (from the recycle bin) removes the attachment rows with the other
    // dependent rows of the record.
    TInfoObjectMapper::Delete(AObject);
}

void TEventTaskMapperBase::DeleteAttachments(TEventTaskBase *AObject)
{
    // A short class name of "Event" gives DELETE FROM T_EventAttachment WHERE C_EventID = the
    // record's ID.
    ExecSQL(QStringLiteral("DELETE FROM T_%1Attachment WHERE C_%1ID = %2")
                .arg(AObject->GetDomainClass()->GetShortClassName())
                .arg(AObject->GetID()));
}

IDataSetSourcePtr TEventTaskMapperBase::OpenAttachments(TEventTaskBase *AObject)
{
    return OpenQuery(QStringLiteral("SELECT C_Order, C_AttachmentFilePathName, C_Comment FROM T_%1Attachment WHERE "
                                    "C_%1ID = %2 ORDER BY C_Order")
                         .arg(AObject->GetDomainClass()->GetShortClassName())
                         .arg(AObject->GetID()),
                     0);
}

void TEventTaskMapperBase::LoadAttachments(TEventTaskAttachments *AList)
{
    AList->Clear();
    IDataSetSourcePtr source = OpenAttachments(AList->GetOwner());
    TDataSet *dataSet = source->GetDataSet();
    // Rows arrive sorted by C_Order, so the list positions follow the stored order; C_Order itself
    // is not read.
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        AList->Add(dataSet->FieldByName(QStringLiteral("C_AttachmentFilePathName"))->AsString(),
                   dataSet->FieldByName(QStringLiteral("C_Comment"))->AsString());
}

void TEventTaskMapperBase::SaveAttachments(TEventTaskBase *AObject)
{
    // Saving replaces rather than merges: every row is removed and the current list is written
    // again, which also renumbers the order.
    DeleteAttachments(AObject);
    TkqConnectionBase *connection = GetConnection();
    const QString shortName = AObject->GetDomainClass()->GetShortClassName();
    TEventTaskAttachments *list = AObject->GetAttachments();
    for (int i = 0; i < list->GetCount(); ++i)
    {
        const TEventTaskAttachment *item = list->GetItem(i);
        // Each arg call fills the lowest remaining placeholder. So shortName fills %1, the ID %2,
        // the 1-based position %3 and the two quoted texts %4 and %5; the first attachment gets
        // order 1.
        ExecSQL(QStringLiteral("INSERT INTO T_%1Attachment (C_%1ID, C_Order, C_AttachmentFilePathName, C_Comment) "
                               "VALUES (%2, %3, %4, %5)")
                    .arg(shortName)
                    .arg(AObject->GetID())
                    .arg(i + 1)
                    .arg(connection->StrToSQL(item->GetFilePathName()), connection->StrToSQL(item->GetComment())));
    }
}
