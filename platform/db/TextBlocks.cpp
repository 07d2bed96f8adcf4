#include "platform/db/TextBlocks.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
constexpr qsizetype LargestBlock = qsizetype(1) << 19;      // characters: 1 MB
constexpr qsizetype LargestValueBlock = qsizetype(1) << 15; // values: 1 MB
} // namespace

QChar *TTextBlocks::Reserve(qsizetype ACount)
{
    if (ACount > FLeft)
    {
        // Blocks grow from small (a data set of one record) to large; a text longer than a
        // quarter of a large block gets a block of its own, so that the rest of the current one
        // is not wasted.
        if (ACount > LargestBlock / 4)
        {
            FBlocks.push_back(std::make_unique_for_overwrite<QChar[]>(size_t(ACount)));
            FBytes += ACount * qsizetype(sizeof(QChar));
            return FBlocks.back().get();
        }
        const qsizetype size = std::max(FNextBlock, ACount);
        FNextBlock = std::min(LargestBlock, FNextBlock * 2);
        FBlocks.push_back(std::make_unique_for_overwrite<QChar[]>(size_t(size)));
        FBytes += size * qsizetype(sizeof(QChar));
        FNext = FBlocks.back().get();
        FLeft = size;
    }
    return FNext;
}

QString TTextBlocks::AddUtf8(const char *AText, int ALength)
{
    if (ALength <= 0)
        return QString::fromUtf8(AText, 0);
    // A UTF-8 text never has more UTF-16 units than bytes.
    QChar *start = Reserve(ALength);
    QChar *end = FDecoder.appendToBuffer(start, QByteArrayView(AText, ALength));
    const qsizetype length = end - start;
    if (start == FNext)
    {
        FNext = end;
        FLeft -= length;
    }
    return QString::fromRawData(start, length);
}

QVariant *TTextBlocks::AddValues(qsizetype ACount)
{
    if (ACount > FValuesLeft)
    {
        const qsizetype size = std::max(FNextValueBlock, ACount);
        FNextValueBlock = std::min(LargestValueBlock, FNextValueBlock * 2);
        FValueBlocks.push_back(std::make_unique<QVariant[]>(size_t(size)));
        FBytes += size * qsizetype(sizeof(QVariant));
        FNextValue = FValueBlocks.back().get();
        FValuesLeft = size;
    }
    QVariant *values = FNextValue;
    FNextValue += ACount;
    FValuesLeft -= ACount;
    return values;
}

void TTextBlocks::Absorb(TTextBlocks &&AOther)
{
    std::move(AOther.FBlocks.begin(), AOther.FBlocks.end(), std::back_inserter(FBlocks));
    std::move(AOther.FValueBlocks.begin(), AOther.FValueBlocks.end(), std::back_inserter(FValueBlocks));
    AOther.FBlocks.clear();
    AOther.FValueBlocks.clear();
    FBytes += std::exchange(AOther.FBytes, 0);
    AOther.FNext = nullptr;
    AOther.FLeft = 0;
    AOther.FNextValue = nullptr;
    AOther.FValuesLeft = 0;
}

namespace
{
// The text AValue holds when it is a borrowed one, else nullptr.
const QString *BorrowedText(const QVariant &AValue)
{
    if (AValue.typeId() != QMetaType::QString)
        return nullptr;
    const auto *text = static_cast<const QString *>(AValue.constData());
    return IsBorrowedText(*text) ? text : nullptr;
}
} // namespace

QVariant OwnedValue(const QVariant &AValue)
{
    if (const QString *text = BorrowedText(AValue))
        return QVariant(QString(text->constData(), text->size()));
    return AValue;
}

QVector<QVariant> OwnedValues(const QVector<QVariant> &AValues)
{
    if (IsBorrowedRow(AValues))
    {
        QVector<QVariant> owned;
        owned.reserve(AValues.size());
        for (const QVariant &value : AValues)
            owned.append(OwnedValue(value));
        return owned;
    }
    for (qsizetype i = 0; i < AValues.size(); ++i)
        if (BorrowedText(AValues.at(i)))
        {
            QVector<QVariant> owned = AValues;
            for (qsizetype j = i; j < owned.size(); ++j)
                owned[j] = OwnedValue(owned.at(j));
            return owned;
        }
    return AValues;
}
