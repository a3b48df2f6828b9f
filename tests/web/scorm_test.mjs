// Runs the SCORM package's SCO as a learning platform does: a small platform page offering the
// SCORM 1.2 API, with the SCO two frames down (the platform's player frame, then the SCO's), in
// Chromium; the SCO must find the API, begin, report completed once the program has run and
// finish when the learner leaves, whether the program was ended with "e" or left running. Opened
// alone, without a platform, the page must run as the plain page does.
// Usage: node scorm_test.mjs PACKAGE_DIR (the unpacked package: imsmanifest.xml and the page)
import { execFileSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const packageDir = path.resolve(process.argv[2] ?? '.');
const waitMs = 10000;
const ground = 0xdcdcdc;
const awayFromPanel = [500, 300];

// The platform's two pages: the course page holding the API, and its player frame holding the SCO.
const platformPages = {
  'platform.html': `<!doctype html><meta charset="utf-8"><title>Lernplattform</title>
<script>
  window.scormCalls = [];
  const values = { 'cmi.core.lesson_status': 'not attempted' };
  const record = (name, result) => (...args) => { scormCalls.push([name, ...args]); return result(...args); };
  window.API = {
    LMSInitialize: record('LMSInitialize', () => 'true'),
    LMSFinish: record('LMSFinish', () => 'true'),
    LMSGetValue: record('LMSGetValue', (name) => values[name] ?? ''),
    LMSSetValue: record('LMSSetValue', (name, value) => { values[name] = value; return 'true'; }),
    LMSCommit: record('LMSCommit', () => 'true'),
    LMSGetLastError: () => '0',
    LMSGetErrorString: () => '',
    LMSGetDiagnostic: () => '',
  };
</script>
<iframe id="player" src="player.html" style="width:1100px;height:620px;border:0"></iframe>`,
  'player.html': `<!doctype html><meta charset="utf-8">
<iframe id="sco" src="SCO" style="width:1080px;height:600px;border:0" allow="fullscreen"></iframe>`,
};

let passedChecks = 0;
function check(condition, what) {
  if (!condition) throw new Error(what);
  passedChecks += 1;
  console.log('ok - ' + what);
}

// The SCO's page as the manifest names it.
async function scoHref() {
  const manifest = await readFile(path.join(packageDir, 'imsmanifest.xml'), 'utf8');
  const sco = manifest.match(/<resource\b[^>]*adlcp:scormtype="sco"[^>]*>/);
  const href = sco && sco[0].match(/\bhref="([^"]+)"/);
  if (!href) throw new Error('the manifest names no SCO');
  return href[1];
}

function serve(sco) {
  const server = http.createServer(async (request, response) => {
    const name = path.basename(new URL(request.url, 'http://localhost').pathname);
    try {
      const body = platformPages[name]?.replace('SCO', sco) ?? await readFile(path.join(packageDir, name));
      response.writeHead(200, { 'Content-Type': name.endsWith('.html') ? 'text/html' : 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function showsFirstFrame(frame) {
  await frame.waitForFunction(([x, y, colour]) => {
    const canvas = document.getElementById('canvas');
    if (!canvas) return false;
    const [r, g, b] = canvas.getContext('2d').getImageData(x, y, 1, 1).data;
    return ((r << 16) | (g << 8) | b) === colour;
  }, [...awayFromPanel, ground], { polling: 20, timeout: waitMs });
}

async function scoFrame(page, sco) {
  for (let waited = 0; waited < waitMs; waited += 50) {
    const frame = page.frames().find((candidate) => candidate.url().endsWith('/' + sco));
    if (frame) return frame;
    await page.waitForTimeout(50);
  }
  throw new Error('the SCO never loaded in its frame');
}

const calls = (page) => page.evaluate(() => window.scormCalls);
const callIndex = (list, name, ...args) =>
  list.findIndex((call) => call[0] === name && args.every((arg, i) => call[i + 1] === arg));

// One visit to the platform: the SCO started, the program left running or ended with "e", and
// then the learner goes elsewhere, which the platform does by loading another page into the frame.
async function visit(browser, site, sco, endWithE) {
  const how = endWithE ? 'ended with "e"' : 'left running';
  const page = await browser.newPage({ viewport: { width: 1200, height: 700 } });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`${site}/platform.html`);
  const frame = await scoFrame(page, sco);
  await showsFirstFrame(frame);
  let list = await calls(page);
  check(callIndex(list, 'LMSInitialize', '') === 0, `${how}: the SCO calls LMSInitialize("") first`);
  check(callIndex(list, 'LMSSetValue', 'cmi.core.lesson_status', 'incomplete') > 0,
    `${how}: the attempt begun is reported incomplete`);
  check(callIndex(list, 'LMSFinish', '') < 0, `${how}: no LMSFinish while the learner is there`);
  if (endWithE) {
    await frame.click('#canvas', { position: { x: awayFromPanel[0], y: awayFromPanel[1] } });
    await page.keyboard.press('e');
    await frame.waitForSelector('#message', { state: 'visible', timeout: waitMs });
    list = await calls(page);
    check(callIndex(list, 'LMSSetValue', 'cmi.core.lesson_status', 'completed') > 0,
      `${how}: the program's end reports completed at once`);
  }
  await page.evaluate(() => { document.getElementById('player').contentDocument.getElementById('sco').src = 'about:blank'; });
  await page.waitForFunction(() => window.scormCalls.some((call) => call[0] === 'LMSFinish'), null, { timeout: waitMs });
  await page.waitForTimeout(200);
  list = await calls(page);
  const completed = callIndex(list, 'LMSSetValue', 'cmi.core.lesson_status', 'completed');
  const finish = callIndex(list, 'LMSFinish', '');
  check(completed > 0 && completed < finish, `${how}: completed is reported before LMSFinish`);
  check(finish === list.length - 1, `${how}: LMSFinish("") is the last call, made once`);
  const time = list.find((call) => call[0] === 'LMSSetValue' && call[1] === 'cmi.core.session_time');
  check(time && /^\d{4}:\d{2}:\d{2}\.\d{2}$/.test(time[2]), `${how}: the session time is a SCORM 1.2 time span`);
  check(problems.length === 0, `${how}: no script errors` + (problems.length ? ': ' + problems.join('; ') : ''));
  await page.close();
}

// Without a platform the SCO is the plain page: it runs, shows the picture and says nothing.
async function runsAlone(browser, sco) {
  const page = await browser.newPage({ viewport: { width: 1022, height: 600 } });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  await page.goto(pathToFileURL(path.join(packageDir, sco)).href);
  await showsFirstFrame(page);
  const row0Black = await page.evaluate(() => {
    const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 1022, 1).data;
    return data.every((value, i) => i % 4 === 3 || value === 0);
  });
  check(row0Black, 'alone, from file://, the SCO shows the program\'s picture');
  check(!(await page.isVisible('#message')), 'alone, no message box appears');
  check(problems.length === 0, 'alone, no script errors' + (problems.length ? ': ' + problems.join('; ') : ''));
  await page.close();
}

async function main() {
  const sco = await scoHref();
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const server = await serve(sco);
  const browser = await chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic'],
  });
  try {
    const site = `http://127.0.0.1:${server.address().port}`;
    await visit(browser, site, sco, true);
    await visit(browser, site, sco, false);
    await runsAlone(browser, sco);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`scorm: ${passedChecks} checks passed`);
}

main().catch((error) => {
  console.error('FAIL - ' + error.message);
  console.log(`scorm: ${passedChecks} checks passed before the failure`);
  process.exit(1);
});
