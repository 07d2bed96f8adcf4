#pragma once

#include "platform/system/Method.h"
#include "platform/system/SysUtils.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <vector>

class QAbstractButton;
class TDataSet;

// A LIFO stack whose Pop and Peek assert that it is not empty.
template <class T> class TkqStack
{
public:
    void Push(const T &AValue)
    {
        FItems.push_back(AValue);
    }
    T Pop()
    {
        KQ_ASSERT(!FItems.empty());
        T top = std::move(FItems.back());
        FItems.pop_back();
        return top;
    }
    const T &Peek() const
    {
        KQ_ASSERT(!FItems.empty());
        return FItems.back();
    }
    bool IsEmpty() const
    {
        return FItems.empty();
    }
    int GetCount() const
    {
        return static_cast<int>(FItems.size());
    }

private:
    std::vector<T> FItems;
};

// Saved handler arrays and saved single data-set handlers, for code that switches handlers off and on.
template <class... Args> using TNotifyEventDynArrayStack = TkqStack<std::vector<TMethod<Args...>>>;
using TDataSetNotifyEventStack = TkqStack<TMethod<TDataSet *>>;

// An object and the name of one of its signals, registered with a TOnChangedEventManager.
struct TObjectEventInfo
{
    QPointer<QObject> Instance;
    QByteArray EventName;
};

// Silences the change notifications of a window's controls while the window fills them itself.
//
// A control is silenced by blocking its signals (QObject::blockSignals), which also holds back
// every other signal of that control, and the block state it had before is restored afterwards.
// DisableEvents/EnableEvents pairs may nest: an inner pair restores the silenced state, the outer
// pair the state from before it. Controls destroyed in the meantime are skipped.
//
// Blocking a button does not silence a QButtonGroup that it belongs to: register the group with
// AddObjectEvent when its signals are connected.
class TOnChangedEventManager
{
public:
    TOnChangedEventManager() = default;
    TOnChangedEventManager(const TOnChangedEventManager &) = delete;
    TOnChangedEventManager &operator=(const TOnChangedEventManager &) = delete;
    ~TOnChangedEventManager();

    // Registration asserts that events are not disabled at the moment.
    void SetRadioButtons(const QList<QAbstractButton *> &AButtons);
    // The editors whose value-changed notifications are silenced.
    void SetEditProperties(const QList<QObject *> &AEditors);
    // Asserts that AInstance has a signal named AEventName (a bare name such as "currentChanged"
    // or a full signature such as "currentChanged(int)").
    void AddObjectEvent(QObject *AInstance, const QByteArray &AEventName);

    void DisableEvents();
    // Asserts that events are disabled.
    void EnableEvents();
    bool IsDisabled() const
    {
        return !FSavedStates.IsEmpty();
    }

private:
    struct TSavedState
    {
        QPointer<QObject> Object;
        bool WasBlocked;
    };
    using TSavedStates = std::vector<TSavedState>;

    static void Block(const QList<QPointer<QObject>> &AObjects, TSavedStates &ASaved);

    QList<QPointer<QObject>> FRadioButtons;
    QList<QPointer<QObject>> FEditProperties;
    QList<TObjectEventInfo> FObjectEvents;
    TkqStack<TSavedStates> FSavedStates;
};
