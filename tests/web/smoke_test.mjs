// Runs the browser build in Chromium as a user would: loads the page, reads the canvas, clicks panel
// buttons at scale 1 and scale 2, types keys; and loads a page without a canvas.
// Usage: node smoke_test.mjs BUILD_DIR (screenshots land there as browser-*.png)
import { execFileSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

const pageWidth = 1022;
const pageHeight = 480;
const ground = 0xdcdcdc;
const black = 0x000000;
const selectedFace = 0xff0080;
const greyFace = 0xdcdcdc;
// Panel points on button faces, clear of labels and pictures.
const narrowHumpClick = [27, 462];
const narrowHumpFace = [40, 458];
const fixedEndClick = [760, 462];
const fixedEndFace = [741, 454];
const looseEndFace = [790, 454];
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

const contentTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// The program's page, and the same page without its canvas at /no-canvas.html.
function serve(root) {
  const server = http.createServer(async (request, response) => {
    const name = path.basename(new URL(request.url, 'http://localhost').pathname);
    const withoutCanvas = name === 'no-canvas.html';
    try {
      let body = await readFile(path.join(root, withoutCanvas ? 'seilwelle.html' : name));
      if (withoutCanvas) body = body.toString().replace(/<canvas[^>]*><\/canvas>/, '');
      response.writeHead(200, { 'Content-Type': contentTypes[path.extname(name)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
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
  check((await page.title()) === 'seilwelle', 'the page is titled with the program name');
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(size[0] === pageWidth && size[1] === pageHeight, `the canvas holds ${pageWidth} x ${pageHeight} pixels`);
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
  // A window wider than the picture's aspect: bars left and right, the canvas twice its size between.
  await page.setViewportSize({ width: 2 * pageWidth + 200, height: 2 * pageHeight });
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
  await page.keyboard.press('e');
  await page.waitForSelector('#message', { state: 'visible', timeout: waitMs });
  check((await page.textContent('#message')) === 'Programm beendet', '"e" ends the program and the page says so');
}

async function missingCanvasIsReported(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForSelector('#message', { state: 'visible', timeout: waitMs });
  const text = await page.textContent('#message');
  check(text.startsWith('seilwelle: cannot open the window: no canvas'), `a page without a canvas says why: "${text}"`);
  await page.close();
}

async function main() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const server = await serve(buildDir);
  const browser = await chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic'],
  });
  try {
    const site = `http://127.0.0.1:${server.address().port}`;
    const page = await browser.newPage({ viewport: { width: pageWidth, height: pageHeight } });
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
    await page.goto(`${site}/seilwelle.html`);
    await firstFrame(page);
    await narrowHumpRunsRight(page);
    await keysCloseInfoScreen(page);
    await stepModeWaitsForClicks(page);
    await scaledClickHitsFixedEnd(page);
    await typedEEnds(page);
    check(problems.length === 0, 'no script errors' + (problems.length ? ': ' + problems.join('; ') : ''));
    await missingCanvasIsReported(browser, `${site}/no-canvas.html`);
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
