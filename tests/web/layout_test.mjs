// The page's layout at the classroom's sizes: the control bar's every control big enough and on
// the screen, the picture whole, crisp, as large as the bar and the page's tools leave room for;
// where the tools go (beside the picture only where that makes it clearly larger); the hint to
// turn the device only on a phone held upright; touch screens and a projector.
import { barButton, barReady, cases, openProgram, resizeTo, sharedBrowser, testCase } from './support/browser.mjs';
import { checkPictureReads, firstFrame, tapPagePixel, waitForColour } from './support/canvas.mjs';
import { check, waitUntil } from './support/checks.mjs';
import { facePoint, pageHeight, pageWidth, pressPoint, selectedFace, selectedLooseFace } from './support/picture.mjs';
import { pageFileUrl, screenshotPath } from './support/site.mjs';

const browser = sharedBrowser();

const panelButtonCount = 14;
const smallestTarget = 44;
// The classroom's screens, whose pictures are kept, and more sizes from 844 x 390 to 1920 x 1080 in
// both orientations.
const barSizes = [[844, 390], [1180, 820], [820, 1180], [1920, 1080]];
const moreBarSizes = [[390, 844], [915, 412], [1100, 500], [1024, 768], [768, 1024], [1366, 768], [1024, 600], [1280, 720], [1600, 900],
  [1280, 1024], [1080, 1920]];
// Where the page's tools go. Beside the picture the diagram is narrow, so they go there only where
// the picture gains clearly (a fifth) by it: not on a laptop, whose picture with the panel under
// the rope would gain 17 to 19 in a hundred, but on a wide flat window, whose gains more; on a
// phone held sideways, where the picture keeps its smallest readable size either way, the room
// beside it is the larger; in a wide flat frame (1100 x 500), where under the bar the picture at
// its smallest would leave the time diagram a strip, beside it.
const toolPlaces = [[1366, 768, 'under the bar'], [1280, 720, 'under the bar'], [1400, 700, 'beside the picture'],
  [844, 390, 'beside the picture'], [1920, 1080, 'under the bar'], [1100, 500, 'beside the picture'],
  [1024, 600, 'under the bar']];
// The hint to turn the device shows on a phone held upright, narrower than 600 CSS pixels, and
// nowhere else: not on an upright tablet, nor on a phone held sideways.
const rotateHintShown = [[390, 844, true], [599, 960, true], [600, 960, false], [768, 1024, false], [820, 1180, false],
  [1080, 1920, false], [844, 390, false], [1024, 768, false]];
// Taps closer together than this are one double tap.
const doubleTapGapMs = 60;

function disjoint(a, b) {
  return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

function inside(box, width, height) {
  return box.left >= 0 && box.top >= 0 && box.right <= width + 0.01 && box.bottom <= height + 0.01;
}

// Where the controls in the black bands are, and whether they show.
async function bandControls(page) {
  return page.evaluate(() => {
    const box = (id) => {
      const element = document.getElementById(id);
      const { left, right, top, bottom } = element.getBoundingClientRect();
      return { shown: element.checkVisibility(), left, right, top, bottom };
    };
    return { picture: box('canvas'), hint: box('rotate-hint'), fullscreen: box('fullscreen'), bar: box('control-bar') };
  });
}

// Every control of the bar that shows, with its box; and the canvas's and the tools' room.
async function barBoxes(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const { left, right, top, bottom, width, height } = element.getBoundingClientRect();
      return { id: element.id, left, right, top, bottom, width, height };
    };
    const controls = [...document.querySelectorAll('#control-bar button')].filter((b) => b.checkVisibility()).map(box);
    return { controls, picture: box(document.getElementById('canvas')), bar: box(document.getElementById('control-bar')),
      tools: box(document.getElementById('page-tools')), underRope: box(document.getElementById('under-rope')) };
  });
}

// Whether the picture is as large as the page's tools let it be: as large as fits above the bar with
// the panels under it, which the layout scales with it (under_rope.js); or
// smaller, so that the tools get their least room beside it or under the bar, and then exactly that
// room; or, where even that would leave its panel too small to read, at the smallest size that
// reads. The tools' least room and that size are the page's own (layout.js).
function largestBesideTools(picture, underRope, bar, tools, [width, height], least) {
  const fills = picture.width === width || picture.height + underRope.height + bar.height >= height - 1;
  const below = tools.top >= bar.bottom - 0.5;
  const room = below ? tools.height : tools.width;
  const leastRoom = below ? least.height : least.width;
  const gaveWay = picture.width > least.picture && Math.abs(room - leastRoom) < 1;
  const smallest = picture.width === least.picture && room < leastRoom;
  return { largest: fills || gaveWay || smallest, toolsHaveRoom: room >= leastRoom - 0.5 || (fills && picture.width <= least.picture) || smallest };
}

async function toolsPlace(page) {
  const { picture, bar, tools } = await barBoxes(page);
  if (tools.top >= bar.bottom - 0.5) return 'under the bar';
  return tools.left >= picture.right - 0.5 && tools.bottom <= bar.top + 0.5 ? 'beside the picture' : 'elsewhere';
}

cases('the layout', 4, () => {
  // In step mode, so that "Weiter" shows too.
  for (const [width, height] of [...barSizes, ...moreBarSizes]) {
    const at = `at ${width} x ${height}`;
    testCase(`${at} the bar fits and the picture is as large as the tools leave room for`, async (t) => {
      const page = await openProgram(t, browser(), pageFileUrl);
      await barReady(page);
      const least = await page.evaluate(() => ({ width: toolsLeastWidth, height: toolsLeastHeight,
        picture: Math.floor(smallestPictureScale * canvas.width) }));
      await page.click(barButton('step'));
      await page.waitForSelector('#advance', { state: 'visible' });
      await resizeTo(page, width, height);
      const { controls, picture, underRope, bar, tools } = await barBoxes(page);
      const small = controls.filter((c) => c.width < smallestTarget || c.height < smallestTarget);
      check(small.length === 0, `${at} every control is at least 44 x 44` + small.map((c) => ` (${c.id} ${c.width} x ${c.height})`).join(''));
      const off = controls.filter((c) => !inside(c, width, height));
      check(off.length === 0 && controls.length === panelButtonCount + 2,
        `${at} the ${controls.length} controls (the fourteen, "Weiter" and "Vollbild") lie on the screen` + off.map((c) => ' ' + c.id).join(''));
      check(inside(picture, width, height) && Math.abs(picture.width * pageHeight / pageWidth - picture.height) < 0.5 &&
        picture.bottom <= bar.top + 0.01, `${at} the picture is whole, above the bar, its aspect kept (${picture.width} x ${picture.height.toFixed(1)})`);
      check(Math.abs(underRope.top - picture.bottom) < 0.1 && underRope.bottom <= bar.top + 0.1 && underRope.width === picture.width,
        `${at} the panels under the picture lie between it and the bar, as wide as it`);
      const { largest, toolsHaveRoom } = largestBesideTools(picture, underRope, bar, tools, [width, height], least);
      check(largest, `${at} the picture is as large as fits beside the tools (${picture.width} wide)`);
      check(toolsHaveRoom, `${at} the page's tools have their room (${tools.width.toFixed(0)} x ${tools.height.toFixed(0)})`);
      await checkPictureReads(page, at);
      if (barSizes.some(([w, h]) => w === width && h === height)) {
        await page.screenshot({ path: screenshotPath(`bar-${width}x${height}`) });
      }
    });
  }

  testCase('on an upright tablet the picture fills the width and leaves the room under the bar', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await barReady(page);
    await resizeTo(page, 820, 1180);
    const { picture, bar, tools } = await barBoxes(page);
    check(picture.width === 820 && tools.top >= bar.bottom && tools.height > 600,
      `on an upright tablet the picture fills the width and ${tools.height.toFixed(0)} px under the bar are free`);
  });

  testCase('the page\'s tools go beside the picture only where it gains clearly by it', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await barReady(page);
    for (const [width, height, expected] of toolPlaces) {
      await resizeTo(page, width, height);
      const place = await toolsPlace(page);
      check(place === expected, `at ${width} x ${height} the tools are ${expected} (they are ${place})`);
    }
  });

  testCase('the hint to turn the device shows on a phone held upright only', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, { hasTouch: true, isMobile: true });
    for (const [width, height, shown] of rotateHintShown) {
      await resizeTo(page, width, height);
      const { hint } = await bandControls(page);
      check(hint.shown === shown, `at ${width} x ${height} the hint to turn the device ${shown ? 'shows' : 'does not show'}`);
    }
  });

  // A tablet in landscape, then a phone in portrait.
  testCase('touch screens: taps, double taps, no zoom, and the bands', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl, { viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true });
    const cdp = await page.context().newCDPSession(page);
    await firstFrame(page, 'on a touch screen ');
    await tapPagePixel(cdp, page, pressPoint('fest'));
    await waitForColour(page, facePoint('fest'), selectedFace, 'a tap on "fest" selects it');
    await tapPagePixel(cdp, page, pressPoint('lose'));
    await page.waitForTimeout(doubleTapGapMs);
    await tapPagePixel(cdp, page, pressPoint('lose'));
    await waitForColour(page, facePoint('lose'), selectedLooseFace, 'a double tap on "lose" selects it');
    check(await page.evaluate(() => visualViewport.scale === 1), 'a double tap does not zoom the page');
    // Chromium never zooms a page laid out for the device's width; Safari does, unless told so.
    check(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).touchAction === 'manipulation'),
      'the canvas lets touches pan but not zoom by double tap');
    check(await page.evaluate(() => !document.getElementById('canvas').dispatchEvent(
      new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))), 'a long press opens no context menu');

    let bands = await bandControls(page);
    check(!bands.hint.shown, 'at 1024 x 768 there is no hint to turn the device');
    check(bands.fullscreen.shown && disjoint(bands.fullscreen, bands.picture) && bands.fullscreen.top >= bands.picture.bottom,
      'at 1024 x 768 "Vollbild" shows in the band below the picture');
    await page.screenshot({ path: screenshotPath('1024x768') });

    await resizeTo(page, 390, 844);
    bands = await bandControls(page);
    check(bands.hint.shown && bands.hint.top >= bands.bar.bottom && bands.hint.bottom <= 844,
      'at 390 x 844 "Bitte das Gerät quer halten" shows under the picture and the control bar');
    check((await page.textContent('#rotate-hint')) === 'Bitte das Gerät quer halten', 'the hint says to turn the device');
    check(!bands.fullscreen.shown || disjoint(bands.fullscreen, bands.picture), 'at 390 x 844 "Vollbild" stays off the picture');
    await page.screenshot({ path: screenshotPath('390x844') });
  });

  // On a projector the bands are thin; whatever shows stays off the picture, and "Vollbild" works.
  testCase('on a projector "Vollbild" shows beside the picture and works', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await resizeTo(page, 1920, 1080);
    const bands = await bandControls(page);
    check(!bands.hint.shown, 'at 1920 x 1080 there is no hint to turn the device');
    check(bands.fullscreen.shown && disjoint(bands.fullscreen, bands.picture), 'at 1920 x 1080 "Vollbild" shows beside the picture');
    await page.screenshot({ path: screenshotPath('1920x1080') });
    await page.click('#fullscreen');
    await waitUntil(page.waitForFunction(() => document.fullscreenElement !== null), '"Vollbild" makes the page fullscreen');
    await waitUntil(page.waitForSelector('#fullscreen', { state: 'hidden' }), 'in fullscreen the control goes away');
    await page.evaluate(() => document.exitFullscreen());
    await waitUntil(page.waitForSelector('#fullscreen', { state: 'visible' }), 'after fullscreen the control comes back');
  });
});
