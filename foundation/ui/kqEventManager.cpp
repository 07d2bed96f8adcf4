/*
 * Silences a window's registered radio buttons, editors and objects with named signals by blocking
 * their signals between paired DisableEvents and EnableEvents calls. Each DisableEvents pushes one
 * list of objects and their earlier block states onto FSavedStates. EnableEvents pops that list
 * and restores the states in reverse, so the pairs can nest. Registration is allowed only while
 * nothing is pushed, and the destructor pops every level that is still open.
 */
#include "foundation/ui/kqEventManager.h"

#include <QAbstractButton>
#include <QMetaMethod>

namespace
{
// Only signal methods count, inherited ones included, because methodCount covers the base classes.
// When AName contains '(' it is compared with the full signature, otherwise with the bare method
// name.
bool HasSignal(const QObject *AInstance, const QByteArray &AName)
{
    const QMetaObject *meta = AInstance->metaObject();
    const bool withSignature = AName.contains('(');
    for (int i = 0; i < meta->methodCount(); ++i)
    {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        if ((withSignature ? method.methodSignature() : method.name()) == AName)
            return true;
    }
    return false;
}
} // namespace

TOnChangedEventManager::~TOnChangedEventManager()
{
    // A window that dies while filling its controls must not leave the survivors silenced.
    while (IsDisabled())
        EnableEvents();
}

void TOnChangedEventManager::SetRadioButtons(const QList<QAbstractButton *> &AButtons)
{
    KQ_ASSERT(!IsDisabled());
    FRadioButtons.clear();
    for (QAbstractButton *button : AButtons)
        FRadioButtons.append(button);
}

void TOnChangedEventManager::SetEditProperties(const QList<QObject *> &AEditors)
{
    KQ_ASSERT(!IsDisabled());
    FEditProperties.clear();
    for (QObject *editor : AEditors)
        FEditProperties.append(editor);
}

void TOnChangedEventManager::AddObjectEvent(QObject *AInstance, const QByteArray &AEventName)
{
    KQ_ASSERT(!IsDisabled());
    KQ_ASSERT(AInstance != nullptr && HasSignal(AInstance, AEventName));
    FObjectEvents.append({AInstance, AEventName});
}

// Objects that are already destroyed (null QPointer) get no entry, so EnableEvents has nothing to
// restore for them.
void TOnChangedEventManager::Block(const QList<QPointer<QObject>> &AObjects, TSavedStates &ASaved)
{
    for (const QPointer<QObject> &object : AObjects)
        if (object)
            ASaved.push_back({object, object->blockSignals(true)});
}

void TOnChangedEventManager::DisableEvents()
{
    TSavedStates saved;
    Block(FRadioButtons, saved);
    Block(FEditProperties, saved);
    QList<QPointer<QObject>> instances;
    for (const TObjectEventInfo &info : FObjectEvents)
        instances.append(info.Instance);
    Block(instances, saved);
    FSavedStates.Push(saved);
}

void TOnChangedEventManager::EnableEvents()
{
    KQ_ASSERT(IsDisabled());
    // Exactly the reverse order of DisableEvents, so an object registered twice gets back the
    // state it had before the first block.
    const TSavedStates saved = FSavedStates.Pop();
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        if (it->Object)
            it->Object->blockSignals(it->WasBlocked);
}
