// Writes every case of the csv-spectrum package as test fixtures for the CSV tokenizer:
// tests/fixtures/csv-spectrum/<case>.lf.csv and <case>.crlf.csv (the same file with LF and with CR LF line
// ends) and expected.json, which lists for each file the records it must read to, header record first.
//
// Usage: npm install && npm run generate   (run in this folder)

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));
const packageDir = path.dirname(require.resolve('csv-spectrum/package.json'));
const packageVersion = JSON.parse(fs.readFileSync(path.join(packageDir, 'package.json'), 'utf8')).version;
const outDir = path.resolve(here, '../../tests/fixtures/csv-spectrum');

// The package's expected values for location_coordinates disagree with its own CSV in one field (the
// CSV holds 2095257564, the JSON 1234567890; reported to the package's authors). The CSV is the input
// under test, so the expected value is taken from it. The correction is checked to apply exactly.
const corrections = {
    location_coordinates: [{ record: 0, key: 'Contact Phone Number', from: '1234567890', to: '2095257564' }],
};

const toLF = (text) => text.replace(/\r\n/g, '\n');
const toCRLF = (text) => toLF(text).replace(/\n/g, '\r\n');

function fail(message) {
    console.error(message);
    process.exit(1);
}

const names = fs
    .readdirSync(path.join(packageDir, 'csvs'))
    .filter((file) => file.endsWith('.csv'))
    .map((file) => path.basename(file, '.csv'))
    .sort();
if (names.length === 0) fail('csv-spectrum holds no cases');

fs.mkdirSync(outDir, { recursive: true });
for (const file of fs.readdirSync(outDir)) {
    if (file.endsWith('.csv') || file === 'expected.json') fs.unlinkSync(path.join(outDir, file));
}

const cases = [];
for (const name of names) {
    const csv = fs.readFileSync(path.join(packageDir, 'csvs', `${name}.csv`), 'utf8');
    let expected = JSON.parse(fs.readFileSync(path.join(packageDir, 'json', `${name}.json`), 'utf8'));
    // One case stores its single record as an object rather than a list of one.
    if (!Array.isArray(expected)) expected = [expected];
    for (const fix of corrections[name] ?? []) {
        const record = expected[fix.record];
        if (!record || record[fix.key] !== fix.from || !csv.includes(fix.to))
            fail(`correction of ${name} no longer applies: check the package's data again`);
        record[fix.key] = fix.to;
    }

    const header = Object.keys(expected[0]);
    const firstLine = csv.split(/\r?\n/, 1)[0];
    if (firstLine !== header.join(',')) fail(`${name}: header ${firstLine} differs from the expected keys`);
    const records = [header];
    for (const row of expected) {
        const keys = Object.keys(row);
        if (keys.join('\u0000') !== header.join('\u0000')) fail(`${name}: a record has other keys`);
        records.push(keys.map((key) => row[key]));
    }

    for (const [form, convert] of [
        ['lf', toLF],
        ['crlf', toCRLF],
    ]) {
        const file = `${name}.${form}.csv`;
        fs.writeFileSync(path.join(outDir, file), convert(csv), 'utf8');
        cases.push({ name, form, file, records: records.map((record) => record.map(convert)) });
    }
}

// One record a line keeps the file easy to read and to compare.
const caseTexts = cases.map(
    (c) =>
        `  {"name": ${JSON.stringify(c.name)}, "form": "${c.form}", "file": ${JSON.stringify(c.file)}, "records": [\n` +
        c.records.map((record) => '    ' + JSON.stringify(record)).join(',\n') +
        '\n  ]}'
);
const manifest = `{"source": "csv-spectrum ${packageVersion}", "cases": [\n${caseTexts.join(',\n')}\n]}\n`;
JSON.parse(manifest);
fs.writeFileSync(path.join(outDir, 'expected.json'), manifest, 'utf8');
console.log(`wrote ${cases.length} files of ${names.length} cases to ${path.relative(process.cwd(), outDir)}`);
