/*
 * Builds and caches the navigator widget of each navigation-bar panel. CanMakeNavigator decides
 * from the panel's info whether any navigator can be made; GetNavigator looks first in a map keyed
 * by the panel's object name, and only on a miss builds a frame. It uses a registered frame
 * factory for the kind when there is one, otherwise an info navigator for nkInfo or nkMultiInfo,
 * then places the frame in the panel and records it. The map holds QPointers, so a frame already
 * destroyed with its panel reads as null. TNullWorkPageNavigator shows a captionless base work
 * page where no navigator applies.
 */
#include "shell/navigation/NavigatorFactory.h"

#include "model/records/InfoObject.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/navigation/InfoNavigatorFram.h"
#include "shell/navigation/MultiTypesInfoNavigatorFram.h"
#include "platform/widgets/NavBar.h"
#include "shell/workpage/WorkPageBaseFrm.h"
#include "shell/workpage/WorkPageShower.h"
#include "platform/system/SysUtils.h"

#include <QMenu>

#include <utility>

// -- Navigation-bar panels -----------------------------------------------------------------------

bool CanMakeNavigator(const TNavBarPanelInfo &AInfo)
{
    // Kinds other than the two info kinds need only a registered frame factory; nkNone never gets
    // a navigator.
    if (AInfo.NavigatorKind != nkInfo && AInfo.NavigatorKind != nkMultiInfo)
        return AInfo.NavigatorKind != nkNone && FindNavigatorFrameClass(AInfo.NavigatorKind);
    // Info kinds need every panel class to exist and to have a registered list page; a single null
    // or page-less class refuses the whole panel.
    const QList<const TDomainClass *> classes = PanelClasses(AInfo);
    for (const TDomainClass *infoClass : classes)
        if (!infoClass || !TInfoViewBaseForm::FindViewClass(infoClass))
            return false;
    // An info panel with no classes passes the loop, so it is refused here.
    return !classes.isEmpty();
}

// -- TNavigatorFactory ---------------------------------------------------------------------------

TNavigatorFactory::TNavigatorFactory(QMenu *AFolderMenu) : FFolderMenu(AFolderMenu)
{
}

TNavigatorFactory::~TNavigatorFactory()
{
    // QPointer gives null for a frame destroyed elsewhere, for example with its panel; deleting
    // null is a no-op, so only live frames are freed.
    for (const QPointer<QWidget> &navigator : std::as_const(FNavigators))
        delete navigator.data();
}

IWorkPageNavigator *TNavigatorFactory::FindNavigator(TNavBarPanel *APanel) const
{
    if (!APanel)
        return nullptr;
    // Keyed by the panel's object name, so panels sharing a name share one entry, and a later
    // insert replaces an earlier one.
    QWidget *navigator = FNavigators.value(APanel->objectName());
    return navigator ? dynamic_cast<IWorkPageNavigator *>(navigator) : nullptr;
}

IWorkPageNavigator *TNavigatorFactory::GetNavigator(TNavBarPanel *APanel, IWorkPageNavigatorListener *AListener)
{
    if (!APanel)
        return nullptr;
    if (IWorkPageNavigator *navigator = FindNavigator(APanel))
        return navigator;
    const TNavBarPanelInfo info = FindNavBarPanelInfo(APanel->objectName());
    KQ_ASSERT(int(info.NavigatorKind) <= int(nkRecycleBin));
    if (!CanMakeNavigator(info))
        return nullptr;
    // A registered factory takes precedence over the built-in info frames; frames made here get no
    // folder menu and no info type id.
    if (TNavigatorFrameFactory factory = FindNavigatorFrameClass(info.NavigatorKind))
    {
        QWidget *frame = factory(APanel);
        auto *navigator = dynamic_cast<IWorkPageNavigator *>(frame);
        KQ_ASSERT(navigator);
        frame->setObjectName(QString::fromLatin1(info.PanelName) + QStringLiteral("Navigator"));
        APanel->InsertClientControl(frame);
        // Recorded under the panel's name so later calls return this frame instead of building
        // another.
        FNavigators.insert(APanel->objectName(), frame);
        navigator->SetListener(AListener);
        frame->show();
        return navigator;
    }
    QWidget *frame = nullptr;
    IInfoNavigator *infoNavigator = nullptr;
    if (info.NavigatorKind == nkInfo)
    {
        auto *navigator = new TInfoNavigatorFrame(APanel);
        frame = navigator;
        infoNavigator = navigator;
    }
    else
    {
        auto *navigator = new TMultiTypesInfoNavigatorFrame(APanel);
        // A multi-type navigator receives all the panel's classes; a single-type one is given only
        // the first class's type id below.
        navigator->SetInfoClasses(PanelClasses(info));
        frame = navigator;
        infoNavigator = navigator;
    }
    frame->setObjectName(QString::fromLatin1(info.PanelName) + QStringLiteral("Navigator"));
    APanel->InsertClientControl(frame);
    FNavigators.insert(APanel->objectName(), frame);
    infoNavigator->SetListener(AListener);
    infoNavigator->SetFolderPopupMenu(FFolderMenu);
    if (info.NavigatorKind == nkInfo)
        infoNavigator->SetInfoTypeID(AsInfoClass(PanelClasses(info).constFirst())->GetInfoTypeID());
    frame->show();
    return infoNavigator;
}

void TNullWorkPageNavigator::ShowSelectedPage()
{
    // Without a listener there is nowhere to create the page, so nothing happens.
    if (!FListener)
        return;
    FListener->SetWorkPageCaption(QString());
    // Caption is cleared, the plain base page created, and only then activated.
    FListener->CreateWorkPage(TWorkPageClass::Of<TWorkPageBaseForm>());
    FListener->ActivateWorkPage();
}
