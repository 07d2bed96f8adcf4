#pragma once

#include "platform/system/Method.h"
#include "platform/system/SysUtils.h"
#include "foundation/db/kqDB.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The data file: at most one is open at a time. The data-file component owns the open file's
// connection, remembers its name and the user's password, creates, opens, checks and closes files,
// changes their passwords, compacts and repairs them, and tells its listeners when a file has been
// opened and when it is about to close.

class TQvDBFileBase;

class EQvDBFileException : public Exception
{
public:
    using Exception::Exception;
};

// The file was not closed through the program the last time it was open (or its creation was
// never followed by a close); the user is offered a repair.
class EQvDBFileNotCloseOK : public EQvDBFileException
{
public:
    using EQvDBFileException::EQvDBFileException;
};

// Writing into the file failed while it was being opened (a full disk, a folder that may not be
// written, an input/output error); nothing was changed, and the file may still be opened read-only.
class EQvDBFileCannotWrite : public EQvDBFileException
{
public:
    using EQvDBFileException::EQvDBFileException;
};

// A copy of the open file could not be written; the file stays open as it was.
class EQvDBFileCopyFailed : public EQvDBFileException
{
public:
    using EQvDBFileException::EQvDBFileException;
};

// Told when a data file has been opened (its name is not recorded yet: use the connection) and
// when it is about to close (its connection still works). Not owned by the component.
class IQvDBFileListener
{
public:
    virtual ~IQvDBFileListener() = default;
    virtual void FileOpened(TQvDBFileBase *AFile) = 0;
    virtual void FileClosing(TQvDBFileBase *AFile) = 0;
};

// The identity row of a data file (T_Common), read from the first row of a data set.
class TCommon
{
public:
    explicit TCommon(const IDataSetSourcePtr &ASource);
    bool C_CloseOK() const;
    bool C_CreateOK() const;
    QString C_FileFlag() const;
    int C_MajorVer() const;
    int C_MinorVer() const;
    int C_RevisionVer() const;

private:
    IDataSetSourcePtr FSource;
};

class TQvDBFileBase
{
public:
    using TFileClass = std::function<std::unique_ptr<TQvDBFileBase>()>;
    // Called before the open file closes (the data-file manager tells the main window).
    using TBeforeCloseCallback = TMethod<>;

    TQvDBFileBase();
    virtual ~TQvDBFileBase();
    TQvDBFileBase(const TQvDBFileBase &) = delete;
    TQvDBFileBase &operator=(const TQvDBFileBase &) = delete;

    // The identity of every data file of this program and the newest format version it reads.
    static QString FileFlag();
    static constexpr int MajorVersion = 1;
    static constexpr int MinorVersion = 0;
    static constexpr int RevisionVersion = 0;
    // A table of the connection's own, not of the file: the records and their copies that a copy
    // of many records fills for its statements. Its writes change no list's rows.
    static QString CopiedKeysTable()
    {
        return QStringLiteral("T_CopiedKeys");
    }

    // Class level ------------------------------------------------------------------------------
    // Frees the current instance (closing its file) and remembers the class to instantiate.
    static void RegisterFileClass(TFileClass AClass);
    template <class T> static void RegisterFileClass()
    {
        RegisterFileClass([] { return std::unique_ptr<TQvDBFileBase>(new T()); });
    }
    // Asserts that a class was registered; nullptr when there is none and ACreate is false.
    static TQvDBFileBase *GetInstance(bool ACreate = true);
    // Program end: closes the open file (listeners are told, the close flag is written), frees the
    // instance and forgets the class and every listener.
    static void Finalize();

    // Listeners in registration order; adding one twice keeps the first place.
    static void RegisterListener(IQvDBFileListener *AListener);
    static void UnregisterListener(IQvDBFileListener *AListener);

    // A step that puts right what a file written by an earlier version of the program may hold and
    // this version keeps right as it writes. The steps run in registration order as a file without
    // the mark below opens for writing, after its missing indexes were made and before anything is
    // read from it. A step that fails is logged and the file opens all the same.
    using TPutRightStep = void (*)(TkqConnectionBase *AConnection);
    static void RegisterPutRightStep(TPutRightStep AStep);
    static void UnregisterPutRightStep(TPutRightStep AStep);
    // The mark a file carries once its indexes are complete and every step above ran on it (a new
    // file carries it from the start): an open for writing of a file that has it runs none of that
    // work. Kept in the file's header (its user version), which earlier versions of the program
    // neither read nor change and which every copy of the file keeps; a file where something failed
    // goes without it, so that its next open tries again. A new index or step raises it by one, so
    // that the files marked before get it too.
    static constexpr int UpkeepMark = 1;

    // The prefix that turns a user password into the database password. It is part of the file
    // format: every existing file was keyed with it, so a different value opens none of them.
    static QString GetDatabasePasswordPrefix();
    static void SetDatabasePasswordPrefix(const QString &AValue);
    static QString MakeDatabasePassword(const QString &AUserPassword);
    // The key under which secret columns are scrambled; like the prefix, fixed for every file.
    static int GetScramblerKey();
    static void SetScramblerKey(int AValue);
    // A user password has at most GetMaxUserPasswordLength characters.
    int GetMaxUserPasswordLength() const;

    // Instance ---------------------------------------------------------------------------------
    TkqConnectionBase *GetConnection() const
    {
        return FConnection.get();
    }
    QString GetFileName() const
    {
        return FFileName;
    }
    QString GetPassword() const
    {
        return FPassword;
    }
    bool IsOpen() const
    {
        return FConnection != nullptr;
    }
    // The open file was opened without writing: changes cannot be saved into it.
    bool IsReadOnly() const
    {
        return IsOpen() && !CanWrite(FConnection.get());
    }

    // Opens a file and makes it the current one; the previous file is closed only once the new one
    // has opened and passed the check. A failure leaves the previous file open. Raises
    // EQvDBFileCannotWrite when the close flag cannot be written (see OpenReadOnly).
    void Open(const QString &AFileName, const QString &AUserPassword,
              const TBeforeCloseCallback &ABeforeClose = TBeforeCloseCallback());
    // The same without writing anything into the file: its close flag stays as it is, and every
    // change the user tries is refused by the file.
    void OpenReadOnly(const QString &AFileName, const QString &AUserPassword,
                      const TBeforeCloseCallback &ABeforeClose = TBeforeCloseCallback());
    // Creates a complete new file and makes it the current one, as Open does.
    void NewFile(const QString &AFileName, const QString &AUserPassword,
                 const TBeforeCloseCallback &ABeforeClose = TBeforeCloseCallback());
    // Tells the callback and every listener, writes the close flag and closes. Every listener is
    // told and the file is closed even when one of them fails; the first error is raised afterwards.
    void Close(const TBeforeCloseCallback &ABeforeClose = TBeforeCloseCallback());

    // The open file's name no longer leads to the file the connection holds: the file was deleted
    // or moved, or its folder was, or another file took its name. What the connection holds is
    // then nowhere else, and goes when the file closes.
    bool IsFileGone() const;

    // Save as: writes the open file, as a close leaves it, to ANewFileName under the same password
    // and closes it; the caller opens the copy. The copy is written from the open connection, not
    // from the file on disk, so it holds every record even when the file or its folder is gone;
    // then it stands in the file's place while the callback and the listeners are told the file
    // closes, so that what they hold goes into the copy (not into the file copied, which may be
    // gone), and the copy carries the close flag. It is made beside ANewFileName and takes
    // that name only when complete, with the permissions of the file it copies (writable by its
    // owner). Raises EQvDBFileCopyFailed when it cannot be written: nothing
    // is closed then, and the listeners are told the file opened again. An error of the closing
    // file itself (a listener, its close flag) is raised once the copy is in place and the file
    // closed.
    // ASaveIntoCopy runs first of all while the copy stands in the file's place (GetConnection is
    // the copy's): what the windows were told to save goes into the copy. Its error is the
    // copy's: nothing closes.
    void SaveCopyAndClose(const QString &ANewFileName,
                          const TBeforeCloseCallback &ABeforeClose = TBeforeCloseCallback(),
                          const std::function<void()> &ASaveIntoCopy = {});

    // A new open connection to a file that passed VerifyFile; the caller owns it.
    std::unique_ptr<TkqConnectionBase> OpenConnection(const QString &AFileName, const QString &AUserPassword);
    // Raises what OpenConnection raises.
    void TestPassword(const QString &AFileName, const QString &AUserPassword);
    bool IsPasswordProtected(const QString &AFileName);
    bool IsInvalidFile(const QString &AFileName);
    // Raises, without trying any password, what opening a file that can be no data file at all
    // raises: EkqDBCannotOpenFile (missing, a folder or FIFO, not readable) or
    // EkqDBInvalidFileFormat (a file of another kind).
    virtual void CheckFile(const QString &AFileName);
    // Raises EkqDBInvalidFileFormat or EQvDBFileNotCloseOK.
    void VerifyFile(TkqConnectionBase *AConnection);

    // A new open connection to a complete new file (created under a temporary name in the target
    // folder and put in place only when complete); the caller owns it.
    virtual std::unique_ptr<TkqConnectionBase> CreateFile(const QString &AFileName, const QString &AUserPassword);

    // Removes the temporary files in the folder of AFileName that a creation, compaction, password
    // change or save as of any data file there left behind when it was stopped midway (and their
    // journals): hidden files of this user named with this program's mark (".<name>.infokeeper-<12 hex>.tmp",
    // never another program's look-alike), which no process holds (every copy of the program holds
    // its temporary file's lock while it writes it). Run at every open and save as. Answers how many went.
    static int RemoveLeftoverTemporaryFiles(const QString &AFileName);

    // On a file that is not open. The file is rewritten into a new file, which replaces it only
    // when complete, with the old file's permissions, owner and group (as far as this user may
    // give them); afterwards it counts as closed normally.
    virtual void ChangePassword(const QString &AFileName, const QString &AOldPassword, const QString &ANewPassword);
    virtual void CompactDatabase(const QString &AFileName, const QString &AOldPassword, const QString &ANewPassword);
    virtual void Repair(const QString &AFileName, const QString &AOldPassword, const QString &ANewPassword);

protected:
    // Creates an empty database at AFileName (an empty file whose advisory lock the caller holds)
    // and returns a connection open on it.
    virtual std::unique_ptr<TkqConnectionBase> CreateDatabase(const QString &AFileName,
                                                              const QString &AUserPassword) = 0;
    virtual void CreateTables(TkqConnectionBase *AConnection) = 0;
    // Brings a file opened for writing, made by an earlier version of the program, up to what
    // CreateTables makes now where no row changes (an index it lacks). The open never fails for it:
    // what cannot be made is left out and the file opens as it is. Answers whether everything was
    // made. Run only on a file without the upkeep mark.
    virtual bool CompleteSchema(TkqConnectionBase *AConnection)
    {
        Q_UNUSED(AConnection);
        return true;
    }
    // The upkeep mark the file of AConnection carries (0 for none) and its writing.
    virtual int ReadUpkeepMark(TkqConnectionBase *AConnection)
    {
        Q_UNUSED(AConnection);
        return UpkeepMark;
    }
    virtual void WriteUpkeepMark(TkqConnectionBase *AConnection, int AMark)
    {
        Q_UNUSED(AConnection);
        Q_UNUSED(AMark);
    }
    virtual std::unique_ptr<TkqConnectionBase> NewConnection() = 0;
    // A connection that opens its file without writing to it.
    virtual std::unique_ptr<TkqConnectionBase> NewReadOnlyConnection() = 0;
    // A connection that opens its file without taking the advisory lock: the caller holds it (a
    // copy being written), so a connection that took it would find the file in use.
    virtual std::unique_ptr<TkqConnectionBase> NewUnlockedConnection() = 0;
    // The key that the open connection derived from its password, in the form its Open takes as
    // the password without deriving it again; empty when there is none. A probe of a file keeps it
    // for the open of the same file that follows, so that a start derives the key once.
    virtual QByteArray DerivedKey(TkqConnectionBase *AConnection) const = 0;
    // The longest database password the file format accepts.
    virtual int GetMaxPasswordLength() const = 0;
    // Writes a complete copy of the open database of AConnection to AFileName (which does not
    // exist), keyed with ADatabasePassword.
    virtual void ExportDatabase(TkqConnectionBase *AConnection, const QString &AFileName,
                                const QString &ADatabasePassword) = 0;
    // Whether the connection may write (a file opened read-only keeps its close flag).
    virtual bool CanWrite(TkqConnectionBase *AConnection) const;

    void InsertInitialRows(TkqConnectionBase *AConnection);
    virtual void BeforeClose();
    void SetCloseOK(TkqConnectionBase *AConnection, bool AValue);
    // Writes the close flag of a file that was open for writing as it closes (SetCloseOK), so that
    // it opens again without a repair.
    virtual void MarkClosedNormally(TkqConnectionBase *AConnection);
    // Writes the database of ASource to ATempFile (an empty file whose lock the caller holds) under
    // the database password of AUserPassword, marked as closed normally. A failure leaves no
    // ATempFile.
    void WriteClosedCopy(TkqConnectionBase *ASource, const QString &ATempFile, const QString &AUserPassword);
    // A connection to AFileName opened with the database password of AUserPassword, unchecked.
    std::unique_ptr<TkqConnectionBase> OpenRawConnection(const QString &AFileName, const QString &AUserPassword);

private:
    // On a file opened for writing without the upkeep mark: its missing indexes, the put-right
    // steps, and the mark once all of them succeeded.
    void KeepUp(TkqConnectionBase *AConnection);
    void AttachConnection(std::unique_ptr<TkqConnectionBase> AConnection, const QString &AFileName,
                          const QString &AUserPassword, const TBeforeCloseCallback &ABeforeClose);
    // Takes note of the file the name leads to now (IsFileGone).
    void RememberFileIdentity();
    // Calls ANotify for every listener registered when the call starts; returns the first error.
    std::exception_ptr NotifyListeners(const std::function<void(IQvDBFileListener *)> &ANotify);

    std::unique_ptr<TkqConnectionBase> FConnection;
    QString FFileName;
    QString FPassword;
    // Which file the name led to when it opened (device and inode), and its permission bits.
    quint64 FDevice = 0;
    quint64 FInode = 0;
    quint32 FMode = 0;
};

// The open file's connection; nullptr when no file is open.
TkqConnectionBase *GetDataFileConnection();

// Where the default layouts of a new file come from: the list pages and the calendar task pane
// know them, and register a provider at start-up. Without one the layout columns of a new file
// stay NULL and the pages fall back to their own defaults.
class IDefaultLayoutProvider
{
public:
    virtual ~IDefaultLayoutProvider() = default;
    // The grid layout of the calendar task pane as setting text; empty for none.
    virtual QString GetCalendarTaskPaneGridViewSettingText() = 0;
    // The template view setting of an information class: false when no list page is registered for
    // it, else its grid layout and its general view setting as setting texts.
    virtual bool GetDefaultViewSettingTexts(const QString &AInfoClassName, QString &AGridViewSetting,
                                            QString &AGeneralViewSetting) = 0;
};

class TDefaultLayoutRegistry
{
public:
    // Not owned; nullptr removes it.
    static void SetProvider(IDefaultLayoutProvider *AProvider);
    static IDefaultLayoutProvider *GetProvider();
};
