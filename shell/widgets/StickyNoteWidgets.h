#pragma once

class QComboBox;

// The combo boxes of the sticky-note windows.
class TStickyNoteWidgets
{
public:
    // Clears the box and adds the transparency texts, each carrying its value as item data.
    static void FillTransparencyItems(QComboBox *AItems);
};
