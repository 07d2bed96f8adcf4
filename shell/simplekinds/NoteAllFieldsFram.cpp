/*
 * Shows a note's title and its creation and change times in the details pane, formatting both
 * times with TDataSetModel::DateTimeText, and registers the frame for TNote records.
 */
#include "shell/simplekinds/NoteAllFieldsFram.h"

#include "platform/widgets/DataSetModel.h"
#include "model/records/Note.h"

namespace
{
// Short date, a blank and short time.
TVerticalGrid::TDisplayFunc DateTimeText()
{
    // A null field yields an empty string rather than being dereferenced; otherwise the field's
    // value is formatted.
    return [](const TField *AField) { return AField ? TDataSetModel::DateTimeText(AField->Value()) : QString(); };
}
} // namespace

TNoteAllFieldsFrame::TNoteAllFieldsFrame(QWidget *AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("NoteAllFieldsFrame"));
    AddFieldRow(QString(), QStringLiteral("C_Title"), QStringLiteral("标题"));
    AddFieldRow(QString(), QStringLiteral("C_CreationTime"), QStringLiteral("创建时间"), DateTimeText(), true);
    AddFieldRow(QString(), QStringLiteral("C_LastModificationTime"), QStringLiteral("更改时间"), DateTimeText(), true);
}

void RegisterNoteAllFieldsFramUnit()
{
    TInfoDetailsFrame::RegisterDetailsFrameClass(TNote::ClassInfo(), TInfoDetailsFrameClass::Of<TNoteAllFieldsFrame>());
}
