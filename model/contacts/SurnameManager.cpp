/*
 * Recognises Chinese surnames from a built-in table of one- and two-character surnames, each with
 * the pinyin initials of its readings. The constructor loads the table into a hash keyed by
 * surname, with the initials in upper case. Lookups try the text as given, then its Simplified
 * form. The factory parses a GUID text and returns a new manager when the GUID is this class's.
 */
#include "model/contacts/SurnameManager.h"

#include "model/contacts/ChineseScript.h"

// GetGUID returns this value, and the factory compares parsed GUIDs against it. The options name
// the implementation by this GUID, so changing it stops stored option texts from creating this
// manager.
const QUuid TChineseSurnameManager::ClassGUID(QStringLiteral("{053E96C7-6E09-4EF3-A722-CD818A949C7E}"));

namespace
{
// The common Chinese surnames: single characters first, then the two-character ones. Where a
// surname has more than one reading each reading's initials are listed.
// clang-format off
const TChineseSurnameManager::TSurnameRow Rows[] = {
    {"赵", "z"}, {"钱", "q"}, {"孙", "s"}, {"李", "l"}, {"周", "z"}, {"吴", "w"}, {"郑", "z"}, {"王", "w"}, {"冯", "f"},
    {"陈", "c"}, {"褚", "c;z"}, {"卫", "w"}, {"蒋", "j"}, {"沈", "s"}, {"韩", "h"}, {"杨", "y"}, {"朱", "z"}, {"秦", "q"},
    {"尤", "y"}, {"许", "x"}, {"何", "h"}, {"吕", "l"}, {"施", "s"}, {"张", "z"}, {"孔", "k"}, {"曹", "c"}, {"严", "y"},
    {"华", "h"}, {"金", "j"}, {"魏", "w"}, {"陶", "t"}, {"姜", "j"}, {"戚", "q"}, {"谢", "x"}, {"邹", "z"}, {"喻", "y"},
    {"柏", "b"}, {"水", "s"}, {"窦", "d"}, {"章", "z"}, {"云", "y"}, {"苏", "s"}, {"潘", "p"}, {"葛", "g"}, {"奚", "x"},
    {"范", "f"}, {"彭", "p"}, {"郎", "l"}, {"鲁", "l"}, {"韦", "w"}, {"昌", "c"}, {"马", "m"}, {"苗", "m"}, {"凤", "f"},
    {"花", "h"}, {"方", "f"}, {"俞", "y"}, {"任", "r"}, {"袁", "y"}, {"柳", "l"}, {"酆", "f"}, {"鲍", "b"}, {"史", "s"},
    {"唐", "t"}, {"费", "f"}, {"廉", "l"}, {"岑", "c"}, {"薛", "x"}, {"雷", "l"}, {"贺", "h"}, {"倪", "n"}, {"汤", "t"},
    {"滕", "t"}, {"殷", "y"}, {"罗", "l"}, {"毕", "b"}, {"郝", "h"}, {"邬", "w"}, {"安", "a"}, {"常", "c"}, {"乐", "l;y"},
    {"于", "y"}, {"时", "s"}, {"傅", "f"}, {"皮", "p"}, {"卞", "b"}, {"齐", "q"}, {"康", "k"}, {"伍", "w"}, {"余", "y"},
    {"元", "y"}, {"卜", "b"}, {"顾", "g"}, {"孟", "m"}, {"平", "p"}, {"黄", "h"}, {"和", "h"}, {"穆", "m"}, {"萧", "x"},
    {"尹", "y"}, {"姚", "y"}, {"邵", "s"}, {"湛", "z"}, {"汪", "w"}, {"祁", "q"}, {"毛", "m"}, {"禹", "y"}, {"狄", "d"},
    {"米", "m"}, {"贝", "b"}, {"明", "m"}, {"臧", "z"}, {"计", "j"}, {"伏", "f"}, {"成", "c"}, {"戴", "d"}, {"谈", "t"},
    {"宋", "s"}, {"茅", "m"}, {"庞", "p"}, {"熊", "x"}, {"纪", "j"}, {"舒", "s"}, {"屈", "q"}, {"项", "x"}, {"祝", "z"},
    {"董", "d"}, {"梁", "l"}, {"杜", "d"}, {"阮", "r"}, {"蓝", "l"}, {"闵", "m"}, {"席", "x"}, {"季", "j"}, {"麻", "m"},
    {"强", "q"}, {"贾", "j"}, {"路", "l"}, {"娄", "l"}, {"危", "w"}, {"江", "j"}, {"童", "t"}, {"颜", "y"}, {"郭", "g"},
    {"梅", "m"}, {"盛", "c;s"}, {"林", "l"}, {"刁", "d"}, {"钟", "z"}, {"徐", "x"}, {"邱", "q"}, {"骆", "l"}, {"高", "g"},
    {"夏", "x"}, {"蔡", "c"}, {"田", "t"}, {"樊", "f"}, {"胡", "h"}, {"凌", "l"}, {"霍", "h"}, {"虞", "y"}, {"万", "w"},
    {"支", "z"}, {"柯", "k"}, {"昝", "z"}, {"管", "g"}, {"卢", "l"}, {"莫", "m"}, {"房", "f;p"}, {"裘", "q"}, {"缪", "m"},
    {"干", "g"}, {"解", "j;x"}, {"应", "y"}, {"宗", "z"}, {"丁", "d"}, {"宣", "x"}, {"贲", "b"}, {"邓", "d"}, {"郁", "y"},
    {"单", "d;s"}, {"杭", "h"}, {"洪", "h"}, {"包", "b"}, {"诸", "z"}, {"左", "z"}, {"石", "s"}, {"崔", "c"}, {"吉", "j"},
    {"钮", "n"}, {"龚", "g"}, {"程", "c"}, {"嵇", "j"}, {"邢", "x"}, {"滑", "h"}, {"裴", "p"}, {"陆", "l"}, {"荣", "r"},
    {"翁", "w"}, {"荀", "x"}, {"羊", "y"}, {"惠", "h"}, {"甄", "z"}, {"曲", "q"}, {"家", "j"}, {"封", "f"}, {"芮", "r"},
    {"羿", "y"}, {"储", "c"}, {"靳", "j"}, {"汲", "j"}, {"邴", "b"}, {"糜", "m"}, {"松", "s"}, {"井", "j"}, {"段", "d"},
    {"富", "f"}, {"巫", "w"}, {"乌", "w"}, {"焦", "j"}, {"巴", "b"}, {"弓", "g"}, {"牧", "m"}, {"隗", "k"}, {"山", "s"},
    {"谷", "g"}, {"车", "c"}, {"侯", "h"}, {"宓", "m"}, {"蓬", "p"}, {"全", "q"}, {"郗", "x"}, {"班", "b"}, {"仰", "y"},
    {"秋", "q"}, {"仲", "z"}, {"伊", "y"}, {"宫", "g"}, {"宁", "n"}, {"仇", "c;q"}, {"栾", "l"}, {"暴", "b"}, {"甘", "g"},
    {"钭", "d"}, {"历", "l"}, {"戎", "r"}, {"祖", "z"}, {"武", "w"}, {"符", "f"}, {"刘", "l"}, {"景", "j"}, {"詹", "z"},
    {"束", "s"}, {"龙", "l"}, {"叶", "y"}, {"幸", "x"}, {"司", "s"}, {"韶", "s"}, {"郜", "g"}, {"黎", "l"}, {"蓟", "j"},
    {"溥", "p"}, {"印", "y"}, {"宿", "s"}, {"白", "b"}, {"怀", "h"}, {"蒲", "p"}, {"邰", "t"}, {"从", "c"}, {"鄂", "e"},
    {"索", "s"}, {"咸", "x"}, {"籍", "j"}, {"赖", "l"}, {"卓", "z"}, {"蔺", "l"}, {"屠", "t"}, {"蒙", "m"}, {"池", "c"},
    {"乔", "q"}, {"阳", "y"}, {"胥", "x"}, {"能", "n"}, {"苍", "c"}, {"双", "s"}, {"闻", "w"}, {"莘", "s"}, {"党", "d"},
    {"翟", "d;z"}, {"谭", "t"}, {"贡", "g"}, {"劳", "l"}, {"逄", "p"}, {"姬", "j"}, {"申", "s"}, {"扶", "f"}, {"堵", "d"},
    {"冉", "r"}, {"宰", "z"}, {"郦", "l"}, {"雍", "y"}, {"却", "q"}, {"璩", "q"}, {"桑", "s"}, {"桂", "g"}, {"濮", "p"},
    {"牛", "n"}, {"寿", "s"}, {"通", "t"}, {"边", "b"}, {"扈", "h"}, {"燕", "y"}, {"冀", "j"}, {"浦", "p"}, {"尚", "s"},
    {"农", "n"}, {"温", "w"}, {"别", "b"}, {"庄", "z"}, {"晏", "y"}, {"柴", "c"}, {"瞿", "q"}, {"阎", "y"}, {"充", "c"},
    {"慕", "m"}, {"连", "l"}, {"茹", "r"}, {"习", "x"}, {"宦", "h"}, {"艾", "a"}, {"鱼", "y"}, {"容", "r"}, {"向", "x"},
    {"古", "g"}, {"易", "y"}, {"慎", "s"}, {"戈", "g"}, {"廖", "l"}, {"庾", "y"}, {"终", "z"}, {"暨", "j"}, {"居", "j"},
    {"衡", "h"}, {"步", "b"}, {"都", "d"}, {"耿", "g"}, {"满", "m"}, {"弘", "h"}, {"匡", "k"}, {"国", "g"}, {"文", "w"},
    {"寇", "k"}, {"广", "g"}, {"禄", "l"}, {"阙", "q"}, {"东", "d"}, {"欧", "o"}, {"殳", "s"}, {"沃", "w"}, {"利", "l"},
    {"蔚", "w"}, {"越", "y"}, {"夔", "k"}, {"隆", "l"}, {"师", "s"}, {"巩", "g"}, {"厍", "s"}, {"聂", "n"}, {"晁", "c"},
    {"勾", "g"}, {"敖", "a"}, {"融", "r"}, {"冷", "l"}, {"訾", "z"}, {"辛", "x"}, {"阚", "k"}, {"那", "n"}, {"简", "j"},
    {"饶", "r"}, {"空", "k"}, {"曾", "z"}, {"毋", "w"}, {"沙", "s"}, {"乜", "m"}, {"养", "y"}, {"鞠", "j"}, {"须", "x"},
    {"丰", "f"}, {"巢", "c"}, {"关", "g"}, {"蒯", "k"}, {"相", "x"}, {"查", "c;z"}, {"后", "h"}, {"荆", "j"}, {"红", "h"},
    {"游", "y"}, {"竺", "z"}, {"权", "q"}, {"逮", "d"}, {"盍", "h"}, {"益", "y"}, {"桓", "h"}, {"公", "g"}, {"万俟", "wq"},
    {"司马", "sm"}, {"上官", "sg"}, {"欧阳", "oy"}, {"夏侯", "xh"}, {"诸葛", "zg"}, {"闻人", "wr"}, {"东方", "df"}, {"赫连", "hl"},
    {"皇甫", "hf"}, {"尉迟", "yc"}, {"公羊", "gy"}, {"澹台", "dt;tt"}, {"公冶", "gy"}, {"宗政", "zz"}, {"濮阳", "py"},
    {"淳于", "cy"}, {"单于", "dy;cy"}, {"太叔", "ts"}, {"申屠", "st"}, {"公孙", "gs"}, {"仲孙", "zs"}, {"轩辕", "xy"},
    {"令狐", "lh"}, {"徐离", "xl"}, {"钟离", "zl"}, {"宇文", "yw"}, {"长孙", "cs;zs"}, {"慕容", "mr"}, {"司徒", "st"}, {"司空", "sk"},
};
// clang-format on
} // namespace

// Returns the raw table. Valid indexes run from 0 to SurnameRowCount() - 1.
const TChineseSurnameManager::TSurnameRow *TChineseSurnameManager::SurnameRows()
{
    return Rows;
}

int TChineseSurnameManager::SurnameRowCount()
{
    // std::size gives the array's element count at compile time. The cast suits Qt's int-based
    // sizes.
    return static_cast<int>(std::size(Rows));
}

TChineseSurnameManager::TChineseSurnameManager()
{
    // Reserving the table's row count avoids rehashing while the rows are inserted.
    FSurnames.reserve(SurnameRowCount());
    // Each Abbrs string is uppercased and split on ';'. For example, "d;s" becomes {"D","S"} and
    // "dt;tt" becomes {"DT","TT"}. A two-character surname keeps both initials together in one
    // entry per reading. SkipEmptyParts drops empty pieces, and QHash::insert would let a later
    // duplicate row replace an earlier one.
    for (int i = 0; i < SurnameRowCount(); ++i)
        FSurnames.insert(QString::fromUtf8(Rows[i].Surname),
                         QString::fromLatin1(Rows[i].Abbrs).toUpper().split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

QUuid TChineseSurnameManager::GetGUID() const
{
    return ClassGUID;
}

int TChineseSurnameManager::GetMaxSurnameLength() const
{
    // The longest rows in the table are the two-character compound surnames such as "欧阳".
    return 2;
}

// A surname written in Traditional characters ("歐陽", "諸葛") is the Simplified one.
bool TChineseSurnameManager::IsSurname(const QString &AText) const
{
    // The exact lookup comes first, so the Simplified conversion runs only on a miss.
    return FSurnames.contains(AText) || FSurnames.contains(TChineseScript::ToSimplified(AText));
}

QStringList TChineseSurnameManager::GetSurnameAbbrs(const QString &ASurname) const
{
    // constFind returns an iterator that is tested and then dereferenced, so a hit looks the key
    // up only once.
    const auto found = FSurnames.constFind(ASurname);
    // When neither form is present, value() returns an empty list, which is the "not a surname"
    // result.
    return found != FSurnames.cend() ? *found : FSurnames.value(TChineseScript::ToSimplified(ASurname));
}

std::unique_ptr<TSurnameManager> TSurnameManagerFactory::CreateSurnameManager(const QString &AGUIDText)
{
    // Trimming allows stray blanks around the text. Empty or unparseable text yields a null QUuid,
    // and that returns nullptr.
    const QUuid guid = QUuid::fromString(AGUIDText.trimmed());
    if (guid.isNull())
        return nullptr;
    // Only this one GUID is known here. Any other well-formed GUID falls through to nullptr.
    if (guid == TChineseSurnameManager::ClassGUID)
        return std::make_unique<TChineseSurnameManager>();
    return nullptr;
}
