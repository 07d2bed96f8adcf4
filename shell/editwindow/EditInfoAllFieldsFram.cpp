/*
 * Builds the all-fields tab of an edit window: a row on top holding a labelled combo box, and
 * below it the all-fields frame registered for the record's domain class, which takes the
 * remaining height. The constructor asks the inner frame which field ranges it offers, fills the
 * combo with them, and selects the item whose data is 0. After that, each change of the combo
 * hands the chosen item's data to the inner frame as its field range. CreateIn places a new frame
 * in a parent's layout, and SetInfo rebinds the inner frame to another record.
 */
#include "shell/editwindow/EditInfoAllFieldsFram.h"

#include "shell/listpage/InfoDetailsFram.h"
#include "model/records/InfoObject.h"
#include "platform/system/SysUtils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TEditInfoAllFieldsFrame::TEditInfoAllFieldsFrame(QWidget *AOwner, TInfoObject *AInfo) : QFrame(AOwner)
{
    KQ_ASSERT(AInfo != nullptr);
    setObjectName(QStringLiteral("EditInfoAllFieldsFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    pnlFieldRangeTypes = new QFrame(this);
    pnlFieldRangeTypes->setObjectName(QStringLiteral("pnlFieldRangeTypes"));
    auto *top = new QHBoxLayout(pnlFieldRangeTypes);
    top->setContentsMargins(0, 0, 0, 0);
    lblFieldRangeTypes = new QLabel(QStringLiteral("选自:"), pnlFieldRangeTypes);
    lblFieldRangeTypes->setObjectName(QStringLiteral("lblFieldRangeTypes"));
    cboFieldRangeTypes = new QComboBox(pnlFieldRangeTypes);
    cboFieldRangeTypes->setObjectName(QStringLiteral("cboFieldRangeTypes"));
    lblFieldRangeTypes->setBuddy(cboFieldRangeTypes);
    top->addWidget(lblFieldRangeTypes);
    top->addWidget(cboFieldRangeTypes);
    top->addStretch(1);
    layout->addWidget(pnlFieldRangeTypes);

    const TInfoDetailsFrameClass *frameClass = TInfoAllFieldsFrame::FindAllFieldsFrameClass(AInfo->GetDomainClass());
    KQ_ASSERT(frameClass != nullptr);
    // qobject_cast gives nullptr when the registered class makes some other kind of frame, and the
    // assert that follows catches that case.
    FAllFieldsFrame = qobject_cast<TInfoAllFieldsFrame *>(frameClass->Create(this));
    KQ_ASSERT(FAllFieldsFrame != nullptr);
    FAllFieldsFrame->setFrameShape(QFrame::StyledPanel);
    // Stretch 1 lets the inner frame take all the height that the combo row leaves.
    layout->addWidget(FAllFieldsFrame, 1);
    FAllFieldsFrame->SetInfoDataSet(AInfo);
    FAllFieldsFrame->show();

    TFieldRangeItems items;
    FAllFieldsFrame->FillFieldRangeItems(items);
    for (const TFieldRangeItem &item : items)
        cboFieldRangeTypes->addItem(item.Caption, item.Range);
    // When no item carries 0, findData returns -1 and the combo starts with nothing selected. This
    // happens before the connect, so the starting choice never reaches FieldRangeChanged.
    cboFieldRangeTypes->setCurrentIndex(cboFieldRangeTypes->findData(0));
    // The choice applies at once, not when the combo loses the focus.
    connect(cboFieldRangeTypes, &QComboBox::currentIndexChanged, this, &TEditInfoAllFieldsFrame::FieldRangeChanged);
}

TEditInfoAllFieldsFrame::~TEditInfoAllFieldsFrame() = default;

TEditInfoAllFieldsFrame *TEditInfoAllFieldsFrame::CreateIn(QWidget *AParent, TInfoObject *AInfo)
{
    KQ_ASSERT(AParent != nullptr);
    auto *frame = new TEditInfoAllFieldsFrame(AParent, AInfo);
    QLayout *layout = AParent->layout();
    if (!layout)
    {
        // A parent without a layout gets a zero-margin vertical one, so the frame fills it.
        layout = new QVBoxLayout(AParent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(frame);
    frame->show();
    return frame;
}

void TEditInfoAllFieldsFrame::SetInfo(TInfoObject *AInfo)
{
    if (FAllFieldsFrame)
        FAllFieldsFrame->SetInfoDataSet(AInfo);
}

void TEditInfoAllFieldsFrame::FieldRangeChanged(int AIndex)
{
    // A cleared combo reports index -1, and that must not be read as a range.
    if (FAllFieldsFrame && AIndex >= 0)
        FAllFieldsFrame->SetFieldRange(cboFieldRangeTypes->itemData(AIndex).toInt());
}
