// The SCORM package's SCO as a learning platform runs it: a small platform page offering the
// SCORM 1.2 API, with the SCO two frames down (the platform's player frame, then the SCO's), in
// Chromium; the SCO must find the API, begin, report completed once the program has run and
// finish when the learner leaves, whether the program was ended with "e" or left running; a
// learner who completed it before stays completed. Opened alone, without a platform, the page
// must run as the plain page does.
// The package is SEILWELLE_SCORM_PACKAGE, unpacked (imsmanifest.xml and the page); without it,
// one is made from the browser build's page as the release makes it.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { cases, openPage, programEnded, programListens, sharedBrowser, testCase, watch } from './support/browser.mjs';
import { firstFrame } from './support/canvas.mjs';
import { check, noScriptErrors, waitUntil } from './support/checks.mjs';
import { groundPoint } from './support/picture.mjs';
import { serve } from './support/server.mjs';
import { pagePath, scormMaker } from './support/site.mjs';

const run = promisify(execFile);
const browser = sharedBrowser();

// The platform's two pages: the course page holding the API, and its player frame holding the SCO.
// The course page's ?status= is the lesson status the platform kept from an earlier visit.
const platformPages = (sco) => ({
  'platform.html': async () => `<!doctype html><meta charset="utf-8"><title>Lernplattform</title>
<script>
  window.scormCalls = [];
  const values = { 'cmi.core.lesson_status': new URLSearchParams(location.search).get('status') ?? 'not attempted' };
  const record = (name, result) => (...args) => { scormCalls.push([name, ...args]); return result(...args); };
  window.scormValues = values;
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
  'player.html': async () => `<!doctype html><meta charset="utf-8">
<iframe id="sco" src="${sco}" style="width:1080px;height:600px;border:0" allow="fullscreen"></iframe>`,
});

let packageDir = null;
let madePackage = null;
let sco = null;
let platform = null;

// The release's own packer, on the build's page, unpacked into a scratch folder.
async function makePackage() {
  madePackage = await mkdtemp(path.join(os.tmpdir(), 'seilwelle-scorm-'));
  const zip = path.join(madePackage, 'package.zip');
  const now = String(Math.floor(Date.now() / 1000));
  await run('python3', [scormMaker, pagePath, '0', now, zip]);
  await run('python3', ['-m', 'zipfile', '-e', zip, path.join(madePackage, 'unpacked')]);
  return path.join(madePackage, 'unpacked');
}

// The SCO's page as the manifest names it.
async function scoHref() {
  const manifest = await readFile(path.join(packageDir, 'imsmanifest.xml'), 'utf8');
  const resource = manifest.match(/<resource\b[^>]*adlcp:scormtype="sco"[^>]*>/);
  const href = resource && resource[0].match(/\bhref="([^"]+)"/);
  if (!href) throw new Error('the manifest names no SCO');
  return href[1];
}

before(async () => {
  packageDir = process.env.SEILWELLE_SCORM_PACKAGE ? path.resolve(process.env.SEILWELLE_SCORM_PACKAGE) : await makePackage();
  sco = await scoHref();
  platform = await serve(packageDir, { types: { '.html': 'text/html' }, made: platformPages(sco) });
});
after(async () => {
  await platform?.stop();
  if (madePackage) await rm(madePackage, { recursive: true, force: true });
});

async function scoFrame(page) {
  await waitUntil(page.waitForFunction(() => document.getElementById('player')?.contentDocument
    ?.getElementById('sco')?.contentDocument?.documentElement.dataset.program === 'listening'),
  'the SCO\'s program starts in its frame');
  return page.frames().find((candidate) => candidate.url().endsWith('/' + sco));
}

const calls = (page) => page.evaluate(() => window.scormCalls);
const callIndex = (list, name, ...args) =>
  list.findIndex((call) => call[0] === name && args.every((arg, i) => call[i + 1] === arg));

// The learner goes elsewhere, which the platform does by loading another page into the frame.
async function leave(page) {
  await page.evaluate(() => { document.getElementById('player').contentDocument.getElementById('sco').src = 'about:blank'; });
  await waitUntil(page.waitForFunction(() => window.scormCalls.some((call) => call[0] === 'LMSFinish')),
    'the SCO finishes when the learner leaves');
  await watch(page);  // for a second LMSFinish, or any call after it
}

// One visit to the platform: the SCO started, the program left running or ended with "e", and
// then the learner leaves.
async function visit(t, endWithE) {
  const how = endWithE ? 'ended with "e"' : 'left running';
  const page = await openPage(t, browser(), { viewport: { width: 1200, height: 700 } });
  await page.goto(`${platform.url}/platform.html`);
  const frame = await scoFrame(page);
  await firstFrame(frame, `${how}: `);
  let list = await calls(page);
  check(callIndex(list, 'LMSInitialize', '') === 0, `${how}: the SCO calls LMSInitialize("") first`);
  check(callIndex(list, 'LMSSetValue', 'cmi.core.lesson_status', 'incomplete') > 0,
    `${how}: the attempt begun is reported incomplete`);
  check(callIndex(list, 'LMSFinish', '') < 0, `${how}: no LMSFinish while the learner is there`);
  if (endWithE) {
    await frame.click('#canvas', { position: { x: groundPoint[0], y: groundPoint[1] } });
    await page.keyboard.press('e');
    await programEnded(frame);
    list = await calls(page);
    check(callIndex(list, 'LMSSetValue', 'cmi.core.lesson_status', 'completed') > 0,
      `${how}: the program's end reports completed at once`);
  }
  await leave(page);
  list = await calls(page);
  const completed = callIndex(list, 'LMSSetValue', 'cmi.core.lesson_status', 'completed');
  const finish = callIndex(list, 'LMSFinish', '');
  check(completed > 0 && completed < finish, `${how}: completed is reported before LMSFinish`);
  check(finish === list.length - 1, `${how}: LMSFinish("") is the last call, made once`);
  const time = list.find((call) => call[0] === 'LMSSetValue' && call[1] === 'cmi.core.session_time');
  check(time && /^\d{4}:\d{2}:\d{2}\.\d{2}$/.test(time[2]), `${how}: the session time is a SCORM 1.2 time span`);
  noScriptErrors(page);
}

cases('the SCO on a learning platform', 3, () => {
  testCase('a visit whose program is ended with "e" begins, completes and finishes', (t) => visit(t, true));
  testCase('a visit whose program is left running begins, completes and finishes', (t) => visit(t, false));

  // A learner who finished before stays finished: coming back is no new attempt begun.
  testCase('a learner who completed it before stays completed', async (t) => {
    const page = await openPage(t, browser(), { viewport: { width: 1200, height: 700 } });
    await page.goto(`${platform.url}/platform.html?status=completed`);
    await firstFrame(await scoFrame(page), 'coming back: ');
    check(callIndex(await calls(page), 'LMSSetValue', 'cmi.core.lesson_status', 'incomplete') < 0,
      'coming back after completing, the attempt is not reported incomplete');
    await leave(page);
    check(callIndex(await calls(page), 'LMSSetValue', 'cmi.core.lesson_status', 'incomplete') < 0 &&
      (await page.evaluate(() => window.scormValues['cmi.core.lesson_status'])) === 'completed',
      'and after leaving again the lesson is still completed');
    noScriptErrors(page);
  });

  // Without a platform the SCO is the plain page: it runs, shows the picture and says nothing.
  testCase('alone, from file://, the SCO runs as the plain page', async (t) => {
    const page = await openPage(t, browser(), { viewport: { width: 1022, height: 600 } });
    await page.goto(pathToFileURL(path.join(packageDir, sco)).href);
    await programListens(page);
    await firstFrame(page, 'alone, from file://, the SCO shows the program\'s picture: ');
    check(!(await page.isVisible('#message')), 'alone, no message box appears');
    noScriptErrors(page, { console: true });
  });
});
