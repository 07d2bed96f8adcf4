#pragma once

#include "foundation/ui/kqDialogFactory.h"

// The file dialogs of the data files and the holiday files.
class TQvDialogFactory : public TDialogFactory
{
public:
    // "个人信息管家文件(*.qvf)|*.qvf|所有文件(*.*)|*.*"
    static QString DataFileFilter();
    static QString DataFileExt()
    {
        return QStringLiteral("qvf");
    }
    static QString HolidayFileExt()
    {
        return QStringLiteral("qvh");
    }
    // Save dialog "新建" for a new data file.
    static std::unique_ptr<TkqFileDialog> CreateNewDataFileDialog(QObject *AOwner, const QString &AInitialDir);
    // Open dialog for a holiday definition file.
    static std::unique_ptr<TkqFileDialog> CreateHolidayFileOpenDialog(QObject *AOwner, const QString &AInitialDir);
};
