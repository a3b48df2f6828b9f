// Main-thread CPU per frame in Chromium (CDP Performance.getMetrics, TaskDuration): the browser
// build animating the sine at 16 ms beside a bare page that converts and puts a whole frame every
// 16 ms; and the browser build at rest, where a frame changes nothing. Runs alternate; medians.
//   node bench/web/web_bench.mjs BUILD_WEB_DIR [RUNS] [SECONDS]
// Uses the playwright-core the browser test installs (tests/web/node_modules).
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../tests/web/package.json'));
const { chromium } = require('playwright-core');

const [buildDir, runsArg, secondsArg] = process.argv.slice(2);
const runs = Number(runsArg || 3);
const seconds = Number(secondsArg || 10);
const pageWidth = 1022;
const pageHeight = 480;

// Every putImageData call within a few milliseconds of the last belongs to the same frame.
const countFrames = `
  window.framesPut = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let last = -1e9;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const now = performance.now();
    if (now - last > 4) window.framesPut++;
    last = now;
    return put.apply(this, args);
  };`;

const barePage = `<!doctype html><canvas id="canvas" width="${pageWidth}" height="${pageHeight}"></canvas><script>
  const context = document.getElementById('canvas').getContext('2d', { alpha: false });
  const image = context.createImageData(${pageWidth}, ${pageHeight});
  const words = new Uint32Array(image.data.buffer);
  const page = new Uint32Array(${pageWidth * pageHeight}).fill(0xFFDCDCDC);
  let frame = 0;
  function step() {
    for (let i = (frame * 1022) % page.length, n = 0; n < 20000; n++, i = (i + 1) % page.length) page[i] ^= 0x00202020;
    for (let i = 0; i < page.length; i++) {
      const argb = page[i];
      words[i] = 0xFF000000 | (argb & 0xFF00) | ((argb >> 16) & 0xFF) | ((argb & 0xFF) << 16);
    }
    context.putImageData(image, 0, 0);
    frame++;
    window.framesPut = frame;
    setTimeout(step, 16);
  }
  step();
</script>`;

async function clickPagePixel(page, [x, y]) {
  const box = await page.evaluate((width) => {
    const { left, top, width: shown } = document.getElementById('canvas').getBoundingClientRect();
    return { left, top, scale: shown / width };
  }, pageWidth);
  await page.mouse.click(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale);
  await page.waitForTimeout(200);
}

async function measure(browser, open) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.addInitScript(countFrames);
  const session = await context.newCDPSession(page);
  await session.send('Performance.enable');
  await open(page);
  await page.waitForTimeout(1000);
  const taskSeconds = async () =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await taskSeconds();
  const framesBefore = await page.evaluate(() => window.framesPut);
  await page.waitForTimeout(seconds * 1000);
  const after = await taskSeconds();
  const framesAfter = await page.evaluate(() => window.framesPut);
  await context.close();
  const frames = framesAfter - framesBefore;
  return { cpuPerSecond: (after - before) / seconds, msPerFrame: frames ? ((after - before) * 1000) / frames : 0, frames };
}

const program = 'file://' + path.resolve(buildDir, 'site', 'seilwelle.html');
const cases = {
  bare: (page) => page.setContent(barePage),
  sine16: async (page) => {
    await page.goto(program);
    await page.waitForTimeout(1500);
    await clickPagePixel(page, [107, 462]);  // the sine
    await clickPagePixel(page, [304, 462]);  // faster: 32 -> 16 ms
  },
  rest32: async (page) => {
    await page.goto(program);
    await page.waitForTimeout(1500);
  },
};

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const results = Object.fromEntries(Object.keys(cases).map((name) => [name, []]));
// A browser of its own for every measurement: a page opened after another one had closed did
// not get the focus the program needs for clicks.
for (let run = 0; run < runs; run++) {
  for (const [name, open] of Object.entries(cases)) {
    const browser = await chromium.launch({ executablePath, args: ['--disable-gpu', '--no-first-run'] });
    results[name].push(await measure(browser, open));
    await browser.close();
  }
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
console.log(`cores: ${(await import('node:os')).cpus().length}; runs: ${runs} alternating; ${seconds} s each`);
for (const [name, list] of Object.entries(results)) {
  console.log(`${name.padEnd(8)} main-thread cpu/s ${median(list.map((r) => r.cpuPerSecond)).toFixed(4)}  ` +
    `ms/frame ${median(list.map((r) => r.msPerFrame)).toFixed(3)}  frames ${median(list.map((r) => r.frames))}`);
}
