#pragma once

#include "shell/datafile/QvDBFileMgrIntf.h"
#include "foundation/ui/kqDialogs.h"

#include <memory>

// The user's work with data files: the file at start-up, open (also from the recently used
// files), new, save as and password change, with their dialogs and messages. It talks to the
// window that drives it only through the client; the current file's name and password come from
// the data-file component.
class TQvDBFileMgr
{
public:
    // Loads the recently used files into the client's list.
    explicit TQvDBFileMgr(IQvDBFileMgrClient *AClient);
    // Writes the recently used files back.
    ~TQvDBFileMgr();
    TQvDBFileMgr(const TQvDBFileMgr &) = delete;
    TQvDBFileMgr &operator=(const TQvDBFileMgr &) = delete;

    // False when the user chose to quit. ARequestedFile (named on the command line) takes the
    // place of the recently used and the demo file.
    bool OpenStartupFile(const QString &ARequestedFile = QString());
    // AFileName may be empty (or missing): the open dialog asks. True when a file was opened.
    bool OpenFile(const QString &AFileName = QString());
    // True when a file was created and opened.
    bool NewFile(const QString &AFileName = QString());
    // True when the copy was opened.
    bool SaveAs();
    // Before the program ends, and before the open file closes for another: an open file whose
    // name no longer leads to it (its folder removed) holds data nowhere else, and one whose folder
    // became read-only takes no change any more; Save As is offered first. False when the user
    // stays.
    bool QuerySaveGoneFile();
    // True when the file was reopened with a new password.
    bool ChangePassword();

    bool CanCloseFile();
    void BeforeCloseFile();
    // The client's window, else the active window.
    QWidget *GetOwnerForm() const;

    // "我的信息.qvf" in the user's documents folder.
    static QString GetDefaultFileName();
    // Where the first start puts its copy of the demo file.
    static QString GetDemoCopyFileName();

    std::unique_ptr<TkqFileDialog> CreateOpenDialog() const;
    std::unique_ptr<TkqFileDialog> CreateOpenOrNewDialog() const;
    std::unique_ptr<TkqFileDialog> CreateSaveAsDialog() const;

private:
    // Opens AFileName with the password; shows why when it fails.
    bool OpenWithPassword(const QString &AFileName, const QString &APassword);
    // Nothing can be written into the file (a full disk, say): offers to open it read-only.
    bool OfferReadOnlyOpen(const QString &AFileName, const QString &APassword, const QString &AReason);
    // Repairs a file that was not closed normally and opens it, after asking.
    bool RepairAndOpen(const QString &AFileName, const QString &APassword);
    // Tells the client and closes the open file (save as and password change).
    void CloseCurrentFile();
    void FileOpened(const QString &AFileName, bool AAddToRecentFiles);
    void AddRecentFile(const QString &AFileName);
    QString CurrentFileName() const;

    IQvDBFileMgrClient *FClient;
};
