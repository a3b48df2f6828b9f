// "Vorhersage" against the recorder: the page runs to step N and waits, a line drawn by finger, pen,
// mouse or keyboard lies in a layer of its own over the picture, "Auflösen" runs on to step M; the
// program's canvas is the recorder's picture of N and then of M with the drawing present, the saved
// and the printed picture are the program's with the drawing over it and nothing else changed; by
// keyboard every step works; the dialog that chooses N and M keeps the focus, closes with Escape
// and refuses steps that cannot be predicted; axe-core finds nothing while a prediction is drawn.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { axeViolations } from './support/axe.mjs';
import { barReady, cases, openProgram, sharedBrowser, testCase, watch } from './support/browser.mjs';
import { samePixels } from './support/canvas.mjs';
import { check, noScriptErrors, waitUntil } from './support/checks.mjs';
import { drawingOver, inkOnLayer, pointerKinds } from './support/drawing.mjs';
import { recorded } from './support/recorder.mjs';
import { pageFileUrl, screenshotPath } from './support/site.mjs';

const run = promisify(execFile);
const browser = sharedBrowser();

const tablet = { viewport: { width: 1180, height: 820 }, hasTouch: true, acceptDownloads: true };
const from = 20;   // the narrow hump halfway to the end
const to = 45;     // its crest at a fixed end
// A wave drawn along y1, in page pixels, and the box it may ink (its points and the line's width).
const drawnLine = Array.from({ length: 21 }, (_, i) => [300 + 20 * i, Math.round(110 + 25 * Math.sin(i / 3))]);
const lineWidth = 5;
const inkBox = { left: 300 - lineWidth, right: 700 + lineWidth, top: 85 - lineWidth, bottom: 135 + lineWidth };
const leastInk = 200;  // pixels: a line of 400 px at 5 px wide is far more

// The recorder's picture of a step after the page's clicks: a fixed end, step mode, the narrow hump.
const recorderStep = (step) => recorded('frame.png', '--end', 'fest', '--step', '--shape', 'gs', '--frames', `${step}:${step}`);

const phase = (page) => page.getAttribute('#prediction-tools', 'data-phase');

async function phaseIs(page, wanted) {
  await waitUntil(page.waitForSelector(`#prediction-tools[data-phase="${wanted}"]`, { state: 'attached' }),
    `the prediction comes to "${wanted}"`, async () => `it is "${await phase(page)}": ${await page.textContent('#prediction-status')}`);
}

async function predictionReady(t, options = tablet) {
  const page = await openProgram(t, browser(), pageFileUrl, options);
  await barReady(page);
  await page.waitForSelector('#prediction:not([disabled])');
  await page.click('#bar-fest');
  await page.waitForSelector('#bar-fest[aria-pressed="true"]');
  return page;
}

async function chooseSteps(page, first, last) {
  await page.fill('#prediction-from', String(first));
  await page.fill('#prediction-to', String(last));
}

async function predictByPointer(page) {
  await page.click('#prediction');
  await chooseSteps(page, from, to);
  await page.click('#prediction-form button[type="submit"]');
  await phaseIs(page, 'drawing');
}

async function download(page, trigger) {
  const [file] = await Promise.all([page.waitForEvent('download'), trigger()]);
  return { name: file.suggestedFilename(), bytes: await readFile(await file.path()) };
}

async function printedPdf(page) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'seilwelle-prediction-'));
  try {
    const pdf = path.join(folder, 'prediction.pdf');
    await page.pdf({ path: pdf, preferCSSPageSize: true });
    const [info, images, text] = await Promise.all([run('pdfinfo', [pdf]), run('pdfimages', ['-list', pdf]), run('pdftotext', [pdf, '-'])]);
    await run('pdftoppm', ['-r', '60', '-png', '-singlefile', pdf, screenshotPath('prediction-print').replace(/\.png$/, '')]);
    return { info: info.stdout, images: images.stdout, text: text.stdout };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// Tab until the control with that id has the focus, at most `most` presses.
async function tabTo(page, id, most = 40) {
  for (let i = 0; i < most; ++i) {
    if (await page.evaluate((id) => document.activeElement?.id === id, id)) return;
    await page.keyboard.press('Tab');
  }
  throw new Error(`Tab never comes to #${id}`);
}

// Steps the dialog refuses, and the field it says is wrong.
const wrongSteps = [
  ['step 0, before the run shows its first', '0', '10', 'prediction-from'],
  ['the same step twice', '20', '20', 'prediction-to'],
  ['M before N', '30', '10', 'prediction-to'],
  ['no number', 'zwanzig', '45', 'prediction-from'],
  ['a step beyond the last', '20', '1001', 'prediction-to'],
  ['a step with a fraction', '20.5', '45', 'prediction-from'],
];

cases('the prediction', 4, () => {
  for (const kind of Object.keys(pointerKinds)) {
    testCase(`a ${kind}'s line over step ${from} leaves the canvas the recorder's at ${from} and at ${to}, and saves over it`, async (t) => {
      const page = await predictionReady(t);
      const [pictureFrom, pictureTo] = await Promise.all([recorderStep(from), recorderStep(to)]);
      await predictByPointer(page);
      check((await page.evaluate(() => program._seilwelleStep())) === from, `the program waits at step ${from}`);
      check(await samePixels(page, pictureFrom), `at step ${from} the canvas is the recorder's picture of step ${from}`);
      const cdp = await page.context().newCDPSession(page);
      await pointerKinds[kind](page, cdp, drawnLine);
      const ink = await inkOnLayer(page);
      check(ink >= leastInk, `the ${kind}'s line is on the drawing layer (${ink} pixels of ink)`);
      check(await samePixels(page, pictureFrom), `with the line drawn the canvas is still the recorder's picture of step ${from}`);
      await page.click('#prediction-resolve');
      await phaseIs(page, 'resolved');
      check((await page.evaluate(() => program._seilwelleStep())) === to, `"Auflösen" runs on to step ${to}`);
      check(await samePixels(page, pictureTo), `at step ${to}, the drawing over it, the canvas is the recorder's picture of step ${to}`);
      check((await inkOnLayer(page)) === ink, 'the drawing stays over the picture of the later step');
      await page.screenshot({ path: screenshotPath(`prediction-${kind}`) });
      const saved = await download(page, () => page.click('#prediction-save'));
      const over = await drawingOver(page, { png: saved.bytes }, pictureTo, inkBox);
      check(!over.sizesDiffer && over.outside === 0 && over.ink >= leastInk,
        `the saved PNG is the recorder's picture of step ${to} with the line over it: ${over.outside} pixels differ ` +
        `beyond the line, ${over.ink} in its ink (${saved.name})`);
      check(saved.name === `seilwelle-vorhersage-schritt-${from}-${to}.png`, `the file is named for both steps (${saved.name})`);
      noScriptErrors(page);
    });
  }

  testCase('by keyboard: the dialog, the pen on arrow keys, clearing, resolving and saving', async (t) => {
    const page = await predictionReady(t);
    await page.focus('#prediction');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#prediction-dialog[open]');
    check(await page.evaluate(() => document.activeElement?.id === 'prediction-shape'), 'the dialog opens with the focus on its first field');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Control+A');
    await page.keyboard.type(String(from));
    await page.keyboard.press('Tab');
    await page.keyboard.press('Control+A');
    await page.keyboard.type(String(to));
    await page.keyboard.press('Enter');
    await phaseIs(page, 'drawing');
    const layer = await page.evaluate(() => {
      const focused = document.activeElement;
      const described = document.getElementById(focused.getAttribute('aria-describedby') ?? '');
      return { id: focused.id, role: focused.getAttribute('role'), kind: focused.getAttribute('aria-roledescription'),
        name: focused.getAttribute('aria-label'), keys: described?.textContent ?? '' };
    });
    check(layer.id === 'prediction-layer', `at step ${from} the focus is on the drawing layer (${layer.id})`);
    check(layer.role === 'application' && layer.kind === 'Zeichenfläche' && /Zeichenfläche/.test(layer.name) &&
      /Pfeiltasten/.test(layer.keys), `the layer says it is a drawing area and how its pen is moved (${layer.name}; ${layer.keys})`);
    const stroke = ['Space', ...Array(10).fill('ArrowRight'), ...Array(4).fill('ArrowDown'), 'Space'];
    for (const key of stroke) await page.keyboard.press(key);
    check((await inkOnLayer(page)) > 0, 'Space, the arrows and Space again draw a line');
    await watch(page);
    check((await page.evaluate(() => program._seilwelleStep())) === from, `the pen's keys do not move the program on from step ${from}`);
    await tabTo(page, 'prediction-clear');
    await page.keyboard.press('Enter');
    check((await inkOnLayer(page)) === 0, '"Löschen" clears the drawing');
    await page.keyboard.press('Shift+Tab');
    check(await page.evaluate(() => document.activeElement?.id === 'prediction-layer'), 'Shift+Tab from "Löschen" goes back to the layer');
    for (const key of stroke) await page.keyboard.press(key);
    const ink = await inkOnLayer(page);
    await tabTo(page, 'prediction-resolve');
    await page.keyboard.press('Enter');
    await phaseIs(page, 'resolved');
    check(await samePixels(page, await recorderStep(to)), `by keyboard too, the canvas at step ${to} is the recorder's picture`);
    check((await inkOnLayer(page)) >= ink, 'the drawing stays over it');
    await tabTo(page, 'prediction-save');
    const saved = await download(page, () => page.keyboard.press('Enter'));
    check(saved.name.endsWith('.png'), `"Bild speichern" saves by keyboard (${saved.name})`);
    await tabTo(page, 'prediction-end');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#prediction-layer', { state: 'hidden' });
    check(await page.evaluate(() => document.activeElement?.id === 'prediction'), '"Beenden" hands the focus back to "Vorhersage"');
    noScriptErrors(page);
  });

  testCase('the dialog keeps the focus, closes with Escape and hands the focus back', async (t) => {
    const page = await predictionReady(t);
    await page.focus('#prediction');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#prediction-dialog[open]');
    const focusedId = () => page.evaluate(() => document.activeElement?.id || document.activeElement?.textContent);
    await page.keyboard.press('Shift+Tab');
    check((await focusedId()) === 'prediction-cancel', `Shift+Tab from the first field goes round to "Abbrechen" (${await focusedId()})`);
    await page.keyboard.press('Tab');
    check((await focusedId()) === 'prediction-shape', `Tab from "Abbrechen" goes round to the first field (${await focusedId()})`);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#prediction-dialog:not([open])', { state: 'attached' });
    check((await focusedId()) === 'prediction', `Escape closes the dialog and the focus is back on "Vorhersage" (${await focusedId()})`);
    check((await phase(page)) === 'off' && (await page.getAttribute('#bar-run', 'aria-pressed')) === 'true',
      'and nothing was started');
    await page.click('#prediction');
    await page.click('#prediction-cancel');
    check((await focusedId()) === 'prediction', '"Abbrechen" hands the focus back too');
    noScriptErrors(page);
  });

  for (const [what, first, last, wrongField] of wrongSteps) {
    testCase(`the dialog refuses ${what}`, async (t) => {
      const page = await predictionReady(t);
      await page.click('#prediction');
      await chooseSteps(page, first, last);
      await page.click('#prediction-form button[type="submit"]');
      await page.waitForSelector('#prediction-error:not(:empty)');
      const state = await page.evaluate(() => ({
        open: document.getElementById('prediction-dialog').open,
        invalid: [...document.querySelectorAll('#prediction-dialog [aria-invalid="true"]')].map((field) => field.id),
        focused: document.activeElement?.id,
      }));
      check(state.open && state.invalid.join() === wrongField && state.focused === wrongField,
        `${first} to ${last}: the dialog stays open and marks and focuses ${wrongField} (${state.invalid.join()}; ${state.focused})`);
      await watch(page);
      check((await phase(page)) === 'off' && (await page.getAttribute('#bar-run', 'aria-pressed')) === 'true',
        `${first} to ${last}: the program is left as it was`);
      noScriptErrors(page);
    });
  }

  testCase('the printed prediction: one A4 page, the picture in the print look with the drawing over it', async (t) => {
    const page = await predictionReady(t);
    const printLook = await recorded('print.png', '--end', 'fest', '--step', '--shape', 'gs', '--frames', `${to}:${to}`, '--print');
    await predictByPointer(page);
    await pointerKinds.mouse(page, null, drawnLine);
    await page.click('#prediction-resolve');
    await phaseIs(page, 'resolved');
    await page.evaluate(() => { window.print = () => {}; });
    await page.click('#prediction-print');
    const over = await drawingOver(page, { imageId: 'prediction-sheet-picture' }, printLook, inkBox);
    check(!over.sizesDiffer && over.outside === 0 && over.ink >= leastInk,
      `the printed picture is the recorder's print look of step ${to} with the line over it (${over.outside} pixels differ beyond it)`);
    await page.emulateMedia({ media: 'print' });
    const printed = await printedPdf(page);
    check(/Pages:\s+1\n/.test(printed.info) && /Page size:\s+841\.\d+ x 59[45]\.\d+ pts/.test(printed.info), 'one A4 landscape page');
    check(/\n\s*1\s+\d+\s+image\s+1022\s+480\s/.test(printed.images), 'it holds the one picture, 1022 x 480');
    check(printed.text.includes(`Vorhersage aus Schritt ${from}`) && printed.text.includes(`Schritt ${to}`),
      `its caption names both steps (${printed.text.trim().split('\n')[0]})`);
    noScriptErrors(page);
  });

  testCase('axe-core finds nothing with the dialog open, nor while a prediction is drawn', async (t) => {
    const page = await predictionReady(t);
    await page.click('#prediction');
    const withDialog = await axeViolations(page);
    check(withDialog.length === 0, `with the dialog open (${withDialog.join('; ')})`);
    await chooseSteps(page, 2, 3);
    await page.click('#prediction-form button[type="submit"]');
    await phaseIs(page, 'drawing');
    const drawing = await axeViolations(page);
    check(drawing.length === 0, `while a prediction is drawn (${drawing.join('; ')})`);
  });
});
