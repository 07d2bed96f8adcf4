#pragma once

#include <QFrame>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TDomainClass;
class TInfoViewFilterFrame;
class TOnChangedEventManager;

// The value of a list page's filter. Its Q_PROPERTY values are what is stored (as XML in the
// page's view setting); GetConditionText turns them into an SQL condition.
class TInfoViewFilter : public QObject
{
    Q_OBJECT
public:
    explicit TInfoViewFilter(QObject *AParent = nullptr);
    ~TInfoViewFilter() override;

    // The condition of the filter's value, the empty text for no restriction.
    virtual QString GetConditionText() const = 0;
};

// The class reference of a filter frame. Create also runs the frame's two-step set-up (see
// TInfoViewFilterFrame::Initialize), so a frame it returns is ready to use.
class TInfoViewFilterFrameClass
{
public:
    using TFactory = TInfoViewFilterFrame *(*)(QWidget *AOwner);
    TInfoViewFilterFrameClass(const QMetaObject *AMeta, TFactory AFactory) : FMeta(AMeta), FFactory(AFactory)
    {
    }

    QString ClassName() const
    {
        return QString::fromLatin1(FMeta->className());
    }
    const QMetaObject *MetaObject() const
    {
        return FMeta;
    }
    TInfoViewFilterFrame *Create(QWidget *AOwner) const;

    template <class T> static const TInfoViewFilterFrameClass *Of()
    {
        static const TInfoViewFilterFrameClass Class(
            &T::staticMetaObject, [](QWidget *AOwner) -> TInfoViewFilterFrame * { return new T(AOwner); });
        return &Class;
    }

private:
    const QMetaObject *FMeta;
    TFactory FFactory;
};

// The base of the filter frames that navigation panes show under their folder tree. The frame owns
// its filter object and the change-event manager of its controls; when the user changes a control,
// the kind's frame updates the filter and calls DoFilterChanged.
//
// Set-up runs in two steps because it calls virtual functions: construct, then Initialize (the
// class reference's Create does both).
class TInfoViewFilterFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TInfoViewFilterFrame(QWidget *AOwner = nullptr);
    ~TInfoViewFilterFrame() override;

    // Registers the controls' change events with the manager, then creates the filter. Runs once;
    // later calls do nothing.
    void Initialize();
    bool IsInitialized() const
    {
        return FFilter != nullptr;
    }

    // The registry of filter-frame classes by information class name (letter case counts); it
    // does not own the classes.
    static void RegisterFilterFrameClass(const TDomainClass *AInfoClass, const TInfoViewFilterFrameClass *AFrameClass);
    static void RegisterFilterFrameClass(const QString &AInfoClassName, const TInfoViewFilterFrameClass *AFrameClass);
    static void UnregisterFilterFrameClass(const QString &AInfoClassName);
    // nullptr for an unregistered class.
    static const TInfoViewFilterFrameClass *FindFilterFrameClass(const TDomainClass *AInfoClass);
    static const TInfoViewFilterFrameClass *FindFilterFrameClass(const QString &AInfoClassName);
    static void FreeFilterFrameClasses();

    TInfoViewFilter *GetFilter() const
    {
        return FFilter.get();
    }
    TOnChangedEventManager *GetChangeEventManager() const
    {
        return FChangeEventManager.get();
    }

    // The filter's condition.
    QString GetFilterText() const;
    // The filter's stored properties as XML.
    QString GetFilterSettingText() const;
    // Reads the filter's properties from AXml (blank text keeps them), then shows them in the
    // controls with their change events suspended. Text that is no valid setting of this filter
    // (damaged XML, a value of the wrong kind) leaves the filter as it was and answers false.
    bool SetFilterSettingText(const QString &AXml);

    void DisableChangeEvents();
    void EnableChangeEvents();
    // Calls OnFilterChanged with the filter's condition, when it is set.
    void DoFilterChanged();

    // Where the navigation pane places the frame (the pane's own measures); the base ignores them.
    virtual void SetPlacement(int AValue1, int AValue2);
    // The height the frame's controls need.
    virtual int GetContentHeight() const;

    using TFilterChangedEvent = std::function<void(const QString &ACondition)>;
    void SetOnFilterChanged(TFilterChangedEvent AHandler)
    {
        FOnFilterChanged = std::move(AHandler);
    }
    const TFilterChangedEvent &OnFilterChanged() const
    {
        return FOnFilterChanged;
    }

protected:
    // Registers the controls whose change events SetFilterSettingText suspends; the base has none.
    virtual void RegisterChangeEventControls(TOnChangedEventManager *AManager);
    // The frame's filter object (the frame takes it over).
    virtual TInfoViewFilter *CreateFilter() = 0;
    // Shows the filter's values in the controls; the base does nothing.
    virtual void UpdateControlsFromFilter();

private:
    std::unique_ptr<TOnChangedEventManager> FChangeEventManager;
    std::unique_ptr<TInfoViewFilter> FFilter;
    TFilterChangedEvent FOnFilterChanged;
};
