/*
 * Registers nothing: the body is empty, so a call has no effect.
 */
#include "foundation/core/FoundationRegistration.h"

void RegisterFoundationUnits()
{
}
