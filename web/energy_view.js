'use strict';
// The time diagram's "Energie" view, the last choice beside its points: the rope's kinetic,
// elastic and total energy over the run's steps, with a marker at the step shown, in place of the
// chosen point's waves. The numbers are
// the program's (page_energy.cpp), the recorder's to the last bit; this only draws them, with the
// point view's scales (the recorder's ticks) and its lettering.

// The view is the last choice of the point's menu (tools.js).
const energyViewWord = 'Energie';
const energyViewValue = 'energy';

// Where the legend has no room for the recorder's words, the panel's key's.
const energyShortLegends = { total: 'gesamt', kinetic: 'Bewegung', elastic: 'Spannung' };
const stepMarkerColour = '#000000';
const stepMarkerDash = [2, 3];

let energyStyle = null;  // the recorder's title, axis title and curves (page_energy.cpp)

const energy = { run: 0, frames: [], kinetic: [], elastic: [], total: [] };

function energyViewChosen() {
  return tracePoint.value === energyViewValue;
}

// The run's new frames; a new run, or none, reads from the start. Returns whether they changed.
// The title names the end of the run's frames, or without a run the end in force, which a click
// on an end changes: it is read anew with new frames, and always without a run.
function readEnergy(step) {
  const run = program._seilwelleRunNumber();
  let changed = false;
  if (run !== energy.run || step === noStep) {
    changed = energy.frames.length > 0;
    Object.assign(energy, { run, frames: [], kinetic: [], elastic: [], total: [] });
  }
  let count = 0;
  if (step !== noStep) {
    const from = energy.frames.length ? energy.frames[energy.frames.length - 1] + 1 : 0;
    let at = program._seilwelleEnergy(from) / 8;
    count = program.HEAPF64[at++];
    for (let i = 0; i < count; ++i, at += 4) {
      energy.frames.push(program.HEAPF64[at]);
      energy.kinetic.push(program.HEAPF64[at + 1]);
      energy.elastic.push(program.HEAPF64[at + 2]);
      energy.total.push(program.HEAPF64[at + 3]);
    }
  }
  const title = energyStyle?.title;
  if (changed || count > 0 || !energyStyle || step === noStep) energyStyle = JSON.parse(readText('_seilwelleEnergyStyle'));
  return changed || count > 0 || energyStyle.title !== title;
}

// The frames from first on, the value axis from 0 up, the step shown marked; lettering as the
// point view has it, the energy's unit over its axis.
function drawEnergyDiagram(context, width, height, { ground, first = 0, step = noStep }) {
  const last = energy.frames.length;
  context.fillStyle = ground;
  context.fillRect(0, 0, width, height);
  const font = Math.max(10, Math.min(16, height / 14));
  const words = height >= 90;
  const top = words ? font * 3.4 : 4;
  const bottom = height - (words ? font * 3.6 : 4);
  const left = font * 3.6;
  const right = width - 8;
  let largest = 0;
  for (let i = first; i < last; ++i) largest = Math.max(largest, energy.total[i]);
  const tick = tickStep(Math.max(largest, 1));
  const range = Math.max(tick, Math.ceil(largest / tick) * tick);
  const firstFrame = last > first ? energy.frames[first] : 0;
  const span = Math.max(1, (last > first ? energy.frames[last - 1] : 0) - firstFrame, Math.min(shownFrames, 50));
  const x = (frame) => left + (frame - firstFrame) * (right - left) / span;
  const y = (value) => bottom - value * (bottom - top) / range;

  context.font = `${font}px sans-serif`;
  context.lineWidth = 1;
  context.fillStyle = inkColour;
  context.textAlign = 'right';
  context.textBaseline = 'middle';
  const lineSpacing = (bottom - top) * tick / range;
  const labelEvery = [1, 2, 5, 10].find((every) => every * lineSpacing >= labelSpacing * font) || Infinity;
  for (let line = 0; line <= range / tick; ++line) {
    const value = line * tick;
    context.strokeStyle = value === 0 ? inkColour : gridColour;
    context.beginPath();
    context.moveTo(left, y(value));
    context.lineTo(right, y(value));
    context.stroke();
    if (line % labelEvery === 0) context.fillText(String(value), left - 4, y(value));
  }
  for (const curve of energyStyle.curves) {
    const values = energy[curve.energy];
    context.strokeStyle = curve.colour;
    context.lineWidth = curve.width;
    context.setLineDash(curve.dashed ? energyStyle.dash : []);
    context.beginPath();
    for (let i = first; i < last; ++i) context.lineTo(x(energy.frames[i]), y(values[i]));
    context.stroke();
  }
  context.setLineDash(stepMarkerDash);
  context.strokeStyle = stepMarkerColour;
  context.lineWidth = 1;
  if (step !== noStep && last > first) {
    context.beginPath();
    context.moveTo(x(step), top);
    context.lineTo(x(step), bottom);
    context.stroke();
  }
  context.setLineDash([]);
  if (!words) return;
  context.fillStyle = inkColour;
  context.textAlign = 'center';
  context.textBaseline = 'top';
  const stepTick = Math.max(1, tickStep(span / 2));
  for (let frame = Math.ceil(firstFrame / stepTick) * stepTick; frame <= firstFrame + span; frame += stepTick) {
    context.fillText(String(frame), x(frame), bottom + font * 0.3);
  }
  context.textAlign = 'right';
  context.fillText(style.step, right, bottom + font * 1.3);
  context.textAlign = 'left';
  context.textBaseline = 'bottom';
  context.fillText(energyStyle.axis, 4, top - font * 0.4);
  context.textAlign = 'center';
  context.textBaseline = 'middle';
  context.fillText(energyStyle.title, width / 2, font);
  // The parts first, then their sum, as the recorder's legend lists them.
  const legend = [...energyStyle.curves.slice(1), energyStyle.curves[0]];
  const entry = width / legend.length;
  const fits = legend.every((curve) => context.measureText(curve.legend).width + font * 3 <= entry);
  legend.forEach((curve, i) => {
    const at = entry * i + entry / 2;
    context.strokeStyle = curve.colour;
    context.lineWidth = curve.width;
    context.setLineDash(curve.dashed ? energyStyle.dash : []);
    context.beginPath();
    const sampleEnd = at - font * (fits ? 3 : 1.5);
    context.moveTo(sampleEnd - font * 2, height - font);
    context.lineTo(sampleEnd, height - font);
    context.stroke();
    context.setLineDash([]);
    context.fillStyle = inkColour;
    context.textAlign = 'left';
    context.fillText(fits ? curve.legend : energyShortLegends[curve.energy], sampleEnd + font * 0.4, height - font);
  });
}

// From a point to the energy and back the diagram is drawn anew; from point to point tools.js
// follows the choice itself.
let energyViewShown = false;
tracePoint.addEventListener('change', () => {
  if (energyViewChosen() === energyViewShown) return;
  energyViewShown = energyViewChosen();
  updateToolsForFrame({ view: true });
});
