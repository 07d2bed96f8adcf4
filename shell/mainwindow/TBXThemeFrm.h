#pragma once

#include <QObject>
#include <QString>

class QApplication;

// The holder of the program's one look, made once at start-up after the image lists: it selects the program's
// style and its palette for the whole application, so every toolbar, menu and window looks the same whatever
// the desktop's theme (a dark or unusual desktop style would otherwise recolour the lists and the editors).
// It shows nothing itself.
class TTBXThemeForm : public QObject
{
    Q_OBJECT
public:
    explicit TTBXThemeForm(QApplication *AApplication);
    ~TTBXThemeForm() override;

    // The one instance while it exists.
    static TTBXThemeForm *Instance();

    // The style the program selects, with that style's own light palette.
    static QString ThemeStyleName();
};
