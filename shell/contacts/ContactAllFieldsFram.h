#pragma once

#include "shell/listpage/InfoDetailsFram.h"

// Every field of a contact, in the list page's details pane and on the contact edit window's
// "所有字段" tab. Besides the base's ranges it offers the business fields and the home fields; the
// instant-messenger rows are captioned after the options.
class TContactAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    enum TContactFieldRange : int
    {
        frBusinessFields = 3,
        frHomeFields = 4
    };

    explicit TContactAllFieldsFrame(QWidget *AOwner = nullptr);
    ~TContactAllFieldsFrame() override;

    // Business rows under "单位信息字段", home rows under "家庭信息字段"; the gender counts as
    // not filled in when it is not given (2).
    bool IsFieldRowVisible(QTreeWidgetItem *ARow, TField *AField) const override;
    // The base's ranges, then "单位信息字段" 3 and "家庭信息字段" 4.
    void FillFieldRangeItems(TFieldRangeItems &AItems) const override;

    void ApplyIMTitles();
    void OptionsChanged(quint8 AChangedBits);

private:
    bool FOptionsSubscribed = false;
};

// Start-up registration of the unit: the details frame of TContact.
void RegisterContactAllFieldsFramUnit();
