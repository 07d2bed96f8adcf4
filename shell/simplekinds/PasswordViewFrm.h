#pragma once

#include "platform/widgets/GridView.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "model/records/PasswordObject.h"

// Column declarations that the list pages of the simple kinds share.
class TSimpleKindViewUtils
{
public:
    // The picture column at the front: the kind's image on every row, no text, not sortable, not
    // editable, never offered in the column chooser. Named after the grid view with "Icon" appended.
    static TGridColumnDef IconColumn(TGridView *AView, int AImageIndex);
    // A text column; a masked one shows one "*" per character and is not edited in the grid, so the
    // secret never appears in a cell editor.
    static TGridColumnDef Column(const QString &AFieldName, const QString &ACaption, int AWidth,
                                 TColumnDisplay ADisplay = TColumnDisplay::cdDefault, bool AVisible = true);
    // Short date, a blank and short time. Left editable like the other columns, so that find,
    // import and export offer it.
    static TGridColumnDef DateTimeColumn(const QString &AFieldName, const QString &ACaption, int AWidth);
    // Declares the columns and the initial sort, and keeps the icon column out of customization.
    static void SetupGrid(TGridView *AView, const QList<TGridColumnDef> &AColumns, const QString &ASortField,
                          bool ADescending);
};

// The list of passwords: title (sorted), user name, account, the password masked and the related
// address.
class TPasswordViewForm : public TInfoViewBaseForm
{
    Q_OBJECT
    KQ_INFO_VIEW_CLASS(TPassword)
public:
    explicit TPasswordViewForm(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the list page of TPassword.
void RegisterPasswordViewFrmUnit();
