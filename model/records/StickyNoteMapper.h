#pragma once

#include "model/records/InfoObjectMapperBase.h"

class TStickyNote;

// Saving from the edit window never moves the desktop window: the stored position wins, and the
// stored size too unless the note follows its text.
class TStickyNoteMapper : public TInfoObjectMapper
{
    KQ_MAPPER_CLASS(TStickyNoteMapper)

public:
    void Update(TDomainObject *AObject) override;
    // Stores the note's position and size alone; the desktop window calls it when moved or resized.
    void UpdateFormBounds(TStickyNote *ANote);
};

// Registers the sticky-note class with the information-type registry and its mapper (start-up).
void RegisterStickyNoteClasses();
