// The rope's motion and energy on the page: the panel under the rope lines each point up with its
// balls at the layout's sizes; the panel's and the "Energie" view's numbers are the recorder's; the
// live region says once, in the very step, that the energy is in the motion as the rope goes flat
// at a fixed end, and once that it is back in the stretch; the panel and the view come and go by
// their buttons, from the keyboard too, and no key of theirs reaches the program; on a phone held
// sideways, where the picture has no room to spare, the panel is left out.
import { barButton, barReady, cases, openProgram, resizeTo, sharedBrowser, testCase } from './support/browser.mjs';
import { check, noScriptErrors, waitUntil } from './support/checks.mjs';
import { recorded } from './support/recorder.mjs';
import { pageFileUrl, screenshotPath } from './support/site.mjs';

const browser = sharedBrowser();

const visiblePoints = 41;
// A ball's middle and its point's mark under it may lie this far apart, in CSS pixels: the mark is
// drawn at the screen's pixels, the balls at the picture's, each read to a fraction of its pixel.
const alignedWithin = 0.5;
// The layout's sizes: a phone held upright, a tablet, a learning platform's frame, a
// projector, and a laptop's screen of two pixels per CSS pixel.
const panelSizes = [
  ['a phone held upright', { viewport: { width: 390, height: 844 } }],
  ['a tablet', { viewport: { width: 1180, height: 820 } }],
  ['a frame of 800 x 500', { viewport: { width: 800, height: 500 } }],
  ['a projector', { viewport: { width: 1920, height: 1080 } }],
  ['a laptop at two pixels per CSS pixel', { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 2 }],
];

const inMotionSaid = 'Das Seil ist fast flach: die Energie steckt in der Bewegung';
const backInStretchSaid = 'Das Seil ist wieder ausgelenkt: die Energie steckt wieder zum Teil in der Dehnung';
// A run → the steps at which its energy is all but wholly kinetic and back in the stretch, as the
// recorder's energy CSV has them (99 % at step 46 for the narrow hump, 58 % a step later); none
// at a loose end, where the rope stands still for a moment with its energy in the stretch.
const energyStages = [
  ['the narrow hump at the fixed end', 'fest', 'gs', { inMotion: 46, backInStretch: 47 }],
  ['the trapezoid at the fixed end', 'fest', 't', { inMotion: 45, backInStretch: 46 }],
  ['the narrow hump at the loose end', 'lose', 'gs', null],
];
const stagesWatchedUpTo = 60;

// --- Reading the page ---

// The middle of each visible point's balls on the y3 row, in CSS pixels: the columns of the balls'
// purple rings, each ball's columns weighted by how many of its pixels they hold, in the band of
// rows through the balls' middles (the rope at rest).
function ballMiddles(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const { width, height } = canvas;
    const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    const purple = (i) => data[i] > data[i + 1] + 50 && data[i + 2] > data[i + 1] + 50;
    const rowCounts = [];
    for (let y = 0; y < height; ++y) {
      let count = 0;
      for (let x = 0; x < width; ++x) count += purple((y * width + x) * 4);
      rowCounts.push(count);
    }
    const middleRow = rowCounts.indexOf(Math.max(...rowCounts));
    const columns = new Array(width).fill(0);
    for (let y = middleRow - 8; y <= middleRow + 8; ++y) {
      for (let x = 0; x < width; ++x) columns[x] += purple((y * width + x) * 4);
    }
    // The curve between two balls is one row thick: a ball's columns hold several.
    const middles = [];
    for (let x = 0; x < width;) {
      if (columns[x] <= 2) { ++x; continue; }
      let sum = 0;
      let weight = 0;
      for (; x < width && columns[x] > 2; ++x) {
        sum += (x + 0.5) * columns[x];
        weight += columns[x];
      }
      middles.push(sum / weight);
    }
    const box = canvas.getBoundingClientRect();
    return middles.map((x) => box.left + x * box.width / width);
  });
}

// The middle of each point's mark on the panel's velocity rest line, in CSS pixels: its dark
// columns, weighted by how dark, in a row above the rest line that only the marks cross.
function panelMarks(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('rope-panel-picture');
    const aboveRestLine = 3;  // page px
    const row = Math.floor((ropePanelLook.velocityMiddle - aboveRestLine) * canvas.height /
      Number(document.getElementById('rope-panel').dataset.pageHeight));
    const data = canvas.getContext('2d').getImageData(0, row, canvas.width, 1).data;
    const ground = data[0];  // left of the rope, where the panel shows its ground
    const dark = ground - 30;
    const marks = [];
    for (let x = 0; x < canvas.width;) {
      if (data[x * 4] >= dark) { ++x; continue; }
      let sum = 0;
      let weight = 0;
      for (; x < canvas.width && data[x * 4] < dark; ++x) {
        sum += (x + 0.5) * (ground - data[x * 4]);
        weight += ground - data[x * 4];
      }
      marks.push(sum / weight);
    }
    const box = canvas.getBoundingClientRect();
    return marks.map((x) => box.left + x * box.width / canvas.width);
  });
}

// The panel drawn at its size on the screen now.
async function panelDrawn(page) {
  await page.waitForFunction(() => {
    const canvas = document.getElementById('rope-panel-picture');
    const size = `${Math.round(canvas.clientWidth * devicePixelRatio)}x${Math.round(canvas.clientHeight * devicePixelRatio)}`;
    return canvas.checkVisibility() && (canvas.dataset.drawn ?? '').endsWith(` ${size}`);
  });
}

const shownStep = (page) => page.evaluate(() => program._seilwelleStep());
const energyStage = (page) => page.evaluate(() => program.UTF8ToString(program._seilwelleEnergyStage()));

// "Weiter" once, waited for.
async function advance(page) {
  const before = await shownStep(page);
  await page.click('#advance');
  await page.waitForFunction((before) => program._seilwelleStep() > before, before);
  return shownStep(page);
}

// Step mode at an end, the shape clicked: its frame 1 shown.
async function stepRun(page, end, shape) {
  await barReady(page);
  await page.click(barButton(end));
  await page.waitForSelector(`${barButton(end)}[aria-pressed="true"]`);
  await page.click(barButton('step'));
  await page.waitForSelector('#advance', { state: 'visible' });
  await page.click(barButton(shape));
  await page.waitForFunction(() => program._seilwelleStep() === 1);
}

// Every text the live region says from now on.
async function listenToLiveRegion(page) {
  await page.evaluate(() => {
    window.saidTexts = [];
    new MutationObserver(() => window.saidTexts.push(document.getElementById('bar-status').textContent.trim()))
      .observe(document.getElementById('bar-status'), { childList: true, characterData: true, subtree: true });
  });
}

// The energy CSV's rows as the doubles they read back to: [step, kinetic, elastic, total].
function energyRows(csv) {
  return csv.toString().trim().split('\n').slice(1).map((line) => line.split(',').map(Number));
}

// The y3 of every point in each frame of the recorder's CSV: frame → [y3 of point 0, ...].
function y3ByFrame(csv) {
  const frames = new Map();
  for (const line of csv.toString().trim().split('\n').slice(1)) {
    const [frame, point, , , , y3] = line.split(',').map(Number);
    if (!frames.has(frame)) frames.set(frame, []);
    frames.get(frame)[point] = y3;
  }
  return frames;
}

cases('the rope\'s motion and energy', 4, () => {
  for (const [screen, options] of panelSizes) {
    testCase(`on ${screen} each point's mark on the panel lies under its balls`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, options);
      await barReady(page);
      await panelDrawn(page);
      const [balls, marks] = [await ballMiddles(page), await panelMarks(page)];
      check(balls.length === visiblePoints && marks.length === visiblePoints,
        `${visiblePoints} balls on the y3 row and as many marks on the panel (${balls.length} and ${marks.length})`);
      const apart = Math.max(...balls.map((x, i) => Math.abs(x - marks[i])));
      check(apart <= alignedWithin, `every mark lies within ${alignedWithin} CSS px of its balls' middle (${apart.toFixed(2)} px)`);
      const { viewport: { width, height } } = options;
      await page.screenshot({ path: screenshotPath(`rope-panel-${width}x${height}`) });
      noScriptErrors(page);
    });
  }

  // The recorder's run of the same clicks: a fixed end, step mode, the narrow hump. Each step's
  // velocities are read as the page shows that step.
  testCase('the energy is the recorder\'s energy CSV, the velocities its y3 from step to step, the split in per cent of it', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width: 1180, height: 820 } });
    await stepRun(page, 'fest', 'gs');
    const run = ['--end', 'fest', '--step', '--shape', 'gs', '--frames', `0:${stagesWatchedUpTo}`];
    const y3 = y3ByFrame(await recorded('waves.csv', ...run));
    const recordedEnergy = energyRows(await recorded('energy.csv', ...run, '--energy'));
    const wrong = [];
    const splits = [];
    for (let step = await shownStep(page); step <= stagesWatchedUpTo; step = await advance(page)) {
      await panelDrawn(page);
      const shown = await page.evaluate(() => {
        const { points } = readPointEnergies();
        return { velocities: points.map(({ velocity }) => velocity), split: [kineticShare.textContent, elasticShare.textContent],
          energy: readRopeEnergy(program._seilwelleStep()) };
      });
      const expected = y3.get(step).map((value, point) => value - y3.get(step - 1)[point]);
      if (!shown.velocities.every((velocity, point) => velocity === expected[point])) wrong.push(step);
      // A rope without energy (the generator's first step has not moved it yet) has no split.
      const kinetic = Math.round(100 * shown.energy.kinetic / shown.energy.total);
      const split = shown.energy.total === 0 ? '– –' : `${kinetic}\u00a0% ${100 - kinetic}\u00a0%`;
      splits.push(shown.split.join(' ') === split ? '' : `${step}: ${shown.split.join(' ')}`);
    }
    const energy = await page.evaluate(() => {
      let at = program._seilwelleEnergy(0) / 8;
      const rows = [];
      for (let count = program.HEAPF64[at++]; count > 0; --count, at += 4) rows.push(Array.from(program.HEAPF64.subarray(at, at + 4)));
      return rows;
    }).then((rows) => rows.filter(([step]) => step <= stagesWatchedUpTo));
    const differing = energy.findIndex((row, i) => !row.every((value, j) => value === recordedEnergy[i]?.[j]));
    check(energy.length === recordedEnergy.length && differing === -1, `the energy of steps 0 to ${stagesWatchedUpTo} is the ` +
      `recorder's, value for value (${energy.length} steps of ${recordedEnergy.length}, the first differing ${differing})`);
    check(wrong.length === 0, `every point's velocity at steps 1 to ${stagesWatchedUpTo} is its y3 less the step before's, ` +
      `to the last bit (wrong at ${wrong.join(', ')})`);
    check(splits.every((split) => split === ''), `the key's split is the rope's kinetic and elastic energy in per cent ` +
      `(${splits.filter(Boolean).join('; ')})`);
    noScriptErrors(page);
  });

  for (const [run, end, shape, expected] of energyStages) {
    testCase(`${run}: the live region says ${expected ? 'once each, in its step,' : 'nothing'} of the energy in the motion and in the stretch`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width: 1180, height: 820 } });
      await stepRun(page, end, shape);
      await listenToLiveRegion(page);
      const reached = {};
      for (let step = 1; step <= stagesWatchedUpTo; step = await advance(page)) {
        const stage = await energyStage(page);
        if (stage === 'inMotion' || stage === 'backInStretch') reached[stage] ??= step;
      }
      const texts = [inMotionSaid, backInStretchSaid];
      if (expected) {
        check(reached.inMotion === expected.inMotion && reached.backInStretch === expected.backInStretch,
          `the energy is in the motion from step ${expected.inMotion}, back in the stretch from step ${expected.backInStretch} ` +
          `(${reached.inMotion}, ${reached.backInStretch})`);
        await waitUntil(page.waitForFunction((last) => window.saidTexts.includes(last), backInStretchSaid),
          `the live region comes to say "${backInStretchSaid}"`, async () => (await page.evaluate(() => window.saidTexts)).join(' | '));
      } else {
        check(Object.keys(reached).length === 0, `the energy is never almost all in the motion (${JSON.stringify(reached)})`);
      }
      const said = (await page.evaluate(() => window.saidTexts)).filter((text) => texts.includes(text));
      check(said.join(' | ') === (expected ? texts.join(' | ') : ''), `the live region says ${expected ? 'each once, in order' : 'neither'} ` +
        `(${said.join(' | ')})`);
      noScriptErrors(page);
    });
  }

  // From the keyboard: Tab to the button, then Space or Enter, and the diagram's choice by its keys;
  // no key of theirs reaches the program.
  testCase('"Energie je Punkt" and the diagram\'s "Energie" come and go by the keyboard, the picture taking the panel\'s room', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width: 1180, height: 820 } });
    await stepRun(page, 'fest', 'gs');
    await page.evaluate(() => {
      window.keysToProgram = [];
      window.addEventListener('keydown', (event) => window.keysToProgram.push(event.key));
    });
    const shownNow = () => page.evaluate(() => ({
      panel: document.getElementById('rope-panel').checkVisibility(),
      pressed: document.getElementById('rope-panel-toggle').getAttribute('aria-pressed'),
      picture: document.getElementById('canvas').getBoundingClientRect().width,
      underRope: document.getElementById('under-rope').getBoundingClientRect().height,
      diagram: document.getElementById('diagram').getAttribute('aria-label'),
    }));
    const start = await shownNow();
    check(start.panel && start.pressed === 'true' && start.diagram.endsWith('Punkt 40 – festes Ende'),
      `the panel shows as the page starts, the diagram shows point 40 (${start.diagram})`);
    await page.focus('#print');
    for (let tabs = 0; tabs < 6 && await page.evaluate(() => document.activeElement.id) !== 'rope-panel-toggle'; ++tabs) {
      await page.keyboard.press('Tab');
    }
    check(await page.evaluate(() => document.activeElement.id) === 'rope-panel-toggle', 'Tab comes to "Energie je Punkt" after "Drucken"');
    await page.keyboard.press(' ');
    const hidden = await shownNow();
    check(!hidden.panel && hidden.pressed === 'false' && hidden.underRope === 0 && hidden.picture > start.picture,
      `Space hides the panel and the picture takes its room (${start.picture} → ${hidden.picture} px wide)`);
    await page.keyboard.press('Enter');
    await panelDrawn(page);
    const again = await shownNow();
    check(again.panel && again.pressed === 'true' && again.picture === start.picture, 'Enter shows it again, the picture as before');
    await page.focus('#trace-point');
    await page.keyboard.press('End');
    const energy = await shownNow();
    check(energy.diagram.includes('Energie des Seils') && energy.diagram.endsWith('Energie – festes Ende'),
      `End on the diagram's choice shows the energy, titled as the recorder titles it (${energy.diagram})`);
    await page.keyboard.press('ArrowUp');
    const point = await shownNow();
    check(point.diagram.endsWith('Punkt 40 – festes Ende'), `the choice before it shows point 40 again (${point.diagram})`);
    const keys = await page.evaluate(() => window.keysToProgram.filter((key) => key !== 'Shift'));
    check(keys.length === 0, `no key of theirs reaches the program (${keys.join(', ')})`);
    noScriptErrors(page);
  });

  // A phone held sideways has no room under the picture that would leave it readable.
  testCase('on a phone held sideways the panel and its button are left out, turned upright they show', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width: 844, height: 390 } });
    await barReady(page);
    const shown = () => page.evaluate(() => [document.getElementById('rope-panel').checkVisibility(),
      document.getElementById('rope-panel-toggle').checkVisibility()]);
    check((await shown()).every((visible) => !visible), 'at 844 x 390 neither the panel nor "Energie je Punkt" shows');
    await resizeTo(page, 390, 844);
    await panelDrawn(page);
    check((await shown()).every(Boolean), 'at 390 x 844 both show');
    noScriptErrors(page);
  });
});
