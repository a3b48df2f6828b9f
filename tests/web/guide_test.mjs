// The guide for teachers inside the page ("Anleitung"), so that the one file carries the lesson: a
// modal dialog as the WAI-ARIA dialog pattern has it (the focus on its title as it opens, Tab going
// round its buttons and links, Escape and "Schließen" closing it and the focus back on "Anleitung"), keys in it
// kept from the program, and its text, pictures and the worksheet's PDF all inside the page, which
// asks for no file to show them.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { barReady, cases, openProgram, programEnded, sharedBrowser, testCase, watch } from './support/browser.mjs';
import { check, waitUntil } from './support/checks.mjs';
import { pageFileUrl, screenshotPath } from './support/site.mjs';

const run = promisify(execFile);
const browser = sharedBrowser();

const docs = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../docs');
const worksheetPath = path.join(docs, 'arbeitsblatt/reflexion-am-festen-und-losen-ende.pdf');
const guideTitle = 'Seilwelle – Anleitung für Lehrkräfte';

// A4 in points, as a PDF gives a page's size, the first side the longer.
const isA4 = (long, short) => Math.abs(long - 841.9) < 1 && Math.abs(short - 595.3) < 1;

// The print as Chromium makes it, with the sizes the page's CSS asks for: each page's width and
// height in points. Its first page is kept as a picture beside the screenshots.
async function printedPageSizes(page, name) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'seilwelle-guide-'));
  try {
    const pdf = path.join(folder, 'print.pdf');
    await page.pdf({ path: pdf, preferCSSPageSize: true });
    const { stdout } = await run('pdfinfo', ['-f', '1', '-l', '1000', pdf]);
    await run('pdftoppm', ['-r', '40', '-png', '-singlefile', pdf, screenshotPath(name).replace(/\.png$/, '')]);
    return [...stdout.matchAll(/^Page +\d+ size: +([\d.]+) x ([\d.]+) pts/gm)].map((match) => [Number(match[1]), Number(match[2])]);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

async function openGuide(page) {
  await page.focus('#guide-open');
  await page.keyboard.press('Enter');
  await waitUntil(page.waitForSelector('#guide[data-shown="open"]', { state: 'visible' }), '"Anleitung" opens the guide');
}

// The element the focus is on: its id, or else its text and its place among the page's links, and
// whether it is inside the dialog.
function focusedElement(page) {
  return page.evaluate(() => {
    const focused = document.activeElement;
    const place = [...document.links].indexOf(focused);
    return { name: focused.id || `${focused.textContent.trim().slice(0, 40)} (${place})`,
      inGuide: document.getElementById('guide').contains(focused) };
  });
}

async function guideClosedWithFocusBack(page, how) {
  await waitUntil(page.waitForSelector('#guide[data-shown="closed"]', { state: 'hidden' }), `${how} closes the guide`);
  const focused = await focusedElement(page);
  check(focused.name === 'guide-open', `after ${how} the focus is back on "Anleitung" (it is on ${focused.name})`);
}

// Ways to close the guide, each from the dialog as it opened.
const closers = [
  ['Escape', (page) => page.keyboard.press('Escape')],
  ['"Schließen" by the keyboard', async (page) => { await page.focus('#guide-close'); await page.keyboard.press('Enter'); }],
  ['"Schließen" by a click', (page) => page.click('#guide-close')],
];

cases('the guide in the page', 4, () => {
  for (const [how, close] of closers) {
    testCase(`"Anleitung" opens the guide as a modal dialog on its title, and ${how} closes it`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl);
      await barReady(page);
      await openGuide(page);
      const dialog = await page.evaluate(() => {
        const guide = document.getElementById('guide');
        return { modal: guide.matches(':modal'), name: document.getElementById(guide.getAttribute('aria-labelledby'))?.textContent };
      });
      check(dialog.modal, 'the guide is a modal dialog: the page behind it is inert');
      check(dialog.name?.replace(/\s+/g, ' ') === guideTitle, `the dialog is named by the guide's title (${dialog.name})`);
      const focused = await focusedElement(page);
      check(focused.name === 'guide-title', `the focus starts on the guide's title (it is on ${focused.name})`);
      await close(page);
      await guideClosedWithFocusBack(page, how);
    });
  }

  testCase('Tab and Shift+Tab go round the guide\'s controls and links and never leave it', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await barReady(page);
    await openGuide(page);
    const stops = await page.evaluate(() => [...document.getElementById('guide').querySelectorAll('button, a[href]')]
      .filter((stop) => stop.checkVisibility()).length);
    for (const key of ['Tab', 'Shift+Tab']) {
      const reached = new Set();
      const left = [];
      for (let press = 0; press < stops + 2; ++press) {
        await page.keyboard.press(key);
        const focused = await focusedElement(page);
        if (!focused.inGuide) left.push(focused.name);
        reached.add(focused.name);
      }
      check(left.length === 0, `${key} never leaves the guide (it went to ${left.join(', ')})`);
      check(reached.has('guide-close') && reached.has('worksheet-save') && reached.size >= stops,
        `${key} comes round to "Arbeitsblatt (PDF) speichern", "Schließen" and each of the ${stops} buttons and links ` +
        `(${reached.size} reached)`);
    }
  });

  testCase('keys typed in the guide stay there: "e" ends the program only once the guide is closed', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await barReady(page);
    await openGuide(page);
    await page.keyboard.press('e');
    await page.keyboard.press('ArrowDown');
    await watch(page);
    check((await page.evaluate(() => document.documentElement.dataset.program)) === 'listening',
      'an "e" in the guide does not end the program');
    await page.keyboard.press('Escape');
    await guideClosedWithFocusBack(page, 'Escape');
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('e');
    await waitUntil(programEnded(page), 'once the guide is closed, "e" ends the program');
  });

  testCase('the guide carries its text, its pictures and the worksheet, and the page asks for no file for them', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await barReady(page);
    await openGuide(page);
    const guideText = await readFile(path.join(docs, 'anleitung.md'), 'utf8');
    const pictures = new Set(guideText.match(/\]\(bilder\/[^)]+\)/g)).size;
    const shown = await page.evaluate(async () => {
      const images = [...document.querySelectorAll('#guide-text img')];
      await Promise.all(images.map((image) => image.decode().catch(() => {})));
      const links = [...document.querySelectorAll('#guide-text a[href^="#"]')];
      return {
        images: images.length,
        loaded: images.filter((image) => image.naturalWidth > 0 && image.src.startsWith('data:image/png')).length,
        links: links.length,
        deadLinks: links.filter((link) => !document.getElementById('guide-text')
          .contains(document.getElementById(decodeURIComponent(link.hash.slice(1))))).map((link) => link.hash),
        sections: document.querySelectorAll('#guide-text h3').length,
      };
    });
    check(shown.images === pictures && shown.loaded === pictures,
      `the guide shows its ${pictures} pictures from inside the page (${shown.loaded} of ${shown.images} shown)`);
    check(shown.sections >= 10 && shown.links >= 10 && shown.deadLinks.length === 0,
      `the guide's ${shown.sections} sections and its ${shown.links} links within it, each to a place in it` +
      (shown.deadLinks.length ? ` (dead: ${shown.deadLinks.join(', ')})` : ''));
    const worksheet = await readFile(worksheetPath);
    for (const control of ['#worksheet-save', '#guide-text a[data-worksheet]']) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(control)]);
      const saved = await readFile(await download.path());
      check(download.suggestedFilename() === 'reflexion-am-festen-und-losen-ende.pdf' && saved.equals(worksheet),
        `${control} hands out the worksheet's PDF (${download.suggestedFilename()}, ${saved.length} bytes)`);
    }
    await watch(page);
    const asked = requests.filter((url) => !url.startsWith('data:') && !url.startsWith('blob:'));
    check(asked.length === 0, `showing the guide asks for no file (${asked.join(', ')})`);
  });

  testCase('printed while it is open, the print is the whole guide, without its buttons or the page\'s sheet', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await barReady(page);
    await openGuide(page);
    await page.emulateMedia({ media: 'print' });
    const printed = await page.evaluate(() => {
      const text = document.getElementById('guide-text');
      const shows = (id) => document.getElementById(id).checkVisibility();
      return { whole: text.scrollHeight <= text.clientHeight + 1, height: text.clientHeight, bar: shows('guide-bar'),
        sheet: shows('print-sheet') };
    });
    check(printed.whole && printed.height > 5000, `the guide's whole text is printed, none of it cut off (${printed.height} px)`);
    check(!printed.bar && !printed.sheet, 'neither the guide\'s buttons nor the page\'s printed sheet are printed with it');
  });

  // The page's own print is one page across; the guide's text reads upright.
  testCase('printed while it is open, every page of the guide is A4 upright, and the page\'s own print stays across', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await barReady(page);
    await openGuide(page);
    const guide = await printedPageSizes(page, 'guide-print');
    check(guide.length > 5 && guide.every(([width, height]) => isA4(height, width)),
      `each of the guide's ${guide.length} printed pages is A4 upright (${[...new Set(guide.map((size) => size.join(' x ')))].join(', ')} pt)`);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#guide:not([open])', { state: 'attached' });
    const own = await printedPageSizes(page, 'page-print');
    check(own.length === 1 && isA4(...own[0]), `the page's own print is one A4 page across (${own.map((size) => size.join(' x ')).join(', ')} pt)`);
  });
});
