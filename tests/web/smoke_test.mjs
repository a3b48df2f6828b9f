// Runs the browser build in Chromium as a user would: loads the page, reads the canvas, clicks panel
// buttons at scale 1 and scale 2, types keys, ends and restarts the program (also by an "e" typed
// before it listens); opens the one page from file:// and from a server that sends everything as
// octet-stream; taps it on a touch screen in landscape and portrait; installs it as an app and
// reloads it offline; and loads broken pages.
// Usage: node smoke_test.mjs BUILD_DIR (the page is BUILD_DIR/site; screenshots land in BUILD_DIR
// as browser-*.png)
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { pageToolsMatchRecorder } from './page_tools_test.mjs';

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
// The native recorder, whose pictures the page's must equal.
const recorder = process.env.SEILWELLE_RECORD_TOOL ?? path.join(buildDir, 'native/record/seilwelle-record');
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
  // A window wider than the picture's aspect: the canvas twice its size, the control bar under it,
  // and the page's tools in the room beside it.
  const toolsWidth = 400;
  await page.setViewportSize({ width: 2 * pageWidth + toolsWidth, height: 2 * pageHeight + 200 });
  await page.waitForTimeout(100);
  const barHeight = await page.evaluate(() => document.getElementById('control-bar').offsetHeight);
  await page.setViewportSize({ width: 2 * pageWidth + toolsWidth, height: 2 * pageHeight + barHeight });
  await page.waitForTimeout(100);
  const { left, width, right } = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect());
  const tools = await page.evaluate(() => document.getElementById('page-tools').getBoundingClientRect().toJSON());
  check(width === 2 * pageWidth && left === 0 && tools.left >= right && tools.width === toolsWidth,
    `the canvas is scaled to twice its size, the page's tools beside it (x ${left}, width ${width}; tools ${tools.width} wide)`);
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
  await page.click(barButton('fest'));
  await waitForColour(page, fixedEndFace, selectedFace, 'and its control bar');
  await page.keyboard.press('e');
  await page.waitForSelector('#message', { state: 'visible', timeout: waitMs });
  pass('the restarted program ends on "e" too');
}

// An "e" typed while the page loads, or right after "Neu starten", before the program listens,
// was once lost in most tries; the page now keeps it for the program.
async function eTypedBeforeTheProgramListensEnds(browser, url) {
  const page = await browser.newPage();
  // The moment the page's document is there: long before the program runs.
  await page.addInitScript(() => document.addEventListener('DOMContentLoaded', () =>
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'e', code: 'KeyE', bubbles: true }))));
  await page.goto(url);
  await page.waitForSelector('#message', { state: 'visible', timeout: waitMs });
  check((await page.textContent('#message-text')) === 'Programm beendet', 'an "e" typed while the page loads ends the program');
  for (let restart = 0; restart < 3; ++restart) {
    await page.click('#restart');
    await page.keyboard.press('e');
    await page.waitForSelector('#message', { state: 'visible', timeout: waitMs });
  }
  pass('an "e" typed right after "Neu starten" ends the restarted program, three times');
  await page.close();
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
// The one file a teacher copies or uploads stays small enough for a slow school network.
const largestPage = 300 * 1024;
const largestGzippedPage = 120 * 1024;

async function pageIsSmall() {
  const page = await readFile(path.join(siteDir, 'seilwelle.html'));
  const gzipped = gzipSync(page, { level: 9 }).length;
  check(page.length < largestPage && gzipped < largestGzippedPage,
    `seilwelle.html is ${(page.length / 1024).toFixed(1)} kB, ${(gzipped / 1024).toFixed(1)} kB gzipped ` +
    `(under ${largestPage / 1024} and ${largestGzippedPage / 1024})`);
}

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
  await page.waitForSelector('#fullscreen', { state: 'hidden', timeout: waitMs });
  pass('in fullscreen the control goes away');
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

// --- The control bar ---

// The fourteen panel buttons, left to right as the panel shows them, with the German name a
// screen reader says for each.
const panelOrder = [
  ['gs', 'schmaler Buckel'], ['g', 'breiter Buckel'], ['s', 'Sinuswelle'], ['t', 'Trapez'],
  ['slower', 'langsamer'], ['faster', 'schneller'], ['step', 'Step (Einzelschritt)'], ['run', 'Run (laufen lassen)'],
  ['1', '1 Achse'], ['2', '2 Achsen'], ['3', '3 Achsen'], ['fest', 'fest (festes Ende)'], ['lose', 'lose (loses Ende)'],
  ['i', 'Info'],
];
// The classroom's screens, whose pictures are kept, and more sizes from 844 x 390 to 1920 x 1080 in
// both orientations.
const barSizes = [[844, 390], [1180, 820], [820, 1180], [1920, 1080]];
const moreBarSizes = [[390, 844], [915, 412], [1024, 768], [768, 1024], [1366, 768], [1024, 600], [1280, 720], [1600, 900], [1280, 1024], [1080, 1920]];
const smallestTarget = 44;

const barButton = (name) => `#bar-${name}`;

async function barReady(page) {
  await page.waitForSelector(`${barButton('i')}:not([disabled])`, { timeout: waitMs });
}

// Every control of the bar that shows, with its box; and the canvas's.
async function barBoxes(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const { left, right, top, bottom, width, height } = element.getBoundingClientRect();
      return { id: element.id, left, right, top, bottom, width, height };
    };
    const controls = [...document.querySelectorAll('#control-bar button')].filter((b) => b.checkVisibility()).map(box);
    return { controls, picture: box(document.getElementById('canvas')), bar: box(document.getElementById('control-bar')) };
  });
}

// Whether the canvas is shown with none but its own colours (nearest-neighbour scaling): every
// pixel of a screenshot of it is a colour the canvas holds.
async function shownCrisp(page) {
  const shot = await page.locator('#canvas').screenshot();
  return page.evaluate(async (base64) => {
    const own = new Set();
    const context = document.getElementById('canvas').getContext('2d');
    const data = context.getImageData(0, 0, context.canvas.width, context.canvas.height).data;
    for (let i = 0; i < data.length; i += 4) own.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + base64)).blob());
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    scratch.drawImage(bitmap, 0, 0);
    const shown = scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let foreign = 0;
    for (let i = 0; i < shown.length; i += 4) foreign += !own.has((shown[i] << 16) | (shown[i + 1] << 8) | shown[i + 2]);
    return foreign;
  }, shot.toString('base64'));
}

function inside(box, width, height) {
  return box.left >= 0 && box.top >= 0 && box.right <= width + 0.01 && box.bottom <= height + 0.01;
}

// Whether the picture is as large as the page's tools let it be: as large as fits above the bar; or
// smaller, so that the tools get their least room beside it or under the bar, and then exactly that
// room; or, where even that would leave its panel too small to read, at the smallest size that
// reads. The tools' least room and that size are the page's own (layout.js).
function largestBesideTools(picture, bar, tools, [width, height], least) {
  const fills = picture.width === width || picture.height + bar.height >= height - 1;
  const below = tools.top >= bar.bottom - 0.5;
  const room = below ? tools.height : tools.width;
  const leastRoom = below ? least.height : least.width;
  const gaveWay = picture.width > least.picture && Math.abs(room - leastRoom) < 1;
  const smallest = picture.width === least.picture && room < leastRoom;
  return { largest: fills || gaveWay || smallest, toolsHaveRoom: room >= leastRoom - 0.5 || (fills && picture.width <= least.picture) || smallest };
}

// At each classroom size, in step mode so that "Weiter" shows too: every control big enough and
// on the screen, the picture whole, crisp, its aspect kept and as large as the bar and the page's
// tools leave room for, and the tools their least room wherever the picture stays its own size.
async function barFitsEverySize(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await barReady(page);
  const least = await page.evaluate(() => ({ width: toolsLeastWidth, height: toolsLeastHeight,
    picture: Math.floor(smallestPictureScale * canvas.width) }));
  await page.click(barButton('step'));
  await page.waitForSelector('#advance', { state: 'visible', timeout: waitMs });
  for (const [width, height] of [...barSizes, ...moreBarSizes]) {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(150);
    const { controls, picture, bar } = await barBoxes(page);
    const at = `at ${width} x ${height}`;
    const small = controls.filter((c) => c.width < smallestTarget || c.height < smallestTarget);
    check(small.length === 0, `${at} every control is at least 44 x 44` + small.map((c) => ` (${c.id} ${c.width} x ${c.height})`).join(''));
    const off = controls.filter((c) => !inside(c, width, height));
    check(off.length === 0 && controls.length === panelOrder.length + 2,
      `${at} the ${controls.length} controls (the fourteen, "Weiter" and "Vollbild") lie on the screen` + off.map((c) => ' ' + c.id).join(''));
    check(inside(picture, width, height) && Math.abs(picture.width * pageHeight / pageWidth - picture.height) < 0.5 &&
      picture.bottom <= bar.top + 0.01, `${at} the picture is whole, above the bar, its aspect kept (${picture.width} x ${picture.height.toFixed(1)})`);
    const tools = await page.evaluate(() => document.getElementById('page-tools').getBoundingClientRect().toJSON());
    const { largest, toolsHaveRoom } = largestBesideTools(picture, bar, tools, [width, height], least);
    check(largest, `${at} the picture is as large as fits beside the tools (${picture.width} wide)`);
    check(toolsHaveRoom, `${at} the page's tools have their room (${tools.width.toFixed(0)} x ${tools.height.toFixed(0)})`);
    check((await shownCrisp(page)) === 0, `${at} the picture is shown crisp, in the canvas's own colours only`);
    if (barSizes.some(([w, h]) => w === width && h === height)) {
      await page.screenshot({ path: path.join(buildDir, `browser-bar-${width}x${height}.png`) });
    }
  }
  // Upright, the picture fills the width and the room under the bar is left for the page's tools.
  await page.setViewportSize({ width: 820, height: 1180 });
  await page.waitForTimeout(150);
  const tools = await page.evaluate(() => document.getElementById('page-tools').getBoundingClientRect().toJSON());
  const { picture, bar } = await barBoxes(page);
  check(picture.width === 820 && tools.top >= bar.bottom && tools.height > 600,
    `on an upright tablet the picture fills the width and ${tools.height.toFixed(0)} px under the bar are free`);
  await page.close();
}

// The recorder's picture of frame 1 after a click on the button in pass 0, in step mode, as the
// RGBA bytes of its PNG.
const recorderPictures = new Map();

async function recorderPicture(name) {
  if (!recorderPictures.has(name)) {
    const folder = await mkdtemp(path.join(os.tmpdir(), 'seilwelle-bar-'));
    const file = path.join(folder, 'frame.png');
    execFileSync(recorder, ['--step', '--click', `${name}@0`, '--frames', '1:1', file]);
    recorderPictures.set(name, (await readFile(file)).toString('base64'));
    await rm(folder, { recursive: true });
  }
  return recorderPictures.get(name);
}

async function waitForPicture(page, png, what) {
  await page.evaluate(async (base64) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + base64)).blob());
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    scratch.drawImage(bitmap, 0, 0);
    window.expectedPicture = scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
  }, png);
  try {
    await page.waitForFunction(() => {
      const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 1022, 480).data;
      const expected = window.expectedPicture;
      if (expected.length !== data.length) return false;
      for (let i = 0; i < data.length; ++i) if (data[i] !== expected[i]) return false;
      return true;
    }, null, { polling: 50, timeout: waitMs });
  } catch {
    throw new Error(what + ': the canvas never showed the recorder\'s picture');
  }
  pass(what);
}

// A press as a finger gives it, or as the keyboard does (the focus put on the control, then
// Enter or Space).
async function tapControl(cdp, page, selector) {
  const box = await page.locator(selector).boundingBox();
  const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function keyControl(page, selector, key) {
  await page.focus(selector);
  await page.keyboard.press(key);
}

// Each of the fourteen, tapped and by the keyboard, in step mode: the canvas shows exactly the
// recorder's next frame after the same click. "i" waits for "OK", which ends the wait early.
async function barPressesMatchRecorder(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1180, height: 820 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const ways = [
    ['tapped', (selector) => tapControl(cdp, page, selector)],
    ['by Enter', (selector) => keyControl(page, selector, 'Enter')],
    ['by Space', (selector) => keyControl(page, selector, ' ')],
  ];
  for (const [index, [name]] of panelOrder.entries()) {
    for (const [way, press] of [ways[0], ways[1 + (index % 2)]]) {
      await page.goto(url);
      await barReady(page);
      await press(barButton('step'));
      await page.waitForSelector('#advance', { state: 'visible', timeout: waitMs });
      await press(barButton(name));
      if (name === 'i') {
        await page.waitForSelector('#info-ok', { state: 'visible', timeout: waitMs });
        const shown = Date.now();
        await press('#info-ok');
        await page.waitForSelector('#advance', { state: 'visible', timeout: waitMs });
        check(Date.now() - shown < infoShowsMs / 2, `"OK" ${way} ends the info screen's wait early`);
      }
      await waitForPicture(page, await recorderPicture(name), `"${name}" ${way} gives the recorder's picture`);
    }
  }
  // "Weiter" lets the program draw exactly one frame more: the recorder's frame 2.
  await page.goto(url);
  await barReady(page);
  await tapControl(cdp, page, barButton('step'));
  await page.waitForSelector('#advance', { state: 'visible', timeout: waitMs });
  await tapControl(cdp, page, barButton('gs'));
  await waitForPicture(page, await recorderPicture('gs'), 'in step mode the narrow hump gives frame 1');
  await tapControl(cdp, page, '#advance');
  const folder = await mkdtemp(path.join(os.tmpdir(), 'seilwelle-bar-'));
  execFileSync(recorder, ['--step', '--shape', 'gs', '--frames', '2:2', path.join(folder, 'frame.png')]);
  await waitForPicture(page, (await readFile(path.join(folder, 'frame.png'))).toString('base64'), '"Weiter" gives frame 2');
  await rm(folder, { recursive: true });
  await page.waitForTimeout(300);
  check(!(await page.evaluate(() => document.getElementById('canvas').getContext('2d')
    .getImageData(0, 0, 1022, 480).data.some((v, i) => v !== window.expectedPicture[i]))), 'and no frame more');
  await context.close();
}

// The screen reader's view: fourteen buttons with their German names, the chosen ones pressed.
async function accessibleButtons(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const buttons = new Map();
  for (const node of nodes) {
    if (node.role?.value !== 'button' || node.ignored) continue;
    const pressed = node.properties?.find((p) => p.name === 'pressed')?.value.value;
    buttons.set(node.name?.value, pressed);
  }
  return buttons;
}

async function liveRegionSays(page, text, what) {
  try {
    await page.waitForFunction((text) => document.getElementById('bar-status').textContent.trim() === text, text,
      { timeout: waitMs });
  } catch {
    throw new Error(`${what}: the live region says "${await page.textContent('#bar-status')}"`);
  }
  pass(what);
}

// The page's keydowns that reach the window, where the program hears them.
async function countKeysReachingProgram(page) {
  await page.evaluate(() => {
    window.keysToProgram = [];
    window.addEventListener('keydown', (event) => window.keysToProgram.push(event.key));
  });
}

async function keysToProgram(page) {
  return page.evaluate(() => window.keysToProgram.splice(0));
}

// A keyboard and a screen reader: Tab goes through the bar in the panel's order with the focus
// shown, the accessibility tree names every control in German with its state, the live region
// tells what a press changed (and nothing while the rope just runs), no key reaches the program
// twice, and "e" still ends it.
async function keyboardAndScreenReader(browser, url) {
  const page = await browser.newPage({ viewport: { width: 1180, height: 820 } });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  const cdp = await page.context().newCDPSession(page);
  await page.goto(url);
  await barReady(page);
  await countKeysReachingProgram(page);

  const order = [];
  for (let i = 0; i < panelOrder.length; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id));
  }
  check(order.join(' ') === panelOrder.map(([name]) => 'bar-' + name).join(' '), `Tab goes through the bar in the panel's order`);
  const focus = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle + ' ' +
    parseFloat(getComputedStyle(document.activeElement).outlineWidth));
  check(focus.startsWith('solid') && parseFloat(focus.split(' ')[1]) >= 2, `the focus is shown (${focus})`);
  check((await keysToProgram(page)).length === 0, 'Tab does not reach the program');

  let buttons = await accessibleButtons(cdp);
  const missing = panelOrder.filter(([, german]) => !buttons.has(german));
  check(missing.length === 0, 'the accessibility tree names the fourteen in German' + missing.map(([, g]) => ': ' + g).join(''));
  const pressed = (german) => buttons.get(german);
  check(pressed('Run (laufen lassen)') === 'true' && pressed('3 Achsen') === 'true' && pressed('lose (loses Ende)') === 'true' &&
    pressed('Step (Einzelschritt)') === 'false' && pressed('fest (festes Ende)') === 'false' && pressed('schmaler Buckel') === 'false',
    'at the start Run, 3 Achsen and lose are pressed, the rest not');

  await keyControl(page, barButton('fest'), 'Enter');
  await liveRegionSays(page, 'Festes Ende gewählt, das Seil ist in Ruhe', 'Enter on "fest" is told');
  buttons = await accessibleButtons(cdp);
  check(pressed('fest (festes Ende)') === 'true' && pressed('lose (loses Ende)') === 'false', '"fest" is pressed now, "lose" not');
  await keyControl(page, barButton('2'), ' ');
  await liveRegionSays(page, 'Zwei Achsen gewählt, das Seil ist in Ruhe', 'Space on "2" is told');
  await keyControl(page, barButton('slower'), 'Enter');
  await liveRegionSays(page, 'Langsamer: 64 Millisekunden je Bild', '"langsamer" is told with the frame delay');
  check((await page.textContent('#speed-readout')).replace(/\s+/g, ' ') === '64 ms', 'the bar shows the frame delay');
  await keyControl(page, barButton('faster'), 'Enter');
  await liveRegionSays(page, 'Schneller: 32 Millisekunden je Bild', '"schneller" is told with the frame delay');
  check((await keysToProgram(page)).length === 0, 'Enter and Space on the bar do not reach the program');

  await keyControl(page, barButton('s'), 'Enter');
  await liveRegionSays(page, 'Sinuswelle läuft', 'a shape is told once it runs');
  buttons = await accessibleButtons(cdp);
  check(pressed('Sinuswelle') === 'true', 'the running sine wave is pressed');
  const changes = await page.evaluate(() => new Promise((resolve) => {
    let count = 0;
    const observer = new MutationObserver((records) => { count += records.length; });
    observer.observe(document.getElementById('bar-status'), { childList: true, characterData: true, subtree: true });
    setTimeout(() => { observer.disconnect(); resolve(count); }, 1500);
  }));
  check(changes === 0, 'while the sine wave runs the live region stays still');

  await keyControl(page, barButton('step'), 'Enter');
  await liveRegionSays(page, 'Einzelschritt gewählt: „Weiter“ zeigt den nächsten Schritt', '"Step" is told');
  const toldStep = async () => {
    await page.waitForFunction(() => /^Einzelschritt: Schritt \d+$/.test(document.getElementById('bar-status').textContent.trim()),
      null, { timeout: waitMs });
    return Number((await page.textContent('#bar-status')).match(/\d+/)[0]);
  };
  await keyControl(page, '#advance', 'Enter');
  const firstStep = await toldStep();
  await page.evaluate(() => { document.getElementById('bar-status').textContent = ''; });
  await page.keyboard.press('Enter');
  const nextStep = await toldStep();
  check(nextStep === firstStep + 1 && (await page.textContent('#step-number')).includes(String(nextStep)),
    `"Weiter" is told with the step shown (Schritt ${firstStep}, then ${nextStep})`);
  check((await keysToProgram(page)).length === 0, 'nor do they on "Weiter"');

  await keyControl(page, barButton('i'), 'Enter');
  await page.waitForSelector('#info-ok', { state: 'visible', timeout: waitMs });
  await liveRegionSays(page, 'Info: An einem losen Ende wird ein Wellenberg als Berg reflektiert, an einem festen ' +
    'Ende als Tal. Schließen mit „OK“.', 'the info screen is told');
  check((await keysToProgram(page)).length === 0, 'Enter on "Info" does not reach the program');
  check(await page.evaluate(() => document.activeElement.id) === 'info-ok', '"OK" takes the focus from "Info"');
  await page.keyboard.press('Enter');
  await liveRegionSays(page, 'Info geschlossen', '"OK" is told');
  await page.waitForSelector('#info-ok', { state: 'hidden', timeout: waitMs });
  check(await page.evaluate(() => document.activeElement.id) === 'bar-i', 'and gives it back to "Info"');
  check((await keysToProgram(page)).join() === 'Enter', 'Enter on "OK" reaches the program once, as the key that ends the wait');

  // A field the page may hold keeps what is typed into it, "e" too.
  await page.evaluate(() => {
    const field = document.createElement('input');
    field.id = 'test-field';
    document.getElementById('page-tools').appendChild(field);
  });
  await page.focus('#test-field');
  await page.keyboard.type('e 1e3');
  check((await page.inputValue('#test-field')) === 'e 1e3' && (await keysToProgram(page)).length === 0 &&
    !(await page.isVisible('#message')), 'keys typed into a field of the page stay there, "e" too');
  await page.evaluate(() => document.getElementById('test-field').remove());

  // In step mode the wait reads keys on and only the last before a press counts, so "e" is tried running.
  await keyControl(page, barButton('run'), 'Enter');
  await liveRegionSays(page, 'Laufen lassen gewählt', '"Run" is told');
  await page.keyboard.press('x');
  check((await keysToProgram(page)).join() === 'x', 'a letter typed on the bar reaches the program once');
  await page.keyboard.press('e');
  await page.waitForSelector('#message', { state: 'visible', timeout: waitMs });
  check((await page.textContent('#message-text')) === 'Programm beendet', '"e" typed on the bar ends the program');
  check(await page.evaluate(() => [...document.querySelectorAll('#panel-controls button')].every((b) => b.disabled)),
    'the ended program\'s bar is off');
  check(problems.length === 0, 'no script errors' + (problems.length ? ': ' + problems.join('; ') : ''));
  await page.close();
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
    await pageIsSmall();
    await runsFromFile(browser);
    await runsFromOctetStreamServer(browser);
    await touchScreens(browser, `${site}/seilwelle.html`);
    await installsAndRunsOffline(browser);
    await eTypedBeforeTheProgramListensEnds(browser, `${site}/seilwelle.html`);
    await missingCanvasIsReported(browser, `${site}/no-canvas.html`);
    await brokenBrowsersAreToldInGerman(browser, `${site}/seilwelle.html`);
    await barFitsEverySize(browser, `${site}/seilwelle.html`);
    await keyboardAndScreenReader(browser, `${site}/seilwelle.html`);
    await barPressesMatchRecorder(browser, pathToFileURL(path.join(siteDir, 'seilwelle.html')).href);
    await pageToolsMatchRecorder(browser, pathToFileURL(path.join(siteDir, 'seilwelle.html')).href,
      { check, pass, recorder, buildDir });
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
