#pragma once

class QScrollArea;
class QString;
class QVBoxLayout;
class QWidget;

// Tab pages of edit windows that scroll when the window is smaller than their fields (a 1024x600
// screen): the page holds a frameless scroll area without a Tab stop of its own, and the fields
// go into the layout of the scroll area's widget. Controls made as children of the page move in
// there when they are added to that layout.
class TScrollingPage
{
public:
    // Gives APage (which has no layout yet) its scroll area; returns the layout for its fields.
    static QVBoxLayout *Create(QWidget *APage);
    // The layout for the fields of a page made by Create; nullptr for any other page.
    static QVBoxLayout *ContentLayout(QWidget *APage);
    // A frameless scroll area named AName for fields that take AContent's width, without a Tab stop
    // of its own: Tab goes to the fields, and the area scrolls the one Tab reaches into view.
    static QScrollArea *NewFieldArea(QWidget *AParent, const QString &AName, QWidget *AContent);
};
