#pragma once

#include "foundation/ui/kqBaseFrm.h"
#include "foundation/db/kqDB.h"

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TDomainClass;
class TInfoObject;
class TkqTreeView;

// Deletes a folder that holds records, after asking what becomes of them: they move to another
// folder, or they leave this folder (records in no other folder go to the recycle bin).
class TQueryDeleteFolderForm : public TkqBaseForm
{
    Q_OBJECT
public:
    // ARecords: the folder's undeleted records (kept by the dialog).
    TQueryDeleteFolderForm(int AInfoTypeID, int AFolderID, const IDataSetSourcePtr &ARecords, QWidget *AOwner);
    ~TQueryDeleteFolderForm() override;

    // True when the folder was deleted. An empty folder is only asked about with a message box.
    static bool Execute(int AInfoTypeID, int AFolderID, QWidget *AOwner);
    // The folder's records that are not in the recycle bin, read-only.
    static IDataSetSourcePtr SelectRecordsOfFolder(int AInfoTypeID, int AFolderID);

    // The target of the move option; MinInt when no folder is selected.
    int GetTargetFolderID() const;

    QLabel *lblPrompt = nullptr;
    QRadioButton *rbMoveToOtherFolder = nullptr;
    TkqTreeView *tvFolderList = nullptr;
    QRadioButton *rbDeleteAllRecords = nullptr;
    QLabel *lblProgressPrompt = nullptr;
    QProgressBar *pbProgress = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnOKClick();

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void SetWorking(bool AWorking);
    // Runs AAction on each record of the folder, loaded connected, with the progress shown.
    void ForEachRecord(const QString &APrompt, const std::function<void(TInfoObject *)> &AAction);
    void MoveRecords(int ATargetFolderID, const QString &ATargetName);
    void DeleteRecords();
    void UpdateControls();

    int FInfoTypeID;
    const TDomainClass *FInfoClass;
    int FFolderID;
    IDataSetSourcePtr FRecords;
    bool FWorking = false;
};
