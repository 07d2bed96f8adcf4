/*
 * Converts Traditional Chinese text to Simplified through an OpenCC handle that the constructor
 * opens and the destructor closes, with one shared instance behind Simplified() and ToSimplified.
 * Convert returns text without CJK characters unchanged. It uses a built-in character table when
 * no handle was loaded or OpenCC returns nothing. It keeps the results of short texts in a cache
 * guarded by a mutex.
 */
#include "model/contacts/ChineseScript.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>

#include <opencc.h>

namespace
{
// The handle OpenCC gives when a configuration cannot be loaded.
const opencc_t Failed = reinterpret_cast<opencc_t>(-1);

// The Traditional characters of the words headers and compound surnames are read by, and their
// Simplified forms: the conversion without OpenCC's configuration.
QString FallbackConvert(const QString &AText)
{
    // Built once, on the first call. The two strings pair by position, so a character added to one
    // without its partner in the other shifts every later pair.
    static const QHash<QChar, QChar> table = [] {
        const QString traditional = QStringLiteral(
            "電話號碼郵傳職稱務門備註機動聯繫係區縣編訊網頁暱業單辦處戶帳賬際國鄉鎮線寫說紀週歲齡學歷經"
            "導書祕親屬緊連絡錄類標簽們別個對圖頭銜崗證視點臺灣歐陽馬諸東遲長孫鍾離關萬賀聞閭軒轅於謝陳"
            "張劉楊黃趙吳鄭錢馮衛蔣韓華許呂蘇鄧葉盧蕭羅韋顧龍鄒湯萊實態員資設語產訂廠貨顯齊闆舊幣遞財會"
            "計賓帶圓樓層廣圍邊義鐘時間開結題議場麼釋寶貝歸貫謂顏專愛運興內詳細優級終狀進與鬧項兩無閉沒禮");
        const QString simplified = QStringLiteral(
            "电话号码邮传职称务门备注机动联系系区县编讯网页昵业单办处户帐账际国乡镇线写说纪周岁龄学历经"
            "导书秘亲属紧连络录类标签们别个对图头衔岗证视点台湾欧阳马诸东迟长孙钟离关万贺闻闾轩辕于谢陈"
            "张刘杨黄赵吴郑钱冯卫蒋韩华许吕苏邓叶卢萧罗韦顾龙邹汤莱实态员资设语产订厂货显齐板旧币递财会"
            "计宾带圆楼层广围边义钟时间开结题议场么释宝贝归贯谓颜专爱运兴内详细优级终状进与闹项两无闭没礼");
        QHash<QChar, QChar> result;
        for (int i = 0; i < traditional.size() && i < simplified.size(); ++i)
            result.insert(traditional.at(i), simplified.at(i));
        return result;
    }();
    QString text = AText;
    for (QChar &ch : text)
        ch = table.value(ch, ch);
    return text;
}
} // namespace

TChineseScript::TChineseScript(const QString &AConfig)
{
    // When neither folder holds the name, it goes to OpenCC as given.
    QString config = AConfig;
    // A bare name is looked for in OpenCC's data folder.
    if (!config.contains(QLatin1Char('/')) && !QFileInfo::exists(config))
        for (const char *folder : {"/usr/share/opencc/", "/usr/local/share/opencc/"})
            if (QFileInfo::exists(QString::fromLatin1(folder) + config))
            {
                config = QString::fromLatin1(folder) + config;
                break;
            }
    const opencc_t handle = opencc_open(config.toUtf8().constData());
    // Both a null handle and the -1 handle count as failure. FHandle then stays null, so
    // IsLoaded() is false and Convert uses the table.
    if (handle == Failed || handle == nullptr)
        qWarning().noquote() << QStringLiteral("Traditional Chinese is read by the reader's own table: OpenCC's "
                                               "configuration \"%1\" cannot be loaded (%2)")
                                    .arg(config, QString::fromUtf8(opencc_error()));
    else
        FHandle = handle;
}

TChineseScript::~TChineseScript()
{
    if (FHandle)
        opencc_close(static_cast<opencc_t>(FHandle));
}

const TChineseScript &TChineseScript::Simplified()
{
    // Constructed on the first call with the default configuration "t2s.json".
    static const TChineseScript script;
    return script;
}

QString TChineseScript::ToSimplified(const QString &AText)
{
    return Simplified().Convert(AText);
}

QString TChineseScript::Convert(const QString &AText) const
{
    // Only a text with characters of the CJK blocks needs converting.
    const bool cjk = std::any_of(AText.cbegin(), AText.cend(), [](QChar ACh) { return ACh.unicode() >= 0x2E80; });
    // The test runs over UTF-16 units, so a surrogate pair, such as an emoji, also counts and
    // sends the text on to conversion.
    if (!cjk)
        return AText;
    if (!FHandle)
        return FallbackConvert(AText);
    // Texts of at most 8 UTF-16 units are cached. At 4096 entries the whole cache is emptied
    // before the next insert.
    constexpr qsizetype ShortText = 8;
    constexpr qsizetype KeptShortTexts = 4096;
    const QByteArray utf8 = AText.toUtf8();
    // The lock covers the cache lookup, the OpenCC call and the insert, so calls on one instance
    // run one at a time.
    QMutexLocker lock(&FMutex);
    if (AText.size() <= ShortText)
    {
        if (const auto found = FShortTexts.constFind(AText); found != FShortTexts.cend())
            return *found;
    }
    char *converted = opencc_convert_utf8(static_cast<opencc_t>(FHandle), utf8.constData(), size_t(utf8.size()));
    // A failed OpenCC conversion falls back to the table, and that result is not cached.
    if (!converted)
        return FallbackConvert(AText);
    const QString result = QString::fromUtf8(converted);
    opencc_convert_utf8_free(converted);
    if (AText.size() <= ShortText)
    {
        if (FShortTexts.size() >= KeptShortTexts)
            FShortTexts.clear();
        FShortTexts.insert(AText, result);
    }
    return result;
}
