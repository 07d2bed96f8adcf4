#pragma once

#include "platform/widgets/DataSetModel.h"

#include <QString>

class QComboBox;

// The texts and pictures of the diary's weather and mood icons (icon kinds 0..11; 0 is no icon).
class TDiaryUtils
{
public:
    static constexpr int IconKindCount = 12;

    // The twelve kinds in order: each item shows the kind's picture and text and carries the kind
    // as its item data; the drop-down shows all twelve rows.
    static void FillIconKindItems(QComboBox *AItems);
    // The same twelve choices for a grid column: text, kind and picture of each.
    static TColumnEditItems GetIconKindEditItems();
    // "" for kind 0, "阴", "多云", ... "爱" for 1..11; any other kind fails an assertion.
    static QString IconKindToText(int AIconKind);
    // The kind of an imported text: the Chinese words compared whole (letter case ignored), the
    // English words as case-sensitive parts of the text; 0 when nothing matches.
    static int TextToIconKind(const QString &AText);
};
