#pragma once

#include <QByteArray>

// How many PBKDF2 iterations turn a data file's password into its key. The program's files keep
// SQLCipher 3's 64000, which the file does not record: a file opens only at the cost it was made
// with. The test support lowers the cost of the files the tests make, so that the test suite does
// not spend its time deriving keys; nothing a user sets (no data file, INI file or option) reaches it.
class TKeyDerivation
{
public:
    static constexpr int DefaultIterations = 64000;
    // The bytes of the salt at the start of a data file, and of the key.
    static constexpr int SaltSize = 16;
    static constexpr int KeySize = 32;

    // The key SQLCipher 3 derives from APassphrase for a file with ASalt (the file's first
    // SaltSize bytes) at AIterations, in the form SQLCipher takes a key without deriving it
    // ("x'<hex>'"), so that further connections to the file open without paying for the
    // derivation again. Empty for a salt of the wrong size. A secret like the passphrase: kept in
    // memory only.
    static QByteArray RawKey(const QByteArray &APassphrase, const QByteArray &ASalt, int AIterations);
    // Whether AKey has the form RawKey gives (SQLCipher uses such a key as it is).
    static bool IsRawKey(const QByteArray &AKey);
    // How many keys RawKey derived since the program started (each costs AIterations rounds of
    // PBKDF2): for the tests that hold a start to one derivation.
    static int DerivationCount();

    // The cost new files and copies get, and the first one an open tries.
    static int Iterations();
    // Test support only: files made from now on get AIterations (0 restores the default). While
    // it is lowered, a file that does not open at the lower cost is tried at the default one, so
    // the demo file and the committed fixtures still open.
    static void SetTestIterations(int AIterations);
};
