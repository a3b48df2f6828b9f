// "Nur Bild": the page's tools hidden so that the picture gets the room (on a projector, the whole
// width), and brought back, by the keyboard, the button's state said by aria-pressed; the layout
// fits the picture anew each way. It is offered only where it gives the picture more room, and it
// stays at hand once the program has ended.
import { barReady, cases, openProgram, programEnded, resizeTo, sharedBrowser, testCase } from './support/browser.mjs';
import { check, waitUntil } from './support/checks.mjs';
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
});
