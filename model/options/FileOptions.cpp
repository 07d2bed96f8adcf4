/*
 * Keeps the options of each data file in the row of T_FileOptions, through one process-wide
 * TFileOptions that listens for file events. FileOpened loads the row into a record held in edit
 * or insert state. GetGeneralFileOptions and GetCalendarTaskPaneGridViewSetting build their
 * objects lazily from XML in that record and fall back to defaults on an XML error. Save
 * serializes only the objects already built and writes just their columns through a second query.
 * FileClosing and FreeInstance both save before the objects go away.
 */
#include "model/options/FileOptions.h"

#include "model/records/InfoTypeRegistry.h"
#include "foundation/domain/kqGridViewSetting.h"
#include "foundation/domain/kqXmlSerializer.h"
#include "platform/system/ScopeExit.h"

namespace
{
const QString GeneralColumn = QStringLiteral("C_GeneralFileOptions");
const QString GridColumn = QStringLiteral("C_CalendarTaskPaneGridViewSetting");
// The task pane's grid stretches the task's main column.
const QString TaskPaneStretchColumn = QStringLiteral("C_Content");

std::unique_ptr<TFileOptions> &Instance()
{
    // A function-local static, created on first use, that owns the single instance.
    static std::unique_ptr<TFileOptions> instance;
    return instance;
}

bool IsCurrentFile(TQvDBFileBase *AFile)
{
    // Events of any file other than the current data file are ignored.
    return AFile != nullptr && AFile == TQvDBFileBase::GetInstance(false);
}
} // namespace

// TGeneralFileOptions -----------------------------------------------------------------------------

QString TGeneralFileOptions::DefaultStartupInfoTypeGUIDString()
{
    // The default startup info type is the contact type, which the assertion requires to be
    // defined.
    const TInfoTypeDef *contact = TInfoTypeDefs::FindByClassName(QStringLiteral("TContact"));
    KQ_ASSERT(contact != nullptr);
    return contact->GUIDText();
}

TGeneralFileOptions::TGeneralFileOptions(QObject *AParent)
    : QObject(AParent), FStartupShowInfoTypeGUIDString(DefaultStartupInfoTypeGUIDString())
{
}

void TGeneralFileOptions::SetStartupShowWorkPageKindOrdinal(int AValue)
{
    // An ordinal outside the range wpkInfo to wpkRecycleBin is ignored, and the field keeps its
    // previous value. The setters below follow the same rule for their own ranges.
    if (AValue >= static_cast<int>(TWorkPageKind::wpkInfo) && AValue <= static_cast<int>(TWorkPageKind::wpkRecycleBin))
        FStartupShowWorkPageKind = static_cast<TWorkPageKind>(AValue);
}

void TGeneralFileOptions::SetCalendarViewKindOrdinal(int AValue)
{
    if (AValue >= static_cast<int>(TCalendarViewKind::cvkDay) &&
        AValue <= static_cast<int>(TCalendarViewKind::cvkMonth))
        FCalendarViewKind = static_cast<TCalendarViewKind>(AValue);
}

void TGeneralFileOptions::SetCalendarTaskPaneViewKindOrdinal(int AValue)
{
    if (AValue >= static_cast<int>(TCalendarTaskPaneViewKind::ctpvkAllTasks) &&
        AValue <= static_cast<int>(TCalendarTaskPaneViewKind::ctpvkCompletedTasksOfSelectedDays))
        FCalendarTaskPaneViewKind = static_cast<TCalendarTaskPaneViewKind>(AValue);
}

// TFileOptions --------------------------------------------------------------------------------------

TFileOptions::TFileOptions() = default;

TFileOptions::~TFileOptions() = default;

TFileOptions *TFileOptions::GetInstance(bool ACreate)
{
    std::unique_ptr<TFileOptions> &instance = Instance();
    if (!instance && ACreate)
        instance = std::make_unique<TFileOptions>();
    return instance.get();
}

void TFileOptions::FreeInstance()
{
    std::unique_ptr<TFileOptions> &instance = Instance();
    if (!instance)
        return;
    // The instance is unregistered and moved out of the static before it saves. GetInstance(false)
    // therefore already returns null during Save, and the object is destroyed when freed goes out
    // of scope.
    TQvDBFileBase::UnregisterListener(instance.get());
    std::unique_ptr<TFileOptions> freed = std::move(instance);
    // Program end with a file still open: its options are not lost.
    freed->Save();
}

TGeneralFileOptions *TFileOptions::GetGeneralFileOptions()
{
    // Both getters need Load to have run. Each object is built at most once per Load, and the same
    // pointer is returned afterwards.
    KQ_ASSERT(IsLoaded());
    if (!FGeneralFileOptions)
    {
        // Properties that the stored text lacks keep their defaults.
        auto options = std::make_unique<TGeneralFileOptions>();
        const QString text = GetGeneralFileOptionsText();
        if (!text.trimmed().isEmpty())
        {
            try
            {
                TXmlSerializer::Deserialize(options.get(), text);
            }
            catch (const EkqXMLError &)
            {
                // A damaged text must not keep the file from opening: the defaults stand in.
                options = std::make_unique<TGeneralFileOptions>();
            }
        }
        FGeneralFileOptions = std::move(options);
    }
    return FGeneralFileOptions.get();
}

TGridViewSetting *TFileOptions::GetCalendarTaskPaneGridViewSetting()
{
    KQ_ASSERT(IsLoaded());
    if (!FCalendarTaskPaneGridViewSetting)
    {
        auto setting = std::make_unique<TGridViewSetting>(TaskPaneStretchColumn);
        try
        {
            setting->LoadFromXml(GetCalendarTaskPaneGridViewSettingText());
        }
        catch (const EkqXMLError &)
        {
            // After a load error, the setting is rebuilt fresh, so a partly loaded state is never
            // kept.
            setting = std::make_unique<TGridViewSetting>(TaskPaneStretchColumn);
        }
        FCalendarTaskPaneGridViewSetting = std::move(setting);
    }
    return FCalendarTaskPaneGridViewSetting.get();
}

QString TFileOptions::GetGeneralFileOptionsText() const
{
    KQ_ASSERT(IsLoaded());
    // Reads from FRecord, which WriteToRecord updates during Save. After a save, the text returned
    // here matches what was written.
    return FRecord->FieldByName(GeneralColumn)->AsString();
}

QString TFileOptions::GetCalendarTaskPaneGridViewSettingText() const
{
    KQ_ASSERT(IsLoaded());
    return FRecord->FieldByName(GridColumn)->AsString();
}

void TFileOptions::Load()
{
    TkqConnectionBase *connection = GetDataFileConnection();
    KQ_ASSERT(connection != nullptr);
    // Objects built from an earlier file's record are dropped, so they are rebuilt from this
    // file's row.
    FreeObjects();
    FRecord.reset();
    IDataSetSourcePtr record = connection->OpenQuery(QStringLiteral("SELECT * FROM T_FileOptions"), 1);
    TDataSet *dataSet = record->GetDataSet();
    if (dataSet->IsEmpty())
    {
        // A file that lost its options row gets one on close.
        dataSet->Insert();
        // A new row gets C_ID 1. Save copies that ID into the row it inserts.
        dataSet->FieldByName(QStringLiteral("C_ID"))->SetAsInteger(1);
    }
    else
    {
        dataSet->First();
        dataSet->Edit();
    }
    FRecord = record;
}

void TFileOptions::WriteToRecord()
{
    if (FGeneralFileOptions)
        FRecord->FieldByName(GeneralColumn)->SetAsString(TXmlSerializer::Serialize(FGeneralFileOptions.get()));
    if (FCalendarTaskPaneGridViewSetting)
        FRecord->FieldByName(GridColumn)->SetAsString(FCalendarTaskPaneGridViewSetting->SaveToXml());
}

void TFileOptions::Save()
{
    // Save does nothing unless the options are loaded, the connection is open, the file is
    // writable and at least one object was built.
    if (!IsLoaded())
        return;
    TkqConnectionBase *connection = GetDataFileConnection();
    if (connection == nullptr || !connection->GetConnected())
        return;
    // A file opened read-only takes no write: what was changed holds until the file closes.
    if (TQvDBFileBase *file = TQvDBFileBase::GetInstance(false); file && file->IsReadOnly())
        return;
    WriteToRecord();
    // Only the columns of objects that were handed out can have changed; the others stay exactly
    // as stored.
    QStringList columns;
    if (FGeneralFileOptions)
        columns << GeneralColumn;
    if (FCalendarTaskPaneGridViewSetting)
        columns << GridColumn;
    if (columns.isEmpty())
        return;
    // A separate query is opened for writing. Its own copy of the row receives only the listed
    // columns and is then posted.
    IDataSetSourcePtr target = connection->OpenQuery(QStringLiteral("SELECT * FROM T_FileOptions"), 2);
    TDataSet *dataSet = target->GetDataSet();
    if (dataSet->IsEmpty())
    {
        dataSet->Insert();
        // When the stored row is missing, the ID comes from FRecord, which is 1 for a row that
        // Load created.
        dataSet->FieldByName(QStringLiteral("C_ID"))->SetValue(FRecord->FieldByName(QStringLiteral("C_ID"))->Value());
    }
    else
    {
        dataSet->First();
        dataSet->Edit();
    }
    for (const QString &column : columns)
        dataSet->FieldByName(column)->SetValue(FRecord->FieldByName(column)->Value());
    dataSet->Post();
}

void TFileOptions::FreeObjects()
{
    FGeneralFileOptions.reset();
    FCalendarTaskPaneGridViewSetting.reset();
}

void TFileOptions::FileOpened(TQvDBFileBase *AFile)
{
    if (IsCurrentFile(AFile))
        Load();
}

void TFileOptions::FileClosing(TQvDBFileBase *AFile)
{
    if (!IsCurrentFile(AFile))
        return;
    // cleanup runs when the function ends, after Save, so the next file starts with no record and
    // no objects.
    const TScopeExit cleanup([&] {
        FreeObjects();
        FRecord.reset();
    });
    Save();
}

void RegisterFileOptions()
{
    // The first registration creates the instance.
    TQvDBFileBase::RegisterListener(TFileOptions::GetInstance(true));
}
