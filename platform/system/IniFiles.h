#pragma once

#include "platform/system/SysUtils.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// INI files with the semantics the program's settings files were written for: section and key
// names compared without regard to letter case, the first occurrence of a section or key wins,
// comments, blank lines, unknown lines and the order of everything are kept when a file is
// rewritten. Files are read as UTF-8, as GB18030 when the bytes are not UTF-8 (a UTF-8 file with
// a few damaged lines loses only those lines' characters), as UTF-16 after its byte-order mark;
// they are written as UTF-8 through an atomic save, so a failed write leaves the previous file
// as it was.

class TIniDocument;

// A settings file could not be written (or must not be, because it exists but could not be read).
class EIniFileException : public Exception
{
public:
    using Exception::Exception;
};

class TCustomIniFile
{
public:
    explicit TCustomIniFile(const QString &AFileName);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    QString FileName() const
    {
        return FFileName;
    }

    // The value of the key, trimmed; ADefault only when the key is absent (an empty value is read
    // as empty text).
    QString ReadString(const QString &ASection, const QString &AIdent, const QString &ADefault) const;
    void WriteString(const QString &ASection, const QString &AIdent, const QString &AValue);
    // Decimal, or hexadecimal after "0x" or "$"; ADefault when absent, empty or not a number.
    int ReadInteger(const QString &ASection, const QString &AIdent, int ADefault) const;
    void WriteInteger(const QString &ASection, const QString &AIdent, int AValue);
    // A number: 0 is false, any other true; the words true/false, yes/no, on/off are understood
    // too; anything else gives ADefault. Written as "1" or "0".
    bool ReadBool(const QString &ASection, const QString &AIdent, bool ADefault) const;
    void WriteBool(const QString &ASection, const QString &AIdent, bool AValue);
    // A time of day "H:mm", "H:mm:ss" or "H:mm:ss.zzz" as the fraction of a day; ADefault when
    // absent or unreadable. Written as "HH:mm:ss".
    TDateTime ReadTime(const QString &ASection, const QString &AIdent, TDateTime ADefault) const;
    void WriteTime(const QString &ASection, const QString &AIdent, TDateTime AValue);

    // The key names of the section in file order, each name once (its first spelling).
    QStringList ReadSection(const QString &ASection) const;
    // "name=value" for each key of the section in file order, each name once with its first value.
    QStringList ReadSectionValues(const QString &ASection) const;
    bool ValueExists(const QString &ASection, const QString &AIdent) const;

    // Removes every section of that name with all its lines.
    void EraseSection(const QString &ASection);
    // Removes every line of the key in the section, so that the key reads as absent afterwards.
    void DeleteKey(const QString &ASection, const QString &AIdent);

    // Writes pending changes to the file; a no-op for files written at each change.
    virtual void UpdateFile() = 0;

    // Removes the copies that a write of AFileName left beside it when the process was killed in
    // its middle: hidden files named with this program's mark (as TLockedTemporaryFile names
    // them), this user's plain files that no process holds, never through a link. Another file
    // named like the settings file is the user's and stays. Answers how many files went.
    static int RemoveLeftoverCopies(const QString &AFileName);

protected:
    // Called before every read: a file-backed object reloads here when the file has changed.
    virtual void Refresh() const = 0;
    // Applies a change; AChange returns whether it changed anything.
    virtual void Change(const std::function<bool(TIniDocument &)> &AChange) = 0;

    // Reads the file into the document; a missing file gives an empty one.
    void Load() const;
    // Writes the document to the file atomically; raises EIniFileException on failure.
    void Save(const TIniDocument &ADocument) const;

    QString FFileName;
    mutable std::unique_ptr<TIniDocument> FDocument;
    // The file exists but could not be read: writing it would destroy what it holds.
    mutable bool FReadFailed = false;
};

// A settings file read afresh whenever it has changed on disk and written at every change.
class TIniFile : public TCustomIniFile
{
public:
    explicit TIniFile(const QString &AFileName);
    ~TIniFile() override;

    void UpdateFile() override;

protected:
    void Refresh() const override;
    void Change(const std::function<bool(TIniDocument &)> &AChange) override;

private:
    struct TFileStamp
    {
        bool Exists = false;
        quint64 Device = 0;
        quint64 Inode = 0;
        qint64 Size = 0;
        qint64 ModifiedNSecs = 0;
        bool operator==(const TFileStamp &) const = default;
    };
    static TFileStamp StampOf(const QString &AFileName);
    mutable TFileStamp FStamp;
};

// An in-memory image of a settings file, read once when the object is made; changes reach the
// file only through UpdateFile.
class TMemIniFile : public TCustomIniFile
{
public:
    explicit TMemIniFile(const QString &AFileName);
    ~TMemIniFile() override;

    void UpdateFile() override;
    // Points the image at another file; with AReload the image is read from that file, else the
    // current image is kept and will be written there by UpdateFile.
    void Rename(const QString &AFileName, bool AReload);

protected:
    void Refresh() const override;
    void Change(const std::function<bool(TIniDocument &)> &AChange) override;
};
