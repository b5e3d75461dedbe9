// qbv.html in headless Chromium, opened from its file and answered with the keyboard, against
// the console program: one check per run, named by its first argument.
// Usage: node page_test.js CHECK PAGE NATIVE_QBV NODE_MODULES WORK [REFERENCE_TSV | READ_MOL_PY
// PYTHON_WITH_RDKIT]
'use strict';
const {spawnSync} = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const {launch, openPage, build, download} = require('./browser.js');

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
        await build(page, count, answer === 'n' ? '' : symbol, 600000);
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
    const model = await download(page, downloads, 'download-model', 'model.xyz');
    expect(model.toString('latin1').startsWith('43\r\ncrown ether from qbv\r\nK \t0.000000'),
        'model.xyz with CR LF: atom count and title first');
    await page.select('#line-ends', 'lf');
    await build(page, '4', 'Na');
    const standard = await download(page, downloads, 'download-model', 'model.xyz');
    const fixture = fs.readFileSync(path.join(path.dirname(extra), 'count4_na.xyz'));
    expect(standard.equals(Buffer.concat([Buffer.from('29\ncrown ether from qbv\n'), fixture])),
        'model.xyz of 4 y Na: the header scripts\' file');
}

// Refusals and notes read as the console's standard error says them, and a refusal offers no
// file.
async function messages(page) {
    const cases = [
        ['0', '', 'refusal of the count'],
        ['six', 'K', 'refusal of a word for the count'],
        ['', '', 'refusal of no count'],
        ['6', 'Kalium', 'refusal of a long symbol'],
        ['6.5', '', 'note on a fractional count'],
        ['6', 'k', 'note on the case of a symbol'],
        ['6y', 'K', 'note on a count with a tail'],
    ];
    for (const [count, symbol, what] of cases) {
        await build(page, count, symbol);
        const answers = count.trim() === '' ? ''
            : `${count}\n${symbol === '' ? 'n' : 'y'}\n${symbol}${symbol === '' ? '' : '\n'}`;
        const native = consoleRun(answers);
        const shown = await shownMessages(page);
        expect(native.stderr !== '' && shown === native.stderr,
            `${what}: shows ${JSON.stringify(shown)}, the console ${JSON.stringify(native.stderr)}`);
        const offered = await page.$eval('#download-001', (a) => a.hasAttribute('href'));
        expect(offered === (native.status === 0), `${what}: 001.xyz offered only for a model`);
        const refusal = await page.$$eval('#messages .refusal', (ps) => ps.length);
        expect(refusal === (native.status === 0 ? 0 : 1), `${what}: marked as a refusal or not`);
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
        await build(page, count, 'K', 600000);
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

// Pixels of a screenshot of the viewer near an element's colour, shaded by the lighting.
function pixelsOf(png, rgb) {
    let n = 0;
    for (let i = 0; i < png.length; i += 4) {
        const p = [png[i], png[i + 1], png[i + 2]];
        const scale = (p[0] * rgb[0] + p[1] * rgb[1] + p[2] * rgb[2]) /
            (rgb[0] * rgb[0] + rgb[1] * rgb[1] + rgb[2] * rgb[2]);
        if (scale < 0.85 || scale > 1.1) continue;
        const off = Math.hypot(p[0] - scale * rgb[0], p[1] - scale * rgb[1], p[2] - scale * rgb[2]);
        if (off < 12) ++n;
    }
    return n;
}

// The molecule is drawn: pixels of oxygen's red, carbon's grey and hydrogen's white, and
// potassium's violet only with the metal.
async function draws(page) {
    const colours = {O: [0xff, 0x0d, 0x0d], C: [0x90, 0x90, 0x90], H: [0xff, 0xff, 0xff],
        K: [0x8f, 0x40, 0xd4]};
    for (const symbol of ['K', '']) {
        await build(page, '6', symbol);
        expect(await page.$eval('body', (b) => b.dataset.drawn) === 'yes', `6 ${symbol}: drawn`);
        await new Promise((r) => setTimeout(r, 300));
        const viewer = await page.$('#viewer');
        const shot = await viewer.screenshot({path: path.join(work, `viewer-6${symbol}.png`)});
        const pixels = await page.evaluate(async (base64) => {
            const image = new Image();
            image.src = `data:image/png;base64,${base64}`;
            await image.decode();
            const canvas = document.createElement('canvas');
            canvas.width = image.width;
            canvas.height = image.height;
            const context = canvas.getContext('2d');
            context.drawImage(image, 0, 0);
            return Array.from(context.getImageData(0, 0, image.width, image.height).data);
        }, Buffer.from(shot).toString('base64'));
        for (const [element, rgb] of Object.entries(colours)) {
            const n = pixelsOf(pixels, rgb);
            console.log(`6 ${symbol || 'without metal'}: ${n} pixels of ${element}`);
            const wanted = element !== 'K' || symbol === 'K';
            expect(wanted ? n > 200 : n < 20, `6 ${symbol}: ${element} ${wanted ? '' : 'not '}seen`);
        }
    }
}

// The MOL files of 3 to 8 oxygens, without a metal, with K and with K+, read by Open Babel and
// RDKit (read_mol.py) as the crown ether with the metal.
async function molFiles(page, downloads) {
    const cases = [];
    for (let n = 3; n <= 8; ++n) {
        for (const symbol of ['', 'K']) cases.push([n, symbol]);
    }
    cases.push([6, 'K+'], [6, 'Na']);
    const listed = [];
    for (const [n, symbol] of cases) {
        await build(page, String(n), symbol);
        const name = `crown-${n}${symbol.replace('+', 'plus')}.mol`;
        const mol = await download(page, downloads, 'download-mol', 'model.mol');
        fs.writeFileSync(path.join(work, name), mol);
        listed.push(`${path.join(work, name)}\t${n}\t${symbol}`);
    }
    fs.writeFileSync(path.join(work, 'mol-files.tsv'), listed.join('\n') + '\n');
    const read = spawnSync(python, [extra, path.join(work, 'mol-files.tsv')],
        {stdio: 'inherit'});
    expect(read.status === 0, 'Open Babel and RDKit read every MOL file as its crown ether');
}

async function main() {
    fs.rmSync(work, {recursive: true, force: true});
    fs.mkdirSync(work, {recursive: true});
    const downloads = path.join(work, 'downloads');
    const browser = await launch(modules);
    try {
        const page = await openPage(browser, pagePath, downloads);
        const checks = {referenceDownloads, messages, limits, draws, molFiles};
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
