#pragma once

// Registers the classes of this library with the program's registries; called once at start-up
// (and by tests) in the fixed start-up order.
void RegisterShellUnits();
// Program end: the registries that hold windows or classes let go of them.
void FinalizeShellUnits();
