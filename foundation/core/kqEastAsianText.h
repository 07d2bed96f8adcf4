#pragma once

// Whether a character is a letter of Chinese, Japanese, Korean or Yi writing (Han, kana, Hangul,
// Bopomofo, Yi), the scripts whose text takes its own fonts and name order.
bool IsEastAsianLetter(char32_t ACode);
