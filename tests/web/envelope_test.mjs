// The envelope panel under the rope ("Hüllkurve"), from file://: under the sine wave at a fixed and
// at a loose end its numbers are the recorder's --envelope of the same step to the last bit; before
// the standing wave has formed it says why it is empty, and the live region says once that the
// envelope is there; its marks stand under the balls' places at the classroom's page sizes; it can
// be hidden and shown by the keyboard, with German names.
import { axeViolations } from './support/axe.mjs';
import { barReady, cases, openProgram, resizeTo, sharedBrowser, testCase } from './support/browser.mjs';
import { check, noScriptErrors } from './support/checks.mjs';
import { recorded } from './support/recorder.mjs';
import { pageFileUrl } from './support/site.mjs';

const browser = sharedBrowser();
const readyFrames = 101;  // 81 for the reflection to fill the rope, then a period of 21
const sizes = [[844, 390], [1180, 820], [820, 1180], [1920, 1080], [1366, 768]];
const panelPage = { viewport: { width: 1180, height: 820 } };

// The recorder's --envelope CSV as numbers: the envelope's rows, the marks, the spacings.
function envelopeCsv(bytes) {
  const [points, marks, spacings] = bytes.toString('utf8').trim().split('\n\n')
    .map((table) => table.split('\n').slice(1).map((line) => line.split(',')));
  return {
    points: points.map(([, lowest, highest]) => ({ lowest: Number(lowest), highest: Number(highest) })),
    nodes: marks.filter(([mark]) => mark === 'K').map(([, point, x, interpolated]) => ({ point: Number(point), x: Number(x),
      interpolated: interpolated === '1' })),
    antinodes: marks.filter(([mark]) => mark === 'B').map(([, point, x, interpolated]) => ({ point: Number(point),
      x: Number(x), interpolated: interpolated === '1' })),
    spacings: Object.fromEntries(spacings.map(([name, points, pixels]) => [name, { points: Number(points),
      pixels: Number(pixels) }])),
  };
}

// Each number of the page's envelope against the recorder's, as doubles: the first that differs.
function firstDifference(page, recorder) {
  const pairs = [];
  page.points.forEach((point, i) => pairs.push([`point ${i} lowest`, point.lowest, recorder.points[i]?.lowest],
    [`point ${i} highest`, point.highest, recorder.points[i]?.highest]));
  for (const kind of ['nodes', 'antinodes']) {
    if (page[kind].length !== recorder[kind].length) return `${page[kind].length} ${kind}, not ${recorder[kind].length}`;
    page[kind].forEach((mark, i) => pairs.push([`${kind} ${i} point`, mark.point, recorder[kind][i].point],
      [`${kind} ${i} x`, mark.x, recorder[kind][i].x], [`${kind} ${i} interpolated`, mark.interpolated, recorder[kind][i].interpolated]));
  }
  pairs.push(['node spacing', page.nodeSpacing.points, recorder.spacings.nodes.points],
    ['node spacing px', page.nodeSpacing.pixels, recorder.spacings.nodes.pixels],
    ['antinode spacing', page.antinodeSpacing.points, recorder.spacings.antinodes.points],
    ['antinode spacing px', page.antinodeSpacing.pixels, recorder.spacings.antinodes.pixels],
    ['half wavelength', page.halfWavelength.points, recorder.spacings['half wavelength'].points],
    ['half wavelength px', page.halfWavelength.pixels, recorder.spacings['half wavelength'].pixels]);
  if (page.points.length !== recorder.points.length) return `${page.points.length} points, not ${recorder.points.length}`;
  const differing = pairs.find(([, a, b]) => !Object.is(a, b));
  return differing ? `${differing[0]}: ${differing[1]}, the recorder ${differing[2]}` : null;
}

async function showPanel(page) {
  await page.focus('#envelope-panel-toggle');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#envelope-panel', { state: 'visible' });
}

// The sine clicked at that end, and the page run until its panel shows the envelope.
async function standingWave(page, end) {
  await barReady(page);
  await showPanel(page);
  await page.click(`#bar-${end}`);
  await page.click('#bar-s');
  await page.waitForSelector('#envelope-key', { state: 'visible' });
}

// The step shown and the envelope the panel drew it from, read in one go while the program waits.
const shownEnvelope = (page) => page.evaluate(() => ({ step: program._seilwelleStep(), envelope: readEnvelope() }));

cases('the envelope panel', 4, () => {
  for (const end of ['fest', 'lose']) {
    testCase(`at a ${end === 'fest' ? 'fixed' : 'loose'} end its numbers are the recorder's --envelope to the last bit`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, panelPage);
      await standingWave(page, end);
      const { step, envelope } = await shownEnvelope(page);
      check(envelope.ready && step >= readyFrames, `the envelope is ready at step ${step}, not before ${readyFrames}`);
      const recorder = envelopeCsv(await recorded('e.csv', '--end', end, '--shape', 's', '--frames', `0:${step}`,
        '--envelope'));
      const difference = firstDifference(envelope, recorder);
      check(difference === null, `the page's envelope at step ${step} is the recorder's (${difference})`);
      const node = end === 'fest' ? envelope.nodes.at(-1) : envelope.antinodes.at(-1);
      check(node.point === 40 && !node.interpolated, `the ${end === 'fest' ? 'node' : 'antinode'} at the end lies on the end ball`);
      const name = await page.getAttribute('#envelope-panel-picture', 'aria-label');
      check(name.includes('Knoten K bei Punkt') && name.includes('halbe Wellenlänge: 10,47 Punkte'),
        `the picture's accessible name tells the marks and the spacing (${name})`);
      const key = await page.textContent('#envelope-key');
      check(key.includes('K–K: 10,47 Punkte') && key.includes('λ/2: 10,47 Punkte = 198,97 px'), `the key gives the spacings (${key})`);
      await page.click('#bar-step');  // the picture held, so that axe-core reads one page
      const violations = await axeViolations(page);
      check(violations.length === 0, `with the envelope shown axe-core finds nothing (${violations.join('; ')})`);
      noScriptErrors(page);
    });
  }

  testCase('before the standing wave it says why it is empty, and once it is there the live region says so once', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, panelPage);
    await barReady(page);
    await showPanel(page);
    const note = await page.textContent('#envelope-note');
    check(note.includes('erst die Sinuswelle anklicken'), `before the sine the panel says to click it (${note})`);
    await page.click('#bar-step');
    await page.waitForSelector('#advance', { state: 'visible' });
    await page.click('#bar-s');
    await page.waitForFunction(() => program._seilwelleStep() === 1);
    await page.waitForFunction(() => document.getElementById('envelope-note').textContent.includes('noch 100 Schritte'));
    check(await page.isHidden('#envelope-key'), 'while the standing wave forms no spacing is shown');
    await page.evaluate(() => {
      window.saidTexts = [];
      new MutationObserver(() => window.saidTexts.push(document.getElementById('bar-status').textContent.trim()))
        .observe(document.getElementById('bar-status'), { childList: true, characterData: true, subtree: true });
    });
    await page.click('#bar-run');
    await page.waitForSelector('#envelope-key', { state: 'visible' });
    await page.waitForFunction(() => window.saidTexts.some((text) => text.startsWith('Die Hüllkurve der stehenden Welle ist da')));
    // Twenty frames more: the envelope is told once, not with every frame.
    const step = await page.evaluate(() => program._seilwelleStep());
    await page.waitForFunction((from) => program._seilwelleStep() >= from + 20, step);
    const told = (await page.evaluate(() => window.saidTexts)).filter((text) => text.startsWith('Die Hüllkurve'));
    check(told.length === 1, `the live region says the envelope once (${told.join(' | ')})`);
    check(told[0].includes('4 Knoten und 4 Bäuche') && told[0].includes('halbe Wellenlänge: 10,47 Punkte'),
      `it tells the marks and the spacing (${told[0]})`);
    check(await page.isHidden('#envelope-note'), 'once it is there the note is gone');
    noScriptErrors(page);
  });

  testCase('its marks stand under the balls\' places at every page size, and it hides by the keyboard', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, panelPage);
    await standingWave(page, 'fest');
    await page.click('#bar-step');
    await page.waitForSelector('#advance', { state: 'visible' });
    for (const [width, height] of sizes) {
      await resizeTo(page, width, height);
      // Where the picture has no room for a panel under it (a phone held sideways), neither the
      // panel nor its button shows, as the energy panel's do not.
      if (await page.isHidden('#rope-panel-toggle')) {
        check(await page.isHidden('#envelope-panel') && await page.isHidden('#envelope-panel-toggle'),
          `at ${width} x ${height}, without room under the picture, the panel and its button are left out`);
        continue;
      }
      // Each node's line, drawn in ink from its letter down, lies where the picture's x of its place is.
      const marks = await page.evaluate(async () => {
        await new Promise(requestAnimationFrame);
        const picture = document.getElementById('canvas').getBoundingClientRect();
        const panel = document.getElementById('envelope-panel-picture');
        const box = panel.getBoundingClientRect();
        const { x, pageWidth } = readRopePoints();
        const canvasScale = panel.width / box.width;
        const context = panel.getContext('2d');
        const row = Math.round(20 * panel.height / Number(document.getElementById('envelope-panel').dataset.pageHeight));
        return {
          picture: [picture.left, picture.width], panel: [box.left, box.width],
          nodes: readEnvelope().nodes.map(({ point }) => {
            const left = Math.min(Math.floor(point), x.length - 2);
            const at = x[left] + (point - left) * (x[left + 1] - x[left]);
            const column = Math.round(at * box.width / pageWidth * canvasScale);
            // A line one screen pixel wide between two of them is grey on both: darker than the white ground.
            const inked = [-1, 0, 1].some((d) => {
              const [r, g, b] = context.getImageData(Math.min(column + d, panel.width - 1), row, 1, 1).data;
              return r + g + b < 600;
            });
            return { point, inked };
          }),
        };
      });
      check(Math.abs(marks.picture[0] - marks.panel[0]) < 0.5 && Math.abs(marks.picture[1] - marks.panel[1]) < 0.5,
        `at ${width} x ${height} the panel is as wide as the picture and under it (${marks.panel} for ${marks.picture})`);
      for (const { point, inked } of marks.nodes) check(inked, `at ${width} x ${height} the node at ${point} is drawn at its place`);
    }
    await page.focus('#envelope-panel-toggle');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#envelope-panel', { state: 'hidden' });
    check(await page.getAttribute('#envelope-panel-toggle', 'aria-pressed') === 'false', 'the button says the panel is hidden');
    noScriptErrors(page);
  });
});
