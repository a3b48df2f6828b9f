// "Nur Bild": the page's tools hidden so that the picture gets the room (on a projector, the whole
// width), and brought back, by the keyboard, the button's state said by aria-pressed; the layout
// fits the picture anew each way. It is offered only where it gives the picture more room, and it
// stays at hand once the program has ended.
import { barReady, cases, openProgram, programEnded, resizeTo, sharedBrowser, testCase } from './support/browser.mjs';
import { check, waitUntil } from './support/checks.mjs';
import { drawingInk, pointerKinds } from './support/drawing.mjs';
import { pageWidth } from './support/picture.mjs';
import { pageFileUrl, screenshotPath } from './support/site.mjs';

const browser = sharedBrowser();

// What the page shows of itself: the picture's width, whether the bar ends above the window's
// bottom, the tools' controls that show besides "Nur Bild", and the button's state.
function shown(page) {
  return page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const toggle = document.getElementById('tools-toggle');
    const others = [...document.querySelectorAll('#page-tools button, #page-tools select, #diagram')]
      .filter((control) => control !== toggle && control.checkVisibility()).map((control) => control.id);
    return { picture: box('canvas').width, toggle: box('tools-toggle'), bar: box('control-bar'), others,
      pressed: toggle.getAttribute('aria-pressed'), focused: document.activeElement === toggle,
      height: document.documentElement.clientHeight, width: document.documentElement.clientWidth };
  });
}

async function pressToggle(page, key, width, height) {
  await page.focus('#tools-toggle');
  await page.keyboard.press(key);
  await page.waitForSelector(`#layout[data-laid-out-for="${width}x${height}"]`, { state: 'attached' });
}

// The window, and how wide the picture is with only "Nur Bild" left of the tools.
const sizes = [[1920, 1080, 'the whole width', (width) => width === 1920],
  [1100, 500, 'larger', (width, before) => width > before], [1280, 720, 'larger', (width, before) => width > before]];

// Where the picture already has all the room it can have (a phone either way up, a frame in which
// the page scrolls and the picture is as large as it shows whole), "Nur Bild" would gain nothing.
const offered = [[1920, 1080, true], [1100, 500, true], [1366, 768, true], [844, 390, false], [390, 844, false],
  [800, 500, false]];

// The middle of the drawing layer's ink in page pixels, how much ink there is, and the layer's box
// against the picture's: where the drawing lies on the picture, whatever its size.
function drawingOnPicture(page) {
  return page.evaluate(([ink, pageWidth]) => {
    const layer = document.getElementById('prediction-layer');
    const data = layer.getContext('2d').getImageData(0, 0, layer.width, layer.height).data;
    let count = 0;
    let x = 0;
    let y = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i + 3] === 255 && data[i] === ink[0] && data[i + 1] === ink[1] && data[i + 2] === ink[2]) {
        ++count;
        x += (i / 4) % layer.width;
        y += Math.floor(i / 4 / layer.width);
      }
    }
    const scale = pageWidth / layer.width;
    const [picture, over] = [document.getElementById('canvas'), layer].map((element) => element.getBoundingClientRect());
    const offBy = Math.max(...['left', 'top', 'width', 'height'].map((side) => Math.abs(picture[side] - over[side])));
    return { count, x: (x / count + 0.5) * scale, y: (y / count + 0.5) * scale, offBy, width: picture.width };
  }, [drawingInk, pageWidth]);
}

cases('"Nur Bild"', 3, () => {
  testCase('"Nur Bild" is offered only where it gives the picture more room', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await barReady(page);
    for (const [width, height, expected] of offered) {
      await resizeTo(page, width, height);
      const visible = await page.isVisible('#tools-toggle');
      check(visible === expected, `at ${width} x ${height} "Nur Bild" is ${expected ? '' : 'not '}offered`);
    }
  });

  for (const [width, height, larger, isLarger] of sizes) {
    const at = `at ${width} x ${height}`;
    testCase(`${at} "Nur Bild" hides the tools, the picture grows to ${larger}, and the tools come back`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl);
      await barReady(page);
      await resizeTo(page, width, height);
      const before = await shown(page);
      check(before.pressed === 'false' && before.others.includes('diagram'), `${at} the tools show at first`);
      await page.evaluate(() => document.getElementById('layout').removeAttribute('data-laid-out-for'));
      await pressToggle(page, 'Enter', width, height);
      const only = await shown(page);
      check(only.pressed === 'true' && only.focused, `${at} Enter presses "Nur Bild" (aria-pressed ${only.pressed}), the focus kept on it`);
      check(only.others.length === 0, `${at} nothing of the tools shows but "Nur Bild" (${only.others.join(', ')})`);
      check(isLarger(only.picture, before.picture), `${at} the picture grows to ${larger} (${before.picture} to ${only.picture} px)`);
      check(only.bar.bottom <= only.height + 0.5 && only.toggle.bottom <= only.height + 0.5 && only.toggle.right <= only.width + 0.5,
        `${at} the bar and "Nur Bild" stay on the screen`);
      await page.screenshot({ path: screenshotPath(`picture-only-${width}x${height}`) });
      await page.evaluate(() => document.getElementById('layout').removeAttribute('data-laid-out-for'));
      await pressToggle(page, ' ', width, height);
      const back = await shown(page);
      check(back.pressed === 'false' && back.picture === before.picture && back.others.join() === before.others.join(),
        `${at} Space brings the tools back as they were (picture ${back.picture} px; ${back.others.join(', ')})`);
    });
  }

  testCase('"Nur Bild" still works once the program has ended', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await barReady(page);
    await page.keyboard.press('e');
    await waitUntil(programEnded(page), '"e" ends the program');
    check(!(await page.isDisabled('#tools-toggle')), '"Nur Bild" stays enabled');
    await page.click('#tools-toggle');
    check((await shown(page)).pressed === 'true', 'a click presses it');
  });

  // A teacher at the projector gives the picture the room while the class predicts: the drawing
  // stays on the picture where it was drawn, a line drawn then lands where it is drawn, and the
  // prediction's tools work once they are back.
  testCase('at 1920 x 1080 "Nur Bild" during a prediction keeps the drawing on the picture and its tools working', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width: 1920, height: 1080 } });
    await barReady(page);
    await page.click('#bar-fest');
    await page.click('#prediction');
    await page.fill('#prediction-from', '20');
    await page.fill('#prediction-to', '45');
    await page.click('#prediction-start');
    await page.waitForSelector('#prediction-tools[data-phase="drawing"]', { state: 'attached' });
    check(await page.isVisible('#prediction-tools #tools-toggle'), '"Nur Bild" is among the prediction\'s tools');
    const line = (y) => Array.from({ length: 11 }, (_, i) => [300 + 40 * i, y]);
    await pointerKinds.mouse(page, null, line(110));
    const drawn = await drawingOnPicture(page);
    const near = (a, b) => Math.abs(a.x - b.x) < 3 && Math.abs(a.y - b.y) < 3;
    check(drawn.count > 200 && near(drawn, { x: 500, y: 110 }), `the line lies at (500, 110) (${drawn.x.toFixed(1)}, ${drawn.y.toFixed(1)})`);

    await pressToggle(page, 'Enter', 1920, 1080);
    const only = await drawingOnPicture(page);
    check(only.width > drawn.width && only.offBy < 0.5, `the picture grows (${drawn.width} to ${only.width} px), the layer on it (off by ${only.offBy} px)`);
    check(near(only, drawn), `the line stays where it was drawn on the picture (${only.x.toFixed(1)}, ${only.y.toFixed(1)})`);
    const shownTools = await page.evaluate(() => [...document.querySelectorAll('#page-tools button, #prediction-status')]
      .filter((element) => element.checkVisibility()).map((element) => element.id));
    check(shownTools.join() === 'tools-toggle', `only "Nur Bild" shows of the tools (${shownTools.join(', ')})`);
    await pointerKinds.mouse(page, null, line(300));
    const both = await drawingOnPicture(page);
    check(near(both, { x: 500, y: 205 }), `a line drawn on the larger picture lands at y 300 (both lines' middle ${both.x.toFixed(1)}, ${both.y.toFixed(1)})`);
    await page.screenshot({ path: screenshotPath('picture-only-prediction') });

    await pressToggle(page, ' ', 1920, 1080);
    const back = await drawingOnPicture(page);
    check(back.width === drawn.width && back.offBy < 0.5 && near(back, both), `with the tools back the drawing stays on the picture (${back.x.toFixed(1)}, ${back.y.toFixed(1)})`);
    await page.click('#prediction-resolve');
    await page.waitForSelector('#prediction-tools[data-phase="resolved"]', { state: 'attached' });
    await page.click('#prediction-end');
    await page.waitForSelector('#prediction-tools[data-phase="off"]', { state: 'attached' });
    const order = await page.evaluate(() => [...document.querySelectorAll('#tool-buttons > button')].map((button) => button.id).join());
    check(order.includes('guide-open,tools-toggle,rope-panel-toggle') && await page.isVisible('#tools-toggle'),
      `after the prediction "Nur Bild" is back in its place among the tools (${order})`);
  });
});
