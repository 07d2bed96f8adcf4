#pragma once

#include "shell/listpage/InfoDetailsFram.h"

// The details of the title of a note and when it was created and last changed.
class TNoteAllFieldsFrame : public TInfoAllFieldsFrame
{
    Q_OBJECT
public:
    explicit TNoteAllFieldsFrame(QWidget *AOwner = nullptr);
};

// Start-up registration of the unit: the details frame of TNote.
void RegisterNoteAllFieldsFramUnit();
