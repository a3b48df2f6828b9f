// "Arbeitsblatt drucken" against the recorder's contact sheet: for the same steps, frames a row,
// page, answer lines, empty frames and title, the page's printed A4 page holds the recorder's
// frames pixel for pixel, each where the recorder's PDF has it, as the page's own layout numbers
// say too; lists the recorder would refuse, the page refuses with a reason and runs nothing.
import { execFile } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { barReady, cases, openProgram, sharedBrowser, testCase, watch } from './support/browser.mjs';
import { samePixels } from './support/canvas.mjs';
import { check, noScriptErrors, waitUntil } from './support/checks.mjs';
import { recorded } from './support/recorder.mjs';
import { pageFileUrl, screenshotPath } from './support/site.mjs';

const run = promisify(execFile);
const browser = sharedBrowser();

const tools = { viewport: { width: 1180, height: 820 } };
// pdftohtml gives places in whole points; the two PDFs' may round apart by one.
const placeTolerance = 1;

// Each sheet as the dialog takes it and as the recorder's options give it.
const sheets = [
  { what: 'upright, two a row, two answer lines, step 60 empty, a title', steps: '40:65:5', empty: '60', columns: 2,
    page: 'hoch', lines: 2, title: 'Reflexion am festen Ende' },
  { what: 'across, three a row, no lines, none empty, no title', steps: '10:34:4', empty: '', columns: 3, page: 'quer',
    lines: 0, title: '' },
  { what: 'across, six a row, one line, two empty, a title of two lines', steps: '30:52:2', empty: '40,50', columns: 6,
    page: 'quer', lines: 1, title: 'Reflexion des schmalen Wellenbergs am festen Ende: Was geschieht mit dem Berg, wenn er ' +
      'das feste Ende erreicht, und wie sieht er aus, wenn er zurückkommt?' },
];

function recorderArguments({ steps, empty, columns, page, lines, title }) {
  const [first, last, step = 1] = steps.split(':').map(Number);
  const rows = Math.ceil((Math.floor((last - first) / step) + 1) / columns);
  return ['--end', 'fest', '--step', '--shape', 'gs', '--frames', steps, '--sheet', `${columns}x${rows}`,
    '--page', page === 'hoch' ? 'portrait' : 'landscape', '--lines', String(lines), '--crop', 'picture', '--print',
    ...(empty ? ['--predict', empty] : []), ...(title ? ['--title', title] : [])];
}

// Lists the page refuses, with the words of its reason.
const refused = [
  ['steps not as the recorder writes them', { steps: '40-65' }, 'wie „40:65:5“'],
  ['the first step after the last', { steps: '65:40' }, 'nicht nach dem letzten'],
  ['an empty frame that is no number', { empty: '6o' }, 'mit Kommas'],
  ['an empty frame not among the steps', { empty: '61' }, 'keiner der gewählten'],
  ['more rows than a sheet has', { steps: '1:200', columns: '1' }, 'höchstens 12'],
  ['no room left for the frames', { steps: '1:12', empty: '', columns: '1', lines: '8' }, 'kein Platz'],
  ['step 0, the picture before the click', { steps: '0:10:5', empty: '' }, 'Schritt 0'],
  ['a title longer than three lines', { title: 'Reflexion '.repeat(60) }, 'zu lang'],
];

async function worksheetReady(t) {
  const page = await openProgram(t, browser(), pageFileUrl, tools);
  await barReady(page);
  await page.waitForSelector('#prediction:not([disabled])');
  await page.click('#bar-fest');
  await page.waitForSelector('#bar-fest[aria-pressed="true"]');
  await page.evaluate(() => { window.print = () => { window.printAsked = (window.printAsked ?? 0) + 1; }; });
  await page.click('#prediction');
  return page;
}

async function fillSheet(page, { steps, empty, columns, page: paper, lines, title }) {
  if (steps !== undefined) await page.fill('#worksheet-steps', steps);
  if (empty !== undefined) await page.fill('#worksheet-empty', empty);
  if (columns !== undefined) await page.selectOption('#worksheet-columns', String(columns));
  if (paper !== undefined) await page.selectOption('#worksheet-page', paper);
  if (lines !== undefined) await page.selectOption('#worksheet-lines', String(lines));
  if (title !== undefined) await page.fill('#worksheet-title', title);
}

// A PDF's page size, its images' places (pdftohtml, in points) and pixels (pdfimages), its text.
// With a shot name, a picture of the page lands beside the build.
async function readPdf(bytes, shot = null) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'seilwelle-worksheet-'));
  try {
    const pdf = path.join(folder, 'sheet.pdf');
    await writeFile(pdf, bytes);
    const [info, xml, text] = await Promise.all([run('pdfinfo', [pdf]),
      run('pdftohtml', ['-xml', '-zoom', '1', '-stdout', '-q', pdf, path.join(folder, 'places')]), run('pdftotext', [pdf, '-'])]);
    await run('pdfimages', ['-png', pdf, path.join(folder, 'frame')]);
    if (shot) await run('pdftoppm', ['-r', '60', '-png', '-singlefile', pdf, screenshotPath(shot).replace(/\.png$/, '')]);
    const names = (await readdir(folder)).filter((name) => /^frame-\d+\.png$/.test(name)).sort();
    const images = await Promise.all(names.map((name) => readFile(path.join(folder, name))));
    const places = [...xml.stdout.matchAll(/<image top="(\d+)" left="(\d+)" width="(\d+)" height="(\d+)"/g)]
      .map(([, top, left, width, height]) => ({ top: +top, left: +left, width: +width, height: +height }));
    const size = info.stdout.match(/Page size:\s+([\d.]+) x ([\d.]+) pts/);
    return { pages: Number(info.stdout.match(/Pages:\s+(\d+)/)[1]), width: +size[1], height: +size[2], places, images,
      text: text.stdout };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

const near = (a, b) => Math.abs(a - b) <= placeTolerance;
const samePlace = (a, b) => near(a.top, b.top) && near(a.left, b.left) && near(a.width, b.width) && near(a.height, b.height);
const placeText = ({ left, top, width, height }) => `${left},${top} ${width}x${height}`;

cases('the worksheet', 4, () => {
  for (const sheet of sheets) {
    testCase(`${sheet.what}: the page's sheet is the recorder's, its frames' pixels and places`, async (t) => {
      const recorderPdf = recorded('sheet.pdf', ...recorderArguments(sheet));
      const page = await worksheetReady(t);
      await fillSheet(page, sheet);
      await page.click('#worksheet-print');
      await waitUntil(page.waitForFunction(() => window.printAsked === 1), 'the sheet is made and printed',
        () => page.textContent('#worksheet-status'));
      const layout = JSON.parse(await page.getAttribute('#worksheet-sheet', 'data-layout'));
      await page.emulateMedia({ media: 'print' });
      const widest = await page.evaluate(() => Math.max(...[...document.querySelectorAll('.worksheet-caption')]
        .map((caption) => caption.scrollWidth - caption.clientWidth)));
      check(widest <= 1, `no caption runs beyond its picture's width (${widest} px at most)`);
      const [ours, theirs] = await Promise.all([page.pdf({ preferCSSPageSize: true }).then((bytes) => readPdf(bytes, `worksheet-${sheet.page}`)), recorderPdf.then(readPdf)]);
      check(ours.pages === 1 && near(ours.width, theirs.width) && near(ours.height, theirs.height),
        `one A4 page, ${sheet.page}: ${ours.pages} of ${ours.width} x ${ours.height} pt, the recorder's ${theirs.width} x ${theirs.height}`);
      check(ours.images.length === theirs.images.length && ours.places.length === theirs.places.length,
        `as many frames as the recorder's (${ours.images.length}, the recorder's ${theirs.images.length})`);
      for (let i = 0; i < theirs.images.length; ++i) {
        check(await samePixels(page, theirs.images[i], ours.images[i]), `frame ${i + 1} has the recorder's pixels`);
        check(samePlace(ours.places[i], theirs.places[i]),
          `frame ${i + 1} lies where the recorder's does (${placeText(ours.places[i])}, the recorder's ${placeText(theirs.places[i])})`);
        const planned = layout.frames[i];
        const plannedPlace = { left: planned.x, top: planned.y, width: layout.picture.width * planned.scale,
          height: layout.picture.height * planned.scale };
        check(samePlace(plannedPlace, theirs.places[i]), `the page's layout numbers for frame ${i + 1} are the recorder's ` +
          `(${placeText(plannedPlace)}, the recorder's ${placeText(theirs.places[i])})`);
      }
      const captions = layout.frames.map((frame) => frame.captionText);
      const printed = ours.text.replace(/\s+/g, ' ');
      check(captions.every((caption) => printed.includes(caption)) && printed.includes(sheet.title),
        `the captions and the title are printed (${captions.join(', ')})`);
      for (const empty of sheet.empty.split(',').filter(Boolean)) {
        check(printed.includes(`Schritt ${empty} – deine Vorhersage`), `the empty frame ${empty} is captioned as a prediction`);
      }
      noScriptErrors(page);
    });
  }

  for (const [what, changes, said] of refused) {
    testCase(`the worksheet refuses ${what}`, async (t) => {
      const page = await worksheetReady(t);
      await fillSheet(page, changes);
      await page.click('#worksheet-print');
      await waitUntil(page.waitForFunction((said) => document.getElementById('worksheet-status').textContent.includes(said), said),
        `the dialog says "${said}"`, () => page.textContent('#worksheet-status'));
      await watch(page);
      check(await page.evaluate(() => window.printAsked === undefined && document.getElementById('prediction-dialog').open),
        'nothing is printed and the dialog stays open');
      check((await page.getAttribute('#bar-run', 'aria-pressed')) === 'true', 'the program is not driven');
      noScriptErrors(page);
    });
  }
});
