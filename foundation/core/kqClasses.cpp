#include "foundation/core/kqClasses.h"

// Anchors the vtable in this unit.
TNoRefInterfacedObject::~TNoRefInterfacedObject() = default;
