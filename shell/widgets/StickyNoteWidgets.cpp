/*
 * Fills the transparency combo box from the pairs of TStickyNoteUtils, the first as text and the
 * second as item data, in the order given.
 */
#include "shell/widgets/StickyNoteWidgets.h"

#include "model/records/StickyNote.h"

#include <QComboBox>

void TStickyNoteWidgets::FillTransparencyItems(QComboBox *AItems)
{
    KQ_ASSERT(AItems != nullptr);
    AItems->clear();
    for (const auto &item : TStickyNoteUtils::GetTransparencyItems())
        AItems->addItem(item.first, item.second);
}
