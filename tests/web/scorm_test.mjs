// The SCORM package's SCO as a learning platform runs it: a small platform page offering the
// SCORM 1.2 API, with the SCO two frames down (the platform's player frame, then the SCO's), in
// Chromium. The SCO must find the API, begin and finish, whether the program was ended with "e" or
// left running, and report completed only once the learner has run a pulse into its reflection
// and back at both ends: an attempt left before that stays incomplete, with the ends done kept for
// the next visit; a learner who completed it before stays completed. Opened alone, without a
// platform, from file:// or over HTTP, the page runs as the plain page does. Nowhere does it ask
// for a file the package lacks, nor log an error; it links the guide where the package holds it.
// The package is SEILWELLE_SCORM_PACKAGE, unpacked (imsmanifest.xml, the page and what the manifest
// names); without it, one is made from the browser build's page as the release makes it, without
// the guide and the schemas.
import { execFile } from 'node:child_process';
import { access, mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { barButton, barReady, cases, openPage, programEnded, programListens, sharedBrowser, testCase, watch } from './support/browser.mjs';
import { firstFrame } from './support/canvas.mjs';
import { check, noScriptErrors, waitUntil } from './support/checks.mjs';
import { groundPoint } from './support/picture.mjs';
import { serve } from './support/server.mjs';
import { pagePath, scormMaker } from './support/site.mjs';

const run = promisify(execFile);
const browser = sharedBrowser();

// The platform's two pages: the course page holding the API, and its player frame holding the SCO.
// The course page's ?status= and ?suspend= are what the platform kept from an earlier visit.
const platformPages = (sco) => ({
  'platform.html': async () => `<!doctype html><meta charset="utf-8"><title>Lernplattform</title>
<link rel="icon" href="data:,">
<script>
  window.scormCalls = [];
  const kept = new URLSearchParams(location.search);
  const values = {
    'cmi.core.lesson_status': kept.get('status') ?? 'not attempted',
    'cmi.suspend_data': kept.get('suspend') ?? '',
  };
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
  platform = await serve(packageDir, { made: platformPages(sco) });
});
after(async () => {
  await platform?.stop();
  if (madePackage) await rm(madePackage, { recursive: true, force: true });
});

// Every request the page's frames make that fails or is answered with an error, as page.asked.
function watchRequests(page) {
  page.failedRequests = [];
  page.on('response', (response) => {
    if (response.status() >= 400) page.failedRequests.push(`${response.url()}: ${response.status()}`);
  });
  page.on('requestfailed', (request) => {
    const why = request.failure()?.errorText ?? '';
    // Loading another page into the frame cancels what the one before still loaded.
    if (why !== 'net::ERR_ABORTED') page.failedRequests.push(`${request.url()}: ${why}`);
  });
}

function noFailedRequests(page, where) {
  check(page.failedRequests.length === 0, `${where}: no request fails or is missing` +
    (page.failedRequests.length ? ': ' + page.failedRequests.join('; ') : ''));
}

async function openPlatform(t, query = '') {
  const page = await openPage(t, browser(), { viewport: { width: 1200, height: 700 } });
  watchRequests(page);
  await page.goto(`${platform.url}/platform.html${query}`);
  const frame = await scoFrame(page);
  await firstFrame(frame, 'on the platform: ');
  return { page, frame };
}

async function scoFrame(page) {
  await waitUntil(page.waitForFunction(() => document.getElementById('player')?.contentDocument
    ?.getElementById('sco')?.contentDocument?.documentElement.dataset.program === 'listening'),
  'the SCO\'s program starts in its frame');
  return page.frames().find((candidate) => candidate.url().endsWith('/' + sco));
}

const calls = (page) => page.evaluate(() => window.scormCalls);
const value = (page, name) => page.evaluate((which) => window.scormValues[which], name);
const callIndex = (list, name, ...args) =>
  list.findIndex((call) => call[0] === name && args.every((arg, i) => call[i + 1] === arg));
const setsStatus = (list, status) => callIndex(list, 'LMSSetValue', 'cmi.core.lesson_status', status) >= 0;
const setsAnyStatus = (list) => list.some((call) => call[0] === 'LMSSetValue' && call[1] === 'cmi.core.lesson_status');

// The learner runs the narrow hump at one end and watches its reflection come back, which the SCO
// tells the platform by keeping that end among those done.
async function reflectionComesBack(page, frame, end) {
  await barReady(frame);
  await frame.click(barButton(end));
  await frame.waitForSelector(`${barButton(end)}[aria-pressed="true"]`);
  await frame.click(barButton('gs'));
  await waitUntil(page.waitForFunction((which) => (window.scormValues['cmi.suspend_data'] ?? '').split(' ').includes(which), end),
    `the reflection at the ${end} end comes back and the SCO keeps that end as done`,
    () => value(page, 'cmi.suspend_data'));
}

// The learner goes elsewhere, which the platform does by loading another page into the frame.
async function leave(page) {
  await page.evaluate(() => { document.getElementById('player').contentDocument.getElementById('sco').src = 'about:blank'; });
  await waitUntil(page.waitForFunction(() => window.scormCalls.some((call) => call[0] === 'LMSFinish')),
    'the SCO finishes when the learner leaves');
  await watch(page);  // for a second LMSFinish, or any call after it
}

// What every visit ends with: the session time, then LMSFinish once, and nothing wrong on the way.
function finishedCleanly(page, list, where) {
  const finish = callIndex(list, 'LMSFinish', '');
  check(callIndex(list, 'LMSInitialize', '') === 0, `${where}: the SCO calls LMSInitialize("") first`);
  check(finish === list.length - 1, `${where}: LMSFinish("") is the last call, made once`);
  const time = list.find((call) => call[0] === 'LMSSetValue' && call[1] === 'cmi.core.session_time');
  check(time && /^\d{4}:\d{2}:\d{2}\.\d{2}$/.test(time[2]), `${where}: the session time is a SCORM 1.2 time span`);
  noScriptErrors(page, { console: true });
  noFailedRequests(page, where);
}

cases('the SCO on a learning platform', 3, () => {
  // Opening the lesson is no lesson done, however long it stays open or however it ends.
  for (const endWithE of [false, true]) {
    const how = endWithE ? 'ended with "e"' : 'left running';
    testCase(`a visit without a reflection come back, ${how}, is incomplete`, async (t) => {
      const { page, frame } = await openPlatform(t);
      check(setsStatus(await calls(page), 'incomplete'), `${how}: the attempt begun is reported incomplete`);
      check(callIndex(await calls(page), 'LMSFinish', '') < 0, `${how}: no LMSFinish while the learner is there`);
      if (endWithE) {
        await frame.click('#canvas', { position: { x: groundPoint[0], y: groundPoint[1] } });
        await page.keyboard.press('e');
        await programEnded(frame);
      }
      await leave(page);
      const list = await calls(page);
      check(!setsStatus(list, 'completed') && (await value(page, 'cmi.core.lesson_status')) === 'incomplete',
        `${how}: the lesson stays incomplete`);
      check(callIndex(list, 'LMSSetValue', 'cmi.core.exit', 'suspend') >= 0,
        `${how}: the attempt is suspended, so that the platform keeps it for the next visit`);
      finishedCleanly(page, list, how);
    });
  }

  testCase('a reflection back at one end is incomplete, at both ends completed at once', async (t) => {
    const { page, frame } = await openPlatform(t);
    await reflectionComesBack(page, frame, 'lose');
    await watch(page);
    check(!setsStatus(await calls(page), 'completed'), 'one end done: not completed');
    await reflectionComesBack(page, frame, 'fest');
    await waitUntil(page.waitForFunction(() => window.scormValues['cmi.core.lesson_status'] === 'completed'),
      'both ends done: the SCO reports completed while the learner is still there');
    await leave(page);
    const list = await calls(page);
    check(callIndex(list, 'LMSSetValue', 'cmi.core.exit', '') >= 0, 'a completed attempt is not suspended');
    check((await value(page, 'cmi.core.lesson_status')) === 'completed', 'and the lesson is completed');
    finishedCleanly(page, list, 'both ends');
  });

  // The SCO asks the program when it tells that a reflection came back; one come back just before
  // "e" ends the program is asked for as it ends. The SCO's own asking is stopped here, so that only
  // that counts.
  testCase('a reflection come back just before the program is ended with "e" counts', async (t) => {
    const { page, frame } = await openPlatform(t, '?status=incomplete&suspend=fest');
    await barReady(frame);
    await frame.evaluate(() => window.removeEventListener('seilwelle-changed', followScormChanges));
    await frame.click(barButton('lose'));
    await frame.waitForSelector(`${barButton('lose')}[aria-pressed="true"]`);
    await frame.click(barButton('gs'));
    await waitUntil(frame.waitForFunction(() => JSON.parse(program.UTF8ToString(program._seilwelleReflectionsBack())).lose),
      'the reflection at the loose end comes back');
    check(!(await value(page, 'cmi.suspend_data')).includes('lose'), 'not yet asked for: the loose end is not yet kept');
    await frame.click('#canvas', { position: { x: groundPoint[0], y: groundPoint[1] } });
    await page.keyboard.press('e');
    await programEnded(frame);
    check((await value(page, 'cmi.core.lesson_status')) === 'completed', 'ended with "e", the lesson is completed');
    await leave(page);
    finishedCleanly(page, await calls(page), 'ended with "e" just after');
  });

  // A visit's kept ends and status: what a returning learner brings, and what it must give.
  const returns = [
    { what: 'who did the fixed end last time needs only the loose end', status: 'incomplete', suspend: 'fest', end: 'lose',
      after: 'completed' },
    { what: 'who passed before stays passed', status: 'passed', suspend: 'fest', end: 'lose', after: 'passed' },
    { what: 'who completed it before stays completed', status: 'completed', suspend: '', end: null, after: 'completed' },
  ];
  for (const { what, status, suspend, end, after: expected } of returns) {
    testCase(`a learner ${what}`, async (t) => {
      const { page, frame } = await openPlatform(t, `?status=${status}&suspend=${suspend}`);
      if (end) await reflectionComesBack(page, frame, end);
      if (expected === 'completed' && status !== 'completed') {
        await waitUntil(page.waitForFunction(() => window.scormValues['cmi.core.lesson_status'] === 'completed'),
          'the SCO reports completed');
      }
      await leave(page);
      const list = await calls(page);
      check((await value(page, 'cmi.core.lesson_status')) === expected, `the lesson is ${expected}`);
      if (status !== 'incomplete') check(!setsAnyStatus(list), 'the status kept from before is never written');
      finishedCleanly(page, list, what);
    });
  }

  // Without a platform the SCO is the plain page: it runs, shows the picture and says nothing; its
  // guide's dialog links the guide's own page where the package holds it, and no dead link where not.
  for (const where of ['file://', 'HTTP']) {
    testCase(`alone, from ${where}, the SCO runs as the plain page and asks for nothing the package lacks`, async (t) => {
      const page = await openPage(t, browser(), { viewport: { width: 1022, height: 600 } });
      watchRequests(page);
      const url = where === 'HTTP' ? `${platform.url}/${sco}` : pathToFileURL(path.join(packageDir, sco)).href;
      await page.goto(url);
      await programListens(page);
      await firstFrame(page, `alone, from ${where}, the SCO shows the program's picture: `);
      check(!(await page.isVisible('#message')), `alone, from ${where}, no message box appears`);
      const guideThere = await access(path.join(packageDir, 'anleitung.html')).then(() => true, () => false);
      await page.click('#guide-open');
      check((await page.isVisible('#guide-link')) === guideThere,
        guideThere ? 'the package holds the guide, and the guide\'s dialog links it' : 'the package holds no guide, and the page links none');
      if (guideThere) {
        const [guide] = await Promise.all([page.context().waitForEvent('page'), page.click('#guide-link')]);
        await guide.waitForLoadState();
        check((await guide.title()).includes('Anleitung'), 'the link opens the guide');
      }
      await watch(page);  // for a late request
      noScriptErrors(page, { console: true });
      noFailedRequests(page, `alone, from ${where}`);
    });
  }
});
