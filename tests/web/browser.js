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

// The pixels of a PNG screenshot, decoded by the page's own browser: width, height, and RGBA
// bytes row by row.
async function decodePng(page, png) {
    return page.evaluate(async (base64) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return {width: image.width, height: image.height,
            data: Array.from(context.getImageData(0, 0, image.width, image.height).data)};
    }, Buffer.from(png).toString('base64'));
}

// Whether the pixel at offset i of RGBA bytes is near a colour, shaded by the lighting.
function isShadeOf(png, i, rgb) {
    const p = [png[i], png[i + 1], png[i + 2]];
    const scale = (p[0] * rgb[0] + p[1] * rgb[1] + p[2] * rgb[2]) /
        (rgb[0] * rgb[0] + rgb[1] * rgb[1] + rgb[2] * rgb[2]);
    if (scale < 0.85 || scale > 1.1) return false;
    return Math.hypot(p[0] - scale * rgb[0], p[1] - scale * rgb[1], p[2] - scale * rgb[2]) < 12;
}

// Pixels of RGBA bytes near an element's colour.
function pixelsOf(png, rgb) {
    let n = 0;
    for (let i = 0; i < png.length; i += 4) {
        if (isShadeOf(png, i, rgb)) ++n;
    }
    return n;
}

module.exports = {launch, openPage, build, download, decodePng, isShadeOf, pixelsOf};
