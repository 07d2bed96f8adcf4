/*
 * Keeps a case-sensitive registry of filter-frame class references by information class name. It
 * builds frames in two steps and stores or restores a frame's filter as XML. A class reference's
 * Create constructs the descendant through its factory, then calls Initialize. Initialize
 * registers the controls with a change-event manager and then takes over the filter that
 * CreateFilter makes. The getters and setters of filter text assert that Initialize has run.
 */
#include "shell/listpage/InfoViewFilterFram.h"

#include "foundation/core/kqContnrs.h"
#include "foundation/domain/kqDomainBase.h"
#include "foundation/ui/kqEventManager.h"
#include "foundation/domain/kqXML.h"
#include "foundation/domain/kqXmlSerializer.h"
#include "platform/system/ScopeExit.h"

#include <memory>

namespace
{

TkqHashStrObjMap<const TInfoViewFilterFrameClass> &FilterFrameClasses()
{
    // A function-local static, so the registry exists on first use whatever the order of static
    // initialisation.
    static TkqHashStrObjMap<const TInfoViewFilterFrameClass> Map(false, true);
    return Map;
}

} // namespace

TInfoViewFilter::TInfoViewFilter(QObject *AParent) : QObject(AParent)
{
}

TInfoViewFilter::~TInfoViewFilter() = default;

TInfoViewFilterFrame *TInfoViewFilterFrameClass::Create(QWidget *AOwner) const
{
    // The frame is the caller's once it is made whole.
    std::unique_ptr<TInfoViewFilterFrame> frame(FFactory(AOwner));
    // Initialize runs only after construction, so its virtual calls reach the descendant's
    // overrides; if it throws, the unique_ptr frees the half-made frame.
    frame->Initialize();
    return frame.release();
}

TInfoViewFilterFrame::TInfoViewFilterFrame(QWidget *AOwner) : QFrame(AOwner)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

TInfoViewFilterFrame::~TInfoViewFilterFrame() = default;

void TInfoViewFilterFrame::Initialize()
{
    // A filter present marks the set-up as done, which keeps the manager and filter from being
    // made twice.
    if (FFilter)
        return;
    FChangeEventManager = std::make_unique<TOnChangedEventManager>();
    // The controls are registered before the filter exists, so an override here must not use
    // GetFilter.
    RegisterChangeEventControls(FChangeEventManager.get());
    FFilter.reset(CreateFilter());
    KQ_ASSERT(FFilter != nullptr);
    // The unique_ptr is the filter's only owner; clearing any QObject parent CreateFilter gave it
    // keeps that parent from deleting it a second time.
    FFilter->setParent(nullptr);
}

void TInfoViewFilterFrame::RegisterFilterFrameClass(const TDomainClass *AInfoClass,
                                                    const TInfoViewFilterFrameClass *AFrameClass)
{
    KQ_ASSERT(AInfoClass);
    RegisterFilterFrameClass(AInfoClass->ClassName(), AFrameClass);
}

void TInfoViewFilterFrame::RegisterFilterFrameClass(const QString &AInfoClassName,
                                                    const TInfoViewFilterFrameClass *AFrameClass)
{
    KQ_ASSERT(!AInfoClassName.isEmpty() && AFrameClass);
    FilterFrameClasses().Put(AInfoClassName, AFrameClass);
}

void TInfoViewFilterFrame::UnregisterFilterFrameClass(const QString &AInfoClassName)
{
    FilterFrameClasses().Remove(AInfoClassName);
}

const TInfoViewFilterFrameClass *TInfoViewFilterFrame::FindFilterFrameClass(const TDomainClass *AInfoClass)
{
    return AInfoClass ? FindFilterFrameClass(AInfoClass->ClassName()) : nullptr;
}

const TInfoViewFilterFrameClass *TInfoViewFilterFrame::FindFilterFrameClass(const QString &AInfoClassName)
{
    return FilterFrameClasses().GetItem(AInfoClassName);
}

void TInfoViewFilterFrame::FreeFilterFrameClasses()
{
    FilterFrameClasses().Clear();
}

QString TInfoViewFilterFrame::GetFilterText() const
{
    KQ_ASSERT(FFilter != nullptr);
    return FFilter->GetConditionText();
}

QString TInfoViewFilterFrame::GetFilterSettingText() const
{
    KQ_ASSERT(FFilter != nullptr);
    return TXmlSerializer::Serialize(FFilter.get());
}

bool TInfoViewFilterFrame::SetFilterSettingText(const QString &AXml)
{
    KQ_ASSERT(FFilter != nullptr);
    bool loaded = true;
    // The serializer may have set some properties before it meets a value it cannot take: the
    // filter goes back to what it was, so a damaged setting never leaves half a filter behind.
    const QString previous = TXmlSerializer::Serialize(FFilter.get());
    try
    {
        TXmlSerializer::Deserialize(FFilter.get(), AXml);
    }
    catch (const EkqXMLError &)
    {
        loaded = false;
        TXmlSerializer::Deserialize(FFilter.get(), previous);
    }
    // The controls are refreshed even when loading failed, so they show the restored values; with
    // events off, filling them fires no change handlers that would call DoFilterChanged.
    DisableChangeEvents();
    // Re-enables the events even if UpdateControlsFromFilter throws.
    const TScopeExit cleanup([&] { EnableChangeEvents(); });
    UpdateControlsFromFilter();
    return loaded;
}

void TInfoViewFilterFrame::DisableChangeEvents()
{
    KQ_ASSERT(FChangeEventManager != nullptr);
    FChangeEventManager->DisableEvents();
}

void TInfoViewFilterFrame::EnableChangeEvents()
{
    KQ_ASSERT(FChangeEventManager != nullptr);
    FChangeEventManager->EnableEvents();
}

void TInfoViewFilterFrame::DoFilterChanged()
{
    if (FOnFilterChanged)
        FOnFilterChanged(GetFilterText());
}

void TInfoViewFilterFrame::SetPlacement(int AValue1, int AValue2)
{
    Q_UNUSED(AValue1);
    Q_UNUSED(AValue2);
}

int TInfoViewFilterFrame::GetContentHeight() const
{
    // By default the frame needs the height of its layout's size hint.
    return sizeHint().height();
}

void TInfoViewFilterFrame::RegisterChangeEventControls(TOnChangedEventManager *AManager)
{
    Q_UNUSED(AManager);
}

void TInfoViewFilterFrame::UpdateControlsFromFilter()
{
}
