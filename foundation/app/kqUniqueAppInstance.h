#pragma once

#include <QObject>
#include <QString>

#include <memory>

class TSingleInstance;

// Keeps the program to one running instance per user (see SingleInstance.h for how). The start-up
// code calls HasPreviousInstance once the application object exists and before any window is
// made; when it answers true the running instance has been asked to come to the front and this
// process ends at once.
class TUniqueAppInstance : public QObject
{
    Q_OBJECT
public:
    // The name the program passes.
    static QString ProgramInstanceName()
    {
        return QStringLiteral("{3C72D87F-ADE1-4E38-96D8-F41181B4116D}");
    }

    // Raises Exception "创建互斥对象出错！" (and the cause on a second line) when neither the lock nor
    // the socket can be made.
    // AFileToOpen (absolute) goes to a running instance.
    TUniqueAppInstance(const QString &AName, bool &APreviousExists, const QString &AFileToOpen = QString());
    ~TUniqueAppInstance() override;

    // Creates the process's guard for AName (replacing an earlier one) and answers whether
    // another instance already runs; that one is handed AFileToOpen when one is given.
    static bool HasPreviousInstance(const QString &AName, const QString &AFileToOpen = QString());
    static TUniqueAppInstance *Instance();
    // Frees the process's guard (at program end).
    static void ReleaseInstance();

    QString Name() const
    {
        return FName;
    }
    // Whether another instance holds the name now.
    bool MutexExists() const;
    // Brings the main form to the front: shown when hidden, restored when minimised. Nothing
    // before the main form exists. What the running instance does when woken.
    static void ActivateMainForm();

signals:
    // A later start named this file (absolute) to open.
    void FileOpenRequested(const QString &AFileName);

private:
    QString FName;
    std::unique_ptr<TSingleInstance> FGuard;
};
