// Generates the three constant tables of the Chinese lunar calendar (model/LunarCalendarData.cpp) and the
// golden data that tests/model/tst_LunarCalendar.cpp checks them against (tests/fixtures/lunar/).
//
// The reference is the npm package lunar-javascript (pinned in package.json). Run from this folder:
//     npm install && node generate.mjs
// and commit the regenerated files; node_modules stays out of the repository.
//
// Lunar years 1901..2100 are covered: lunar 1901 starts on 1901-02-19 and lunar 2100 ends on the day before
// lunar 2101 starts. Solar terms are covered for the Gregorian years 1901..2100, in Beijing time (UTC+8), which
// is the time lunar-javascript computes them in.

import { writeFileSync, mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import lunarJavascript from 'lunar-javascript';

const { Solar } = lunarJavascript;

const FirstYear = 1901;
const LastYear = 2100;
const RepoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

// Where the published references disagree, the Hong Kong Observatory's tables decide. Each entry names the
// lunar month whose first day the Observatory publishes differently from lunar-javascript.
//
// 2057: the new moon of 2057-09-28 falls within minutes of midnight Beijing time. The Observatory starts the
// ninth month on 2057-09-28 (so the eighth month has 29 days and the ninth 30); lunar-javascript puts the new
// moon just after midnight and starts the ninth month on 2057-09-29.
const Corrections = [
    { year: 2057, month: 9, leap: false, library: '2057-09-29', published: '2057-09-28' },
];

// Rows that the tables must reproduce exactly: lunar year, month-length word, leap month, solar-term bytes.
// Two rows differ from an older, widely copied table, which is wrong there: lunar 2025's third month has 30 days
// and its fourth 29 (the fourth month starts on 2025-04-28), so the word is $A570, not $9570; and 白露 of 2050
// falls on 2050-09-07 (about 18:00 Beijing time), so September 2050's byte is $88, not $78.
const TellingRows = [
    [1901, 0x4ae0, 0, '96 B4 96 A6 97 97 78 79 79 69 78 77'],
    [1903, 0x5268, 5, '96 A5 87 96 87 87 79 69 69 69 78 78'],
    [1984, 0xb258, 10, '96 B4 A5 B5 A6 A6 87 88 88 78 87 87'],
    [2024, 0x4b60, 0, '95 B4 A5 B4 A5 A6 97 87 87 78 87 96'],
    [2025, 0xa570, 6, 'A5 C3 A5 B5 A6 A6 87 88 88 78 87 86'],
    [2050, 0x55b0, 3, 'A5 C3 A5 B5 A6 A6 87 88 88 78 87 87'],
];

// Festival ids 1..24 of the solar terms: term 2k-1 is the first and term 2k the second of Gregorian month k.
const TermNames = ['小寒', '大寒', '立春', '雨水', '惊蛰', '春分', '清明', '谷雨', '立夏', '小满', '芒种', '夏至',
    '小暑', '大暑', '立秋', '处暑', '白露', '秋分', '寒露', '霜降', '立冬', '小雪', '大雪', '冬至'];

function fail(message) {
    throw new Error(message);
}

// Gregorian dates as day numbers (days since 1970-01-01) so that walking and subtracting stay exact.
function dayNumber(y, m, d) {
    return Date.UTC(y, m - 1, d) / 86400000;
}

function ymdOf(day) {
    const t = new Date(day * 86400000);
    return [t.getUTCFullYear(), t.getUTCMonth() + 1, t.getUTCDate()];
}

function isoOf(day) {
    const [y, m, d] = ymdOf(day);
    return `${String(y).padStart(4, '0')}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
}

function dayOfIso(text) {
    const [y, m, d] = text.split('-').map(Number);
    return dayNumber(y, m, d);
}

// Every lunar month that starts from lunar 1901/1 up to and including lunar 2101/1 (whose first day ends the
// supported range), as { year, month, leap, start } with start a day number.
function collectMonthStarts() {
    const first = dayNumber(FirstYear, 2, 19);
    const starts = [];
    for (let day = first; ; ++day) {
        const [y, m, d] = ymdOf(day);
        const lunar = Solar.fromYmd(y, m, d).getLunar();
        if (lunar.getDay() !== 1)
            continue;
        const month = { year: lunar.getYear(), month: Math.abs(lunar.getMonth()), leap: lunar.getMonth() < 0, start: day };
        starts.push(month);
        if (month.year === LastYear + 1)
            break;
    }
    if (starts[0].year !== FirstYear || starts[0].month !== 1 || starts[0].start !== first)
        fail('lunar 1901 does not start on 1901-02-19');
    return starts;
}

function applyCorrections(starts) {
    for (const c of Corrections) {
        const month = starts.find((s) => s.year === c.year && s.month === c.month && s.leap === c.leap);
        if (!month)
            fail(`no lunar month ${c.year}/${c.month} to correct`);
        if (isoOf(month.start) !== c.library)
            fail(`lunar-javascript now starts ${c.year}/${c.month} on ${isoOf(month.start)}, not ${c.library}: review the correction`);
        month.start = dayOfIso(c.published);
    }
}

// Per lunar year: the months in order, each with its length, and the leap month number (0 for none).
function buildYears(starts) {
    const years = new Map();
    for (let i = 0; i + 1 < starts.length; ++i) {
        const s = starts[i];
        const length = starts[i + 1].start - s.start;
        if (length !== 29 && length !== 30)
            fail(`lunar ${s.year}/${s.month} has ${length} days`);
        if (!years.has(s.year))
            years.set(s.year, { months: [], leap: 0 });
        const year = years.get(s.year);
        year.months.push({ month: s.month, leap: s.leap, length });
        if (s.leap)
            year.leap = s.month;
    }
    for (let y = FirstYear; y <= LastYear; ++y) {
        const year = years.get(y);
        const expected = [];
        for (let m = 1; m <= 12; ++m) {
            expected.push(`${m}`);
            if (m === year.leap)
                expected.push(`L${m}`);
        }
        const actual = year.months.map((m) => (m.leap ? `L${m.month}` : `${m.month}`));
        if (actual.join() !== expected.join())
            fail(`lunar ${y} has the months ${actual.join()}`);
        // Month k of the year in order (0-based) sits in bit 15 - k: months up to the leap month keep bit 16 - m,
        // the leap month and every later month move one bit down.
        year.word = 0;
        year.months.forEach((m, k) => {
            if (m.length === 30)
                year.word |= 1 << (15 - k);
        });
    }
    return years;
}

// Per Gregorian year: the days of the 24 solar terms in festival id order.
function collectSolarTerms() {
    const terms = new Map();
    for (let y = FirstYear; y <= LastYear; ++y)
        terms.set(y, new Array(24).fill(0));
    for (let day = dayNumber(FirstYear, 1, 1); day <= dayNumber(LastYear, 12, 31); ++day) {
        const [y, m, d] = ymdOf(day);
        const name = Solar.fromYmd(y, m, d).getLunar().getJieQi();
        if (!name)
            continue;
        const id = TermNames.indexOf(name) + 1;
        if (id === 0)
            fail(`unknown solar term ${name} on ${isoOf(day)}`);
        if (Math.floor((id - 1) / 2) + 1 !== m)
            fail(`${name} falls on ${isoOf(day)}, outside its month`);
        const row = terms.get(y);
        if (row[id - 1] !== 0)
            fail(`${name} falls twice in ${y}`);
        row[id - 1] = d;
    }
    for (const [y, row] of terms) {
        for (let month = 1; month <= 12; ++month) {
            const first = row[2 * month - 2];
            const second = row[2 * month - 1];
            if (!first || !second)
                fail(`a solar term of ${y}-${month} is missing`);
            const high = 15 - first;
            const low = second - 15;
            if (high < 0 || high > 15 || low < 0 || low > 15)
                fail(`the solar terms of ${y}-${month} (${first}, ${second}) do not fit the table's nibbles`);
        }
    }
    return terms;
}

function solarTermBytes(row) {
    const bytes = [];
    for (let month = 1; month <= 12; ++month)
        bytes.push(((15 - row[2 * month - 2]) << 4) | (row[2 * month - 1] - 15));
    return bytes;
}

function hex(value, digits) {
    return value.toString(16).toUpperCase().padStart(digits, '0');
}

function checkTellingRows(years, terms) {
    const errors = [];
    for (const [y, word, leap, bytes] of TellingRows) {
        const year = years.get(y);
        const actual = solarTermBytes(terms.get(y)).map((b) => hex(b, 2)).join(' ');
        if (year.word !== word || year.leap !== leap || actual !== bytes)
            errors.push(`lunar ${y}: word ${hex(year.word, 4)}, leap ${year.leap}, terms ${actual}; expected ${hex(word, 4)}, ${leap}, ${bytes}`);
    }
    if (errors.length)
        fail(errors.join('\n'));
}

function writeFile(relative, text) {
    const path = resolve(RepoRoot, relative);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, text);
    console.log(`wrote ${relative}`);
}

function writeTables(years, terms) {
    const lines = [];
    lines.push('// Generated by tools/lunar/generate.mjs from the npm package lunar-javascript; do not edit by hand.');
    lines.push('// The layouts of the three tables are described in LunarCalendarData.h.');
    lines.push('');
    lines.push('#include "LunarCalendarData.h"');
    lines.push('');
    lines.push('// clang-format off');
    lines.push('const quint16 LunarMonthDays[LunarYearCount] = {');
    for (let y = FirstYear; y <= LastYear; y += 10) {
        const row = [];
        for (let k = y; k < y + 10; ++k)
            row.push(`0x${hex(years.get(k).word, 4)}`);
        lines.push(`    ${row.join(', ')}, // ${y}..${y + 9}`);
    }
    lines.push('};');
    lines.push('');
    lines.push('const quint8 LunarLeapMonths[LunarYearCount / 2] = {');
    for (let y = FirstYear; y <= LastYear; y += 20) {
        const row = [];
        for (let k = y; k < y + 20; k += 2)
            row.push(`0x${hex(years.get(k).leap, 1)}${hex(years.get(k + 1).leap, 1)}`);
        lines.push(`    ${row.join(', ')}, // ${y}..${y + 19}`);
    }
    lines.push('};');
    lines.push('');
    lines.push('const quint8 LunarSolarTerms[LunarYearCount * 12] = {');
    for (let y = FirstYear; y <= LastYear; ++y) {
        const row = solarTermBytes(terms.get(y)).map((b) => `0x${hex(b, 2)}`);
        lines.push(`    ${row.join(', ')}, // ${y}`);
    }
    lines.push('};');
    lines.push('// clang-format on');
    writeFile('model/LunarCalendarData.cpp', lines.join('\n') + '\n');
}

function writeFixtures(starts, terms) {
    const months = [];
    months.push('# Generated by tools/lunar/generate.mjs from lunar-javascript (with the corrections listed there).');
    months.push('# One line per lunar month: lunar year, month number, leap flag (1 = leap month), Gregorian first day.');
    months.push('# Each month runs up to the day before the next line; the last line only marks the first day after');
    months.push('# the supported range.');
    for (const s of starts)
        months.push(`${s.year} ${s.month} ${s.leap ? 1 : 0} ${isoOf(s.start)}`);
    writeFile('tests/fixtures/lunar/lunar-months.txt', months.join('\n') + '\n');

    const years = [];
    years.push('# Generated by tools/lunar/generate.mjs from lunar-javascript.');
    years.push('# One line per lunar year: year, sexagenary name (stem and branch), animal.');
    for (let y = FirstYear; y <= LastYear; ++y) {
        const first = starts.find((s) => s.year === y && s.month === 1 && !s.leap);
        const [gy, gm, gd] = ymdOf(first.start);
        const lunar = Solar.fromYmd(gy, gm, gd).getLunar();
        years.push(`${y} ${lunar.getYearInGanZhi()} ${lunar.getYearShengXiao()}`);
    }
    writeFile('tests/fixtures/lunar/lunar-years.txt', years.join('\n') + '\n');

    const rows = [];
    rows.push('# Generated by tools/lunar/generate.mjs from lunar-javascript; days in Beijing time (UTC+8).');
    rows.push('# One line per Gregorian year: the year, then the day of each of the 24 solar terms in this order:');
    rows.push(`# ${TermNames.join(' ')}`);
    rows.push('# (two terms per Gregorian month, January first).');
    for (const [y, row] of terms)
        rows.push(`${y} ${row.join(' ')}`);
    writeFile('tests/fixtures/lunar/lunar-solar-terms.txt', rows.join('\n') + '\n');
}

const starts = collectMonthStarts();
applyCorrections(starts);
const years = buildYears(starts);
const terms = collectSolarTerms();
checkTellingRows(years, terms);
writeTables(years, terms);
writeFixtures(starts, terms);
