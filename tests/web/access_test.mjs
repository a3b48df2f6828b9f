// The page for a keyboard, a finger and a screen reader: "Speichern" is a menu button (its keys,
// the pointer outside it, where it opens); the live region tells a run as its pulse reaches the
// end, comes back and leaves, each once and at most one text a second, and a speed change once;
// the page has its landmark and heading, axe-core finds nothing, and without scripting it shows its
// note at the top instead of dead controls.
import { axeViolations } from './support/axe.mjs';
import { barButton, barReady, cases, openPage, openProgram, sharedBrowser, testCase, watch } from './support/browser.mjs';
import { tapAt } from './support/canvas.mjs';
import { check, noScriptErrors, waitUntil } from './support/checks.mjs';
import { pageFileUrl } from './support/site.mjs';

const browser = sharedBrowser();

const toolsPage = { viewport: { width: 1180, height: 820 } };
const leastControl = 44;     // CSS px, every control's least width and height
const leastMenuFont = 15;    // CSS px, the page's buttons' font
const leastMsBetweenTexts = 1000;
const runTextsWithinMs = 40000;

// --- The save menu ---

// The focused control by its item (data-save) or id, and whether the menu is open.
function menuState(page) {
  return page.evaluate(() => {
    const focused = document.activeElement;
    const menu = document.getElementById('save-menu');
    return {
      focused: focused?.dataset.save ?? focused?.id ?? '',
      open: menu.checkVisibility(),
      expanded: document.getElementById('save').getAttribute('aria-expanded'),
    };
  });
}

// The page's keydowns that reach the window, where the program hears them (but Shift, which
// comes before a Shift+Tab).
function keysToProgram(page) {
  return page.evaluate(() => window.keysToProgram.splice(0).filter((key) => key !== 'Shift'));
}

// Keys pressed with the focus on "Speichern" → the control focused then and whether the menu is open.
const menuKeys = [
  [['Enter'], 'picture', true],
  [[' '], 'picture', true],
  [['ArrowDown'], 'picture', true],
  [['ArrowUp'], 'recording', true],
  [['Enter', 'ArrowDown'], 'numbers', true],
  [['Enter', 'ArrowDown', 'ArrowDown', 'ArrowDown'], 'recording', true],
  [['Enter', 'End', 'ArrowDown'], 'picture', true],
  [['Enter', 'ArrowUp'], 'recording', true],
  [['Enter', 'End'], 'recording', true],
  [['Enter', 'End', 'Home'], 'picture', true],
  [['Enter', 'ArrowDown', 'Escape'], 'save', false],
  [['Enter', 'Tab'], 'print', false],
  [['Enter', 'ArrowDown', 'Shift+Tab'], 'trace-point', false],
  [['Enter', 'ArrowDown', 'Enter'], 'save', false],   // "Zahlen" chosen: before a run, a note says there are none
  [['Enter', 'Enter'], 'save', false],
  [['Enter', 'Escape', 'Enter'], 'picture', true],
];

// A press somewhere once the menu is open by a click → whether it is open after it; where the
// press was on a control, that control has done its part too.
const menuPresses = [
  ['a click on the time diagram', async (page) => {
    const box = await page.locator('#diagram-box').boundingBox();
    await page.mouse.click(box.x + box.width - 20, box.y + box.height / 2);
  }, false],
  ['a click on the picture', (page) => page.click('#canvas', { position: { x: 300, y: 150 } }), false],
  ['a tap on the time diagram', async (page) => {
    const box = await page.locator('#diagram-box').boundingBox();
    await tapAt(await page.context().newCDPSession(page), { x: box.x + box.width - 20, y: box.y + box.height / 2 });
  }, false],
  ['a click on "2", which chooses two axes', async (page) => {
    await page.click(barButton('2'));
    await page.waitForSelector(`${barButton('2')}[aria-pressed="true"]`);
  }, false],
  ['a click on "Speichern" again', (page) => page.click('#save'), false],
  ['a click on the menu\'s frame', (page) => page.click('#save-menu', { position: { x: 2, y: 2 } }), true],
];

// The window's sizes the menu is opened at, and whether they have room for it beside the tools;
// at 320 x 640 it covers some of them while open, never its own button.
const menuSizes = [[1180, 820, true], [1920, 1080, true], [844, 390, true], [800, 500, true], [390, 844, true], [320, 640, false]];

// Where the open menu lies: in the window, off the centre of the picture, by its button or the
// tools' buttons it is one of, over no other control; its items' sizes and font.
function menuPlace(page) {
  return page.evaluate(() => {
    const menu = document.getElementById('save-menu');
    const box = menu.getBoundingClientRect();
    const gapTo = (element) => {
      const other = element.getBoundingClientRect();
      return Math.max(box.left - other.right, other.left - box.right, box.top - other.bottom, other.top - box.bottom);
    };
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const overlaps = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    const covered = [...document.querySelectorAll('button, select, a[href], output')]
      .filter((control) => !menu.contains(control) && control.checkVisibility() && overlaps(box, control.getBoundingClientRect()))
      .map((control) => control.id || control.textContent.trim());
    const button = document.getElementById('save');
    const gap = Math.min(gapTo(button), gapTo(button.parentElement));
    const items = [...menu.querySelectorAll('[role="menuitem"]')].filter((item) => item.checkVisibility());
    const [cx, cy] = [canvas.left + canvas.width / 2, canvas.top + canvas.height / 2];
    return {
      inWindow: box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight,
      overPictureCentre: cx >= box.left && cx <= box.right && cy >= box.top && cy <= box.bottom,
      gap,
      covered,
      smallestItem: Math.min(...items.map((item) => Math.min(item.offsetWidth, item.offsetHeight))),
      font: Math.min(...items.map((item) => parseFloat(getComputedStyle(item).fontSize))),
    };
  });
}

async function openMenuByClick(page) {
  await page.click('#save');
  await page.waitForSelector('#save-menu', { state: 'visible' });
}

cases('the save menu', 4, () => {
  for (const [keys, focused, open] of menuKeys) {
    testCase(`keys on "Speichern": ${keys.join(', ')} → ${focused}, ${open ? 'open' : 'closed'}`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
      await page.waitForSelector('#save:not([disabled])');
      check(await page.getAttribute('#save', 'aria-haspopup') === 'menu', '"Speichern" says it opens a menu');
      await page.evaluate(() => {
        window.keysToProgram = [];
        window.addEventListener('keydown', (event) => window.keysToProgram.push(event.key));
      });
      await page.focus('#save');
      for (const key of keys) await page.keyboard.press(key);
      const state = await menuState(page);
      check(state.focused === focused && state.open === open,
        `${keys.join(', ')}: the focus on ${focused}, the menu ${open ? 'open' : 'closed'} (the focus on ${state.focused}, ` +
        `${state.open ? 'open' : 'closed'})`);
      check(state.expanded === String(open), `aria-expanded says the menu is ${open ? 'open' : 'closed'} (${state.expanded})`);
      check((await keysToProgram(page)).length === 0, 'no key of the menu\'s reaches the program');
      noScriptErrors(page);
    });
  }

  for (const [what, press, open] of menuPresses) {
    testCase(`the menu open, ${what}: ${open ? 'it stays open' : 'it closes'}`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, { ...toolsPage, hasTouch: true });
      await barReady(page);
      await page.waitForSelector('#save:not([disabled])');
      await openMenuByClick(page);
      await press(page);
      const state = await menuState(page);
      check(state.open === open && state.expanded === String(open), `after ${what} the menu is ${open ? 'open' : 'closed'}`);
      noScriptErrors(page);
    });
  }

  testCase('choosing an item by a click closes the menu and hands the focus to "Speichern"', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
    await page.waitForSelector('#save:not([disabled])');
    await openMenuByClick(page);
    await page.click('#save-menu [data-save="numbers"]');
    await page.waitForSelector('#tools-note', { state: 'visible' });
    const state = await menuState(page);
    check(!state.open && state.focused === 'save', `the menu closed, the focus on "Speichern" (on ${state.focused})`);
  });

  for (const [width, height, room] of menuSizes) {
    testCase(`at ${width} x ${height} the menu opens by its button, in the window, over ${room ? 'no control' : 'not its button'}`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width, height } });
      await barReady(page);
      await page.waitForSelector('#save:not([disabled])');
      check(!(await menuState(page)).open, 'the closed menu is not shown');
      await page.evaluate(() => document.getElementById('save').scrollIntoView({ block: 'nearest' }));
      await openMenuByClick(page);
      const place = await menuPlace(page);
      check(place.inWindow, 'the menu lies in the window');
      check(!place.overPictureCentre, 'the menu does not lie over the middle of the picture');
      check(place.gap <= 8, `the menu lies by its button or the tools' buttons (${place.gap.toFixed(1)} px from them)`);
      if (room) check(place.covered.length === 0, `the menu covers no control (${place.covered.join(', ')})`);
      else check(!place.covered.includes('save'), `the menu does not cover its button (${place.covered.join(', ')})`);
      check(place.smallestItem >= leastControl, `every item is at least ${leastControl} x ${leastControl} (${place.smallestItem} px)`);
      check(place.font >= leastMenuFont, `the items' font is at least ${leastMenuFont} px (${place.font} px)`);
      await page.keyboard.press('Tab');
      check(!(await menuState(page)).open, 'Tab closes it');
    });
  }
});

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

// At a fixed end the rope goes almost flat, its energy all in the motion, and back into the stretch.
const energyBackAndForth = ['Das Seil ist fast flach: die Energie steckt in der Bewegung',
  'Das Seil ist wieder ausgelenkt: die Energie steckt wieder zum Teil in der Dehnung'];

// A run of a shape at an end → what the live region says from the shape's click on, in order.
const runTexts = [
  ['the narrow hump at the loose end', 'lose', 'gs', [
    'Schmaler Wellenberg läuft', 'Der schmale Wellenberg erreicht das lose Ende',
    'Der schmale Wellenberg ist als Wellenberg zurück am Anfang des Seils',
    'Der schmale Wellenberg hat das Seil verlassen, das Seil ist in Ruhe']],
  ['the narrow hump at the fixed end', 'fest', 'gs', [
    'Schmaler Wellenberg läuft', 'Der schmale Wellenberg erreicht das feste Ende', ...energyBackAndForth,
    'Der schmale Wellenberg ist als Wellental zurück am Anfang des Seils',
    'Der schmale Wellenberg hat das Seil verlassen, das Seil ist in Ruhe']],
  ['the trapezoid at the fixed end', 'fest', 't', [
    'Trapez läuft', 'Das Trapez erreicht das feste Ende', ...energyBackAndForth,
    'Das Trapez ist als Wellental zurück am Anfang des Seils',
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

// --- The page's structure ---

// The page as it starts, with the save menu open and a print prepared, and with the guide open.
const axeStates = [
  ['as it starts', async () => {}],
  ['with the save menu open after a print', async (page) => {
    await page.evaluate(() => { window.print = () => {}; });
    await page.click('#print');
    await page.waitForSelector('#print-picture', { state: 'attached' });
    await openMenuByClick(page);
  }],
  ['with the guide open', async (page) => {
    await page.click('#guide-open');
    await page.waitForSelector('#guide[data-shown="open"]', { state: 'visible' });
  }],
  // The panel under the rope shows its bars and its key's per cent, the diagram the energy.
  ['in a run with the panel under the rope and the energy view', async (page) => {
    await page.click(barButton('gs'));
    await page.waitForFunction(() => program._seilwelleStep() >= 20);
    await page.selectOption('#trace-point', 'energy');
    await page.waitForSelector('#rope-panel-picture[data-drawn]');
    await page.waitForFunction(() => /%/.test(document.getElementById('kinetic-share').textContent));
  }],
];

cases('the page\'s structure', 4, () => {
  for (const [state, reach] of axeStates) {
    testCase(`${state}: one main landmark, one h1, every content in it, and axe-core finds nothing`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl, toolsPage);
      await barReady(page);
      await page.waitForSelector('#save:not([disabled])');
      await reach(page);
      const structure = await page.evaluate(() => ({
        mains: document.querySelectorAll('main').length,
        headings: [...document.querySelectorAll('h1')].map((h) => h.textContent.trim()),
        outside: [...document.body.children].filter((child) => !['MAIN', 'SCRIPT'].includes(child.tagName)).map((child) => child.tagName),
        imagesWithoutSource: document.querySelectorAll('img:not([src]), img[src=""]').length,
      }));
      check(structure.mains === 1, `one main landmark (${structure.mains})`);
      check(structure.headings.length === 1 && structure.headings[0].startsWith('seilwelle'), `one h1 (${structure.headings})`);
      check(structure.outside.length === 0, `nothing but scripts outside it (${structure.outside})`);
      check(structure.imagesWithoutSource === 0, 'no image without a source');
      const violations = await axeViolations(page);
      check(violations.length === 0, `axe-core finds nothing (${violations.join('; ')})`);
    });
  }

  for (const [width, height] of [[320, 480], [1920, 1080], [844, 390]]) {
    testCase(`without scripting at ${width} x ${height} the page shows its note at the top and no dead control`, async (t) => {
      const page = await openPage(t, browser(), { viewport: { width, height }, javaScriptEnabled: false });
      await page.goto(pageFileUrl);
      const shown = await page.evaluate(() => {
        const note = document.getElementById('noscript-note').getBoundingClientRect();
        return {
          noteTop: note.top,
          noteBottom: note.bottom,
          controls: [...document.querySelectorAll('button, select, a[href], canvas')].filter((c) => c.checkVisibility()).length,
        };
      });
      check(shown.noteTop >= 0 && shown.noteTop < 50, `the note is at the top (${shown.noteTop} px)`);
      check(shown.noteBottom <= height, `the note is on the screen (down to ${shown.noteBottom} px)`);
      check(shown.controls === 0, `no control and no black picture is shown (${shown.controls})`);
    });
  }
});
