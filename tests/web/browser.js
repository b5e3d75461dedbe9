// Debian's Chromium, headless, driven by puppeteer-core from the page's lockfile, with the page
// opened from its file as a user opens it.
'use strict';
const path = require('path');
const fs = require('fs');
const os = require('os');
const {pathToFileURL} = require('url');

function puppeteer(modules) {
    return require(path.resolve(modules, "puppeteer-core"));
}

// The browser on PATH (or in QBV_CHROMIUM), started as the machine allows: the sandbox is left
// off only where the tests run as root, where Chromium would not start with it.
async function launch(modules) {
    const executablePath = process.env.QBV_CHROMIUM || '/usr/bin/chromium';
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qbv-chromium-'));
    const args = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        // WebGL in software, for the viewer.
        '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
        `--user-data-dir=${profile}`,
    ];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const browser = await puppeteer(modules).launch({executablePath, args, headless: true,
        defaultViewport: {width: 1000, height: 1400}});
    browser.on('disconnected', () => {
        try {
            fs.rmSync(profile, {recursive: true, force: true, maxRetries: 5});
        } catch (e) {
            // Chromium may still be writing its profile as it ends; a leftover is in the temp folder.
        }
    });
    return browser;
}

// Opens the page from its file, with downloads going to folder.
async function openPage(browser, pagePath, folder, query = '') {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
    page.on('console', (m) => {
        if (m.type() === 'error') console.log(`page console: ${m.text()}`);
    });
    if (folder) {
        fs.mkdirSync(folder, {recursive: true});
        const session = await page.createCDPSession();
        await session.send('Browser.setDownloadBehavior',
            {behavior: 'allow', downloadPath: folder, eventsEnabled: true});
    }
    await page.goto(pathToFileURL(pagePath).href + query);
    await page.waitForSelector('body[data-ready="yes"]');
    return page;
}

// Types the answers into the form with the keyboard and waits for the build to end.
async function build(page, count, symbol, timeout = 120000) {
    await page.focus('#count');
    await page.$eval('#count', (e) => { e.value = ''; });
    await page.keyboard.type(count);
    await page.keyboard.press('Tab');
    await page.$eval('#symbol', (e) => { e.value = ''; });
    await page.keyboard.type(symbol);
    await page.keyboard.press('Enter');
    await page.waitForSelector('body[data-built]', {timeout});
}

// Clicks a download link and returns the file's bytes once it is complete.
async function download(page, folder, id, name, timeout = 120000) {
    const file = path.join(folder, name);
    fs.rmSync(file, {force: true});
    await page.click(`#${id}`);
    const deadline = Date.now() + timeout;
    for (;;) {
        const partial = fs.readdirSync(folder).some((f) => f.endsWith('.crdownload'));
        if (fs.existsSync(file) && !partial) return fs.readFileSync(file);
        if (Date.now() > deadline) throw new Error(`no ${name} from #${id}`);
        await new Promise((r) => setTimeout(r, 50));
    }
}

module.exports = {launch, openPage, build, download};
