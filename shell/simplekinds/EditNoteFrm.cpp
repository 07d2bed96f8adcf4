/*
 * Builds the note edit window directly on the base edit window, with no tabs. The subject edit
 * sits in a small grid, the rich-text body takes the spare height, and the links frame sits at the
 * bottom. After each load the body and the links are pointed at the record, and focus starts on
 * the subject.
 */
#include "shell/simplekinds/EditNoteFrm.h"

#include "shell/editwindow/EditInfoContactsCategoriesFram.h"
#include "foundation/richtext/kqDBRichViewEditFram.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TEditNoteForm::TEditNoteForm(QObject *AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditNoteForm"));
    setWindowTitle(QStringLiteral("备忘"));
    resize(560, 480);

    auto *fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("pnlFields"));
    auto *grid = new QGridLayout(fields);
    grid->setColumnStretch(1, 1);
    edtTitle = TSimpleKindEditUtils::AddEdit(grid, QStringLiteral("主题:"), QStringLiteral("edtTitle"));
    ClientLayout()->addWidget(fields);
    // The true argument gives the body the advanced toolbar, and stretch 1 below lets it grow with
    // the window.
    edtContent = TSimpleKindEditUtils::CreateCommentEditor(this, QStringLiteral("edtContent"), true);
    ClientLayout()->addWidget(edtContent, 1);
    frmLinks = new TEditInfoContactsCategoriesFrame(this);
    frmLinks->setObjectName(QStringLiteral("frmLinks"));
    ClientLayout()->addWidget(frmLinks);

    BindControl(edtTitle, QStringLiteral("C_Title"));
}

void TEditNoteForm::InfoLoaded()
{
    TEditInfoBaseForm::InfoLoaded();
    // This runs after the base load on every load, so the body follows the record now shown. A
    // null binding leaves the editor with no data source.
    TSimpleKindEditUtils::BindRichEditor(edtContent, dsInfo, QStringLiteral("C_Content"));
    frmLinks->SetInfo(GetInfo());
}

QWidget *TEditNoteForm::GetInitialFocusControl()
{
    return edtTitle;
}

void RegisterEditNoteFrmUnit()
{
    TEditInfoBaseForm::RegisterEditorClass(TEditInfoFormClass::Of<TEditNoteForm>());
}
