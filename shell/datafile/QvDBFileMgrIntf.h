#pragma once

#include <QMenu>
#include <QObject>
#include <QStringList>

#include <exception>

class QWidget;

// Whether two names lead to the same file: links and "." or ".." are resolved, and letter case
// counts, since two names that differ only in case are two files here. A name that does not exist
// yet is compared through its resolved folder.
bool IsSameDataFile(const QString &AFileName1, const QString &AFileName2);
// The resolved absolute form IsSameDataFile compares.
QString CanonicalDataFileName(const QString &AFileName);
// Copies a data file, replacing ATarget only once the copy is complete, so a failed copy leaves an
// existing target as it was. Refuses to copy a file onto itself and to replace a read-only file or
// a file that another program holds open. The copy is writable. False with the reason in AError.
bool CopyDataFile(const QString &ASource, const QString &ATarget, QString &AError);
// The file has the read-only attribute: no write permission is set, or this user cannot write it.
bool IsFileReadOnly(const QString &AFileName);
// The file may be read, but nothing can be saved beside it: its folder may not be written (a
// data file needs a journal next to it for every change).
bool IsFolderReadOnly(const QString &AFileName);
// The information boxes of the data-file workflow: task-modal and top-most, without owner.
void ShowDataFileMessage(const QString &AText);
// The same for failures, with the error icon.
void ShowDataFileError(const QString &AText);
// The message of an error for the "可能原因是：" line of the workflow's messages.
QString ErrorText(const std::exception &AError);
QString CopyFailureMessage(const QString &ASource, const QString &ATarget, const QString &AError);

// The recently used data files, most recent first: at most five, stored under the keys "File1" to
// "File5". Adding a file moves it to the top; a file that is already listed (under any name that
// leads to the same file) is moved, never repeated.
class TRecentFilesList : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxItems = 5;
    static QString KeyPrefix()
    {
        return QStringLiteral("File");
    }

    explicit TRecentFilesList(QObject *AParent = nullptr);

    QStringList Items() const
    {
        return FItems;
    }
    // Empty names and repeats are dropped, and the list is cut to MaxItems.
    void SetItems(const QStringList &AItems);
    void Add(const QString &AFileName);
    void Remove(const QString &AFileName);
    int IndexOf(const QString &AFileName) const;

    // One action per file ("&1 /path/name.qvf"), after the actions already in the menu; choosing
    // one emits Click with the file's name.
    void FillMenu(QMenu *AMenu);

signals:
    void Changed();
    void Click(const QString &AFileName);

private:
    QStringList FItems;
};

// What the data-file manager needs from the window that drives it (the main window).
class IQvDBFileMgrClient
{
public:
    virtual ~IQvDBFileMgrClient() = default;
    virtual TRecentFilesList *GetRecentFilesList() = 0;
    // Whether the open file may be closed now (the open windows agree).
    virtual bool CanCloseFile() = 0;
    // The open file is about to close (also before it is replaced by another).
    virtual void BeforeCloseFile() = 0;
    // Save as: whether the open file may be closed for a copy of it. The open windows agree now,
    // and what they are told to save goes into the copy once it is written (SaveIntoCopy), not
    // into the file copied, which may be gone.
    virtual bool CanCloseFileForCopy()
    {
        return CanCloseFile();
    }
    // The copy stands in the open file's place: the windows save what they were told to.
    virtual void SaveIntoCopy()
    {
    }
    // The copy was not made: the windows keep their changes as before.
    virtual void CopyNotMade()
    {
    }
    // A file has been opened or created and is now the current one.
    virtual void FileOpened() = 0;
    // The data that was open is open again: in the copy a save as made, in the same file after a
    // password change or a copy that failed. The window may go on where the user was.
    virtual void FileReopened()
    {
        FileOpened();
    }
    // The window that owns the manager's dialogs; nullptr for the active window.
    virtual QWidget *GetOwnerForm() = 0;
};
