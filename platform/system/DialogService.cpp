#include "platform/system/DialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDebug>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QLibraryInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>

namespace
{
IDialogService *GService = nullptr;
bool GProgramEnding = false;

TQtDialogService &QtService()
{
    static TQtDialogService service;
    return service;
}

TDialogService::TModalHook &Hook()
{
    static TDialogService::TModalHook hook;
    return hook;
}

// Tells the modal hook that a box or dialog starts and, also when the service throws, that it ended.
class TModalScope
{
public:
    explicit TModalScope(QWidget *AOwner) : FOwner(AOwner)
    {
        if (Hook())
            Hook()(FOwner, true);
    }
    ~TModalScope()
    {
        if (Hook())
            Hook()(FOwner, false);
    }
    TModalScope(const TModalScope &) = delete;
    TModalScope &operator=(const TModalScope &) = delete;

private:
    QWidget *FOwner;
};

// The first button in the order a message box lays them out.
QMessageBox::StandardButton FirstButton(QMessageBox::StandardButtons AButtons)
{
    for (QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel,
                                               QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore})
        if (AButtons & button)
            return button;
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton DefaultOf(const TMessageBoxRequest &ARequest)
{
    if (ARequest.DefaultButton != QMessageBox::NoButton && (ARequest.Buttons & ARequest.DefaultButton))
        return ARequest.DefaultButton;
    return FirstButton(ARequest.Buttons);
}

// What Escape answers: Cancel, else No, else the box's one button (else its default).
QMessageBox::StandardButton EscapeOf(const TMessageBoxRequest &ARequest)
{
    if (ARequest.Buttons & QMessageBox::Cancel)
        return QMessageBox::Cancel;
    if (ARequest.Buttons & QMessageBox::No)
        return QMessageBox::No;
    return DefaultOf(ARequest);
}

// Texts of Qt's file dialogs that its Chinese translation lacks (the type column of the file list).
class TQtGapTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override
    {
        return false;
    }
    QString translate(const char *AContext, const char *ASourceText, const char *ADisambiguation, int AN) const override
    {
        Q_UNUSED(ADisambiguation);
        Q_UNUSED(AN);
        if (qstrcmp(AContext, "QAbstractFileIconProvider") != 0 && qstrcmp(AContext, "QFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> texts{
            {"Folder", QStringLiteral("文件夹")},     {"File", QStringLiteral("文件")},
            {"%1 File", QStringLiteral("%1 文件")},   {"Drive", QStringLiteral("驱动器")},
            {"Shortcut", QStringLiteral("快捷方式")}, {"Alias", QStringLiteral("别名")},
        };
        return texts.value(QByteArray(ASourceText));
    }
};

// The type column of the file dialog in Chinese: Qt names a file's type by the comment of its MIME
// type in the language of the default locale, which is English on most systems ("unknown",
// "plain text document"). The program's texts are Chinese wherever the system stands: a file is
// named by its suffix ("QVF 文件"), as in Qt's Chinese translation.
class TChineseFileTypes : public QFileIconProvider
{
public:
    QString type(const QFileInfo &AInfo) const override
    {
        if (AInfo.isDir())
            return QStringLiteral("文件夹");
        if (AInfo.isFile())
            return AInfo.suffix().isEmpty() ? QStringLiteral("文件")
                                            : QStringLiteral("%1 文件").arg(AInfo.suffix().toUpper());
        return QFileIconProvider::type(AInfo);
    }
};

// The dialog's list of files lives as long as the program: its model reads the types on a thread
// of its own, which may outlast the dialog by a moment.
QAbstractFileIconProvider *ChineseFileTypes()
{
    static TChineseFileTypes provider;
    return &provider;
}
} // namespace

IDialogService *TDialogService::Instance()
{
    return GService ? GService : &QtService();
}

void TDialogService::SetInstance(IDialogService *AService)
{
    GService = AService;
}

void TDialogService::SetModalHook(TModalHook AHook)
{
    Hook() = std::move(AHook);
}

const TDialogService::TModalHook &TDialogService::ModalHook()
{
    return Hook();
}

void TDialogService::SetProgramEnding(bool AEnding)
{
    GProgramEnding = AEnding;
}

bool TDialogService::ProgramEnding()
{
    return GProgramEnding;
}

QMessageBox::StandardButton TDialogService::MessageBox(const TMessageBoxRequest &ARequest)
{
    if (GProgramEnding)
    {
        // Nobody is there to read it: the log keeps it.
        qWarning().noquote() << QStringLiteral("Not shown, the program ends:") << ARequest.Text;
        return EscapeOf(ARequest);
    }
    const TModalScope scope(ARequest.Owner);
    return Instance()->MessageBox(ARequest);
}

QString TDialogService::FileDialog(const TFileDialogRequest &ARequest)
{
    if (GProgramEnding)
        return QString();
    const TModalScope scope(ARequest.Owner);
    return Instance()->FileDialog(ARequest);
}

bool TDialogService::ColorDialog(QWidget *AOwner, QColor &AColor)
{
    if (GProgramEnding)
        return false;
    const TModalScope scope(AOwner);
    return Instance()->ColorDialog(AOwner, AColor);
}

bool TDialogService::FontDialog(QWidget *AOwner, QFont &AFont)
{
    if (GProgramEnding)
        return false;
    const TModalScope scope(AOwner);
    return Instance()->FontDialog(AOwner, AFont);
}

QStringList TDialogService::FilterToNameFilters(const QString &AFilter)
{
    QStringList result;
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2)
    {
        QStringList masks = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file; on Linux many names have no dot.
        for (QString &mask : masks)
            if (mask.trimmed() == QLatin1String("*.*"))
                mask = QStringLiteral("*");
        const QString patterns = masks.join(QLatin1Char(' '));
        QString description = parts.at(i).trimmed();
        // A description that already shows its patterns in brackets loses them: Qt reads the
        // patterns from the last brackets of the text.
        description.remove(QRegularExpression(QStringLiteral("\\s*[(（][^()（）]*[)）]\\s*$")));
        result << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return result;
}

std::unique_ptr<QMessageBox> TQtDialogService::BuildMessageBox(const TMessageBoxRequest &ARequest)
{
    auto box =
        std::make_unique<QMessageBox>(ARequest.Icon, ARequest.Caption, ARequest.Text, ARequest.Buttons, ARequest.Owner);
    box->setDefaultButton(DefaultOf(ARequest));
    if (ARequest.Buttons & QMessageBox::Cancel)
        box->setEscapeButton(QMessageBox::Cancel);
    else if (ARequest.Buttons & QMessageBox::No)
        box->setEscapeButton(QMessageBox::No);
    if (!ARequest.Owner)
        box->setWindowModality(Qt::ApplicationModal);
    if (ARequest.TopMost)
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A short message makes a narrow box: it is kept at least as wide as its title with the title
    // bar's icon and buttons, so that the caption (the program's name) reads whole.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()); grid && !ARequest.Caption.isEmpty())
        grid->addItem(new QSpacerItem(TQtDialogService::TitleWidth(ARequest.Caption), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

int TQtDialogService::TitleWidth(const QString &ACaption)
{
    // Window managers draw titles in a bold face of about the program's size, beside an icon and
    // two or three buttons.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    constexpr int IconAndButtons = 150;
    return QFontMetrics(font).horizontalAdvance(ACaption) + IconAndButtons;
}

QMessageBox::StandardButton TQtDialogService::MessageBox(const TMessageBoxRequest &ARequest)
{
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(ARequest);
    box->exec();
    const QMessageBox::StandardButton result = box->standardButton(box->clickedButton());
    if (result != QMessageBox::NoButton)
        return result;
    // A box the program's end took away answers as Escape would; one closed otherwise, with its
    // default.
    return GProgramEnding ? EscapeOf(ARequest) : DefaultOf(ARequest);
}

std::unique_ptr<QFileDialog> TQtDialogService::BuildFileDialog(const TFileDialogRequest &ARequest)
{
    auto dialog = std::make_unique<QFileDialog>(ARequest.Owner, ARequest.Caption, ARequest.Folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(ARequest.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(ARequest.Save || !ARequest.FileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !ARequest.ConfirmOverwrite);
    dialog->setOption(QFileDialog::ReadOnly, false);
    const QStringList filters = TDialogService::FilterToNameFilters(ARequest.Filter);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    if (!ARequest.DefaultSuffix.isEmpty())
        dialog->setDefaultSuffix(ARequest.DefaultSuffix);
    if (!ARequest.FileName.isEmpty())
        dialog->selectFile(ARequest.FileName);
    dialog->setIconProvider(ChineseFileTypes());
    // The size, type and date of a file show whole: the columns take the width of what they show
    // once a folder is read, the name the room left, and the dialog starts wide enough for both.
    dialog->resize(std::max(dialog->sizeHint().width(), 800), std::max(dialog->sizeHint().height(), 480));
    if (auto *model = dialog->findChild<QFileSystemModel *>())
        if (auto *list = dialog->findChild<QTreeView *>())
            QObject::connect(model, &QFileSystemModel::directoryLoaded, list, [list] {
                int others = 0;
                for (int column = 1; column < list->model()->columnCount(); ++column)
                {
                    list->resizeColumnToContents(column);
                    if (!list->isColumnHidden(column))
                        others += list->columnWidth(column);
                }
                // The name takes the room left.
                list->setColumnWidth(0, std::max(list->columnWidth(0), list->viewport()->width() - others));
            });
    return dialog;
}

QString TQtDialogService::FileDialog(const TFileDialogRequest &ARequest)
{
    const std::unique_ptr<QFileDialog> dialog = BuildFileDialog(ARequest);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

bool TQtDialogService::ColorDialog(QWidget *AOwner, QColor &AColor)
{
    const QColor color = QColorDialog::getColor(AColor, AOwner, QString(), QColorDialog::DontUseNativeDialog);
    if (!color.isValid())
        return false;
    AColor = color;
    return true;
}

bool TQtDialogService::FontDialog(QWidget *AOwner, QFont &AFont)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, AFont, AOwner, QString(), QFontDialog::DontUseNativeDialog);
    if (ok)
        AFont = font;
    return ok;
}

TScriptedDialogService::TScriptedDialogService() = default;

TScriptedDialogService::~TScriptedDialogService()
{
    if (FInstalled && TDialogService::Instance() == this)
        TDialogService::SetInstance(FPrevious);
}

void TScriptedDialogService::Install()
{
    if (FInstalled)
        return;
    FPrevious = GService;
    TDialogService::SetInstance(this);
    FInstalled = true;
}

QMessageBox::StandardButton TScriptedDialogService::MessageBox(const TMessageBoxRequest &ARequest)
{
    MessageBoxes << ARequest;
    if (FMessageBoxAnswers.empty())
        return DefaultOf(ARequest);
    const QMessageBox::StandardButton answer = FMessageBoxAnswers.front();
    FMessageBoxAnswers.pop_front();
    return answer;
}

QString TScriptedDialogService::FileDialog(const TFileDialogRequest &ARequest)
{
    FileDialogs << ARequest;
    if (FFileAnswers.empty())
        return QString();
    const QString answer = FFileAnswers.front();
    FFileAnswers.pop_front();
    return answer;
}

bool TScriptedDialogService::ColorDialog(QWidget *AOwner, QColor &AColor)
{
    Q_UNUSED(AOwner);
    ++ColorDialogs;
    if (FColorAnswers.empty())
        return false;
    AColor = FColorAnswers.front();
    FColorAnswers.pop_front();
    return true;
}

bool TScriptedDialogService::FontDialog(QWidget *AOwner, QFont &AFont)
{
    Q_UNUSED(AOwner);
    ++FontDialogs;
    if (FFontAnswers.empty())
        return false;
    AFont = FFontAnswers.front();
    FFontAnswers.pop_front();
    return true;
}

bool LoadQtChineseTranslations(QCoreApplication *AApplication)
{
    if (!AApplication)
        return false;
    auto *translator = new QTranslator(AApplication);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(new TQtGapTranslator(AApplication));
    return QCoreApplication::installTranslator(translator);
}
