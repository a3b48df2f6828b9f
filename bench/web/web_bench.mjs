// Main-thread CPU and frames in Chromium (CDP Performance.getMetrics, TaskDuration), on a machine of
// full speed and under CDP CPU throttling (Emulation.setCPUThrottlingRate), as on a slow school
// laptop: the browser build animating the sine at 16 ms beside a bare page that converts and puts a
// whole frame every 16 ms, frames put per second and CPU per frame; and the browser build at rest,
// where a frame changes nothing, frames put and CPU per second. Runs alternate; medians.
// Given a BASELINE_WEB_DIR (another build's build-web, e.g. an older commit's), the page with its
// tools is also measured beside that build's page and the bare page in the window sizes of
// `toolsViewports`: CPU per frame at full speed, frames per second at 4x throttling on the largest,
// at rest the style recalculations and the page's own timers per second (the program's own waits
// counted apart, tests/web/support/timers.mjs), and at full speed on the largest the page without
// its panel under the rope and with "Nur Bild".
//   node bench/web/web_bench.mjs BUILD_WEB_DIR [RUNS] [SECONDS] [BASELINE_WEB_DIR]
// WEB_BENCH_PARTS=throttling,tools (the default: both) chooses the parts.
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
const { timerWatch } = await import('../../tests/web/support/timers.mjs');

const [buildDir, runsArg, secondsArg, baselineDir] = process.argv.slice(2);
const parts = (process.env.WEB_BENCH_PARTS || 'throttling,tools').split(',');
const runs = Number(runsArg || 3);
const seconds = Number(secondsArg || 10);
const throttlingRates = [1, 4, 6];  // 1 is full speed; CDP's rate N makes the page's CPU N times slower
const pageWidth = 1022;
const pageHeight = 480;
const viewport = { width: 1280, height: 720 };
// The page with its tools: the page's own size and a projector's, and the throttled rate there.
const toolsViewports = [{ width: 1022, height: 480 }, { width: 1920, height: 1080 }];
const toolsThrottlingRate = 4;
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

const pageUrl = (dir) => 'file://' + path.resolve(dir, 'site', 'seilwelle.html');
const program = pageUrl(buildDir);
// The bare page opened from a file as the program is, so that the frame counter goes in the same
// way (a page set by setContent does not run the init script).
const bareDir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-bench-'));
const bareFile = path.join(bareDir, 'bare.html');
fs.writeFileSync(bareFile, barePage);

async function openProgram(page, url = program) {
  await page.goto(url);
  await page.waitForTimeout(programStartMs);
}

// The pages are opened at full speed and throttled only once they run, so that the program's start
// (compiling its WebAssembly) and the clicks that set it up are the same at every rate.
// pressed: the page's buttons pressed first (by selector, where the page has them), to tell
// apart what a part of the page costs.
const sineOf = (url, pressed = []) => async (page) => {
  await openProgram(page, url);
  for (const selector of pressed) if (await page.$(selector)) await page.click(selector);
  await clickPagePixel(page, sineClick);
  await clickPagePixel(page, fasterClick);
};
// The page's parts measured apart at the largest size: without the panel under the rope, and
// with "Nur Bild", the tools hidden.
const toolsParts = { 'no rope panel': ['#rope-panel-toggle'], 'Nur Bild': ['#tools-toggle'] };
const restOf = (url) => (page) => openProgram(page, url);  // started and never clicked: the rope lies still
const pages = {
  sine16: sineOf(program),
  bare: (page) => page.goto('file://' + bareFile),
  rest32: restOf(program),
};

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
let browserVersion = '';

// Main-thread seconds and frames put over `seconds`, on a page set up by open, at CPU rate `rate`.
// A browser of its own for every measurement: a page opened after another one had closed did not
// get the focus the program needs for clicks.
async function measurePage(open, rate, size = viewport) {
  const browser = await chromium.launch({ executablePath, args: ['--disable-gpu', '--no-first-run'] });
  browserVersion = browser.version();
  const context = await browser.newContext({ viewport: size });
  const page = await context.newPage();
  await page.addInitScript(countFrames);
  await page.addInitScript(timerWatch);
  const session = await context.newCDPSession(page);
  await session.send('Performance.enable');
  await open(page);
  await session.send('Emulation.setCPUThrottlingRate', { rate });
  await page.waitForTimeout(measureSettleMs);
  const metrics = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics
    .map(({ name, value }) => [name, value]));
  const clock = () => page.evaluate(() => ({ frames: window.framesPut, timers: timerWatch.pageTimers.length,
    waits: timerWatch.programWaits, animationFrames: timerWatch.animationFrames.length }));
  const [before, clockBefore] = [await metrics(), await clock()];
  await page.waitForTimeout(seconds * 1000);
  const [after, clockAfter] = [await metrics(), await clock()];
  await browser.close();
  const cpu = after.TaskDuration - before.TaskDuration;
  const frames = clockAfter.frames - clockBefore.frames;
  return {
    frames,
    framesPerSecond: frames / seconds,
    cpuPerSecond: cpu / seconds,
    msPerFrame: frames ? (cpu * 1000) / frames : 0,
    styleRecalcsPerSecond: (after.RecalcStyleCount - before.RecalcStyleCount) / seconds,
    // The page's own timers and animation frames, not the program's waits; the test's reads of
    // its counters above are neither.
    pageTimersPerSecond: (clockAfter.timers - clockBefore.timers + clockAfter.animationFrames -
      clockBefore.animationFrames) / seconds,
    programWaitsPerSecond: (clockAfter.waits - clockBefore.waits) / seconds,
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

// The page with its tools beside the baseline build's page and the bare page, one right after the
// other: the sine's CPU per frame at full speed in each window size, its frames per second under
// throttling in the largest, and at rest the style recalculations and timers.
async function measureTools() {
  const baseline = pageUrl(baselineDir);
  const result = {};
  const sineAll = async (rate, size) => {
    const seilwelle = await measurePage(pages.sine16, rate, size);
    const base = await measurePage(sineOf(baseline), rate, size);
    const bare = await measurePage(pages.bare, rate, size);
    if (seilwelle.frames === 0 || base.frames === 0) throw new Error('the sine did not start: have the panel buttons moved?');
    return { seilwelle, base, bare };
  };
  for (const size of toolsViewports) result[`full ${size.width}x${size.height}`] = await sineAll(1, size);
  const largest = toolsViewports.at(-1);
  result[`${toolsThrottlingRate}x ${largest.width}x${largest.height}`] = await sineAll(toolsThrottlingRate, largest);
  for (const [part, pressed] of Object.entries(toolsParts)) {
    const seilwelle = await measurePage(sineOf(program, pressed), 1, largest);
    const base = await measurePage(sineOf(baseline), 1, largest);
    const bare = await measurePage(pages.bare, 1, largest);
    result[`${part} ${largest.width}x${largest.height}`] = { seilwelle, base, bare };
  }
  result.rest = { seilwelle: await measurePage(pages.rest32, 1, largest), base: await measurePage(restOf(baseline), 1, largest) };
  return result;
}

const sineRuns = new Map(throttlingRates.map((rate) => [rate, []]));
const restRuns = new Map(throttlingRates.map((rate) => [rate, []]));
const toolsRuns = [];
try {
  for (let run = 0; run < runs; run++) {
    if (parts.includes('throttling')) {
      for (const rate of throttlingRates) {
        sineRuns.get(rate).push(await measureSine(rate));
        restRuns.get(rate).push(await measureRest(rate));
      }
    }
    if (parts.includes('tools') && baselineDir) toolsRuns.push(await measureTools());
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
if (parts.includes('throttling')) {
  console.log('sine: the program animating the sine at 16 ms; bare: a page that converts and puts a whole frame ' +
    'every 16 ms; rest: the program with the rope still');
  console.log(columns.map(([heading]) => heading).join('  '));
  for (const rate of throttlingRates) {
    const cells = columns.map(([heading, figure]) =>
      figure(rate, sineRuns.get(rate), restRuns.get(rate)).padStart(heading.length));
    console.log(cells.join('  '));
  }
}

// Each ratio is the median of the runs' own ratios.
function printTools() {
  console.log(`the page with its tools beside ${baselineDir}'s page and the bare page, the sine at 16 ms:`);
  console.log('where               ms/fr  base ms/fr  bare ms/fr  /base  /bare   fr/s  base fr/s  bare fr/s  fr/bare');
  for (const where of Object.keys(toolsRuns[0]).filter((key) => key !== 'rest')) {
    const of = (page, key) => median(toolsRuns.map((run) => run[where][page][key]));
    const ratio = (page, other, key) => median(toolsRuns.map((run) => run[where][page][key] / run[where][other][key]));
    console.log([where.padEnd(18), of('seilwelle', 'msPerFrame').toFixed(2).padStart(6),
      of('base', 'msPerFrame').toFixed(2).padStart(11), of('bare', 'msPerFrame').toFixed(2).padStart(11),
      ratio('seilwelle', 'base', 'msPerFrame').toFixed(2).padStart(6), ratio('seilwelle', 'bare', 'msPerFrame').toFixed(2).padStart(6),
      of('seilwelle', 'framesPerSecond').toFixed(1).padStart(6), of('base', 'framesPerSecond').toFixed(1).padStart(10),
      of('bare', 'framesPerSecond').toFixed(1).padStart(10),
      ratio('seilwelle', 'bare', 'framesPerSecond').toFixed(2).padStart(8)].join(' '));
  }
  console.log('at rest       style recalcs/s  page timers and animation frames/s  program waits/s  CPU s/s');
  for (const page of ['seilwelle', 'base']) {
    const of = (key) => median(toolsRuns.map((run) => run.rest[page][key]));
    console.log([page.padEnd(13), of('styleRecalcsPerSecond').toFixed(2).padStart(15),
      of('pageTimersPerSecond').toFixed(2).padStart(35), of('programWaitsPerSecond').toFixed(1).padStart(16),
      of('cpuPerSecond').toFixed(4).padStart(8)].join(' '));
  }
}
if (toolsRuns.length) printTools();
