#include "foundation/app/kqUniqueAppInstance.h"

#include "foundation/app/kqApplicationEvents.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"

#include "platform/system/SingleInstance.h"

#include <QWidget>

namespace
{
std::unique_ptr<TUniqueAppInstance> GInstance;
}

TUniqueAppInstance::TUniqueAppInstance(const QString &AName, bool &APreviousExists, const QString &AFileToOpen)
    : FName(AName), FGuard(std::make_unique<TSingleInstance>(AName))
{
    APreviousExists = false;
    if (AName.isEmpty())
        throw Exception(QStringLiteral("创建互斥对象出错！"));
    switch (FGuard->Acquire(AFileToOpen))
    {
    case TSingleInstance::TResult::Secondary:
        APreviousExists = true;
        break;
    case TSingleInstance::TResult::Primary:
        connect(FGuard.get(), &TSingleInstance::ActivationRequested, this, &TUniqueAppInstance::ActivateMainForm);
        connect(FGuard.get(), &TSingleInstance::FileOpenRequested, this, &TUniqueAppInstance::FileOpenRequested);
        break;
    default:
        // The cause on a line of its own: the user can do something about a folder in the way.
        throw Exception(FGuard->ErrorString().isEmpty()
                            ? QStringLiteral("创建互斥对象出错！")
                            : QStringLiteral("创建互斥对象出错！\n%1").arg(FGuard->ErrorString()));
    }
}

TUniqueAppInstance::~TUniqueAppInstance() = default;

bool TUniqueAppInstance::HasPreviousInstance(const QString &AName, const QString &AFileToOpen)
{
    GInstance.reset();
    bool previous = false;
    GInstance = std::make_unique<TUniqueAppInstance>(AName, previous, AFileToOpen);
    return previous;
}

TUniqueAppInstance *TUniqueAppInstance::Instance()
{
    return GInstance.get();
}

void TUniqueAppInstance::ReleaseInstance()
{
    GInstance.reset();
}

bool TUniqueAppInstance::MutexExists() const
{
    return FGuard->OtherInstanceRuns();
}

void TUniqueAppInstance::ActivateMainForm()
{
    // The modal window that was open comes back with the main window: without it, a main window
    // shown under a hidden or minimised dialog would take no input at all.
    TCommandGuard::Run([] { TModalFormMonitor::RestoreWindow(TUIUtils::MainForm()); });
}
