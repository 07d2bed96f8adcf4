/*
 * Builds and finds scrolling tab pages: Create puts a frameless scroll area, named after the page
 * plus "Scroll", into a zero-margin page layout, and ContentLayout later finds that area by name
 * among the page's direct children.
 */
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
    // Made without a parent; setWidget then gives it to the area.
    auto *content = new QWidget();
    content->setObjectName(APage->objectName() + QStringLiteral("Content"));
    QScrollArea *area = NewFieldArea(APage, AreaName(APage), content);
    // The page's colour shows through, not the scroll area's base colour.
    area->viewport()->setAutoFillBackground(false);
    pageLayout->addWidget(area);
    // The returned layout sits on the content widget, so fields added to it scroll with that
    // widget.
    return new QVBoxLayout(content);
}

QScrollArea *TScrollingPage::NewFieldArea(QWidget *AParent, const QString &AName, QWidget *AContent)
{
    auto *area = new QScrollArea(AParent);
    area->setObjectName(AName);
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the area's size, and scroll bars show only when the content needs more
    // room than that.
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(AContent);
    return area;
}

QVBoxLayout *TScrollingPage::ContentLayout(QWidget *APage)
{
    const auto *area = APage->findChild<QScrollArea *>(AreaName(APage), Qt::FindDirectChildrenOnly);
    // A page renamed after Create, or one whose content layout is not a QVBoxLayout, gives
    // nullptr.
    return area != nullptr && area->widget() != nullptr ? qobject_cast<QVBoxLayout *>(area->widget()->layout())
                                                        : nullptr;
}
