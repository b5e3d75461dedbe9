// The page's core gives the console program's records and console text, byte for byte, for every
// whole count of oxygens from FIRST to LAST without a metal, every tenth from 2.0 to 20.0, and a
// few dialogues with a metal, a refusal and notes. A count that the page first tells as a likely
// slip (one that is no whole number) is built when Build is pressed again with the same text. The
// notes are the console's but for a symbol that is no element's as typed: the page offers the MOL,
// SD and PDB files too, which write the ion it stands for, and its note says so.
// Usage: node core_matches_native.js QBV_CORE_JS NATIVE_QBV WORK_DIR FIRST LAST
'use strict';
const {spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {loadCore} = require('./core.js');

async function main() {
    const [corePath, qbvPath, work, first, last] = process.argv.slice(2);
    const qbv = path.resolve(qbvPath);
    fs.mkdirSync(work, {recursive: true});
    const build = await loadCore(path.resolve(corePath));
    // The page's fields, the count and the metal.
    const dialogues = [];
    for (let n = Number(first); n <= Number(last); ++n) {
        dialogues.push([String(n), '']);
    }
    for (let tenths = 20; tenths <= 200; ++tenths) {
        dialogues.push([(tenths / 10).toFixed(1), '']);
    }
    dialogues.push([last, 'K'], [String(Number(last) - 0.5), ''], ['4', 'Na'], ['6', 'K'],
        ['6', 'K+'], ['6', 'na'], ['5.5', 'Ca'], ['0', ''], ['6', 'Kalium'], ['6e', ''], ['0x6p', 'K'],
        ['nan(123)', ''], ['6.0e', 'Na']);
    let failures = 0;
    for (const [count, metal] of dialogues) {
        const answers = `${count}\n${metal === '' ? 'n' : `y\n${metal}`}\n`;
        const output = path.join(work, '001.xyz');
        fs.rmSync(output, {force: true});
        const native = spawnSync(qbv, [], {cwd: work, input: answers, maxBuffer: 1 << 30});
        if (native.error) throw native.error;
        const records = fs.existsSync(output) ? fs.readFileSync(output) : Buffer.alloc(0);
        let page = build({count, symbol: metal});
        if (page.status === 3) page = build({count, symbol: metal});
        const differs = [];
        if (page.status !== native.status) differs.push(`status ${page.status} != ${native.status}`);
        if (!page.records.equals(records)) differs.push('records');
        if (!page.console.equals(native.stdout)) differs.push('console');
        const pageWords = {
            'K+': 'qbv: the metal symbol \'K+\' is written as typed in 001.xyz and the standard ' +
                'XYZ file, and chemistry programs may not know it there: the element is \'K\', ' +
                'and a charge is given to the chemistry program, not in those files; the MOL, SD ' +
                'and PDB files write K with the charge +1\n',
            'na': 'qbv: the metal symbol \'na\' is written as typed in 001.xyz and the standard ' +
                'XYZ file, and chemistry programs may not know it there: the element is written ' +
                '\'Na\', and the MOL, SD and PDB files write Na with the charge +1, its most ' +
                'common cation\n',
        };
        const messages = metal in pageWords ? Buffer.from(pageWords[metal]) : native.stderr;
        if (!page.messages.equals(messages)) differs.push('messages');
        if (differs.length > 0) {
            ++failures;
            console.log(`${JSON.stringify([count, metal])}: ${differs.join(', ')} differ`);
        }
    }
    console.log(`${dialogues.length - failures} of ${dialogues.length} dialogues the same`);
    process.exit(failures === 0 ? 0 : 1);
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
