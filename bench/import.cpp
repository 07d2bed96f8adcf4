// CSV import benchmark: 100,000 contacts as a person's address book exports them (Chinese and
// English names, some as a full name only and some in parts, companies, none to three mobile
// numbers, work and home numbers, e-mail addresses, birthdays, comments of varied length and
// cities; made from a fixed seed, the same in every run), kept in groups: colleagues and clients
// (those with a company), classmates, friends and family. Each group is a file of its own, imported
// into a folder of that name through the reader, the automatic mapping and the importer, as a
// person moves the groups in one by one. The data file they go into is a person's file already:
// 20,000 contacts of the same kind in those folders, some in two of them, many with categories, some
// linked to other contacts. (An import places its file in the one folder chosen for it, and a file
// has no column for categories or links to other records, so the import sets none.) Against
// inserting the same rows (each value of the file in its column, and the link to its group's
// folder) with raw prepared statements into the same data file, group by group, each group in a
// transaction of its own as each import commits its file, both measured in the same run (the
// fastest of three runs each). Also the longest pause between two progress calls, which bounds how
// long a cancel waits.

#include "BenchSupport.h"
#include "foundation/db/kqSQLiteDB.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactNames.h"
#include "model/datafile/QvDBFileBase.h"
#include "model/options/Options.h"
#include "model/records/Folder.h"
#include "model/records/InfoTypeMgr.h"
#include "platform/db/SQLiteDatabase.h"
#include "shell/importexport/CSVImporter.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <random>

namespace
{
int RowCount = 100000;
// The contacts the file holds before the import.
constexpr int ExistingCount = 20000;

// The columns of the file, in its order, and the column of T_Contact each one fills.
struct TColumn
{
    const char *Header;
    const char *Field;
};
const TColumn Columns[] = {{"姓名", "C_FullName"},      {"姓", "C_LastName"},       {"名", "C_FirstName"},
                           {"公司", "C_Company"},       {"职务", "C_WorkPosition"}, {"手机", "C_Mobile"},
                           {"手机2", "C_Mobile2"},      {"手机3", "C_Mobile3"},     {"单位电话", "C_BusinessPhone"},
                           {"住宅电话", "C_HomePhone"}, {"电子邮件", "C_Email"},    {"电子邮件2", "C_Email2"},
                           {"生日", "C_Birthday"},      {"城市", "C_HomeCity"},     {"备注", "C_Comment"}};
constexpr int ColumnCount = int(std::size(Columns));
constexpr int BirthdayColumn = 12;
constexpr int CommentColumn = 14;

const char *const Surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",   "徐",   "孙",  "马",
                                "朱", "胡", "郭", "何", "林", "罗", "高", "郑", "梁", "谢",   "宋",   "唐",  "许",
                                "韩", "冯", "邓", "曹", "彭", "曾", "萧", "田", "董", "欧阳", "司马", "诸葛"};
const char *const GivenChars[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰",
                                  "娟", "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华", "玉", "萍",
                                  "红", "建", "文", "辉", "宇", "鹏", "晓", "雪", "海", "婷", "欣", "思", "嘉",
                                  "子", "浩", "然", "梓", "涵", "一", "诺", "俊", "峰", "春", "燕", "志"};
const char *const FirstNames[] = {"James",   "Mary",    "John",    "Patricia",  "Robert",  "Jennifer",
                                  "Michael", "Linda",   "David",   "Elizabeth", "William", "Susan",
                                  "Richard", "Jessica", "Thomas",  "Sarah",     "Charles", "Karen",
                                  "Daniel",  "Nancy",   "Matthew", "Emma",      "Anthony", "Olivia"};
const char *const LastNames[] = {"Smith",  "Johnson",  "Williams", "Brown",  "Jones",  "Garcia", "Miller", "Davis",
                                 "Wilson", "Anderson", "Taylor",   "Thomas", "Moore",  "Martin", "Lee",    "Clark",
                                 "Walker", "Young",    "Allen",    "King",   "Wright", "Scott",  "Hill",   "Green"};
const char *const CompanyPlaces[] = {"北京", "上海", "深圳", "广州", "杭州", "成都", "苏州", "南京", "武汉", "西安"};
const char *const CompanyWords[] = {"华信", "恒通", "新锐", "博达", "中科", "远航", "天成", "金桥", "瑞丰", "启明",
                                    "东方", "鼎盛", "宏图", "安泰", "明德", "卓越", "联创", "星河", "嘉禾", "云帆"};
const char *const CompanyKinds[] = {"科技有限公司", "贸易有限公司", "信息技术股份有限公司", "建筑工程有限公司",
                                    "律师事务所",   "会计师事务所", "文化传媒有限公司",     "医疗器械有限公司"};
const char *const EnglishCompanies[] = {"Northwind Traders", "Contoso Ltd.",  "Fabrikam, Inc.",      "Litware Inc.",
                                        "Adventure Works",   "Tailspin Toys", "Wide World Importers"};
const char *const Jobs[] = {"总经理",   "销售经理", "项目经理", "工程师", "高级工程师", "会计",          "人事主管",
                            "市场总监", "律师",     "医生",     "教师",   "设计师",     "Sales Manager", "Engineer"};
const char *const Cities[] = {"北京", "上海", "广州", "深圳", "成都", "杭州", "武汉", "南京", "天津", "重庆"};
const char *const AreaCodes[] = {"010", "021", "020", "0755", "028", "0571", "027", "025"};
const char *const MailHosts[] = {"qq.com",   "163.com",     "126.com",     "gmail.com",
                                 "sina.com", "outlook.com", "foxmail.com", "example.com.cn"};
// The groups the contacts are kept in, each a folder: those with a company are colleagues or
// clients, the others classmates, friends or family.
const char *const Groups[] = {"同事", "客户", "同学", "朋友", "家人"};
constexpr int GroupCount = int(std::size(Groups));

const char *const CommentPieces[] = {"老同学，每年春节聚会。",
                                     "客户，负责华东区的采购。",
                                     "2019年在展会上认识。",
                                     "喜欢打羽毛球。",
                                     "孩子在实验小学读书。",
                                     "电话打不通时发邮件。",
                                     "推荐人：老张。",
                                     "合同每年三月续签，",
                                     "注意：周末不要打电话。",
                                     "Met at the trade fair in Frankfurt.",
                                     "Prefers e-mail to calls.",
                                     "地址已于去年更新，新办公室在园区二期。",
                                     "生日送过茶叶。"};

// A fixed sequence of numbers (the generator's output is the same on every library).
class TDice
{
public:
    TDice() = default;
    explicit TDice(std::uint32_t ASeed) : FEngine(ASeed)
    {
    }
    int Below(int ACount)
    {
        return int(FEngine() % std::uint32_t(ACount));
    }
    bool Chance(int APercent)
    {
        return Below(100) < APercent;
    }
    template <class T, std::size_t N> const char *Pick(T (&AList)[N])
    {
        return AList[Below(int(N))];
    }

private:
    std::mt19937 FEngine{20260516};
};

// A row of the file: each column's text as the file holds it, and as the raw inserts store it.
struct TRow
{
    std::array<QByteArray, ColumnCount> Text;
    QByteArray StoredBirthday;
    int Group = 0;
};

QByteArray MobileNumber(TDice &ADice)
{
    const QByteArray digits =
        QByteArray::number(130 + ADice.Below(70)) + QByteArray::number(10000000 + ADice.Below(90000000));
    switch (ADice.Below(4))
    {
    case 0:
        return digits.left(3) + ' ' + digits.mid(3, 4) + ' ' + digits.mid(7);
    case 1:
        return "+86 " + digits.left(3) + '-' + digits.mid(3, 4) + '-' + digits.mid(7);
    default:
        return digits;
    }
}

QByteArray LineNumber(TDice &ADice)
{
    return QByteArray(ADice.Pick(AreaCodes)) + '-' + QByteArray::number(20000000 + ADice.Below(70000000));
}

TRow MakeRow(TDice &ADice, int ANumber)
{
    TRow row;
    auto &text = row.Text;
    // The name: Chinese or English, as a full name, in parts or both.
    QByteArray first, last, full;
    if (ADice.Chance(75))
    {
        last = ADice.Pick(Surnames);
        first = ADice.Pick(GivenChars);
        if (ADice.Chance(70))
            first += ADice.Pick(GivenChars);
        full = last + first;
    }
    else
    {
        first = ADice.Pick(FirstNames);
        last = ADice.Pick(LastNames);
        full = first + ' ' + last;
    }
    const int nameKind = ADice.Below(10);
    if (nameKind < 5)
        text[0] = full;
    else
    {
        text[1] = last;
        text[2] = first;
        if (nameKind >= 8)
            text[0] = full;
    }
    if (ADice.Chance(60))
    {
        text[3] = ADice.Chance(85)
                      ? QByteArray(ADice.Pick(CompanyPlaces)) + ADice.Pick(CompanyWords) + ADice.Pick(CompanyKinds)
                      : QByteArray(ADice.Pick(EnglishCompanies));
        if (ADice.Chance(60))
            text[4] = ADice.Pick(Jobs);
        row.Group = ADice.Chance(45) ? 0 : 1;
    }
    else
        row.Group = ADice.Chance(35) ? 2 : ADice.Chance(70) ? 3 : 4;
    // None to three mobile numbers, a work and a home number now and then.
    const int mobiles = ADice.Chance(15) ? 0 : ADice.Chance(75) ? 1 : ADice.Chance(80) ? 2 : 3;
    for (int i = 0; i < mobiles; ++i)
        text[5 + i] = MobileNumber(ADice);
    if (ADice.Chance(30))
        text[8] = LineNumber(ADice) + (ADice.Chance(20) ? "-" + QByteArray::number(100 + ADice.Below(900)) : "");
    if (ADice.Chance(10))
        text[9] = LineNumber(ADice);
    // None to two e-mail addresses.
    const int emails = ADice.Chance(30) ? 0 : ADice.Chance(80) ? 1 : 2;
    const QByteArray user =
        full.contains(' ') ? full.toLower().replace(' ', '.') : "user" + QByteArray::number(ANumber);
    for (int i = 0; i < emails; ++i)
        text[10 + i] = user + (i ? QByteArray::number(ADice.Below(100)) : QByteArray()) + '@' + ADice.Pick(MailHosts);
    if (ADice.Chance(25))
    {
        const int year = 1950 + ADice.Below(55), month = 1 + ADice.Below(12), day = 1 + ADice.Below(28);
        const QByteArray iso = QStringLiteral("%1-%2-%3")
                                   .arg(year)
                                   .arg(month, 2, 10, QLatin1Char('0'))
                                   .arg(day, 2, 10, QLatin1Char('0'))
                                   .toUtf8();
        text[BirthdayColumn] =
            ADice.Chance(50) ? iso : QStringLiteral("%1/%2/%3").arg(year).arg(month).arg(day).toUtf8();
        row.StoredBirthday = iso + " 00:00:00";
    }
    if (ADice.Chance(50))
        text[13] = ADice.Pick(Cities);
    // A comment in some rows: a phrase, a few sentences, now and then several lines.
    if (ADice.Chance(45))
    {
        const int pieces = ADice.Chance(60) ? 1 : 2 + ADice.Below(8);
        for (int i = 0; i < pieces; ++i)
        {
            if (i > 0 && ADice.Chance(25))
                text[CommentColumn] += '\n';
            text[CommentColumn] += ADice.Pick(CommentPieces);
        }
    }
    return row;
}

QList<TRow> MakeRows(int ACount, TDice &ADice)
{
    QList<TRow> rows;
    rows.reserve(ACount);
    for (int row = 1; row <= ACount; ++row)
        rows.append(MakeRow(ADice, row));
    return rows;
}

QByteArray Quoted(const QByteArray &AText)
{
    return '"' + QByteArray(AText).replace('"', "\"\"") + '"';
}

// The file of one group.
QByteArray MakeCSV(const QList<TRow> &ARows, int AGroup)
{
    QByteArray text;
    for (const TColumn &column : Columns)
        text += (text.isEmpty() ? "" : ",") + Quoted(column.Header);
    text += "\r\n";
    for (const TRow &row : ARows)
    {
        if (row.Group != AGroup)
            continue;
        for (int i = 0; i < ColumnCount; ++i)
            text += (i ? "," : "") + Quoted(row.Text[i]);
        text += "\r\n";
    }
    return text;
}

// The rows inserted raw: the contact with the columns a new contact needs and each value of the
// file in its column (a date as the file stores dates, the comment as its bytes), and the link to
// its group's folder.
__attribute__((noinline)) double RawInsert(sqlite3 *ADb, const QList<TRow> &ARows, int AFirstID,
                                           const std::array<int, GroupCount> &AFolderIDs, int ATypeID)
{
    const Bench::TStopwatch watch;
    QByteArray sql = "INSERT INTO T_Contact (C_ID, C_CreationTime, C_LastModificationTime, C_DeletedFlag, "
                     "C_FullNameOrder, C_TitleOrder, C_Gender, C_BirthdayCalendarID, C_RemindBirthday, "
                     "C_AnniversaryCalendarID, C_RemindAnniversary, C_MailingAddressType";
    QByteArray values = "VALUES (?, '2024-01-01 10:00:00', '2024-01-01 10:00:00', 0, 0, 0, 2, 1, 0, 1, 0, 0";
    for (const TColumn &column : Columns)
    {
        sql += QByteArray(", ") + column.Field;
        values += ", ?";
    }
    sqlite3_stmt *contact = nullptr;
    sqlite3_prepare_v2(ADb, (sql + ") " + values + ')').constData(), -1, &contact, nullptr);
    sqlite3_stmt *link = nullptr;
    sqlite3_prepare_v2(ADb, "INSERT INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) VALUES (?, ?, ?)", -1, &link,
                       nullptr);
    int id = AFirstID;
    // The groups one after another, each in a transaction of its own, as the import commits each
    // file it imports.
    for (int group = 0; group < GroupCount; ++group)
    {
        sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
        for (const TRow &row : ARows)
        {
            if (row.Group != group)
                continue;
            sqlite3_bind_int(contact, 1, id);
            for (int i = 0; i < ColumnCount; ++i)
            {
                const QByteArray &text = i == BirthdayColumn ? row.StoredBirthday : row.Text[i];
                if (text.isEmpty())
                    sqlite3_bind_null(contact, i + 2);
                else if (i == CommentColumn)
                    sqlite3_bind_blob(contact, i + 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                else
                    sqlite3_bind_text(contact, i + 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(contact);
            sqlite3_reset(contact);
            sqlite3_bind_int(link, 1, ATypeID);
            sqlite3_bind_int(link, 2, id);
            sqlite3_bind_int(link, 3, AFolderIDs[row.Group]);
            sqlite3_step(link);
            sqlite3_reset(link);
            ++id;
        }
        sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(contact);
    sqlite3_finalize(link);
    return watch.Ms();
}

// The file the groups move into is a person's file already: contacts of earlier years in the same
// folders, some also in a second one, many with categories, some linked to another contact.
void FillTheFile(sqlite3 *ADb, const std::array<int, GroupCount> &AFolderIDs, int ATypeID)
{
    TDice dice(20241103);
    const QList<TRow> rows = MakeRows(ExistingCount, dice);
    RawInsert(ADb, rows, 1, AFolderIDs, ATypeID);
    const auto prepare = [ADb](const char *ASQL) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(ADb, ASQL, -1, &stmt, nullptr);
        return stmt;
    };
    const auto run = [](sqlite3_stmt *AStmt, std::initializer_list<int> AValues) {
        int i = 0;
        for (const int value : AValues)
            sqlite3_bind_int(AStmt, ++i, value);
        sqlite3_step(AStmt);
        sqlite3_reset(AStmt);
    };
    sqlite3_exec(ADb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *category = prepare("INSERT INTO T_Category (C_ID, C_InfoTypeID, C_Name) VALUES "
                                     "((SELECT ifnull(Max(C_ID), 0) + 1 FROM T_Category), ?, ?)");
    std::vector<int> categories;
    for (const char *name : {"重要", "工作", "私人", "VIP", "供应商", "校友"})
    {
        sqlite3_bind_int(category, 1, ATypeID);
        sqlite3_bind_text(category, 2, name, -1, SQLITE_STATIC);
        sqlite3_step(category);
        sqlite3_reset(category);
        categories.push_back(int(sqlite3_last_insert_rowid(ADb)));
    }
    sqlite3_finalize(category);
    sqlite3_stmt *folder = prepare("INSERT OR IGNORE INTO T_InfoFolder (C_InfoTypeID, C_InfoID, C_FolderID) "
                                   "VALUES (?, ?, ?)");
    sqlite3_stmt *tagged = prepare("INSERT OR IGNORE INTO T_InfoCategory (C_InfoTypeID, C_InfoID, C_CategoryID) "
                                   "SELECT ?, ?, C_ID FROM T_Category WHERE rowid = ?");
    sqlite3_stmt *link = prepare("INSERT OR IGNORE INTO T_InfoContact (C_InfoTypeID, C_InfoID, C_ContactID) "
                                 "VALUES (?, ?, ?)");
    for (int id = 1; id <= ExistingCount; ++id)
    {
        if (dice.Chance(15))
            run(folder, {ATypeID, id, AFolderIDs[size_t(dice.Below(GroupCount))]});
        for (int i = dice.Chance(60) ? 0 : 1 + dice.Below(2); i > 0; --i)
            run(tagged, {ATypeID, id, categories[size_t(dice.Below(int(categories.size())))]});
        if (dice.Chance(10))
            run(link, {ATypeID, id, 1 + dice.Below(ExistingCount)});
    }
    for (sqlite3_stmt *stmt : {folder, tagged, link})
        sqlite3_finalize(stmt);
    sqlite3_exec(ADb, "COMMIT", nullptr, nullptr, nullptr);
}

__attribute__((noinline)) double ImportFile(const QString &AFileName, int AFolderID, int ATypeID, int &AImported,
                                            int &AMapped, int &ARefused, double &ALongestPause)
{
    const Bench::TStopwatch watch;
    TCSVFileReader reader(AFileName);
    TImportFieldMatchRuleManager rules(ATypeID);
    TFieldNameDisplayNamePairDynArray fields;
    TImportableFieldInfoProvider(ATypeID).GetImportableFields(fields);
    TImportTableDataFieldMapping mapping(&reader, rules, fields);
    // The raw inserts fill every column: an import that maps fewer does less work than they do.
    AMapped = 0;
    for (int i = 0; i < mapping.GetSourceCount(); ++i)
        AMapped += mapping.GetTargetFieldAt(i).isEmpty() ? 0 : 1;
    TImportOriginalDataParser parser(QStringLiteral("T_Contact"));
    Bench::TStopwatch pause;
    const TImportResult result = TImporter::Import(
        &mapping, &reader,
        [&](int, bool &, int) {
            ALongestPause = std::max(ALongestPause, pause.Ms());
            pause.Restart();
        },
        AFolderID, ATypeID, &parser);
    AImported += result.Imported;
    ARefused += int(result.SkippedValues.size()) + result.Failed;
    return watch.Ms();
}
} // namespace

int main(int argc, char *argv[])
{
    Bench::TProgram program(argc, argv);
    RowCount = Bench::RowCountArgument(RowCount);
    QTextStream &out = program.Out();
    // The program folder of the build: its locale's name order, surnames and pinyin initials are
    // those an imported contact gets in the program.
    TAppInfo::SetAppFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/"));
    if (!TContactNameSettings::FromOptions().AbbrArithmetic)
        out << "no locale in the program folder (build the target program_folder): names get no pinyin initials\n";

    TQvDBFileBase *file = TQvDBFileBase::GetInstance();
    file->NewFile(program.FilePath(QStringLiteral("bench.qvf")), QString());
    auto *connection = dynamic_cast<TkqSQLiteConnection *>(file->GetConnection());
    sqlite3 *db = connection->Database()->Handle();
    const int type = TContact::ClassInfo()->GetInfoTypeID();
    const int root = TInfoTypeMgr::GetInstance()->GetRootFolderID(type);
    std::array<int, GroupCount> folders{};
    for (int i = 0; i < GroupCount; ++i)
    {
        auto folder = TFolder::Create(MinInt, true);
        folder->SetInfoTypeID(type);
        folder->SetParentID(root);
        folder->SetName(QString::fromUtf8(Groups[i]));
        folder->Save();
        folders[i] = folder->GetID();
    }

    FillTheFile(db, folders, type);
    TDice dice;
    const QList<TRow> rows = MakeRows(RowCount, dice);
    QStringList files;
    for (int i = 0; i < GroupCount; ++i)
    {
        files << program.FilePath(QStringLiteral("contacts-%1.csv").arg(i));
        QFile f(files.last());
        f.open(QIODevice::WriteOnly);
        f.write(MakeCSV(rows, i));
    }
    // Each side three times, alternating, each on the file emptied again; the fastest run of each
    // counts (the machine may be busy with other work during any one of them).
    double raw = 1e300, import = 1e300, longestPause = 0;
    int imported = 0, mapped = 0, refused = 0;
    const int lastKey =
        connection->Database()->SelectValue(QStringLiteral("SELECT ifnull(Max(C_ID), 0) FROM T_Contact")).toInt();
    const QByteArray empty = QStringLiteral("DELETE FROM T_InfoFolder WHERE C_InfoTypeID = %1 AND C_InfoID > %2; "
                                            "DELETE FROM T_Contact WHERE C_ID > %2")
                                 .arg(type)
                                 .arg(lastKey)
                                 .toUtf8();
    for (int run = 0; run < 3; ++run)
    {
        raw = std::min(raw, RawInsert(db, rows, 50000000, folders, type));
        sqlite3_exec(db, empty.constData(), nullptr, nullptr, nullptr);
        // The groups one after another, as a person imports them.
        double pause = 0, ms = 0;
        imported = refused = 0;
        for (int i = 0; i < GroupCount; ++i)
            ms += ImportFile(files.at(i), folders[i], type, imported, mapped, refused, pause);
        import = std::min(import, ms);
        longestPause = std::max(longestPause, pause);
        sqlite3_exec(db, empty.constData(), nullptr, nullptr, nullptr);
    }

    out << QStringLiteral("CSV import benchmark, %1 contacts in %6 files and folders, %4 columns, into a file of %7 "
                          "contacts (imported %2, columns mapped %3, values or records refused %5)\n")
               .arg(RowCount)
               .arg(imported)
               .arg(mapped)
               .arg(ColumnCount)
               .arg(refused)
               .arg(GroupCount)
               .arg(ExistingCount);
    out << Bench::RatioLine(QStringLiteral("import: "), QStringLiteral("raw prepared inserts"), raw,
                            QStringLiteral("read + map + import"), import, QStringLiteral("3"));
    out << QStringLiteral("longest pause between two progress calls: %1 ms (a cancel waits at most this; aim: "
                          "below 500)\n")
               .arg(longestPause, 0, 'f', 1);
    file->Close();
    return 0;
}
