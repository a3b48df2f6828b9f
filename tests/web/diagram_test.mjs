// The time diagram's words in every size the layout makes, and in the saved and printed diagram:
// each label's ink, as the browser measures its text where the diagram drew it, lies inside the
// diagram and touches no other label nor a legend's line; where the diagram has words at all, its
// title and both axis titles with their units are among them; on a projector the step number and
// the diagram's lettering grow with the picture.
import { barReady, cases, openProgram, sharedBrowser, testCase } from './support/browser.mjs';
import { check, noScriptErrors } from './support/checks.mjs';
import { pageFileUrl, screenshotPath } from './support/site.mjs';

const browser = sharedBrowser();

const stepAxisTitle = 'Zeit t in Schritten';
const displacementAxisTitle = 'Auslenkung y in Pixeln';
const runSteps = 130;  // the narrow hump there and back: a diagram with numbers up to 150 steps
const pictureCell = 16;  // page pixels: the picture's character cell, as tall as its letters

// Every size the tests' rooms come in, with whether the diagram's room there holds its words.
const sizes = [
  [390, 844, true], [844, 390, false], [800, 500, true], [1100, 500, false], [1180, 820, true], [1366, 768, true],
  [1920, 1080, true], [3840, 2160, true],
];

// The ink of each label and legend line of the diagram drawn on `canvas` (or, for 'saved', the
// diagram the page saves and prints), measured by the page's own text metrics at the places the
// diagram drew them, in the canvas's CSS pixels; with the diagram's size there.
function inkOf(which) {
  const canvas = which === 'saved' ? diagramImage('#ffffff') : document.getElementById('diagram');
  const layout = diagramLayouts.get(canvas);
  const scale = which === 'saved' ? 1 : devicePixelRatio;
  const measure = document.createElement('canvas').getContext('2d');
  measure.font = `${layout.size}px sans-serif`;
  measure.textBaseline = 'middle';
  const boxes = layout.labels.map(({ text, x, y, align, upward }) => {
    measure.textAlign = align;
    const m = measure.measureText(text);
    const [left, right, up, down] = [m.actualBoundingBoxLeft, m.actualBoundingBoxRight, m.actualBoundingBoxAscent,
      m.actualBoundingBoxDescent];
    // Upward text turns its left into the bottom and its top into the left.
    const box = upward ? { left: x - up, right: x + down, top: y - right, bottom: y + left }
      : { left: x - left, right: x + right, top: y - up, bottom: y + down };
    return { text, ...box };
  });
  for (const { curve, sample } of layout.legend) {
    boxes.push({ text: `line of ${curve.legend}`, left: sample.from, right: sample.to, top: sample.y - curve.width / 2,
      bottom: sample.y + curve.width / 2 });
  }
  return { boxes, width: canvas.width / scale, height: canvas.height / scale, size: layout.size };
}

function cutOff({ boxes, width, height }) {
  return boxes.filter((box) => box.left < 0 || box.top < 0 || box.right > width || box.bottom > height);
}

function touching({ boxes }) {
  const pairs = [];
  boxes.forEach((a, i) => boxes.slice(i + 1).forEach((b) => {
    if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) pairs.push(`"${a.text}" and "${b.text}"`);
  }));
  return pairs;
}

async function runTheHump(page) {
  await page.click('#bar-faster');
  await page.click('#bar-gs');
  await page.waitForFunction((steps) => program._seilwelleStep() >= steps, runSteps);
  await page.click('#bar-step');
  await page.waitForSelector('#advance', { state: 'visible' });
}

function checkWords(ink, where, withWords) {
  const texts = ink.boxes.map((box) => box.text);
  check(cutOff(ink).length === 0, `${where} no label is cut off at the diagram's edge ` +
    `(${JSON.stringify(cutOff(ink))}, the diagram ${ink.width} x ${ink.height})`);
  check(touching(ink).length === 0, `${where} no two labels touch (${touching(ink).join('; ')})`);
  if (withWords) {
    check(texts.includes(stepAxisTitle) && texts.includes(displacementAxisTitle) && texts.some((t) => t.startsWith('Punkt ')),
      `${where} the diagram has its title and both axis titles with their units (${texts.join(' | ')})`);
  }
}

cases('the time diagram\'s words', 4, () => {
  for (const [width, height, withWords] of sizes) {
    testCase(`at ${width} x ${height} the diagram's labels are inside it and apart`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width, height } });
      await barReady(page);
      await runTheHump(page);
      await page.screenshot({ path: screenshotPath(`diagram-${width}x${height}`), fullPage: true });
      checkWords(await page.evaluate(inkOf, 'live'), `at ${width} x ${height}`, withWords);
      noScriptErrors(page);
    });
  }

  testCase('the saved and printed diagram has its title, axis titles and legend, none cut off or touching', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width: 1180, height: 820 } });
    await barReady(page);
    await runTheHump(page);
    const ink = await page.evaluate(inkOf, 'saved');
    checkWords(ink, 'in the saved diagram', true);
    check(ink.boxes.filter((box) => box.text.startsWith('line of')).length === 3, 'its legend has a line for each curve');
    noScriptErrors(page);
  });

  // On a projector the back row reads the step number and the diagram as well as the picture.
  testCase('at 1920 x 1080 the step number is as tall as the picture\'s letters and the diagram\'s grow too', async (t) => {
    const lettering = async (width, height) => {
      const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width, height } });
      await barReady(page);
      await runTheHump(page);
      return page.evaluate((cell) => ({
        step: parseFloat(getComputedStyle(document.getElementById('step-number')).fontSize),
        picture: cell * document.getElementById('canvas').getBoundingClientRect().width / document.getElementById('canvas').width,
        diagram: diagramLayouts.get(document.getElementById('diagram')).size,
      }), pictureCell);
    };
    const projector = await lettering(1920, 1080);
    const laptop = await lettering(1180, 820);
    // Both are the picture's scale times a whole number of pixels, apart by rounding at most.
    check(projector.step >= projector.picture - 0.01, `the step number's text is ${projector.step} px, the picture's letters ` +
      `${projector.picture.toFixed(1)} px`);
    check(projector.diagram > laptop.diagram, `the diagram's lettering grows with the page: ${projector.diagram} px ` +
      `at 1920 x 1080, ${laptop.diagram} px at 1180 x 820`);
  });
});
