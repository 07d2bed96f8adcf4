#pragma once

#include <QString>
#include <QStringDecoder>
#include <QVariant>

#include <memory>
#include <vector>

// The texts and values of a data set's loaded rows, kept together in large blocks: a list of
// 100,000 rows costs a few dozen allocations rather than one per row and one per text, and about
// half the memory. A text made here is a QString over the block's characters (QString::fromRawData),
// a row's values a QVector over the block's values (BorrowedRow): they stay valid while the blocks
// live, which the data set holding the rows ensures. A row changed is copied first, as is a value
// or a row that leaves the data set (OwnedValue, OwnedValues), so nothing outside it ever points
// into a block.
class TTextBlocks
{
public:
    TTextBlocks() = default;
    TTextBlocks(const TTextBlocks &) = delete;
    TTextBlocks &operator=(const TTextBlocks &) = delete;

    // A text of the UTF-8 AText (ALength bytes), held in the blocks; an empty one is a plain
    // empty (not null) QString.
    QString AddUtf8(const char *AText, int ALength);
    // ACount null values, one after another, for a row's values (BorrowedRow).
    QVariant *AddValues(qsizetype ACount);
    // Takes the blocks of AOther over (AOther is left empty): the texts and values made there
    // live as long as these.
    void Absorb(TTextBlocks &&AOther);
    // The bytes the blocks take.
    qsizetype MemoryUsed() const
    {
        return FBytes;
    }

private:
    QChar *Reserve(qsizetype ACount);

    QStringDecoder FDecoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    std::vector<std::unique_ptr<QChar[]>> FBlocks;
    QChar *FNext = nullptr;
    qsizetype FLeft = 0;
    qsizetype FNextBlock = 256;
    std::vector<std::unique_ptr<QVariant[]>> FValueBlocks;
    QVariant *FNextValue = nullptr;
    qsizetype FValuesLeft = 0;
    qsizetype FNextValueBlock = 64;
    qsizetype FBytes = 0;
};
using TTextBlocksPtr = std::shared_ptr<TTextBlocks>;

// Whether a text points into characters it does not own (a block's, or a literal's).
inline bool IsBorrowedText(const QString &AText)
{
    return !AText.isEmpty() && !AText.data_ptr().isMutable();
}

// A row over ACount values it does not own (from TTextBlocks::AddValues): changing it copies them.
inline QVector<QVariant> BorrowedRow(QVariant *AValues, qsizetype ACount)
{
    return QVector<QVariant>(QArrayDataPointer<QVariant>::fromRawData(AValues, ACount));
}

// Whether a row's values are a block's: values of its own have room allocated for them, borrowed
// ones have none.
inline bool IsBorrowedRow(const QVector<QVariant> &AValues)
{
    return !AValues.isEmpty() && AValues.capacity() == 0;
}

// AValue with a text of its own: a copy of a borrowed text, else AValue itself.
QVariant OwnedValue(const QVariant &AValue);
// The same for every value of a row, in values of its own.
QVector<QVariant> OwnedValues(const QVector<QVariant> &AValues);
