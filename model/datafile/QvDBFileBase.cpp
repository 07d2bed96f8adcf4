#include "model/datafile/QvDBFileBase.h"

#include <exception>

#include "model/calendars/CalendarClasses.h"
#include "model/records/InfoTypeRegistry.h"
#include "foundation/core/kqMessages.h"
#include "platform/system/LockedTemporaryFile.h"
#include "platform/system/ScopeExit.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char *const SFileNotCloseOK = "文件未正常关闭。";
const char *const SFileInUseNotReplaced = "文件正被其他程序使用，不能覆盖。";

// This program's mark in the names of its temporary files (TLockedTemporaryFile): the clean-up of
// leftovers takes only the files named with it, never a look-alike that another program made. The
// unmarked names of earlier versions cannot be told from another program's, and stay.
QString TemporaryFileMarker()
{
    return QStringLiteral("infokeeper");
}

struct TClassState
{
    TQvDBFileBase::TFileClass FileClass;
    std::unique_ptr<TQvDBFileBase> Instance;
    QList<IQvDBFileListener *> Listeners;
    QList<TQvDBFileBase::TPutRightStep> PutRightSteps;
    QString PasswordPrefix = QStringLiteral("wpqz");
    int ScramblerKey = 66;
    IDefaultLayoutProvider *LayoutProvider = nullptr;
};

TClassState &State()
{
    static TClassState state;
    return state;
}

// One of a series of steps that must all run: a failure is kept, the first one only, to be raised
// once the series is done.
template <class F> void RunKeepingFirstError(std::exception_ptr &AFirstError, F &&AWork)
{
    try
    {
        AWork();
    }
    catch (...)
    {
        if (!AFirstError)
            AFirstError = std::current_exception();
    }
}

void RemoveIfExists(const QString &AFileName)
{
    if (QFileInfo::exists(AFileName))
        QFile::remove(AFileName);
}

// Puts the complete file ATempFile in place of ATarget. A target that another data-file connection
// holds (its advisory lock) is not replaced.
void ReplaceFile(const QString &ATempFile, const QString &ATarget)
{
    const QByteArray target = QFile::encodeName(ATarget);
    int fd = ::open(target.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        throw EkqDBFileInUse(QString::fromUtf8(SFileInUseNotReplaced));
    }
    const int result = std::rename(QFile::encodeName(ATempFile).constData(), target.constData());
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (result != 0)
    {
        qWarning().noquote() << QStringLiteral("Cannot rename \"%1\" to \"%2\": %3")
                                    .arg(ATempFile, ATarget, QString::fromLocal8Bit(std::strerror(error)));
        throw EQvDBFileException(
            QStringLiteral("不能用新文件替换文件 %1（系统错误代码 %2）。").arg(ATarget).arg(error));
    }
    // The new name lives in the folder: until the folder reaches the disk, a power loss may bring
    // back the old file, or none.
    const QByteArray folder = QFile::encodeName(QFileInfo(ATarget).absolutePath());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::fsync(folderFd) != 0)
        qWarning().noquote() << QStringLiteral("Cannot sync the folder of \"%1\": %2")
                                    .arg(ATarget, QString::fromLocal8Bit(std::strerror(errno)));
    if (folderFd >= 0)
        ::close(folderFd);
}

struct TLabelDefault
{
    const char *EventName;
    int Color;
};

// Label type t has id t + 1; events and tasks share the ids and colours.
const TLabelDefault LabelDefaults[] = {
    {"无", 0x20000000},    {"重要", 0x008496FC},  {"商务", 0x00E49E84},   {"个人", 0x0064DEA4},
    {"节日", 0x0074B6FC},  {"生日", 0x00F4A6C4},  {"纪念日", 0x00C4CEA4}, {nullptr, 0x00D4E6E4},
    {nullptr, 0x00F4EE84}, {nullptr, 0x0084CED4}, {nullptr, 0x0074E6FC},
};
} // namespace

// TCommon --------------------------------------------------------------------------------------

TCommon::TCommon(const IDataSetSourcePtr &ASource) : FSource(ASource)
{
    KQ_ASSERT(FSource != nullptr);
}

namespace
{
// A value of the identity row that must be present and numeric; anything else is no data file.
int CommonInteger(const IDataSetSourcePtr &ASource, const char *AName)
{
    const QVariant value = ASource->FieldByName(QString::fromLatin1(AName))->Value();
    bool ok = false;
    const int result = value.toInt(&ok);
    if (value.isNull() || !ok)
        throw EkqDBInvalidFileFormat(SkqFileFormatInvalid());
    return result;
}
} // namespace

bool TCommon::C_CloseOK() const
{
    return CommonInteger(FSource, "C_CloseOK") != 0;
}

bool TCommon::C_CreateOK() const
{
    return CommonInteger(FSource, "C_CreateOK") != 0;
}

QString TCommon::C_FileFlag() const
{
    return FSource->FieldByName(QStringLiteral("C_FileFlag"))->AsString();
}

int TCommon::C_MajorVer() const
{
    return CommonInteger(FSource, "C_MajorVer");
}

int TCommon::C_MinorVer() const
{
    return CommonInteger(FSource, "C_MinorVer");
}

int TCommon::C_RevisionVer() const
{
    return CommonInteger(FSource, "C_RevisionVer");
}

// Class level -----------------------------------------------------------------------------------

TQvDBFileBase::TQvDBFileBase() = default;

TQvDBFileBase::~TQvDBFileBase()
{
    try
    {
        Close();
    }
    catch (...)
    {
        // The file is closed even when a listener failed; a destructor has nobody to tell.
    }
}

QString TQvDBFileBase::FileFlag()
{
    return QStringLiteral("{D85CE90D-9877-452E-B617-37E49A7371E3}");
}

void TQvDBFileBase::RegisterFileClass(TFileClass AClass)
{
    State().Instance.reset();
    State().FileClass = std::move(AClass);
}

TQvDBFileBase *TQvDBFileBase::GetInstance(bool ACreate)
{
    TClassState &state = State();
    if (!state.Instance && ACreate)
    {
        KQ_ASSERT(static_cast<bool>(state.FileClass));
        state.Instance = state.FileClass();
    }
    return state.Instance.get();
}

void TQvDBFileBase::Finalize()
{
    TClassState &state = State();
    // Close while the instance is still the current one, so that the listeners (per-file
    // options, key generator ...) hear of the closing file as at any other close.
    std::exception_ptr closeError;
    if (state.Instance && state.Instance->IsOpen())
        RunKeepingFirstError(closeError, [&state] { state.Instance->Close(); });
    std::unique_ptr<TQvDBFileBase> instance = std::move(state.Instance);
    instance.reset();
    state.FileClass = nullptr;
    state.Listeners.clear();
    state.PutRightSteps.clear();
    if (closeError)
        std::rethrow_exception(closeError);
}

void TQvDBFileBase::RegisterListener(IQvDBFileListener *AListener)
{
    KQ_ASSERT(AListener != nullptr);
    if (!State().Listeners.contains(AListener))
        State().Listeners.append(AListener);
}

void TQvDBFileBase::UnregisterListener(IQvDBFileListener *AListener)
{
    State().Listeners.removeAll(AListener);
}

void TQvDBFileBase::RegisterPutRightStep(TPutRightStep AStep)
{
    KQ_ASSERT(AStep != nullptr);
    if (!State().PutRightSteps.contains(AStep))
        State().PutRightSteps.append(AStep);
}

void TQvDBFileBase::UnregisterPutRightStep(TPutRightStep AStep)
{
    State().PutRightSteps.removeAll(AStep);
}

QString TQvDBFileBase::GetDatabasePasswordPrefix()
{
    return State().PasswordPrefix;
}

void TQvDBFileBase::SetDatabasePasswordPrefix(const QString &AValue)
{
    State().PasswordPrefix = AValue;
}

QString TQvDBFileBase::MakeDatabasePassword(const QString &AUserPassword)
{
    return State().PasswordPrefix + AUserPassword;
}

int TQvDBFileBase::GetScramblerKey()
{
    return State().ScramblerKey;
}

void TQvDBFileBase::SetScramblerKey(int AValue)
{
    KQ_ASSERT(AValue > 0);
    State().ScramblerKey = AValue;
}

int TQvDBFileBase::GetMaxUserPasswordLength() const
{
    return GetMaxPasswordLength() - GetDatabasePasswordPrefix().size();
}

// Opening and closing ---------------------------------------------------------------------------

bool TQvDBFileBase::CanWrite(TkqConnectionBase *AConnection) const
{
    return AConnection != nullptr && AConnection->GetConnected();
}

namespace
{
// The key the last probe of a file derived (TestPassword), for the open of the same file with the
// same password that follows it, so that a start derives the key once: in memory only, wiped when
// a file opens or closes.
struct TProbedKey
{
    const TQvDBFileBase *Owner = nullptr;
    QString FileName;
    QString Password;
    QByteArray Key;

    bool Fits(const TQvDBFileBase *AOwner, const QString &AFileName, const QString &AUserPassword) const
    {
        return !Key.isEmpty() && Owner == AOwner && FileName == QFileInfo(AFileName).absoluteFilePath() &&
               Password == AUserPassword;
    }
    void Keep(const TQvDBFileBase *AOwner, const QString &AFileName, const QString &AUserPassword,
              const QByteArray &AKey)
    {
        Forget();
        if (AKey.isEmpty())
            return;
        Key = AKey;
        Owner = AOwner;
        FileName = QFileInfo(AFileName).absoluteFilePath();
        Password = AUserPassword;
    }
    void Forget()
    {
        Key.fill('\0');
        Key.clear();
        Password.fill(QChar(0));
        Password.clear();
        FileName.clear();
        Owner = nullptr;
    }
};

TProbedKey &ProbedKey()
{
    static TProbedKey key;
    return key;
}

// A connection from ANewConnection opened on AFileName: with the key a probe of the same file and
// password derived, else with the key derived from the password.
std::unique_ptr<TkqConnectionBase> OpenKeyed(const TQvDBFileBase *AOwner,
                                             const std::function<std::unique_ptr<TkqConnectionBase>()> &ANewConnection,
                                             const QString &AFileName, const QString &AUserPassword)
{
    std::unique_ptr<TkqConnectionBase> connection = ANewConnection();
    if (ProbedKey().Fits(AOwner, AFileName, AUserPassword))
    {
        try
        {
            connection->Open(AFileName, QString::fromLatin1(ProbedKey().Key));
            return connection;
        }
        catch (const EkqDBInvalidPassword &)
        {
            // The file was replaced since the probe: its own salt, so its key is derived anew.
            ProbedKey().Forget();
            connection = ANewConnection();
        }
    }
    connection->Open(AFileName, TQvDBFileBase::MakeDatabasePassword(AUserPassword));
    return connection;
}
} // namespace

std::unique_ptr<TkqConnectionBase> TQvDBFileBase::OpenRawConnection(const QString &AFileName,
                                                                    const QString &AUserPassword)
{
    return OpenKeyed(
        this, [this] { return NewConnection(); }, AFileName, AUserPassword);
}

std::unique_ptr<TkqConnectionBase> TQvDBFileBase::OpenConnection(const QString &AFileName, const QString &AUserPassword)
{
    std::unique_ptr<TkqConnectionBase> connection = OpenRawConnection(AFileName, AUserPassword);
    VerifyFile(connection.get());
    return connection;
}

void TQvDBFileBase::VerifyFile(TkqConnectionBase *AConnection)
{
    try
    {
        const IDataSetSourcePtr source = AConnection->OpenReadOnly(QStringLiteral("SELECT * FROM T_Common"));
        if (source->GetDataSet()->IsEmpty())
            throw EkqDBInvalidFileFormat(SkqFileFormatInvalid());
        const TCommon common(source);
        const bool newer = common.C_MajorVer() > MajorVersion ||
                           (common.C_MajorVer() == MajorVersion && common.C_MinorVer() > MinorVersion);
        if (common.C_FileFlag() != FileFlag() || !common.C_CreateOK() || newer)
            throw EkqDBInvalidFileFormat(SkqFileFormatInvalid());
        if (!common.C_CloseOK())
            throw EQvDBFileNotCloseOK(QString::fromUtf8(SFileNotCloseOK));
    }
    catch (const EkqDBInvalidFileFormat &)
    {
        throw;
    }
    catch (const EQvDBFileNotCloseOK &)
    {
        throw;
    }
    catch (...)
    {
        throw EkqDBInvalidFileFormat(SkqFileFormatInvalid());
    }
}

void TQvDBFileBase::SetCloseOK(TkqConnectionBase *AConnection, bool AValue)
{
    AConnection->ExecSQL(QStringLiteral("UPDATE T_Common SET C_CloseOK = %1").arg(AConnection->BoolToSQL(AValue)));
}

void TQvDBFileBase::MarkClosedNormally(TkqConnectionBase *AConnection)
{
    SetCloseOK(AConnection, true);
}

void TQvDBFileBase::Open(const QString &AFileName, const QString &AUserPassword,
                         const TBeforeCloseCallback &ABeforeClose)
{
    std::unique_ptr<TkqConnectionBase> connection = OpenConnection(AFileName, AUserPassword);
    // Before anything is written: a copy left by a stopped compaction may be what fills the disk.
    RemoveLeftoverTemporaryFiles(AFileName);
    // From now until the next close the file counts as not closed normally, so a program that
    // stops without closing leaves a file that asks for a repair.
    if (CanWrite(connection.get()))
    {
        try
        {
            SetCloseOK(connection.get(), false);
        }
        catch (const Exception &E)
        {
            throw EQvDBFileCannotWrite(E.Message());
        }
        KeepUp(connection.get());
    }
    // The first lists and reminders are read in the background: those connections open meanwhile.
    connection->PrepareBackgroundReads();
    AttachConnection(std::move(connection), AFileName, AUserPassword, ABeforeClose);
}

void TQvDBFileBase::KeepUp(TkqConnectionBase *AConnection)
{
    // Like the indexes, nothing here keeps the file from opening: a mark that cannot be read counts
    // as none, and what fails is tried again at the next open.
    int mark = 0;
    try
    {
        mark = ReadUpkeepMark(AConnection);
    }
    catch (const Exception &E)
    {
        qWarning().noquote() << "The upkeep mark of the data file could not be read:" << E.Message();
    }
    if (mark >= UpkeepMark)
        return;
    bool complete = CompleteSchema(AConnection);
    const QList<TPutRightStep> steps = State().PutRightSteps;
    for (const TPutRightStep step : steps)
    {
        try
        {
            step(AConnection);
        }
        catch (const Exception &E)
        {
            complete = false;
            qWarning().noquote() << "A put-right step of the data file failed:" << E.Message();
        }
    }
    if (!complete)
        return;
    try
    {
        WriteUpkeepMark(AConnection, UpkeepMark);
    }
    catch (const Exception &E)
    {
        qWarning().noquote() << "The upkeep mark of the data file could not be written:" << E.Message();
    }
}

void TQvDBFileBase::OpenReadOnly(const QString &AFileName, const QString &AUserPassword,
                                 const TBeforeCloseCallback &ABeforeClose)
{
    std::unique_ptr<TkqConnectionBase> connection = OpenKeyed(
        this, [this] { return NewReadOnlyConnection(); }, AFileName, AUserPassword);
    VerifyFile(connection.get());
    RemoveLeftoverTemporaryFiles(AFileName);
    // The first lists and reminders are read in the background: those connections open meanwhile.
    connection->PrepareBackgroundReads();
    AttachConnection(std::move(connection), AFileName, AUserPassword, ABeforeClose);
}

int TQvDBFileBase::RemoveLeftoverTemporaryFiles(const QString &AFileName)
{
    return TLockedTemporaryFile::RemoveLeftovers(AFileName, TemporaryFileMarker());
}

void TQvDBFileBase::NewFile(const QString &AFileName, const QString &AUserPassword,
                            const TBeforeCloseCallback &ABeforeClose)
{
    AttachConnection(CreateFile(AFileName, AUserPassword), AFileName, AUserPassword, ABeforeClose);
}

void TQvDBFileBase::RememberFileIdentity()
{
    struct stat status;
    const bool known = ::stat(QFile::encodeName(FFileName).constData(), &status) == 0;
    FDevice = known ? quint64(status.st_dev) : 0;
    FInode = known ? quint64(status.st_ino) : 0;
    FMode = known ? quint32(status.st_mode & 07777) : 0;
}

bool TQvDBFileBase::IsFileGone() const
{
    if (!IsOpen() || FInode == 0)
        return false;
    struct stat status;
    return ::stat(QFile::encodeName(FFileName).constData(), &status) != 0 || quint64(status.st_dev) != FDevice ||
           quint64(status.st_ino) != FInode;
}

void TQvDBFileBase::AttachConnection(std::unique_ptr<TkqConnectionBase> AConnection, const QString &AFileName,
                                     const QString &AUserPassword, const TBeforeCloseCallback &ABeforeClose)
{
    // The new file is known good: the previous one closes now whatever its listeners say, and
    // their first complaint is raised once the new file is in place, with its name: a complaint
    // of the file before leaves the new one open as any other.
    std::exception_ptr firstError;
    RunKeepingFirstError(firstError, [&] { Close(ABeforeClose); });
    FConnection = std::move(AConnection);
    // A list's layout, stored as its page goes, changes no list's rows; nor does a table of keys.
    FConnection->SetQuietTables({QStringLiteral("T_ViewSetting"), CopiedKeysTable()});
    std::exception_ptr openedError =
        NotifyListeners([this](IQvDBFileListener *AListener) { AListener->FileOpened(this); });
    FFileName = AFileName;
    FPassword = AUserPassword;
    RememberFileIdentity();
    if (!firstError)
        firstError = openedError;
    if (firstError)
        std::rethrow_exception(firstError);
}

std::exception_ptr TQvDBFileBase::NotifyListeners(const std::function<void(IQvDBFileListener *)> &ANotify)
{
    std::exception_ptr firstError;
    const QList<IQvDBFileListener *> listeners = State().Listeners;
    for (IQvDBFileListener *listener : listeners)
        RunKeepingFirstError(firstError, [&] { ANotify(listener); });
    return firstError;
}

void TQvDBFileBase::BeforeClose()
{
    std::exception_ptr firstError =
        NotifyListeners([this](IQvDBFileListener *AListener) { AListener->FileClosing(this); });
    RunKeepingFirstError(firstError, [this] {
        if (CanWrite(FConnection.get()))
        {
            // A transaction left open would take the close flag with it when it is rolled back.
            if (FConnection->InTransaction())
                FConnection->RollbackTrans();
            MarkClosedNormally(FConnection.get());
        }
    });
    if (firstError)
        std::rethrow_exception(firstError);
}

void TQvDBFileBase::Close(const TBeforeCloseCallback &ABeforeClose)
{
    // A key kept from a probe is wiped once a file opened (its connection keeps its own) or closed.
    ProbedKey().Forget();
    std::exception_ptr firstError;
    if (FConnection && FConnection->GetConnected())
    {
        RunKeepingFirstError(firstError, [&] { ABeforeClose(); });
        RunKeepingFirstError(firstError, [this] { BeforeClose(); });
        RunKeepingFirstError(firstError, [this] { FConnection->Close(); });
    }
    FConnection.reset();
    FFileName.clear();
    FPassword.clear();
    if (firstError)
        std::rethrow_exception(firstError);
}

void TQvDBFileBase::SaveCopyAndClose(const QString &ANewFileName, const TBeforeCloseCallback &ABeforeClose,
                                     const std::function<void()> &ASaveIntoCopy)
{
    KQ_ASSERT(IsOpen());
    std::exception_ptr closeError;
    QString tempFile;
    // The open file's connection while the copy stands in its place.
    std::unique_ptr<TkqConnectionBase> original;
    bool closingTold = false;
    try
    {
        // What a save as stopped midway left there goes first: it may be what fills the disk.
        RemoveLeftoverTemporaryFiles(ANewFileName);
        const TLockedTemporaryFile temp(ANewFileName, TemporaryFileMarker());
        tempFile = temp.Name();
        // The file copied may be gone (its folder removed): its mode as it was opened then.
        if (!IsFileGone())
            temp.TakePermissionsOf(FFileName, false, S_IWUSR);
        else if (FMode != 0)
            temp.TakeMode(mode_t(FMode) | S_IWUSR);
        const TScopeFail removeTemp([&] { RemoveIfExists(tempFile); });
        // A transaction left open would keep the copy from being written.
        if (FConnection->InTransaction())
            FConnection->RollbackTrans();
        // Written from the open connection, not from the file on disk: the copy holds every record
        // even when the file or its folder is gone.
        ExportDatabase(FConnection.get(), tempFile, MakeDatabasePassword(FPassword));
        std::unique_ptr<TkqConnectionBase> copy = NewUnlockedConnection();
        copy->Open(tempFile, MakeDatabasePassword(FPassword));
        copy->SetQuietTables({QStringLiteral("T_ViewSetting"), CopiedKeysTable()});
        // From here the copy is the open file: what the windows were told to save, what they and
        // the listeners hold as the file closes, and the close flag go into the copy.
        original = std::exchange(FConnection, std::move(copy));
        const TScopeFail backToOriginal([&] {
            if (FConnection)
                FConnection->Close();
            FConnection = std::move(original);
        });
        if (ASaveIntoCopy)
            ASaveIntoCopy();
        closingTold = true;
        RunKeepingFirstError(closeError, [&] { ABeforeClose(); });
        RunKeepingFirstError(closeError, [this] { BeforeClose(); });
        if (FConnection->InTransaction())
            FConnection->RollbackTrans();
        SetCloseOK(FConnection.get(), true);
        FConnection->Close();
        FConnection.reset();
        ReplaceFile(tempFile, ANewFileName);
    }
    catch (const Exception &E)
    {
        // Nothing closes: the file is open as before, and counts as open again.
        if (closingTold)
        {
            if (CanWrite(FConnection.get()))
                RunKeepingFirstError(closeError, [this] { SetCloseOK(FConnection.get(), false); });
            NotifyListeners([this](IQvDBFileListener *AListener) { AListener->FileOpened(this); });
        }
        QString message = E.Message();
        if (!tempFile.isEmpty())
            message.replace(tempFile, ANewFileName);
        throw EQvDBFileCopyFailed(message);
    }
    // The file copied is closed as it is: what the windows and listeners held went into the copy.
    // Its close flag is written where its name still leads to it.
    FConnection = std::move(original);
    if (CanWrite(FConnection.get()))
        RunKeepingFirstError(closeError, [this] { MarkClosedNormally(FConnection.get()); });
    RunKeepingFirstError(closeError, [this] { FConnection->Close(); });
    FConnection.reset();
    FFileName.clear();
    FPassword.clear();
    if (closeError)
        std::rethrow_exception(closeError);
}

void TQvDBFileBase::WriteClosedCopy(TkqConnectionBase *ASource, const QString &ATempFile, const QString &AUserPassword)
{
    const TScopeFail removeTemp([&] { RemoveIfExists(ATempFile); });
    ExportDatabase(ASource, ATempFile, MakeDatabasePassword(AUserPassword));
    // The copy is opened with its password before it replaces anything, and carries the close
    // flag from the start. The caller holds its lock.
    std::unique_ptr<TkqConnectionBase> target = NewUnlockedConnection();
    target->Open(ATempFile, MakeDatabasePassword(AUserPassword));
    SetCloseOK(target.get(), true);
    target->Close();
}

// Probes -----------------------------------------------------------------------------------------

void TQvDBFileBase::TestPassword(const QString &AFileName, const QString &AUserPassword)
{
    std::unique_ptr<TkqConnectionBase> connection = OpenRawConnection(AFileName, AUserPassword);
    // The password opens the file: the open that follows takes the key derived for it.
    ProbedKey().Keep(this, AFileName, AUserPassword, DerivedKey(connection.get()));
    VerifyFile(connection.get());
    connection->Close();
}

bool TQvDBFileBase::IsPasswordProtected(const QString &AFileName)
{
    try
    {
        TestPassword(AFileName, QString());
    }
    catch (const EkqDBInvalidPassword &)
    {
        return true;
    }
    catch (const Exception &)
    {
    }
    return false;
}

void TQvDBFileBase::CheckFile(const QString &AFileName)
{
    Q_UNUSED(AFileName);
}

bool TQvDBFileBase::IsInvalidFile(const QString &AFileName)
{
    try
    {
        TestPassword(AFileName, QString());
    }
    catch (const EkqDBInvalidPassword &)
    {
        return false;
    }
    catch (const EQvDBFileNotCloseOK &)
    {
        return false;
    }
    catch (const Exception &)
    {
        return true;
    }
    return false;
}

// Creation ---------------------------------------------------------------------------------------

std::unique_ptr<TkqConnectionBase> TQvDBFileBase::CreateFile(const QString &AFileName, const QString &AUserPassword)
{
    QString tempFile;
    try
    {
        const TLockedTemporaryFile temp(AFileName, TemporaryFileMarker());
        tempFile = temp.Name();
        const TScopeFail removeTemp([&] { RemoveIfExists(tempFile); });
        std::unique_ptr<TkqConnectionBase> connection = CreateDatabase(tempFile, AUserPassword);
        // Nobody else sees the temporary file, so one transaction is safe and saves a sync per
        // statement.
        connection->BeginTrans();
        CreateTables(connection.get());
        InsertInitialRows(connection.get());
        // A new file has every index and nothing to put right.
        WriteUpkeepMark(connection.get(), UpkeepMark);
        connection->ExecSQL(QStringLiteral("UPDATE T_Common SET C_CreateOK = %1").arg(connection->BoolToSQL(true)));
        connection->CommitTrans();
        connection->Close();
        connection.reset();
        ReplaceFile(tempFile, AFileName);
    }
    catch (Exception &E)
    {
        // The user knows the file by its own name, not by the hidden one it is made under.
        if (!tempFile.isEmpty())
            E.SetMessage(E.Message().replace(tempFile, AFileName));
        throw;
    }
    return OpenRawConnection(AFileName, AUserPassword);
}

void TQvDBFileBase::InsertInitialRows(TkqConnectionBase *AConnection)
{
    TkqConnectionBase *c = AConnection;
    IDefaultLayoutProvider *layouts = TDefaultLayoutRegistry::GetProvider();
    auto textOrNull = [c](const QString &AText) {
        return AText.isEmpty() ? QStringLiteral("NULL") : c->StrToSQL(AText);
    };

    c->ExecSQL(QStringLiteral("INSERT INTO T_Common VALUES(1, %1, %2, %3, %4, %5, %5)")
                   .arg(c->StrToSQL(FileFlag()), c->IntToSQL(MajorVersion), c->IntToSQL(MinorVersion),
                        c->IntToSQL(RevisionVersion), c->BoolToSQL(false)));

    const QString taskPaneLayout = layouts ? layouts->GetCalendarTaskPaneGridViewSettingText() : QString();
    c->ExecSQL(QStringLiteral("INSERT INTO T_FileOptions VALUES(1, NULL, %1)").arg(textOrNull(taskPaneLayout)));

    int calendarID = 0;
    RegisterCalendarClasses([c, &calendarID](const QUuid &AGUID, const QString &AName, bool AIsDefault) {
        ++calendarID;
        c->ExecSQL(QStringLiteral("INSERT INTO T_Calendar VALUES (%1, %2, %3, %4)")
                       .arg(c->IntToSQL(calendarID), c->StrToSQL(AGUID.toString(QUuid::WithBraces).toUpper()),
                            c->StrToSQL(AName), c->BoolToSQL(AIsDefault)));
    });

    const QString now = c->DateTimeToSQL(NowDateTime());
    for (const TInfoTypeDef &type : TInfoTypeDefs::All())
    {
        const QString id = c->IntToSQL(type.ID);
        c->ExecSQL(QStringLiteral("INSERT INTO T_InfoType VALUES (%1, %2)").arg(id, c->StrToSQL(type.GUIDText())));
        c->ExecSQL(QStringLiteral("INSERT INTO T_Folder VALUES (%1, %2, %2, NULL, %1, %1, %3)")
                       .arg(id, now, c->StrToSQL(type.Caption)));
        c->ExecSQL(QStringLiteral("INSERT INTO T_ViewSetting VALUES (%1, %1, NULL, 4, NULL, NULL)").arg(id));
        QString gridSetting;
        QString generalSetting;
        if (layouts && layouts->GetDefaultViewSettingTexts(type.ClassName, gridSetting, generalSetting))
            c->ExecSQL(QStringLiteral("UPDATE T_ViewSetting SET C_GridViewSetting = %1, C_GeneralViewSetting = %2 "
                                      "WHERE C_ID = %3")
                           .arg(textOrNull(gridSetting), textOrNull(generalSetting), id));
    }

    for (const QString &table : {QStringLiteral("T_EventLabel"), QStringLiteral("T_TaskLabel")})
    {
        const bool events = table == QLatin1String("T_EventLabel");
        int customNumber = 0;
        for (int type = 0; type < int(std::size(LabelDefaults)); ++type)
        {
            const TLabelDefault &label = LabelDefaults[type];
            QString name;
            if (type == 0)
                name = QString::fromUtf8(label.EventName);
            else if (events && label.EventName)
                name = QString::fromUtf8(label.EventName);
            else
                name = QStringLiteral("自定义%1").arg(++customNumber);
            c->ExecSQL(
                QStringLiteral("INSERT INTO %1 VALUES (%2, %3, %4, %5)")
                    .arg(table, c->IntToSQL(type + 1), c->StrToSQL(name), c->IntToSQL(type), c->IntToSQL(label.Color)));
        }
    }
}

// Compaction -------------------------------------------------------------------------------------

void TQvDBFileBase::ChangePassword(const QString &AFileName, const QString &AOldPassword, const QString &ANewPassword)
{
    CompactDatabase(AFileName, AOldPassword, ANewPassword);
}

void TQvDBFileBase::Repair(const QString &AFileName, const QString &AOldPassword, const QString &ANewPassword)
{
    CompactDatabase(AFileName, AOldPassword, ANewPassword);
}

void TQvDBFileBase::CompactDatabase(const QString &AFileName, const QString &AOldPassword, const QString &ANewPassword)
{
    std::unique_ptr<TkqConnectionBase> source = OpenRawConnection(AFileName, AOldPassword);
    QString tempFile;
    try
    {
        const TLockedTemporaryFile temp(AFileName, TemporaryFileMarker());
        tempFile = temp.Name();
        // The file stays the user's as it was: who may read it, its owner and group.
        temp.TakePermissionsOf(AFileName, true);
        const TScopeFail removeTemp([&] { RemoveIfExists(tempFile); });
        WriteClosedCopy(source.get(), tempFile, ANewPassword);
        source->Close();
        ReplaceFile(tempFile, AFileName);
    }
    catch (Exception &E)
    {
        if (!tempFile.isEmpty())
            E.SetMessage(E.Message().replace(tempFile, AFileName));
        throw;
    }
}

// Free functions and the layout registry -------------------------------------------------------------

TkqConnectionBase *GetDataFileConnection()
{
    TQvDBFileBase *file = TQvDBFileBase::GetInstance(true);
    return file->GetConnection();
}

void TDefaultLayoutRegistry::SetProvider(IDefaultLayoutProvider *AProvider)
{
    State().LayoutProvider = AProvider;
}

IDefaultLayoutProvider *TDefaultLayoutRegistry::GetProvider()
{
    return State().LayoutProvider;
}
