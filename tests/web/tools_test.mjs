// The page's tools against the recorder, from file://: after scripted clicks in step mode the step
// number is the recorder's frame number of the picture shown; the time diagram's values and the
// saved CSV are the recorder's to the last bit; the saved picture is the recorder's PNG; a recording
// is the recorder's GIF of the same frames, each step shown for its own time; the printed page is one A4 page with the picture and
// the caption; a recording the program's end stopped is still saved, and the printed page is then
// the last picture; where there is nothing to save the tools say so and offer no empty file; the
// tools fit their room at the classroom's sizes; and the pulse of all four shapes over 10,000
// passes is the native build's.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { barReady, cases, openPage, openProgram, programEnded, programListens, resizeTo, sharedBrowser, testCase, watch } from './support/browser.mjs';
import { samePixels } from './support/canvas.mjs';
import { check, noScriptErrors, waitUntil } from './support/checks.mjs';
import { gifDelays } from './support/gif.mjs';
import { recorded } from './support/recorder.mjs';
import { pageFileUrl, screenshotPath } from './support/site.mjs';

const run = promisify(execFile);
const browser = sharedBrowser();

const tracedPoint = 40;
const steps = 45;              // "about 45 steps after the click": the crest at a fixed end
const recordedFrom = 20;       // the recording takes frames recordedFrom..steps
const identityPasses = 10000;
// The control bar's classroom sizes, each with the least diagram that reads well there: on a phone
// held sideways the picture keeps all the room it can have, and the diagram takes what is left.
const toolSizes = [[844, 390, [100, 40]], [1180, 820, [300, 180]], [820, 1180, [300, 180]], [1920, 1080, [300, 180]],
  [1366, 768, [300, 180]]];
const shapes = ['gs', 'g', 's', 't'];  // in the order of the panel's shape table
const toolsPage = { viewport: { width: 1180, height: 820 }, acceptDownloads: true };

// The page's step-mode frames: each plays for the time it was shown, from the GIF's shortest delay
// up to the page's longest (page_recording.cpp); the last is held this long before the stop.
const shortestGifDelayCs = 2;
const longestStepShownCs = 500;
const heldStepMs = 300;

const shownStep = (page) => page.evaluate(() => program._seilwelleStep());

// The recorder's files after the page's clicks: a fixed end, step mode, the narrow hump.
const recordedRun = (name, ...args) => recorded(name, '--end', 'fest', '--step', '--shape', 'gs', ...args);

// Whether the time diagram comes to be titled as the recorder titles it ("Punkt 40 – festes Ende"),
// as its accessible name ends and as drawn from the same text.
async function diagramTitled(page, title) {
  const titled = await page.waitForFunction((wanted) => document.getElementById('diagram').getAttribute('aria-label')
    .endsWith(`. ${wanted}`), title).then(() => true, () => false);
  return { titled, name: await page.getAttribute('#diagram', 'aria-label') };
}

// "Weiter" until the step number is at least `step`, each press waited for; returns the step shown.
// A press of "Weiter" is one press and release in one go, which the program's wait sees once.
async function stepTo(page, step) {
  for (let now = await shownStep(page); now < step; now = await shownStep(page)) {
    await page.click('#advance');
    await page.waitForFunction((before) => program._seilwelleStep() > before, now);
  }
  return shownStep(page);
}

async function download(page, trigger) {
  const [file] = await Promise.all([page.waitForEvent('download'), trigger()]);
  return { name: file.suggestedFilename(), bytes: await readFile(await file.path()) };
}

async function save(page, what) {
  return download(page, async () => {
    await page.click('#save');
    await page.click(`#save-menu [data-save="${what}"]`);
  });
}

// The recorder's CSV rows of one point: [frame, y1, y2, y3] as the doubles they read back to.
function csvRowsOf(text, point) {
  return text.trim().split('\n').slice(1).map((line) => line.split(',')).filter((fields) => Number(fields[1]) === point)
    .map((fields) => [Number(fields[0]), Number(fields[3]), Number(fields[4]), Number(fields[5])]);
}

async function toolsReady(page) {
  await barReady(page);
  await page.waitForSelector('#save:not([disabled])');
}

// A fixed end, step mode, the narrow hump clicked: its frame 1 shown.
async function stepRun(page) {
  await page.click('#bar-fest');
  await page.click('#bar-step');
  await page.waitForSelector('#advance', { state: 'visible' });
  await page.click('#bar-gs');
  await page.waitForFunction(() => program._seilwelleStep() === 1);
}

async function startRecording(page) {
  await page.click('#save');
  await page.click('#save-menu [data-save="recording"]');
  await page.waitForSelector('#recording-stop', { state: 'visible' });
}

// The downloads a page offers from now on.
function downloadsOf(page) {
  const names = [];
  page.on('download', (file) => names.push(file.suggestedFilename()));
  return names;
}

async function toolsNote(page) {
  await page.waitForSelector('#tools-note', { state: 'visible' });
  return page.textContent('#tools-note');
}

// Where the tools have nothing to save, they say so and offer no empty file: the numbers and the
// diagram before a run, a recording ended before its first frame (stopped, or by the program's end).
const nothingToSave = [
  ['the numbers before a run', async (page) => {
    await page.click('#save');
    await page.click('#save-menu [data-save="numbers"]');
  }, 'Noch kein Lauf'],
  ['the time diagram before a run', async (page) => {
    await page.click('#save');
    await page.click('#save-menu [data-save="diagram"]');
  }, 'Noch kein Lauf'],
  ['the numbers after a reset', async (page) => {
    await stepRun(page);
    await page.click('#bar-lose');
    await page.waitForFunction(() => program._seilwelleStep() === -1);
    await page.click('#save');
    await page.click('#save-menu [data-save="numbers"]');
  }, 'Noch kein Lauf'],
  ['a recording stopped before its first frame', async (page) => {
    await stepRun(page);
    await startRecording(page);
    await page.click('#recording-stop');
  }, 'kein Bild'],
  // In step mode an "e" counts with the press that ends the wait, before the next frame is shown.
  ['a recording whose program ended before its first frame', async (page) => {
    await stepRun(page);
    await startRecording(page);
    await page.evaluate(() => {
      const { left, top } = canvas.getBoundingClientRect();
      canvas.dispatchEvent(new MouseEvent('mousedown', { clientX: left + 1, clientY: top + 1, button: 0, buttons: 1, bubbles: true }));
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'e', code: 'KeyE', bubbles: true }));
    });
    await programEnded(page);
  }, 'kein Bild'],
];

// The printed page as poppler reads it, with a picture of it beside the build.
async function printedPage(page, shotName = 'print') {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'seilwelle-print-'));
  try {
    const pdf = path.join(folder, 'print.pdf');
    await page.pdf({ path: pdf, preferCSSPageSize: true });
    const [info, images, text] = await Promise.all([run('pdfinfo', [pdf]), run('pdfimages', ['-list', pdf]),
      run('pdftotext', [pdf, '-'])]);
    await run('pdftoppm', ['-r', '60', '-png', '-singlefile', pdf, screenshotPath(shotName).replace(/\.png$/, '')]);
    return { info: info.stdout, images: images.stdout, text: text.stdout };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

cases('the page\'s tools', 4, () => {
  // The diagram's title names the point chosen and the end in force before a run too, however they
  // were chosen: as the page starts, after a click on an end, after another point.
  testCase('before a run the step number is "Schritt –" and the diagram\'s title follows the choices', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
    await toolsReady(page);
    check((await page.textContent('#step-number')) === 'Schritt –', 'before a shape is clicked the step number is "Schritt –"');
    const startEnd = (await page.getAttribute('#bar-fest', 'aria-pressed')) === 'true' ? 'festes Ende' : 'loses Ende';
    const choices = [
      ['as the page starts', () => {}, `Punkt ${tracedPoint} – ${startEnd}`],
      ['after a click on "fest"', () => page.click('#bar-fest'), `Punkt ${tracedPoint} – festes Ende`],
      ['after a click on "lose"', () => page.click('#bar-lose'), `Punkt ${tracedPoint} – loses Ende`],
      ['after point 20 is chosen', () => page.selectOption('#trace-point', '20'), 'Punkt 20 – loses Ende'],
      ['after a click on "fest" and point 40', async () => {
        await page.click('#bar-fest');
        await page.selectOption('#trace-point', String(tracedPoint));
      }, `Punkt ${tracedPoint} – festes Ende`],
    ];
    for (const [when, choose, title] of choices) {
      await choose();
      const { titled, name } = await diagramTitled(page, title);
      check(titled, `${when} the time diagram is titled "${title}" (${name})`);
    }
    noScriptErrors(page);
  });

  testCase('a traced run: its step number, recording, numbers, picture, diagram and print are the recorder\'s', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
    await toolsReady(page);
    await page.click('#bar-fest');
    await page.click('#bar-step');
    await page.waitForSelector('#advance', { state: 'visible' });
    await page.click('#bar-gs');
    await page.waitForFunction(() => program._seilwelleStep() === 1);
    const recordedFirst = (await stepTo(page, recordedFrom - 1)) + 1;
    await page.click('#save');
    await page.click('#save-menu [data-save="recording"]');
    await page.waitForSelector('#recording-stop', { state: 'visible' });
    const last = await stepTo(page, steps);
    await page.waitForFunction((n) => document.getElementById('step-number').textContent === `Schritt ${n}`, last);
    check(await samePixels(page, await recordedRun('frame.png', '--frames', `${last}:${last}`)),
      `"Schritt ${last}" shows the recorder's frame ${last} after the same clicks`);
    const { titled, name } = await diagramTitled(page, `Punkt ${tracedPoint} – festes Ende`);
    check(titled, `while the run is traced the diagram is titled "Punkt ${tracedPoint} – festes Ende" (${name})`);

    // The last step is shown a while before the stop: a step-mode frame plays for as long as it was shown.
    await page.waitForTimeout(heldStepMs);
    const gif = gifDelays((await download(page, () => page.click('#recording-stop'))).bytes);
    const recorderGif = gifDelays(await recordedRun('frames.gif', '--frames', `${recordedFirst}:${last}`));
    check(gif.picturesOnly.equals(recorderGif.picturesOnly), `"Aufnahme" of steps ${recordedFirst} to ${last} is the ` +
      `recorder's GIF of those frames but for the delays (${gif.picturesOnly.length} bytes)`);
    check(gif.delays.every((cs) => cs >= shortestGifDelayCs && cs <= longestStepShownCs) &&
      gif.delays.at(-1) >= heldStepMs / 10, `each step plays for the time it was shown, at most ` +
      `${longestStepShownCs / 100} s, the last at least ${heldStepMs / 1000} s (${gif.delays.join(' ')})`);

    const csv = await save(page, 'numbers');
    const recorderCsv = await recordedRun('numbers.csv', '--frames', `0:${last}`, '--csv-format', 'de');
    check(csv.bytes.equals(recorderCsv), `the saved CSV is the recorder's German CSV byte for byte (${csv.name})`);
    const exact = csvRowsOf((await recordedRun('exact.csv', '--frames', `0:${last}`)).toString(), tracedPoint);
    const exported = await page.evaluate((point) => {
      let at = program._seilwelleTrace(point, 0) / 8;
      const rows = [];
      for (let i = program.HEAPF64[at++]; i > 0; --i, at += 4) rows.push(Array.from(program.HEAPF64.subarray(at, at + 4)));
      return rows;
    }, tracedPoint);
    check(exported.length === exact.length && exported.every((row, i) => row.every((value, j) => value === exact[i][j])),
      `the time diagram's values of point ${tracedPoint} are the recorder's CSV's, value for value (${exported.length} frames)`);

    const picture = await save(page, 'picture');
    check(await samePixels(page, await recordedRun('saved.png', '--frames', `${last}:${last}`), picture.bytes),
      `the saved picture is the recorder's PNG (${picture.name})`);
    const diagram = await save(page, 'diagram');
    check(diagram.bytes.subarray(1, 4).toString() === 'PNG' && diagram.name.endsWith('.png'), `the diagram saves as a PNG (${diagram.name})`);

    await page.evaluate(() => { window.print = () => {}; });
    await page.click('#print');
    await page.emulateMedia({ media: 'print' });
    const printed = await printedPage(page);
    check(/Pages:\s+1\n/.test(printed.info) && /Page size:\s+841\.\d+ x 59[45]\.\d+ pts/.test(printed.info),
      'the print layout is one A4 landscape page');
    check(/\n\s*1\s+\d+\s+image\s+1022\s+480\s/.test(printed.images), 'the printed page holds the picture, 1022 x 480');
    check(printed.text.includes(`Schritt ${last}`) && printed.text.includes('schmaler Wellenberg') &&
      printed.text.includes(`Punkt ${tracedPoint} – festes Ende`),
      `the printed caption names the step, the shape, the end and the point (${printed.text.trim().split('\n')[0]})`);
    await page.emulateMedia({ media: 'screen' });

    await page.click('#bar-lose');
    await waitUntil(page.waitForFunction(() => document.getElementById('step-number').textContent === 'Schritt –'),
      'a reset ("lose") ends the count: "Schritt –"');
    const reset = await diagramTitled(page, `Punkt ${tracedPoint} – loses Ende`);
    check(reset.titled, `after the reset the diagram is titled "Punkt ${tracedPoint} – loses Ende" (${reset.name})`);
    noScriptErrors(page);
  });

  // "e" during a recording ends the program, not the recording's frames: they are the GIF the
  // button then offers, also after "Neu starten", as a stop would have given them. The recording
  // starts with the frame after the one shown, so the two are asked for at once.
  testCase('a recording the program\'s end stopped is offered, its frames the recorder\'s, after a restart too', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
    await toolsReady(page);
    await page.click('#bar-fest');
    await page.click('#bar-gs');
    await page.waitForFunction(() => program._seilwelleStep() >= 1);
    const first = await page.evaluate(() => program._seilwelleStep() + (program._seilwelleRecordingStart() ? 1 : NaN));
    await page.waitForFunction(() => program._seilwelleRecordingFrames() >= 10);
    await page.keyboard.press('e');
    await programEnded(page);
    await waitUntil(page.waitForFunction(() => {
      const button = document.getElementById('recording-stop');
      return !button.disabled && /^Aufnahme speichern \(\d+ Bilder\)$/.test(button.textContent);
    }), 'once "e" ended the program, "Aufnahme speichern (N Bilder)" is offered', () => page.textContent('#recording-stop'));
    const offer = await page.textContent('#recording-stop');
    const pictures = Number(offer.match(/\d+/)[0]);
    check((await toolsNote(page)).includes('noch nicht gespeichert'), 'the tools say the recording is not saved yet');
    await page.click('#restart');
    await programListens(page);
    await toolsReady(page);
    check(await page.isEnabled(`#recording-stop:text-is("${offer}")`), `after "Neu starten" "${offer}" is still offered`);
    const gif = gifDelays((await download(page, () => page.click('#recording-stop'))).bytes);
    const last = first + pictures - 1;
    const recorderGif = gifDelays(await recorded('frames.gif', '--end', 'fest', '--shape', 'gs', '--frames', `${first}:${last}`));
    check(gif.delays.length === pictures && gif.picturesOnly.equals(recorderGif.picturesOnly),
      `the saved GIF holds the ${pictures} frames recorded, ${first} to ${last}, the recorder's pictures (${gif.delays.length} frames)`);
    await page.waitForSelector('#recording-stop', { state: 'hidden' });
    check(await page.isVisible('#save'), 'once saved, the recording is no longer offered');
    noScriptErrors(page);
  });

  // The program's last picture stays on the page, and the printed page is of it, not blank.
  testCase('after the program ended the printed page is its last picture', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
    await toolsReady(page);
    await page.click('#bar-gs');
    await page.waitForFunction(() => program._seilwelleStep() >= 5);
    await page.keyboard.press('e');
    await programEnded(page);
    await page.emulateMedia({ media: 'print' });
    const printed = await printedPage(page, 'print-ended');
    check(/\n\s*1\s+\d+\s+image\s+1022\s+480\s/.test(printed.images), 'the printed page holds the picture, 1022 x 480');
    check(/Schritt \d+ · schmaler Wellenberg · /.test(printed.text),
      `the printed caption names the last step and the shape (${printed.text.trim().split('\n')[0]})`);
    noScriptErrors(page);
  });

  // A program that never showed a picture (its WebAssembly did not load) prints a page saying so.
  testCase('before the program has shown a picture the printed page says there is nothing to print', async (t) => {
    const page = await openPage(t, browser(), toolsPage);
    await page.addInitScript(() => { WebAssembly.instantiate = () => Promise.reject(new Error('spoilt')); });
    await page.goto(pageFileUrl);
    await page.waitForSelector('html[data-program="failed"]', { state: 'attached' });
    await page.emulateMedia({ media: 'print' });
    const printed = await printedPage(page, 'print-nothing');
    check(printed.text.includes('Nichts zu drucken'), `the printed page says there is nothing to print (${printed.text.trim()})`);
  });

  for (const [what, ask, said] of nothingToSave) {
    testCase(`${what}: the tools say there is nothing to save, and offer no file`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
      await toolsReady(page);
      const downloads = downloadsOf(page);
      await ask(page);
      const note = await toolsNote(page);
      check(note.includes(said), `${what}: the tools say "${said}" (${note})`);
      await watch(page);
      check(downloads.length === 0, `${what}: no file is offered (${downloads.join(', ')})`);
      check(await page.isHidden('#recording-stop'), `${what}: no recording is offered`);
      noScriptErrors(page);
    });
  }

  for (const [width, height, [leastWidth, leastHeight]] of toolSizes) {
    testCase(`at ${width} x ${height} the diagram and the tools' controls fit the room`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
      await toolsReady(page);
      await resizeTo(page, width, height);
      const tools = await page.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
        const controls = [...document.querySelectorAll('#page-tools button, #page-tools select')].filter((c) => c.checkVisibility());
        return { room: box('page-tools'), diagram: box('diagram'), controls: controls.map((c) => c.getBoundingClientRect().toJSON()) };
      });
      const within = (box) => box.left >= tools.room.left - 0.5 && box.right <= tools.room.right + 0.5 &&
        box.top >= tools.room.top - 0.5 && box.bottom <= tools.room.bottom + 0.5;
      check(tools.diagram.width >= leastWidth && tools.diagram.height >= leastHeight && within(tools.diagram) && tools.controls.every(within),
        `at ${width} x ${height} the diagram (${tools.diagram.width.toFixed(0)} x ${tools.diagram.height.toFixed(0)}) and the tools' controls fit the room`);
      await page.screenshot({ path: screenshotPath(`tools-${width}x${height}`) });
      noScriptErrors(page);
    });
  }

  for (const shape of shapes) {
    testCase(`the page's pulse of "${shape}" is the native build's over ${identityPasses} passes`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
      const native = csvRowsOf((await recorded(`${shape}.csv`, '--shape', shape, '--frames', `0:${identityPasses}`)).toString(), 0)
        .map((row) => row[1]);
      const inPage = await page.evaluate(([row, passes]) => {
        const at = program._seilwellePulseCheck(row, passes) / 8;
        return Array.from(program.HEAPF64.subarray(at, at + passes));
      }, [shapes.indexOf(shape), identityPasses]);
      // Frame f shows the point where the generator put it in pass f - 1, counted upwards.
      const differing = inPage.filter((value, i) => (value === 0 ? 0 : -value) !== native[i + 1]).length;
      check(differing === 0, `the page's pulse of "${shape}" is the native build's over ${identityPasses} passes, to the last bit`);
      noScriptErrors(page);
    });
  }
});
