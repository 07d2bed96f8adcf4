/*
 * Builds a side navigation bar of switchable panels. Each TNavBarPanel is a page in a stacked
 * widget under a caption, and has two buttons: a large one in a column and a small icon button in
 * the bottom row, of which only one is shown at a time. The splitter position counts how many
 * panels, from the highest index down, show their large button; dragging the grip above the
 * buttons changes it in steps of one button height. Panel setters and each change of active panel
 * or splitter go through UpdateButtons, which refreshes texts, icons, visibility and the active
 * mark; colors reach the widgets as one style sheet built by UpdateStyle.
 */
#include "platform/widgets/NavBar.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace
{
// Heights in pixels; LargeButtonHeight is also the drag distance that moves the splitter by one
// panel.
const int CaptionHeight = 26;
const int GripHeight = 7;
const int LargeButtonHeight = 32;
const int SmallButtonSize = 26;

// A top-to-bottom style-sheet gradient between two colors, written as their #rrggbb names.
QString GradientCss(const QColor &AStart, const QColor &AStop)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(AStart.name(), AStop.name());
}

// Style sheets do not re-evaluate selectors on dynamic properties by themselves, so the widget is
// unpolished and polished again to pick up a changed "active" property.
void Repolish(QWidget *AWidget)
{
    AWidget->style()->unpolish(AWidget);
    AWidget->style()->polish(AWidget);
    AWidget->update();
}
} // namespace

// TNavBarPanel ---------------------------------------------------------------------------------------

TNavBarPanel::TNavBarPanel(TNavBar *ANavBar) : QWidget(nullptr), FNavBar(ANavBar)
{
    // Client controls stack top to bottom and fill the page edge to edge.
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
}

void TNavBarPanel::SetCaption(const QString &AValue)
{
    // Each setter tells the bar, which rebuilds all button texts, icons and tooltips and the
    // caption label.
    FCaption = AValue;
    FNavBar->PanelChanged(this);
}

void TNavBarPanel::SetHint(const QString &AValue)
{
    FHint = AValue;
    FNavBar->PanelChanged(this);
}

void TNavBarPanel::SetIcon(const QIcon &AValue)
{
    FIcon = AValue;
    FNavBar->PanelChanged(this);
}

int TNavBarPanel::PanelIndex() const
{
    // Linear search; -1 when the bar does not hold this panel.
    for (int i = 0; i < FNavBar->PanelCount(); ++i)
        if (FNavBar->Panels(i) == this)
            return i;
    return -1;
}

void TNavBarPanel::InsertClientControl(QWidget *AControl)
{
    // The control joins the panel's vertical layout below any added before it, with no stretch
    // between them.
    AControl->setParent(this);
    FLayout->addWidget(AControl);
}

// TNavBar --------------------------------------------------------------------------------------------

TNavBar::TNavBar(QWidget *AParent) : QFrame(AParent)
{
    setFrameShape(QFrame::StyledPanel);
    setMinimumWidth(50);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    FCaptionLabel = new QLabel(this);
    FCaptionLabel->setObjectName(QStringLiteral("NavBarCaption"));
    FCaptionLabel->setFixedHeight(CaptionHeight);
    FCaptionLabel->setIndent(6);
    layout->addWidget(FCaptionLabel);

    // The active panel's page takes the room between the caption and the buttons; on a screen too
    // low for the page it scrolls, and the bar (with the window that holds it) stays within the screen.
    auto *pageScroll = new QScrollArea(this);
    pageScroll->setObjectName(QStringLiteral("NavBarPageScroll"));
    pageScroll->setFrameShape(QFrame::NoFrame);
    pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pageScroll->setWidgetResizable(true);
    FPages = new QStackedWidget(pageScroll);
    pageScroll->setWidget(FPages);
    layout->addWidget(pageScroll, 1);

    FGrip = new QFrame(this);
    FGrip->setObjectName(QStringLiteral("NavBarGrip"));
    FGrip->setFixedHeight(GripHeight);
    FGrip->setCursor(Qt::SizeVerCursor);
    FGrip->installEventFilter(this);
    layout->addWidget(FGrip);

    auto *large = new QWidget(this);
    FLargeLayout = new QVBoxLayout(large);
    FLargeLayout->setContentsMargins(0, 0, 0, 0);
    FLargeLayout->setSpacing(0);
    layout->addWidget(large);

    FSmallRow = new QFrame(this);
    FSmallRow->setObjectName(QStringLiteral("NavBarSmallRow"));
    // Four pixels taller than a small button, matching the 2-pixel top and bottom margins set
    // below.
    FSmallRow->setFixedHeight(SmallButtonSize + 4);
    FSmallLayout = new QHBoxLayout(FSmallRow);
    FSmallLayout->setContentsMargins(4, 2, 4, 2);
    FSmallLayout->setSpacing(2);
    // The stretch at index 0 pushes the small buttons to the right edge; AddPanel inserts each new
    // button at index 1, right after it.
    FSmallLayout->addStretch(1);
    layout->addWidget(FSmallRow);

    SetColors(QColor(89, 135, 214), QColor(0, 45, 150), QColor(227, 239, 255), QColor(123, 164, 224));
}

TNavBar::~TNavBar() = default;

TNavBarPanel *TNavBar::AddPanel(const QString &AObjectName, const QString &ACaption, const QIcon &AIcon)
{
    auto *panel = new TNavBarPanel(this);
    panel->setObjectName(AObjectName);
    // Fields are set directly rather than through the setters, which would call UpdateButtons
    // before this panel has buttons; the hint starts as the caption, and UpdateButtons at the end
    // fills both buttons.
    panel->FCaption = ACaption;
    panel->FHint = ACaption;
    panel->FIcon = AIcon;
    // The stacked widget takes the panel as its child and page.
    FPages->addWidget(panel);

    TPanelButtons buttons;
    buttons.Large = new QToolButton(this);
    buttons.Large->setObjectName(QStringLiteral("btnLarge_") + AObjectName);
    buttons.Large->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buttons.Large->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons.Large->setFixedHeight(LargeButtonHeight);
    buttons.Large->setIconSize(QSize(24, 24));
    buttons.Large->setFocusPolicy(Qt::NoFocus);
    buttons.Small = new QToolButton(FSmallRow);
    buttons.Small->setObjectName(QStringLiteral("btnSmall_") + AObjectName);
    buttons.Small->setToolButtonStyle(Qt::ToolButtonIconOnly);
    buttons.Small->setFixedSize(SmallButtonSize, SmallButtonSize);
    buttons.Small->setIconSize(QSize(16, 16));
    buttons.Small->setFocusPolicy(Qt::NoFocus);
    connect(buttons.Large, &QToolButton::clicked, this, [this, panel] { ButtonClicked(panel); });
    connect(buttons.Small, &QToolButton::clicked, this, [this, panel] { ButtonClicked(panel); });
    // The panel added last gets the top button.
    FLargeLayout->insertWidget(0, buttons.Large);
    // The small row ends up with the newest button leftmost and the oldest at the right edge.
    FSmallLayout->insertWidget(1, buttons.Small);

    FPanels.append(panel);
    FButtons.append(buttons);
    // Each new panel shows its large button, so adding keeps every earlier large button shown too.
    ++FSplitterPosition;
    // While no panel is active, index 0 becomes active and its page is shown; later additions
    // leave the active panel as it is.
    if (FActiveIndex < 0)
    {
        FActiveIndex = 0;
        FPages->setCurrentWidget(panel);
    }
    UpdateStyle();
    UpdateButtons();
    return panel;
}

TNavBarPanel *TNavBar::Panels(int AIndex) const
{
    // Null for any index out of range, so ActivePanel is null while FActiveIndex is -1.
    return AIndex >= 0 && AIndex < FPanels.size() ? FPanels.at(AIndex) : nullptr;
}

TNavBarPanel *TNavBar::FindPanel(const QString &AObjectName) const
{
    // Object names match regardless of case; the first match wins.
    for (TNavBarPanel *panel : FPanels)
        if (panel->objectName().compare(AObjectName, Qt::CaseInsensitive) == 0)
            return panel;
    return nullptr;
}

TNavBarPanel *TNavBar::ActivePanel() const
{
    return Panels(FActiveIndex);
}

bool TNavBar::SetActivePanel(TNavBarPanel *APanel)
{
    const int index = FPanels.indexOf(APanel);
    // Unknown panels are refused; the already active one succeeds without asking FActivateQuery or
    // emitting Change.
    if (index < 0)
        return false;
    if (index == FActiveIndex)
        return true;
    // FActivateQuery may veto the switch; then nothing changes and false is returned.
    if (FActivateQuery && !FActivateQuery(APanel))
        return false;
    FActiveIndex = index;
    FPages->setCurrentWidget(APanel);
    UpdateButtons();
    emit Change();
    return true;
}

bool TNavBar::SetActivePanelIndex(int AIndex)
{
    TNavBarPanel *panel = Panels(AIndex);
    // False for an index out of range as well as for a vetoed switch.
    return panel && SetActivePanel(panel);
}

void TNavBar::SetSplitterPosition(int AValue)
{
    // Clamped to 0 through PanelCount: with 4 panels, 7 becomes 4 and -2 becomes 0.
    // SplitterPositionChanged is emitted only when the clamped value differs.
    const int position = std::clamp(AValue, 0, PanelCount());
    if (position == FSplitterPosition)
        return;
    FSplitterPosition = position;
    UpdateButtons();
    emit SplitterPositionChanged(position);
}

QAbstractButton *TNavBar::PanelButton(TNavBarPanel *APanel) const
{
    const int index = FPanels.indexOf(APanel);
    if (index < 0)
        return nullptr;
    // Whichever of the panel's two buttons is currently shown.
    return IsLargeButtonShown(APanel) ? FButtons.at(index).Large : FButtons.at(index).Small;
}

bool TNavBar::IsLargeButtonShown(TNavBarPanel *APanel) const
{
    const int index = FPanels.indexOf(APanel);
    // Large buttons belong to the last FSplitterPosition indices: with 5 panels and position 3,
    // panels 2, 3 and 4 are large, 0 and 1 small.
    return index >= 0 && index >= PanelCount() - FSplitterPosition;
}

void TNavBar::SetColors(const QColor &ACaptionStart, const QColor &ACaptionStop, const QColor &AButtonStart,
                        const QColor &AButtonStop)
{
    FCaptionStart = ACaptionStart;
    FCaptionStop = ACaptionStop;
    FButtonStart = AButtonStart;
    FButtonStop = AButtonStop;
    UpdateStyle();
}

void TNavBar::ButtonClicked(TNavBarPanel *APanel)
{
    SetActivePanel(APanel);
}

void TNavBar::PanelChanged(TNavBarPanel *APanel)
{
    Q_UNUSED(APanel);
    UpdateButtons();
}

QIcon TNavBar::SmallIconOf(TNavBarPanel *APanel) const
{
    // A panel's own icon is used unchanged for both button sizes.
    if (!APanel->Icon().isNull())
        return APanel->Icon();
    // Without an image the small button still needs something to tell it apart: the caption's
    // first character.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = this->font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(FCaptionStop);
    // An empty caption leaves the pixmap transparent.
    painter.drawText(pixmap.rect(), Qt::AlignCenter, APanel->Caption().left(1));
    return QIcon(pixmap);
}

void TNavBar::UpdateButtons()
{
    const int firstLarge = PanelCount() - FSplitterPosition;
    for (int i = 0; i < FPanels.size(); ++i)
    {
        TNavBarPanel *panel = FPanels.at(i);
        const TPanelButtons &buttons = FButtons.at(i);
        const bool active = i == FActiveIndex;
        // A caption is plain text: "&" is no mnemonic marker.
        buttons.Large->setText(QString(panel->Caption()).replace(QLatin1Char('&'), QStringLiteral("&&")));
        buttons.Large->setIcon(panel->Icon());
        buttons.Large->setToolTip(panel->Hint());
        buttons.Large->setVisible(i >= firstLarge);
        buttons.Small->setIcon(SmallIconOf(panel));
        buttons.Small->setToolTip(panel->Hint());
        buttons.Small->setVisible(i < firstLarge);
        // The property and the repolish are touched only when the active state flips, since
        // repolishing is costly.
        for (QToolButton *button : {buttons.Large, buttons.Small})
            if (button->property("active").toBool() != active)
            {
                button->setProperty("active", active);
                Repolish(button);
            }
    }
    FCaptionLabel->setText(ActivePanel() ? ActivePanel()->Caption() : QString());
}

void TNavBar::UpdateStyle()
{
    // One border color, derived from the button gradient's stop color, is shared by the grip, the
    // small row and the large buttons' top edges.
    const QColor border = FButtonStop.darker(140);
    const QString buttons = GradientCss(FButtonStart, FButtonStop);
    // The arguments fill in order: caption gradient, grip gradient (the button colors reversed),
    // border, button gradient, hover gradient, active-button gradient.
    setStyleSheet(
        QStringLiteral("QLabel#NavBarCaption { color: white; font-weight: bold; font-size: 14px; background: %1; }"
                       "QFrame#NavBarGrip { background: %2; border-top: 1px solid %3; }"
                       "QFrame#NavBarSmallRow { background: %4; border-top: 1px solid %3; }"
                       "QToolButton { border: none; border-top: 1px solid %3; background: %4; padding: 2px 6px;"
                       " font-weight: bold; text-align: left; }"
                       "QFrame#NavBarSmallRow QToolButton { border: 1px solid transparent; padding: 0; }"
                       "QToolButton:hover { background: %5; }"
                       "QToolButton[active=\"true\"] { background: %6; }")
            .arg(GradientCss(FCaptionStart, FCaptionStop), GradientCss(FButtonStop, FButtonStart), border.name(),
                 buttons, GradientCss(QColor(255, 255, 220), QColor(247, 192, 91)),
                 GradientCss(QColor(254, 216, 140), QColor(255, 173, 85))));
}

void TNavBar::contextMenuEvent(QContextMenuEvent *AEvent)
{
    // The panels' own contents (a folder tree) have menus of their own.
    if (FPages->geometry().contains(AEvent->pos()))
    {
        // Ignored, the event travels on to the bar's parent and no PopupMenu is emitted.
        AEvent->ignore();
        return;
    }
    AEvent->accept();
    emit PopupMenu(AEvent->globalPos());
}

bool TNavBar::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Only the grip is watched for dragging; other objects get the base handling.
    if (AWatched != FGrip)
        return QFrame::eventFilter(AWatched, AEvent);
    switch (AEvent->type())
    {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(AEvent);
        // Buttons other than the left one fall through to the grip's usual handling.
        if (mouse->button() != Qt::LeftButton)
            break;
        FGripDragging = true;
        // Global coordinates keep the drag distance right even though the grip moves as buttons
        // appear or vanish.
        FGripStartY = mouse->globalPosition().toPoint().y();
        FGripStartPosition = FSplitterPosition;
        return true;
    }
    case QEvent::MouseMove: {
        if (!FGripDragging)
            break;
        auto *mouse = static_cast<QMouseEvent *>(AEvent);
        // Dragging the grip up by one button height shows one more large button.
        const int delta = FGripStartY - mouse->globalPosition().toPoint().y();
        // Integer division truncates toward zero: dragging up 70 pixels adds 70 / 32 = 2 large
        // buttons, dragging down 40 removes one, and anything under 32 changes nothing.
        SetSplitterPosition(FGripStartPosition + delta / LargeButtonHeight);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (FGripDragging)
        {
            FGripDragging = false;
            // A release ends the drag and is consumed; a release with no drag in progress passes
            // on.
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(AWatched, AEvent);
}
