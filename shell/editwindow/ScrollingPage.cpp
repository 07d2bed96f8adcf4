#include "shell/editwindow/ScrollingPage.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace
{
QString AreaName(const QWidget *APage)
{
    return APage->objectName() + QStringLiteral("Scroll");
}
} // namespace

QVBoxLayout *TScrollingPage::Create(QWidget *APage)
{
    auto *pageLayout = new QVBoxLayout(APage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea(APage);
    area->setObjectName(AreaName(APage));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Tab goes to the fields; the area scrolls the one that Tab reaches into view.
    area->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(area);
    content->setObjectName(APage->objectName() + QStringLiteral("Content"));
    // The page's colour shows through, not the scroll area's base colour.
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    pageLayout->addWidget(area);
    return new QVBoxLayout(content);
}

QVBoxLayout *TScrollingPage::ContentLayout(QWidget *APage)
{
    const auto *area = APage->findChild<QScrollArea *>(AreaName(APage), Qt::FindDirectChildrenOnly);
    return area != nullptr && area->widget() != nullptr ? qobject_cast<QVBoxLayout *>(area->widget()->layout())
                                                        : nullptr;
}
