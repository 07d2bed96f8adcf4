#pragma once

#include "platform/system/SysUtils.h"

#include <QString>

#include <sys/types.h>

// A temporary file could not be made beside the file it is for.
class ETemporaryFileError : public Exception
{
public:
    using Exception::Exception;
};

// A new temporary file beside AFileName, for a file that takes that name only when complete: the
// same folder, so that the final rename stays on one file system and replaces the old file in one
// step. Made empty, and held under the advisory lock (flock) for as long as the object lives: the
// clean-up of leftovers (RemoveLeftovers) in any process takes only files nobody holds, so it never
// takes one being written. The lock goes with the file when it is renamed into place.
//
// The name is hidden and carries the marker of the program that makes it,
// ".<file name>.<marker>-<12 hex digits>.tmp", so that a clean-up takes only what a program with
// the same marker left, never a look-alike of another program.
class TLockedTemporaryFile
{
public:
    // AMarker: letters, digits, "_" and "-" only. Raises ETemporaryFileError when no file can be
    // made there (its text names AFileName, the name the user knows).
    TLockedTemporaryFile(const QString &AFileName, const QString &AMarker);
    ~TLockedTemporaryFile();
    TLockedTemporaryFile(const TLockedTemporaryFile &) = delete;
    TLockedTemporaryFile &operator=(const TLockedTemporaryFile &) = delete;

    const QString &Name() const
    {
        return FName;
    }
    // Gives the file the permission bits of AFileName, with AAlsoBits added, and with AOwner its
    // owner and group too, as far as this user may give them (a user who is not root keeps the
    // file as its own; the group only if the user belongs to it). A file that is gone gives
    // nothing: the new file keeps the usual permissions. Before anything is written into it.
    void TakePermissionsOf(const QString &AFileName, bool AOwner, mode_t AAlsoBits = 0) const;
    void TakeMode(mode_t AMode) const;

    // Removes the temporary files with AMarker in the folder of AFileName (beside any file there)
    // that were left behind when their work was stopped midway, and their SQLite journals: hidden
    // plain files of this user, named as the constructor names them with that marker, which no
    // process holds. Never follows a link. Answers how many files went.
    static int RemoveLeftovers(const QString &AFileName, const QString &AMarker);

private:
    QString FName;
    int FFd = -1;
};
