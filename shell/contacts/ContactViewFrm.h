#pragma once

#include "model/contacts/Contact.h"
#include "shell/listpage/InfoViewBaseFrm.h"

// The captions of the contact's columns, shared by the list page and the all-fields frame; the
// instant-messenger columns C_IM to C_IM4 take theirs from the options.
class TContactFieldCaptions
{
public:
    // Empty for a column without a caption of its own.
    static QString Caption(const QString &AFieldName);
    static QString GenderText(const QVariant &AValue);
    // Every captioned column in the list page's order, C_IM to C_IM4 last.
    static const QStringList &Fields();
    // The columns of Fields() from AFirst to ALast, both included.
    static QStringList Fields(const QString &AFirst, const QString &ALast);
};

// The list of contacts: icon, name, company, the first business, home and mobile phone and the
// first e-mail address shown; every other column of the contact can be shown through the column
// customizer. The four instant-messenger columns are captioned after the options.
class TContactViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TContact)
public:
    explicit TContactViewForm(QWidget *AOwner = nullptr);
    ~TContactViewForm() override;

    // The main window offers the new event, task and diary entry linked to the selected contacts.
    bool SupportsContactActions() override;

    // Sorts by "表示为" ascending when that column is shown, else by "姓名" when that one is shown,
    // else leaves the sort alone. The saved layout does not hear of it (the grid's sort signal is
    // held meanwhile), so the layout's own order is what the next load applies.
    void ApplyTitleSortOrder();
    // Captions of C_IM to C_IM4 from the options' IM1Title to IM4Title.
    void ApplyIMTitles();
    // Option changes: the contact group renames the instant-messenger columns.
    void OptionsChanged(quint8 AChangedBits);

    // The columns, and the year, month and day of the birthday, which files of some address books
    // give in three columns.
    void GetImportableFields(TFieldNameDisplayNamePairDynArray &AFields) override;

private:
    bool FOptionsSubscribed = false;
};

// Start-up registration of the unit: the list page of TContact.
void RegisterContactViewFrmUnit();
