#pragma once

#include "foundation/ui/kqBaseFrm.h"

class QComboBox;
class QPushButton;
class IWritableEventInfo;

// "提醒声音设置": the reminder sound of an event or task. Sounds of the program's "Sound" folder are
// kept by bare name, others by full path; the box offers the recently used sound files.
class TEventTaskSoundSettingForm : public TkqBaseForm
{
    Q_OBJECT
public:
    TEventTaskSoundSettingForm(IWritableEventInfo *AInfo, QWidget *AOwner = nullptr);

    // Runs the dialog for the record; true when the user chose OK.
    static bool Execute(IWritableEventInfo *AInfo, QWidget *AOwner);

    // The file the text names: a bare name lies in the "Sound" folder.
    QString ResolvedFileName() const;
    void UpdateActions();
    void btnBrowseClick();
    void btnPlayClick();
    // False when the dialog stays open (a file that does not exist was named).
    bool btnOKClick();

    QComboBox *cboSoundFile;
    QPushButton *btnBrowse;
    QPushButton *btnPlay;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    IWritableEventInfo *FInfo;
};
