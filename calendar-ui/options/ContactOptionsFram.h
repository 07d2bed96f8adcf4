#pragma once

#include "calendar-ui/options/OptionsBaseFram.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

// The contact page: how names are entered and shown, the captions of the four messenger fields,
// the default reminder lead of birthdays and anniversaries, and the default country.
class TContactOptionsFrame : public TOptionsBaseFrame
{
    Q_OBJECT
public:
    explicit TContactOptionsFrame(QWidget *AParent = nullptr);

    QString GetPageCaption() const override;
    void Validate(const TShowPageProc &AShowPage) override;
    void LoadOptions() override;
    quint8 SaveOptions() override;

    QComboBox *cbEnterContactNameKind;
    QComboBox *cbEnterPartialNameOrder;
    QComboBox *cbDefaultFullNameOrder;
    QComboBox *cbDefaultEngFullNameOrder;
    QComboBox *cbDefaultContactTitleOrder;
    QLineEdit *edtIMTitles[4];
    QSpinBox *seRemindBirthdayBeforeDays;
    QSpinBox *seRemindAnniversaryBeforeDays;
    QLineEdit *edtDefaultCountry;
};
