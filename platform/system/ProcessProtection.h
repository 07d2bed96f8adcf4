#pragma once

// Keeps what the program holds in memory (the key of the open data file, the passwords on show)
// where only the program can read it: a crash writes no core file, and no other process of the
// same user may attach to the program or read its memory through /proc. The program calls this
// first thing at start; it makes only system calls, so a child made by fork may call it too.
// Answers whether both took effect (the program runs on either way).
bool ProtectProcessMemory();
