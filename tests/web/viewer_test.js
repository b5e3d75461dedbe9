// qbv.html's viewer in headless Chromium, opened from its file, against the console program: what
// it shows before and after a build, how it fits every width and scheme, and what it reads and
// measures of the atoms pointed at, clicked and stepped to from the keyboard. One check per run,
// named by its first argument.
// Usage: node viewer_test.js CHECK PAGE NATIVE_QBV NODE_MODULES WORK
'use strict';
const {spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {pathToFileURL} = require('url');
const {launch, openPage, build, decodePng, isShadeOf, pixelsOf} = require('./browser.js');

const [check, pagePath, qbvPath, modules, work] = process.argv.slice(2);

// The lines of the console program's 001.xyz for answers, run in a folder of its own.
function consoleLines(answers) {
    const folder = fs.mkdtempSync(path.join(work, 'console-'));
    const run = spawnSync(path.resolve(qbvPath), [], {cwd: folder, input: answers});
    if (run.error) throw run.error;
    const lines = fs.readFileSync(path.join(folder, '001.xyz'), 'latin1').split('\n');
    fs.rmSync(folder, {recursive: true});
    return lines.filter((line) => line !== '');
}

let failures = 0;
function expect(ok, what) {
    if (!ok) {
        ++failures;
        console.log(`FAILED: ${what}`);
    }
}

// The colours of the elements of 18-crown-6 around K in Jmol's scheme.
const COLOURS = {O: [0xff, 0x0d, 0x0d], C: [0x90, 0x90, 0x90], H: [0xff, 0xff, 0xff],
    K: [0x8f, 0x40, 0xd4]};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Where each atom of the molecule drawn stands in the window, in CSS pixels, as 3Dmol.js projects
// it (from the page's corner), in the order of 001.xyz, with its element and the numbers of the
// atoms bonded to it.
const atomsOnScreen = (page) => page.evaluate(() => {
    const box = document.getElementById('viewer');
    return box.viewer.getModel().selectedAtoms({}).map((atom) => {
        const at = box.viewer.modelToScreen({x: atom.x, y: atom.y, z: atom.z});
        return {x: at.x - window.scrollX, y: at.y - window.scrollY, element: atom.elem,
            bonded: atom.bonds.map((k) => k + 1)};
    });
});

const rectOf = (page, selector) => page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
        height: r.height};
});

const textOf = (page, selector) => page.$eval(selector, (e) => e.textContent);

// Waits for an element's text to be the one expected, and returns the text it has.
async function textBecomes(page, selector, expected, timeout = 3000) {
    const deadline = Date.now() + timeout;
    let text = '';
    while (Date.now() < deadline) {
        text = await textOf(page, selector);
        if (text === expected) break;
        await sleep(50);
    }
    return text;
}

// The readout of an atom as a line of 001.xyz gives it: its number, element and coordinates.
const readoutOf = (lines, number) => `atom ${number}: ${lines[number - 1].split(/\s+/)
    .filter((f) => f !== '').join(' ')}`;

// Before a build the viewer says what to type; once built, the heading and the viewer's text
// alternative say what was built, the fit of the ion below it, then the time and memory; the
// first view is tilted, so that the two hydrogens of each carbon, one above the ring and one
// below, which stand one over the other seen down the ring's axis, are apart.
async function viewer(browser) {
    const page = await openPage(browser, pagePath, null);
    const placeholder = await page.$eval('#placeholder', (p) => ({text: p.textContent.trim(),
        shown: !p.hidden && p.getBoundingClientRect().height > 0}));
    expect(placeholder.shown && /Type a number of oxygens, such as 6/.test(placeholder.text),
        `before a build the viewer says what to type: ${JSON.stringify(placeholder)}`);
    const emptyShot = await decodePng(page, await (await page.$('#viewer')).screenshot());
    const lit = emptyShot.data.filter((v, i) => i % 4 === 0 && v > 150).length;
    expect(lit > 200, `before a build the viewer shows its text: ${lit} light pixels`);

    await build(page, '6', 'K');
    const title = '18-crown-6 around K, C12H24KO6, 43 atoms';
    expect(await textOf(page, '#title') === title, `the heading: ${await textOf(page, '#title')}`);
    expect(await page.$eval('#viewer', (v) => v.getAttribute('aria-label')) === title,
        'the viewer\'s text alternative is the heading');
    const fit = await textOf(page, '#fit');
    expect(fit === 'hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for ' +
        'oxygen); K+ 1.38 Å: fits, within 0.20 Å; an estimate from the idealised planar model.',
    `the fit: ${fit}`);
    const order = await page.evaluate(() => ['title', 'fit', 'state'].map((id) =>
        document.getElementById(id).getBoundingClientRect().top));
    expect(order[0] < order[1] && order[1] < order[2], `heading, fit, then timing: ${order}`);
    expect(/^Built 43 atoms in \d+ ms \(\d+ MiB of WebAssembly memory\)\.$/
        .test(await textOf(page, '#state')), `the timing below: ${await textOf(page, '#state')}`);

    const lines = consoleLines('6 y K\n');
    const atoms = await atomsOnScreen(page);
    let pairs = 0;
    for (let n = 1; n <= atoms.length; ++n) {
        if (atoms[n - 1].element !== 'C') continue;
        const [a, b] = atoms[n - 1].bonded.filter((k) => atoms[k - 1].element === 'H');
        const [xa, ya] = lines[a - 1].split(/\s+/).slice(1, 3).map(Number);
        const [xb, yb] = lines[b - 1].split(/\s+/).slice(1, 3).map(Number);
        expect(Math.abs(xa - xb) < 1e-3 && Math.abs(ya - yb) < 1e-3,
            `hydrogens ${a} and ${b} stand one over the other seen down the axis`);
        const apart = Math.hypot(atoms[a - 1].x - atoms[b - 1].x, atoms[a - 1].y - atoms[b - 1].y);
        expect(apart > 8, `hydrogens ${a} and ${b} of carbon ${n} are ${apart.toFixed(1)} px apart`);
        ++pairs;
    }
    expect(pairs === 12, `${pairs} carbons with their hydrogens`);

    // A refusal, and a ring too large to draw, leave words in the viewer, not an empty box.
    for (const [count, words] of [['0', /Nothing is drawn/], ['5001', /Rings of up to 5000/]]) {
        await build(page, count, '');
        const shown = await page.$eval('#placeholder', (p) => !p.hidden && p.textContent);
        expect(shown && words.test(shown), `${count}: the viewer says ${JSON.stringify(shown)}`);
    }
    console.log('the viewer before and after a build, and its first view');
}

// At 390, 1280 and 1920 pixels, in the light scheme and the dark: every atom inside the viewer
// (the viewer's edge is background, every element's colour is inside, every atom's centre is
// well within), the legend in view under it, the page's background of its scheme.
async function screens(browser) {
    const sizes = [[390, 844], [1280, 900], [1920, 1080]];
    for (const scheme of ['light', 'dark']) {
        for (const [width, height] of sizes) {
            const what = `${scheme} at ${width} by ${height}`;
            const page = await browser.newPage();
            await page.setViewport({width, height});
            await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]);
            await page.goto(`${pathToFileURL(pagePath).href}?count=6&symbol=K`);
            await page.waitForSelector('body[data-drawn="yes"]', {timeout: 60000});
            // On a narrow screen the viewer comes below the form: it is scrolled to.
            if (width < 900) await page.$eval('.view', (e) => e.scrollIntoView());
            await sleep(300);
            const file = path.join(work, `page-${scheme}-${width}.png`);
            await page.screenshot({path: file});
            const box = await rectOf(page, '#viewer');
            const legend = await rectOf(page, '#legend');
            expect(box.top >= 0 && box.bottom <= height && box.left >= 0 && box.right <= width,
                `${what}: the viewer in view, ${JSON.stringify(box)}`);
            expect(legend.top >= box.bottom && legend.bottom <= height && legend.height > 0,
                `${what}: the legend in view under the viewer, ${JSON.stringify(legend)}`);
            const shot = await decodePng(page, await (await page.$('#viewer')).screenshot());
            const background = shot.data.slice(0, 3);
            let edge = 0;
            const band = 3;
            for (let y = 0; y < shot.height; ++y) {
                for (let x = 0; x < shot.width; ++x) {
                    if (x >= band && x < shot.width - band && y >= band && y < shot.height - band) {
                        continue;
                    }
                    const i = 4 * (y * shot.width + x);
                    if (Math.hypot(shot.data[i] - background[0], shot.data[i + 1] - background[1],
                        shot.data[i + 2] - background[2]) > 24) ++edge;
                }
            }
            expect(edge === 0, `${what}: ${edge} pixels of a molecule at the viewer's edge`);
            const counts = Object.entries(COLOURS).map(([e, rgb]) => [e, pixelsOf(shot.data, rgb)]);
            expect(counts.every(([, n]) => n > 100), `${what}: each element's colour inside, ` +
                `${JSON.stringify(counts)}`);
            const margin = 0.03 * Math.min(box.width, box.height);
            const out = (await atomsOnScreen(page)).filter((a) => a.x < box.left + margin ||
                a.x > box.right - margin || a.y < box.top + margin || a.y > box.bottom - margin);
            expect(out.length === 0, `${what}: ${out.length} atoms near or past the viewer's edge`);
            const page_ = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
            const light = page_.match(/\d+/g).slice(0, 3).reduce((s, v) => s + Number(v), 0) / 765;
            expect(scheme === 'light' ? light > 0.9 : light < 0.15, `${what}: background ${page_}`);
            console.log(`${what}: ${path.basename(file)} ${width}x${height}, viewer ` +
                `${Math.round(box.width)}x${Math.round(box.height)}, legend at ` +
                `${Math.round(legend.top)}-${Math.round(legend.bottom)} px, ${JSON.stringify(counts)}`);
            await page.close();
        }
    }
}

// Pointed at, an atom reads as its line of the console program's 001.xyz; stepped to from the
// keyboard, the same. Two atoms picked give their distance, three the angle at the middle one,
// by clicks or by the keyboard, cleared in one step. Each style, the hydrogens hidden and shown,
// the view turned and reset, and each file's text copied, also from the keyboard.
async function readouts(browser) {
    const page = await openPage(browser, pagePath, null);
    await browser.defaultBrowserContext().overridePermissions(pathToFileURL(pagePath).href,
        ['clipboard-read', 'clipboard-write']);
    await build(page, '6', 'K');
    await sleep(200);
    const lines = consoleLines('6 y K\n');
    const atoms = await atomsOnScreen(page);
    for (const number of [1, 2, 3, 4, 6, 8, 10, 13]) {
        await page.mouse.move(atoms[number - 1].x, atoms[number - 1].y);
        const shown = await textBecomes(page, '#readout', readoutOf(lines, number));
        expect(shown === readoutOf(lines, number), `pointed at atom ${number}: ${shown}`);
    }
    await page.mouse.move(1, 1);
    await page.focus('#viewer');
    for (let number = 1; number <= 5; ++number) {
        await page.keyboard.press('ArrowRight');
        const shown = await textBecomes(page, '#readout', readoutOf(lines, number));
        expect(shown === readoutOf(lines, number), `stepped to atom ${number}: ${shown}`);
    }
    for (let number = 4; number >= 1; --number) await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    expect(await textBecomes(page, '#readout', readoutOf(lines, 43)) === readoutOf(lines, 43),
        'stepping back from the first atom comes to the last');

    // The angle O-C-C from the file's three distances, by the law of cosines.
    const xyz = lines.map((line) => line.split(/\s+/).slice(1, 4).map(Number));
    const d = (a, b) => Math.hypot(...xyz[a - 1].map((v, k) => v - xyz[b - 1][k]));
    const [a, b, c] = [d(2, 4), d(4, 5), d(2, 5)];
    const angle = (Math.acos((a * a + b * b - c * c) / (2 * a * b)) * 180 / Math.PI).toFixed(2);
    const clickAll = async (numbers) => {
        for (const n of numbers) {
            await page.mouse.click(atoms[n - 1].x, atoms[n - 1].y);
            await sleep(100);
        }
    };
    const measures = [
        [[2, 3], 'O 2 – O 3: 2.800 Å'],
        [[4, 6], 'C 4 – H 6: 1.100 Å'],
        [[2, 4, 5], `O 2 – C 4 – C 5: ${angle}°`],
    ];
    for (const [numbers, expected] of measures) {
        await clickAll(numbers);
        const shown = await textBecomes(page, '#measure', expected);
        expect(shown === expected, `clicked ${numbers}: ${shown}, not ${expected}`);
        await page.click('#clear-picks');
        expect(await textBecomes(page, '#measure', '') === '', `cleared after ${numbers}`);
    }
    // The same angle from the keyboard: step to each atom and pick it, then clear with Escape.
    await page.focus('#viewer');
    await page.keyboard.press('ArrowRight');
    for (const steps of [1, 2, 1]) {
        for (let k = 0; k < steps; ++k) await page.keyboard.press('ArrowRight');
        await page.keyboard.press('Enter');
    }
    const byKeys = await textBecomes(page, '#measure', `O 2 – C 4 – C 5: ${angle}°`);
    expect(byKeys === `O 2 – C 4 – C 5: ${angle}°`, `picked from the keyboard: ${byKeys}`);
    await page.keyboard.press('Escape');
    expect(await textBecomes(page, '#measure', '') === '', 'Escape clears the measurement');

    // Styles, hydrogens, the view turned and reset, all from the keyboard.
    const viewerShot = async () => (await decodePng(page,
        await (await page.$('#viewer')).screenshot())).data;
    await page.$eval('#viewer', (v) => v.blur());
    await page.mouse.move(1, 1);
    const first = await viewerShot();
    const seen = {};
    for (const [style, presses] of [['ball-and-stick', 0], ['sticks', 1], ['space-filling', 1]]) {
        await page.focus('#style');
        for (let k = 0; k < presses; ++k) await page.keyboard.press('ArrowDown');
        await sleep(150);
        const value = await page.$eval('#style', (s) => s.value);
        expect(value === style, `the style ${value}, not ${style}`);
        const shot = await viewerShot();
        seen[style] = Object.fromEntries(Object.entries(COLOURS).map(([e, rgb]) =>
            [e, pixelsOf(shot, rgb)]));
    }
    expect(seen['space-filling'].O > 2 * seen['ball-and-stick'].O &&
        seen.sticks.O < seen['ball-and-stick'].O, `each style draws the atoms so: ` +
        JSON.stringify(seen));
    for (let k = 0; k < 2; ++k) await page.keyboard.press('ArrowUp');
    await page.focus('#hydrogens');
    await page.keyboard.press('Space');
    await sleep(150);
    const withoutH = pixelsOf(await viewerShot(), COLOURS.H);
    await page.keyboard.press('Space');
    await sleep(150);
    const withH = pixelsOf(await viewerShot(), COLOURS.H);
    expect(withoutH < 50 && withH > 500, `hydrogens hidden: ${withoutH}, shown: ${withH} pixels`);
    await page.focus('#viewer');
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Shift');
    await page.keyboard.press('+');
    await page.$eval('#viewer', (v) => v.blur());
    const turned = await viewerShot();
    await page.focus('#reset-view');
    await page.keyboard.press('Enter');
    await sleep(150);
    const reset = await viewerShot();
    const differ = (p, q) => p.filter((v, i) => Math.abs(v - q[i]) > 8).length / p.length;
    expect(differ(first, turned) > 0.02 && differ(first, reset) < 0.001,
        `turned ${differ(first, turned).toFixed(3)}, reset ${differ(first, reset).toFixed(4)} ` +
        'of the first view\'s pixels apart');

    // Each file's text to the clipboard, from the keyboard.
    const records = lines.map((line) => `${line}\n`).join('');
    for (const [button, text] of [['#copy-001', records],
        ['#copy-model', `43\ncrown ether from qbv\n${records}`]]) {
        await page.focus(button);
        await page.keyboard.press('Enter');
        await sleep(150);
        const copied = await page.evaluate(() => navigator.clipboard.readText());
        expect(copied === text, `${button} copies ${JSON.stringify(copied.slice(0, 40))}...`);
    }
    console.log('readouts, measurements, styles, hydrogens, the view\'s reset and copies');
}

async function main() {
    fs.rmSync(work, {recursive: true, force: true});
    fs.mkdirSync(work, {recursive: true});
    const browser = await launch(modules);
    try {
        await {viewer, screens, readouts}[check](browser);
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
