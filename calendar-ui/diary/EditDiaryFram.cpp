/*
 * The diary's comment pane and editor body. It shows a day strip, an icon combo, a subject edit, a
 * rich-text content editor and a links frame. It is driven from two sides. SetDataSource binds the
 * icon, subject and content controls to a data set's current row and refreshes the read-only state
 * and the strip on every data event. SetInfo attaches the frame to one TDiary, whose change,
 * destroy and C_Date events redraw the day strip. The controls turn read-only when the frame is
 * read-only or the data set is inactive or empty.
 */
#include "calendar-ui/diary/EditDiaryFram.h"

#include "calendar-ui/calendar/QvCalendarUtils.h"
#include "calendar-ui/diary/DiaryUtils.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"
#include "model/records/Diary.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/DBRichTextEdit.h"
#include "shell/editwindow/EditInfoContactsCategoriesFram.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TEditDiaryFrame::TEditDiaryFrame(QWidget *AOwner) : TInfoCommentFrame(AOwner)
{
    setObjectName(QStringLiteral("EditDiaryFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    pnlDay = new QWidget(this);
    pnlDay->setObjectName(QStringLiteral("pnlDay"));
    // Auto-fill is needed for the palette's Window colour to be painted behind the strip.
    pnlDay->setAutoFillBackground(true);
    QPalette dayPalette = pnlDay->palette();
    dayPalette.setColor(QPalette::Window, QColor(0xDD, 0xE8, 0xF8));
    pnlDay->setPalette(dayPalette);
    auto *dayLayout = new QHBoxLayout(pnlDay);
    dayLayout->setContentsMargins(6, 3, 6, 3);
    lblDate = new QLabel(pnlDay);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    QFont dateFont = lblDate->font();
    dateFont.setBold(true);
    lblDate->setFont(dateFont);
    lblWeekAndDay = new QLabel(pnlDay);
    lblWeekAndDay->setObjectName(QStringLiteral("lblWeekAndDay"));
    dayLayout->addWidget(lblDate, 1);
    dayLayout->addWidget(lblWeekAndDay);
    layout->addWidget(pnlDay);

    auto *fields = new QWidget(this);
    auto *grid = new QHBoxLayout(fields);
    grid->setContentsMargins(4, 0, 4, 0);
    cbIconKind = new QComboBox(fields);
    cbIconKind->setObjectName(QStringLiteral("cbIconKind"));
    // The combo's items carry the kinds 0..11 as their item data, which is what the C_IconKind
    // binding works with.
    TDiaryUtils::FillIconKindItems(cbIconKind);
    cbIconKind->setMinimumWidth(80);
    auto *titleLabel = new QLabel(QStringLiteral("主题:"), fields);
    edtTitle = new QLineEdit(fields);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    // The subject is limited to 255 characters.
    edtTitle->setMaxLength(255);
    titleLabel->setBuddy(edtTitle);
    grid->addWidget(cbIconKind);
    grid->addWidget(titleLabel);
    grid->addWidget(edtTitle, 1);
    layout->addWidget(fields);

    edtContent = new TkqDBRichViewEditFrame(this);
    edtContent->setObjectName(QStringLiteral("edtContent"));
    edtContent->SetAdvancedEdit(true);
    layout->addWidget(edtContent, 1);

    frmLinks = new TEditInfoContactsCategoriesFrame(this);
    frmLinks->setObjectName(QStringLiteral("frmLinks"));
    layout->addWidget(frmLinks);
}

TEditDiaryFrame::~TEditDiaryFrame()
{
    // The frame detaches from the diary first so that the diary's listeners no longer call into
    // this frame. Then it drops the data-event connection and the content editor's data source.
    BindDiary(nullptr);
    FDataLink = TConnection();
    edtContent->SetDataSource(nullptr);
}

void TEditDiaryFrame::SetDataSource(TDataSet *ADataSource)
{
    // Passing the same source again rebinds nothing.
    if (ADataSource == FDataSource)
        return;
    // The old binding is deleted before a new one is made. The QPointer reads null if the binding
    // is already gone, and deleting null does nothing.
    delete FBinding.data();
    FDataSource = ADataSource;
    // The day strip follows the rows as the bound controls do: the first row of an empty list
    // comes without a move of the cursor.
    FDataLink = ADataSource ? ADataSource->OnDataEvent.Connect([this](TDataSet *, TDataEvent, int) {
        UpdateReadOnly();
        RefreshDayStrip();
    })
                            : TConnection();
    // With a null source no binding is created. The content editor still receives the null source.
    if (ADataSource)
    {
        FBinding = new TDataBinding(ADataSource, this);
        FBinding->Bind(cbIconKind, QStringLiteral("C_IconKind"));
        FBinding->Bind(edtTitle, QStringLiteral("C_Title"));
    }
    edtContent->SetDataSource(ADataSource);
    edtContent->SetDataField(QStringLiteral("C_Content"));
    UpdateReadOnly();
}

void TEditDiaryFrame::SetDataField(const QString &)
{
    // The content column is the diary's own; the frame knows it.
}

void TEditDiaryFrame::ReadOnlyChanged()
{
    frmLinks->SetReadOnly(IsReadOnly());
    UpdateReadOnly();
}

void TEditDiaryFrame::UpdateReadOnly()
{
    if (FDataSource == nullptr)
        return;
    // The controls are read-only when the frame is read-only or the data set has no current row.
    // For example, an editable frame over an active but empty data set stays read-only, so nothing
    // can be typed into an empty list.
    const bool readOnly = IsReadOnly() || !(FDataSource->Active() && !FDataSource->IsEmpty());
    // The content editor is switched only when its state actually differs.
    if (edtContent->rveMain->isReadOnly() != readOnly)
        edtContent->SetReadOnly(readOnly);
    edtTitle->setReadOnly(readOnly);
    cbIconKind->setEnabled(!readOnly);
}

void TEditDiaryFrame::SetInfo(TDomainObject *AInfo)
{
    auto *diary = dynamic_cast<TDiary *>(AInfo);
    KQ_ASSERT(AInfo == nullptr || diary != nullptr);
    BindDiary(diary);
}

void TEditDiaryFrame::BindDiary(TDiary *ADiary)
{
    // The previous diary is detached only when a different diary or none is given. Its field
    // handler is removed under the same GetRowSource condition it was added under.
    if (FDiary != ADiary && FDiary != nullptr)
    {
        FDiary->RemoveChangeListener(TMethod<TDomainObject *>(this, &TEditDiaryFrame::DiaryChanged));
        FDiary->RemoveDestroyListener(TMethod<TDomainObject *>(this, &TEditDiaryFrame::DiaryDestroyed));
        if (FDiary->GetRowSource())
            FDiary->RemoveFieldChangeHandler(QStringLiteral("C_Date"), TMethod<>(this, &TEditDiaryFrame::DateChanged));
        FDiary = nullptr;
    }
    // Binding the same diary again adds no second set of listeners, but the links and the strip
    // are still refreshed.
    if (ADiary != nullptr && FDiary != ADiary)
    {
        FDiary = ADiary;
        FDiary->AddChangeListener(TMethod<TDomainObject *>(this, &TEditDiaryFrame::DiaryChanged));
        FDiary->AddDestroyListener(TMethod<TDomainObject *>(this, &TEditDiaryFrame::DiaryDestroyed));
        if (FDiary->GetRowSource())
            FDiary->AddFieldChangeHandler(QStringLiteral("C_Date"), TMethod<>(this, &TEditDiaryFrame::DateChanged));
    }
    frmLinks->SetInfo(FDiary);
    RefreshDayStrip();
}

void TEditDiaryFrame::DiaryChanged(TDomainObject *)
{
    RefreshDayStrip();
}

void TEditDiaryFrame::DateChanged()
{
    RefreshDayStrip();
}

void TEditDiaryFrame::DiaryDestroyed(TDomainObject *AObject)
{
    // Only the bound entry's destruction clears the frame. The pointer is simply dropped; no
    // listener removal is attempted on the dying object.
    if (AObject == FDiary)
    {
        FDiary = nullptr;
        frmLinks->SetInfo(nullptr);
        RefreshDayStrip();
    }
}

void TEditDiaryFrame::RefreshDayStrip()
{
    const TDateTime date = FDiary ? FDiary->GetDate() : NullDateTime;
    // A zero date is treated like NullDateTime, and both labels are cleared.
    if (FDiary == nullptr || date == NullDateTime || date == 0)
    {
        lblDate->clear();
        lblWeekAndDay->clear();
        return;
    }
    lblDate->setText(TQvCalendarUtils::GetDateCaption(date));
    lblWeekAndDay->setText(TQvCalendarUtils::GetWeekAndDayText(date));
}
