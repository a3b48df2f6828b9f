'use strict';
// The panel under the rope ("Energie je Punkt"): under each visible point, lined up with its balls
// (under_rope.js), its velocity as a bar up or down from a rest line, and below that its part of
// the rope's energy, the kinetic part solid and the elastic part hatched above it, so that the two
// differ in more than their colour; the key at the right gives the rope's split in per cent. Every
// number is the program's (page_energy.cpp: the wave model's energy, the recorder's to the last
// bit); the panel only scales and draws them, and only when the step shown changed.

const ropePanel = document.getElementById('rope-panel');
const ropePanelPicture = document.getElementById('rope-panel-picture');
const ropePanelToggle = document.getElementById('rope-panel-toggle');
const kineticShare = document.getElementById('kinetic-share');
const elasticShare = document.getElementById('elastic-share');

// Its look, in page pixels down from the panel's top (72 high). The bars have the colours of the
// picture's y3 and of the recorder's energy diagram; each has at least 3:1 against the white
// ground, as WCAG 2.1 asks of a graphic's parts (1.4.11), which the program's grey would not give
// the orange of the motion.
const ropePanelLook = {
  ground: '#ffffff',
  edge: '#000000',         // the line that parts the panel from the picture above,
  edgeCssHeight: 3,        // CSS pixels high whatever the scale
  rest: '#6e6e6e',         // the rest lines
  mark: '#000000',         // each point's mark on its rest line, where its balls are above
  velocityMiddle: 20,      // the rest line of the velocity bars
  velocityReach: 15,       // the largest speed of the run reaches this far up or down
  velocityBarWidth: 9,
  energyBase: 68,          // the energy bars stand on this line
  energyReach: 28,         // the largest energy of a point in the run reaches this high
  energyBarWidth: 13,
  hatchSpacing: 4,
  hatchWidth: 1.6,
  markWidth: 2,
  markHeight: 8,
};
// A run whose largest values are below these is drawn at these, so that a rope almost at rest
// shows almost nothing rather than its rounding at full height.
const leastSpeedScale = 1;   // px per step
const leastEnergyScale = 1;  // px² per step²

const percent = '\u00a0%';
const noShare = '–';

// The bars' colours, once the program has said them: y3's (whose motion the velocities are) and
// the energy diagram's; the key's swatches take them too.
let ropePanelColours = null;

function readRopePanelColours() {
  if (ropePanelColours) return;
  const energyColour = (name) => energyStyle.curves.find((curve) => curve.energy === name).colour;
  ropePanelColours = { velocity: style.curves.find((curve) => curve.wave === 3).colour, kinetic: energyColour('kinetic'),
    elastic: energyColour('elastic') };
  for (const [part, colour] of Object.entries(ropePanelColours)) ropePanel.style.setProperty(`--${part}-colour`, colour);
}

// --- What the program says ---

// The frame shown: each point's velocity, kinetic and elastic energy, and the run's largest
// speed and point energy; no points without a run.
function readPointEnergies() {
  let at = program._seilwellePointEnergies() / 8;
  const count = program.HEAPF64[at++];
  if (count === 0) return { points: [], largestSpeed: 0, largestEnergy: 0 };
  const [largestSpeed, largestEnergy] = program.HEAPF64.subarray(at, at + 2);
  at += 2;
  const points = [];
  for (let i = 0; i < count; ++i, at += 3) {
    points.push({ velocity: program.HEAPF64[at], kinetic: program.HEAPF64[at + 1], elastic: program.HEAPF64[at + 2] });
  }
  return { points, largestSpeed, largestEnergy };
}

// The rope's energy in the frame of the step, or null.
function readRopeEnergy(step) {
  const at = program._seilwelleEnergy(step) / 8;
  if (program.HEAPF64[at] === 0) return null;
  const [frame, kinetic, elastic, total] = program.HEAPF64.subarray(at + 1, at + 5);
  return frame === step ? { kinetic, elastic, total } : null;
}

// --- Drawing ---

function drawRestLines(context, x) {
  const look = ropePanelLook;
  const from = x[0] - look.energyBarWidth;
  const to = x[x.length - 1] + look.energyBarWidth;
  context.fillStyle = look.rest;
  context.fillRect(from, look.velocityMiddle - 0.5, to - from, 1);
  context.fillRect(from, look.energyBase, to - from, 1);
}

function drawVelocityBars(context, x, points, scale) {
  const look = ropePanelLook;
  context.fillStyle = ropePanelColours.velocity;
  points.forEach(({ velocity }, i) => {
    const length = velocity / scale * look.velocityReach;
    context.fillRect(x[i] - look.velocityBarWidth / 2, look.velocityMiddle - Math.max(length, 0), look.velocityBarWidth,
      Math.abs(length));
  });
}

function drawHatched(context, left, top, width, height, colour) {
  const look = ropePanelLook;
  context.save();
  context.beginPath();
  context.rect(left, top, width, height);
  context.clip();
  context.fillStyle = '#ffffff';
  context.fillRect(left, top, width, height);
  context.strokeStyle = colour;
  context.lineWidth = look.hatchWidth;
  context.beginPath();
  for (let from = left - height; from < left + width; from += look.hatchSpacing) {
    context.moveTo(from, top + height);
    context.lineTo(from + height, top);
  }
  context.stroke();
  context.restore();
}

// Kinetic below, elastic on top of it, each outlined so that the hatching keeps a clear edge.
function drawEnergyBars(context, x, points, scale) {
  const look = ropePanelLook;
  const width = look.energyBarWidth;
  context.lineWidth = 1;
  context.strokeStyle = look.edge;
  points.forEach(({ kinetic, elastic }, i) => {
    const left = x[i] - width / 2;
    const kineticHeight = kinetic / scale * look.energyReach;
    const elasticHeight = elastic / scale * look.energyReach;
    const kineticTop = look.energyBase - kineticHeight;
    context.fillStyle = ropePanelColours.kinetic;
    context.fillRect(left, kineticTop, width, kineticHeight);
    if (elasticHeight > 0) drawHatched(context, left, kineticTop - elasticHeight, width, elasticHeight, ropePanelColours.elastic);
    if (kineticHeight + elasticHeight >= 1) context.strokeRect(left, kineticTop - elasticHeight, width, kineticHeight + elasticHeight);
  });
}

function drawPointMarks(context, x) {
  const look = ropePanelLook;
  context.fillStyle = look.mark;
  for (const at of x) context.fillRect(at - look.markWidth / 2, look.velocityMiddle - look.markHeight / 2, look.markWidth, look.markHeight);
}

// Where the picture ends between two screen pixels, its last row shows over the panel's first:
// those are black, as beside the picture, so that the picture shows no colour of the panel's.
function drawRopePanel(context, { pageWidth, x }, cssPixel, { points, largestSpeed, largestEnergy }) {
  const look = ropePanelLook;
  context.fillStyle = look.ground;
  context.fillRect(0, 0, pageWidth, Number(ropePanel.dataset.pageHeight));
  context.fillStyle = look.edge;
  context.fillRect(0, 0, pageWidth, look.edgeCssHeight * cssPixel);
  drawRestLines(context, x);
  drawVelocityBars(context, x, points, Math.max(largestSpeed, leastSpeedScale));
  drawEnergyBars(context, x, points, Math.max(largestEnergy, leastEnergyScale));
  drawPointMarks(context, x);
}

// The rope's split in whole per cent, adding up to 100.
function showShares(energy) {
  const kinetic = energy?.total ? Math.round(100 * energy.kinetic / energy.total) : null;
  setElementText(kineticShare, kinetic === null ? noShare : kinetic + percent);
  setElementText(elasticShare, kinetic === null ? noShare : (100 - kinetic) + percent);
}

// --- Following the program ---

// Called where the tools update, with the step shown (-1 without a run).
function updateRopePanel(step) {
  if (ropePanel.hidden || !program || !style || !energyStyle) return;
  readRopePanelColours();
  const shown = `${program._seilwelleRunNumber()} ${step}`;
  const drew = drawUnderRope(ropePanelPicture, shown, (context, points, cssPixel) => drawRopePanel(context, points, cssPixel, readPointEnergies()));
  if (drew) showShares(step < 0 ? null : readRopeEnergy(step));
}
addToolPanel((step, changed) => { if (changed.run || changed.resized) updateRopePanel(step); });

ropePanelToggle.addEventListener('click', () => chooseUnderRopePanel(ropePanel, ropePanel.hidden));
function showRopePanelToggle() {
  ropePanelToggle.setAttribute('aria-pressed', String(!ropePanel.hidden));
  if (program) updateRopePanel(program._seilwelleStep());
}
ropePanel.addEventListener('under-rope-shown', showRopePanelToggle);
showRopePanelToggle();

// The panel is drawn at the screen's pixels: a new size, a zoom or another screen draws it anew.
new ResizeObserver(() => { if (program) updateRopePanel(program._seilwelleStep()); }).observe(ropePanelPicture);
