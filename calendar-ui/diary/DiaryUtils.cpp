/*
 * Converts diary icon kinds to and from their Chinese texts, and fills combo boxes and grid edit
 * items with each kind's text and picture. Both directions index the two parallel tables above by
 * kind, so the tables must keep the same order and IconKindCount entries.
 */
#include "calendar-ui/diary/DiaryUtils.h"

#include "foundation/core/kqUtils.h"
#include "model/records/ImagesForm.h"
#include "model/records/ImagesStore.h"

#include <QComboBox>

namespace
{
const char *const IconTexts[TDiaryUtils::IconKindCount] = {"",     "阴",   "多云", "晴",   "雨",   "雪",
                                                           "高兴", "悲伤", "疑问", "感叹", "想法", "爱"};
// The English word of each kind 3..11 (kinds 1 and 2 both rest on "Cloudy").
const char *const IconWords[TDiaryUtils::IconKindCount] = {"",      "Cloudy", "Cloudy", "Fine", "Rain", "Snow",
                                                           "Happy", "Sad",    "Doubt",  "Sigh", "Idea", "Love"};
} // namespace

void TDiaryUtils::FillIconKindItems(QComboBox *AItems)
{
    KQ_ASSERT(AItems);
    // The blocker keeps the clearing and refilling from emitting index-change signals to whatever
    // listens to the combo, such as a data binding.
    const QSignalBlocker blocker(AItems);
    AItems->clear();
    const TImagesForm *images = TImagesForm::Instance();
    for (const TColumnEditItem &item : GetIconKindEditItems())
    {
        // Without the image list, or for a kind whose image index is negative, the item gets an
        // empty icon.
        const QIcon icon = images && item.ImageIndex >= 0 ? images->SmallMain(item.ImageIndex) : QIcon();
        AItems->addItem(icon, item.Text, item.Value);
    }
    AItems->setMaxVisibleItems(IconKindCount);
}

TColumnEditItems TDiaryUtils::GetIconKindEditItems()
{
    TColumnEditItems items;
    for (int kind = 0; kind < IconKindCount; ++kind)
        items.append({IconKindToText(kind), kind, TImagesStore::GetDiaryIconImageIndex(kind)});
    return items;
}

QString TDiaryUtils::IconKindToText(int AIconKind)
{
    KQ_ASSERT(AIconKind >= 0 && AIconKind < IconKindCount);
    return QString::fromUtf8(IconTexts[AIconKind]);
}

int TDiaryUtils::TextToIconKind(const QString &AText)
{
    const auto matches = [&AText](int AKind) {
        // The Chinese text must match the whole input; the English word only has to appear
        // somewhere in it.
        if (AText.compare(QString::fromUtf8(IconTexts[AKind]), Qt::CaseInsensitive) == 0)
            return true;
        const QString word = QString::fromLatin1(IconWords[AKind]);
        if (!AText.contains(word, Qt::CaseSensitive))
            return false;
        // "Partly Cloudy" is 多云; "Cloudy" alone is 阴.
        if (AKind == 1)
            return !AText.contains(QLatin1String("Partly"), Qt::CaseSensitive);
        if (AKind == 2)
            return AText.contains(QLatin1String("Partly"), Qt::CaseSensitive);
        return true;
    };
    // Kind 0 is never tested, so it only comes from the fallback. The first kind that matches
    // wins, so a text with several English words takes the earliest kind in this order: "Happy
    // Idea" gives 6. "Partly Cloudy" passes kind 2; plain "Cloudy" fails kind 2 and passes kind 1.
    for (int kind : {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        if (matches(kind))
            return kind;
    return 0;
}
