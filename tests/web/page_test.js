// qbv.html in headless Chromium, opened from its file and answered with the keyboard, against
// the console program: one check per run, named by its first argument.
// Usage: node page_test.js CHECK PAGE NATIVE_QBV NODE_MODULES WORK [REFERENCE_TSV | READ_MOL_PY
// PYTHON_WITH_RDKIT | READ_FILES_PY PYTHON_WITH_RDKIT]
'use strict';
const {spawnSync} = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const {launch, openPage, build, download, decodePng, pixelsOf} = require('./browser.js');

const [check, pagePath, qbvPath, modules, work, extra, python] = process.argv.slice(2);
const qbv = path.resolve(qbvPath);

// The console program's run on answers in a folder of its own: its 001.xyz (null when it wrote
// none), standard output and standard error.
function consoleRun(answers) {
    const folder = fs.mkdtempSync(path.join(work, 'console-'));
    const run = spawnSync(qbv, [], {cwd: folder, input: answers, maxBuffer: 1 << 30});
    if (run.error) throw run.error;
    const file = path.join(folder, '001.xyz');
    const records = fs.existsSync(file) ? fs.readFileSync(file) : null;
    fs.rmSync(folder, {recursive: true});
    return {status: run.status, records, stdout: run.stdout, stderr: run.stderr.toString()};
}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
let failures = 0;
function expect(ok, what) {
    if (!ok) {
        ++failures;
        console.log(`FAILED: ${what}`);
    }
}

// Types the answers and presses Build again while the page waits on a likely slip: the answers
// taken as typed, as a terminal takes a second answer.
async function buildAsTyped(page, count, symbol, timeout = 120000) {
    await build(page, count, symbol, timeout);
    for (let presses = 1; presses < 3; ++presses) {
        if (await page.$eval('body', (b) => b.dataset.status) !== 'waiting') return;
        await pressBuildAgain(page, timeout);
    }
}

// Presses Build again with the fields as they are, and waits for the build to end.
async function pressBuildAgain(page, timeout = 120000) {
    await page.focus('#count');
    await page.keyboard.press('Enter');
    await page.waitForSelector('body[data-built]', {timeout});
}

// The lines the page shows in its messages, as the console's standard error has them.
const shownMessages = (page) =>
    page.$$eval('#messages p', (ps) => ps.map((p) => p.textContent + '\n').join(''));

// Each reference dialogue up to the page's limit, and a few more at the limit, typed into the form,
// give the console program's 001.xyz, byte for byte, and the reference model's; a larger one is
// offered no file. One of them again with Windows line ends.
async function referenceDownloads(page, downloads) {
    const limit = await page.$eval('body', (b) => Number(b.dataset.downloadLimit));
    const fractionalLimit =
        await page.$eval('body', (b) => Number(b.dataset.fractionalDownloadLimit));
    const rows = fs.readFileSync(extra, 'utf8').split('\n')
        .filter((line) => line !== '' && !line.startsWith('#')).map((line) => line.split('\t'));
    // 2628.5 oxygens give one record a last digit apart from the console's.
    rows.push([`${limit} y K`], [`${limit + 1} n`], [`${fractionalLimit}.75 y Na`],
        [`${fractionalLimit + 1}.25 n`], ['2628.5 n']);
    for (const [dialogue, lines, fileSha] of rows) {
        const [count, answer, symbol = ''] = dialogue.split(' ');
        expect(answer === 'n' || answer.startsWith('y'), `${dialogue}: a form can type it`);
        await buildAsTyped(page, count, answer === 'n' ? '' : symbol, 600000);
        const whole = Number.isInteger(Number(count));
        if (Math.floor(Number(count)) > (whole ? limit : fractionalLimit)) {
            const offered = await page.$eval('#download-001', (a) => a.hasAttribute('href'));
            expect(!offered, `${dialogue}: above the limit, no file is offered`);
            console.log(`${dialogue}: above the limit, offered none`);
            continue;
        }
        const file = await download(page, downloads, 'download-001', '001.xyz');
        const native = consoleRun(`${dialogue}\n`);
        expect(fileSha === undefined || sha256(file) === fileSha,
            `${dialogue}: 001.xyz is the reference model`);
        expect(native.records !== null && file.equals(native.records),
            `${dialogue}: 001.xyz is the console program's`);
        expect(lines === undefined || file.toString('latin1').split('\n').length - 1 === Number(lines),
            `${dialogue}: ${lines} lines`);
        console.log(`${dialogue}: ${file.length} bytes checked`);
    }
    await page.select('#line-ends', 'crlf');
    await build(page, '6', 'K');
    const crlf = await download(page, downloads, 'download-001', '001.xyz');
    const lf = consoleRun('6 y K\n').records;
    expect(crlf.equals(Buffer.from(lf.toString('latin1').replace(/\n/g, '\r\n'), 'latin1')),
        '6 y K with CR LF: every line of the console program\'s ends in CR LF');
    const model = await download(page, downloads, 'download-model', '18-crown-6_K.xyz');
    expect(model.toString('latin1').startsWith('43\r\ncrown ether from qbv\r\nK \t0.000000'),
        'model.xyz with CR LF: atom count and title first');
    await page.select('#line-ends', 'lf');
    await build(page, '4', 'Na');
    const standard = await download(page, downloads, 'download-model', '12-crown-4_Na.xyz');
    const fixture = fs.readFileSync(path.join(path.dirname(extra), 'count4_na.xyz'));
    expect(standard.equals(Buffer.concat([Buffer.from('29\ncrown ether from qbv\n'), fixture])),
        'model.xyz of 4 y Na: the header scripts\' file');
}

// The form, each field its own question with a terminal's policy, in a table of the fields typed
// and the presses of Build: the atoms of the 001.xyz offered, its first record (the metal's, if
// any), the notes shown, and whether the files are offered. A refusal or a note reads as the
// console's standard error says it where the page asks as the console does; text glued to the
// count, which has no question of its own on the page, is told, then dropped with a note.
async function messages(page, downloads) {
    const again = '; press Build again to build it as typed';
    const crown = 'qbv: the count \'18-crown-6\' would build 18 oxygens, and drop \'-crown-6\', ' +
        'as the metal has a field of its own; 18-crown-6 is a ring of 6 oxygens: type 6' + again;
    const dropped = (typed, rest) => `qbv: the count ${typed.match(/^[0-9]+/)[0]} is read from ` +
        `'${typed}', and the rest, '${rest}', is dropped, as the metal has a field of its own`;
    const countRefused = 'qbv: the number of oxygens must be greater than 1 and at most 1000000, got ';
    const symbolRefused = 'qbv: the metal symbol must be 1 to 3 printable ASCII characters, got ';
    const stderrOf = (answers) => consoleRun(answers).stderr.trimEnd();
    const rows = [
        // count field, metal field, presses: atoms, first record's symbol, notes, offered
        ['6', 'K', 1, 43, 'K', '', true],
        ['6', '', 1, 42, 'O', '', true],
        ['6', '  ', 1, 42, 'O', '', true],
        ['18-crown-6', 'K', 1, 0, null, crown, false],
        ['18-crown-6', 'K', 2, 127, 'K', dropped('18-crown-6', '-crown-6'), true],
        ['6 n', 'K', 2, 43, 'K', dropped('6 n', ' n'), true],
        ['6 y Na', 'K', 2, 43, 'K', dropped('6 y Na', ' y Na'), true],
        ['6 y', 'K', 2, 43, 'K', dropped('6 y', ' y'), true],
        ['6.5', '', 1, 0, null, 'qbv: the count 6.5 would build 6 oxygens, spaced as in a ring ' +
            'of 6.5, with the ring open; type a whole number for a closed ring' + again, false],
        ['6.5', '', 2, 42, 'O', stderrOf('6.5\nn\n'), true],
        ['6e', 'K', 2, 43, 'K', stderrOf('6e\ny\nK\n'), true],
        // A symbol in another case or with a charge glued to it is a slip, in the page's words:
        // 001.xyz and the standard XYZ file take it as typed, the MOL, SD and PDB files write
        // the ion it stands for.
        ['6', 'k', 1, 0, null, 'qbv: the metal symbol \'k\' would be written as typed in ' +
            '001.xyz and the standard XYZ file, which some chemistry programs do not read as the ' +
            'element K, while the MOL, SD and PDB files write K with the charge +1, its most ' +
            'common cation; type K' + again, false],
        ['6', 'k', 2, 43, 'k', 'qbv: the metal symbol \'k\' is written as typed in 001.xyz and ' +
            'the standard XYZ file, and chemistry programs may not know it there: the element is ' +
            'written \'K\', and the MOL, SD and PDB files write K with the charge +1, its most ' +
            'common cation', true],
        ['6', 'K+', 2, 43, 'K+', 'qbv: the metal symbol \'K+\' is written as typed in 001.xyz ' +
            'and the standard XYZ file, and chemistry programs may not know it there: the ' +
            'element is \'K\', and a charge is given to the chemistry program, not in those ' +
            'files; the MOL, SD and PDB files write K with the charge +1', true],
        ['0', '', 1, 0, null, countRefused + '\'0\'', false],
        ['six', 'K', 1, 0, null, stderrOf('six\ny\nK\n'), false],
        ['nan(1)', '', 1, 0, null, countRefused + '\'nan\'', false],
        ['6', 'Kalium', 1, 0, null, symbolRefused + '\'Kalium\'', false],
        ['6', 'K Na', 1, 0, null, symbolRefused + '\'K Na\'', false],
        ['', '', 1, 0, null, 'qbv: waiting for the number of oxygens, such as 6', false],
    ];
    for (const [count, symbol, presses, atoms, first, notes, offered] of rows) {
        const what = `${JSON.stringify(count)} and ${JSON.stringify(symbol)}, ${presses} press(es)`;
        // Each row on the page as opened, with no slip told before.
        await page.reload();
        await page.waitForSelector('body[data-ready="yes"]');
        await build(page, count, symbol);
        for (let press = 1; press < presses; ++press) await pressBuildAgain(page);
        const shown = (await shownMessages(page)).trimEnd();
        expect(shown === notes, `${what}: shows ${JSON.stringify(shown)}, not ${JSON.stringify(notes)}`);
        const hasFile = await page.$eval('#download-001', (a) => a.hasAttribute('href'));
        expect(hasFile === offered, `${what}: files offered ${hasFile}`);
        const refused = notes.startsWith(countRefused) || notes.startsWith(symbolRefused) ||
            notes.includes('got \'six\'');
        const marked = await page.$$eval('#messages .refusal', (ps) => ps.length);
        expect(marked === (refused ? 1 : 0), `${what}: marked as a refusal or not`);
        if (hasFile) {
            const file = (await download(page, downloads, 'download-001', '001.xyz')).toString();
            const lines = file.split('\n').filter((l) => l !== '');
            expect(lines.length === atoms, `${what}: ${lines.length} atoms, not ${atoms}`);
            expect(lines[0].split(' ')[0] === first, `${what}: first record ${lines[0]}`);
        }
        console.log(`${what}: ${offered ? atoms + ' atoms' : 'nothing built'}, notes as expected`);
    }
    const label = await page.$eval('label[for="count"]', (l) => l.textContent);
    expect(label === 'Enter Number of oxygen:', 'the count field is labelled with the prompt');
}

// Each limit of the page, at its value and one past it: what is drawn, what is offered, what is
// built, and the progress a large ring reports as it is built.
async function limits(page) {
    const limit = await page.$eval('body', (b) => ({...b.dataset}));
    const cases = [
        [limit.downloadLimit, true, true, true],
        [String(Number(limit.downloadLimit) + 1), true, false, true],
        [limit.drawLimit, true, false, true],
        [String(Number(limit.drawLimit) + 1), false, false, true],
        [limit.buildLimit, false, false, true],
        [String(Number(limit.buildLimit) + 1), false, false, false],
    ];
    for (const [count, drawn, offered, built] of cases) {
        await buildAsTyped(page, count, 'K', 600000);
        const shown = await page.$eval('body', (b) => ({...b.dataset,
            offered: document.getElementById('download-mol').hasAttribute('href'),
            state: document.getElementById('state').textContent}));
        expect((shown.drawn === 'yes') === drawn, `${count} oxygens: drawn ${drawn}`);
        expect(shown.offered === offered, `${count} oxygens: files offered ${offered}`);
        expect(shown.state.startsWith('Built') === built, `${count} oxygens: built ${built}`);
        if (!drawn && built) {
            expect(shown.state.includes(`at most ${limit.drawLimit} oxygens`),
                `${count} oxygens: says the page draws up to ${limit.drawLimit}`);
        }
        if (!offered && built) {
            expect(shown.state.includes(`at most ${limit.downloadLimit}`),
                `${count} oxygens: says the files stop at ${limit.downloadLimit}`);
        }
        if (!built) {
            expect(shown.state.includes(`at most ${limit.buildLimit} oxygens`),
                `${count} oxygens: says the page builds up to ${limit.buildLimit}`);
        }
        // One report of progress for every 65536 atoms built.
        const atoms = built ? 7 * Number(count) + 1 : 0;
        expect(Number(shown.progressReports) === Math.floor(atoms / 65536),
            `${count} oxygens: ${shown.progressReports} reports of progress`);
        console.log(`${count} oxygens: ${shown.state}`);
    }
}

// The molecule is drawn: pixels of oxygen's red, carbon's grey and hydrogen's white, and
// potassium's violet only with the metal.
async function draws(page) {
    const colours = {O: [0xff, 0x0d, 0x0d], C: [0x90, 0x90, 0x90], H: [0xff, 0xff, 0xff],
        K: [0x8f, 0x40, 0xd4]};
    for (const symbol of ['K', '']) {
        await buildAsTyped(page, '6', symbol);
        expect(await page.$eval('body', (b) => b.dataset.drawn) === 'yes', `6 ${symbol}: drawn`);
        await new Promise((r) => setTimeout(r, 300));
        const viewer = await page.$('#viewer');
        const shot = await viewer.screenshot({path: path.join(work, `viewer-6${symbol}.png`)});
        const pixels = (await decodePng(page, shot)).data;
        for (const [element, rgb] of Object.entries(colours)) {
            const n = pixelsOf(pixels, rgb);
            console.log(`6 ${symbol || 'without metal'}: ${n} pixels of ${element}`);
            const wanted = element !== 'K' || symbol === 'K';
            expect(wanted ? n > 200 : n < 20, `6 ${symbol}: ${element} ${wanted ? '' : 'not '}seen`);
        }
    }
}

// The MOL files of 3 to 8 oxygens, without a metal and with K, and of 18-crown-6 with each spelling
// of a metal the element rule reads, read by Open Babel and RDKit (read_mol.py) as the crown ether
// with the metal: the ion its symbol stands for, its element as IUPAC writes it with the charge of
// its spelling, or else of the element's most common cation (none for chlorine, of which the
// table of radii has no cation), or an atom of no element where the symbol names none. RDKit
// refuses a potassium of charge 2, which no potassium ion has; Open Babel reads it as written.
async function molFiles(page, downloads) {
    const cases = [];
    for (let n = 3; n <= 8; ++n) {
        for (const symbol of ['', 'K']) cases.push([n, symbol, symbol ? '[K+]' : '', 'yes']);
    }
    cases.push([6, 'Na', '[Na+]', 'yes'], [6, 'K+', '[K+]', 'yes'], [6, 'K2+', '[K+2]', 'no'],
        [6, 'K++', '[K+2]', 'no'], [6, 'K+-', '[K+]', 'yes'], [6, 'Ca', '[Ca+2]', 'yes'],
        [6, 'Ca2', '[Ca+2]', 'yes'], [6, 'Fe3', '[Fe+3]', 'yes'], [6, 'na', '[Na+]', 'yes'],
        [6, 'NA', '[Na+]', 'yes'], [6, 'Cl-', '[Cl-]', 'yes'], [6, 'Cl', '[Cl]', 'yes'],
        [6, 'Xx', '*', 'yes'], [6, '123', '*', 'yes'], [6, 'Uue', '*', 'yes']);
    const listed = [];
    for (const [n, symbol, smiles, rdkitReads] of cases) {
        await buildAsTyped(page, String(n), symbol);
        const name = `crown-${n}-${Buffer.from(symbol).toString('hex')}.mol`;
        const offered = await page.$eval('#download-mol', (a) => a.getAttribute('download'));
        const mol = await download(page, downloads, 'download-mol', offered);
        fs.writeFileSync(path.join(work, name), mol);
        listed.push(`${path.join(work, name)}\t${n}\t${symbol}\t${smiles}\t${rdkitReads}`);
    }
    fs.writeFileSync(path.join(work, 'mol-files.tsv'), listed.join('\n') + '\n');
    const read = spawnSync(python, [extra, path.join(work, 'mol-files.tsv')],
        {stdio: 'inherit'});
    expect(read.status === 0, 'Open Babel and RDKit read every MOL file as its crown ether');
}

// The files named after the molecule, as the links offer them and as the browser saves them:
// 001.xyz keeps its name; the others have the ring's and the metal's, with every character no
// file system takes written _. Then the MOL, SD and PDB files of 3, 6 and 10 oxygens and of the
// largest ring each is offered for, without a metal and with a metal typed in several ways, read
// by Open Babel and RDKit as one molecule, with the metal as the ion it stands for
// (read_files.py).
async function files(page, downloads) {
    const links = ['download-model', 'download-mol', 'download-sdf', 'download-pdb'];
    const named = [
        ['6', 'K', '18-crown-6_K'],
        ['6', 'K+', '18-crown-6_K+'],
        ['6', '', '18-crown-6'],
        ['4.5', 'Na', 'open-chain-4.5_Na'],
        ['5', '<*>', '15-crown-5____'],
        ['6', '/:', '18-crown-6___'],
    ];
    // Each on the page as opened: Chromium holds up a page's downloads after ten or so.
    const reopen = async () => {
        await page.reload();
        await page.waitForSelector('body[data-ready="yes"]');
    };
    for (const [count, symbol, stem] of named) {
        await reopen();
        await buildAsTyped(page, count, symbol);
        const names = await page.$$eval(links.map((id) => `#${id}`).join(','),
            (as) => as.map((a) => [a.getAttribute('download'), a.textContent]));
        const wanted = ['xyz', 'mol', 'sdf', 'pdb'].map((e) => `${stem}.${e}`);
        expect(JSON.stringify(names) === JSON.stringify(wanted.map((n) => [n, n])),
            `${count} ${symbol}: the files are named ${JSON.stringify(names)}`);
        expect(await page.$eval('#download-001', (a) => a.getAttribute('download')) === '001.xyz',
            `${count} ${symbol}: 001.xyz keeps its name`);
        for (let k = 0; k < links.length; ++k) {
            const file = await download(page, downloads, links[k], wanted[k]);
            expect(file.length > 0, `${count} ${symbol}: saved as ${wanted[k]}`);
        }
        console.log(`${count} ${JSON.stringify(symbol)}: ${wanted.join(', ')}`);
    }

    const largest = Number(await page.$eval('body', (b) => b.dataset.downloadLimit));
    const pdbLargest = Number((await page.$eval('#pdb-limit', (s) => s.textContent)).split(' ')[0]);
    const listed = [];
    // Each metal typed, and the ion every file with bonds writes for it: the charge it spells, or
    // the element's most common cation.
    const metals = [['', ''], ['K+', '[K+]'], ['K', '[K+]'], ['Ca2', '[Ca+2]'], ['na', '[Na+]']];
    for (const n of [3, 6, 10, pdbLargest, largest]) {
        for (const [symbol, ion] of metals) {
            await reopen();
            await buildAsTyped(page, String(n), symbol, 600000);
            const stem = await page.$eval('#download-mol', (a) => a.getAttribute('download'))
                .then((name) => name.replace(/\.mol$/, ''));
            const saved = [];
            for (const [id, ext] of [['download-mol', 'mol'], ['download-sdf', 'sdf'],
                ['download-pdb', 'pdb']]) {
                // The PDB file only up to its largest ring.
                if (ext === 'pdb' && n > pdbLargest) continue;
                const bytes = await download(page, downloads, id, `${stem}.${ext}`, 600000);
                const file = path.join(work, `${n}-${Buffer.from(symbol).toString('hex')}.${ext}`);
                fs.writeFileSync(file, bytes);
                saved.push(file);
            }
            const atoms = 7 * n + (symbol ? 1 : 0);
            listed.push([`${n} ${symbol || 'no metal'}`, atoms, ion, ...saved].join('\t'));
        }
    }
    fs.writeFileSync(path.join(work, 'files.tsv'), listed.join('\n') + '\n');
    const read = spawnSync(python, [extra, path.join(work, 'files.tsv')], {stdio: 'inherit'});
    expect(read.status === 0, 'Open Babel and RDKit read the MOL, SD and PDB files as one molecule');
}

// axe-core (from the lockfile) over the page as opened, with a model built and with a refusal
// shown, in the light scheme and the dark: no violation of WCAG 2.1 A or AA.
async function audit(page) {
    const axe = path.join(modules, 'axe-core', 'axe.min.js');
    for (const scheme of ['light', 'dark']) {
        await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]);
        for (const [what, count, symbol] of [['as opened', null, null], ['built', '6', 'K'],
            ['refused', '0', '']]) {
            await page.reload();
            await page.waitForSelector('body[data-ready="yes"]');
            if (count !== null) await build(page, count, symbol);
            await page.addScriptTag({path: axe});
            const result = await page.evaluate(() => window.axe.run(document, {runOnly:
                {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}}));
            for (const v of result.violations) {
                console.log(`${scheme}, ${what}: ${v.id}: ${v.help} ` +
                    `(${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
            }
            expect(result.violations.length === 0,
                `${scheme}, ${what}: ${result.violations.length} violations`);
            console.log(`${scheme}, ${what}: ${result.passes.length} rules passed, ` +
                `${result.violations.length} violated`);
        }
    }
}

// Nothing the page asks for leaves its file: every request, as opened and through a build, a
// drawing, its downloads and a refusal, is for the file itself or for data it made.
async function offline(page, downloads) {
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));
    await page.reload();
    await page.waitForSelector('body[data-ready="yes"]');
    await build(page, '6', 'K');
    await page.waitForSelector('body[data-drawn="yes"]');
    for (const [id, name] of [['download-001', '001.xyz'], ['download-pdb', '18-crown-6_K.pdb']]) {
        await download(page, downloads, id, name);
    }
    await build(page, 'six', 'K');
    const away = requests.filter((url) => !/^(file|data|blob):/.test(url));
    expect(requests.length > 0 && away.length === 0,
        `${requests.length} requests, ${away.length} leaving the file: ${away.join(' ')}`);
    console.log(`${requests.length} requests, each of ${[...new Set(requests.map((u) =>
        u.split(':')[0]))].join(', ')}`);
}

async function main() {
    fs.rmSync(work, {recursive: true, force: true});
    fs.mkdirSync(work, {recursive: true});
    const downloads = path.join(work, 'downloads');
    const browser = await launch(modules);
    try {
        const page = await openPage(browser, pagePath, downloads);
        const checks = {referenceDownloads, messages, limits, draws, molFiles, files, audit,
            offline};
        await checks[check](page, downloads);
    } finally {
        await browser.close();
    }
    console.log(failures === 0 ? `${check}: passed` : `${check}: ${failures} failed`);
    process.exit(failures === 0 ? 0 : 1);
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
