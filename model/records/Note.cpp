/*
 * Implements the note kind: title and content accessors read and write the C_Title and C_Content
 * columns of the object's row, with the body reported as the comment column. RegisterNoteClasses
 * binds the class to its kind GUID and to its mapper.
 */
#include "model/records/Note.h"

#include "model/records/InfoObjectMapperBase.h"
#include "foundation/domain/kqMapperRegistry.h"

KQ_DEFINE_DOMAIN_CLASS(TNote)

QString TNote::GetTitle() const
{
    return FieldByName(QStringLiteral("C_Title"))->AsString();
}

void TNote::SetTitle(const QString &AValue)
{
    FieldByName(QStringLiteral("C_Title"))->SetAsString(AValue);
}

QByteArray TNote::GetContent() const
{
    return FieldByName(QStringLiteral("C_Content"))->AsBytes();
}

void TNote::SetContent(const QByteArray &AValue)
{
    FieldByName(QStringLiteral("C_Content"))->SetAsBytes(AValue);
}

QString TNote::GetCommentFieldName() const
{
    return QStringLiteral("C_Content");
}

QString TNote::GetCommentCaption() const
{
    return QStringLiteral("备忘内容");
}

void RegisterNoteClasses()
{
    // The GUID comes from the class info; RegisterInfoClass asserts it is one of the fixed kinds.
    TInfoTypeRegistry::RegisterInfoClass(TNote::ClassInfo()->GetInfoTypeGUID(), TNote::ClassInfo());
    TMapperRegistry::RegisterMapper(TNote::ClassInfo(), TNoteMapper::ClassInfo());
}
