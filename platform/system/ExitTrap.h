#pragma once

#include <QString>

// Ends a running program in order when something ends the process under it with exit(). A library
// that gives up does so from wherever it is (Qt, from inside its event processing, once the
// connection to the display broke); exit() then destroys the static objects, its own and the
// libraries', while the program's objects that use them still live, and whatever the program holds
// open stays as it was.
//
// Armed, the trap runs the program's own end first, in the thread that armed it (the program's
// main thread), and the process then ends at once (_exit) with exit()'s status, the static objects
// left alone. Two things set it off:
// - a message logged just before a known exit(), as Qt logs "The X11 connection broke": the end
//   runs right there, with everything still alive, and the status is the one that exit() has;
// - exit() itself, for any other cause: the end runs as exit() begins, before any static object
//   goes (only the thread's own thread_local objects made after the trap was armed are gone).
// An exit() from inside the end (a step of it that meets the broken display again) runs the end
// once more: the end goes on after the step it was left in. exit() of another thread, or while the
// trap is not armed, does what it always does.
class TExitTrap
{
public:
    using TEnd = void (*)();

    // Arms the trap for the calling thread; AEnd must not return to an event loop.
    static void Arm(TEnd AEnd);
    static void Disarm();
    static bool Armed();
    // A message logged in the armed thread that starts with AText announces exit(AStatus).
    static void ExpectExitAfterMessage(const QString &AText, int AStatus);
};
