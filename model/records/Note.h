#pragma once

#include "model/records/InfoObject.h"
#include "model/records/InfoObjectMapperBase.h"

// The plain kind: a title and a rich-text body, which is its comment column.
class TNote : public TInfoObject
{
    KQ_DOMAIN_CLASS(TNote, TInfoObject)

public:
    QString GetTitle() const;
    void SetTitle(const QString &AValue);
    QByteArray GetContent() const;
    void SetContent(const QByteArray &AValue);

    QString GetCommentFieldName() const override;
    QString GetCommentCaption() const override;
};

// The note's mapper: the common information mapper, registered under the note's own name.
class TNoteMapper : public TInfoObjectMapper
{
    KQ_MAPPER_CLASS(TNoteMapper)
};

// Registers the note class with the information-type registry and its mapper (start-up).
void RegisterNoteClasses();
