// Generates the holiday definition files ("*.qvh") of the Chinese locale folder,
// program-folder/Language/Chs/Holiday/, from the holiday rules of the npm package date-holidays
// (pinned in package.json; its code is ISC-licensed, its data CC BY-SA 3.0 with the attributions
// kept in its holidays.yaml, so each generated file names its source and licence).
//
// A rule becomes a line of our format only where the format says the same thing:
//   "MM-DD"                      -> [Gregorian] M.D       (a substitute day for a weekend is left out)
//   "Nth weekday in Month"       -> [Gregorian] M.NWkd
//   "weekday before MM-01"       -> [Gregorian] (M-1).-1Wkd (the last such weekday of the month before)
//   "easter", "easter ±K"        -> [Special]   Easter±K
//   "chinese MM-0-DD"            -> [Lunar]     M.D (day 00, the eve, is the last day of the month before)
// Everything else (equinoxes, solar terms, days that move to another weekday, Islamic and Hindu
// dates, one-off days) is listed in a comment of the file as not expressible.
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
const Types = new Set(['public', 'bank']);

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

const Months = ['january', 'february', 'march', 'april', 'may', 'june', 'july', 'august', 'september', 'october',
  'november', 'december'];
const Weekdays = { monday: 'Mon', tuesday: 'Tue', wednesday: 'Wed', thursday: 'Thu', friday: 'Fri', saturday: 'Sat',
  sunday: 'Sun' };
const Ordinals = { '1st': 1, '2nd': 2, '3rd': 3, '4th': 4, '5th': 5 };

// The rule's section and date rule; null when the format cannot say it.
function convert(rule) {
  let text = rule.trim().replace(/\s+#\d+$/, '');
  if (/^substitutes\b/.test(text))
    return null;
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

function generate(country) {
  const hd = new Holidays(country.code, { languages: ['zh'], types: [...Types] });
  const sections = { Gregorian: [], Lunar: [], Special: [] };
  const names = new Set();
  const skipped = [];
  for (const holiday of hd.getHolidays(Year, 'zh')) {
    if (!Types.has(holiday.type))
      continue;
    let name = cleanName(holiday.name);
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

  const lines = [];
  lines.push(`; ${country.name}的节日。由 tools/holidays/generate.mjs 根据 npm 包 date-holidays ${packageVersion} 的节日规则生成，`);
  lines.push('; 规则数据的许可为 CC BY-SA 3.0（出处见该包的 holidays.yaml），程序代码的许可为 ISC。');
  if (skipped.length > 0) {
    lines.push('; 以下节日的日期规则不能用本文件的格式表达，没有收入：');
    for (const rule of skipped)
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
