#pragma once

#include <QtGlobal>

// The pinyin tables of the abbreviation algorithm, generated into PinyinTable.cpp by
// tools/pinyin/generate.js.

// Syllables by number: PinyinSyllables[0] is empty (no syllable), 1..PinyinSyllableCount the
// syllables, lower case, at most six letters, ü written v.
extern const int PinyinSyllableCount;
extern const char *const PinyinSyllables[];

// One syllable number for every GBK double-byte code with lead 0x81..0xFE and trail 0x40..0xFE,
// at (lead - 0x81) * 191 + (trail - 0x40); 0 for a code without a reading.
constexpr int PinyinFirstLead = 0x81;
constexpr int PinyinFirstTrail = 0x40;
constexpr int PinyinTrailCount = 191;
constexpr int PinyinCharTableSize = 126 * PinyinTrailCount;
extern const quint16 PinyinCharTable[PinyinCharTableSize];
