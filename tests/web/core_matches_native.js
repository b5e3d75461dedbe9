// The page's core gives the console program's records and console text, byte for byte, for every
// whole count of oxygens from FIRST to LAST without a metal, every tenth from 2.0 to 20.0, and a
// few dialogues with a metal, a refusal and notes.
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
    const dialogues = [];
    for (let n = Number(first); n <= Number(last); ++n) {
        dialogues.push(`${n}\nn\n`);
    }
    for (let tenths = 20; tenths <= 200; ++tenths) {
        dialogues.push(`${(tenths / 10).toFixed(1)}\nn\n`);
    }
    dialogues.push(`${last}\ny\nK\n`, `${Number(last) - 0.5}\nn\n`, '4\ny\nNa\n', '6\ny\nK\n',
        '6\ny\nK+\n', '5.5\ny\nCa\n', '0\n', '6\nyes\nKalium\n');
    let failures = 0;
    for (const answers of dialogues) {
        const output = path.join(work, '001.xyz');
        fs.rmSync(output, {force: true});
        const native = spawnSync(qbv, [], {cwd: work, input: answers, maxBuffer: 1 << 30});
        if (native.error) throw native.error;
        const records = fs.existsSync(output) ? fs.readFileSync(output) : Buffer.alloc(0);
        const page = build(answers);
        const differs = [];
        if (page.status !== native.status) differs.push(`status ${page.status} != ${native.status}`);
        if (!page.records.equals(records)) differs.push('records');
        if (!page.console.equals(native.stdout)) differs.push('console');
        if (!page.messages.equals(native.stderr)) differs.push('messages');
        if (differs.length > 0) {
            ++failures;
            console.log(`${JSON.stringify(answers)}: ${differs.join(', ')} differ`);
        }
    }
    console.log(`${dialogues.length - failures} of ${dialogues.length} dialogues the same`);
    process.exit(failures === 0 ? 0 : 1);
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
