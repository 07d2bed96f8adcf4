// Generates the holiday definition files ("*.qvh") of the Chinese locale folder,
// program-folder/Language/Chs/Holiday/, from the holiday rules of the npm package date-holidays
// (pinned in package.json; its code is ISC-licensed, its data CC BY-SA 3.0 with the attributions
// kept in its holidays.yaml, so each generated file names its source and licence).
//
// A rule becomes a line of our format only where the format says the same thing:
//   "MM-DD"                      -> [Gregorian] M.D       (the day itself; its substitute day, see below)
//   "Nth weekday in Month"       -> [Gregorian] M.NWkd
//   "weekday before MM-01"       -> [Gregorian] (M-1).-1Wkd (the last such weekday of the month before)
//   "easter", "easter ±K"        -> [Special]   Easter±K
//   "chinese MM-0-DD"            -> [Lunar]     M.D (day 00, the eve, is the last day of the month before)
// Everything else (equinoxes, solar terms, days that move to another weekday, Islamic and Hindu
// dates, one-off days) is listed in a comment of the file as not expressible. So is a holiday that
// only some years have (Japan's day between two holidays): the years of a whole weekday cycle from
// Year on are read for them, and the table Notes adds what the package's rule does not say.
//
// Only public holidays are written: the days banks close on (Japan's 1 and 3 January and
// 31 December, Germany's afternoons of 24 and 31 December) are no holidays of the country.
//
// A substitute day ("and if sunday then next monday": a holiday on a Sunday gives the next Monday,
// or the next day that is no holiday, off) exists only in the years the holiday falls on a weekend.
// The format has no condition on the weekday, and a line for it would put the substitute on the
// holiday itself every year, so substitute days are left out and the holidays that have one are
// listed in a comment of the file.
//
// The package names many holidays in their country's language or in Traditional Chinese; every name
// the user sees comes from the table Names below instead, so a rule without a Simplified Chinese
// name there stops the generator.
//
// China's file also carries the traditional lunar festivals that are no public holidays and so
// are not in the package (元宵节, 七夕, 重阳节, 腊八节, 小年, 除夕).
//
// Run from this folder:
//     npm install && node generate.mjs
// and commit program-folder/Language/Chs/Holiday/; node_modules stays out of the repository.

import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import Holidays from 'date-holidays';

const require = createRequire(import.meta.url);
const packageVersion = require('date-holidays/package.json').version;
const RepoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const TargetFolder = resolve(RepoRoot, 'program-folder/Language/Chs/Holiday');

// The year whose rules are read; the rules themselves recur, the year only picks the rule set.
const Year = 2025;
const Types = new Set(['public']);

const Countries = [
  { code: 'CN', file: '01-China.qvh', name: '中国', place: '' },
  { code: 'US', file: '02-UnitedStates.qvh', name: '美国', place: '美国' },
  { code: 'GB', file: '03-UnitedKingdom.qvh', name: '英国', place: '英国' },
  { code: 'DE', file: '04-Germany.qvh', name: '德国', place: '德国' },
  { code: 'FR', file: '05-France.qvh', name: '法国', place: '法国' },
  { code: 'JP', file: '06-Japan.qvh', name: '日本', place: '日本' },
  { code: 'CA', file: '07-Canada.qvh', name: '加拿大', place: '加拿大' },
  { code: 'AU', file: '08-Australia.qvh', name: '澳大利亚', place: '澳大利亚' },
];

// Traditional Chinese festivals on fixed lunar days.
const ChineseTraditional = [
  ['1.15', '元宵节'],
  ['7.7', '七夕'],
  ['9.9', '重阳节'],
  ['12.8', '腊八节'],
  ['12.23', '小年'],
];

// The Simplified Chinese name of each holiday, by country ('*': the same in every country) and by the
// package's rule reduced to its day (see ruleKey).
const Names = {
  '*': {
    '01-01': '元旦',
    '05-01': '劳动节',
    '12-25': '圣诞节',
    '12-26': '节礼日',
    'easter -2': '耶稣受难日',
    'easter -1': '复活节星期六',
    'easter': '复活节',
    'easter 1': '复活节星期一',
    'easter 39': '耶稣升天节',
    'easter 50': '圣灵降临节次日',
    '1st monday in September': '劳动节',
  },
  US: {
    '3rd monday in January': '马丁·路德·金纪念日',
    '3rd monday in February': '华盛顿诞辰纪念日',
    'monday before 06-01': '阵亡将士纪念日',
    '06-19': '六月节',
    '07-04': '美国独立日',
    '2nd monday in October': '哥伦布日',
    '11-11': '退伍军人节',
    '4th thursday in November': '感恩节',
  },
  GB: {
    '1st monday in May': '五月初银行假日',
    '1st monday before 06-01': '春季银行假日',
  },
  DE: {
    '10-03': '德国统一日',
    '12-26': '圣诞节次日',
  },
  FR: {
    '05-08': '欧战胜利纪念日',
    '07-14': '法国国庆日',
    '08-15': '圣母升天节',
    '11-01': '诸圣节',
    '11-11': '停战纪念日',
  },
  JP: {
    '2nd monday in January': '成人节',
    '02-11': '建国纪念日',
    '02-23': '天皇诞生日',
    'march equinox in +09:00': '春分日',
    '04-29': '昭和日',
    '05-03': '宪法纪念日',
    '05-04': '绿之日',
    '05-05': '儿童节',
    '3rd monday in July': '海之日',
    '08-11': '山之日',
    '3rd monday in September': '敬老日',
    'september equinox in +09:00': '秋分日',
    '2nd monday in October': '体育日',
    '11-03': '文化日',
    '11-23': '勤劳感谢日',
    '09-22': '国民休日',
  },
  CA: {
    '07-01': '加拿大国庆日',
  },
  AU: {
    '01-26': '澳大利亚国庆日',
    '04-25': '澳新军团日',
  },
};

// What a left-out rule of the package does not say itself, by country and rule reduced to its day.
const Notes = {
  JP: {
    '09-22': '一个平日夹在两个节日之间时也放假，例如 2026-09-22、2032-09-21、2037-09-22',
  },
};

// Letters of other scripts and characters found only in Traditional Chinese: a name with one of
// them is no Simplified Chinese name.
const ForeignName = /[A-Za-z\u00c0-\u024f\u3040-\u30ff]|[聖節誕復難穌紀國統灣臺東會發時開長門車馬]/;

const Months = ['january', 'february', 'march', 'april', 'may', 'june', 'july', 'august', 'september', 'october',
  'november', 'december'];
const Weekdays = { monday: 'Mon', tuesday: 'Tue', wednesday: 'Wed', thursday: 'Thu', friday: 'Fri', saturday: 'Sat',
  sunday: 'Sun' };
const Ordinals = { '1st': 1, '2nd': 2, '3rd': 3, '4th': 4, '5th': 5 };

// The rule reduced to its day: without the package's rule number ("#2"), the word "substitutes",
// the conditions ("and if ...", "if ...", "since ...") and the time of day.
function ruleKey(rule) {
  return rule.trim()
    .replace(/\s+#\d+$/, '')
    .replace(/^substitutes\s+/i, '')
    .replace(/\s+(?:and if|if|since)\b.*$/i, '')
    .replace(/\s+\d\d:\d\d$/, '');
}

// Whether the rule gives the holiday a substitute day in some years.
function hasSubstitute(rule) {
  return /\bif\b.*\bthen\b/i.test(rule) && (/^substitutes\b/i.test(rule.trim()) || /\band if\b/i.test(rule));
}

// The rule's section and date rule; null when the format cannot say it.
function convert(rule) {
  let text = rule.trim().replace(/\s+#\d+$/, '');
  // "substitutes X if ..." is a substitute day only; with "and if" the day X is a holiday itself.
  if (/^substitutes\b/i.test(text) && !/\band if\b/i.test(text))
    return null;
  text = text.replace(/^substitutes\s+/i, '');
  // A weekend substitute added to a fixed day ("and if sunday then next monday") leaves the day
  // itself a holiday; a day that moves ("if friday then ...") is not a fixed day any more.
  text = text.replace(/\s+and if .*$/i, '');
  let m;
  if ((m = /^(\d\d)-(\d\d)(?: \d\d:\d\d)?$/.exec(text)))
    return ['Gregorian', `${Number(m[1])}.${Number(m[2])}`];
  if ((m = /^(1st|2nd|3rd|4th|5th) (\w+) in (\w+)$/i.exec(text))) {
    const weekday = Weekdays[m[2].toLowerCase()];
    const month = Months.indexOf(m[3].toLowerCase()) + 1;
    if (weekday && month > 0)
      return ['Gregorian', `${month}.${Ordinals[m[1].toLowerCase()]}${weekday}`];
    return null;
  }
  if ((m = /^(?:1st )?(\w+) before (\d\d)-01$/i.exec(text))) {
    const weekday = Weekdays[m[1].toLowerCase()];
    const month = Number(m[2]) === 1 ? 12 : Number(m[2]) - 1;
    return weekday ? ['Gregorian', `${month}.-1${weekday}`] : null;
  }
  if ((m = /^easter(?: ([+-]?\d+))?$/i.exec(text))) {
    const offset = m[1] ? Number(m[1]) : 0;
    return ['Special', `Easter${offset >= 0 ? '+' : ''}${offset}`];
  }
  if ((m = /^chinese (\d\d)-0-(\d\d)$/i.exec(text))) {
    const month = Number(m[1]);
    const day = Number(m[2]);
    if (day === 0)
      return ['Lunar', `${month === 1 ? 12 : month - 1}.-1`];
    return ['Lunar', `${month}.${day}`];
  }
  return null;
}

// The name as the package gives it in Chinese where it has one; a name given in two scripts
// ("清明节 清明節") keeps its first.
function cleanName(name) {
  const parts = name.split(/\s+/);
  if (parts.length === 2 && /^[\u4e00-\u9fff]+$/.test(parts[0]) && /^[\u4e00-\u9fff]+$/.test(parts[1]))
    return parts[0];
  return name.replace(/,/g, '，').trim();
}

// The holiday's name from the table, else the package's name where that is Simplified Chinese.
function chineseName(country, holiday) {
  const key = ruleKey(holiday.rule);
  const name = Names[country.code]?.[key] ?? Names['*'][key] ?? cleanName(holiday.name);
  if (ForeignName.test(name))
    throw new Error(`${country.code}: no Simplified Chinese name for "${holiday.rule}" (${holiday.name}); add one to Names`);
  return name;
}

// "rule (name)" of each holiday with a substitute day. The package gives a substitute only in the
// years that have one, so the years of a whole weekday cycle from Year on are read. A substitute
// day counts whatever type the package gives it, as long as the holiday it stands in for is one
// written here: the US Veterans Day's observed day is typed as a bank holiday, though federal
// offices close on it too.
function substitutedHolidays(country, hd) {
  const all = new Holidays(country.code, { languages: ['zh'] });
  const holidayKeys = new Set();
  for (let year = Year; year < Year + 28; ++year)
    for (const holiday of hd.getHolidays(year, 'zh'))
      if (Types.has(holiday.type) && !holiday.substitute)
        holidayKeys.add(ruleKey(holiday.rule));
  const found = new Map();
  for (let year = Year; year < Year + 28; ++year)
    for (const holiday of all.getHolidays(year, 'zh')) {
      const key = ruleKey(holiday.rule);
      const counts = Types.has(holiday.type) || (holiday.substitute && holidayKeys.has(key));
      if (!counts || found.has(key) || !(holiday.substitute || hasSubstitute(holiday.rule)))
        continue;
      found.set(key, { day: holiday.date.slice(5, 10),
        text: `${holiday.rule.replace(/\s+#\d+$/, '')} (${chineseName(country, holiday)})` });
    }
  return [...found.values()].sort((a, b) => a.day.localeCompare(b.day)).map((entry) => entry.text);
}

// "rule (name)" of each holiday that only some years have: one that the years of a whole weekday
// cycle from Year on give and Year does not.
function occasionalHolidays(country, hd, yearKeys) {
  const found = new Map();
  for (let year = Year + 1; year < Year + 28; ++year)
    for (const holiday of hd.getHolidays(year, 'zh')) {
      const key = ruleKey(holiday.rule);
      if (!Types.has(holiday.type) || holiday.substitute || yearKeys.has(key) || found.has(key))
        continue;
      const note = Notes[country.code]?.[key];
      found.set(key, `${holiday.rule.replace(/\s+#\d+$/, '')} (${chineseName(country, holiday)}${note ? `：${note}` : ''})`);
    }
  return [...found.values()];
}

function generate(country) {
  const hd = new Holidays(country.code, { languages: ['zh'], types: [...Types] });
  const sections = { Gregorian: [], Lunar: [], Special: [] };
  const names = new Set();
  const skipped = [];
  const yearKeys = new Set();
  for (const holiday of hd.getHolidays(Year, 'zh')) {
    yearKeys.add(ruleKey(holiday.rule));
    // The day off for a holiday on a weekend: see the comment at the top.
    if (!Types.has(holiday.type) || holiday.substitute)
      continue;
    let name = chineseName(country, holiday);
    const converted = convert(holiday.rule);
    if (!converted) {
      skipped.push(`${holiday.rule} (${name})`);
      continue;
    }
    // The eve of the Spring Festival has a name of its own.
    if (country.code === 'CN' && converted[0] === 'Lunar' && converted[1] === '12.-1')
      name = '除夕';
    // One event per holiday: a holiday of several days keeps its first day.
    if (names.has(name))
      continue;
    names.add(name);
    sections[converted[0]].push([converted[1], name]);
  }
  if (country.code === 'CN')
    for (const [spec, name] of ChineseTraditional)
      if (!names.has(name)) {
        names.add(name);
        sections.Lunar.push([spec, name]);
      }

  skipped.push(...occasionalHolidays(country, hd, yearKeys));

  const lines = [];
  lines.push(`; ${country.name}的节日。由 tools/holidays/generate.mjs 根据 npm 包 date-holidays ${packageVersion} 的节日规则生成，`);
  lines.push('; 规则数据的许可为 CC BY-SA 3.0（出处见该包的 holidays.yaml），程序代码的许可为 ISC。');
  if (skipped.length > 0) {
    lines.push('; 以下节日的日期规则不能用本文件的格式表达，没有收入：');
    for (const rule of skipped)
      lines.push(`;   ${rule}`);
  }
  const substituted = substitutedHolidays(country, hd);
  if (substituted.length > 0) {
    lines.push('; 以下节日的补假（更换日，只在节日逢周末的年份才有）不能用本文件的格式表达，没有收入：');
    for (const rule of substituted)
      lines.push(`;   ${rule}`);
  }
  lines.push('');
  lines.push('[Info]');
  lines.push(`Title=${country.name}节日`);
  lines.push(`Place=${country.place}`);
  lines.push('Folder=');
  for (const section of ['Gregorian', 'Lunar', 'Special']) {
    if (sections[section].length === 0)
      continue;
    lines.push('');
    lines.push(`[${section}]`);
    sections[section].forEach(([spec, name], index) => lines.push(`${index + 1}=${spec},${name}`));
  }
  return lines.join('\n') + '\n';
}

mkdirSync(TargetFolder, { recursive: true });
for (const country of Countries)
  writeFileSync(resolve(TargetFolder, country.file), generate(country));
writeFileSync(resolve(TargetFolder, 'Holiday.ini'),
  '; 导入节日时是否提供“[所有预定义节日]”：各国的节日通常不会一起导入。\n[General]\nAllowImportAllHolidays=0\n');
console.log(`Wrote ${Countries.length} holiday files to ${TargetFolder}`);
