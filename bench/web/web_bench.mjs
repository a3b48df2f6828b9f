// Main-thread CPU and frames in Chromium (CDP Performance.getMetrics, TaskDuration), on a machine of
// full speed and under CDP CPU throttling (Emulation.setCPUThrottlingRate), as on a slow school
// laptop: the browser build animating the sine at 16 ms beside a bare page that converts and puts a
// whole frame every 16 ms, frames put per second and CPU per frame; and the browser build at rest,
// where a frame changes nothing, frames put and CPU per second. Runs alternate; medians.
//   node bench/web/web_bench.mjs BUILD_WEB_DIR [RUNS] [SECONDS]
// Uses the playwright-core the browser test installs (tests/web/node_modules).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../tests/web/package.json'));
const { chromium } = require('playwright-core');

const [buildDir, runsArg, secondsArg] = process.argv.slice(2);
const runs = Number(runsArg || 3);
const seconds = Number(secondsArg || 10);
const throttlingRates = [1, 4, 6];  // 1 is full speed; CDP's rate N makes the page's CPU N times slower
const pageWidth = 1022;
const pageHeight = 480;
const viewport = { width: 1280, height: 720 };
const framePeriodMs = 16;
// Page pixels of the panel buttons along the bottom edge.
const sineClick = [107, 462];
const fasterClick = [304, 462];  // 32 -> 16 ms
const programStartMs = 1500;  // the WebAssembly compiled and the first frame shown
const clickSettleMs = 200;
const measureSettleMs = 1000;  // the throttled page's first slow frames left out of the measurement

// Every putImageData call in one run of script belongs to the same frame: the first counts, and a
// microtask, which runs when that script has returned, opens the next frame. Counted by time
// instead, a throttled page's puts that fall close together would merge.
const countFrames = `
  window.framesPut = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let inFrame = false;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (!inFrame) {
      window.framesPut++;
      inFrame = true;
      queueMicrotask(() => { inFrame = false; });
    }
    return put.apply(this, args);
  };`;

const barePage = `<!doctype html><canvas id="canvas" width="${pageWidth}" height="${pageHeight}"></canvas><script>
  const context = document.getElementById('canvas').getContext('2d', { alpha: false });
  const image = context.createImageData(${pageWidth}, ${pageHeight});
  const words = new Uint32Array(image.data.buffer);
  const page = new Uint32Array(${pageWidth * pageHeight}).fill(0xFFDCDCDC);
  let frame = 0;
  function step() {
    for (let i = (frame * ${pageWidth}) % page.length, n = 0; n < 20000; n++, i = (i + 1) % page.length) page[i] ^= 0x00202020;
    for (let i = 0; i < page.length; i++) {
      const argb = page[i];
      words[i] = 0xFF000000 | (argb & 0xFF00) | ((argb >> 16) & 0xFF) | ((argb & 0xFF) << 16);
    }
    context.putImageData(image, 0, 0);
    frame++;
    setTimeout(step, ${framePeriodMs});
  }
  step();
</script>`;

async function clickPagePixel(page, [x, y]) {
  const box = await page.evaluate((width) => {
    const { left, top, width: shown } = document.getElementById('canvas').getBoundingClientRect();
    return { left, top, scale: shown / width };
  }, pageWidth);
  await page.mouse.click(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale);
  await page.waitForTimeout(clickSettleMs);
}

const program = 'file://' + path.resolve(buildDir, 'site', 'seilwelle.html');
// The bare page opened from a file as the program is, so that the frame counter goes in the same
// way (a page set by setContent does not run the init script).
const bareDir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-bench-'));
const bareFile = path.join(bareDir, 'bare.html');
fs.writeFileSync(bareFile, barePage);

async function openProgram(page) {
  await page.goto(program);
  await page.waitForTimeout(programStartMs);
}

// The pages are opened at full speed and throttled only once they run, so that the program's start
// (compiling its WebAssembly) and the clicks that set it up are the same at every rate.
const pages = {
  sine16: async (page) => {
    await openProgram(page);
    await clickPagePixel(page, sineClick);
    await clickPagePixel(page, fasterClick);
  },
  bare: (page) => page.goto('file://' + bareFile),
  rest32: openProgram,  // the program started and never clicked: the rope lies still
};

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
let browserVersion = '';

// Main-thread seconds and frames put over `seconds`, on a page set up by open, at CPU rate `rate`.
// A browser of its own for every measurement: a page opened after another one had closed did not
// get the focus the program needs for clicks.
async function measurePage(open, rate) {
  const browser = await chromium.launch({ executablePath, args: ['--disable-gpu', '--no-first-run'] });
  browserVersion = browser.version();
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.addInitScript(countFrames);
  const session = await context.newCDPSession(page);
  await session.send('Performance.enable');
  await open(page);
  await session.send('Emulation.setCPUThrottlingRate', { rate });
  await page.waitForTimeout(measureSettleMs);
  const taskSeconds = async () =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const cpuBefore = await taskSeconds();
  const framesBefore = await page.evaluate(() => window.framesPut);
  await page.waitForTimeout(seconds * 1000);
  const cpu = (await taskSeconds()) - cpuBefore;
  const frames = (await page.evaluate(() => window.framesPut)) - framesBefore;
  await browser.close();
  return {
    frames,
    framesPerSecond: frames / seconds,
    cpuPerSecond: cpu / seconds,
    msPerFrame: frames ? (cpu * 1000) / frames : 0,
  };
}

// The animating sine beside the bare page, one right after the other at the same rate.
async function measureSine(rate) {
  const seilwelle = await measurePage(pages.sine16, rate);
  // No frame at all means the clicks missed the panel's buttons, not a slow page.
  if (seilwelle.frames === 0) throw new Error('the sine did not start: have the panel buttons moved?');
  const bare = await measurePage(pages.bare, rate);
  return {
    seilwelleFramesPerSecond: seilwelle.framesPerSecond,
    bareFramesPerSecond: bare.framesPerSecond,
    framesRatio: seilwelle.framesPerSecond / bare.framesPerSecond,
    seilwelleMsPerFrame: seilwelle.msPerFrame,
    bareMsPerFrame: bare.msPerFrame,
    cpuPerFrameRatio: seilwelle.msPerFrame / bare.msPerFrame,
  };
}

// The program running with the rope still: no frame should be put, and little CPU spent.
async function measureRest(rate) {
  const { frames, cpuPerSecond } = await measurePage(pages.rest32, rate);
  return { framesPut: frames, cpuPerSecond };
}

const sineRuns = new Map(throttlingRates.map((rate) => [rate, []]));
const restRuns = new Map(throttlingRates.map((rate) => [rate, []]));
try {
  for (let run = 0; run < runs; run++) {
    for (const rate of throttlingRates) {
      sineRuns.get(rate).push(await measureSine(rate));
      restRuns.get(rate).push(await measureRest(rate));
    }
  }
} finally {
  fs.rmSync(bareDir, { recursive: true });
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const medianOf = (list, key) => median(list.map((result) => result[key]));

// Each column: its heading, and the row's figure from the rate's sine and rest runs.
const columns = [
  ['CPU rate', (rate) => `${rate}x`],
  ['sine fr/s', (rate, sine) => medianOf(sine, 'seilwelleFramesPerSecond').toFixed(1)],
  ['bare fr/s', (rate, sine) => medianOf(sine, 'bareFramesPerSecond').toFixed(1)],
  ['fr ratio', (rate, sine) => medianOf(sine, 'framesRatio').toFixed(2) + 'x'],
  ['sine ms/fr', (rate, sine) => medianOf(sine, 'seilwelleMsPerFrame').toFixed(2)],
  ['bare ms/fr', (rate, sine) => medianOf(sine, 'bareMsPerFrame').toFixed(2)],
  ['CPU/fr ratio', (rate, sine) => medianOf(sine, 'cpuPerFrameRatio').toFixed(2) + 'x'],
  [`rest frames/${seconds}s`, (rate, sine, rest) => String(medianOf(rest, 'framesPut'))],
  ['rest CPU s/s', (rate, sine, rest) => medianOf(rest, 'cpuPerSecond').toFixed(4)],
];

console.log(`Chromium ${browserVersion}; cores: ${os.cpus().length}; runs: ${runs} alternating seilwelle / bare page; ` +
  `${seconds} s each`);
console.log('sine: the program animating the sine at 16 ms; bare: a page that converts and puts a whole frame ' +
  'every 16 ms; rest: the program with the rope still');
console.log(columns.map(([heading]) => heading).join('  '));
for (const rate of throttlingRates) {
  const cells = columns.map(([heading, figure]) =>
    figure(rate, sineRuns.get(rate), restRuns.get(rate)).padStart(heading.length));
  console.log(cells.join('  '));
}
