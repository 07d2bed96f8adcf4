#include "ModelRegistration.h"

void RegisterModelUnits()
{
}
