/*
 * Builds the shared rename dialog and its use for folders. TEditNameBaseForm lays out the old-name
 * label, the new-name field and the OK and Cancel buttons, and routes OK to the virtual
 * btnOKClick; a derived form calls SetOldName once it knows the name. TEditFolderForm loads an
 * existing folder by id. On OK it sets the trimmed name, validates it through the data checker and
 * saves the folder straight away.
 */
#include "shell/folders/EditFolderFrm.h"

#include "foundation/ui/kqDialogButtons.h"
#include "model/records/Folder.h"
#include "shell/folders/SelectFolderFrm.h"
#include "platform/system/SysUtils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// TEditNameBaseForm

TEditNameBaseForm::TEditNameBaseForm(QWidget *AOwner, const QString &AName, const QString &ACaption, const QSize &ASize,
                                     const QString &AOldCaption, const QString &ANewCaption)
    : TDataEditorBaseForm(AOwner)
{
    setObjectName(AName);
    setWindowTitle(ACaption);
    setWindowFlag(Qt::Dialog);
    resize(ASize);

    auto *lblOldName = new QLabel(AOldCaption, this);
    stOldName = new QLabel(this);
    stOldName->setObjectName(QStringLiteral("stOldName"));
    // Plain text, so a name that contains markup is shown as typed rather than rendered.
    stOldName->setTextFormat(Qt::PlainText);
    auto *lblNewName = new QLabel(ANewCaption, this);
    edtNewName = new QLineEdit(this);
    edtNewName->setObjectName(QStringLiteral("edtNewName"));
    lblNewName->setBuddy(edtNewName);
    QHBoxLayout *buttons = TkqDialogButtons::CreateOKCancel(this, btnOK, btnCancel);

    auto *grid = new QGridLayout;
    grid->addWidget(lblOldName, 0, 0);
    grid->addWidget(stOldName, 0, 1);
    grid->addWidget(lblNewName, 1, 0);
    grid->addWidget(edtNewName, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // The lambda calls the pure virtual slot, so each derived form's override runs; the base class
    // has no implementation of its own.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TEditNameBaseForm::SetOldName(const QString &AName)
{
    stOldName->setText(AName);
    edtNewName->setText(AName);
    edtNewName->selectAll();
    edtNewName->setFocus();
}

void TEditNameBaseForm::FillControlFieldMap(TCtrlFieldMap *AMap)
{
    AMap->Add(edtNewName, QStringLiteral("C_Name"));
}

// ---------------------------------------------------------------------------------------------
// TEditFolderForm

TEditFolderForm::TEditFolderForm(int AFolderID, QWidget *AOwner)
    : TEditNameBaseForm(AOwner, QStringLiteral("EditFolderForm"), QStringLiteral("编辑文件夹"), QSize(340, 120),
                        QStringLiteral("旧文件夹名称:"), QStringLiteral("新文件夹名称:"))
{
    TDomainPtr<TFolder> folder = TFolder::Create(AFolderID, false);
    KQ_ASSERT(!folder->IsNew());
    // Ownership moves from the typed pointer to the generic one, and GetFolder casts it back.
    FFolder.reset(folder.release());
    SetOldName(FFolder->GetName());
}

TEditFolderForm::~TEditFolderForm() = default;

TFolder *TEditFolderForm::GetFolder() const
{
    return static_cast<TFolder *>(FFolder.get());
}

void TEditFolderForm::ValidateFolder(TDomainObject *AObject)
{
    AObject->Validate();
}

void TEditFolderForm::btnOKClick()
{
    TFolder *folder = GetFolder();
    // The name is trimmed, so " Work " is saved as "Work"; a name that fails validation leaves the
    // dialog open and nothing is saved.
    folder->SetName(edtNewName->text().trimmed());
    if (!TkqDataChecker::CheckDomainMethod(folder, this,
                                           TMethod<TDomainObject *>(this, &TEditFolderForm::ValidateFolder)))
        return;
    // The folder is saved at once, so the new name is written before the dialog closes with OK.
    folder->Save();
    SetModalResult(mrOk);
}

bool TEditFolderForm::Execute(int AFolderID, QWidget *AOwner)
{
    TEditFolderForm form(AFolderID, TSelectFolderForm::OwnerForm(AOwner));
    TSelectFolderForm::CenterOnOwner(&form);
    return form.ShowModal() == mrOk;
}
