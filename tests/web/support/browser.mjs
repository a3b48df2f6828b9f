// One Chromium per test file, and for each case a browser context of its own, closed when the
// case ends, however it ends. The page's own signals are what a case waits for: data-program on
// the root element ("listening" once the program hears input), the bar's buttons enabled once the
// program's panel is drawn, data-laid-out-for on #layout once the layout has followed a resize.
import { execFileSync } from 'node:child_process';
import { after, before, describe, it } from 'node:test';
import { chromium } from 'playwright-core';
import { canvasHelpers } from './canvas.mjs';
import { pageHeight, pageWidth } from './picture.mjs';
import { caseTimeoutMs, waitMs, watchMs } from './waits.mjs';

const chromiumArguments = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--disable-quic'];

// Call at the top of a test file; the returned function gives the file's browser inside a case.
export function sharedBrowser() {
  let browser = null;
  before(async () => {
    const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
    browser = await chromium.launch({ executablePath, args: chromiumArguments });
  });
  after(() => browser?.close());
  return () => browser;
}

// A page in a fresh context (options as Playwright's newContext takes them), closed with the case.
// Its scriptErrors are the uncaught errors, its consoleErrors what the page logged as errors.
export async function openPage(t, browser, options = {}) {
  const context = await browser.newContext({ viewport: { width: pageWidth, height: pageHeight }, ...options });
  t.after(() => context.close());
  context.setDefaultTimeout(waitMs);
  await context.addInitScript(canvasHelpers);
  const page = await context.newPage();
  page.scriptErrors = [];
  page.consoleErrors = [];
  page.on('pageerror', (error) => page.scriptErrors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') page.consoleErrors.push(message.text()); });
  return page;
}

export async function programListens(page) {
  await page.waitForSelector('html[data-program="listening"]', { state: 'attached' });
}

export async function programEnded(page) {
  await page.waitForSelector('html[data-program="ended"]', { state: 'attached' });
}

// The page loaded and its program listening.
export async function openProgram(t, browser, url, options) {
  const page = await openPage(t, browser, options);
  await page.goto(url);
  await programListens(page);
  return page;
}

export const barButton = (name) => `#bar-${name}`;

export async function barReady(page) {
  await page.waitForSelector(`${barButton('i')}:not([disabled])`);
}

// The window resized and the page laid out anew for it.
export async function resizeTo(page, width, height) {
  await page.setViewportSize({ width, height });
  await page.waitForSelector(`#layout[data-laid-out-for="${width}x${height}"]`, { state: 'attached' });
}

// What must not happen is given this long to happen.
export function watch(page, ms = watchMs) {
  return page.waitForTimeout(ms);
}

// A file's cases, `concurrency` of them at a time, each bounded by caseTimeoutMs.
export function cases(name, concurrency, body) {
  describe(name, { concurrency }, body);
}

export function testCase(name, body) {
  it(name, { timeout: caseTimeoutMs }, body);
}
