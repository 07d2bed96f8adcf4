/*
 * Runs the modal reminder sound dialog for one record: an editable box offering the saved recent
 * sound files, with the record's current sound as its text, plus browse, play, OK and Cancel
 * buttons. Execute builds the form on the stack, centers it on the owner's window and returns
 * whether OK closed it. ResolvedFileName turns the box's text into a file path, and the play
 * button's enabling, the browse start folder, playback and the OK check all use that path. OK
 * rejects a nonempty name whose file is missing. Otherwise it writes the stored form of the name
 * back to the record, but only when that differs. For a nonempty name it also updates and saves
 * the recent list.
 */
#include "calendar-ui/eventedit/EventTaskSoundSettingFrm.h"

#include "foundation/ui/kqDialogButtons.h"
#include "foundation/app/kqCommandGuard.h"
#include "foundation/ui/kqUIUtils.h"
#include "foundation/ui/kqDialogFactory.h"
#include "model/events/EventTaskBaseRec.h"
#include "model/events/EventTaskUtils.h"
#include "model/options/Options.h"
#include "platform/system/SoundPlayer.h"
#include "shell/editwindow/MRUItemsManager.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEventTaskSoundSettingForm::TEventTaskSoundSettingForm(IWritableEventInfo *AInfo, QWidget *AOwner)
    : TkqBaseForm(AOwner), FInfo(AInfo)
{
    KQ_ASSERT(AInfo != nullptr);
    setObjectName(QStringLiteral("EventTaskSoundSettingForm"));
    setWindowTitle(QStringLiteral("提醒声音设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::WindowModal);

    auto *label = new QLabel(QStringLiteral("声音文件:"), this);
    cboSoundFile = new QComboBox(this);
    cboSoundFile->setObjectName(QStringLiteral("cboSoundFile"));
    // Editable so any path can be typed; NoInsert keeps typed text out of the item list, which
    // btnOKClick alone extends through the recent list.
    cboSoundFile->setEditable(true);
    cboSoundFile->setInsertPolicy(QComboBox::NoInsert);
    cboSoundFile->setMinimumContentsLength(28);
    cboSoundFile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The recent files fill the list, and the record's sound becomes the shown text even when it
    // is none of the items.
    cboSoundFile->addItems(TMRUItemsManager::LoadSoundFiles());
    cboSoundFile->setCurrentText(FInfo->GetRemindSoundFile());
    label->setBuddy(cboSoundFile);
    btnBrowse = new QPushButton(QStringLiteral("浏览..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnPlay = new QPushButton(QStringLiteral("播放"), this);
    btnPlay->setObjectName(QStringLiteral("btnPlay"));

    auto *grid = new QGridLayout();
    grid->addWidget(label, 0, 0);
    grid->addWidget(cboSoundFile, 0, 1);
    grid->addWidget(btnBrowse, 0, 2);
    grid->addWidget(btnPlay, 1, 2);
    grid->setColumnStretch(1, 1);
    QHBoxLayout *buttons = TkqDialogButtons::CreateOKCancel(this, btnOK, btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // Every text change, whether typed or set by browsing, decides again whether 播放 is enabled.
    connect(cboSoundFile, &QComboBox::currentTextChanged, this, [this] { UpdateActions(); });
    ConnectCommand(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    ConnectCommand(btnPlay, &QPushButton::clicked, this, [this] { btnPlayClick(); });
    // A refused OK (a missing file) sets no modal result, so the dialog stays open.
    ConnectCommand(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick())
            SetModalResult(mrOk);
    });
    UpdateActions();
    adjustSize();
}

bool TEventTaskSoundSettingForm::Execute(IWritableEventInfo *AInfo, QWidget *AOwner)
{
    TEventTaskSoundSettingForm form(AInfo, AOwner);
    // Centered on the owner's top-level window; without an owner the form keeps its default place.
    if (AOwner)
    {
        QRect frame(QPoint(), form.size());
        frame.moveCenter(AOwner->window()->geometry().center());
        form.move(frame.topLeft());
    }
    return form.ShowModal() == mrOk;
}

QString TEventTaskSoundSettingForm::ResolvedFileName() const
{
    return TEventTaskUtils::GetSoundFilePath(cboSoundFile->currentText().trimmed());
}

void TEventTaskSoundSettingForm::UpdateActions()
{
    const QString text = cboSoundFile->currentText().trimmed();
    // Enabled only when the trimmed text is nonempty and resolves to an existing file.
    btnPlay->setEnabled(!text.isEmpty() && QFileInfo(ResolvedFileName()).isFile());
}

void TEventTaskSoundSettingForm::btnBrowseClick()
{
    const QString text = cboSoundFile->currentText().trimmed();
    // An empty box opens the picker in the program's sound folder, else in the folder of the named
    // file, with that file preselected.
    std::unique_ptr<TkqFileDialog> dialog = TDialogFactory::CreateOpenWaveFileDialog(
        this, text.isEmpty() ? TAppInfo::GetSoundFolder() : QFileInfo(ResolvedFileName()).absolutePath());
    if (!text.isEmpty())
        dialog->FileName = ResolvedFileName();
    if (dialog->Execute())
        cboSoundFile->setCurrentText(TEventTaskUtils::GetStoredSoundFileName(dialog->FileName));
}

void TEventTaskSoundSettingForm::btnPlayClick()
{
    const QString fileName = ResolvedFileName();
    const QFileInfo info(fileName);
    if (!info.isFile())
    {
        TMsgBoxUtils::ShowWarning(QStringLiteral("文件 %1 不存在。").arg(QDir::toNativeSeparators(fileName)), this,
                                  mboTaskModal | mboTopMost);
        // The file is gone since the button was enabled; refreshing disables 播放.
        UpdateActions();
        return;
    }
    if (!info.isReadable())
    {
        TMsgBoxUtils::ShowWarning(QStringLiteral("不能打开文件 %1。").arg(QDir::toNativeSeparators(fileName)), this);
        return;
    }
    // Played in the background: the dialog stays usable while the sound runs.
    TSoundPlayer::Play(fileName, false);
}

bool TEventTaskSoundSettingForm::btnOKClick()
{
    const QString text = cboSoundFile->currentText().trimmed();
    // An empty box is accepted and clears the sound; a nonempty one must resolve to an existing
    // file.
    if (!text.isEmpty() && !QFileInfo(ResolvedFileName()).isFile())
    {
        TMsgBoxUtils::ShowInfo(QStringLiteral("文件 %1 不存在。").arg(QDir::toNativeSeparators(ResolvedFileName())),
                               this, mboTaskModal | mboTopMost);
        cboSoundFile->setFocus();
        return false;
    }
    const QString stored = TEventTaskUtils::GetStoredSoundFileName(text);
    // Written only when different, so an unchanged sound leaves the record untouched.
    if (FInfo->GetRemindSoundFile() != stored)
        FInfo->SetRemindSoundFile(stored);
    // Only a nonempty choice is recorded in the recent list, which is built from the box's current
    // items and then saved.
    if (!stored.isEmpty())
    {
        QStringList items;
        for (int i = 0; i < cboSoundFile->count(); ++i)
            items << cboSoundFile->itemText(i);
        TMRUItemsManager::UseItem(items, stored);
        TMRUItemsManager::SaveSoundFiles(items, this);
    }
    return true;
}
