// Builds a large data file through the program's own model code, so that every column holds what
// the program itself writes: for trying the program at scale and for the benchmarks in bench/.
//
//   make_bigfile <program folder> <output file> [scale]
//
// At scale 1: 100,000 contacts, 100,000 notes, 20,000 passwords, 50,000 events (1,000 of them
// recurring) and 20,000 tasks. The content is made up but repeatable: the same scale gives the
// same file contents (apart from the creation and modification times the model stamps).
//
// Every record is filed in folders as people file theirs (TFolderPlan): each kind has one large
// folder with most of its records (60%), a fifth in the kind's root folder, a tenth in a folder of
// old records, the rest spread over small folders nested two and three deep; a folder of two
// records and one of ten whatever the scale; and some records (one in 25, and the two of the
// smallest folder) in a second folder too.

#include "model/events/EventTaskBase.h"
#include "model/records/InfoObject.h"
#include "model/records/InfoTypeRegistry.h"
#include "model/datafile/ModelRegistration.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/datafile/QvDataMapperBase.h"
#include "model/options/Options.h"
#include "model/records/Folder.h"
#include "model/records/InfoTypeMgr.h"
#include "model/recurrence/RecurrenceInfo.h"
#include "platform/system/SysUtils.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <vector>

namespace
{
// A small linear congruential generator: the same sequence on every machine.
class TSequence
{
public:
    quint32 Next()
    {
        FState = FState * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(FState >> 33);
    }
    int Below(int ALimit)
    {
        return int(Next() % quint32(ALimit));
    }
    template <class T, size_t N> const T &Pick(const T (&AItems)[N])
    {
        return AItems[Below(int(N))];
    }

private:
    quint64 FState = 20261212;
};

const char16_t *const Surnames[] = {u"王", u"李", u"张", u"刘", u"陈", u"杨", u"黄", u"赵",   u"吴",  u"周", u"徐",
                                    u"孙", u"马", u"朱", u"胡", u"郭", u"何", u"高", u"林",   u"罗",  u"郑", u"梁",
                                    u"谢", u"宋", u"唐", u"许", u"韩", u"冯", u"邓", u"曹",   u"彭",  u"曾", u"萧",
                                    u"田", u"董", u"潘", u"袁", u"蔡", u"蒋", u"余", u"欧阳", u"司马"};
const char16_t *const GivenChars[] = {u"伟", u"芳", u"娜", u"敏", u"静", u"丽", u"强", u"磊", u"军", u"洋", u"勇",
                                      u"艳", u"杰", u"娟", u"涛", u"明", u"超", u"秀", u"霞", u"平", u"刚", u"桂",
                                      u"英", u"华", u"文", u"玉", u"兰", u"国", u"建", u"志", u"春", u"海", u"红",
                                      u"小", u"晓", u"雪", u"梅", u"林", u"宇", u"鹏", u"浩", u"婷", u"欣", u"佳"};
const char16_t *const Companies[] = {u"北京远航科技有限公司",     u"上海浦江贸易有限公司", u"广州南方电子有限公司",
                                     u"深圳前海信息技术有限公司", u"杭州西湖软件有限公司", u"成都天府物流有限公司",
                                     u"武汉长江机械有限公司",     u"南京金陵建筑设计院",   u"西安古城文化传媒有限公司",
                                     u"天津渤海医药有限公司"};
const char16_t *const Positions[] = {u"经理", u"工程师", u"销售代表", u"会计", u"总监", u"助理", u"顾问", u"主任"};
const char16_t *const NoteWords[] = {u"会议纪要", u"读书笔记", u"购物清单", u"旅行计划", u"装修记录", u"菜谱",
                                     u"常用电话", u"学习计划", u"工作总结", u"健身记录", u"电影清单", u"灵感"};
const char16_t *const Sites[] = {u"网上银行", u"电子邮箱", u"购物网站", u"论坛",
                                 u"视频网站", u"社交网络", u"云盘",     u"办公系统"};
const char16_t *const EventWords[] = {u"部门例会", u"客户拜访", u"项目评审", u"培训", u"体检",
                                      u"聚餐",     u"生日聚会", u"出差",     u"面试", u"年度总结会"};
const char16_t *const TaskWords[] = {u"准备报告", u"整理文件", u"回复邮件",   u"提交报销",
                                     u"更新计划", u"检查进度", u"联系供应商", u"备份数据"};

QString Text(const char16_t *AText)
{
    return QString::fromUtf16(AText);
}

const TDomainClass *InfoClassOf(const QString &AClassName)
{
    const TInfoTypeDef *def = TInfoTypeDefs::FindByClassName(AClassName);
    const TDomainClass *infoClass = def != nullptr ? TInfoTypeRegistry::FindInfoClass(def->GUID) : nullptr;
    if (infoClass == nullptr)
        throw Exception(QStringLiteral("kind %1 has no registered class").arg(AClassName));
    return infoClass;
}

// The folders of one kind below its root folder, by name. Groups hold the small folders; the first
// small folder of the first group holds two more (three levels below the root).
struct TFolderPlan
{
    const char16_t *Large;     // most of the records
    const char16_t *Old;       // a tenth of them
    const char16_t *Pair;      // two records, also in the large folder
    const char16_t *Ten;       // ten records
    const char16_t *Shared;    // one record in 25, beside its own folder
    const char16_t *Nested[2]; // below the first small folder
    struct TGroup
    {
        const char16_t *Name;
        std::vector<const char16_t *> Children;
    };
    std::vector<TGroup> Groups;
};

const TFolderPlan &FolderPlanOf(const QString &AClassName)
{
    static const TFolderPlan contacts{
        u"客户",
        u"旧联系人",
        u"同事",
        u"家人",
        u"常用",
        {u"前端组", u"后端组"},
        {{u"公司", {u"技术部", u"销售部", u"财务部", u"人事部", u"行政部"}},
         {u"同学", {u"小学", u"中学", u"大学", u"研究生"}},
         {u"城市", {u"北京", u"上海", u"广州", u"深圳", u"杭州", u"成都", u"武汉", u"南京", u"西安", u"天津"}},
         {u"朋友", {u"球友", u"驴友", u"书友", u"网友"}}}};
    static const TFolderPlan notes{u"工作",
                                   u"归档",
                                   u"草稿",
                                   u"待整理",
                                   u"收藏",
                                   {u"周报", u"月报"},
                                   {{u"项目", {u"总结", u"需求", u"设计", u"测试"}},
                                    {u"学习", {u"英语", u"编程", u"历史", u"摄影"}},
                                    {u"生活", {u"菜谱", u"旅行", u"装修", u"健身", u"理财", u"育儿"}}}};
    static const TFolderPlan others{u"日常",
                                    u"归档",
                                    u"重要",
                                    u"临时",
                                    u"常用",
                                    {u"上半年", u"下半年"},
                                    {{u"工作", {u"会议", u"客户", u"出差", u"培训"}},
                                     {u"个人", {u"家庭", u"健康", u"财务", u"爱好"}},
                                     {u"其他", {u"一", u"二", u"三"}}}};
    if (AClassName == QLatin1String("TContact"))
        return contacts;
    if (AClassName == QLatin1String("TNote"))
        return notes;
    return others;
}

// The folders of one kind, made from its plan.
class TKindFolders
{
public:
    TKindFolders(const TDomainClass *AInfoClass, const TFolderPlan &APlan)
    {
        const int typeID = dynamic_cast<const TInfoObjectClass *>(AInfoClass)->GetInfoTypeID();
        FRoot = TInfoTypeMgr::GetInstance()->GetRootFolderID(typeID);
        const auto add = [typeID](int AParentID, const char16_t *AName) {
            auto folder = TFolder::Create(MinInt, true);
            folder->SetInfoTypeID(typeID);
            folder->SetParentID(AParentID);
            folder->SetName(QString::fromUtf16(AName));
            folder->Save();
            return folder->GetID();
        };
        RunInDataFileTransaction([&] {
            FLarge = add(FRoot, APlan.Large);
            FOld = add(FRoot, APlan.Old);
            FPair = add(FRoot, APlan.Pair);
            FTen = add(FRoot, APlan.Ten);
            FShared = add(FRoot, APlan.Shared);
            for (const TFolderPlan::TGroup &group : APlan.Groups)
            {
                const int groupID = add(FRoot, group.Name);
                for (const char16_t *child : group.Children)
                {
                    const int childID = add(groupID, child);
                    FSmall.push_back(childID);
                    if (FSmall.size() == 1)
                        for (const char16_t *nested : APlan.Nested)
                            FSmall.push_back(add(childID, nested));
                }
            }
        });
    }

    // The folders of the record of row ARow.
    QList<int> Of(int ARow) const
    {
        if (ARow < 2)
            return {FPair, FLarge};
        if (ARow < 12)
            return {FTen};
        const int share = ARow % 100;
        QList<int> folders;
        if (share < 60)
            folders << FLarge;
        else if (share < 80)
            folders << FRoot;
        else if (share < 90)
            folders << FOld;
        else
            folders << FSmall.at(size_t(ARow / 100) % FSmall.size());
        if (ARow % 25 == 7)
            folders << FShared;
        return folders;
    }

private:
    int FRoot = MinInt;
    int FLarge = MinInt;
    int FOld = MinInt;
    int FPair = MinInt;
    int FTen = MinInt;
    int FShared = MinInt;
    std::vector<int> FSmall;
};

class TBigFileBuilder
{
public:
    explicit TBigFileBuilder(double AScale) : FScale(AScale)
    {
    }

    void Build(QTextStream &AOut)
    {
        Kind(AOut, QStringLiteral("TContact"), 100000, [this](TInfoObject *AInfo, int ARow) { Contact(AInfo, ARow); });
        Kind(AOut, QStringLiteral("TNote"), 100000, [this](TInfoObject *AInfo, int ARow) { Note(AInfo, ARow); });
        Kind(AOut, QStringLiteral("TPassword"), 20000, [this](TInfoObject *AInfo, int ARow) { Password(AInfo, ARow); });
        FRecurringEvery = std::max(1, Count(50000) / std::max(1, Count(1000)));
        Kind(AOut, QStringLiteral("TEvent"), 50000, [this](TInfoObject *AInfo, int ARow) { Event(AInfo, ARow); });
        Kind(AOut, QStringLiteral("TTask"), 20000, [this](TInfoObject *AInfo, int ARow) { Task(AInfo, ARow); });
    }

private:
    int Count(int AAtScaleOne) const
    {
        return std::max(1, int(std::lround(AAtScaleOne * FScale)));
    }

    // One kind's records, saved through their mappers in transactions of a few thousand.
    template <class F> void Kind(QTextStream &AOut, const QString &AClassName, int AAtScaleOne, F AFill)
    {
        const TDomainClass *infoClass = InfoClassOf(AClassName);
        const TKindFolders folders(infoClass, FolderPlanOf(AClassName));
        const int count = Count(AAtScaleOne);
        const int batch = 5000;
        for (int first = 0; first < count; first += batch)
            RunInDataFileTransaction([&] {
                for (int row = first; row < std::min(count, first + batch); ++row)
                {
                    TDomainObjectPtr object = infoClass->Create(MinInt, true);
                    auto *info = dynamic_cast<TInfoObject *>(object.get());
                    KQ_ASSERT(info != nullptr);
                    AFill(info, row);
                    for (int folderID : folders.Of(row))
                        info->GetFolders()->Add(folderID, QString());
                    info->Save();
                }
            });
        AOut << AClassName << ": " << count << Qt::endl;
    }

    void Set(TInfoObject *AInfo, const char *AField, const QVariant &AValue)
    {
        AInfo->FieldByName(QLatin1String(AField))->SetValue(AValue);
    }

    QString PersonName()
    {
        QString name = Text(FSequence.Pick(Surnames)) + Text(FSequence.Pick(GivenChars));
        if (FSequence.Below(3) != 0)
            name += Text(FSequence.Pick(GivenChars));
        return name;
    }

    QString Digits(int ACount)
    {
        QString digits;
        for (int i = 0; i < ACount; ++i)
            digits += QChar(u'0' + FSequence.Below(10));
        return digits;
    }

    QDateTime Time(int ADaysAround)
    {
        const QDate day = QDate(2026, 12, 1).addDays(FSequence.Below(2 * ADaysAround) - ADaysAround);
        return QDateTime(day, QTime(8 + FSequence.Below(10), 15 * FSequence.Below(4)));
    }

    void Contact(TInfoObject *AInfo, int ARow)
    {
        Set(AInfo, "C_FullName", PersonName());
        Set(AInfo, "C_Company", Text(FSequence.Pick(Companies)));
        Set(AInfo, "C_WorkPosition", Text(FSequence.Pick(Positions)));
        Set(AInfo, "C_Mobile", QStringLiteral("13") + Digits(9));
        Set(AInfo, "C_Email", QStringLiteral("user%1@example.com.cn").arg(ARow));
        if (FSequence.Below(4) == 0)
            Set(AInfo, "C_BusinessPhone", QStringLiteral("010-") + Digits(8));
    }

    void Note(TInfoObject *AInfo, int ARow)
    {
        Set(AInfo, "C_Title", QStringLiteral("%1 %2").arg(Text(FSequence.Pick(NoteWords))).arg(ARow));
        Set(AInfo, "C_Content", QStringLiteral("第%1条备忘的正文：%2").arg(ARow).arg(Text(FSequence.Pick(NoteWords))));
    }

    void Password(TInfoObject *AInfo, int ARow)
    {
        Set(AInfo, "C_Title", QStringLiteral("%1 %2").arg(Text(FSequence.Pick(Sites))).arg(ARow));
        Set(AInfo, "C_Location", QStringLiteral("https://www%1.example.com.cn").arg(ARow % 500));
        Set(AInfo, "C_UserName", QStringLiteral("user%1").arg(ARow));
        Set(AInfo, "C_Password", QStringLiteral("Pw#%1").arg(Digits(8)));
    }

    static TEventTaskBase *EventTask(TInfoObject *AInfo)
    {
        auto *item = dynamic_cast<TEventTaskBase *>(AInfo);
        KQ_ASSERT(item != nullptr);
        return item;
    }

    // Single events over two years around the end of 2026; every FRecurringEvery-th event recurs,
    // turn by turn daily, weekly, monthly, yearly and yearly by the lunar calendar, with the
    // sub-pattern each pattern needs set as the editor sets it.
    void Event(TInfoObject *AInfo, int ARow)
    {
        TEventTaskBase *event = EventTask(AInfo);
        const TDateTime start = QDateTimeToDateTime(Time(365));
        event->SetContent(Text(FSequence.Pick(EventWords)));
        event->SetStartTime(start);
        event->SetEndTime(start + 1.0 / 24);
        if (ARow % FRecurringEvery != 0)
            return;
        TEventTaskRecurrence *recurrence = event->GetRecurrenceInfo();
        switch (ARow / FRecurringEvery % 5)
        {
        case 0:
            recurrence->SetPattern(rpDaily);
            recurrence->SetDailySubPattern(dspEveryNDays);
            break;
        case 1:
            recurrence->SetPattern(rpWeekly);
            recurrence->SetWeekdays(static_cast<quint8>(2 << FSequence.Below(5)));
            break;
        case 2:
            recurrence->SetPattern(rpMonthly);
            recurrence->SetMonthlySubPattern(mspDayNumber);
            break;
        case 3:
            recurrence->SetPattern(rpAnnually);
            recurrence->SetAnnualSubPattern(mspDayNumber);
            break;
        default:
            recurrence->SetCalendarID(2);
            recurrence->SetPattern(rpAnnually);
            recurrence->SetAnnualSubPattern(mspDayNumber);
            break;
        }
        recurrence->SetFrequency(1);
        recurrence->SetRangeType(rrtNoEnd);
        recurrence->SetRangeStartDate(std::floor(start));
    }

    void Task(TInfoObject *AInfo, int)
    {
        TEventTaskBase *task = EventTask(AInfo);
        const QDateTime start = Time(90);
        task->SetContent(Text(FSequence.Pick(TaskWords)));
        task->SetPriority(FSequence.Below(3));
        task->SetStartTime(QDateTimeToDateTime(start));
        task->SetEndTime(QDateTimeToDateTime(start.addDays(1 + FSequence.Below(7))));
    }

    double FScale;
    int FRecurringEvery = 50;
    TSequence FSequence;
};
} // namespace

int main(int argc, char *argv[])
{
    // The generator must not read or write the settings of whoever runs it.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc < 3 || argc > 4)
    {
        err << "usage: make_bigfile <program folder> <output file> [scale, default 1]" << Qt::endl;
        return 2;
    }
    const QString programFolder = QString::fromLocal8Bit(argv[1]);
    const QString outputFile = QString::fromLocal8Bit(argv[2]);
    bool scaleOk = true;
    const double scale = argc == 4 ? QString::fromLocal8Bit(argv[3]).toDouble(&scaleOk) : 1.0;
    if (!scaleOk || !(scale > 0) || scale > 100)
    {
        err << "make_bigfile: the scale must be a number above 0 and at most 100" << Qt::endl;
        return 2;
    }
    try
    {
        TAppInfo::SetAppFolder(programFolder);
        RegisterModelUnits();
        const QString building = outputFile + QStringLiteral(".building");
        QFile::remove(building);
        TQvDBFileBase *dataFile = TQvDBFileBase::GetInstance(true);
        dataFile->NewFile(building, QString());
        TBigFileBuilder(scale).Build(out);
        dataFile->Close();
        FinalizeModelUnits();
        QFile::remove(outputFile);
        if (!QFile::rename(building, outputFile))
            throw Exception(QStringLiteral("cannot write %1").arg(outputFile));
    }
    catch (const std::exception &E)
    {
        err << "make_bigfile: " << QString::fromUtf8(E.what()) << Qt::endl;
        return 1;
    }
    return 0;
}
