#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// Keeps a program to one running instance per user. The first instance holds a lock file and
// listens on a local socket, both in the user's private runtime folder and named from the key;
// a later instance finds the lock taken, asks the first through the socket to come to the front
// and is told to end. Taking the lock is atomic, so of two instances started at the same moment
// exactly one runs; other users have their own lock and socket and never reach this user's.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class TResult
    {
        Primary,   // this process holds the lock and listens
        Secondary, // another instance runs and was asked to come to the front
        Error      // neither lock nor socket could be made (ErrorString tells why)
    };

    explicit TSingleInstance(const QString &AKey, QObject *AParent = nullptr);
    ~TSingleInstance() override; // releases the lock and removes the socket

    // Takes the lock or wakes the running instance, handing it AFileToOpen when one is given. A
    // second call answers as the first did.
    TResult Acquire(const QString &AFileToOpen = QString());
    bool IsPrimary() const
    {
        return FResult == TResult::Primary;
    }
    QString ErrorString() const
    {
        return FError;
    }
    // Whether an instance holds the key's lock now (without taking it).
    bool OtherInstanceRuns() const;
    // Lets the lock go early; the socket goes with it. Acquire may be called again afterwards.
    void Release();

    QString LockFileName() const;
    QString ServerName() const;

signals:
    // A later instance asked this one to come to the front.
    void ActivationRequested();
    // A later instance was started with a file to open (an absolute name); it asks to come to the
    // front as well.
    void FileOpenRequested(const QString &AFileName);

private:
    bool WakeRunningInstance(const QString &AFileToOpen);
    void NewConnection();

    QString FKey;
    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer *FServer = nullptr;
    TResult FResult = TResult::Error;
    bool FAcquired = false;
    QString FError;
};
