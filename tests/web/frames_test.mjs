// The page follows the program's own frames: at rest (as it starts, waiting in step mode, after a
// reset) nothing of the page runs by the clock, no style is recalculated and the tools stay as they
// are while the program goes on waiting; in a run the time diagram follows every frame the program
// shows, none missed, drawn once an animation frame that brought new ones.
import { barReady, cases, openPage, programListens, sharedBrowser, testCase } from './support/browser.mjs';
import { check, noScriptErrors } from './support/checks.mjs';
import { pageFileUrl } from './support/site.mjs';
import { timerWatch, whileProgramWaits } from './support/timers.mjs';

const browser = sharedBrowser();

// About a second of the program's own waits: 32 ms frames in run mode, 100 ms slices in step mode.
const restingWaits = 20;
const runFrames = 90;

async function openWatched(t) {
  const page = await openPage(t, browser(), { viewport: { width: 1180, height: 820 } });
  await page.context().addInitScript(timerWatch);
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  await page.goto(pageFileUrl);
  await programListens(page);
  await barReady(page);
  return { page, session };
}

// The page has done what the last press asked: the press told, nothing left to say, and the
// animation frame that follows the program's last change has passed.
async function settled(page) {
  await page.waitForFunction(() => pendingPress === null && waitingTexts.length === 0);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// The tools and the bar as a screen reader and the eye meet them.
const toolsShown = (page) => page.evaluate(() => ({
  tools: document.getElementById('page-tools').innerHTML,
  bar: document.getElementById('control-bar').innerHTML,
  diagram: document.getElementById('diagram').toDataURL(),
}));

const restingStates = [
  ['as the page starts', async () => {}],
  ['waiting in step mode in the middle of a run', async (page) => {
    await page.click('#bar-step');
    await page.waitForSelector('#advance', { state: 'visible' });
    await page.click('#bar-gs');
    await page.waitForFunction(() => program._seilwelleStep() === 1);
    await page.click('#advance');
    await page.waitForFunction(() => document.getElementById('step-number').textContent === 'Schritt 2');
  }],
  ['after a reset', async (page) => {
    await page.click('#bar-gs');
    await page.waitForFunction(() => program._seilwelleStep() > 5);
    await page.click('#bar-fest');
    await page.waitForFunction(() => document.getElementById('step-number').textContent === 'Schritt –');
  }],
];

cases('the page following the program\'s frames', 3, () => {
  for (const [when, reach] of restingStates) {
    testCase(`at rest ${when} no timer of the page fires, no style is recalculated and the tools stay`, async (t) => {
      const { page, session } = await openWatched(t);
      await reach(page);
      await settled(page);
      const before = await toolsShown(page);
      const fired = await whileProgramWaits(page, session, restingWaits);
      check(fired.pageTimers.length === 0, `no timer of the page fires over ${restingWaits} of the program's waits ` +
        `(${fired.pageTimers.join('; ')})`);
      check(fired.animationFrames.length === 0, `no animation frame is asked for (${fired.animationFrames.join('; ')})`);
      check(fired.styleRecalcs === 0 && fired.layouts === 0,
        `no style is recalculated and nothing laid out (${fired.styleRecalcs} recalculations, ${fired.layouts} layouts)`);
      check(fired.diagramDraws === 0, `the diagram is not drawn again (${fired.diagramDraws} times)`);
      const after = await toolsShown(page);
      check(after.tools === before.tools && after.bar === before.bar && after.diagram === before.diagram,
        'the tools, the bar and the diagram show what they showed');
      noScriptErrors(page);
    });
  }

  testCase('in a run at the fastest speed the diagram follows every frame, drawn once an animation frame', async (t) => {
    const { page } = await openWatched(t);
    await page.click('#bar-faster');
    await page.waitForFunction(() => selections.frameDelay === selections.fastestFrameDelay);
    // Heard after the tools' own listener: what the tools show once they have followed a change.
    await page.evaluate(() => {
      window.followed = [];
      window.addEventListener('seilwelle-changed', ({ detail }) => {
        if (!detail.changed.run) return;
        const frames = trace.frames;
        window.followed.push({
          step: program._seilwelleStep(),
          shown: document.getElementById('step-number').textContent,
          count: frames.length,
          gapless: frames.every((frame, i) => frame === i),
          draws: timerWatch.diagramDraws,
        });
      });
    });
    await page.click('#bar-gs');
    await page.waitForFunction((last) => program._seilwelleStep() >= last, runFrames);
    await page.click('#bar-step');
    await settled(page);
    const followed = await page.evaluate(() => window.followed.filter(({ step }) => step >= 0));
    const last = followed.at(-1);
    check(followed.length > 0 && last.step >= runFrames, `the tools followed the run to its step ${runFrames} ` +
      `(${followed.length} changes, the last at step ${last?.step})`);
    const wrong = followed.filter(({ step, shown, count, gapless }) => shown !== `Schritt ${step}` || count !== step + 1 ||
      !gapless);
    check(wrong.length === 0, 'after every change the step number is the program\'s and the diagram holds frames 0 to ' +
      `it, none missed (${JSON.stringify(wrong.slice(0, 3))})`);
    const undrawn = followed.filter((entry, i) => i > 0 && entry.step > followed[i - 1].step &&
      entry.draws !== followed[i - 1].draws + 1);
    check(undrawn.length === 0, 'the diagram is drawn once in every animation frame that brought new frames ' +
      `(${JSON.stringify(undrawn.slice(0, 3))})`);
    noScriptErrors(page);
  });
});
