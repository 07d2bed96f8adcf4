#pragma once

#include "shell/listpage/InfoDetailsFram.h"

// The details of whether a sticky note stands on the desktop and when it was created and last changed.
class TStickyNoteAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    explicit TStickyNoteAllFieldsFrame(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the details frame of TStickyNote.
void RegisterStickyNoteAllFieldsFramUnit();
