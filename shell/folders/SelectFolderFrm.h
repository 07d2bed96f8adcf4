#pragma once

#include "platform/system/SysUtils.h"
#include "foundation/ui/kqBaseFrm.h"

#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeWidget;
class TInfoObject;
class TkqTreeView;

// Asked for the chosen folder before the dialog closes with OK; false refuses it, and AMessage
// tells the user why.
using TSelectFolderValidate = std::function<bool(void *AData, int AFolderID, QString &AMessage)>;

// One folder of a kind: the target of a copy or of a folder move.
class TSelectFolderForm : public TkqBaseForm
{
    Q_OBJECT
public:
    TSelectFolderForm(int AInfoTypeID, int AFolderID, QWidget *AOwner);
    ~TSelectFolderForm() override;

    // Empty APrompt and ACaption keep the defaults. On OK AFolderID is the chosen folder (MinInt when
    // none is selected).
    static bool SelectFolder(int AInfoTypeID, int &AFolderID, QWidget *AOwner,
                             const TSelectFolderValidate &AValidate = TSelectFolderValidate(),
                             void *AValidateData = nullptr, const QString &APrompt = QString(),
                             const QString &ACaption = QString());
    // Copies AInfo into a chosen folder as a new record; true when the copy was saved. AInfo itself
    // stays as it is.
    static bool Execute(TInfoObject *AInfo, int AFolderID, QWidget *AOwner);
    // The folder of a kind that copies go to, starting at AFolderID: OK needs a folder selected.
    // False when cancelled.
    static bool SelectCopyTarget(int AInfoTypeID, int &AFolderID, QWidget *AOwner);
    // Saves a copy of AInfo, linked only to AFolderID, as a new record; returns its id.
    static int CopyInfoToFolder(TInfoObject *AInfo, int AFolderID);

    // Moves a folder under a chosen parent: the folder itself and its sub-folders are refused as
    // targets, and a name already used below the target fails the folder's name check. True when
    // the folder was saved at its new place.
    static bool MoveFolder(int AFolderID, QWidget *AOwner);
    // The validation MoveFolder uses; AData points to the id (int) of the folder being moved.
    static bool ValidateMoveTarget(void *AData, int AFolderID, QString &AMessage);

    // The window that owns a dialog opened for AOwner: AOwner's window, else the main form.
    static QWidget *OwnerForm(QWidget *AOwner);
    // Puts a dialog in the middle of the window that owns it.
    static void CenterOnOwner(QWidget *AForm);
    // The common look of the dialogs' folder trees (not edited in place, selection kept visible, no
    // root lines) and the shared small images on nodes that FillFolderTree made.
    static void PrepareFolderTree(QTreeWidget *ATree);
    static void ApplyFolderIcons(QTreeWidget *ATree);
    // Fills a dialog's tree with the folders of a kind, with their images, all expanded; the node
    // of ACurrentFolderID, when listed, becomes the current one and is scrolled into view.
    static void LoadFolderTree(QTreeWidget *ATree, int AInfoTypeID, int ACurrentFolderID = MinInt);
    // "全部展开" (btnExpandAll), expanding ATree.
    static QPushButton *CreateExpandAllButton(QWidget *AParent, QTreeWidget *ATree);

    void SetValidate(const TSelectFolderValidate &AValidate, void *AData)
    {
        FValidate = AValidate;
        FValidateData = AData;
    }
    void SetPrompt(const QString &APrompt);
    // MinInt when no folder is selected.
    int GetSelectedFolderID() const;
    int GetInfoTypeID() const
    {
        return FInfoTypeID;
    }

    QLabel *lblPrompt = nullptr;
    TkqTreeView *tvFolders = nullptr;
    QPushButton *btnExpandAll = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnOKClick();

private:
    int FInfoTypeID;
    TSelectFolderValidate FValidate;
    void *FValidateData = nullptr;
};
