// A line drawn over the picture by finger, pen or mouse, and what the drawing layer and a picture
// with the drawing over it hold. Places are page pixels, whatever the picture's scale.
import { cssPointOf } from './canvas.mjs';

// The prediction's ink, as prediction.js draws it.
export const drawingInk = [0x00, 0x70, 0x3c];

// A line through the points, by one kind of pointer; cdp is the page's DevTools session.
export const pointerKinds = {
  finger: async (page, cdp, points) => {
    const at = await Promise.all(points.map((point) => cssPointOf(page, point)));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at[0]] });
    for (const point of at.slice(1)) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [point] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  },
  pen: async (page, cdp, points) => {
    const at = await Promise.all(points.map((point) => cssPointOf(page, point)));
    const pen = { pointerType: 'pen', button: 'left', clickCount: 1 };
    await cdp.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...at[0], ...pen, buttons: 1, force: 0.5 });
    for (const point of at.slice(1)) {
      await cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', ...point, ...pen, buttons: 1, force: 0.5 });
    }
    await cdp.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...at.at(-1), ...pen, buttons: 0 });
  },
  mouse: async (page, cdp, points) => {
    const at = await Promise.all(points.map((point) => cssPointOf(page, point)));
    await page.mouse.move(at[0].x, at[0].y);
    await page.mouse.down();
    for (const point of at.slice(1)) await page.mouse.move(point.x, point.y);
    await page.mouse.up();
  },
};

// Pixels of the drawing layer in the ink, fully covered.
export async function inkOnLayer(page) {
  return page.evaluate((ink) => {
    const layer = document.getElementById('prediction-layer');
    const data = layer.getContext('2d').getImageData(0, 0, layer.width, layer.height).data;
    let count = 0;
    for (let i = 0; i < data.length; i += 4) {
      count += data[i + 3] === 255 && data[i] === ink[0] && data[i + 1] === ink[1] && data[i + 2] === ink[2];
    }
    return count;
  }, drawingInk);
}

// A picture with the drawing over it (a PNG, or the src of an image on the page) against the
// picture without it: the pixels that differ outside the box { left, top, right, bottom }, and
// those in the ink.
export async function drawingOver(page, { png = null, imageId = null }, withoutPng, box) {
  return page.evaluate(async ([base64, id, withoutBase64, box, ink]) => {
    const pixels = async (source) => {
      const bitmap = await createImageBitmap(await (await fetch(source)).blob());
      const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      scratch.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, data: scratch.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const drawn = await pixels(base64 ? 'data:image/png;base64,' + base64 : document.getElementById(id).src);
    const without = await pixels('data:image/png;base64,' + withoutBase64);
    if (drawn.data.length !== without.data.length) return { sizesDiffer: true, outside: -1, ink: 0 };
    let outside = 0;
    let inInk = 0;
    for (let i = 0; i < drawn.data.length; i += 4) {
      const x = (i / 4) % drawn.width;
      const y = Math.floor(i / 4 / drawn.width);
      const differs = [0, 1, 2].some((c) => drawn.data[i + c] !== without.data[i + c]);
      const inBox = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
      if (differs && !inBox) ++outside;
      inInk += [0, 1, 2].every((c) => drawn.data[i + c] === ink[c]);
    }
    return { sizesDiffer: false, outside, ink: inInk };
  }, [png?.toString('base64') ?? null, imageId, withoutPng.toString('base64'), box, drawingInk]);
}
