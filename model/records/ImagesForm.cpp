/*
 * Builds the program's icon lists once, at construction, from the desktop icon theme. Each image
 * index has a list of theme names that are tried in turn. The constructor points Qt at the
 * program's own icon folder and the system folders, takes the first name the theme has, and falls
 * back to a drawn numbered tile when none renders. The small-image list then feeds the two
 * navigation-bar lists. The most recently constructed form is reachable through Instance while it
 * lives.
 */
#include "model/records/ImagesForm.h"

#include "model/records/ImagesStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>

namespace
{
// Set by the constructor and cleared by the destructor, so Instance is null before any form is
// built.
TImagesForm *GInstance = nullptr;

const QString ThemeName = QStringLiteral("breeze");

// Index -> theme names, the first one found wins.
const QList<QStringList> &ThemeTable()
{
    static const QList<QStringList> table = [] {
        // Sized to ImageIndex::Count so every index has an entry. An index given no names keeps an
        // empty list and ends up with only the drawn tile.
        QList<QStringList> t(ImageIndex::Count);
        // Names are appended rather than replaced, so the order of names in each call is the order
        // in which they are tried.
        auto set = [&t](int AIndex, std::initializer_list<const char *> ANames) {
            for (const char *name : ANames)
                t[AIndex].append(QString::fromLatin1(name));
        };
        set(ImageIndex::New, {"document-new"});
        set(ImageIndex::Open, {"document-open"});
        set(ImageIndex::Save, {"document-save"});
        set(ImageIndex::Delete, {"edit-delete"});
        set(ImageIndex::Cut, {"edit-cut"});
        set(ImageIndex::Copy, {"edit-copy"});
        set(ImageIndex::Paste, {"edit-paste"});
        set(ImageIndex::Print, {"document-print"});
        set(ImageIndex::PrintPreview, {"document-print-preview"});
        set(ImageIndex::Properties, {"document-properties"});
        set(ImageIndex::DeleteRecord, {"edit-delete"});
        set(ImageIndex::Undo, {"edit-undo"});
        set(ImageIndex::HelpContents, {"help-contents"});
        set(ImageIndex::About, {"help-about"});
        set(ImageIndex::Exit, {"application-exit"});
        set(ImageIndex::Import, {"document-import"});
        set(ImageIndex::Export, {"document-export"});
        set(ImageIndex::NewFolder, {"folder-new"});
        set(18, {"folder"});
        set(19, {"folder-open"});
        set(20, {"user-trash"});
        set(21, {"view-pim-contacts", "x-office-address-book"});
        set(ImageIndex::Category, {"tag", "view-categories"});
        set(ImageIndex::ListView, {"view-list-details"});
        set(24, {"view-pim-calendar", "x-office-calendar"});
        set(25, {"view-pim-journal", "story-editor"});
        set(26, {"view-calendar-upcoming-events", "appointment-new"});
        set(27, {"view-pim-tasks", "view-task"});
        set(ImageIndex::Previous, {"go-previous"});
        set(ImageIndex::Next, {"go-next"});
        set(ImageIndex::Up, {"go-up"});
        set(ImageIndex::FirstRecord, {"go-first"});
        set(ImageIndex::PriorRecord, {"go-previous"});
        set(ImageIndex::NextRecord, {"go-next"});
        set(ImageIndex::LastRecord, {"go-last"});
        set(35, {"go-jump-today", "view-calendar-day"});
        set(36, {"view-pim-notes", "note"});
        set(37, {"password-copy", "kwalletmanager", "document-encrypt"});
        set(ImageIndex::WeekView, {"view-calendar-week"});
        set(39, {"bookmarks", "favorites"});
        set(ImageIndex::MonthView, {"view-calendar-month"});
        set(ImageIndex::Complete, {"task-complete", "checkmark"});
        set(ImageIndex::Reminder, {"appointment-soon", "chronometer"});
        set(43, {"configure", "preferences-system"});
        set(44, {"edit-find", "system-search"});
        set(45, {"note", "knotes"});
        set(46, {"license", "application-certificate"});
        set(47, {"mail-message", "internet-mail"});
        set(48, {"folder-remote", "network-server"});
        set(ImageIndex::FindReplace, {"edit-find-replace"});
        set(ImageIndex::PageSetup, {"document-page-setup", "zoom-fit-page"});
        set(ImageIndex::SaveAndNew, {"document-save-as", "document-new"});
        set(ImageIndex::SaveAndClose, {"document-save"});
        // The diary's weather and mood icons, kinds 1..11.
        set(53, {"weather-clouds", "weather-overcast"});                  // 阴
        set(54, {"weather-few-clouds"});                                  // 多云
        set(55, {"weather-clear"});                                       // 晴
        set(56, {"weather-showers"});                                     // 雨
        set(57, {"weather-snow"});                                        // 雪
        set(58, {"face-smile"});                                          // 高兴
        set(59, {"face-sad"});                                            // 悲伤
        set(60, {"face-confused", "face-uncertain"});                     // 疑问
        set(61, {"face-worried", "face-plain"});                          // 感叹
        set(62, {"im-status-message-edit", "draw-text", "face-glasses"}); // 想法
        set(63, {"face-in-love", "emblem-favorite"});                     // 爱
        set(64, {"folder-root", "folder-home"});
        set(65, {"emblem-important", "flag-red"});
        set(66, {"arrow-down", "go-down"});
        return t;
    }();
    return table;
}

// A plain coloured tile with the index, used only where no theme has a picture.
QIcon DrawnStandIn(int AIndex)
{
    // A 16 by 16 pixmap, the same size the constructor checks themed icons at.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(80, 80, 80));
    // The hue steps by 37 degrees per index so that neighbouring tiles differ in colour. For
    // example, index 10 gives 370 mod 360, which is hue 10.
    painter.setBrush(QColor::fromHsv((AIndex * 37) % 360, 90, 230));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(8);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(AIndex));
    return QIcon(pixmap);
}
} // namespace

TImagesForm *TImagesForm::Instance()
{
    return GInstance;
}

QStringList TImagesForm::IconSearchPaths()
{
    QStringList paths;
    // The program's own icon folder is searched first, then Qt's existing theme paths, then the
    // two usual system folders. Duplicates are skipped, so each path appears once.
    paths << QCoreApplication::applicationDirPath() + QStringLiteral("/Image/icons");
    for (const QString &path : QIcon::themeSearchPaths())
        if (!paths.contains(path))
            paths << path;
    for (const QString &path : {QStringLiteral("/usr/local/share/icons"), QStringLiteral("/usr/share/icons")})
        if (!paths.contains(path))
            paths << path;
    return paths;
}

QStringList TImagesForm::ThemeNamesOf(int AIndex)
{
    // An out-of-range index gives an empty list rather than failing.
    return AIndex >= 0 && AIndex < ThemeTable().size() ? ThemeTable().at(AIndex) : QStringList();
}

QList<int> TImagesForm::NavBarImageIndexes()
{
    // The order of this list is the order of the navigation-bar image lists built in the
    // constructor.
    return {TImagesStore::GetTodayPageImageIndex(),    TImagesStore::GetCalendarPageImageIndex(),
            TImagesStore::GetContactImageIndex(),      TImagesStore::GetDiaryImageIndex(),
            TImagesStore::GetTaskImageIndex(),         TImagesStore::GetNoteImageIndex(),
            TImagesStore::GetPasswordImageIndex(),     TImagesStore::GetFavoriteURLImageIndex(),
            TImagesStore::GetStickyNoteImageIndex(),   TImagesStore::GetSoftwareCodeImageIndex(),
            TImagesStore::GetEmailAccountImageIndex(), TImagesStore::GetFtpAccountImageIndex(),
            TImagesStore::GetFindPageImageIndex(),     TImagesStore::GetRecycleBinImageIndex()};
}

TImagesForm::TImagesForm(QObject *AParent) : QObject(AParent)
{
    GInstance = this;
    // The search paths are set before the theme name so that the theme is looked up in them. Names
    // the chosen theme lacks are then looked up in hicolor.
    QIcon::setThemeSearchPaths(IconSearchPaths());
    QIcon::setThemeName(ThemeName);
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    for (int i = 0; i < ImageIndex::Count; ++i)
    {
        QString resolved;
        QIcon icon;
        for (const QString &name : ThemeTable().at(i))
        {
            // Each name is checked with hasThemeIcon in turn and the first one found wins, so
            // later names matter only when earlier ones are absent.
            if (QIcon::hasThemeIcon(name))
            {
                icon = QIcon::fromTheme(name);
                resolved = name;
                break;
            }
        }
        // An icon that exists but yields no 16-pixel pixmap is treated like a missing one.
        // Clearing resolved makes ResolvedThemeName report no theme name for a drawn tile.
        if (icon.isNull() || icon.pixmap(16, 16).isNull())
        {
            icon = DrawnStandIn(i);
            resolved.clear();
        }
        // The two lists grow together, so index i of FResolved describes index i of ilSmallMain.
        ilSmallMain.append(icon);
        FResolved.append(resolved);
    }
    for (int index : NavBarImageIndexes())
    {
        // Every navigation-bar index must be below ImageIndex::Count for at() to hold. Both
        // navigation lists receive the same icons.
        ilNavBarImages.append(ilSmallMain.at(index));
        ilNavBarSmallImages.append(ilSmallMain.at(index));
    }
}

TImagesForm::~TImagesForm()
{
    // The global is cleared only while it still points at this object, so destroying an older form
    // does not null out a newer one.
    if (GInstance == this)
        GInstance = nullptr;
}

QString TImagesForm::ResolvedThemeName(int AIndex) const
{
    return AIndex >= 0 && AIndex < FResolved.size() ? FResolved.at(AIndex) : QString();
}

QIcon TImagesForm::ProgramIcon()
{
    // Built once from the bundled resource files at five sizes, so Qt can pick the closest size
    // wherever the icon is drawn.
    static const QIcon icon = [] {
        QIcon result;
        for (int size : {16, 24, 32, 48, 256})
            result.addFile(QStringLiteral(":/infokeeper/infokeeper-%1.png").arg(size), QSize(size, size));
        return result;
    }();
    return icon;
}

QIcon TImagesForm::SmallMain(int AIndex) const
{
    // An out-of-range index gives a null QIcon.
    return AIndex >= 0 && AIndex < ilSmallMain.size() ? ilSmallMain.at(AIndex) : QIcon();
}

QIcon TImagesForm::SmallMainNode(int AIndex, int ASelectedIndex) const
{
    if (AIndex < 0)
        return QIcon();
    QIcon icon = SmallMain(AIndex);
    // When the selected index is valid and different, that icon's pixmaps are added under the
    // Selected mode at each of its available sizes, so a view can show the second picture in the
    // selected state. An equal or negative index leaves the icon unchanged.
    if (ASelectedIndex >= 0 && ASelectedIndex != AIndex)
    {
        const QIcon selected = SmallMain(ASelectedIndex);
        for (const QSize &size : selected.availableSizes())
            icon.addPixmap(selected.pixmap(size), QIcon::Selected);
    }
    return icon;
}
