#include "KqTest.h"
#include "shell/mainwindow/TBXThemeFrm.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>

// The program's one look: whatever style and palette the desktop gave the application, the holder selects
// the program's style and its light palette for every window made before or after it.
class TestTBXThemeFrm : public QObject
{
    Q_OBJECT

private slots:
    void selectsTheProgramsStyleAndPaletteOverTheDesktops()
    {
        QToolBar before;
        // A desktop with another style and a dark palette.
        if (QStyleFactory::keys().contains(QStringLiteral("Windows"), Qt::CaseInsensitive))
            qApp->setStyle(QStringLiteral("Windows"));
        QPalette dark;
        dark.setColor(QPalette::Window, Qt::black);
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, Qt::white);
        qApp->setPalette(dark);

        {
            TTBXThemeForm theme(qApp);
            QCOMPARE(TTBXThemeForm::Instance(), &theme);
            QCOMPARE(QApplication::style()->name().toLower(), TTBXThemeForm::ThemeStyleName().toLower());
            const QPalette standard = QApplication::style()->standardPalette();
            for (const QPalette::ColorRole role :
                 {QPalette::Window, QPalette::Base, QPalette::WindowText, QPalette::Button, QPalette::Highlight})
                QCOMPARE(QApplication::palette().color(role), standard.color(role));
            QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 200);

            // Windows made before and after take the look.
            QMenu after;
            QCOMPARE(before.style(), QApplication::style());
            QCOMPARE(after.style(), QApplication::style());
            QCOMPARE(after.palette().color(QPalette::Window), standard.color(QPalette::Window));
            QCOMPARE(before.palette().color(QPalette::Window), standard.color(QPalette::Window));
        }
        // The look stays with the application; the holder is gone.
        QVERIFY(!TTBXThemeForm::Instance());
        QCOMPARE(QApplication::style()->name().toLower(), TTBXThemeForm::ThemeStyleName().toLower());
    }
};

KQ_TEST_MAIN(TestTBXThemeFrm)
#include "tst_TBXThemeFrm.moc"
