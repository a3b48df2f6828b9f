'use strict';
// The time diagram of one rope point, as the page draws it live, saves it and prints it: y3 under
// y1 and y2 over the steps, upward displacement drawn upward, with the recorder's title, axis titles
// and legend (the program's words, page_run.cpp). Its lettering is as tall as asked (tools.js: as the
// picture's own on a large screen) and shrinks only where the room cannot hold it with a plot of a
// useful height. No label is cut off at an edge or touches another: the words go into rows of their
// own where one row has no room for them, and numbers that would touch are left out.

const diagramColours = { grid: '#b4b4b4', ink: '#000000' };
const leastDiagramText = 10;   // px: smaller lettering no one reads
const leastPlotShare = 0.45;   // of the diagram's height, the plot keeps at least this much
const leastPlotHeight = 24;    // px
const labelHalfHeight = 0.55;  // of the text size: half a label's height about its middle
const rowHeight = 1.35;        // text sizes a row of words takes
const edgeGap = 0.3;           // text sizes between the diagram's edge and what is drawn
const numberGap = 1;           // text sizes between two numbers along the step axis, at least
const valueLabelSpacing = 1.4; // text sizes from one number on the value axis to the next, at least
const sampleLength = 2;        // text sizes of a legend entry's line
const minusSign = '\u2212';

// The recorder's tick label: a true minus sign rather than a hyphen.
function diagramNumber(value) {
  return value < 0 ? minusSign + String(-value) : String(value);
}

// The smallest of 1, 2 and 5 times a power of ten at least value.
function roundStepAtLeast(value) {
  let power = 1;
  while (power * 10 <= value) power *= 10;
  while (power > value && power > 1) power /= 10;
  return [1, 2, 5, 10].map((factor) => factor * power).find((candidate) => candidate >= value);
}

// The frames a diagram shows, and the values' scale: the range at the outermost tick.
// view: { firstFrame, span } in frames; samples: { frames, waves } from index `from` on.
function diagramScale(samples, from, smallestRange, tickStep) {
  let largest = smallestRange;
  for (const wave of samples.waves) for (let i = from; i < wave.length; ++i) largest = Math.max(largest, Math.abs(wave[i]));
  const tick = tickStep(largest);
  return { tick, range: Math.ceil(largest / tick) * tick };
}

// --- Where everything goes ---

// A label as drawn: its text, its anchor (x, y: the middle of the text's height; align as the
// canvas takes it), whether it reads upward, and the box it takes.
function placedLabel(text, x, y, width, size, align = 'center', upward = false) {
  const left = align === 'left' ? x : align === 'right' ? x - width : x - width / 2;
  const half = size * labelHalfHeight;
  const box = upward ? { left: x - half, right: x + half, top: y - width / 2, bottom: y + width / 2 }
    : { left, right: left + width, top: y - half, bottom: y + half };
  return { text, x, y, align, upward, box };
}

function boxesTouch(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

function boxInside(box, width, height) {
  return box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height;
}

// The legend's entries in the program's order, with their names in full or the curves' own (y1).
function legendEntries(style, measure, size, short) {
  return [...style.curves].sort((a, b) => a.wave - b.wave).map((curve) => {
    const text = short ? curve.legend.split(' ')[0] : curve.legend;
    return { curve, text, width: size * (sampleLength + 0.4) + measure(text) };
  });
}

const legendWidth = (entries, size) => entries.reduce((sum, entry) => sum + entry.width, 0) + size * (entries.length - 1);

// The arrangements of the words, most compact first: the value axis's title upright beside its
// numbers, or across over them beside the title or in a row of its own; the legend beside the
// title at the top, or in a row of its own at the bottom, in full or by the curves' names.
const arrangements = [
  { upright: true, legendOnTop: true },
  { upright: false, legendOnTop: true },
  { upright: true, legendOnTop: false },
  { upright: false, legendOnTop: false },
  { upright: false, legendOnTop: false, axisTitleRowOfItsOwn: true },
  { upright: false, legendOnTop: false, axisTitleRowOfItsOwn: true, shortLegend: true },
  // Where no words fit, the axes' numbers still do: the diagram's name and axes are then the
  // page's (its accessible name, the tools' point and step).
  { numbersOnly: true },
];

// The layout at one text size in one arrangement, or null where it does not fit.
function arrangedLayout(measure, width, height, size, words, arrangement) {
  const gap = size * edgeGap;
  const row = size * rowHeight;
  if (arrangement.numbersOnly) {
    const top = gap + size * labelHalfHeight;
    const bottom = height - gap - row - size * labelHalfHeight;
    if (bottom - top < Math.max(leastPlotHeight, leastPlotShare * height)) return null;
    return { size, gap, row, top, bottom, arrangement };
  }
  const titleWidth = measure(words.title);
  const axisTitleWidth = measure(words.displacementAxis);
  const entries = legendEntries(words.style, measure, size, Boolean(arrangement.shortLegend));
  const entriesWidth = legendWidth(entries, size);
  // The top row: the title in the middle, the value axis's title across at the left, the legend
  // at the right; what does not fit there takes a row of its own.
  const axisTitleAcross = !arrangement.upright && !arrangement.axisTitleRowOfItsOwn;
  const topLeft = axisTitleAcross ? axisTitleWidth + size : 0;
  const topRight = arrangement.legendOnTop ? entriesWidth + size : 0;
  if (titleWidth > width - 2 * gap - topLeft - topRight) return null;
  if (axisTitleWidth > width - 2 * gap) return null;
  const rowsOnTop = arrangement.axisTitleRowOfItsOwn ? 2 : 1;
  const rowsBelow = 2 + (arrangement.legendOnTop ? 0 : 1);
  if (!arrangement.legendOnTop && entriesWidth > width - 2 * gap) return null;
  const top = gap + rowsOnTop * row + size * labelHalfHeight;
  const bottom = height - gap - rowsBelow * row - size * labelHalfHeight;
  if (bottom - top < Math.max(leastPlotHeight, leastPlotShare * height)) return null;
  if (arrangement.upright && axisTitleWidth > bottom - top) return null;
  return { size, gap, row, top, bottom, titleWidth, axisTitleWidth, entries, entriesWidth, topLeft, rowsOnTop, arrangement };
}

// Everything's place for a diagram of width x height CSS pixels with text of `textSize` wanted,
// showing frames firstFrame..firstFrame + span and values within ±range (ticks `tick` apart): the
// plot's edges, the maps from frame and value to x and y, and every label and legend entry.
// words: { title, stepAxis, displacementAxis, style }.
function diagramLayout(context, width, height, { textSize, firstFrame, span, range, tick, words }) {
  // The words at the largest size at which any arrangement holds them; the numbers alone only
  // where none does at any size.
  let fit = null;
  for (const tried of [arrangements.filter((a) => !a.numbersOnly), arrangements.filter((a) => a.numbersOnly)]) {
    for (let size = Math.max(leastDiagramText, Math.floor(textSize)); size >= leastDiagramText && !fit; --size) {
      context.font = `${size}px sans-serif`;
      const measure = (text) => context.measureText(text).width;
      fit = tried.map((arrangement) => arrangedLayout(measure, width, height, size, words, arrangement)).find(Boolean);
    }
  }
  if (!fit) return plainLayout(width, height, { firstFrame, span, range, tick });
  context.font = `${fit.size}px sans-serif`;
  const measure = (text) => context.measureText(text).width;
  return wordedLayout(measure, width, height, fit, { firstFrame, span, range, tick, words });
}

// Too small a room for any words: the curves alone, edge to edge.
function plainLayout(width, height, { firstFrame, span, range, tick }) {
  const plot = { left: 2, right: Math.max(3, width - 2), top: 2, bottom: Math.max(3, height - 2) };
  const maps = axisMaps(plot, firstFrame, span, range);
  return { size: leastDiagramText, plot, labels: [], legend: [], valueLines: valueLinesOf(range, tick, maps), ...maps };
}

// Every tick's line across the plot, -range to range.
function valueLinesOf(range, tick, maps) {
  const lines = [];
  for (let line = -Math.round(range / tick); line <= Math.round(range / tick); ++line) {
    lines.push({ value: line * tick, y: maps.y(line * tick) });
  }
  return lines;
}

function axisMaps(plot, firstFrame, span, range) {
  return {
    x: (frame) => plot.left + (frame - firstFrame) * (plot.right - plot.left) / span,
    y: (value) => (plot.top + plot.bottom) / 2 - value * (plot.bottom - plot.top) / (2 * range),
  };
}

function wordedLayout(measure, width, height, fit, { firstFrame, span, range, tick, words }) {
  const { size, gap, row, arrangement } = fit;
  const labels = [];
  const worded = !arrangement.numbersOnly;
  // The value axis: its numbers right of its title (when upright), every line's number where two
  // would not touch, 0 always.
  const numbers = [];
  for (let line = -Math.round(range / tick); line <= Math.round(range / tick); ++line) numbers.push(line * tick);
  const numbersWidth = Math.max(...numbers.map((value) => measure(diagramNumber(value))));
  const lastStepWidth = measure(String(Math.ceil(firstFrame + span)));
  const plot = {
    left: gap + (arrangement.upright ? row : 0) + numbersWidth + size * 0.4,
    right: width - gap - lastStepWidth / 2,
    top: fit.top,
    bottom: fit.bottom,
  };
  if (plot.right - plot.left < width * 0.3) return plainLayout(width, height, { firstFrame, span, range, tick });
  const maps = axisMaps(plot, firstFrame, span, range);
  const topRowY = gap + row / 2;
  if (worded) labels.push(...titlesOnTop(width, plot, fit, words, topRowY));
  const lineSpacing = (plot.bottom - plot.top) * tick / (2 * range);
  const every = [1, 2, 5, 10, 20, 50].find((n) => n * lineSpacing >= valueLabelSpacing * size) || Infinity;
  const valueLines = valueLinesOf(range, tick, maps);
  numbers.forEach((value) => {
    if (Math.round(value / tick) % every !== 0) return;
    const text = diagramNumber(value);
    labels.push(placedLabel(text, plot.left - size * 0.4, maps.y(value), measure(text), size, 'right'));
  });
  // The step axis: numbers far enough apart not to touch, its title in the row under them.
  const stepRowY = plot.bottom + size * labelHalfHeight + row / 2;
  const pixelsPerFrame = (plot.right - plot.left) / span;
  const stepTick = roundStepAtLeast(Math.max(1, (lastStepWidth + numberGap * size) / pixelsPerFrame));
  for (let frame = Math.ceil(firstFrame / stepTick) * stepTick; frame <= firstFrame + span; frame += stepTick) {
    const text = String(frame);
    labels.push(placedLabel(text, maps.x(frame), stepRowY, measure(text), size));
  }
  const axisTitleY = stepRowY + row;
  if (!worded) return { size, plot, labels: keptApart(labels, width, height), legend: [], valueLines, ...maps };
  labels.push(placedLabel(words.stepAxis, (plot.left + plot.right) / 2, axisTitleY, measure(words.stepAxis), size));
  // The legend: at the top right, or centred in the bottom row.
  const legendY = arrangement.legendOnTop ? topRowY : axisTitleY + row;
  let entryLeft = arrangement.legendOnTop ? width - gap - fit.entriesWidth : (width - fit.entriesWidth) / 2;
  const legend = fit.entries.map((entry) => {
    const sample = { from: entryLeft, to: entryLeft + size * sampleLength, y: legendY };
    const textLeft = sample.to + size * 0.4;
    const label = placedLabel(entry.text, textLeft, legendY, entry.width - size * (sampleLength + 0.4), size, 'left');
    labels.push(label);
    entryLeft += entry.width + size;
    return { curve: entry.curve, sample };
  });
  return { size, plot, labels: keptApart(labels, width, height), legend, valueLines, ...maps };
}

// The title in the middle of the room its row leaves it, and the value axis's title upright beside
// its numbers or across at the left.
function titlesOnTop(width, plot, fit, words, topRowY) {
  const { size, gap, row, arrangement } = fit;
  const rowLeft = gap + fit.topLeft;
  const rowRight = width - gap - (arrangement.legendOnTop ? fit.entriesWidth + size : 0);
  const centred = Math.min(Math.max(width / 2, rowLeft + fit.titleWidth / 2), rowRight - fit.titleWidth / 2);
  const title = placedLabel(words.title, centred, topRowY, fit.titleWidth, size);
  if (arrangement.upright) {
    return [title, placedLabel(words.displacementAxis, gap + row / 2, (plot.top + plot.bottom) / 2, fit.axisTitleWidth,
      size, 'center', true)];
  }
  const axisRowY = arrangement.axisTitleRowOfItsOwn ? topRowY + row : topRowY;
  return [title, placedLabel(words.displacementAxis, gap, axisRowY, fit.axisTitleWidth, size, 'left')];
}

// The labels inside the diagram and apart, in their order of importance: one that would be cut off
// or touch one kept before it is left out (only numbers ever are: the words were given room).
function keptApart(labels, width, height) {
  const kept = [];
  for (const label of labels) {
    if (boxInside(label.box, width, height) && kept.every((other) => !boxesTouch(label.box, other.box))) kept.push(label);
  }
  return kept;
}

// --- Drawing ---

// The ground, the lines of the values, the labels and the legend: all but the curves.
function drawDiagramGround(context, width, height, layout, ground, dash) {
  context.fillStyle = ground;
  context.fillRect(0, 0, width, height);
  context.lineWidth = 1;
  for (const { value, y } of layout.valueLines) {
    context.strokeStyle = value === 0 ? diagramColours.ink : diagramColours.grid;
    context.beginPath();
    context.moveTo(layout.plot.left, y);
    context.lineTo(layout.plot.right, y);
    context.stroke();
  }
  context.font = `${layout.size}px sans-serif`;
  context.fillStyle = diagramColours.ink;
  context.textBaseline = 'middle';
  for (const label of layout.labels) {
    context.textAlign = label.align;
    if (label.upward) {
      context.save();
      context.translate(label.x, label.y);
      context.rotate(-Math.PI / 2);
      context.fillText(label.text, 0, 0);
      context.restore();
    } else {
      context.fillText(label.text, label.x, label.y);
    }
  }
  for (const { curve, sample } of layout.legend) {
    strokeLikeCurve(context, curve, (path) => {
      path.moveTo(sample.from, sample.y);
      path.lineTo(sample.to, sample.y);
    }, dash);
  }
}

function strokeLikeCurve(context, curve, trace, dash = []) {
  context.strokeStyle = curve.colour;
  context.lineWidth = curve.width;
  context.setLineDash(curve.dashed ? dash : []);
  context.beginPath();
  trace(context);
  context.stroke();
  context.setLineDash([]);
}

// The curves of the samples from index `from` on, in the program's drawing order (y3 first).
function drawDiagramCurves(context, layout, samples, from, style) {
  context.save();
  context.beginPath();
  context.rect(layout.plot.left, 0, layout.plot.right - layout.plot.left, context.canvas.height);
  context.clip();
  for (const curve of style.curves) {
    const values = samples.waves[curve.wave - 1];
    strokeLikeCurve(context, curve, (path) => {
      for (let i = from; i < values.length; ++i) path.lineTo(layout.x(samples.frames[i]), layout.y(values[i]));
    }, style.dash);
  }
  context.restore();
}
