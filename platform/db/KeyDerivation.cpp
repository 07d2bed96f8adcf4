/*
 * Derives a data file's 32-byte key from its password and salt with PBKDF2-HMAC-SHA1 and gives it
 * as the text x'<64 hex digits>'. RawKey computes the key's two SHA-1 blocks at once, the second
 * in a thread of its own, each through Pbkdf2Block. The iteration cost lives in one module-wide
 * value, read by Iterations and changed only by SetTestIterations. Every successful derivation is
 * counted for DerivationCount, and IsRawKey checks text against the form RawKey produces.
 */
#include "platform/db/KeyDerivation.h"

#include "platform/system/SysUtils.h"

// The low-level hash calls, deprecated in OpenSSL 3 for the EVP ones, which cost more per call
// than the hash itself here.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstring>
#include <thread>

namespace
{
// The cost Iterations reports; SetTestIterations alone changes it.
int GIterations = TKeyDerivation::DefaultIterations;
// Raised by each RawKey that gets past its argument checks.
std::atomic<int> GDerivations{0};

constexpr int BlockSize = SHA_DIGEST_LENGTH;
// A 32-byte key spans exactly two 20-byte SHA-1 blocks, the second cut to 12 bytes.
static_assert(TKeyDerivation::KeySize > BlockSize && TKeyDerivation::KeySize <= 2 * BlockSize);

// Block ABlock (from 1) of PBKDF2-HMAC-SHA1, its first bytes up to the key's end written to AOut.
// The hash states after the inner and outer pads are computed once and copied for every
// iteration: the library's own PBKDF2 takes more than twice as long.
void Pbkdf2Block(const QByteArray &APassphrase, const QByteArray &ASalt, int AIterations, int ABlock,
                 unsigned char *AOut)
{
    // The HMAC key block: a passphrase over 64 bytes is hashed to 20 bytes first; either way the
    // rest of the block stays zero.
    std::array<unsigned char, SHA_CBLOCK> padded{};
    if (APassphrase.size() > SHA_CBLOCK)
        SHA1(reinterpret_cast<const unsigned char *>(APassphrase.constData()), size_t(APassphrase.size()),
             padded.data());
    else
        std::memcpy(padded.data(), APassphrase.constData(), size_t(APassphrase.size()));
    std::array<unsigned char, SHA_CBLOCK> pad{};
    SHA_CTX inner;
    SHA_CTX outer;
    for (size_t i = 0; i < pad.size(); ++i)
        pad[i] = padded[i] ^ 0x36;
    SHA1_Init(&inner);
    SHA1_Update(&inner, pad.data(), pad.size());
    for (size_t i = 0; i < pad.size(); ++i)
        pad[i] = padded[i] ^ 0x5c;
    SHA1_Init(&outer);
    SHA1_Update(&outer, pad.data(), pad.size());
    OPENSSL_cleanse(padded.data(), padded.size());
    OPENSSL_cleanse(pad.data(), pad.size());

    std::array<unsigned char, BlockSize> u{};
    std::array<unsigned char, BlockSize> t{};
    // The block number in big-endian order, appended to the salt for the first round.
    const unsigned char index[4] = {static_cast<unsigned char>(ABlock >> 24), static_cast<unsigned char>(ABlock >> 16),
                                    static_cast<unsigned char>(ABlock >> 8), static_cast<unsigned char>(ABlock)};
    SHA_CTX context = inner;
    SHA1_Update(&context, ASalt.constData(), size_t(ASalt.size()));
    SHA1_Update(&context, index, sizeof index);
    SHA1_Final(u.data(), &context);
    context = outer;
    SHA1_Update(&context, u.data(), u.size());
    SHA1_Final(u.data(), &context);
    t = u;
    // Each round hashes the last round's output again and folds it into t by XOR.
    for (int i = 1; i < AIterations; ++i)
    {
        context = inner;
        SHA1_Update(&context, u.data(), u.size());
        SHA1_Final(u.data(), &context);
        context = outer;
        SHA1_Update(&context, u.data(), u.size());
        SHA1_Final(u.data(), &context);
        for (size_t j = 0; j < t.size(); ++j)
            t[j] ^= u[j];
    }
    // Block 1 gives min(20, 32) = 20 bytes; block 2 gives min(20, 32 − 20) = 12, which ends at the
    // key's last byte.
    const size_t length = std::min<size_t>(BlockSize, size_t(TKeyDerivation::KeySize - (ABlock - 1) * BlockSize));
    std::memcpy(AOut, t.data(), length);
    OPENSSL_cleanse(u.data(), u.size());
    OPENSSL_cleanse(t.data(), t.size());
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    OPENSSL_cleanse(&context, sizeof context);
}
} // namespace

int TKeyDerivation::Iterations()
{
    return GIterations;
}

void TKeyDerivation::SetTestIterations(int AIterations)
{
    KQ_ASSERT(AIterations >= 0);
    // A zero argument puts the cost back to DefaultIterations.
    GIterations = AIterations > 0 ? AIterations : DefaultIterations;
}

QByteArray TKeyDerivation::RawKey(const QByteArray &APassphrase, const QByteArray &ASalt, int AIterations)
{
    // A wrong salt length or a nonpositive cost yields an empty array and is not counted.
    if (ASalt.size() != SaltSize || AIterations <= 0)
        return QByteArray();
    ++GDerivations;
    std::array<unsigned char, KeySize> key{};
    // The key's two blocks side by side.
    std::thread second([&] { Pbkdf2Block(APassphrase, ASalt, AIterations, 2, key.data() + BlockSize); });
    // The thread writes key through a reference, so it must be joined before key is read or goes
    // out of scope.
    Pbkdf2Block(APassphrase, ASalt, AIterations, 1, key.data());
    second.join();
    static const char digits[] = "0123456789abcdef";
    // 67 bytes: x, a quote, 64 hex digits and a closing quote.
    QByteArray result(KeySize * 2 + 3, Qt::Uninitialized);
    char *out = result.data();
    *out++ = 'x';
    *out++ = '\'';
    for (const unsigned char byte : key)
    {
        *out++ = digits[byte >> 4];
        *out++ = digits[byte & 0x0f];
    }
    *out = '\'';
    OPENSSL_cleanse(key.data(), key.size());
    return result;
}

int TKeyDerivation::DerivationCount()
{
    return GDerivations.load();
}

bool TKeyDerivation::IsRawKey(const QByteArray &AKey)
{
    // Also accepts an uppercase X and uppercase hex digits, which RawKey itself never writes.
    if (AKey.size() != KeySize * 2 + 3 || !(AKey.startsWith("x'") || AKey.startsWith("X'")) || !AKey.endsWith('\''))
        return false;
    for (qsizetype i = 2; i < AKey.size() - 1; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(AKey.at(i))))
            return false;
    return true;
}
