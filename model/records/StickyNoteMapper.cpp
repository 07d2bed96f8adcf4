/*
 * Saves sticky notes through the information-object mapper while keeping the desktop window's
 * stored bounds, writes those bounds on their own, and registers the note class with its mapper.
 */
#include "model/records/StickyNoteMapper.h"

#include "model/records/StickyNote.h"
#include "foundation/domain/kqMapperRegistry.h"

void TStickyNoteMapper::Update(TDomainObject *AObject)
{
    auto *note = dynamic_cast<TStickyNote *>(AObject);
    KQ_ASSERT(note != nullptr);
    QRect stored;
    // With no stored row the note's own bounds are saved; otherwise the stored position replaces
    // them, and the stored size too unless the note follows its text, whose computed size is then
    // saved.
    if (TStickyNoteGateway::FindFormBounds(note->GetID(), stored))
    {
        note->SetFormLeft(stored.left());
        note->SetFormTop(stored.top());
        if (!note->IsSizedToContent())
        {
            note->SetFormWidth(stored.width());
            note->SetFormHeight(stored.height());
        }
    }
    TInfoObjectMapper::Update(AObject);
}

void TStickyNoteMapper::UpdateFormBounds(TStickyNote *ANote)
{
    KQ_ASSERT(ANote != nullptr);
    // Every value is an integer formatted into the statement; only the four bound columns of the
    // note's row change.
    ExecSQL(QStringLiteral("UPDATE %1 SET C_FormLeft = %2,C_FormTop = %3,C_FormWidth = %4,C_FormHeight = %5 "
                           "WHERE C_ID = %6")
                .arg(ANote->GetTableName())
                .arg(ANote->GetFormLeft())
                .arg(ANote->GetFormTop())
                .arg(ANote->GetFormWidth())
                .arg(ANote->GetFormHeight())
                .arg(ANote->GetID()));
}

void RegisterStickyNoteClasses()
{
    TInfoTypeRegistry::RegisterInfoClass(TStickyNote::ClassInfo()->GetInfoTypeGUID(), TStickyNote::ClassInfo());
    TMapperRegistry::RegisterMapper(TStickyNote::ClassInfo(), TStickyNoteMapper::ClassInfo());
}
