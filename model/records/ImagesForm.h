#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QStringList>

// The program's shared image lists, made once at start-up. The pictures come from the Breeze icon
// theme (Debian's breeze-icon-theme, drawn through Qt's SVG icon engine), looked up through an
// explicit search path so that the desktop's own theme never changes what an index shows.
class TImagesForm : public QObject
{
    Q_OBJECT
public:
    explicit TImagesForm(QObject *AParent = nullptr);
    ~TImagesForm() override;

    // The one instance while it exists.
    static TImagesForm *Instance();

    // The theme names tried, in order, for an index of ilSmallMain (empty for an unknown index).
    static QStringList ThemeNamesOf(int AIndex);
    // The folders searched for icon themes: the program folder's Image/icons, then the system's.
    static QStringList IconSearchPaths();
    // The theme name that ilSmallMain's index resolved to; empty when no theme had a picture and a
    // drawn stand-in is used.
    QString ResolvedThemeName(int AIndex) const;

    // The program's own icon (a notebook with a padlock), for the main window, every other window and the
    // tray. Built into the program, so it shows even without the program folder or an SVG engine.
    static QIcon ProgramIcon();

    QIcon SmallMain(int AIndex) const;
    // A tree node's icon: the small image AIndex, showing ASelectedIndex while the node is selected
    // (-1 or the same index: one picture). Empty for a negative index.
    QIcon SmallMainNode(int AIndex, int ASelectedIndex) const;
    int SmallMainCount() const
    {
        return ilSmallMain.size();
    }

    QList<QIcon> ilSmallMain;         // 16 x 16
    QList<QIcon> ilNavBarImages;      // 24 x 24: the navigation bar's large images
    QList<QIcon> ilNavBarSmallImages; // 16 x 16: its small images

    // The navigation bar's images, in the order of the navigation bar's panels.
    static QList<int> NavBarImageIndexes();

private:
    QStringList FResolved;
};
