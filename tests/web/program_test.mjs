// The program on the served page as a user meets it: the first frame, a pulse, the info screen
// and its keys, step mode, a scaled picture, "e" ending it and "Neu starten" starting it afresh,
// with keys and clicks made before it listens kept for it.
import { after, before } from 'node:test';
import { barButton, cases, openPage, openProgram, programEnded, programListens, resizeTo, sharedBrowser, testCase, watch }
  from './support/browser.mjs';
import {
  canvasDigest, changedColumnMean, clickPagePixel, cssPointOf, firstFrame, keepBand, rgbAt, waitForChangeBeyond, waitForColour,
  waitForDigest,
} from './support/canvas.mjs';
import { check, noScriptErrors, waitUntil } from './support/checks.mjs';
import {
  facePoint, greyFace, ground, incomingRow, infoPaper, insideInfoBox, offPanelPoint, pageHeight, pageWidth, pressPoint,
  selectedFace,
} from './support/picture.mjs';
import { serve } from './support/server.mjs';
import { pageTitle, screenshotPath, siteDir } from './support/site.mjs';

const browser = sharedBrowser();
let site = null;
before(async () => { site = await serve(siteDir); });
after(() => site?.stop());
const pageUrl = () => `${site.url}/seilwelle.html`;

// The info screen shows for six seconds unless a key ends its wait.
const infoShowsMs = 6000;
// Every kind of key reaches the key queue: a letter, a code page 437 letter, keys without a
// character and a control key; each ends the info screen's wait early.
const infoClosingKeys = ['x', 'ä', 'ArrowUp', 'F2', 'Enter'];
// How far right the pulse's crest must get along y1, in page pixels, to count as running right.
const runningRightBy = 100;

// The test keyboard has a US layout, so a German letter is handed to the page as its key event.
async function pressKey(page, key) {
  if (key !== 'ä') return page.keyboard.press(key);
  return page.evaluate((key) => window.dispatchEvent(new KeyboardEvent('keydown', { key })), key);
}

const shownStep = (page) => page.evaluate(() => program._seilwelleStep());

// A click beside the panel in step mode, waited for until the program has shown the next frame.
async function advanceOneFrame(page) {
  const before = await shownStep(page);
  await clickPagePixel(page, offPanelPoint());
  await page.waitForFunction((before) => program._seilwelleStep() > before, before);
}

async function endWithE(page) {
  await page.keyboard.press('e');
  await waitUntil(programEnded(page), '"e" ends the program');
  await page.waitForSelector('#message', { state: 'visible' });
}

cases('the program on the page', 4, () => {
  testCase('the first frame, and the page describes itself', async (t) => {
    const page = await openProgram(t, browser(), pageUrl());
    await firstFrame(page);
    const about = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const description = document.getElementById(canvas.getAttribute('aria-describedby') ?? '');
      return {
        title: document.title,
        meta: document.querySelector('meta[name=description]')?.content ?? '',
        noscript: document.querySelector('body noscript')?.textContent ?? '',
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
    noScriptErrors(page, { console: true });
  });

  testCase('a click on the narrow hump runs a pulse right along y1', async (t) => {
    const page = await openProgram(t, browser(), pageUrl());
    await firstFrame(page);
    await keepBand(page, incomingRow);
    await clickPagePixel(page, pressPoint('gs'));
    await waitForColour(page, facePoint('gs'), selectedFace, 'a click on the narrow hump turns its button pink');
    const early = await waitForChangeBeyond(page, 0, 'the pulse shows along y1');
    const later = await waitForChangeBeyond(page, early + runningRightBy, 'the pulse runs right along y1');
    check(later > early + runningRightBy, `the pulse runs right along y1 (mean x ${early.toFixed(0)}, then ${later.toFixed(0)})`);
    await page.screenshot({ path: screenshotPath('pulse') });
    await waitForColour(page, facePoint('gs'), greyFace, 'the narrow-hump button turns grey when the disturbance ends');
    noScriptErrors(page, { console: true });
  });

  testCase('each kind of key ends the info screen\'s wait early', async (t) => {
    const page = await openProgram(t, browser(), pageUrl());
    await firstFrame(page);
    for (const key of infoClosingKeys) {
      await clickPagePixel(page, pressPoint('i'));
      await waitForColour(page, insideInfoBox, infoPaper, `a click on "i" shows the info box (then ${key})`);
      await pressKey(page, key);
      await waitForColour(page, insideInfoBox, ground, `${key} closes the info box before its six seconds`, infoShowsMs / 2);
    }
    noScriptErrors(page, { console: true });
  });

  // In step mode the program sits in its wait for a press; each click advances one frame.
  testCase('in step mode the program waits for clicks', async (t) => {
    const page = await openProgram(t, browser(), pageUrl());
    await firstFrame(page);
    await clickPagePixel(page, pressPoint('step'));
    await waitForColour(page, facePoint('step'), selectedFace, '"Step" turns pink');
    await clickPagePixel(page, pressPoint('gs'));
    await waitForColour(page, facePoint('gs'), selectedFace, 'in step mode a click on the narrow hump selects it');
    await page.waitForFunction(() => program._seilwelleStep() === 1);
    await keepBand(page, incomingRow);
    await watch(page);
    check((await changedColumnMean(page)) === -1, 'without clicks the picture stands still');
    for (let click = 0; click < 12; ++click) await advanceOneFrame(page);
    check((await changedColumnMean(page)) > 0, 'clicks beside the panel advance the frames');
    await clickPagePixel(page, pressPoint('run'));
    await waitForColour(page, facePoint('run'), selectedFace, '"Run" turns pink again');
    await waitForColour(page, facePoint('gs'), greyFace, 'the disturbance runs to its end by itself');
    noScriptErrors(page, { console: true });
  });

  // A window wider than the picture's aspect: the canvas twice its size with the panels under it,
  // the control bar under them, and the page's tools in the room beside it.
  testCase('scaled to twice its size, a click hits "fest"', async (t) => {
    const page = await openProgram(t, browser(), pageUrl());
    await firstFrame(page);
    const toolsWidth = 400;
    const height = 2 * (pageHeight + await page.evaluate(() => underRopePageHeight()));
    await resizeTo(page, 2 * pageWidth + toolsWidth, height + 200);
    const barHeight = await page.evaluate(() => document.getElementById('control-bar').offsetHeight);
    await resizeTo(page, 2 * pageWidth + toolsWidth, height + barHeight);
    const { left, width, right } = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
    const tools = await page.evaluate(() => document.getElementById('page-tools').getBoundingClientRect().toJSON());
    check(width === 2 * pageWidth && left === 0 && tools.left >= right && tools.width === toolsWidth,
      `the canvas is scaled to twice its size, the page's tools beside it (x ${left}, width ${width}; tools ${tools.width} wide)`);
    await clickPagePixel(page, pressPoint('fest'));
    await waitForColour(page, facePoint('fest'), selectedFace, 'a click on the scaled "fest" button selects it');
    check((await rgbAt(page, facePoint('lose'))) === greyFace, '"lose" turns grey');
    await page.screenshot({ path: screenshotPath('scaled') });
    noScriptErrors(page, { console: true });
  });

  // Holding a shape's button lets its disturbance run on. The release of a button held while the
  // page loses the focus may never come, so the program lets go of it then: back in focus, nothing
  // is held until it is pressed again.
  testCase('a button held while the page loses the focus is let go', async (t) => {
    const page = await openProgram(t, browser(), pageUrl());
    await firstFrame(page);
    const { x, y } = await cssPointOf(page, pressPoint('gs'));
    await page.mouse.move(x, y);
    await page.mouse.down();
    await waitForColour(page, facePoint('gs'), selectedFace, 'a held press on the narrow hump selects it');
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
    await waitForColour(page, facePoint('gs'), greyFace, 'back in focus, the disturbance ends as if let go');
    await watch(page);
    check((await rgbAt(page, facePoint('gs'))) === greyFace, 'and does not start again, for nothing is held');
    await page.mouse.up();
    noScriptErrors(page, { console: true });
  });

  testCase('"e" ends the program, "E" does not', async (t) => {
    const page = await openProgram(t, browser(), pageUrl());
    await firstFrame(page);
    await page.keyboard.press('E');
    await watch(page);
    check(!(await page.isVisible('#message')), '"E" does not end the program');
    const lastFrame = await canvasDigest(page);
    await endWithE(page);
    check((await page.textContent('#message-text')) === 'Programm beendet', '"e" ends the program and the page says so');
    await watch(page);
    check((await canvasDigest(page)) === lastFrame, 'the last frame stays on the canvas');
    noScriptErrors(page, { console: true });
  });

  // The restart is a fresh program in the same page: the start frame again, and no reload.
  testCase('"Neu starten" starts a fresh program in the same page', async (t) => {
    const page = await openProgram(t, browser(), pageUrl());
    await firstFrame(page);
    const startFrame = await canvasDigest(page);
    await clickPagePixel(page, pressPoint('fest'));
    await waitForColour(page, facePoint('fest'), selectedFace, 'before the restart "fest" is chosen');
    await endWithE(page);
    await page.evaluate(() => { window.pageBeforeRestart = true; });
    await page.click('#restart');
    await waitForDigest(page, startFrame, '"Neu starten" gives the start frame again');
    check(!(await page.isVisible('#message')), 'the message box goes with the restart');
    check(await page.evaluate(() => window.pageBeforeRestart === true), 'the restart needed no reload');
    await programListens(page);
    await clickPagePixel(page, pressPoint('gs'));
    await waitForColour(page, facePoint('gs'), selectedFace, 'the restarted program answers clicks');
    await page.click(barButton('fest'));
    await waitForColour(page, facePoint('fest'), selectedFace, 'and its control bar');
    await endWithE(page);
    noScriptErrors(page, { console: true });
  });

  // A click made while the program restarts, before it listens, is kept for it as keys are.
  testCase('a click right after "Neu starten" is answered', async (t) => {
    const page = await openProgram(t, browser(), pageUrl());
    await firstFrame(page);
    for (const [restart, button] of [[1, 'gs'], [2, 'fest'], [3, 'step']]) {
      await endWithE(page);
      await page.click('#restart');
      await clickPagePixel(page, pressPoint(button));
      await waitForColour(page, facePoint(button), selectedFace,
        `restart ${restart}: a click on "${button}" made right after "Neu starten" selects it`);
    }
    noScriptErrors(page, { console: true });
  });

  // An "e" typed while the page loads, or right after "Neu starten", before the program listens,
  // was once lost in most tries; the page keeps it for the program.
  testCase('an "e" typed before the program listens ends it', async (t) => {
    const page = await openPage(t, browser());
    // The moment the page's document is there: long before the program runs.
    await page.addInitScript(() => document.addEventListener('DOMContentLoaded', () =>
      document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'e', code: 'KeyE', bubbles: true }))));
    await page.goto(pageUrl());
    await page.waitForSelector('#message', { state: 'visible' });
    check((await page.textContent('#message-text')) === 'Programm beendet', 'an "e" typed while the page loads ends the program');
    for (const restart of [1, 2, 3]) {
      await page.click('#restart');
      await page.keyboard.press('e');
      await waitUntil(programEnded(page), `restart ${restart}: an "e" typed right after "Neu starten" ends the restarted program`);
      await page.waitForSelector('#message', { state: 'visible' });
    }
  });
});
