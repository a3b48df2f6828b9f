// Every control in reach of the keyboard and its focus seen in a small window and at 400 % zoom:
// Tab comes to each control the page shows, the browser scrolls it onto the screen, nothing lies
// over it, and its focus ring shows; the picture stays crisp where the screen shows it at its size. Zoom is simulated as the viewport a
// zoomed page has (a quarter of the screen's width and height in CSS pixels) at a device scale of 4.
// The time diagram's lettering and lines grow with the zoom as the page's text does.
import { barButton, barReady, cases, openProgram, programEnded, sharedBrowser, testCase } from './support/browser.mjs';
import { checkPictureReads } from './support/canvas.mjs';
import { check } from './support/checks.mjs';
import { pageFileUrl, screenshotPath } from './support/site.mjs';

const browser = sharedBrowser();

const smallSizes = [
  ['a 320 x 240 window', 'window-320x240', { viewport: { width: 320, height: 240 } }],
  ['400 % zoom on a 1280 x 1024 screen', 'zoom-1280x1024', { viewport: { width: 320, height: 256 }, deviceScaleFactor: 4 }],
  ['400 % zoom on a 1920 x 1080 screen', 'zoom-1920x1080', { viewport: { width: 480, height: 270 }, deviceScaleFactor: 4 }],
];

// What the page shows, each with controls of its own: as it starts; in step mode ("Weiter") with a
// recording running ("Aufnahme beenden"); with the save menu open by the keyboard, the focus on its
// first item; once the program has ended with a recording ("Neu starten", "Aufnahme speichern").
// Each but the menu leaves the focus nowhere, so that Tab starts at the page's first control.
const pageStates = [
  ['as the page starts', async () => {}],
  ['in step mode while a recording runs', async (page) => {
    await page.click(barButton('step'));
    await page.waitForSelector('#advance', { state: 'visible' });
    await startRecording(page);
  }],
  ['with the save menu open', async (page) => {
    await page.focus('#save');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#save-menu', { state: 'visible' });
  }, { fromTheFocus: true }],
  ['after the program ended during a recording', async (page) => {
    await page.click(barButton('gs'));
    await startRecording(page);
    await page.waitForFunction(() => program._seilwelleRecordingFrames() > 0);
    await page.keyboard.press('e');
    await programEnded(page);
    await page.waitForSelector('#recording-stop:not([disabled]):text-matches("^Aufnahme speichern")');
    await page.waitForSelector('#save[disabled]');
  }],
];

// Zoomed, the diagram is drawn at the screen's pixels with lettering as large in CSS pixels: it
// covers about as much of itself as unzoomed. Drawn at the same sizes in screen pixels instead,
// it would cover a quarter of that or less.
const zoomedDiagramLeastInk = 0.5;

// The share of the time diagram's pixels that are not its ground.
function diagramInk(page) {
  return page.evaluate(() => {
    const diagram = document.getElementById('diagram');
    const data = diagram.getContext('2d').getImageData(0, 0, diagram.width, diagram.height).data;
    let ink = 0;
    for (let i = 0; i < data.length; i += 4) ink += !(data[i] === 0xdc && data[i + 1] === 0xdc && data[i + 2] === 0xdc);
    return ink / (data.length / 4);
  });
}

async function startRecording(page) {
  await page.click('#save');
  await page.click('#save-menu [data-save="recording"]');
  await page.waitForSelector('#recording-stop', { state: 'visible' });
}

// The controls Tab can come to now: shown, enabled and in the tab order (a menu's items are
// reached by the arrow keys).
function reachableControls(page) {
  return page.evaluate(() => [...document.querySelectorAll('button, select, a[href]')]
    .filter((control) => control.checkVisibility() && !control.disabled && control.tabIndex >= 0)
    .map((control) => control.id || control.textContent.trim()));
}

// The focused control once the browser has brought it into view: whether it lies on the screen,
// whether the element at its centre is it (or inside it), and whether its focus ring shows.
function focusedControl(page) {
  return page.evaluate(() => {
    const control = document.activeElement;
    if (!control || control === document.body) return null;
    const box = control.getBoundingClientRect();
    const atCentre = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    const style = getComputedStyle(control);
    const seen = (colour) => colour !== 'transparent' && !/^rgba\(.*,\s*0\)$/.test(colour);
    const outline = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0 && seen(style.outlineColor);
    const shadow = style.boxShadow !== 'none' && seen(style.boxShadow);
    return {
      name: control.id || control.textContent.trim(),
      onScreen: box.left >= -0.5 && box.top >= -0.5 && box.right <= innerWidth + 0.5 && box.bottom <= innerHeight + 0.5,
      uncovered: atCentre !== null && control.contains(atCentre),
      covering: atCentre ? atCentre.id || atCentre.tagName : 'nothing',
      ring: outline || shadow,
    };
  });
}

cases('every control in reach at small sizes', 4, () => {
  for (const [size, shotName, options] of smallSizes) {
    for (const [state, reach, { fromTheFocus = false } = {}] of pageStates) {
      testCase(`${size}, ${state}: Tab comes to every control, on the screen, uncovered, its focus seen`, async (t) => {
        const page = await openProgram(t, browser(), pageFileUrl, options);
        await barReady(page);
        await page.waitForSelector('#save:not([disabled])');
        await reach(page);
        if (!fromTheFocus) await page.evaluate(() => document.activeElement?.blur());
        const controls = await reachableControls(page);
        const faults = [];
        const reached = new Set();
        const look = async () => {
          const focused = await focusedControl(page);
          if (!focused) return;
          reached.add(focused.name);
          if (!focused.onScreen) faults.push(`${focused.name} off the screen`);
          if (!focused.uncovered) faults.push(`${focused.name} under ${focused.covering}`);
          if (!focused.ring) faults.push(`${focused.name} without a focus ring`);
        };
        // From where the focus is (the menu's first item in the open menu), twice round the page at
        // most: a focus that leaves the menu closes it, and the page's controls follow.
        if (fromTheFocus) await look();
        for (let press = 0; press < 2 * controls.length + 4 && controls.some((name) => !reached.has(name)); ++press) {
          await page.keyboard.press('Tab');
          await look();
        }
        const missed = controls.filter((name) => !reached.has(name));
        check(missed.length === 0, `${size}, ${state}: Tab comes to every control (not to ${missed.join(', ')})`);
        check(faults.length === 0, `${size}, ${state}: each focused control is on the screen, uncovered, its focus ` +
          `ring seen (${[...new Set(faults)].join('; ')})`);
        if (state === pageStates[0][0]) {
          await checkPictureReads(page, size);
          await page.screenshot({ path: screenshotPath(`reflow-${shotName}`), fullPage: true });
        }
      });
    }
  }

  testCase('at 400 % zoom the time diagram\'s lettering and lines grow with the page', async (t) => {
    const [, , zoomed] = smallSizes[2];
    const inks = [];
    for (const options of [{ viewport: zoomed.viewport }, zoomed]) {
      const page = await openProgram(t, browser(), pageFileUrl, options);
      await barReady(page);
      await page.waitForFunction(() => document.getElementById('diagram').getAttribute('aria-label').includes('Punkt'));
      inks.push(await diagramInk(page));
    }
    const [unzoomed, atZoom] = inks;
    check(atZoom >= zoomedDiagramLeastInk * unzoomed, `at 400 % the diagram is drawn as large as unzoomed ` +
      `(${(100 * atZoom).toFixed(1)} % of it inked, unzoomed ${(100 * unzoomed).toFixed(1)} %)`);
  });
});
