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
//
// Once every record is in, each kind gets what people add to their records (TExtrasPlan), each
// written by a few set-based statements over the kind's table: two or three dozen categories, most
// records in one or two of them (a few categories used far more than the rest); comments on a share
// of the records (the notes: a longer text), most of a line or two, some of several lines, a few
// long, most as the editor stores them and the rest as plain text, as an import stores it; and
// related contacts on a share of the records of every kind (a contact never its own), one to three,
// a few eight.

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
#include "platform/widgets/RichTextCodec.h"

#include <QDate>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextStream>

#include <cmath>
#include <vector>

namespace
{
// A small linear congruential generator: the same sequence on every machine.
class TSequence
{
public:
    explicit TSequence(quint64 ASeed = 20261212) : FState(ASeed)
    {
    }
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
    quint64 FState;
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

// What each kind's records get once they are all in: their kind's categories, the share of them
// with a comment, and the share with related contacts.
struct TExtrasPlan
{
    const char *ClassName;
    std::vector<const char16_t *> Categories;
    int CommentPercent;
    int LinkedPercent;
};

const std::vector<TExtrasPlan> &ExtrasPlans()
{
    static const std::vector<const char16_t *> calendarCategories{
        u"工作", u"会议", u"客户", u"出差", u"培训", u"面试",   u"项目", u"汇报",   u"家庭", u"孩子",
        u"健康", u"体检", u"运动", u"学习", u"考试", u"聚会",   u"生日", u"纪念日", u"节日", u"旅行",
        u"购物", u"财务", u"缴费", u"维修", u"搬家", u"志愿者", u"社团", u"兴趣",   u"重要", u"紧急"};
    static const std::vector<TExtrasPlan> plans{
        {"TContact",
         {u"客户",   u"潜在客户", u"供应商", u"合作伙伴", u"同事", u"前同事", u"领导", u"下属",     u"朋友",
          u"好友",   u"家人",     u"亲戚",   u"同学",     u"校友", u"老师",   u"邻居", u"医生",     u"律师",
          u"会计师", u"银行",     u"保险",   u"物业",     u"快递", u"维修",   u"媒体", u"政府部门", u"投资人",
          u"猎头",   u"老乡",     u"球友",   u"驴友",     u"网友", u"重要",   u"VIP",  u"节日问候", u"生日提醒"},
         30,
         10},
        {"TNote",
         {u"工作", u"学习", u"生活", u"读书", u"旅行", u"美食", u"健康", u"理财", u"育儿", u"摄影",
          u"音乐", u"电影", u"技术", u"编程", u"英语", u"历史", u"灵感", u"待办", u"会议", u"项目",
          u"总结", u"计划", u"收藏", u"摘抄", u"日记", u"家居", u"购物", u"运动", u"宠物", u"其他"},
         35,
         15},
        {"TPassword",
         {u"银行", u"支付", u"邮箱", u"社交",   u"购物",   u"视频", u"音乐", u"游戏",
          u"云盘", u"办公", u"开发", u"服务器", u"路由器", u"论坛", u"学习", u"政务",
          u"医疗", u"出行", u"酒店", u"航空",   u"通讯",   u"家庭", u"工作", u"个人"},
         20,
         5},
        {"TEvent", calendarCategories, 25, 40},
        {"TTask", calendarCategories, 35, 30}};
    return plans;
}

const char16_t *const CommentSentences[] = {u"上次见面时谈到明年的合作计划，需要尽快跟进。",
                                            u"电话里说下周三下午有空，可以安排拜访。",
                                            u"喜欢喝普洱茶，不吃辣。",
                                            u"孩子今年上小学，生日在九月。",
                                            u"发票抬头用公司全称，税号见名片背面。",
                                            u"注意：周末不方便接电话，有事请发短信。",
                                            u"地址已变更，新办公室在三楼东侧。",
                                            u"年底前要把合同续签的事情落实。",
                                            u"介绍人是老同学，关系很好。",
                                            u"会议材料放在共享盘的项目文件夹里。",
                                            u"密码每三个月更换一次，上次更换是在春节前。",
                                            u"安全问题的答案记在家里的笔记本上。",
                                            u"需要提前准备身份证复印件和两张一寸照片。",
                                            u"报销单据要在月底前交给财务。",
                                            u"如遇下雨改到室内举行。",
                                            u"记得带上笔记本电脑和充电器。",
                                            u"客户比较看重交货时间，价格可以适当让步。",
                                            u"这件事已经和部门领导沟通过，原则上同意。",
                                            u"第一次联系是在展会上，对我们的新产品很感兴趣。",
                                            u"英文名 David，邮件往来请用英文。",
                                            u"停车场入口在大楼北侧，访客需要登记。",
                                            u"上次的报价单有误，已经重新发送。",
                                            u"家里老人身体不好，逢年过节记得问候。",
                                            u"预算大约五万元，需要分两期付款。",
                                            u"进度比计划慢了一周，需要加派人手。",
                                            u"资料下载地址：https://www.example.com.cn/docs/2026",
                                            u"联系电话 010-62345678 转 8021，上午九点以后再打。",
                                            u"对方希望用微信沟通，不太看邮件。",
                                            u"这个账号绑定了手机，换号前要先解绑。",
                                            u"去年十月开始合作，目前一共下了三次订单。",
                                            u"开会前把上季度的数据整理成表格。",
                                            u"路上大约需要四十分钟，早高峰要提前出发。",
                                            u"已经提醒过两次，还没有回复。",
                                            u"请假条需要部门经理签字后交人事部。",
                                            u"第二阶段的需求还在讨论，暂时不要排期。",
                                            u"备用联系人是他的助理小王。",
                                            u"收货地址：上海市浦东新区世纪大道 100 号 18 楼。",
                                            u"会员到期日是明年三月，到期前一个月会有短信提醒。",
                                            u"“先做最重要的事情”——这是他常说的一句话。",
                                            u"价格：单价 128 元，满 20 件九五折（含税）。"};

// A pseudo-random number below 2147483647 of a row's key in SQL, one sequence per AStream: the same
// for the same key on every run, and the streams independent of one another.
QString KeyHash(const QString &AKey, int AStream)
{
    static const quint64 Multipliers[] = {2654435761ULL, 2246822519ULL, 3266489917ULL, 668265263ULL,  374761393ULL,
                                          1181783497ULL, 2869860233ULL, 3323032711ULL, 1597334677ULL, 3812015801ULL};
    const quint64 multiplier = Multipliers[size_t(AStream) % std::size(Multipliers)];
    const QString mixed = QStringLiteral("((%1 * %2 + %3) % 2147483647)").arg(AKey).arg(multiplier).arg(AStream + 1);
    return QStringLiteral("((%1 * %1) % 2147483647)").arg(mixed);
}

// Bytes as an SQL blob literal.
QString BlobLiteral(const QByteArray &ABytes)
{
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(ABytes.toHex()));
}

// The texts the comments of the records are drawn from: most a line or two, some of several lines,
// a few long (paragraphs); three in four as the editor of the comment pane stores them (its font,
// now and then the first line bold), the rest as plain text.
std::vector<QByteArray> CommentPool(int ACount)
{
    TSequence sequence(20261216);
    const auto sentences = [&sequence](int ACountOf) {
        QString text;
        for (int i = 0; i < ACountOf; ++i)
            text += QString::fromUtf16(sequence.Pick(CommentSentences));
        return text;
    };
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(12);
    std::vector<QByteArray> pool;
    for (int i = 0; i < ACount; ++i)
    {
        const int shape = sequence.Below(100);
        QStringList lines;
        if (shape < 60)
            lines << sentences(1 + sequence.Below(2));
        else if (shape < 88)
            for (int line = 2 + sequence.Below(6); line > 0; --line)
                lines << sentences(1);
        else
            for (int paragraph = 4 + sequence.Below(4); paragraph > 0; --paragraph)
                lines << sentences(4 + sequence.Below(6)) << QString();
        const QString text = lines.join(u'\n').trimmed();
        if (sequence.Below(4) == 0)
        {
            pool.push_back(text.toUtf8());
            continue;
        }
        TRichTextDocument document;
        document.setDefaultFont(font);
        document.setPlainText(text);
        if (lines.size() > 1 && sequence.Below(3) == 0)
        {
            QTextCursor cursor(&document);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(bold);
        }
        pool.push_back(TRichTextCodec::Encode(&document));
    }
    return pool;
}

// The extras of every kind (TExtrasPlan), once the records are in: categories saved through the
// model, then the category links, the comments and the related contacts each by set-based
// statements over the kind's table, the picks drawn by KeyHash from the records' keys (the same
// every run).
class TExtrasBuilder
{
public:
    explicit TExtrasBuilder(int AContactCount) : FContactCount(AContactCount)
    {
    }

    void Build(QTextStream &AOut)
    {
        TkqConnectionBase *connection = OpenDataFileConnection();
        const std::vector<QByteArray> pool = CommentPool(CommentPoolSize);
        RunInDataFileTransaction([&] {
            connection->ExecSQL(
                QStringLiteral("CREATE TEMP TABLE T_BigComment (C_Rank INTEGER PRIMARY KEY, C_Text BLOB)"));
            for (const QByteArray &comment : pool)
                connection->ExecSQL(
                    QStringLiteral("INSERT INTO temp.T_BigComment (C_Text) VALUES (%1)").arg(BlobLiteral(comment)));
            connection->ExecSQL(QStringLiteral("CREATE TEMP TABLE T_BigSlot (C_Slot INTEGER PRIMARY KEY)"));
            connection->ExecSQL(
                QStringLiteral("INSERT INTO temp.T_BigSlot VALUES (0), (1), (2), (3), (4), (5), (6), (7)"));
            connection->ExecSQL(
                QStringLiteral("CREATE TEMP TABLE T_BigContact (C_Rank INTEGER PRIMARY KEY, C_ID INT)"));
            connection->ExecSQL(
                QStringLiteral("INSERT INTO temp.T_BigContact (C_ID) SELECT C_ID FROM T_Contact ORDER BY C_ID"));
            connection->ExecSQL(
                QStringLiteral("CREATE TEMP TABLE T_BigCategory (C_Rank INTEGER PRIMARY KEY, C_ID INT)"));
        });
        for (const TExtrasPlan &plan : ExtrasPlans())
        {
            const auto *infoClass = dynamic_cast<const TInfoObjectClass *>(InfoClassOf(QLatin1String(plan.ClassName)));
            KQ_ASSERT(infoClass != nullptr);
            const int typeID = infoClass->GetInfoTypeID();
            const QString table = infoClass->GetTableName();
            RunInDataFileTransaction([&] {
                for (const char16_t *name : plan.Categories)
                {
                    auto category = TCategory::Create(MinInt, true);
                    category->SetInfoTypeID(typeID);
                    category->SetName(QString::fromUtf16(name));
                    category->Save();
                }
            });
            RunInDataFileTransaction([&] {
                Categories(connection, table, typeID, int(plan.Categories.size()));
                Comments(connection, table, typeID, CommentColumnOf(infoClass), plan.CommentPercent);
                Contacts(connection, table, typeID, plan.LinkedPercent, qstrcmp(plan.ClassName, "TContact") == 0);
            });
            AOut << plan.ClassName << ": " << plan.Categories.size() << " categories" << Qt::endl;
        }
        RunInDataFileTransaction([&] {
            for (const char *temp : {"T_BigComment", "T_BigSlot", "T_BigContact", "T_BigCategory"})
                connection->ExecSQL(QStringLiteral("DROP TABLE temp.%1").arg(QLatin1String(temp)));
        });
    }

private:
    static constexpr int CommentPoolSize = 400;

    // What KeyHash draws from for a record: its key and its kind (the kinds' keys overlap).
    static QString RecordKey(const QString &AKeyColumn, int ATypeID)
    {
        return QStringLiteral("(%1 * 16 + %2)").arg(AKeyColumn).arg(ATypeID);
    }

    static QString CommentColumnOf(const TInfoObjectClass *AInfoClass)
    {
        const TDomainObjectPtr object = AInfoClass->Create(MinInt, true);
        const auto *info = dynamic_cast<const TInfoObject *>(object.get());
        KQ_ASSERT(info != nullptr);
        return info->GetCommentFieldName();
    }

    // Nine records in ten in one or two of the kind's ACount categories, the first picked with a
    // strong lean to the first few categories.
    static void Categories(TkqConnectionBase *AConnection, const QString &ATable, int ATypeID, int ACount)
    {
        AConnection->ExecSQL(QStringLiteral("DELETE FROM temp.T_BigCategory"));
        AConnection->ExecSQL(
            QStringLiteral("INSERT INTO temp.T_BigCategory (C_ID) SELECT C_ID FROM T_Category WHERE C_InfoTypeID = %1 "
                           "ORDER BY C_ID")
                .arg(ATypeID));
        const QString key = RecordKey(QStringLiteral("r.C_ID"), ATypeID);
        const QString share = KeyHash(key, 0) + QStringLiteral(" % 100");
        const QString first =
            QStringLiteral("((%1 % 1000) * (%1 % 1000) * %2 / 1000000)").arg(KeyHash(key, 1)).arg(ACount);
        AConnection->ExecSQL(
            QStringLiteral("INSERT OR IGNORE INTO T_InfoCategory (C_InfoTypeID, C_InfoID, C_CategoryID) "
                           "SELECT %1, r.C_ID, c.C_ID FROM %2 r JOIN temp.T_BigSlot s JOIN temp.T_BigCategory c "
                           "ON c.C_Rank = 1 + (CASE s.C_Slot WHEN 0 THEN %3 ELSE %3 + 1 + %4 % %5 END) % %6 "
                           "WHERE s.C_Slot < 2 AND %7 >= 10 AND (s.C_Slot = 0 OR %7 >= 72) "
                           "ORDER BY r.C_ID, s.C_Slot")
                .arg(ATypeID)
                .arg(ATable, first, KeyHash(key, 2))
                .arg(ACount - 1)
                .arg(ACount)
                .arg(share));
    }

    // APercent of the records with a comment in their column AColumn, drawn from the pool.
    static void Comments(TkqConnectionBase *AConnection, const QString &ATable, int ATypeID, const QString &AColumn,
                         int APercent)
    {
        const QString key = RecordKey(ATable + QStringLiteral(".C_ID"), ATypeID);
        AConnection->ExecSQL(QStringLiteral("UPDATE %1 SET %2 = (SELECT C_Text FROM temp.T_BigComment WHERE C_Rank = "
                                            "1 + %3 % %4) WHERE %5 % 100 < %6")
                                 .arg(ATable, AColumn, KeyHash(key, 3))
                                 .arg(CommentPoolSize)
                                 .arg(KeyHash(key, 4))
                                 .arg(APercent));
    }

    // APercent of the records with related contacts: of those, 55% one, 25% two, 15% three and 5%
    // eight; a contact is never its own related contact.
    void Contacts(TkqConnectionBase *AConnection, const QString &ATable, int ATypeID, int APercent,
                  bool AContacts) const
    {
        const QString key = RecordKey(QStringLiteral("r.C_ID"), ATypeID);
        const QString links = KeyHash(key, 5) + QStringLiteral(" % 100");
        AConnection->ExecSQL(
            QStringLiteral("INSERT OR IGNORE INTO T_InfoContact (C_InfoTypeID, C_InfoID, C_ContactID) "
                           "SELECT %1, r.C_ID, c.C_ID FROM %2 r JOIN temp.T_BigSlot s JOIN temp.T_BigContact c "
                           "ON c.C_Rank = 1 + (%3 + s.C_Slot * (1 + %4 % 997)) % %5 "
                           "WHERE %6 % 100 < %7 AND s.C_Slot < (CASE WHEN %8 < 55 THEN 1 WHEN %8 < 80 THEN 2 "
                           "WHEN %8 < 95 THEN 3 ELSE 8 END)%9 ORDER BY r.C_ID, s.C_Slot")
                .arg(ATypeID)
                .arg(ATable, KeyHash(key, 6), KeyHash(key, 7))
                .arg(FContactCount)
                .arg(KeyHash(key, 8))
                .arg(APercent)
                .arg(links, AContacts ? QStringLiteral(" AND c.C_ID <> r.C_ID") : QString()));
    }

    int FContactCount;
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
        TExtrasBuilder(Count(100000)).Build(AOut);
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
