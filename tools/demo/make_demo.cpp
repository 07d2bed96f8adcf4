// Builds the demo data file shipped in the program folder, from the readable description
// demo-data.json, through the program's own model code.
//
//   make_demo <program folder> <description> <output file>

#include "model/events/EventTaskBase.h"
#include "model/records/Folder.h"
#include "model/recurrence/RecurrencePattern.h"
#include "model/recurrence/RecurrencePatternFactory.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeMgr.h"
#include "model/records/InfoTypeRegistry.h"
#include "model/datafile/ModelRegistration.h"
#include "model/options/Options.h"
#include "model/datafile/QvDBFileBase.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>

namespace
{
const TDomainClass *InfoClassOf(const QString &AClassName)
{
    const TInfoTypeDef *def = TInfoTypeDefs::FindByClassName(AClassName);
    if (def == nullptr)
        throw Exception(QStringLiteral("unknown kind %1").arg(AClassName));
    const TDomainClass *infoClass = TInfoTypeRegistry::FindInfoClass(def->GUID);
    if (infoClass == nullptr)
        throw Exception(QStringLiteral("kind %1 has no registered class").arg(AClassName));
    return infoClass;
}

int InfoTypeIDOf(const QString &AClassName)
{
    return TInfoTypeDefs::FindByClassName(AClassName)->ID;
}

class TDemoBuilder
{
public:
    void AddFolder(const QJsonObject &ADescription)
    {
        const QString kind = ADescription.value(QStringLiteral("kind")).toString();
        const int typeID = InfoTypeIDOf(kind);
        auto folder = TFolder::Create(MinInt, true);
        folder->SetInfoTypeID(typeID);
        // Each folder is placed directly under the kind's top folder, so the description can give
        // only one level of folders per kind.
        folder->SetParentID(TInfoTypeMgr::GetInstance()->GetRootFolderID(typeID));
        folder->SetName(ADescription.value(QStringLiteral("name")).toString());
        folder->Save();
        // Folders are keyed by kind and name, so two kinds may each have a folder of the same
        // name; a second folder of the same kind and name overwrites the first entry, and later
        // records then go into the newer one.
        FFolders[{kind, folder->GetName()}] = folder->GetID();
    }

    void AddCategory(const QJsonObject &ADescription)
    {
        const QString kind = ADescription.value(QStringLiteral("kind")).toString();
        auto category = TCategory::Create(MinInt, true);
        category->SetInfoTypeID(InfoTypeIDOf(kind));
        category->SetName(ADescription.value(QStringLiteral("name")).toString());
        category->Save();
        // Categories are keyed by kind and name, the same way as folders, so a record can name
        // only categories of its own kind.
        FCategories[{kind, category->GetName()}] = category->GetID();
    }

    void AddRecord(const QJsonObject &ADescription)
    {
        const QString kind = ADescription.value(QStringLiteral("kind")).toString();
        // The object is made through the class registered for the kind, so any kind known to the
        // registry can be described without code here.
        TDomainObjectPtr object = InfoClassOf(kind)->Create(MinInt, true);
        auto *info = dynamic_cast<TInfoObject *>(object.get());
        KQ_ASSERT(info != nullptr);
        const QJsonObject fields = ADescription.value(QStringLiteral("fields")).toObject();
        // Each key of "fields" must be the name of a field of the kind, and its JSON value goes in
        // as the QVariant that Qt converts it to.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            info->FieldByName(it.key())->SetValue(it.value().toVariant());
        // Only event and task kinds carry a recurrence; SetRecurrence throws for any other kind,
        // which stops the build.
        if (ADescription.contains(QStringLiteral("recurrence")))
            SetRecurrence(info, ADescription.value(QStringLiteral("recurrence")).toObject());
        // A record of no folder of its own lies in the kind's top folder, as one made in the
        // program does.
        const QString folderName = ADescription.value(QStringLiteral("folder")).toString();
        // The folder links the new object starts with are removed first, so the record ends with
        // exactly the one folder chosen below.
        for (int id : info->GetFolders()->GetIDs())
            info->GetFolders()->Remove(id);
        if (!folderName.isEmpty())
            info->GetFolders()->Add(FFolders.at({kind, folderName}), folderName);
        else
        {
            const TInfoTypeMgr *types = TInfoTypeMgr::GetInstance();
            const int typeID = InfoTypeIDOf(kind);
            info->GetFolders()->Add(types->GetRootFolderID(typeID), types->GetRootFolderName(typeID));
        }
        for (const QJsonValue &name : ADescription.value(QStringLiteral("categories")).toArray())
            info->GetCategories()->Add(FCategories.at({kind, name.toString()}), name.toString());
        for (const QJsonValue &name : ADescription.value(QStringLiteral("contacts")).toArray())
            info->GetContacts()->Add(FContacts.at(name.toString()), name.toString());
        info->Validate();
        info->Save();
        // A contact is entered only after Save, once it has its ID. Two contacts with the same
        // name leave the later one's ID in the map.
        if (kind == QStringLiteral("TContact"))
            FContacts[info->GetName()] = info->GetID();
    }

private:
    // The recurrence of an event or task, through the same setters as the recurrence editor.
    static void SetRecurrence(TInfoObject *AInfo, const QJsonObject &ADescription)
    {
        auto *item = dynamic_cast<TEventTaskBase *>(AInfo);
        if (item == nullptr)
            throw Exception(QStringLiteral("%1 has no recurrence").arg(AInfo->GetDomainClass()->ClassName()));
        TEventTaskRecurrence *recurrence = item->GetRecurrenceInfo();
        // The default is returned when the key is missing or is not a number. Most callers check
        // contains first, so the default matters only for pattern, frequency and rangeType.
        auto integer = [&ADescription](const char *AKey, int ADefault) {
            return ADescription.value(QLatin1String(AKey)).toInt(ADefault);
        };
        auto date = [&ADescription](const char *AKey) {
            // The value must be a date in the form YYYY-MM-DD. Any other text gives a null QDate,
            // which is still passed to QDateToDateTime.
            return QDateToDateTime(QDate::fromString(ADescription.value(QLatin1String(AKey)).toString(), Qt::ISODate));
        };
        if (ADescription.contains(QStringLiteral("calendarID")))
            recurrence->SetCalendarID(integer("calendarID", 1));
        recurrence->SetPattern(integer("pattern", 0));
        recurrence->SetFrequency(integer("frequency", 1));
        if (ADescription.contains(QStringLiteral("dailySubPattern")))
            recurrence->SetDailySubPattern(integer("dailySubPattern", 0));
        if (ADescription.contains(QStringLiteral("weekdays")))
            recurrence->SetWeekdays(static_cast<quint8>(integer("weekdays", 2)));
        if (ADescription.contains(QStringLiteral("monthlySubPattern")))
            recurrence->SetMonthlySubPattern(integer("monthlySubPattern", 0));
        if (ADescription.contains(QStringLiteral("annualSubPattern")))
            recurrence->SetAnnualSubPattern(integer("annualSubPattern", 0));
        if (ADescription.contains(QStringLiteral("festivalID")))
            recurrence->SetFestivalID(integer("festivalID", 1));
        recurrence->SetRangeType(integer("rangeType", 0));
        recurrence->SetRangeStartDate(date("rangeStartDate"));
        if (ADescription.contains(QStringLiteral("rangeEndDate")))
            recurrence->SetRangeEndDate(date("rangeEndDate"));
        if (ADescription.contains(QStringLiteral("times")))
            recurrence->SetTimes(integer("times", 1));
        // A series of so many times ends on the date of its last one, as the recurrence editor
        // sets it.
        if (recurrence->GetRangeType() == rrtTimes)
        {
            // The pattern is built from all the settings made above, so this must come last. For
            // example, with times set to 5, the end date becomes the date of the fifth occurrence
            // counted from the range start.
            std::unique_ptr<TRecurrencePatternBase> pattern = TRecurrencePatternFactory::CreatePattern(recurrence);
            recurrence->SetRangeEndDate(
                pattern->GetNthOccurrence(recurrence->GetTimes(), recurrence->GetRangeStartDate()));
        }
    }

    std::map<std::pair<QString, QString>, int> FFolders;
    std::map<std::pair<QString, QString>, int> FCategories;
    std::map<QString, int> FContacts; // by the contact's name (its title)
};
} // namespace

int main(int argc, char *argv[])
{
    // The generator must not read or write the settings of whoever runs the build.
    QTemporaryDir home;
    // These variables are set before QGuiApplication is built, so Qt and the model code see only
    // the temporary folder. That folder is deleted when home goes out of scope at the end of main.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    // Sticky notes measure their text, which needs fonts but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 4)
    {
        err << "usage: make_demo <program folder> <description> <output file>" << Qt::endl;
        // Exit code 2 means wrong usage, 1 means a failed build, and 0 means success.
        return 2;
    }
    const QString programFolder = QString::fromLocal8Bit(argv[1]);
    const QString descriptionFile = QString::fromLocal8Bit(argv[2]);
    const QString outputFile = QString::fromLocal8Bit(argv[3]);
    try
    {
        QFile file(descriptionFile);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("cannot read %1").arg(descriptionFile));
        QJsonParseError error;
        // On a parse error the document is empty and object() gives an empty object, so the error
        // code must be checked to tell a bad file from an empty one.
        const QJsonObject description = QJsonDocument::fromJson(file.readAll(), &error).object();
        if (error.error != QJsonParseError::NoError)
            throw Exception(QStringLiteral("%1: %2").arg(descriptionFile, error.errorString()));

        // The program folder is set before the model units are registered, since registration
        // follows it in this sequence.
        TAppInfo::SetAppFolder(programFolder);
        RegisterModelUnits();
        // The file is built under a temporary name, so a failed run never leaves a half-written
        // file at the output path.
        const QString building = outputFile + QStringLiteral(".building");
        QFile::remove(building);
        TQvDBFileBase *dataFile = TQvDBFileBase::GetInstance(true);
        dataFile->NewFile(building, QString());
        TDemoBuilder builder;
        // Folders and categories go in before records, because records look them up by name.
        // Records go in the order given, which lets contacts be referred to by later records.
        for (const QJsonValue &folder : description.value(QStringLiteral("folders")).toArray())
            builder.AddFolder(folder.toObject());
        for (const QJsonValue &category : description.value(QStringLiteral("categories")).toArray())
            builder.AddCategory(category.toObject());
        for (const QJsonValue &record : description.value(QStringLiteral("records")).toArray())
            builder.AddRecord(record.toObject());
        // The data file is closed and the model finalized before the rename, so the file on disk
        // is complete when it takes the output name.
        dataFile->Close();
        FinalizeModelUnits();
        // QFile::rename does not overwrite an existing file, so any old output is removed first.
        QFile::remove(outputFile);
        if (!QFile::rename(building, outputFile))
            throw Exception(QStringLiteral("cannot write %1").arg(outputFile));
    }
    catch (const std::exception &E)
    {
        // Errors from the map lookups (std::out_of_range) and the other std::exception errors
        // thrown in the block end up here and are printed on one line.
        err << "make_demo: " << QString::fromUtf8(E.what()) << Qt::endl;
        return 1;
    }
    return 0;
}
