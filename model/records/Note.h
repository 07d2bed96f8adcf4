#pragma once

#include "model/records/InfoObject.h"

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

// Registers the note class with the information-type registry and the common information mapper
// (start-up).
void RegisterNoteClasses();
