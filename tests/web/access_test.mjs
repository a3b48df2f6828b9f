// The page for a screen reader: the live region tells a run as its pulse reaches the end, comes
// back and leaves, each once and at most one text a second, and a speed change once.
import { barButton, barReady, cases, openProgram, sharedBrowser, testCase, watch } from './support/browser.mjs';
import { check, noScriptErrors, waitUntil } from './support/checks.mjs';
import { pageFileUrl } from './support/site.mjs';

const browser = sharedBrowser();

const toolsPage = { viewport: { width: 1180, height: 820 } };
const leastMsBetweenTexts = 1000;
const runTextsWithinMs = 40000;

// --- The live region ---

// Every text the live region says from now on, with the time it was said.
async function listenToLiveRegion(page) {
  await page.evaluate(() => {
    window.saidTexts = [];
    new MutationObserver(() => {
      window.saidTexts.push({ text: document.getElementById('bar-status').textContent.trim(), at: performance.now() });
    }).observe(document.getElementById('bar-status'), { childList: true, characterData: true, subtree: true });
  });
}

const saidTexts = (page) => page.evaluate(() => window.saidTexts);

// A run of a shape at an end → what the live region says from the shape's click on, in order.
const runTexts = [
  ['the narrow hump at the loose end', 'lose', 'gs', [
    'Schmaler Wellenberg läuft', 'Der schmale Wellenberg erreicht das lose Ende',
    'Der schmale Wellenberg ist als Wellenberg zurück am Anfang des Seils',
    'Der schmale Wellenberg hat das Seil verlassen, das Seil ist in Ruhe']],
  ['the narrow hump at the fixed end', 'fest', 'gs', [
    'Schmaler Wellenberg läuft', 'Der schmale Wellenberg erreicht das feste Ende',
    'Der schmale Wellenberg ist als Wellental zurück am Anfang des Seils',
    'Der schmale Wellenberg hat das Seil verlassen, das Seil ist in Ruhe']],
  ['the trapezoid at the fixed end', 'fest', 't', [
    'Trapez läuft', 'Das Trapez erreicht das feste Ende', 'Das Trapez ist als Wellental zurück am Anfang des Seils',
    'Das Trapez hat das Seil verlassen, das Seil ist in Ruhe']],
  ['the sine wave at the loose end', 'lose', 's', [
    'Sinuswelle läuft', 'Die Sinuswelle erreicht das lose Ende',
    'Die reflektierte Welle ist am Anfang des Seils angekommen: Es bildet sich eine stehende Welle']],
];

// Steps shown after the hump is told at the end, to see its crest pass there.
const stepsPastTheEnd = 5;

// "Weiter" until the program's stage of the run is `stage`; the step shown then.
async function stepUntilStage(page, stage) {
  for (;;) {
    const [step, now] = await page.evaluate(() => [program._seilwelleStep(), program.UTF8ToString(program._seilwelleRunStage())]);
    if (now === stage) return step;
    await page.click('#advance');
    await page.waitForFunction((before) => program._seilwelleStep() > before, step);
  }
}

cases('the live region', 4, () => {
  for (const [run, end, shape, texts] of runTexts) {
    testCase(`${run}: each stage is told once, in its order, at most one text a second`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
      await barReady(page);
      if (end === 'fest') {
        await page.click(barButton('fest'));
        await page.waitForFunction(() => document.getElementById('bar-status').textContent.startsWith('Festes Ende'));
      }
      await listenToLiveRegion(page);
      await page.click(barButton(shape));
      const last = texts[texts.length - 1];
      await waitUntil(page.waitForFunction((last) => window.saidTexts.some(({ text }) => text === last), last,
        { timeout: runTextsWithinMs }), `the live region comes to say "${last}"`,
      async () => (await saidTexts(page)).map(({ text }) => text).join(' | '));
      await watch(page, 2 * leastMsBetweenTexts);
      const said = await saidTexts(page);
      check(said.map(({ text }) => text).join(' | ') === texts.join(' | '),
        `the live region says ${texts.join(' | ')} (says ${said.map(({ text }) => text).join(' | ')})`);
      const gaps = said.slice(1).map(({ at }, i) => at - said[i].at);
      check(gaps.every((gap) => gap >= leastMsBetweenTexts - 5), `a second at least between texts (${gaps.map(Math.round)} ms)`);
      noScriptErrors(page);
    });
  }

  testCase('in step mode the hump is told at the end in the step its crest is there, as the time diagram shows it', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
    await barReady(page);
    await page.click(barButton('step'));
    await page.waitForSelector('#advance', { state: 'visible' });
    await page.click(barButton('gs'));
    await page.waitForFunction(() => program._seilwelleStep() === 0);
    await listenToLiveRegion(page);
    const toldAt = await stepUntilStage(page, 'atEnd');
    await waitUntil(page.waitForFunction(() => window.saidTexts.some(({ text }) => text.endsWith('erreicht das lose Ende'))),
      'the hump at the end is told without a step more');
    check(await page.evaluate(() => program._seilwelleStep()) === toldAt, 'and no step more was shown');
    for (let step = toldAt; step < toldAt + stepsPastTheEnd; ++step) {
      await page.click('#advance');
      await page.waitForFunction((before) => program._seilwelleStep() > before, step);
    }
    // The frame in which the end point's y1 is largest, from the diagram's values of point 40.
    const crestStep = await page.evaluate(() => {
      let at = program._seilwelleTrace(40, 0) / 8;
      const count = program.HEAPF64[at++];
      let crest = { frame: -1, size: 0 };
      for (let i = 0; i < count; ++i, at += 4) {
        const size = Math.abs(program.HEAPF64[at + 1]);
        if (size > crest.size) crest = { frame: program.HEAPF64[at], size };
      }
      return crest.frame;
    });
    check(toldAt === crestStep, `told at step ${crestStep}, where the crest is at the end (at ${toldAt})`);
  });

  testCase('a reset during a run tells the reset and nothing more of the run', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
    await barReady(page);
    await listenToLiveRegion(page);
    await page.click(barButton('gs'));
    await page.waitForFunction(() => window.saidTexts.some(({ text }) => text.endsWith('erreicht das lose Ende')));
    await page.click(barButton('2'));
    await page.waitForFunction(() => window.saidTexts.some(({ text }) => text.startsWith('Zwei Achsen')));
    await watch(page, 3 * leastMsBetweenTexts);
    const said = (await saidTexts(page)).map(({ text }) => text);
    check(said.at(-1) === 'Zwei Achsen gewählt, das Seil ist in Ruhe', `the reset is told last (${said.join(' | ')})`);
  });

  testCase('a change of speed is said once, in one live region', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
    await barReady(page);
    // Every live region whose text changes from now on, by its id.
    await page.evaluate(() => {
      window.changedRegions = new Set();
      const liveRegion = (node) => {
        for (let element = node instanceof Element ? node : node.parentElement; element; element = element.parentElement) {
          const live = element.getAttribute('aria-live');
          if (live) return live === 'off' ? null : element;
          if (['status', 'alert', 'log'].includes(element.getAttribute('role')) || element.tagName === 'OUTPUT') return element;
        }
        return null;
      };
      new MutationObserver((records) => {
        for (const record of records) {
          const region = liveRegion(record.target);
          if (region) window.changedRegions.add(region.id || region.tagName);
        }
      }).observe(document.body, { childList: true, characterData: true, subtree: true });
    });
    await page.click(barButton('slower'));
    await page.waitForFunction(() => document.getElementById('bar-status').textContent.includes('Millisekunden'));
    const regions = await page.evaluate(() => [...window.changedRegions]);
    check(regions.join() === 'bar-status', `only the bar's live region tells it (${regions.join(', ')})`);
  });
});
