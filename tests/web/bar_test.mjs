// The control bar: each of the fourteen, tapped and by the keyboard, gives exactly the recorder's
// picture after the same click; "Weiter" gives one frame and shows in step mode only; and a
// keyboard and a screen reader can use all of it.
import { barButton, barReady, cases, openProgram, sharedBrowser, testCase, watch } from './support/browser.mjs';
import { stillShowsExpectedPicture, tapAt, waitForPicture } from './support/canvas.mjs';
import { check, noScriptErrors, waitUntil } from './support/checks.mjs';
import { recorded, recorderPictureAfterClick } from './support/recorder.mjs';
import { pageFileUrl } from './support/site.mjs';

const browser = sharedBrowser();

// The fourteen panel buttons, left to right as the panel shows them, with the German name a
// screen reader says for each.
const panelOrder = [
  ['gs', 'schmaler Wellenberg'], ['g', 'breiter Wellenberg'], ['s', 'Sinuswelle'], ['t', 'Trapez'],
  ['slower', 'langsamer'], ['faster', 'schneller'], ['step', 'Step (Einzelschritt)'], ['run', 'Run (laufen lassen)'],
  ['1', '1 Achse'], ['2', '2 Achsen'], ['3', '3 Achsen'], ['fest', 'fest (festes Ende)'], ['lose', 'lose (loses Ende)'],
  ['i', 'Info'],
];
const infoShowsMs = 6000;
const tabletWithTouch = { viewport: { width: 1180, height: 820 }, hasTouch: true, isMobile: true };

// A press as a finger gives it, or as the keyboard does (the focus put on the control, then
// Enter or Space).
async function tapControl(cdp, page, selector) {
  const box = await page.locator(selector).boundingBox();
  await tapAt(cdp, { x: box.x + box.width / 2, y: box.y + box.height / 2 });
}

async function keyControl(page, selector, key) {
  await page.focus(selector);
  await page.keyboard.press(key);
}

// The ways of pressing a bar button, by name.
function pressWays(cdp, page) {
  return {
    tapped: (selector) => tapControl(cdp, page, selector),
    'by Enter': (selector) => keyControl(page, selector, 'Enter'),
    'by Space': (selector) => keyControl(page, selector, ' '),
  };
}

// The screen reader's view: the buttons with their German names, the chosen ones pressed.
async function accessibleButtons(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const buttons = new Map();
  for (const node of nodes) {
    if (node.role?.value !== 'button' || node.ignored) continue;
    const pressed = node.properties?.find((p) => p.name === 'pressed')?.value.value;
    buttons.set(node.name?.value, pressed);
  }
  return buttons;
}

async function liveRegionSays(page, text, what) {
  await waitUntil(page.waitForFunction((text) => document.getElementById('bar-status').textContent.trim() === text, text),
    what, async () => `the live region says "${await page.textContent('#bar-status')}"`);
}

// The page's keydowns that reach the window, where the program hears them.
async function countKeysReachingProgram(page) {
  await page.evaluate(() => {
    window.keysToProgram = [];
    window.addEventListener('keydown', (event) => window.keysToProgram.push(event.key));
  });
}

async function keysToProgram(page) {
  return page.evaluate(() => window.keysToProgram.splice(0));
}

cases('the control bar', 4, () => {
  // Each of the fourteen in step mode, tapped and by Enter or Space by turns: the canvas shows
  // exactly the recorder's next frame after the same click. "i" waits for "OK", which ends the
  // wait early.
  for (const [index, [name]] of panelOrder.entries()) {
    for (const way of ['tapped', index % 2 === 0 ? 'by Enter' : 'by Space']) {
      testCase(`"${name}" ${way} gives the recorder's picture`, async (t) => {
        const page = await openProgram(t, browser(), pageFileUrl, tabletWithTouch);
        const press = pressWays(await page.context().newCDPSession(page), page)[way];
        await barReady(page);
        await press(barButton('step'));
        await page.waitForSelector('#advance', { state: 'visible' });
        await press(barButton(name));
        if (name === 'i') {
          await page.waitForSelector('#info-ok', { state: 'visible' });
          const shown = Date.now();
          await press('#info-ok');
          await page.waitForSelector('#advance', { state: 'visible' });
          check(Date.now() - shown < infoShowsMs / 2, `"OK" ${way} ends the info screen's wait early`);
        }
        await waitForPicture(page, await recorderPictureAfterClick(name), `"${name}" ${way} gives the recorder's picture`);
      });
    }
  }

  // "Weiter" lets the program draw exactly one frame more: the recorder's frame 2.
  testCase('"Weiter" gives the next frame and no frame more', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, tabletWithTouch);
    const cdp = await page.context().newCDPSession(page);
    await barReady(page);
    await tapControl(cdp, page, barButton('step'));
    await page.waitForSelector('#advance', { state: 'visible' });
    await tapControl(cdp, page, barButton('gs'));
    await waitForPicture(page, await recorderPictureAfterClick('gs'), 'in step mode the narrow hump gives frame 1');
    await tapControl(cdp, page, '#advance');
    const frame2 = await recorded('frame.png', '--step', '--shape', 'gs', '--frames', '2:2');
    await waitForPicture(page, frame2.toString('base64'), '"Weiter" gives frame 2');
    await watch(page);
    check(await stillShowsExpectedPicture(page), 'and no frame more');
  });

  testCase('"Weiter" shows in step mode only', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await barReady(page);
    const advanceShown = () => page.isVisible('#advance');
    check(!(await advanceShown()), 'at the start, running, there is no "Weiter"');
    await page.click(barButton('step'));
    await waitUntil(page.waitForSelector('#advance', { state: 'visible' }), 'in step mode "Weiter" shows');
    await page.click(barButton('run'));
    await waitUntil(page.waitForSelector('#advance', { state: 'hidden' }), 'back in run mode "Weiter" goes');
    await page.click(barButton('s'));
    await page.waitForFunction(() => program._seilwelleStep() > 0);
    check(!(await advanceShown()), 'while the sine wave runs there is no "Weiter"');
  });

  // A keyboard and a screen reader: Tab goes through the bar in the panel's order with the focus
  // shown, the accessibility tree names every control in German with its state, the live region
  // tells what a press changed (and nothing while the rope just runs), no key reaches the program
  // twice, and "e" still ends it.
  testCase('a keyboard and a screen reader use the whole bar', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width: 1180, height: 820 } });
    const cdp = await page.context().newCDPSession(page);
    await barReady(page);
    await countKeysReachingProgram(page);

    const order = [];
    for (let i = 0; i < panelOrder.length; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    check(order.join(' ') === panelOrder.map(([name]) => 'bar-' + name).join(' '), `Tab goes through the bar in the panel's order`);
    const focus = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle + ' ' +
      parseFloat(getComputedStyle(document.activeElement).outlineWidth));
    check(focus.startsWith('solid') && parseFloat(focus.split(' ')[1]) >= 2, `the focus is shown (${focus})`);
    check((await keysToProgram(page)).length === 0, 'Tab does not reach the program');

    let buttons = await accessibleButtons(cdp);
    const missing = panelOrder.filter(([, german]) => !buttons.has(german));
    check(missing.length === 0, 'the accessibility tree names the fourteen in German' + missing.map(([, g]) => ': ' + g).join(''));
    const pressed = (german) => buttons.get(german);
    check(pressed('Run (laufen lassen)') === 'true' && pressed('3 Achsen') === 'true' && pressed('lose (loses Ende)') === 'true' &&
      pressed('Step (Einzelschritt)') === 'false' && pressed('fest (festes Ende)') === 'false' && pressed('schmaler Wellenberg') === 'false',
      'at the start Run, 3 Achsen and lose are pressed, the rest not');

    await keyControl(page, barButton('fest'), 'Enter');
    await liveRegionSays(page, 'Festes Ende gewählt, das Seil ist in Ruhe', 'Enter on "fest" is told');
    buttons = await accessibleButtons(cdp);
    check(pressed('fest (festes Ende)') === 'true' && pressed('lose (loses Ende)') === 'false', '"fest" is pressed now, "lose" not');
    await keyControl(page, barButton('2'), ' ');
    await liveRegionSays(page, 'Zwei Achsen gewählt, das Seil ist in Ruhe', 'Space on "2" is told');
    await keyControl(page, barButton('slower'), 'Enter');
    await liveRegionSays(page, 'Langsamer: 64 Millisekunden je Bild', '"langsamer" is told with the frame delay');
    check((await page.textContent('#speed-readout')).replace(/\s+/g, ' ') === '64 ms', 'the bar shows the frame delay');
    await keyControl(page, barButton('faster'), 'Enter');
    await liveRegionSays(page, 'Schneller: 32 Millisekunden je Bild', '"schneller" is told with the frame delay');
    check((await keysToProgram(page)).length === 0, 'Enter and Space on the bar do not reach the program');

    await keyControl(page, barButton('s'), 'Enter');
    await liveRegionSays(page, 'Sinuswelle läuft', 'a shape is told once it runs');
    buttons = await accessibleButtons(cdp);
    check(pressed('Sinuswelle') === 'true', 'the running sine wave is pressed');
    await page.evaluate(() => {
      window.liveRegionTexts = [];
      new MutationObserver(() => window.liveRegionTexts.push(document.getElementById('bar-status').textContent.trim()))
        .observe(document.getElementById('bar-status'), { childList: true, characterData: true, subtree: true });
    });
    await watch(page, 1500);
    const toldOfTheRun = await page.evaluate(() => window.liveRegionTexts);
    check(toldOfTheRun.every((text) => text.startsWith('Die Sinuswelle') || text.startsWith('Die reflektierte Welle')),
      `while the sine wave runs the live region tells only how it goes (${toldOfTheRun.join(' | ')})`);

    await keyControl(page, barButton('step'), 'Enter');
    await liveRegionSays(page, 'Einzelschritt gewählt: „Weiter“ zeigt den nächsten Schritt', '"Step" is told');
    const toldStep = async () => {
      await page.waitForFunction(() => /^Einzelschritt: Schritt \d+$/.test(document.getElementById('bar-status').textContent.trim()));
      return Number((await page.textContent('#bar-status')).match(/\d+/)[0]);
    };
    await keyControl(page, '#advance', 'Enter');
    const firstStep = await toldStep();
    await page.evaluate(() => { document.getElementById('bar-status').textContent = ''; });
    await page.keyboard.press('Enter');
    const nextStep = await toldStep();
    check(nextStep === firstStep + 1 && (await page.textContent('#step-number')).includes(String(nextStep)),
      `"Weiter" is told with the step shown (Schritt ${firstStep}, then ${nextStep})`);
    check((await keysToProgram(page)).length === 0, 'nor do they on "Weiter"');

    await keyControl(page, barButton('i'), 'Enter');
    await page.waitForSelector('#info-ok', { state: 'visible' });
    await liveRegionSays(page, 'Info: An einem losen Ende wird ein Wellenberg als Berg reflektiert, an einem festen ' +
      'Ende als Tal. Schließen mit „OK“.', 'the info screen is told');
    check((await keysToProgram(page)).length === 0, 'Enter on "Info" does not reach the program');
    check(await page.evaluate(() => document.activeElement.id) === 'info-ok', '"OK" takes the focus from "Info"');
    await page.keyboard.press('Enter');
    await liveRegionSays(page, 'Info geschlossen', '"OK" is told');
    await page.waitForSelector('#info-ok', { state: 'hidden' });
    check(await page.evaluate(() => document.activeElement.id) === 'bar-i', 'and gives it back to "Info"');
    check((await keysToProgram(page)).join() === 'Enter', 'Enter on "OK" reaches the program once, as the key that ends the wait');

    // A field the page may hold keeps what is typed into it, "e" too.
    await page.evaluate(() => {
      const field = document.createElement('input');
      field.id = 'test-field';
      document.getElementById('page-tools').appendChild(field);
    });
    await page.focus('#test-field');
    await page.keyboard.type('e 1e3');
    check((await page.inputValue('#test-field')) === 'e 1e3' && (await keysToProgram(page)).length === 0 &&
      !(await page.isVisible('#message')), 'keys typed into a field of the page stay there, "e" too');
    await page.evaluate(() => document.getElementById('test-field').remove());

    // In step mode the wait reads keys on and only the last before a press counts, so "e" is tried running.
    await keyControl(page, barButton('run'), 'Enter');
    await liveRegionSays(page, 'Laufen lassen gewählt', '"Run" is told');
    await page.keyboard.press('x');
    check((await keysToProgram(page)).join() === 'x', 'a letter typed on the bar reaches the program once');
    await page.keyboard.press('e');
    await page.waitForSelector('#message', { state: 'visible' });
    check((await page.textContent('#message-text')) === 'Programm beendet', '"e" typed on the bar ends the program');
    check(await page.evaluate(() => [...document.querySelectorAll('#panel-controls button')].every((b) => b.disabled)),
      'the ended program\'s bar is off');
    noScriptErrors(page);
  });
});
