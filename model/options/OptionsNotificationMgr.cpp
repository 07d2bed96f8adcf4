/*
 * Keeps one process-wide notifier that passes an options change on to registered objects and
 * callbacks. Windows register an IOptionsListener or a handler, and the options dialog calls
 * NotifyOptionsChanged with the changed group bits. Listeners are called before handlers.
 */
#include "model/options/OptionsNotificationMgr.h"

#include "platform/system/SysUtils.h"

#include <memory>

namespace
{
std::unique_ptr<TOptionsNotificationMgr> &Instance()
{
    static std::unique_ptr<TOptionsNotificationMgr> instance;
    return instance;
}
} // namespace

TOptionsNotificationMgr *TOptionsNotificationMgr::GetInstance(bool ACreate)
{
    // The instance is created lazily on the first call that allows it. With ACreate false and no
    // instance yet, the result is null; after FreeInstance, a later call builds a fresh instance
    // with empty lists.
    if (!Instance() && ACreate)
        Instance() = std::make_unique<TOptionsNotificationMgr>();
    return Instance().get();
}

void TOptionsNotificationMgr::FreeInstance()
{
    Instance().reset();
}

void TOptionsNotificationMgr::AddListener(IOptionsListener *AListener)
{
    KQ_ASSERT(AListener != nullptr && !FListeners.contains(AListener));
    FListeners.append(AListener);
}

void TOptionsNotificationMgr::RemoveListener(IOptionsListener *AListener)
{
    const bool removed = FListeners.removeOne(AListener);
    KQ_ASSERT(removed);
}

void TOptionsNotificationMgr::AddOptionsChangedHandler(const THandler &AHandler)
{
    KQ_ASSERT(!FHandlers.contains(AHandler));
    FHandlers.append(AHandler);
}

void TOptionsNotificationMgr::RemoveOptionsChangedHandler(const THandler &AHandler)
{
    const bool removed = FHandlers.removeOne(AHandler);
    KQ_ASSERT(removed);
}

void TOptionsNotificationMgr::NotifyOptionsChanged(quint8 AChangedBits)
{
    // Snapshots: a window may close (and remove its handler) in answer to a change.
    const QList<IOptionsListener *> listeners = FListeners;
    // Because the loop runs over the copy, one added during the loop is first called at the next
    // notification.
    for (IOptionsListener *listener : listeners)
        listener->OptionsChanged(AChangedBits);
    const QList<THandler> handlers = FHandlers;
    for (const THandler &handler : handlers)
        handler(AChangedBits);
}
