// Reading the program's canvas and pressing on it, in page pixels whatever the canvas's scale.
import { check } from './checks.mjs';
import { ground, groundPoint, pageHeight, pageWidth } from './picture.mjs';
import { waitMs } from './waits.mjs';

export function hex(colour) {
  return '0x' + colour.toString(16).padStart(6, '0');
}

// Helpers every test page has (openPage puts them in before the page's own scripts), so that
// what reads the canvas is said once and a wait can call it in the page.
export function canvasHelpers() {
  const pixels = (top = 0, rows = undefined) => {
    const canvas = document.getElementById('canvas');
    return canvas.getContext('2d').getImageData(0, top, canvas.width, rows ?? canvas.height).data;
  };
  let keptBand = null;
  window.testCanvas = {
    pixels,
    rgbAt(x, y) {
      const [r, g, b] = document.getElementById('canvas').getContext('2d').getImageData(x, y, 1, 1).data;
      return (r << 16) | (g << 8) | b;
    },
    digest() {
      const data = pixels();
      let hash = 0x811c9dc5;
      for (let i = 0; i < data.length; ++i) hash = Math.imul(hash ^ data[i], 0x01000193) >>> 0;
      return hash;
    },
    keepBand(top, bottom) {
      keptBand = { top, rows: bottom - top + 1, data: pixels(top, bottom - top + 1) };
    },
    // The mean x of the band's pixels that differ from when it was kept, -1 where none does.
    changedColumnMean() {
      const now = pixels(keptBand.top, keptBand.rows);
      const width = document.getElementById('canvas').width;
      let sum = 0;
      let count = 0;
      for (let i = 0; i < now.length; i += 4) {
        if (now[i] !== keptBand.data[i] || now[i + 1] !== keptBand.data[i + 1] || now[i + 2] !== keptBand.data[i + 2]) {
          sum += (i / 4) % width;
          ++count;
        }
      }
      return count ? sum / count : -1;
    },
    expected: null,
    showsExpected() {
      const data = pixels();
      const expected = window.testCanvas.expected;
      return expected !== null && expected.length === data.length && data.every((value, i) => value === expected[i]);
    },
  };
}

export async function rgbAt(page, [x, y]) {
  return page.evaluate(([x, y]) => testCanvas.rgbAt(x, y), [x, y]);
}

export async function waitForColour(page, point, colour, what, timeout = waitMs) {
  try {
    await page.waitForFunction(([[x, y], colour]) => testCanvas.rgbAt(x, y) === colour, [point, colour],
      { polling: 5, timeout });
  } catch {
    throw new Error(`${what}: (${point}) is ${hex(await rgbAt(page, point))}, not ${hex(colour)}`);
  }
}

// The program's first frame: the grey ground, row 0 black, the canvas its own size.
export async function firstFrame(page, where = '') {
  await waitForColour(page, groundPoint, ground, `${where}the first frame shows the grey ground`);
  const row0 = await page.evaluate(() => testCanvas.pixels(0, 1).every((value, i) => i % 4 === 3 || value === 0));
  check(row0, `${where}row 0 is black`);
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(size[0] === pageWidth && size[1] === pageHeight, `${where}the canvas holds ${pageWidth} x ${pageHeight} pixels`);
}

// A band of rows as it shows now, kept in the page; then the mean x of the pixels that differ
// from it (-1 where none does).
export async function keepBand(page, { top, bottom }) {
  await page.evaluate(([top, bottom]) => testCanvas.keepBand(top, bottom), [top, bottom]);
}

export async function changedColumnMean(page) {
  return page.evaluate(() => testCanvas.changedColumnMean());
}

// Waits until the changed pixels' mean x passes `beyond`, and gives it.
export async function waitForChangeBeyond(page, beyond, what) {
  try {
    const handle = await page.waitForFunction((beyond) => {
      const mean = testCanvas.changedColumnMean();
      return mean > beyond ? mean : false;
    }, beyond, { polling: 10, timeout: waitMs });
    return handle.jsonValue();
  } catch {
    throw new Error(`${what}: the changed pixels' mean x is ${(await changedColumnMean(page)).toFixed(0)}, ` +
      `never beyond ${beyond.toFixed(0)}`);
  }
}

// Page pixel to CSS pixel through the canvas's place and size in the window.
export async function cssPointOf(page, [x, y]) {
  const box = await page.evaluate((pageWidth) => {
    const { left, top, width } = document.getElementById('canvas').getBoundingClientRect();
    return { left, top, scale: width / pageWidth };
  }, pageWidth);
  return { x: box.left + (x + 0.5) * box.scale, y: box.top + (y + 0.5) * box.scale };
}

export async function clickPagePixel(page, point) {
  const { x, y } = await cssPointOf(page, point);
  await page.mouse.click(x, y);
}

// A tap as a finger gives it, through the DevTools protocol's touch events.
export async function tapAt(cdp, point) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

export async function tapPagePixel(cdp, page, point) {
  await tapAt(cdp, await cssPointOf(page, point));
}

// A digest of every canvas pixel, to compare whole pictures.
export async function canvasDigest(page) {
  return page.evaluate(() => testCanvas.digest());
}

export async function waitForDigest(page, digest, what) {
  try {
    await page.waitForFunction((digest) => testCanvas.digest() === digest, digest, { polling: 50, timeout: waitMs });
  } catch {
    throw new Error(what + ': the canvas never showed that picture');
  }
}

// Waits until the canvas shows a PNG's picture (base64), which stays the expected one.
export async function waitForPicture(page, pngBase64, what) {
  await page.evaluate(async (base64) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + base64)).blob());
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    scratch.drawImage(bitmap, 0, 0);
    testCanvas.expected = scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
  }, pngBase64);
  try {
    await page.waitForFunction(() => testCanvas.showsExpected(), null, { polling: 50, timeout: waitMs });
  } catch {
    throw new Error(what + ': the canvas never showed the recorder\'s picture');
  }
}

export async function stillShowsExpectedPicture(page) {
  return page.evaluate(() => testCanvas.showsExpected());
}

// Whether a PNG's pixels are the canvas's, or another PNG's.
export async function samePixels(page, png, otherPng = null) {
  return page.evaluate(async ([base64, otherBase64]) => {
    const pixels = async (data) => {
      const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
      const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      scratch.drawImage(bitmap, 0, 0);
      return scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
    };
    const expected = await pixels(base64);
    const shown = otherBase64 ? await pixels(otherBase64) : testCanvas.pixels();
    return expected.length === shown.length && expected.every((value, i) => value === shown[i]);
  }, [png.toString('base64'), otherPng && otherPng.toString('base64')]);
}

// Whether the canvas is shown with none but its own colours (nearest-neighbour scaling): every
// pixel of a screenshot of it is a colour the canvas holds.
export async function foreignColours(page) {
  const shot = await page.locator('#canvas').screenshot();
  return page.evaluate(async (base64) => {
    const own = new Set();
    const data = testCanvas.pixels();
    for (let i = 0; i < data.length; i += 4) own.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + base64)).blob());
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    scratch.drawImage(bitmap, 0, 0);
    const shown = scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let foreign = 0;
    for (let i = 0; i < shown.length; i += 4) foreign += !own.has((shown[i] << 16) | (shown[i + 1] << 8) | shown[i + 2]);
    return foreign;
  }, shot.toString('base64'));
}

// The program's one-pixel strokes (a row of at least four pixels of one colour between rows of
// another: the font's bars, the balls' rims) that the canvas as shown has lost: at a stroke's
// middle, no shown pixel where it lies stands out from its ground by `least` of their difference.
// Read off a screenshot, so that it is what the screen shows, the browser's scaling included.
export async function lostStrokes(page, frame = page, least = 0.3) {
  const shot = await frame.locator('#canvas').screenshot();
  return frame.evaluate(async ([base64, least]) => {
    const canvas = document.getElementById('canvas');
    const [width, height] = [canvas.width, canvas.height];
    const own = testCanvas.pixels();
    const rgb = (data, rowWidth, x, y) => Array.from(data.subarray(4 * (y * rowWidth + x), 4 * (y * rowWidth + x) + 3));
    const same = (a, b) => a.every((value, i) => value === b[i]);
    const strokes = [];
    for (let y = 1; y < height - 1; ++y) {
      for (let x = 0; x < width;) {
        const colour = rgb(own, width, x, y);
        const ground = rgb(own, width, x, y - 1);
        let end = x;
        while (end < width && same(rgb(own, width, end, y), colour) && same(rgb(own, width, end, y - 1), ground) &&
          same(rgb(own, width, end, y + 1), ground)) ++end;
        if (end - x >= 4 && !same(colour, ground)) strokes.push({ y, middle: (x + end) / 2, colour, ground });
        x = Math.max(end, x + 1);
      }
    }
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + base64)).blob());
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    scratch.drawImage(bitmap, 0, 0);
    const shown = scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const [scaleX, scaleY] = [bitmap.width / width, bitmap.height / height];
    const standsOut = ({ y, middle, colour, ground }) => {
      const channel = [0, 1, 2].reduce((best, c) => Math.abs(colour[c] - ground[c]) > Math.abs(colour[best] - ground[best]) ? c : best, 0);
      const shownX = Math.min(bitmap.width - 1, Math.floor(middle * scaleX));
      for (let shownY = Math.max(0, Math.floor(y * scaleY) - 1); shownY <= Math.min(bitmap.height - 1, Math.ceil((y + 1) * scaleY)); ++shownY) {
        const contrast = Math.abs(rgb(shown, bitmap.width, shownX, shownY)[channel] - ground[channel]) / Math.abs(colour[channel] - ground[channel]);
        if (contrast >= least) return true;
      }
      return false;
    };
    return { strokes: strokes.length, lost: strokes.filter((stroke) => !standsOut(stroke)).map(({ y, middle }) => `(${middle}, ${y})`) };
  }, [shot.toString('base64'), least]);
}

// At its own size and above in the screen's pixels the picture is crisp, in the canvas's own
// colours only; shrunk to half of it or more it is filtered and keeps every one-pixel stroke.
// Further down (a window narrower than 511 px on a screen of one pixel per CSS pixel) the browser's
// filter reads only two of the rows that make one shown row, so that a stroke may thin out there:
// neither is asked.
export async function checkPictureReads(page, at) {
  const scale = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width *
    devicePixelRatio / document.getElementById('canvas').width);
  if (scale >= 1) {
    check((await foreignColours(page)) === 0, `${at} the picture is shown crisp, in the canvas's own colours only`);
  } else if (scale >= 0.5) {
    const { strokes, lost } = await lostStrokes(page);
    check(strokes > 100 && lost.length === 0, `${at} the picture shrunk to ${scale.toFixed(2)} keeps its ${strokes} ` +
      `one-pixel strokes` + (lost.length ? `; lost at ${lost.slice(0, 8).join(' ')}` : ''));
  }
}
