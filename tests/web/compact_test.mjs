// The tools on a phone, either way up: the time diagram keeps a height that reads, and every one of
// the tools' actions is in reach by finger, keyboard and screen reader, either as a button of its
// own or, where the tools are compact (held sideways), as an item of the "Menü" that "Speichern"
// becomes there. No control shows over another, and each lies whole in the window. The panels under
// the picture, scaled down with it on an upright phone, keep the room their keys' lines need.
import { axeViolations } from './support/axe.mjs';
import { barReady, cases, openProgram, programEnded, resizeTo, sharedBrowser, testCase } from './support/browser.mjs';
import { check } from './support/checks.mjs';
import { pageFileUrl, screenshotPath } from './support/site.mjs';

const browser = sharedBrowser();

const leastDiagramHeight = 150;
const leastTarget = 44;
// The window, and whether the tools are compact in it.
const phones = [[844, 390, true], [390, 844, false]];
// The tools' actions: the button that does each, and the menu item that does it where the button
// does not show.
const actions = [
  ['print', '[data-presses="print"]'], ['prediction', '[data-presses="prediction"]'],
  ['guide-open', '[data-presses="guide-open"]'], ['trace-point', null],
  ['save', null],
];
const saves = ['picture', 'numbers', 'diagram', 'recording'];

// Every control that shows (the bar's, the tools', the open menu's items): its box, whether it is
// whole in the window, and the pairs of them that overlap.
function controlsShown(page) {
  return page.evaluate(() => {
    const root = document.documentElement;
    const controls = [...document.querySelectorAll('#control-bar button, #page-tools button, #page-tools select, #save-menu [role="menuitem"]')]
      .filter((control) => control.checkVisibility());
    const boxes = controls.map((control) => {
      const box = control.getBoundingClientRect();
      return { name: control.id || control.textContent.trim(), left: box.left, top: box.top, right: box.right,
        bottom: box.bottom, inWindow: box.left >= 0 && box.top >= 0 && box.right <= root.clientWidth + 0.5 &&
          box.bottom <= root.clientHeight + 0.5 };
    });
    const inMenu = (box) => controls[boxes.indexOf(box)].closest('#save-menu') !== null;
    const overlaps = [];
    for (const [i, a] of boxes.entries()) {
      for (const b of boxes.slice(i + 1)) {
        // The open menu lies over the page by design; among themselves its items and the page's controls must not.
        if (inMenu(a) !== inMenu(b)) continue;
        if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5) {
          overlaps.push(`${a.name} / ${b.name}`);
        }
      }
    }
    return { boxes, overlaps };
  });
}

const small = (box) => box.right - box.left < leastTarget - 0.5 || box.bottom - box.top < leastTarget - 0.5;

async function phoneAt(t, width, height) {
  const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width, height }, hasTouch: true, isMobile: true });
  await barReady(page);
  await resizeTo(page, width, height);
  return page;
}

cases('the tools on a phone', 2, () => {
  for (const [width, height, compact] of phones) {
    const at = `at ${width} x ${height}`;
    testCase(`${at} the diagram reads, each action is a control or a menu item of 44 px, none over another`, async (t) => {
      const page = await phoneAt(t, width, height);
      const diagram = await page.evaluate(() => document.getElementById('diagram-box').getBoundingClientRect().height);
      check(diagram >= leastDiagramHeight, `${at} the time diagram is ${diagram.toFixed(0)} px high, at least ${leastDiagramHeight}`);
      check(await page.evaluate(() => document.getElementById('layout').classList.contains('tools-compact')) === compact,
        `${at} the tools are ${compact ? '' : 'not '}compact`);
      const shut = await controlsShown(page);
      check(shut.overlaps.length === 0, `${at} no control shows over another (${shut.overlaps.join(', ')})`);
      const cut = shut.boxes.filter((box) => !box.inWindow || small(box)).map((box) => box.name);
      check(cut.length === 0, `${at} every control lies whole in the window, at least ${leastTarget} x ${leastTarget} (${cut.join(', ')})`);
      await page.screenshot({ path: screenshotPath(`phone-${width}x${height}`) });

      await page.tap('#save');
      await page.waitForSelector('#save-menu', { state: 'visible' });
      const open = await controlsShown(page);
      await page.screenshot({ path: screenshotPath(`phone-${width}x${height}-menu`) });
      const shownNames = new Set(shut.boxes.map((box) => box.name));
      for (const [button, item] of actions) {
        const asItem = item && await page.isVisible(`#save-menu ${item}`);
        check(shownNames.has(button) !== Boolean(asItem), `${at} "${button}" is ${shownNames.has(button) ? 'a button' : 'a menu item'}, once`);
      }
      for (const save of saves) check(await page.isVisible(`#save-menu [data-save="${save}"]`), `${at} the menu saves "${save}"`);
      const items = open.boxes.filter((box) => !shownNames.has(box.name));
      const badItems = items.filter((box) => !box.inWindow || small(box)).map((box) => box.name);
      check(badItems.length === 0, `${at} each of the ${items.length} items lies whole in the window, 44 px at least (${badItems.join(', ')})`);
      check(open.overlaps.length === 0, `${at} no item over another (${open.overlaps.join(', ')})`);
      const violations = await axeViolations(page);
      check(violations.length === 0, `${at} axe-core finds nothing with the menu open (${violations.join('; ')})`);
    });
  }

  // Held sideways, the buttons the menu holds are reached by the menu's keys, and the focus comes
  // back to the menu's button as the dialog each opens closes.
  for (const [button, item, dialog] of [['guide-open', 'Anleitung', 'guide'], ['prediction', 'Vorhersage', 'prediction-dialog']]) {
    testCase(`at 844 x 390 the keyboard opens "${item}" from the menu, and its dialog hands the focus back`, async (t) => {
      const page = await phoneAt(t, 844, 390);
      check(!(await page.isVisible(`#${button}`)), `"${item}" is no button of its own held sideways`);
      const name = await page.evaluate(() => document.getElementById('save').innerText.trim());
      check(name === 'Menü' && await page.getAttribute('#save', 'aria-haspopup') === 'menu',
        `its menu button is "Menü" (${name}) and says it opens a menu`);
      await page.focus('#save');
      await page.keyboard.press('ArrowUp');  // opens the menu at its last item
      await page.waitForSelector('#save-menu', { state: 'visible' });
      for (let i = 0; i < 8 && (await page.evaluate(() => document.activeElement.textContent.trim())) !== item; ++i) {
        await page.keyboard.press('ArrowUp');
      }
      check(await page.evaluate(() => document.activeElement.getAttribute('role')) === 'menuitem', 'the focus is on a menu item');
      await page.keyboard.press('Enter');
      await page.waitForSelector(`#${dialog}[open]`);
      await page.keyboard.press('Escape');
      await page.waitForSelector(`#${dialog}:not([open])`, { state: 'attached' });
      const focused = await page.evaluate(() => document.activeElement.id);
      check(focused === 'save', `the dialog closed, the focus is back on "Menü" (on ${focused || 'the page'})`);
    });
  }

  testCase('at 844 x 390 "Anleitung" stays in reach once the program has ended and its menu cannot open', async (t) => {
    const page = await phoneAt(t, 844, 390);
    await page.keyboard.press('e');
    await programEnded(page);
    await page.waitForSelector('#save:disabled');
    const box = await page.locator('#guide-open').boundingBox();
    check(box && box.width >= leastTarget && box.height >= leastTarget && box.y + box.height <= 390,
      `"Anleitung" is a button of its own, 44 x 44 at least, in the window (${JSON.stringify(box)})`);
    await page.tap('#guide-open');
    await page.waitForSelector('#guide[open]');
  });

  for (const [width, height] of [[390, 844], [320, 640]]) {
    testCase(`at ${width} x ${height} each line of the panels' keys and notes lies inside its panel`, async (t) => {
      const page = await phoneAt(t, width, height);
      await page.click('#envelope-panel-toggle');
      await page.waitForSelector('#envelope-panel', { state: 'visible' });
      await page.click('#bar-s');
      await page.waitForSelector('#kinetic-share:not(:text("–"))');
      const outside = await page.evaluate(() => [...document.querySelectorAll('#rope-panel-key li, #envelope-key li, #envelope-note')]
        .filter((line) => line.checkVisibility()).map((line) => {
          const box = line.getBoundingClientRect();
          const panel = line.closest('.under-rope-panel').getBoundingClientRect();
          return { text: line.textContent.trim(), out: Math.max(panel.top - box.top, box.bottom - panel.bottom) };
        }));
      check(outside.length >= 4, `the rope panel's key and the envelope's note show (${outside.length} lines)`);
      const cut = outside.filter((line) => line.out > 0.5);
      check(cut.length === 0, `no line runs out of its panel (${cut.map((line) => `"${line.text}" by ${line.out.toFixed(1)} px`).join(', ')})`);
    });
  }
});
