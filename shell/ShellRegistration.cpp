#include "ShellRegistration.h"

void RegisterShellUnits()
{
}
