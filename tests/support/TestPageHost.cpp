/*
 * Pages made on request go into the parent's layout and are current at once. The page before is
 * kept in FPrevious until activation or the next creation deletes it. List pages also get the
 * host's filter, folder-search info and record kind.
 */
#include "TestPageHost.h"

#include "model/records/InfoObject.h"
#include "shell/listpage/InfoViewBaseFrm.h"
#include "shell/workpage/WorkPageBaseFrm.h"

#include <QBoxLayout>
#include <QWidget>

TTestPageHost::TTestPageHost(QWidget *APageParent) : FPageParent(APageParent)
{
}

TTestPageHost::~TTestPageHost()
{
    delete FPrevious;
    delete FCurrent;
}

TWorkPageBaseForm *TTestPageHost::CreateWorkPage(const TWorkPageClass *APageClass)
{
    Calls << QStringLiteral("Create:") + APageClass->ClassName();
    TWorkPageBaseForm *page = APageClass->Create(FPageParent);
    if (auto *view = qobject_cast<TInfoViewBaseForm *>(page))
    {
        // MinInt means no kind was set, so the kind of the page's own record class is used.
        view->SetInfoTypeID(InfoTypeID != MinInt
                                ? InfoTypeID
                                : static_cast<const TInfoObjectClass *>(view->GetViewInfoClass())->GetInfoTypeID());
        view->SetFilterInfo(FilterInfo);
        view->SetFindFoldersInfo(FindFoldersInfo);
    }
    // In a box layout the page gets stretch 1 and fills the room beside the pane.
    if (auto *box = qobject_cast<QBoxLayout *>(FPageParent->layout()))
        box->addWidget(page, 1);
    else if (FPageParent->layout())
        FPageParent->layout()->addWidget(page);
    // After two creations with no activation between them, the oldest page is deleted here.
    delete FPrevious;
    FPrevious = FCurrent;
    FCurrent = page;
    return FCurrent;
}

void TTestPageHost::ActivateWorkPage()
{
    Calls << QStringLiteral("Activate");
    delete FPrevious;
    FPrevious = nullptr;
    if (FCurrent)
        FCurrent->show();
}

TWorkPageBaseForm *TTestPageHost::GetCurrentWorkPage()
{
    // Without a page, the framework's null page is returned instead of nullptr.
    return FCurrent ? FCurrent : TWorkPageBaseForm::GetNullPage();
}

bool TTestPageHost::CanLeaveWorkPage(QString &AMessage)
{
    Calls << QStringLiteral("CanLeave");
    AMessage = RefusalMessage;
    return AllowLeave;
}

void TTestPageHost::LeavingWorkPage()
{
    Calls << QStringLiteral("Leaving");
}

void TTestPageHost::SetWorkPageCaption(const QString &ACaption)
{
    Calls << QStringLiteral("Caption:") + ACaption;
    Caption = ACaption;
}

TInfoViewBaseForm *TTestPageHost::Page() const
{
    return qobject_cast<TInfoViewBaseForm *>(FCurrent);
}

int TTestPageHost::CallCount(const QString &ACall) const
{
    int count = 0;
    for (const QString &call : Calls)
        if (call.startsWith(ACall))
            ++count;
    return count;
}
