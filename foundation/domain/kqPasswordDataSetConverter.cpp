#include "foundation/domain/kqPasswordDataSetConverter.h"

#include "foundation/core/kqEncryption.h"
#include "platform/system/ScopeExit.h"

namespace
{
bool IsEditing(TDataSet *ADataSet)
{
    return ADataSet->State() == TDataSetState::dsEdit || ADataSet->State() == TDataSetState::dsInsert;
}
} // namespace

void TPasswordDataSetConverter::EncryptFields(TDataSet *ADataSet, const QStringList &AFieldNames, int AKey)
{
    Convert(ADataSet, AFieldNames, AKey, true);
}

void TPasswordDataSetConverter::DecryptFields(TDataSet *ADataSet, const QStringList &AFieldNames, int AKey)
{
    Convert(ADataSet, AFieldNames, AKey, false);
}

void TPasswordDataSetConverter::Convert(TDataSet *ADataSet, const QStringList &AFieldNames, int AKey, bool AEncrypt)
{
    KQ_ASSERT(ADataSet != nullptr);
    QList<TField *> fields;
    for (const QString &name : AFieldNames)
        fields << ADataSet->FieldByName(name);

    QStringList failed;
    if (IsEditing(ADataSet))
        ConvertRow(ADataSet, fields, AKey, AEncrypt, failed);
    else
    {
        // Converting every row posts each one; on an attached data set that would write plain text
        // into the file.
        KQ_ASSERT(!ADataSet->IsAttached());
        ADataSet->DisableControls();
        ADataSet->DisableEvents();
        const TScopeExit cleanup([&] {
            ADataSet->EnableEvents();
            ADataSet->EnableControls();
        });
        const TBookmark bookmark = ADataSet->GetBookmark();
        for (ADataSet->First(); !ADataSet->Eof(); ADataSet->Next())
            ConvertRow(ADataSet, fields, AKey, AEncrypt, failed);
        if (bookmark != NullBookmark && ADataSet->BookmarkValid(bookmark))
            ADataSet->GotoBookmark(bookmark);
    }
    if (!failed.isEmpty())
        throw EkqPasswordDecryptError(
            QStringLiteral("无法解密保存的“%1”，数据可能已损坏。原值已保留。").arg(failed.join(QStringLiteral("、"))),
            failed);
}

void TPasswordDataSetConverter::ConvertRow(TDataSet *ADataSet, const QList<TField *> &AFields, int AKey, bool AEncrypt,
                                           QStringList &AFailed)
{
    const bool wasEditing = IsEditing(ADataSet);
    if (!wasEditing)
        ADataSet->Edit();
    for (TField *field : AFields)
    {
        if (field->IsNull())
            continue;
        const QString text = field->AsString();
        if (AEncrypt)
            field->SetAsString(TkqEncryption::Scramble(text, AKey));
        else
        {
            QString plain;
            if (!TkqEncryption::TryUnscramble(text, AKey, plain))
            {
                if (!AFailed.contains(field->FieldName()))
                    AFailed << field->FieldName();
            }
            // In an edit of a stored row, a text the edit has not changed (as read, or as written
            // and read back) starts the edit in its plain form, as if read so: what a place
            // changes is then taken against the form it shows.
            else if (wasEditing && ADataSet->State() == TDataSetState::dsEdit &&
                     ADataSet->EditStartValue(field->Index()).toString() == text)
                ADataSet->TakeStoredValue(field->Index(), plain);
            else
                field->SetAsString(plain);
        }
    }
    if (!wasEditing)
        ADataSet->Post();
}
