// Generates the golden occurrence lists that tests/model/tst_RecurrencePattern.cpp checks the recurrence patterns
// against: tests/fixtures/rrule/occurrences.json.
//
// Each case pairs one of our recurrence descriptions with the RFC 5545 rule that means the same thing, and the
// npm package rrule (pinned in package.json) expands the rule. Only cases where both agree by definition belong
// here: rules whose meaning differs on purpose (the 31st in short months, the fifth weekday of a month with four,
// 29 February in other years, festivals of the lunar calendar) are tested on their own terms in the test file.
// Every case starts its range on an occurrence, because RFC 5545 counts intervals from DTSTART while our
// patterns count them from the first occurrence; the generator stops if a case breaks that.
//
// Run from this folder:
//     npm install && node generate.mjs
// and commit tests/fixtures/rrule/occurrences.json; node_modules stays out of the repository.

import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import rrulePackage from 'rrule';

const { RRule } = rrulePackage;
const RepoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const target = resolve(RepoRoot, 'tests/fixtures/rrule/occurrences.json');

// Our description fields (see model/RecurrenceInfo.h): pattern 1 daily, 2 weekly, 3 monthly, 4 annually,
// 5 festival; range type 0 no end, 1 end date, 2 number of times. Weekdays are ISO numbers, 1 Monday .. 7 Sunday.
const Daily = 1, Weekly = 2, Monthly = 3, Annually = 4, Festival = 5;
const NoEnd = 0, EndDate = 1, Times = 2;
const MonFri = [1, 2, 3, 4, 5];
const SatSun = [6, 7];
const Easter = 1; // festival 1 of the Gregorian calendar
const R = RRule;
const RWeekday = { 1: R.MO, 2: R.TU, 3: R.WE, 4: R.TH, 5: R.FR, 6: R.SA, 7: R.SU };
const days = (list) => list.map((d) => RWeekday[d]);

// How many occurrences of an open-ended series the golden list holds.
const OpenEndedCount = 40;

const cases = [
    // Daily
    { name: 'every day, 10 times', info: { pattern: Daily, start: '2024-01-01', rangeType: Times, times: 10 },
      rule: { freq: R.DAILY, count: 10 } },
    { name: 'every 3 days', info: { pattern: Daily, frequency: 3, start: '2024-01-01' },
      rule: { freq: R.DAILY, interval: 3 } },
    { name: 'every 2 days over a leap day', info: { pattern: Daily, frequency: 2, start: '2024-02-25', rangeType: EndDate, end: '2024-03-10' },
      rule: { freq: R.DAILY, interval: 2, until: '2024-03-10' } },
    { name: 'every 5 days until an end date', info: { pattern: Daily, frequency: 5, start: '2024-01-01', rangeType: EndDate, end: '2024-06-30' },
      rule: { freq: R.DAILY, interval: 5, until: '2024-06-30' } },
    { name: 'every workday', info: { pattern: Daily, dailySubPattern: 1, start: '2024-01-03' },
      rule: { freq: R.DAILY, byweekday: days(MonFri) } },
    { name: 'every workday of a six-day week, 30 times', info: { pattern: Daily, dailySubPattern: 1, workdays: [1, 2, 3, 4, 5, 6], start: '2024-02-01', rangeType: Times, times: 30 },
      rule: { freq: R.DAILY, byweekday: days([1, 2, 3, 4, 5, 6]), count: 30 } },
    { name: 'every rest day, 15 times', info: { pattern: Daily, dailySubPattern: 2, start: '2024-01-06', rangeType: Times, times: 15 },
      rule: { freq: R.DAILY, byweekday: days(SatSun), count: 15 } },
    { name: 'every rest day of a Friday-Saturday weekend', info: { pattern: Daily, dailySubPattern: 2, workdays: [1, 2, 3, 4, 7], start: '2024-03-01' },
      rule: { freq: R.DAILY, byweekday: days([5, 6]) } },

    // Weekly
    { name: 'every 2 weeks on Monday, Wednesday, Friday', info: { pattern: Weekly, frequency: 2, weekdays: [1, 3, 5], firstDayOfWeek: 1, start: '2024-01-03' },
      rule: { freq: R.WEEKLY, interval: 2, byweekday: days([1, 3, 5]), wkst: R.MO } },
    { name: 'every week on Tuesday and Thursday, 12 times', info: { pattern: Weekly, weekdays: [2, 4], firstDayOfWeek: 7, start: '2024-01-02', rangeType: Times, times: 12 },
      rule: { freq: R.WEEKLY, byweekday: days([2, 4]), wkst: R.SU, count: 12 } },
    { name: 'every 3 weeks on the weekend, weeks from Sunday', info: { pattern: Weekly, frequency: 3, weekdays: SatSun, firstDayOfWeek: 7, start: '2024-01-07' },
      rule: { freq: R.WEEKLY, interval: 3, byweekday: days(SatSun), wkst: R.SU } },
    { name: 'every 2 weeks on Sunday and Monday, weeks from Monday', info: { pattern: Weekly, frequency: 2, weekdays: [1, 7], firstDayOfWeek: 1, start: '2024-01-01' },
      rule: { freq: R.WEEKLY, interval: 2, byweekday: days([1, 7]), wkst: R.MO } },
    { name: 'every 2 weeks on Sunday and Monday, weeks from Sunday', info: { pattern: Weekly, frequency: 2, weekdays: [1, 7], firstDayOfWeek: 7, start: '2024-01-01' },
      rule: { freq: R.WEEKLY, interval: 2, byweekday: days([1, 7]), wkst: R.SU } },
    { name: 'every 2 weeks on Thursday and Monday, weeks from Wednesday', info: { pattern: Weekly, frequency: 2, weekdays: [1, 4], firstDayOfWeek: 3, start: '2024-01-04' },
      rule: { freq: R.WEEKLY, interval: 2, byweekday: days([1, 4]), wkst: R.WE } },
    { name: 'every 2 weeks on workdays until an end date', info: { pattern: Weekly, frequency: 2, weekdays: MonFri, firstDayOfWeek: 1, start: '2024-01-05', rangeType: EndDate, end: '2024-04-30' },
      rule: { freq: R.WEEKLY, interval: 2, byweekday: days(MonFri), wkst: R.MO, until: '2024-04-30' } },
    { name: 'every 4 weeks on Friday', info: { pattern: Weekly, frequency: 4, weekdays: [5], firstDayOfWeek: 1, start: '2023-12-29' },
      rule: { freq: R.WEEKLY, interval: 4, byweekday: days([5]), wkst: R.MO } },

    // Monthly
    { name: 'monthly on day 15', info: { pattern: Monthly, monthlySubPattern: 0, start: '2024-01-15' },
      rule: { freq: R.MONTHLY, bymonthday: 15 } },
    { name: 'every 3 months on day 28, 8 times', info: { pattern: Monthly, frequency: 3, monthlySubPattern: 0, start: '2023-11-28', rangeType: Times, times: 8 },
      rule: { freq: R.MONTHLY, interval: 3, bymonthday: 28, count: 8 } },
    { name: 'monthly on the second day from the end', info: { pattern: Monthly, monthlySubPattern: 1, start: '2024-01-30' },
      rule: { freq: R.MONTHLY, bymonthday: -2 } },
    { name: 'monthly on the 4th workday', info: { pattern: Monthly, monthlySubPattern: 2, start: '2024-01-04' },
      rule: { freq: R.MONTHLY, byweekday: days(MonFri), bysetpos: 4 } },
    { name: 'every 2 months on the 2nd workday from the end, until an end date', info: { pattern: Monthly, frequency: 2, monthlySubPattern: 3, start: '2024-01-30', rangeType: EndDate, end: '2025-12-31' },
      rule: { freq: R.MONTHLY, interval: 2, byweekday: days(MonFri), bysetpos: -2, until: '2025-12-31' } },
    { name: 'monthly on the 1st rest day', info: { pattern: Monthly, monthlySubPattern: 4, start: '2024-01-06' },
      rule: { freq: R.MONTHLY, byweekday: days(SatSun), bysetpos: 1 } },
    { name: 'monthly on the last rest day, 12 times', info: { pattern: Monthly, monthlySubPattern: 5, start: '2024-03-31', rangeType: Times, times: 12 },
      rule: { freq: R.MONTHLY, byweekday: days(SatSun), bysetpos: -1, count: 12 } },
    { name: 'monthly on the 2nd Tuesday', info: { pattern: Monthly, monthlySubPattern: 6, start: '2024-01-09' },
      rule: { freq: R.MONTHLY, byweekday: [R.TU.nth(2)] } },
    { name: 'every 2 months on the 4th Friday', info: { pattern: Monthly, frequency: 2, monthlySubPattern: 6, start: '2024-01-26' },
      rule: { freq: R.MONTHLY, interval: 2, byweekday: [R.FR.nth(4)] } },
    { name: 'monthly on the last Monday', info: { pattern: Monthly, monthlySubPattern: 7, start: '2024-01-29' },
      rule: { freq: R.MONTHLY, byweekday: [R.MO.nth(-1)] } },
    { name: 'monthly on the last Friday from a range start before it', info: { pattern: Monthly, monthlySubPattern: 7, start: '2024-01-05', firstOccurrence: '2024-01-26' },
      rule: { freq: R.MONTHLY, byweekday: [R.FR.nth(-1)] } },
    { name: 'monthly on the 3rd workday of a Sunday-to-Thursday week, 20 times', info: { pattern: Monthly, monthlySubPattern: 2, workdays: [1, 2, 3, 4, 7], start: '2024-02-05', rangeType: Times, times: 20 },
      rule: { freq: R.MONTHLY, byweekday: days([1, 2, 3, 4, 7]), bysetpos: 3, count: 20 } },

    // Annually
    { name: 'yearly on 15 March', info: { pattern: Annually, annualSubPattern: 0, start: '2024-03-15' },
      rule: { freq: R.YEARLY, bymonth: 3, bymonthday: 15 } },
    { name: 'every 2 years on 4 July, 10 times', info: { pattern: Annually, frequency: 2, annualSubPattern: 0, start: '2024-07-04', rangeType: Times, times: 10 },
      rule: { freq: R.YEARLY, interval: 2, bymonth: 7, bymonthday: 4, count: 10 } },
    { name: 'yearly on the second-last day of February', info: { pattern: Annually, annualSubPattern: 1, start: '2024-02-28' },
      rule: { freq: R.YEARLY, bymonth: 2, bymonthday: -2 } },
    { name: 'yearly on the 1st workday of January', info: { pattern: Annually, annualSubPattern: 2, start: '2024-01-01' },
      rule: { freq: R.YEARLY, bymonth: 1, byweekday: days(MonFri), bysetpos: 1 } },
    { name: 'yearly on the last workday of December', info: { pattern: Annually, annualSubPattern: 3, start: '2024-12-31' },
      rule: { freq: R.YEARLY, bymonth: 12, byweekday: days(MonFri), bysetpos: -1 } },
    { name: 'yearly on the 4th Thursday of November', info: { pattern: Annually, annualSubPattern: 6, start: '2024-11-28' },
      rule: { freq: R.YEARLY, bymonth: 11, byweekday: [R.TH.nth(4)] } },
    { name: 'yearly on the last Monday of May until an end date', info: { pattern: Annually, annualSubPattern: 7, start: '2024-05-27', rangeType: EndDate, end: '2040-06-01' },
      rule: { freq: R.YEARLY, bymonth: 5, byweekday: [R.MO.nth(-1)], until: '2040-06-01' } },

    // Festivals of the Gregorian calendar: Easter with a day offset. The festival has data up to 2099, so the
    // open-ended series ends there.
    { name: 'Easter', info: { pattern: Festival, festival: Easter, start: '2024-03-31' },
      rule: { freq: R.YEARLY, byeaster: 0, until: '2099-12-31' } },
    { name: '2 days before Easter', info: { pattern: Festival, festival: Easter, start: '2024-03-29' },
      rule: { freq: R.YEARLY, byeaster: -2 } },
    { name: '46 days before Easter, 10 times', info: { pattern: Festival, festival: Easter, start: '2024-02-14', rangeType: Times, times: 10 },
      rule: { freq: R.YEARLY, byeaster: -46, count: 10 } },
    { name: 'every 2 years 50 days after Easter', info: { pattern: Festival, frequency: 2, festival: Easter, start: '2024-05-20' },
      rule: { freq: R.YEARLY, interval: 2, byeaster: 50, until: '2099-12-31' } },
];

function utc(text, hour = 0, minute = 0) {
    const [y, m, d] = text.split('-').map(Number);
    return new Date(Date.UTC(y, m - 1, d, hour, minute));
}
const isoDate = (date) => date.toISOString().slice(0, 10);

const StartHour = 9;
const output = [];
for (const c of cases) {
    const options = { ...c.rule, dtstart: utc(c.info.start, StartHour) };
    if (options.until)
        options.until = utc(options.until, 23, 59);
    const rule = new RRule(options);
    const bounded = options.until !== undefined || options.count !== undefined;
    const dates = bounded ? rule.all() : rule.all((_, i) => i < OpenEndedCount);
    const occurrences = dates.map(isoDate);

    const first = c.info.firstOccurrence ?? c.info.start;
    if (occurrences[0] !== first)
        throw new Error(`${c.name}: rrule starts on ${occurrences[0]}, the description on ${first}`);
    for (const date of dates)
        if (date.getUTCHours() !== StartHour)
            throw new Error(`${c.name}: rrule moved the time of day to ${date.toISOString()}`);

    const info = {
        pattern: c.info.pattern,
        frequency: c.info.frequency ?? 1,
        rangeStart: c.info.start,
        rangeType: c.info.rangeType ?? NoEnd,
        workdays: c.info.workdays ?? MonFri,
        firstDayOfWeek: c.info.firstDayOfWeek ?? 7,
        dailySubPattern: c.info.dailySubPattern ?? 0,
        weekdays: c.info.weekdays ?? [],
        monthlySubPattern: c.info.monthlySubPattern ?? 0,
        annualSubPattern: c.info.annualSubPattern ?? 0,
        festival: c.info.festival ?? -1,
    };
    if (info.rangeType === EndDate)
        info.rangeEnd = c.info.end;
    if (info.rangeType === Times) {
        info.times = c.info.times;
        // A range of a number of times ends on its last occurrence.
        info.rangeEnd = occurrences[occurrences.length - 1];
        if (occurrences.length !== c.info.times)
            throw new Error(`${c.name}: ${occurrences.length} occurrences for ${c.info.times} times`);
    }
    output.push({
        name: c.name,
        rrule: rule.toString().replace(/\n/g, ' '),
        info,
        // Whether the list is the whole series (its range or its festival data ends) or only its beginning.
        complete: bounded,
        occurrences,
    });
}

const document = {
    comment: 'Generated by tools/rrule/generate.mjs from the npm package rrule; do not edit.',
    startTime: `${String(StartHour).padStart(2, '0')}:00`,
    cases: output,
};
mkdirSync(dirname(target), { recursive: true });
writeFileSync(target, JSON.stringify(document, null, 1) + '\n');
console.log(`wrote ${output.length} cases to ${target}`);
