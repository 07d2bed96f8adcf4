#pragma once

#include "platform/system/Method.h"

#include <QList>

// Which groups of options the options dialog has just changed: one bit per group.
enum TOptionsChangedBits : quint8
{
    ocbGeneral = 1,  // start page, start with the session, minimize to tray
    ocbContact = 2,  // contact page
    ocbCalendar = 4, // working days and hours, first day and week, second calendar
    ocbToday = 8,    // Today page (per-file options)
    ocbEventLabel = 16,
    ocbTaskLabel = 32,
    ocbStickyNote = 64 // sticky-note font and colour
};

class IOptionsListener
{
public:
    virtual ~IOptionsListener() = default;
    virtual void OptionsChanged(quint8 AChangedBits) = 0;
};

// Tells listeners, then handlers, each in the order of adding, which options changed.
class TOptionsNotificationMgr
{
public:
    using THandler = TMethod<quint8>;

    static TOptionsNotificationMgr *GetInstance(bool ACreate = true);
    static void FreeInstance();

    // Adding one twice and removing one that is absent fail an assertion.
    void AddListener(IOptionsListener *AListener);
    void RemoveListener(IOptionsListener *AListener);
    void AddOptionsChangedHandler(const THandler &AHandler);
    void RemoveOptionsChangedHandler(const THandler &AHandler);

    void NotifyOptionsChanged(quint8 AChangedBits);

private:
    QList<IOptionsListener *> FListeners;
    QList<THandler> FHandlers;
};
