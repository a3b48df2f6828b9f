'use strict';
// The panel under the rope ("Hüllkurve"): under the sine wave, once its standing wave has formed,
// the band y3 filled over the last full period at each visible point, lined up with its balls
// (under_rope.js), a K over each node and a B over each antinode above a line through it (solid
// on a ball, dashed where it lies between two balls and was interpolated), and in its key the
// spacing of the nodes and of the antinodes beside half the wavelength. Every number is the
// program's (page_standing_wave.cpp: the recorder's --envelope, to the last bit); the panel only
// scales and draws them. Before the standing wave has formed it says why it is empty; while it
// shows, the live region says once that the envelope is there.

const envelopePanel = document.getElementById('envelope-panel');
const envelopePicture = document.getElementById('envelope-panel-picture');
const envelopeToggle = document.getElementById('envelope-panel-toggle');
const envelopeNote = document.getElementById('envelope-note');
const envelopeKey = document.getElementById('envelope-key');
const envelopeName = envelopePicture.getAttribute('aria-label');

// Its look, in page pixels down from the panel's top (80 high). The band is y3's colour lightened,
// as the recorder's envelope diagram fills it, edged in y3's colour; the rest line grey.
const envelopeLook = { band: '#ecbfec', edge: '#b400b4', axis: '#6e6e6e', ink: '#000000', letterTop: 14,
  axisY: 48, reach: 28, dashes: [4, 3] };

// --- What the program says ---

// The envelope of the frame shown, as page_standing_wave.cpp lays its doubles out.
function readEnvelope() {
  const heap = program.HEAPF64;
  let at = program._seilwelleEnvelope() / 8;
  const next = () => heap[at++];
  const pair = () => ({ points: next(), pixels: next() });
  const envelope = { ready: next() === 1, sineFrames: next(), readyFrames: next(), periodFrames: next(),
    fixedEnd: next() === 1, halfWavelength: pair() };
  if (!envelope.ready) return envelope;
  const [points, nodes, antinodes] = [next(), next(), next()];
  const marks = (count) => Array.from({ length: count }, () => ({ point: next(), x: next(), interpolated: next() === 1 }));
  envelope.points = Array.from({ length: points }, () => ({ lowest: next(), highest: next() }));
  envelope.nodes = marks(nodes);
  envelope.antinodes = marks(antinodes);
  envelope.nodeSpacing = pair();
  envelope.antinodeSpacing = pair();
  return envelope;
}

// --- Words ---

// "10,47", as German text writes a number.
const decimal = (value) => value.toFixed(2).replace('.', ',');

// "K–K: 10,47 Punkte" and " = 198,97 px"; a dash where fewer than two marks give no spacing.
function spacingWords(what, spacing, count = 2) {
  if (count < 2) return [`${what}: –`, ''];
  return [`${what}: ${decimal(spacing.points)} Punkte`, ` = ${decimal(spacing.pixels)} px`];
}

const places = (marks) => marks.map(({ point }) => decimal(point)).join('; ');

// --- Drawing ---

// A place in points as a page x, between the balls' x on either side of it.
function markX(x, point) {
  const left = Math.min(Math.floor(point), x.length - 2);
  return x[left] + (point - left) * (x[left + 1] - x[left]);
}

function drawEnvelopePanel(context, { pageWidth, x }, cssPixel, envelope) {
  const look = envelopeLook;
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, pageWidth, Number(envelopePanel.dataset.pageHeight));
  context.fillStyle = look.ink;  // the line that parts the panel from the one above
  context.fillRect(0, 0, pageWidth, 2 * cssPixel);
  context.fillStyle = look.axis;
  context.fillRect(x[0], look.axisY - cssPixel / 2, x[x.length - 1] - x[0], cssPixel);
  if (!envelope.ready) return;
  const largest = Math.max(1, ...envelope.points.map(({ lowest, highest }) => Math.max(-lowest, highest)));
  const y = (value) => look.axisY - value / largest * look.reach;
  const edge = (name, i) => context.lineTo(x[i], y(envelope.points[i][name]));
  context.beginPath();
  envelope.points.forEach((_, i) => edge('highest', i));
  for (let i = envelope.points.length - 1; i >= 0; --i) edge('lowest', i);
  context.fillStyle = look.band;
  context.fill();
  context.strokeStyle = look.edge;
  context.lineWidth = 1.5 * cssPixel;
  for (const name of ['highest', 'lowest']) {
    context.beginPath();
    envelope.points.forEach((_, i) => edge(name, i));
    context.stroke();
  }
  context.fillStyle = context.strokeStyle = look.ink;
  context.lineWidth = 1.2 * cssPixel;
  context.font = '600 13px sans-serif';
  context.textAlign = 'center';
  for (const [letter, marks] of [['K', envelope.nodes], ['B', envelope.antinodes]]) {
    for (const { point, interpolated } of marks) {
      const at = markX(x, point);
      context.setLineDash(interpolated ? look.dashes : []);
      context.beginPath();
      context.moveTo(at, look.letterTop + 4);
      context.lineTo(at, look.axisY + look.reach);
      context.stroke();
      context.fillText(letter, at, look.letterTop);
    }
  }
  context.setLineDash([]);
}

// The key's spacings, the note while there are none, and the picture's accessible name.
function showEnvelopeWords(envelope, step) {
  let note = '';
  if (!envelope.ready && (envelope.sineFrames === 0 || step < 0)) {
    note = 'Hüllkurve: erst die Sinuswelle anklicken. Unter ihr bildet sich eine stehende Welle.';
  } else if (!envelope.ready) {
    const left = envelope.readyFrames - envelope.sineFrames;
    note = `Hüllkurve: Die stehende Welle bildet sich noch. Die Reflexion muss das Seil erst ganz bedecken, ` +
      `dann wird eine volle Schwingung gemessen: noch ${left} ${left === 1 ? 'Schritt' : 'Schritte'}.`;
  }
  setElementText(envelopeNote, note);
  envelopeNote.hidden = note === '';
  envelopeKey.hidden = !envelope.ready;
  let name = `${envelopeName}. ${note}`;
  if (envelope.ready) {
    const spacings = [['K–K', envelope.nodeSpacing, envelope.nodes.length],
      ['B–B', envelope.antinodeSpacing, envelope.antinodes.length], ['λ/2', envelope.halfWavelength]];
    spacings.forEach(([what, spacing, count], i) => {
      spacingWords(what, spacing, count).forEach((words, part) => setElementText(envelopeKey.children[i].children[part], words));
    });
    name = `${envelopeName}. Knoten K bei Punkt ${places(envelope.nodes)}; Bäuche B bei Punkt ` +
      `${places(envelope.antinodes)}; ${spacingWords('Abstand K–K', envelope.nodeSpacing, envelope.nodes.length)[0]}, ` +
      `${spacingWords('halbe Wellenlänge', envelope.halfWavelength)[0]}.`;
  }
  if (envelopePicture.getAttribute('aria-label') !== name) envelopePicture.setAttribute('aria-label', name);
}

// --- Following the program ---

// The live region says the envelope once as it comes, or as the panel is shown with it; a new
// standing wave says it again. While the panel is hidden it says nothing of it.
let envelopeToldReady = false;

function tellEnvelopeReady(envelope) {
  if (envelope.ready && !envelopeToldReady) {
    say(`Die Hüllkurve der stehenden Welle ist da: ${envelope.nodes.length} Knoten und ${envelope.antinodes.length} ` +
      `Bäuche, ${spacingWords('Abstand der Knoten', envelope.nodeSpacing, envelope.nodes.length)[0]}, ` +
      `${spacingWords('halbe Wellenlänge', envelope.halfWavelength)[0]}`, { ofTheRun: true });
  }
  envelopeToldReady = envelope.ready;
}

// Called where the tools update, with the step shown (-1 without a run).
function updateEnvelopePanel(step) {
  if (!program || envelopePanel.hidden) return;
  const envelope = readEnvelope();
  tellEnvelopeReady(envelope);
  drawUnderRope(envelopePicture, `${program._seilwelleRunNumber()} ${step} ${envelope.ready}`,
    (context, points, cssPixel) => drawEnvelopePanel(context, points, cssPixel, envelope));
  showEnvelopeWords(envelope, step);
}
addToolPanel((step, changed) => { if (changed.run || changed.resized) updateEnvelopePanel(step); });
window.addEventListener('seilwelle-started', () => { envelopeToldReady = false; });

// Hidden until its button shows it: the energy panel is the one a page starts with.
chooseUnderRopePanel(envelopePanel, false);
envelopeToggle.addEventListener('click', () => chooseUnderRopePanel(envelopePanel, envelopePanel.hidden));
envelopePanel.addEventListener('under-rope-shown', () => {
  envelopeToggle.setAttribute('aria-pressed', String(!envelopePanel.hidden));
  if (envelopePanel.hidden) envelopeToldReady = false;
  else if (program) updateEnvelopePanel(program._seilwelleStep());
});

// The panel is drawn at the screen's pixels: a new size, a zoom or another screen draws it anew.
new ResizeObserver(() => { if (program) updateEnvelopePanel(program._seilwelleStep()); }).observe(envelopePicture);
