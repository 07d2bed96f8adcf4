/*
 * Builds the details frame for sticky notes and registers it for TStickyNote at start-up. It shows
 * the desktop flag as it is, while both time rows share one display function that formats dates.
 */
#include "shell/simplekinds/StickyNoteAllFieldsFram.h"

#include "platform/widgets/DataSetModel.h"
#include "model/records/StickyNote.h"

namespace
{
// Short date, a blank and short time.
TVerticalGrid::TDisplayFunc DateTimeText()
{
    // The display function gives an empty string when the row has no field, and otherwise formats
    // the field's value through TDataSetModel::DateTimeText.
    return [](const TField *AField) { return AField ? TDataSetModel::DateTimeText(AField->Value()) : QString(); };
}
} // namespace

TStickyNoteAllFieldsFrame::TStickyNoteAllFieldsFrame(QWidget *AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("StickyNoteAllFieldsFrame"));
    AddFieldRow(QString(), QStringLiteral("C_ShowOnDesktop"), QStringLiteral("在桌面显示"));
    // Both time rows pass the same display function and the trailing true; the desktop flag row
    // uses the defaults.
    AddFieldRow(QString(), QStringLiteral("C_CreationTime"), QStringLiteral("创建时间"), DateTimeText(), true);
    AddFieldRow(QString(), QStringLiteral("C_LastModificationTime"), QStringLiteral("更改时间"), DateTimeText(), true);
}

void RegisterStickyNoteAllFieldsFramUnit()
{
    TInfoDetailsFrame::RegisterDetailsFrameClass(TStickyNote::ClassInfo(),
                                                 TInfoDetailsFrameClass::Of<TStickyNoteAllFieldsFrame>());
}
