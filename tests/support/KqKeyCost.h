#pragma once

// The data files a test makes get a key-derivation cost far below the program's, or SQLCipher's
// PBKDF2 would take much of the suite's time; KqTest::PrepareEnvironment sets it.
namespace KqTest
{
constexpr int TestKeyIterations = 64;

// While one lives, data files are made at the program's own cost, as the program makes them (for
// a test that hands a file to the stock sqlcipher shell).
class TProgramKeyCost
{
public:
    TProgramKeyCost();
    ~TProgramKeyCost();
    TProgramKeyCost(const TProgramKeyCost &) = delete;
    TProgramKeyCost &operator=(const TProgramKeyCost &) = delete;
};
} // namespace KqTest
