/*
 * Builds the details frame for a diary entry: a title row and two time rows, with both times shown
 * as a short date, a blank and a short time. The registration function links this frame class to
 * TDiary's class info, so diary records get this frame.
 */
#include "calendar-ui/diary/DiaryAllFieldsFram.h"

#include "model/records/Diary.h"
#include "platform/widgets/DataSetModel.h"

namespace
{
// Short date, a blank and short time.
TVerticalGrid::TDisplayFunc DateTimeText()
{
    // A missing field shows as empty text instead of being read.
    return [](const TField *AField) { return AField ? TDataSetModel::DateTimeText(AField->Value()) : QString(); };
}
} // namespace

TDiaryAllFieldsFrame::TDiaryAllFieldsFrame(QWidget *AOwner) : TInfoAllFieldsFrame(AOwner)
{
    setObjectName(QStringLiteral("DiaryAllFieldsFrame"));
    AddFieldRow(QString(), QStringLiteral("C_Title"), QStringLiteral("标题"));
    AddFieldRow(QString(), QStringLiteral("C_CreationTime"), QStringLiteral("创建时间"), DateTimeText(), true);
    AddFieldRow(QString(), QStringLiteral("C_LastModificationTime"), QStringLiteral("更改时间"), DateTimeText(), true);
}

void RegisterDiaryAllFieldsFramUnit()
{
    TInfoDetailsFrame::RegisterDetailsFrameClass(TDiary::ClassInfo(),
                                                 TInfoDetailsFrameClass::Of<TDiaryAllFieldsFrame>());
}
