'use strict';
// A canvas drawn at the screen's own pixels, however large it is laid out in CSS pixels, so that
// its lines and lettering are as sharp as the page's own text at every zoom.

// The screen's pixels per CSS pixel, and the canvas's size in them for a CSS size: whole pixels,
// at least one each way.
function screenPixelsFor(cssWidth, cssHeight) {
  const scale = devicePixelRatio || 1;
  return { scale, width: Math.max(1, Math.round(cssWidth * scale)), height: Math.max(1, Math.round(cssHeight * scale)) };
}

// Gives canvas that size only where it has another: setting a canvas's size clears it even to the
// same size.
function sizeCanvas(canvas, width, height) {
  if (canvas.width === width && canvas.height === height) return;
  canvas.width = width;
  canvas.height = height;
}
