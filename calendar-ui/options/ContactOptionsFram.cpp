/*
 * The contact page: LoadOptions fills five enum combos, the four messenger captions, two
 * reminder-lead spin boxes and the default country from TOptions, Validate checks the captions,
 * and SaveOptions writes all of them back and returns ocbContact when any value differed. Text
 * values are trimmed before being compared and stored, so added surrounding spaces alone count as
 * no change. Each combo item carries its enum value as item data, which ComboValue reads back.
 */
#include "calendar-ui/options/ContactOptionsFram.h"

#include "model/contacts/Contact.h"
#include "model/contacts/ContactTypes.h"
#include "model/options/Options.h"
#include "model/options/OptionsNotificationMgr.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
// Not editable, so the combo can only hold one of the values FillCombo put in.
QComboBox *MakeCombo(QWidget *AParent, const char *AName)
{
    auto *combo = new QComboBox(AParent);
    combo->setObjectName(QLatin1String(AName));
    combo->setEditable(false);
    return combo;
}

// Clears the combo first so repeated loads do not pile up items, then adds each item with its
// Value as data and selects AValue; an unknown value selects the first item and an empty list
// selects nothing.
void FillCombo(QComboBox *ACombo, void (*AFill)(TEnumItems &), int AValue)
{
    TEnumItems items;
    AFill(items);
    ACombo->clear();
    for (const TEnumItem &item : std::as_const(items))
        ACombo->addItem(item.Text, item.Value);
    const int index = ACombo->findData(AValue);
    ACombo->setCurrentIndex(index >= 0 ? index : (ACombo->count() > 0 ? 0 : -1));
}

// With no current item currentData is an invalid QVariant, and toInt gives 0.
int ComboValue(const QComboBox *ACombo)
{
    return ACombo->currentData().toInt();
}

// Reminder leads from 0 to 100 days; a larger stored value is clamped when LoadOptions sets it.
QSpinBox *MakeDays(QWidget *AParent, const char *AName)
{
    auto *spin = new QSpinBox(AParent);
    spin->setObjectName(QLatin1String(AName));
    spin->setRange(0, 100);
    return spin;
}
} // namespace

TContactOptionsFrame::TContactOptionsFrame(QWidget *AParent) : TOptionsBaseFrame(AParent)
{
    setObjectName(QStringLiteral("ContactOptionsFrame"));
    cbEnterContactNameKind = MakeCombo(this, "cbEnterContactNameKind");
    cbEnterPartialNameOrder = MakeCombo(this, "cbEnterPartialNameOrder");
    cbDefaultFullNameOrder = MakeCombo(this, "cbDefaultFullNameOrder");
    cbDefaultEngFullNameOrder = MakeCombo(this, "cbDefaultEngFullNameOrder");
    cbDefaultContactTitleOrder = MakeCombo(this, "cbDefaultContactTitleOrder");
    // Object names run edtIM1Title to edtIM4Title, matching the 1-based numbers TOptions uses for
    // the captions.
    for (int i = 0; i < 4; ++i)
    {
        edtIMTitles[i] = new QLineEdit(this);
        edtIMTitles[i]->setObjectName(QStringLiteral("edtIM%1Title").arg(i + 1));
    }
    seRemindBirthdayBeforeDays = MakeDays(this, "seRemindBirthdayBeforeDays");
    seRemindAnniversaryBeforeDays = MakeDays(this, "seRemindAnniversaryBeforeDays");
    edtDefaultCountry = new QLineEdit(this);
    edtDefaultCountry->setObjectName(QStringLiteral("edtDefaultCountry"));

    auto *names = new QGroupBox(QStringLiteral("姓名、表示为"), this);
    auto *namesForm = new QFormLayout(names);
    namesForm->addRow(QStringLiteral("输入姓名方式:"), cbEnterContactNameKind);
    namesForm->addRow(QStringLiteral("输入姓名顺序:"), cbEnterPartialNameOrder);
    namesForm->addRow(QStringLiteral("默认全名顺序:"), cbDefaultFullNameOrder);
    namesForm->addRow(QStringLiteral("默认英文名顺序:"), cbDefaultEngFullNameOrder);
    namesForm->addRow(QStringLiteral("默认表示为顺序:"), cbDefaultContactTitleOrder);

    auto *messengers = new QGroupBox(QStringLiteral("即时通信程序类型"), this);
    auto *messengerGrid = new QGridLayout(messengers);
    // Two captions per row: i / 2 is the row and (i % 2) * 2 the label column, so caption 3 (i =
    // 2) goes to row 1, label in column 0 and box in column 1.
    for (int i = 0; i < 4; ++i)
    {
        auto *label = new QLabel(QStringLiteral("%1:").arg(i + 1), messengers);
        // The buddy ties the label to its box so focusing the label moves to the box.
        label->setBuddy(edtIMTitles[i]);
        messengerGrid->addWidget(label, i / 2, (i % 2) * 2);
        messengerGrid->addWidget(edtIMTitles[i], i / 2, (i % 2) * 2 + 1);
    }

    auto *other = new QGroupBox(QStringLiteral("其他"), this);
    auto *otherForm = new QFormLayout(other);
    otherForm->addRow(QStringLiteral("默认生日提醒提前天数:"), seRemindBirthdayBeforeDays);
    otherForm->addRow(QStringLiteral("默认纪念日提醒提前天数:"), seRemindAnniversaryBeforeDays);
    otherForm->addRow(QStringLiteral("默认国家/地区:"), edtDefaultCountry);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(names);
    layout->addWidget(messengers);
    layout->addWidget(other);
    layout->addStretch();
}

QString TContactOptionsFrame::GetPageCaption() const
{
    // The page caption comes from the contact class's metadata, not from a literal.
    return static_cast<const TInfoObjectClass *>(TContact::ClassInfo())->GetItemCaption();
}

// Captions are checked in order after trimming; a blank or spaces-only caption fails, and each one
// is compared without regard to case with those before it, so "QQ" in box 1 and "qq" in box 3 flag
// box 3.
void TContactOptionsFrame::Validate(const TShowPageProc &AShowPage)
{
    for (int i = 0; i < 4; ++i)
    {
        const QString title = edtIMTitles[i]->text().trimmed();
        if (title.isEmpty())
            ValidationFailed(AShowPage, edtIMTitles[i], QStringLiteral("%1不能为空！").arg(QStringLiteral("名称")));
        // A title like an earlier one is the one to change.
        for (int j = 0; j < i; ++j)
            if (title.compare(edtIMTitles[j]->text().trimmed(), Qt::CaseInsensitive) == 0)
                ValidationFailed(AShowPage, edtIMTitles[i], QStringLiteral("%1不能重复！").arg(QStringLiteral("名称")));
    }
}

void TContactOptionsFrame::LoadOptions()
{
    TOptions *options = TOptions::GetInstance();
    FillCombo(cbEnterContactNameKind, &TContactTypesUtils::FillEnterContactNameKindItems,
              options->GetEnterContactNameKind());
    FillCombo(cbEnterPartialNameOrder, &TContactTypesUtils::FillEnterPartialNameOrderItems,
              options->GetEnterPartialNameOrder());
    FillCombo(cbDefaultFullNameOrder, &TContactTypesUtils::FillFullNameOrderItems, options->GetDefaultFullNameOrder());
    FillCombo(cbDefaultEngFullNameOrder, &TContactTypesUtils::FillFullNameOrderItems,
              options->GetDefaultEngFullNameOrder());
    FillCombo(cbDefaultContactTitleOrder, &TContactTypesUtils::FillTitleOrderItems,
              options->GetDefaultContactTitleOrder());
    // TOptions numbers the captions from 1, the array from 0.
    for (int i = 0; i < 4; ++i)
        edtIMTitles[i]->setText(options->GetIMTitle(i + 1));
    seRemindBirthdayBeforeDays->setValue(options->GetDefaultRemindBirthdayBeforeDays());
    seRemindAnniversaryBeforeDays->setValue(options->GetDefaultRemindAnniversaryBeforeDays());
    edtDefaultCountry->setText(options->GetDefaultCountry());
}

quint8 TContactOptionsFrame::SaveOptions()
{
    TOptions *options = TOptions::GetInstance();
    // A half-typed number counts as what the box shows once it is left.
    seRemindBirthdayBeforeDays->interpretText();
    seRemindAnniversaryBeforeDays->interpretText();
    // Each widget is compared with its stored value before any setter runs; combos by their item
    // data, the country by its trimmed text.
    bool changed = ComboValue(cbEnterContactNameKind) != options->GetEnterContactNameKind() ||
                   ComboValue(cbEnterPartialNameOrder) != options->GetEnterPartialNameOrder() ||
                   ComboValue(cbDefaultFullNameOrder) != options->GetDefaultFullNameOrder() ||
                   ComboValue(cbDefaultEngFullNameOrder) != options->GetDefaultEngFullNameOrder() ||
                   ComboValue(cbDefaultContactTitleOrder) != options->GetDefaultContactTitleOrder() ||
                   seRemindBirthdayBeforeDays->value() != options->GetDefaultRemindBirthdayBeforeDays() ||
                   seRemindAnniversaryBeforeDays->value() != options->GetDefaultRemindAnniversaryBeforeDays() ||
                   edtDefaultCountry->text().trimmed() != options->GetDefaultCountry();
    // Once changed is true the remaining captions are not compared.
    for (int i = 0; i < 4; ++i)
        changed = changed || edtIMTitles[i]->text().trimmed() != options->GetIMTitle(i + 1);

    options->SetEnterContactNameKind(ComboValue(cbEnterContactNameKind));
    options->SetEnterPartialNameOrder(ComboValue(cbEnterPartialNameOrder));
    options->SetDefaultFullNameOrder(ComboValue(cbDefaultFullNameOrder));
    options->SetDefaultEngFullNameOrder(ComboValue(cbDefaultEngFullNameOrder));
    options->SetDefaultContactTitleOrder(ComboValue(cbDefaultContactTitleOrder));
    for (int i = 0; i < 4; ++i)
        options->SetIMTitle(i + 1, edtIMTitles[i]->text().trimmed());
    options->SetDefaultRemindBirthdayBeforeDays(seRemindBirthdayBeforeDays->value());
    options->SetDefaultRemindAnniversaryBeforeDays(seRemindAnniversaryBeforeDays->value());
    options->SetDefaultCountry(edtDefaultCountry->text().trimmed());
    return changed ? ocbContact : 0;
}
