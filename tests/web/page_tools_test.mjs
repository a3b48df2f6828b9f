// The page's tools against the recorder, from file://: after scripted clicks in step mode the step
// number is the recorder's frame number of the picture shown; the time diagram's values and the
// saved CSV are the recorder's to the last bit; the saved picture is the recorder's PNG; a recording
// is the recorder's GIF of the same frames; the printed page is one A4 page with the picture and
// the caption; and the pulse of all four shapes over 10,000 passes is the native build's.
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

const waitMs = 10000;
const tracedPoint = 40;
const steps = 45;              // "about 45 steps after the click": the crest at a fixed end
const recordedFrom = 20;       // the recording takes frames recordedFrom..steps
const identityPasses = 10000;
// The control bar's classroom sizes, each with the least diagram that reads well there: on a phone
// held sideways the picture keeps all the room it can have, and the diagram takes what is left.
const toolSizes = [[844, 390, [100, 40]], [1180, 820, [300, 180]], [820, 1180, [300, 180]], [1920, 1080, [300, 180]],
  [1366, 768, [300, 180]]];
const shapes = ['gs', 'g', 's', 't'];  // in the order of the panel's shape table

const shownStep = (page) => page.evaluate(() => program._seilwelleStep());

// Whether the time diagram comes to be titled as the recorder titles it ("Punkt 40 – festes Ende"),
// as its accessible name ends and as drawn from the same text.
async function diagramTitled(page, title) {
  const titled = await page.waitForFunction((wanted) => document.getElementById('diagram').getAttribute('aria-label')
    .endsWith(`. ${wanted}`), title, { timeout: waitMs }).then(() => true, () => false);
  return { titled, name: await page.getAttribute('#diagram', 'aria-label') };
}

// The diagram's title names the point chosen and the end in force before a run too, however they
// were chosen: as the page starts, after a click on an end, after another point.
async function diagramTitleFollowsChoices(page, check) {
  const startEnd = (await page.getAttribute('#bar-fest', 'aria-pressed')) === 'true' ? 'festes Ende' : 'loses Ende';
  const cases = [
    ['as the page starts', () => {}, `Punkt ${tracedPoint} – ${startEnd}`],
    ['after a click on "fest"', () => page.click('#bar-fest'), `Punkt ${tracedPoint} – festes Ende`],
    ['after a click on "lose"', () => page.click('#bar-lose'), `Punkt ${tracedPoint} – loses Ende`],
    ['after point 20 is chosen', () => page.selectOption('#trace-point', '20'), 'Punkt 20 – loses Ende'],
    ['after a click on "fest" and point 40', async () => {
      await page.click('#bar-fest');
      await page.selectOption('#trace-point', String(tracedPoint));
    }, `Punkt ${tracedPoint} – festes Ende`],
  ];
  for (const [when, choose, title] of cases) {
    await choose();
    const { titled, name } = await diagramTitled(page, title);
    check(titled, `${when} the time diagram is titled "${title}" (${name})`);
  }
}

// "Weiter" until the step number is at least `step`, each press waited for; returns the step shown
// once the program waits again (a press the program's wait sees twice goes two frames on, which
// the recorder's numbers then follow).
async function stepTo(page, step) {
  while (await shownStep(page) < step) {
    const now = await shownStep(page);
    await page.click('#advance');
    await page.waitForFunction((before) => program._seilwelleStep() > before, now, { timeout: waitMs });
  }
  await page.waitForTimeout(300);
  return shownStep(page);
}

async function download(page, trigger) {
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: waitMs }), trigger()]);
  return { name: file.suggestedFilename(), bytes: await readFile(await file.path()) };
}

async function save(page, what) {
  return download(page, async () => {
    await page.click('#save');
    await page.click(`#save-menu [data-save="${what}"]`);
  });
}

// Whether the PNG's pixels are the canvas's, or another PNG's.
async function samePixels(page, png, otherPng = null) {
  return page.evaluate(async ([base64, otherBase64]) => {
    const pixels = async (data) => {
      const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
      const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      scratch.drawImage(bitmap, 0, 0);
      return scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
    };
    const expected = await pixels(base64);
    const shown = otherBase64 ? await pixels(otherBase64)
      : document.getElementById('canvas').getContext('2d').getImageData(0, 0, 1022, 480).data;
    return expected.length === shown.length && expected.every((value, i) => value === shown[i]);
  }, [png.toString('base64'), otherPng && otherPng.toString('base64')]);
}

// The recorder's CSV rows of one point: [frame, y1, y2, y3] as the doubles they read back to.
function csvRowsOf(text, point) {
  return text.trim().split('\n').slice(1).map((line) => line.split(',')).filter((fields) => Number(fields[1]) === point)
    .map((fields) => [Number(fields[0]), Number(fields[3]), Number(fields[4]), Number(fields[5])]);
}

export async function pageToolsMatchRecorder(browser, url, { check, pass, recorder, buildDir }) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'seilwelle-tools-'));
  const recorded = (name, ...args) => {
    const file = path.join(folder, name);
    execFileSync(recorder, ['--end', 'fest', '--step', '--shape', 'gs', ...args, file]);
    return readFile(file);
  };
  const page = await browser.newPage({ viewport: { width: 1180, height: 820 }, acceptDownloads: true });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(url);
  await page.waitForSelector('#bar-i:not([disabled])', { timeout: waitMs });
  check((await page.textContent('#step-number')) === 'Schritt –', 'before a shape is clicked the step number is "Schritt –"');
  await diagramTitleFollowsChoices(page, check);

  await page.click('#bar-fest');
  await page.click('#bar-step');
  await page.waitForSelector('#advance', { state: 'visible', timeout: waitMs });
  await page.click('#bar-gs');
  await page.waitForFunction(() => program._seilwelleStep() === 1, null, { timeout: waitMs });
  const recordedFirst = (await stepTo(page, recordedFrom - 1)) + 1;
  await page.click('#save');
  await page.click('#save-menu [data-save="recording"]');
  await page.waitForSelector('#recording-stop', { state: 'visible', timeout: waitMs });
  const last = await stepTo(page, steps);
  await page.waitForFunction((n) => document.getElementById('step-number').textContent === `Schritt ${n}`, last);
  check(await samePixels(page, await recorded('frame.png', '--frames', `${last}:${last}`)),
    `"Schritt ${last}" shows the recorder's frame ${last} after the same clicks`);
  const { titled, name } = await diagramTitled(page, `Punkt ${tracedPoint} – festes Ende`);
  check(titled, `while the run is traced the diagram is titled "Punkt ${tracedPoint} – festes Ende" (${name})`);

  const gif = await download(page, () => page.click('#recording-stop'));
  const recorderGif = await recorded('frames.gif', '--frames', `${recordedFirst}:${last}`);
  check(gif.bytes.equals(recorderGif), `"Aufnahme" of steps ${recordedFirst} to ${last} is the recorder's GIF of those frames, ` +
    `delays and all (${gif.name}, ${gif.bytes.length} bytes)`);

  const csv = await save(page, 'numbers');
  const recorderCsv = await recorded('numbers.csv', '--frames', `0:${last}`, '--csv-format', 'de');
  check(csv.bytes.equals(recorderCsv), `the saved CSV is the recorder's German CSV byte for byte (${csv.name})`);
  const exact = csvRowsOf((await recorded('exact.csv', '--frames', `0:${last}`)).toString(), tracedPoint);
  const exported = await page.evaluate((point) => {
    let at = program._seilwelleTrace(point, 0) / 8;
    const rows = [];
    for (let i = program.HEAPF64[at++]; i > 0; --i, at += 4) rows.push(Array.from(program.HEAPF64.subarray(at, at + 4)));
    return rows;
  }, tracedPoint);
  check(exported.length === exact.length && exported.every((row, i) => row.every((value, j) => value === exact[i][j])),
    `the time diagram's values of point ${tracedPoint} are the recorder's CSV's, value for value (${exported.length} frames)`);

  const picture = await save(page, 'picture');
  check(await samePixels(page, await recorded('saved.png', '--frames', `${last}:${last}`), picture.bytes),
    `the saved picture is the recorder's PNG (${picture.name})`);
  const diagram = await save(page, 'diagram');
  check(diagram.bytes.subarray(1, 4).toString() === 'PNG' && diagram.name.endsWith('.png'), `the diagram saves as a PNG (${diagram.name})`);
  for (const [width, height, [leastWidth, leastHeight]] of toolSizes) {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(200);
    const tools = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      const controls = [...document.querySelectorAll('#page-tools button, #page-tools select')].filter((c) => c.checkVisibility());
      return { room: box('page-tools'), diagram: box('diagram'), controls: controls.map((c) => c.getBoundingClientRect().toJSON()) };
    });
    const within = (box) => box.left >= tools.room.left - 0.5 && box.right <= tools.room.right + 0.5 &&
      box.top >= tools.room.top - 0.5 && box.bottom <= tools.room.bottom + 0.5;
    check(tools.diagram.width >= leastWidth && tools.diagram.height >= leastHeight && within(tools.diagram) && tools.controls.every(within),
      `at ${width} x ${height} the diagram (${tools.diagram.width.toFixed(0)} x ${tools.diagram.height.toFixed(0)}) and the tools' controls fit the room`);
    await page.screenshot({ path: path.join(buildDir, `browser-tools-${width}x${height}.png`) });
  }
  await page.setViewportSize({ width: 1180, height: 820 });

  await page.evaluate(() => { window.print = () => {}; });
  await page.click('#print');
  await page.emulateMedia({ media: 'print' });
  const pdf = path.join(folder, 'print.pdf');
  await page.pdf({ path: pdf, preferCSSPageSize: true });
  const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
  const images = execFileSync('pdfimages', ['-list', pdf], { encoding: 'utf8' });
  const text = execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' });
  check(/Pages:\s+1\n/.test(info) && /Page size:\s+841\.\d+ x 59[45]\.\d+ pts/.test(info), 'the print layout is one A4 landscape page');
  check(/\n\s*1\s+\d+\s+image\s+1022\s+480\s/.test(images), 'the printed page holds the picture, 1022 x 480');
  check(text.includes(`Schritt ${last}`) && text.includes('schmaler Buckel') && text.includes(`Punkt ${tracedPoint} – festes Ende`),
    `the printed caption names the step, the shape, the end and the point (${text.trim().split('\n')[0]})`);
  execFileSync('pdftoppm', ['-r', '60', '-png', '-singlefile', pdf, path.join(buildDir, 'browser-print')]);
  await page.emulateMedia({ media: 'screen' });

  await page.click('#bar-lose');
  await page.waitForFunction(() => document.getElementById('step-number').textContent === 'Schritt –', null, { timeout: waitMs });
  pass('a reset ("lose") ends the count: "Schritt –"');
  const reset = await diagramTitled(page, `Punkt ${tracedPoint} – loses Ende`);
  check(reset.titled, `after the reset the diagram is titled "Punkt ${tracedPoint} – loses Ende" (${reset.name})`);

  for (const shape of shapes) {
    const file = path.join(folder, `${shape}.csv`);
    execFileSync(recorder, ['--shape', shape, '--frames', `0:${identityPasses}`, file]);
    const native = csvRowsOf((await readFile(file)).toString(), 0).map((row) => row[1]);
    const inPage = await page.evaluate(([row, passes]) => {
      const at = program._seilwellePulseCheck(row, passes) / 8;
      return Array.from(program.HEAPF64.subarray(at, at + passes));
    }, [shapes.indexOf(shape), identityPasses]);
    // Frame f shows the point where the generator put it in pass f - 1, counted upwards.
    const differing = inPage.filter((value, i) => (value === 0 ? 0 : -value) !== native[i + 1]).length;
    check(differing === 0, `the page's pulse of "${shape}" is the native build's over ${identityPasses} passes, to the last bit`);
  }
  check(problems.length === 0, 'the page tools raise no script errors' + (problems.length ? ': ' + problems.join('; ') : ''));
  await page.close();
  await rm(folder, { recursive: true });
}
