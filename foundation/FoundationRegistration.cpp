/*
 * Registers nothing: the foundation units' registration function has an empty body.
 */
#include "FoundationRegistration.h"

void RegisterFoundationUnits()
{
}
