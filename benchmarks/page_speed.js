// qbv.html's speed in headless Chromium: from opening the file to 18-crown-6 with K drawn, the
// largest ring it draws, and 10^4 and 10^5 oxygens built; and its core under node against the
// native qbv, per oxygen.
// Usage: node page_speed.js PAGE QBV_CORE_JS NATIVE_QBV NODE_MODULES WORK RUNS
'use strict';
const {spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {launch, openPage, build} = require('../tests/web/browser.js');
const {loadCore} = require('../tests/web/core.js');

const [pagePath, corePath, qbvPath, modules, work, runsText] = process.argv.slice(2);
const runs = Number(runsText);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
    fs.mkdirSync(work, {recursive: true});
    const browser = await launch(modules);
    const opened = [];
    for (let i = 0; i < runs; ++i) {
        const page = await browser.newPage();
        const started = Date.now();
        await page.goto(`file://${path.resolve(pagePath)}?count=6&symbol=K`);
        await page.waitForSelector('body[data-drawn="yes"]', {timeout: 60000});
        opened.push(Date.now() - started);
        await page.close();
    }
    console.log(`page opened to 18-crown-6 with K drawn: median ${median(opened)} ms of ${runs}`);
    const page = await openPage(browser, pagePath, null);
    const drawLimit = await page.$eval('body', (b) => Number(b.dataset.drawLimit));
    for (const count of [drawLimit, 10000, 100000]) {
        const walls = [];
        const cores = [];
        let memory = 0;
        let drawn = '';
        for (let i = 0; i < runs; ++i) {
            const started = Date.now();
            await build(page, String(count), '', 600000);
            walls.push(Date.now() - started);
            const data = await page.$eval('body', (b) => ({...b.dataset}));
            cores.push(Number(data.builtMs));
            memory = Number(data.memoryBytes);
            drawn = data.drawn;
        }
        console.log(`${count} oxygens in the page: ${median(walls)} ms from Enter to the end` +
            `${drawn === 'yes' ? ' of the drawing' : ' (not drawn)'}, ` +
            `${Math.round(median(cores))} ms in the core (with the MOL file where one is made), ` +
            `${Math.round(memory / 1048576)} MiB of WebAssembly memory`);
    }
    await browser.close();

    const core = await loadCore(path.resolve(corePath));
    const count = 100000;
    const answers = `${count}\nn\n`;
    const fields = {count: String(count), symbol: ''};
    // Built, records and trace, but neither drawn nor offered: no MOL file, as in the page.
    const limits = {draw: 0, download: 0, fractionalDownload: 0, build: count};
    const wasm = [];
    const native = [];
    for (let i = 0; i < runs; ++i) {
        let started = process.hrtime.bigint();
        core(fields, {limits});
        wasm.push(Number(process.hrtime.bigint() - started) / 1e6);
        started = process.hrtime.bigint();
        spawnSync(path.resolve(qbvPath), [], {cwd: work, input: answers, maxBuffer: 1 << 30});
        native.push(Number(process.hrtime.bigint() - started) / 1e6);
    }
    const perOxygen = (ms) => (ms * 1e6 / count).toFixed(0);
    console.log(`${count} oxygens, records and trace: core under node ${median(wasm).toFixed(0)} ms` +
        ` (${perOxygen(median(wasm))} ns per oxygen), native qbv ${median(native).toFixed(0)} ms` +
        ` (${perOxygen(median(native))} ns per oxygen, with its file): ` +
        `${(median(wasm) / median(native)).toFixed(2)} times`);
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
