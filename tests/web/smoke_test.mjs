// Runs the browser build in Chromium as a user would: loads the page, reads the canvas, clicks panel
// buttons at scale 1 and scale 2, types keys, ends and restarts the program; opens the one page
// from file:// and from a server that sends everything as octet-stream; taps it on a touch screen
// in landscape and portrait; installs it as an app and reloads it offline; and loads broken pages.
// Usage: node smoke_test.mjs BUILD_DIR (the page is BUILD_DIR/site; screenshots land in BUILD_DIR
// as browser-*.png)
import { execFileSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const pageWidth = 1022;
const pageHeight = 480;
const ground = 0xdcdcdc;
const black = 0x000000;
const selectedFace = 0xff0080;
const selectedLooseFace = 0xdc0080;  // darker than every other selected face
const greyFace = 0xdcdcdc;
// Panel points on button faces, clear of labels and pictures.
const narrowHumpClick = [27, 462];
const narrowHumpFace = [40, 458];
const fixedEndClick = [760, 462];
const fixedEndFace = [741, 454];
const looseEndFace = [790, 454];
const looseEndClick = [812, 462];
const stepClick = [335, 462];
const stepFace = [317, 454];
const runClick = [381, 462];
const runFace = [363, 454];
const awayFromPanel = [500, 300];
const infoClick = [1000, 462];
const insideInfoBox = [105, 300];  // clear of text, balls and axes
const infoPaper = 0xffffaa;
const incomingRow = { top: 20, bottom: 106 };  // above the y1 axis, where a crest shows
const waitMs = 10000;
const infoShowsMs = 6000;

const buildDir = path.resolve(process.argv[2] ?? 'build-web');
const siteDir = path.join(buildDir, 'site');
const pageTitle = 'seilwelle – Reflexion von Wellen am festen und losen Ende';

const contentTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};
// What a careless school server sends for everything but the page itself.
const octetStreamTypes = { '.html': 'text/html' };

// The site's files, and the page without its canvas at /no-canvas.html. server.requests lists the
// names asked for.
function serve(root, types = contentTypes) {
  const server = http.createServer(async (request, response) => {
    const name = path.basename(new URL(request.url, 'http://localhost').pathname);
    server.requests.push(name);
    const withoutCanvas = name === 'no-canvas.html';
    try {
      let body = await readFile(path.join(root, withoutCanvas ? 'seilwelle.html' : name));
      if (withoutCanvas) body = body.toString().replace(/<canvas[^>]*><\/canvas>/, '');
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  server.requests = [];
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function siteOf(server) {
  return `http://127.0.0.1:${server.address().port}`;
}

function hex(colour) {
  return '0x' + colour.toString(16).padStart(6, '0');
}

// Checks stop at the first failure; the closing line counts what passed before it.
let passedChecks = 0;

function pass(what) {
  passedChecks += 1;
  console.log('ok - ' + what);
}

function check(condition, what) {
  if (!condition) throw new Error(what);
  pass(what);
}

async function rgbAt(page, [x, y]) {
  return page.evaluate(([x, y]) => {
    const [r, g, b] = document.getElementById('canvas').getContext('2d').getImageData(x, y, 1, 1).data;
    return (r << 16) | (g << 8) | b;
  }, [x, y]);
}

async function waitForColour(page, point, colour, what, timeout = waitMs) {
  try {
    await page.waitForFunction(([[x, y], colour]) => {
      const [r, g, b] = document.getElementById('canvas').getContext('2d').getImageData(x, y, 1, 1).data;
      return ((r << 16) | (g << 8) | b) === colour;
    }, [point, colour], { polling: 5, timeout });
  } catch {
    throw new Error(`${what}: (${point}) is ${hex(await rgbAt(page, point))}, not ${hex(colour)}`);
  }
  pass(what);
}

// Mean x of the pixels in a band that differ from a picture of it taken earlier (kept in the page).
async function keepBand(page, band) {
  await page.evaluate(({ top, bottom }) => {
    const context = document.getElementById('canvas').getContext('2d');
    window.keptBand = context.getImageData(0, top, context.canvas.width, bottom - top + 1).data;
  }, band);
}

async function changedColumnMean(page, band) {
  return page.evaluate(({ top, bottom }) => {
    const context = document.getElementById('canvas').getContext('2d');
    const width = context.canvas.width;
    const now = context.getImageData(0, top, width, bottom - top + 1).data;
    let sum = 0;
    let count = 0;
    for (let i = 0; i < now.length; i += 4) {
      if (now[i] !== window.keptBand[i] || now[i + 1] !== window.keptBand[i + 1] || now[i + 2] !== window.keptBand[i + 2]) {
        sum += (i / 4) % width;
        ++count;
      }
    }
    return count ? sum / count : -1;
  }, band);
}

// Page pixel to CSS pixel through the canvas's place and size in the window.
async function clickPagePixel(page, [x, y]) {
  const box = await page.evaluate((pageWidth) => {
    const { left, top, width } = document.getElementById('canvas').getBoundingClientRect();
    return { left, top, scale: width / pageWidth };
  }, pageWidth);
  await page.mouse.click(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale);
}

async function firstFrame(page) {
  await waitForColour(page, [500, 300], ground, 'the first frame shows the grey ground');
  const row0 = await page.evaluate(() => {
    const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 1022, 1).data;
    return data.every((value, i) => i % 4 === 3 || value === 0);
  });
  check(row0, 'row 0 is black');
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(size[0] === pageWidth && size[1] === pageHeight, `the canvas holds ${pageWidth} x ${pageHeight} pixels`);
}

// A digest of every canvas pixel, to compare whole pictures.
async function canvasDigest(page) {
  return page.evaluate(() => {
    const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 1022, 480).data;
    let hash = 0x811c9dc5;
    for (let i = 0; i < data.length; ++i) hash = Math.imul(hash ^ data[i], 0x01000193) >>> 0;
    return hash;
  });
}

async function waitForDigest(page, digest, what) {
  try {
    await page.waitForFunction(async (digest) => {
      const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 1022, 480).data;
      let hash = 0x811c9dc5;
      for (let i = 0; i < data.length; ++i) hash = Math.imul(hash ^ data[i], 0x01000193) >>> 0;
      return hash === digest;
    }, digest, { polling: 50, timeout: waitMs });
  } catch {
    throw new Error(what + ': the canvas never showed that picture');
  }
  pass(what);
}

async function pageDescribesItself(page) {
  const about = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const description = document.getElementById(canvas.getAttribute('aria-describedby') ?? '');
    return {
      title: document.title,
      meta: document.querySelector('meta[name=description]')?.content ?? '',
      noscript: document.querySelector('noscript')?.textContent ?? '',
      label: canvas.getAttribute('aria-label') ?? '',
      description: description?.textContent ?? '',
    };
  });
  check(about.title === pageTitle, `the page is titled "${about.title}"`);
  check(about.meta.includes('reflektiert'), 'the page has a German meta description');
  check(about.noscript.includes('JavaScript'), 'without JavaScript the page says it needs it');
  check(about.label.startsWith('seilwelle'), 'the canvas has an accessible name');
  check(/Knöpfen unter dem Bild/.test(about.description) && /Maus/.test(about.description) &&
    /Tippen/.test(about.description) && /unteren Rand/.test(about.description),
    'the canvas is described: the picture, the control bar under it, and mouse or touch along the bottom panel');
}

async function narrowHumpRunsRight(page) {
  await keepBand(page, incomingRow);
  await clickPagePixel(page, narrowHumpClick);
  await waitForColour(page, narrowHumpFace, selectedFace, 'a click on the narrow hump turns its button pink');
  await page.waitForTimeout(400);
  const early = await changedColumnMean(page, incomingRow);
  await page.waitForTimeout(600);
  const later = await changedColumnMean(page, incomingRow);
  check(early > 0 && later > early + 100, `the pulse runs right along y1 (mean x ${early.toFixed(0)}, then ${later.toFixed(0)})`);
  await page.screenshot({ path: path.join(buildDir, 'browser-pulse.png') });
  await waitForColour(page, narrowHumpFace, greyFace, 'the narrow-hump button turns grey when the disturbance ends');
}

// Every kind of key reaches the key queue: a letter, a code page 437 letter, keys without a
// character and a control key; each ends the info screen's wait early.
const infoClosingKeys = ['x', 'ä', 'ArrowUp', 'F2', 'Enter'];

// The test keyboard has a US layout, so a German letter is handed to the page as its key event.
async function pressKey(page, key) {
  if (key !== 'ä') return page.keyboard.press(key);
  return page.evaluate((key) => window.dispatchEvent(new KeyboardEvent('keydown', { key })), key);
}

async function keysCloseInfoScreen(page) {
  for (const key of infoClosingKeys) {
    await clickPagePixel(page, infoClick);
    await waitForColour(page, insideInfoBox, infoPaper, `a click on "i" shows the info box (then ${key})`);
    await pressKey(page, key);
    await waitForColour(page, insideInfoBox, ground, `${key} closes the info box before its six seconds`,
      infoShowsMs / 2);
  }
}

// In step mode the program sits in its wait for a press; each click advances one frame.
async function stepModeWaitsForClicks(page) {
  await clickPagePixel(page, stepClick);
  await waitForColour(page, stepFace, selectedFace, '"Step" turns pink');
  await clickPagePixel(page, narrowHumpClick);
  await waitForColour(page, narrowHumpFace, selectedFace, 'in step mode a click on the narrow hump selects it');
  await page.waitForTimeout(300);
  await keepBand(page, incomingRow);
  await page.waitForTimeout(500);
  check((await changedColumnMean(page, incomingRow)) === -1, 'without clicks the picture stands still');
  for (let click = 0; click < 12; ++click) {
    await clickPagePixel(page, awayFromPanel);
    await page.waitForTimeout(150);
  }
  check((await changedColumnMean(page, incomingRow)) > 0, 'clicks beside the panel advance the frames');
  await clickPagePixel(page, runClick);
  await waitForColour(page, runFace, selectedFace, '"Run" turns pink again');
  await waitForColour(page, narrowHumpFace, greyFace, 'the disturbance runs to its end by itself');
}

async function scaledClickHitsFixedEnd(page) {
  // A window wider than the picture's aspect: bars left and right, the canvas twice its size between
  // and the control bar under it.
  await page.setViewportSize({ width: 2 * pageWidth + 200, height: 2 * pageHeight + 200 });
  await page.waitForTimeout(100);
  const barHeight = await page.evaluate(() => document.getElementById('control-bar').offsetHeight);
  await page.setViewportSize({ width: 2 * pageWidth + 200, height: 2 * pageHeight + barHeight });
  await page.waitForTimeout(100);
  const { left, width } = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect());
  check(width === 2 * pageWidth && left === 100, `the canvas is scaled to twice its size, centred (x ${left}, width ${width})`);
  await clickPagePixel(page, fixedEndClick);
  await waitForColour(page, fixedEndFace, selectedFace, 'a click on the scaled "fest" button selects it');
  check((await rgbAt(page, looseEndFace)) === greyFace, '"lose" turns grey');
  await page.screenshot({ path: path.join(buildDir, 'browser-scaled.png') });
}

async function typedEEnds(page) {
  await page.keyboard.press('E');
  await page.waitForTimeout(300);
  check(!(await page.isVisible('#message')), '"E" does not end the program');
  const lastFrame = await canvasDigest(page);
  await page.keyboard.press('e');
  await page.waitForSelector('#message', { state: 'visible', timeout: waitMs });
  check((await page.textContent('#message-text')) === 'Programm beendet', '"e" ends the program and the page says so');
  await page.waitForTimeout(300);
  check((await canvasDigest(page)) === lastFrame, 'the last frame stays on the canvas');
}

// The restart is a fresh program in the same page: the start frame again, and no reload.
async function restartGivesStartFrame(page, startFrame) {
  await page.evaluate(() => { window.pageBeforeRestart = true; });
  await page.click('#restart');
  await waitForDigest(page, startFrame, '"Neu starten" gives the start frame again');
  check(!(await page.isVisible('#message')), 'the message box goes with the restart');
  check(await page.evaluate(() => window.pageBeforeRestart === true), 'the restart needed no reload');
  await clickPagePixel(page, narrowHumpClick);
  await waitForColour(page, narrowHumpFace, selectedFace, 'the restarted program answers clicks');
  await page.keyboard.press('e');
  await page.waitForSelector('#message', { state: 'visible', timeout: waitMs });
  pass('the restarted program ends on "e" too');
}

async function missingCanvasIsReported(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForSelector('#message', { state: 'visible', timeout: waitMs });
  const text = await page.textContent('#message-text');
  check(text.startsWith('seilwelle: cannot open the window: no canvas'), `a page without a canvas says why: "${text}"`);
  await page.close();
}

// A browser that cannot run the program gets one German sentence, and the runtime's own words
// stay in the console.
const brokenBrowsers = [
  { what: 'without WebAssembly', spoil: 'delete window.WebAssembly;',
    sentence: 'Dieser Browser kann das Programm nicht ausführen, weil er kein WebAssembly kennt.' },
  { what: 'when the WebAssembly does not load', spoil:
      'WebAssembly.instantiate = () => Promise.reject(new Error("spoilt"));',
    sentence: 'Das Programm konnte nicht geladen werden.' },
];

async function brokenBrowsersAreToldInGerman(browser, url) {
  for (const { what, spoil, sentence } of brokenBrowsers) {
    const page = await browser.newPage();
    await page.addInitScript(spoil);
    await page.goto(url);
    await page.waitForSelector('#message', { state: 'visible', timeout: waitMs });
    const text = await page.textContent('#message-text');
    check(text === sentence, `${what} the page says: "${text}"`);
    await page.close();
  }
}

async function noMessageAppears(page, what) {
  await page.waitForTimeout(500);
  check(!(await page.isVisible('#message')), what);
}

// Handed out as a file: no server, no manifest, no service worker.
async function runsFromFile(browser) {
  const page = await browser.newPage({ viewport: { width: pageWidth, height: pageHeight } });
  await page.goto(pathToFileURL(path.join(siteDir, 'seilwelle.html')).href);
  await firstFrame(page);
  await clickPagePixel(page, narrowHumpClick);
  await waitForColour(page, narrowHumpFace, selectedFace, 'from file:// a click on the narrow hump selects it');
  await noMessageAppears(page, 'from file:// no message box appears');
  await page.close();
}

async function runsFromOctetStreamServer(browser) {
  const server = await serve(siteDir, octetStreamTypes);
  try {
    const page = await browser.newPage({ viewport: { width: pageWidth, height: pageHeight } });
    await page.goto(`${siteOf(server)}/seilwelle.html`);
    await firstFrame(page);
    await noMessageAppears(page, 'served with everything but the page as octet-stream, no message box appears');
    await page.close();
  } finally {
    server.close();
  }
}

function disjoint(a, b) {
  return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

// Where the controls in the black bands are, and whether they show.
async function bandControls(page) {
  return page.evaluate(() => {
    const box = (id) => {
      const element = document.getElementById(id);
      const { left, right, top, bottom } = element.getBoundingClientRect();
      return { shown: element.checkVisibility(), left, right, top, bottom };
    };
    return { picture: box('canvas'), hint: box('rotate-hint'), fullscreen: box('fullscreen'), bar: box('control-bar') };
  });
}

async function tapPagePixel(cdp, page, [x, y]) {
  const box = await page.evaluate((pageWidth) => {
    const { left, top, width } = document.getElementById('canvas').getBoundingClientRect();
    return { left, top, scale: width / pageWidth };
  }, pageWidth);
  const point = { x: box.left + (x + 0.5) * box.scale, y: box.top + (y + 0.5) * box.scale };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A tablet in landscape, then a phone in portrait.
async function touchScreens(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(url);
  await firstFrame(page);
  await tapPagePixel(cdp, page, fixedEndClick);
  await waitForColour(page, fixedEndFace, selectedFace, 'a tap on "fest" selects it');
  await tapPagePixel(cdp, page, looseEndClick);
  await page.waitForTimeout(60);
  await tapPagePixel(cdp, page, looseEndClick);
  await waitForColour(page, looseEndFace, selectedLooseFace, 'a double tap on "lose" selects it');
  check(await page.evaluate(() => visualViewport.scale === 1), 'a double tap does not zoom the page');
  // Chromium never zooms a page laid out for the device's width; Safari does, unless told so.
  check(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).touchAction === 'manipulation'),
    'the canvas lets touches pan but not zoom by double tap');
  check(await page.evaluate(() => !document.getElementById('canvas').dispatchEvent(
    new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))), 'a long press opens no context menu');

  let bands = await bandControls(page);
  check(!bands.hint.shown, 'at 1024 x 768 there is no hint to turn the device');
  check(bands.fullscreen.shown && disjoint(bands.fullscreen, bands.picture) && bands.fullscreen.top >= bands.picture.bottom,
    'at 1024 x 768 "Vollbild" shows in the band below the picture');
  await page.screenshot({ path: path.join(buildDir, 'browser-1024x768.png') });

  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(100);
  bands = await bandControls(page);
  check(bands.hint.shown && bands.hint.top >= bands.bar.bottom && bands.hint.bottom <= 844,
    'at 390 x 844 "Bitte das Gerät quer halten" shows under the picture and the control bar');
  check((await page.textContent('#rotate-hint')) === 'Bitte das Gerät quer halten', 'the hint says to turn the device');
  check(!bands.fullscreen.shown || disjoint(bands.fullscreen, bands.picture), 'at 390 x 844 "Vollbild" stays off the picture');
  await page.screenshot({ path: path.join(buildDir, 'browser-390x844.png') });
  await context.close();
}

// On a projector the bands are thin; whatever shows stays off the picture, and "Vollbild" works.
async function projector(page) {
  await page.setViewportSize({ width: 1920, height: 1080 });
  await page.waitForTimeout(100);
  const bands = await bandControls(page);
  check(!bands.hint.shown, 'at 1920 x 1080 there is no hint to turn the device');
  check(bands.fullscreen.shown && disjoint(bands.fullscreen, bands.picture), 'at 1920 x 1080 "Vollbild" shows beside the picture');
  await page.screenshot({ path: path.join(buildDir, 'browser-1920x1080.png') });
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: waitMs });
  pass('"Vollbild" makes the page fullscreen');
  check(!(await page.isVisible('#fullscreen')), 'in fullscreen the control goes away');
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForSelector('#fullscreen', { state: 'visible', timeout: waitMs });
  pass('after fullscreen the control comes back');
}

// Served, the page offers the manifest and keeps itself with the service worker; a reload without
// a network still starts the program. The page's network emulation does not reach the service
// worker's own fetches, so the server also stops.
async function installsAndRunsOffline(browser) {
  const server = await serve(siteDir);
  const context = await browser.newContext({ viewport: { width: pageWidth, height: pageHeight } });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await page.goto(`${siteOf(server)}/seilwelle.html`);
    await firstFrame(page);
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.url.endsWith('/seilwelle.webmanifest') && manifest.errors.length === 0,
      'the page links its manifest, which parses without errors' + manifest.errors.map((e) => ': ' + e.message).join(''));
    const app = JSON.parse(manifest.data);
    check(app.name === pageTitle && app.lang === 'de' && app.display === 'fullscreen' && app.orientation === 'landscape',
      'the manifest names the app in German, fullscreen and landscape');
    for (const icon of app.icons) {
      const type = await page.evaluate(async (src) => {
        const response = await fetch(src);
        return response.ok ? response.headers.get('Content-Type') : 'missing';
      }, icon.src);
      check(type === 'image/png', `the icon ${icon.src} (${icon.sizes}) is there`);
    }
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: waitMs });
    pass('the service worker controls the page');
    // A test browser's profile is private, which alone keeps it from installing anything.
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const blocking = installabilityErrors.map((error) => error.errorId).filter((id) => id !== 'in-incognito');
    check(blocking.length === 0, 'the browser could install the page as an app' + (blocking.length ? ': ' + blocking.join(', ') : ''));
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await new Promise((resolve) => server.close(resolve));
    await page.reload();
    await firstFrame(page);
    await clickPagePixel(page, narrowHumpClick);
    await waitForColour(page, narrowHumpFace, selectedFace, 'reloaded offline, the program starts and answers clicks');
  } finally {
    await context.close();
    server.close();
  }
}

async function main() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const server = await serve(siteDir);
  const browser = await chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic'],
  });
  try {
    const site = siteOf(server);
    const page = await browser.newPage({ viewport: { width: pageWidth, height: pageHeight } });
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
    await page.goto(`${site}/seilwelle.html`);
    await firstFrame(page);
    const startFrame = await canvasDigest(page);
    await pageDescribesItself(page);
    await narrowHumpRunsRight(page);
    await keysCloseInfoScreen(page);
    await stepModeWaitsForClicks(page);
    await scaledClickHitsFixedEnd(page);
    await projector(page);
    await typedEEnds(page);
    await restartGivesStartFrame(page, startFrame);
    check(problems.length === 0, 'no script errors' + (problems.length ? ': ' + problems.join('; ') : ''));
    await runsFromFile(browser);
    await runsFromOctetStreamServer(browser);
    await touchScreens(browser, `${site}/seilwelle.html`);
    await installsAndRunsOffline(browser);
    await missingCanvasIsReported(browser, `${site}/no-canvas.html`);
    await brokenBrowsersAreToldInGerman(browser, `${site}/seilwelle.html`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().then(() => {
  console.log(`browser: ${passedChecks} passed, 0 failed`);
}).catch((error) => {
  console.error('FAIL - ' + error.message);
  console.log(`browser: ${passedChecks} passed, 1 failed`);
  process.exit(1);
});
