'use strict';
// The page's control bar: a real button for each of the panel's buttons, in the panel's order,
// that gives the program a left press and release at that button's place on the canvas, as a
// click there does; "Weiter" for the step-mode wait and "OK" for the info screen's. The program
// tells its buttons, their places and its selections (page_exports.cpp); the bar shows what it
// reads and says in the live region what a press changed.

// The German words of each panel button, by the name the program gives it: the accessible name
// (with the panel's own word where the button has one), the visible face, the panel's heading
// it stands under, and what the live region says once the press has taken effect.
const barButtonWords = {
  gs: { name: 'schmaler Wellenberg', face: 'narrowHump', group: 'shape', said: (s) => shapeSaid('Schmaler Wellenberg', s) },
  g: { name: 'breiter Wellenberg', face: 'wideHump', group: 'shape', said: (s) => shapeSaid('Breiter Wellenberg', s) },
  s: { name: 'Sinuswelle', face: 'sine', group: 'shape', said: (s) => shapeSaid('Sinuswelle', s) },
  t: { name: 'Trapez', face: 'trapezoid', group: 'shape', said: (s) => shapeSaid('Trapez', s) },
  slower: { name: 'langsamer', face: '◄', group: 'speed', said: (s) => speedSaid('Langsamer', s) },
  faster: { name: 'schneller', face: '►', group: 'speed', said: (s) => speedSaid('Schneller', s) },
  step: { name: 'Step (Einzelschritt)', face: 'Step', group: 'speed',
    said: () => 'Einzelschritt gewählt: „Weiter“ zeigt den nächsten Schritt' },
  run: { name: 'Run (laufen lassen)', face: 'Run', group: 'speed', said: () => 'Laufen lassen gewählt' },
  1: { name: '1 Achse', face: '1', group: 'axes', said: () => 'Eine Achse gewählt, das Seil ist in Ruhe' },
  2: { name: '2 Achsen', face: '2', group: 'axes', said: () => 'Zwei Achsen gewählt, das Seil ist in Ruhe' },
  3: { name: '3 Achsen', face: '3', group: 'axes', said: () => 'Drei Achsen gewählt, das Seil ist in Ruhe' },
  fest: { name: 'fest (festes Ende)', face: 'fest', group: 'end', said: () => 'Festes Ende gewählt, das Seil ist in Ruhe' },
  lose: { name: 'lose (loses Ende)', face: 'lose', group: 'end', said: () => 'Loses Ende gewählt, das Seil ist in Ruhe' },
  i: { name: 'Info', face: 'i', group: 'info',
    said: () => 'Info: An einem losen Ende wird ein Wellenberg als Berg reflektiert, an einem festen Ende ' +
      'als Tal. Schließen mit „OK“.' },
};

// The panel's headings over its groups of buttons.
const barGroupNames = {
  shape: 'Form der Störung', speed: 'Geschwindigkeit', axes: 'Darstellung mit Achsen', end: 'Ende ist', info: 'Info',
};

const advanceSaid = 'Einzelschritt: ein Schritt weiter';

// What the live region says as a run's disturbance goes on (the program's stage of the run,
// page_run_stage.h), with the shape's name as a sentence starts it and the end in force.
const runShapeSubjects = { gs: 'Der schmale Wellenberg', g: 'Der breite Wellenberg', s: 'Die Sinuswelle', t: 'Das Trapez' };
const endWords = { fest: 'feste', lose: 'lose' };
const runStageSaid = {
  atEnd: (shape, end) => `${runShapeSubjects[shape]} erreicht das ${endWords[end]} Ende`,
  back: (shape, end) => (shape === 's'
    ? 'Die reflektierte Welle ist am Anfang des Seils angekommen: Es bildet sich eine stehende Welle'
    : `${runShapeSubjects[shape]} ist als ${end === 'fest' ? 'Wellental' : 'Wellenberg'} zurück am Anfang des Seils`),
  quiet: (shape) => `${runShapeSubjects[shape]} hat das Seil verlassen, das Seil ist in Ruhe`,
};
const infoClosedSaid = 'Info geschlossen';

// What the live region says as a run's energy goes into the motion and back into the stretch (the
// program's energy stage, page_energy_stage.h), in the order of the stages.
const energyStageSaid = {
  inMotion: 'Das Seil ist fast flach: die Energie steckt in der Bewegung',
  backInStretch: 'Das Seil ist wieder ausgelenkt: die Energie steckt wieder zum Teil in der Dehnung',
};
const energyStages = ['', 'fed', 'free', 'inMotion', 'backInStretch'];

// A press has shown its effect once the selections changed; one that changes nothing (the speed
// at its bound) is told after the frame delay and this much more.
const settleMs = 400;

function shapeSaid(shape, selections) {
  return selections.mode === 'step' ? `${shape} gewählt: „Weiter“ zeigt den nächsten Schritt` : `${shape} läuft`;
}

function frameDelaySaid(selections) {
  return `${selections.frameDelay} Millisekunden je Bild`;
}

function speedSaid(word, selections) {
  if (selections.frameDelay === selections.fastestFrameDelay) return `${word}: am schnellsten, ${frameDelaySaid(selections)}`;
  if (selections.frameDelay === selections.slowestFrameDelay) return `${word}: am langsamsten, ${frameDelaySaid(selections)}`;
  return `${word}: ${frameDelaySaid(selections)}`;
}

// --- The buttons' faces ---

const svgNamespace = 'http://www.w3.org/2000/svg';
const faceWidth = 28;
const faceHeight = 20;

// The outline of each shape's picture on the panel, as a function of x in 0..1 giving 0..1 up.
const shapeOutlines = {
  narrowHump: (x) => (Math.abs(x - 0.5) < 0.15 ? (1 + Math.cos((x - 0.5) / 0.15 * Math.PI)) / 2 : 0),
  wideHump: (x) => (Math.abs(x - 0.5) < 0.4 ? (1 + Math.cos((x - 0.5) / 0.4 * Math.PI)) / 2 : 0),
  sine: (x) => (1 + Math.sin(x * 4 * Math.PI)) / 2,
  trapezoid: (x) => Math.max(0, Math.min(1, 2.5 - Math.abs(x - 0.5) * 8)),
};

function shapePicture(outline) {
  const points = [];
  for (let i = 0; i <= faceWidth; ++i) {
    points.push(`${i},${(faceHeight - 2 - outline(i / faceWidth) * (faceHeight - 4)).toFixed(1)}`);
  }
  const svg = document.createElementNS(svgNamespace, 'svg');
  svg.setAttribute('viewBox', `0 0 ${faceWidth} ${faceHeight}`);
  svg.setAttribute('aria-hidden', 'true');
  const line = document.createElementNS(svgNamespace, 'polyline');
  line.setAttribute('points', points.join(' '));
  line.setAttribute('fill', 'none');
  line.setAttribute('stroke', 'currentColor');
  line.setAttribute('stroke-width', '2');
  svg.appendChild(line);
  return svg;
}

function barButton(name) {
  const words = barButtonWords[name];
  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'bar-' + name;
  button.dataset.panelName = name;
  button.setAttribute('aria-label', words.name);
  const outline = shapeOutlines[words.face];
  if (outline) button.appendChild(shapePicture(outline));
  else button.textContent = words.face;
  button.addEventListener('click', () => pressPanelButton(name));
  return button;
}

// --- Following the program ---

let program = null;       // the running instance, while it runs
let panel = null;         // its buttons and their places, once its panel is drawn
let selectionsText = '';  // its selections as last read
let selections = null;
let pendingPress = null;  // a press whose effect is still to be told
let infoWasShowing = false;

const panelControls = document.getElementById('panel-controls');
const advanceButton = document.getElementById('advance');
const infoOkButton = document.getElementById('info-ok');
const barStatus = document.getElementById('bar-status');

function readProgram(exported) {
  return program.UTF8ToString(program[exported]());
}

// The bar is built from the program's own table, once; a restarted program has the same buttons.
function buildBar(buttons) {
  if (panelControls.childElementCount > 0) return;
  let group = null;
  for (const { name, selects } of [...buttons].sort((a, b) => a.x - b.x)) {
    const groupName = barButtonWords[name].group;
    if (!group || group.dataset.group !== groupName) {
      group = document.createElement('div');
      group.className = 'bar-group';
      group.dataset.group = groupName;
      group.setAttribute('role', 'group');
      group.setAttribute('aria-label', barGroupNames[groupName]);
      panelControls.appendChild(group);
    }
    group.appendChild(barButton(name));
    if (selects) group.lastChild.dataset.selects = '';
    if (name === 'faster') group.insertBefore(speedReadout(), group.lastChild);
    if (name === 'slower' || name === 'faster') group.lastChild.setAttribute('aria-describedby', 'speed-readout');
  }
}

// The buttons' description, not a live region of its own: what a press changed is said once, in
// the bar's live region.
function speedReadout() {
  const readout = document.createElement('output');
  readout.id = 'speed-readout';
  readout.setAttribute('aria-live', 'off');
  return readout;
}

function setBarEnabled(enabled) {
  for (const button of panelControls.querySelectorAll('button')) button.disabled = !enabled;
  if (!enabled) advanceButton.hidden = infoOkButton.hidden = true;
}

// The bar follows the program's own changes (page.js, 'seilwelle-changed'): it reads the panel
// and the selections only when they changed, and the run's stage only when the run did.
function followProgram(instance) {
  program = instance;
  panel = null;
  selectionsText = '';
  pendingPress = null;
  toldStage = { run: 0, stage: '' };
  toldEnergyStage = { run: 0, stage: '' };
}

function stopFollowingProgram() {
  program = null;
  panel = null;
  pendingPress = null;
  clearTimeout(pressTimer);
  setBarEnabled(false);
}

// The page changes only where the selections changed.
function followChanges({ detail: { program: instance, changed } }) {
  if (instance !== program) return;
  if (!panel && changed.selections) {
    const answer = JSON.parse(readProgram('_seilwellePanel'));
    if (answer.drawn) {
      panel = answer;
      buildBar(panel.buttons);
      setBarEnabled(true);
    }
  }
  if (!panel) return;
  if (changed.selections) {
    const text = readProgram('_seilwelleSelections');
    if (text !== selectionsText) {
      selectionsText = text;
      selections = JSON.parse(text);
      showSelections();
    }
  }
  tellPressWhenSettled();
  if (changed.run) {
    tellRunStage();
    tellEnergyStage();
  }
}
window.addEventListener('seilwelle-changed', followChanges);

function showSelections() {
  const chosen = [selections.shape, selections.mode, selections.axes, selections.end];
  for (const button of panelControls.querySelectorAll('button[data-selects]')) {
    button.setAttribute('aria-pressed', String(chosen.includes(button.dataset.panelName)));
  }
  const readout = document.getElementById('speed-readout');
  readout.textContent = `${selections.frameDelay}\nms`;
  showWaitButtons();
  if (infoWasShowing && !selections.infoShowing) say(infoClosedSaid);
  infoWasShowing = selections.infoShowing;
}

// "OK" takes the focus from "Info" when the info screen opens, and gives it back when it closes,
// so that a keyboard opens and closes it with one key twice; a focused button that goes hands
// the focus on rather than dropping it to the page's start.
function showWaitButtons() {
  const focused = document.activeElement;
  const infoButton = document.getElementById('bar-i');
  infoOkButton.hidden = !selections.infoShowing;
  advanceButton.hidden = selections.infoShowing || selections.mode !== 'step';
  if (focused === infoButton && !infoOkButton.hidden) infoOkButton.focus();
  else if (focused === infoOkButton && infoOkButton.hidden) infoButton.focus();
  else if (focused === advanceButton && advanceButton.hidden) (infoOkButton.hidden ? infoButton : infoOkButton).focus();
}

// --- Pressing ---

// A left press and release on the canvas at a page pixel, through the same events a click
// there gives the program: the press on the canvas, the release on the window.
function clickCanvasAt(x, y) {
  const box = canvas.getBoundingClientRect();
  const scale = box.width / canvas.width;
  const at = { clientX: box.left + (x + 0.5) * scale, clientY: box.top + (y + 0.5) * scale };
  canvas.dispatchEvent(new MouseEvent('mousedown', { ...at, bubbles: true, cancelable: true, button: 0, buttons: 1 }));
  window.dispatchEvent(new MouseEvent('mouseup', { ...at, bubbles: true, cancelable: true, button: 0, buttons: 0 }));
}

function pressPanelButton(name) {
  if (!panel) return;
  const place = panel.buttons.find((button) => button.name === name);
  awaitPress({ said: barButtonWords[name].said, before: selectionsText });
  clickCanvasAt(place.x, place.y);
}

// In step mode a click anywhere but on a button lets the program draw its next frame.
function advance() {
  if (!panel) return;
  awaitPress({ said: advanceToldAs, before: null });
  clickCanvasAt(panel.offPanelX, panel.offPanelY);
}

// Told as the page's tools show the step ("Schritt 12") where they do.
function advanceToldAs() {
  const shown = document.getElementById('step-number')?.textContent.trim() ?? '';
  return /\d/.test(shown) ? `Einzelschritt: ${shown}` : advanceSaid;
}

// The info screen waits for its time or a key: Enter, as a keyboard gives it to the program.
function endInfoWait() {
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true, cancelable: true }));
}

advanceButton.addEventListener('click', advance);
infoOkButton.addEventListener('click', endInfoWait);

// --- Telling ---

// A press is told once the selections changed, or once the program has had a frame delay and
// settleMs more to show an effect: the one timer the bar sets, and only while a press waits.
let pressTimer = 0;

function awaitPress({ said, before }) {
  clearTimeout(pressTimer);
  pendingPress = { said, before, waited: false };
  pressTimer = setTimeout(() => {
    if (!pendingPress) return;
    pendingPress.waited = true;
    tellPressWhenSettled();
  }, selections.frameDelay + settleMs);
}

function tellPressWhenSettled() {
  if (!pendingPress) return;
  const changed = pendingPress.before !== null && selectionsText !== pendingPress.before;
  // A press during the info screen's wait takes effect after it.
  if (!changed && (!pendingPress.waited || selections.infoShowing)) return;
  clearTimeout(pressTimer);
  say(pendingPress.said(selections));
  pendingPress = null;
}

// Each stage of a run is said once, as the program comes to it; a new run starts from none.
let toldStage = { run: 0, stage: '' };

function tellRunStage() {
  const run = program._seilwelleRunNumber();
  const stage = readProgram('_seilwelleRunStage');
  if (run === toldStage.run && stage === toldStage.stage) return;
  // What is still to be said of a run that a reset or a new run ended is said no more.
  if (run !== toldStage.run || stage === '') waitingTexts = waitingTexts.filter((waiting) => !waiting.ofTheRun);
  toldStage = { run, stage };
  const said = runStageSaid[stage];
  const shape = readProgram('_seilwelleRunShape');
  if (said && runShapeSubjects[shape]) say(said(shape, selections.end), { ofTheRun: true });
}

// Each energy stage of a run is said once, and every one the program passed since the last told,
// so that two stages a step apart are both said however fast the steps came.
let toldEnergyStage = { run: 0, stage: '' };

function tellEnergyStage() {
  const run = program._seilwelleRunNumber();
  const stage = readProgram('_seilwelleEnergyStage');
  if (run === toldEnergyStage.run && stage === toldEnergyStage.stage) return;
  const from = run === toldEnergyStage.run ? energyStages.indexOf(toldEnergyStage.stage) + 1 : 0;
  toldEnergyStage = { run, stage };
  for (const passed of energyStages.slice(from, energyStages.indexOf(stage) + 1)) {
    if (energyStageSaid[passed]) say(energyStageSaid[passed], { ofTheRun: true });
  }
}

// At most one text a second, so that a screen reader finishes one before the next: what comes
// sooner waits its turn. Of the presses' texts only the latest waits (a press told late tells what
// is now); a run's stages wait in their order.
const leastMsBetweenTexts = 1000;
let waitingTexts = [];
let lastSaidAt = -Infinity;
let sayTimer = 0;

function say(text, { ofTheRun = false } = {}) {
  if (!ofTheRun) waitingTexts = waitingTexts.filter((waiting) => waiting.ofTheRun);
  waitingTexts.push({ text, ofTheRun });
  sayWhenDue();
}

function sayWhenDue() {
  clearTimeout(sayTimer);
  if (waitingTexts.length === 0) return;
  const due = lastSaidAt + leastMsBetweenTexts - performance.now();
  if (due > 0) {
    sayTimer = setTimeout(sayWhenDue, due);
    return;
  }
  const { text } = waitingTexts.shift();
  lastSaidAt = performance.now();
  // A text said again is set anew, so that a screen reader tells it again.
  barStatus.textContent = barStatus.textContent === text ? text + '\u00a0' : text;
  sayWhenDue();
}
