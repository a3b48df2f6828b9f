'use strict';
// The page's tools in the room the layout leaves beside or under the picture: "Schritt N" (the
// recorder's frame number of the picture shown), the live time diagram of one rope point, saving
// (the picture, the numbers, the diagram, a recording) and printing. Every value comes from the
// running program (page_run.cpp, page_recording.cpp, page_print.cpp); nothing is computed here
// but the drawing.

const stepNumber = document.getElementById('step-number');
const stepFace = document.getElementById('step-number-face');
const diagramBox = document.getElementById('diagram-box');
const diagramCanvas = document.getElementById('diagram');
const tracePoint = document.getElementById('trace-point');
const recordingStartItem = document.querySelector('#save-menu [data-save="recording"]');
const recordingStopButton = document.getElementById('recording-stop');
const printButton = document.getElementById('print');
const toolsNote = document.getElementById('tools-note');
const printCaption = document.getElementById('print-caption');
const printSheet = document.getElementById('print-sheet');
const diagramName = diagramCanvas.getAttribute('aria-label');
const energyDiagramName = 'Zeitdiagramm: Bewegungsenergie, Spannenergie und gesamte Energie des Seils über die Schritte';

const noStep = -1;
const diagramGround = '#dcdcdc';  // the program's grey, as the recorder's diagram has it on screen
const printGround = '#ffffff';
const savedDiagramSize = [900, 500];  // as the recorder's PNG at scale 1
const shownFrames = 300;          // the live diagram scrolls once a run is longer
const fileNamePrefix = 'seilwelle';

// What the tools tell where a file is not what was asked for, or a recording waits to be saved.
const toolsNotes = {
  noRun: 'Noch kein Lauf: erst eine Form anklicken.',
  recordingEmpty: 'Die Aufnahme hatte kein Bild: nichts gespeichert.',
  recordingBrokeOff: 'Aufnahme abgebrochen: kein Speicher mehr frei.',
  recordingKept: 'Aufnahme mit dem Programm beendet, noch nicht gespeichert.',
  nothingToPrint: 'Nichts zu drucken: Das Programm hat noch kein Bild gezeigt.',
};

// --- What the program says ---

let style = null;  // the recorder's step word and curves, read once
const trace = { point: 0, run: 0, title: '', frames: [], waves: [[], [], []] };

function readText(exported, ...args) {
  return program.UTF8ToString(program[exported](...args));
}

function clearTrace() {
  trace.frames = [];
  trace.waves = [[], [], []];
}

// The run's new frames at the chosen point; a new run or another point reads it from the start.
// Without a run there are none, but the title still names the point chosen and the end in force.
// Returns whether the diagram's frames or title changed.
function readTrace(step) {
  const point = energyViewChosen() ? trace.point : Number(tracePoint.value);
  const run = program._seilwelleRunNumber();
  const title = trace.title;
  let changed = false;
  if (point !== trace.point || run !== trace.run || step === noStep) {
    changed = trace.frames.length > 0 || point !== trace.point;
    trace.point = point;
    trace.run = run;
    clearTrace();
  }
  if (step === noStep) {
    trace.title = readText('_seilwelleTraceTitle', point);
    return changed || trace.title !== title;
  }
  const from = trace.frames.length ? trace.frames[trace.frames.length - 1] + 1 : 0;
  let at = program._seilwelleTrace(point, from) / 8;
  const count = program.HEAPF64[at++];
  for (let i = 0; i < count; ++i, at += 4) {
    trace.frames.push(program.HEAPF64[at]);
    for (let wave = 0; wave < 3; ++wave) trace.waves[wave].push(program.HEAPF64[at + 1 + wave]);
  }
  // A run's frames all have the end they began with (a click on an end starts afresh), so its
  // title changes only with new frames.
  if (count > 0 || !trace.title) trace.title = readText('_seilwelleTraceTitle', point);
  return changed || count > 0 || trace.title !== title;
}

function stepText(step) {
  return `${style.step} ${step === noStep ? '–' : step}`;
}

// --- "Schritt N" ---

// The number is drawn on a canvas of its own, and its text is the canvas's content, which a screen
// reader reads: a text shown on the page would have the browser lay the page out and look for the
// pointer anew in every frame, and that cost more than the rest of the tools together.
const stepFaceLook = { width: 0, height: 0, font: '', colour: '' };

function showStep(text) {
  if (stepFace.firstChild.data === text) return;
  stepFace.firstChild.data = text;
  drawStepFace();
}

function drawStepFace() {
  const { scale, width, height } = screenPixelsFor(stepFaceLook.width, stepFaceLook.height);
  sizeCanvas(stepFace, width, height);
  const context = stepFace.getContext('2d');
  context.setTransform(scale, 0, 0, scale, 0, 0);
  context.clearRect(0, 0, stepFaceLook.width, stepFaceLook.height);
  context.font = stepFaceLook.font;
  context.fillStyle = stepFaceLook.colour;
  context.textAlign = 'center';
  context.textBaseline = 'middle';
  context.fillText(stepFace.firstChild.data, stepFaceLook.width / 2, stepFaceLook.height / 2);
}

// Its size, font and colour are the element's, read only when its size changes.
new ResizeObserver(([{ contentRect }]) => {
  const look = getComputedStyle(stepNumber);
  Object.assign(stepFaceLook, { width: contentRect.width, height: contentRect.height,
    font: `${look.fontWeight} ${look.fontSize} ${look.fontFamily}`, colour: look.color });
  drawStepFace();
}).observe(stepNumber);

// --- The diagram (drawn as time_diagram.js lays it out) ---

// What the energy view draws with (energy_view.js), as the point view's diagram has it.
const gridColour = diagramColours.grid;
const inkColour = diagramColours.ink;
const labelSpacing = valueLabelSpacing;

const savedDiagramTextSize = 16;  // px, in the saved and printed diagram of savedDiagramSize
// The live diagram shows at most shownFrames frames; its step axis grows and scrolls by this many
// at a time, so that in between only the curves are drawn anew, over a ground drawn once.
const frameWindowStep = 50;
// Each diagram canvas's layout as last drawn: its labels' places, for whoever checks them.
const diagramLayouts = new WeakMap();

// The recorder's step between ticks for a range (record/encoders/diagram_scale.cpp).
function tickStep(range) {
  return program._seilwelleTickStep(range);
}

function diagramWords() {
  return { title: trace.title, stepAxis: style.stepAxis, displacementAxis: style.displacementAxis, style };
}

// The frames the live diagram shows: from firstFrame over span frames, the kept ones from index
// `from` on.
function liveWindow() {
  const count = trace.frames.length;
  const start = count ? trace.frames[0] : 0;
  const lastFrame = count ? trace.frames[count - 1] : 0;
  const firstFrame = Math.max(start, Math.ceil((lastFrame - shownFrames) / frameWindowStep) * frameWindowStep);
  const grown = Math.ceil((lastFrame - firstFrame) / frameWindowStep) * frameWindowStep;
  return { firstFrame, span: Math.min(shownFrames, Math.max(frameWindowStep, grown)), from: firstFrame - start };
}

// The canvas is drawn at the screen's own pixels, however large the room is, and laid out in CSS
// pixels, so that its lettering grows with the page's zoom as the page's own text does. Its room's
// size and text size come from the layout's own report of them (below), never read back here: a
// read after a change of the page would have the browser lay it out once more in every frame.
const diagramRoom = { width: 0, height: 0, textSize: savedDiagramTextSize };
const liveGround = { key: '', canvas: document.createElement('canvas'), layout: null };

function drawLiveDiagram() {
  const { scale, width, height } = screenPixelsFor(diagramRoom.width, diagramRoom.height);
  sizeCanvas(diagramCanvas, width, height);
  const context = diagramCanvas.getContext('2d');
  if (energyViewChosen()) {
    context.setTransform(scale, 0, 0, scale, 0, 0);
    const first = Math.max(0, energy.frames.length - shownFrames);
    drawEnergyDiagram(context, width / scale, height / scale, { ground: diagramGround, first, step: program._seilwelleStep() });
    return;
  }
  const view = liveWindow();
  const { tick, range } = diagramScale(trace, view.from, style.smallestRange, tickStep);
  const key = [width, height, scale, diagramRoom.textSize, trace.title, view.firstFrame, view.span, range].join(' ');
  if (key !== liveGround.key) {
    liveGround.key = key;
    liveGround.canvas.width = width;
    liveGround.canvas.height = height;
    const ground = liveGround.canvas.getContext('2d');
    ground.setTransform(scale, 0, 0, scale, 0, 0);
    liveGround.layout = diagramLayout(ground, width / scale, height / scale, { textSize: diagramRoom.textSize,
      firstFrame: view.firstFrame, span: view.span, range, tick, words: diagramWords() });
    drawDiagramGround(ground, width / scale, height / scale, liveGround.layout, diagramGround, style.dash);
    diagramLayouts.set(diagramCanvas, liveGround.layout);
  }
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.drawImage(liveGround.canvas, 0, 0);
  context.setTransform(scale, 0, 0, scale, 0, 0);
  drawDiagramCurves(context, liveGround.layout, trace, view.from, style);
}

// The saved and printed diagram of the view chosen: the rope's energy, or the point's waves over
// the whole run as the recorder's PNG at scale 1 draws them.
function diagramImage(ground) {
  const image = document.createElement('canvas');
  const [width, height] = savedDiagramSize;
  [image.width, image.height] = savedDiagramSize;
  const context = image.getContext('2d');
  if (energyViewChosen()) {
    drawEnergyDiagram(context, width, height, { ground, step: program._seilwelleStep() });
    return image;
  }
  const count = trace.frames.length;
  const firstFrame = count ? trace.frames[0] : 0;
  const span = Math.max(1, (count ? trace.frames[count - 1] : 0) - firstFrame, frameWindowStep);
  const { tick, range } = diagramScale(trace, 0, style.smallestRange, tickStep);
  const layout = diagramLayout(context, width, height, { textSize: savedDiagramTextSize, firstFrame, span, range, tick,
    words: diagramWords() });
  drawDiagramGround(context, width, height, layout, ground, style.dash);
  drawDiagramCurves(context, layout, trace, 0, style);
  diagramLayouts.set(image, layout);
  return image;
}

// --- The one place the tools update: updateToolsForFrame ---
//
// The program tells the page what changed before the wait that follows the change
// (page_changes.cpp), and the page passes that on once an animation frame as 'seilwelle-changed'
// (page.js). So the tools follow every frame the program shows, at most once an animation frame
// however many frames that spans (the diagram reads every new frame, none is missed), and a page
// at rest runs nothing here at all: no timer, no poll. Each part below updates only where its
// inputs changed.
//
// A new panel joins in with addToolPanel(update): update(step, changed) is called from here, after
// the step number and the diagram, with the step shown (noStep, -1, without a run) and what
// changed: changed.run (a new frame shown, a new run, a reset, the run's next stage),
// changed.selections, changed.recording, changed.reflections (the program's), changed.point
// (another point chosen), changed.view (the diagram's view chosen, energy_view.js) and
// changed.resized (the diagram's room or the screen's pixels). A
// panel redraws only where its inputs are among them and starts no timer of its own; while no
// program runs it is not called.
const toolPanels = [];
let toolsEnabled = null;

function addToolPanel(update) {
  toolPanels.push(update);
}

function updateToolsForFrame(changed) {
  const running = program !== null;
  setToolsEnabled(running);
  if (changed.recording || !running) showRecording(running ? program._seilwelleRecordingFrames() : noRecording);
  if (!running) return;
  if (!style) style = JSON.parse(readText('_seilwelleTraceStyle'));
  if (tracePoint.options.length === 0) fillPointChoice();
  const step = program._seilwelleStep();
  // The title names the end in force, which a click on an end changes without a run.
  const traceChanged = (changed.run || changed.point || changed.selections) && readTrace(step);
  // Read only while shown (then the frames missed too); the rope panel needs only the style.
  const energyShown = energyViewChosen();
  const energyChanged = energyShown && (changed.run || changed.selections || changed.view) && readEnergy(step);
  if (!energyStyle) energyStyle = JSON.parse(readText('_seilwelleEnergyStyle'));
  if (changed.run) showStep(stepText(step));
  if (traceChanged || energyChanged || changed.view) {
    setAttributeText(diagramCanvas, 'aria-label', energyShown ? `${energyDiagramName}. ${energyStyle.title}` : `${diagramName}. ${trace.title}`);
  }
  if ((energyShown ? energyChanged : traceChanged) || changed.view || changed.resized) drawLiveDiagram();
  for (const update of toolPanels) update(step, changed);
}

// An attribute (or text) set only when it differs, so that an unchanged one costs the page no style work.
function setAttributeText(element, name, text) {
  if (element.getAttribute(name) !== text) element.setAttribute(name, text);
}
function setElementText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

window.addEventListener('seilwelle-changed', ({ detail }) => {
  if (detail.program === program) updateToolsForFrame(detail.changed);
});
window.addEventListener('seilwelle-stopped', () => updateToolsForFrame({}));
tracePoint.addEventListener('change', () => updateToolsForFrame({ point: true }));

// The diagram and the step number are drawn at the screen's pixels: a new size of their room, a
// zoom or another screen draws them anew.
new ResizeObserver(([{ contentRect }]) => {
  diagramRoom.width = contentRect.width;
  diagramRoom.height = contentRect.height;
  diagramRoom.textSize = parseFloat(getComputedStyle(diagramBox).fontSize);
  updateToolsForFrame({ resized: true });
}).observe(diagramBox);
function followScreenPixels() {
  matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
    drawStepFace();
    updateToolsForFrame({ resized: true });
    followScreenPixels();
  }, { once: true });
}
followScreenPixels();

function fillPointChoice() {
  for (let point = 0; point <= style.endPoint; ++point) tracePoint.add(new Option(String(point), String(point)));
  tracePoint.add(new Option(energyViewWord, energyViewValue));
  tracePoint.value = String(style.endPoint);
}

// The recording's one button: "Aufnahme beenden (N)" while one runs, "Aufnahme speichern (N Bilder)"
// while one the program's end stopped waits, even with no program running; the layout follows
// its coming and going.
function showRecording(frames) {
  const recording = frames >= 0;
  if (recordingRan && !recording && program?._seilwelleRecordingBrokeOff()) showNote(toolsNotes.recordingBrokeOff);
  recordingRan = recording;
  const waiting = !recording && endedRecording !== null;
  recordingStartItem.hidden = recording;
  recordingStopButton.disabled = !(recording && toolsEnabled) && !waiting;
  if (recording) {
    const full = program._seilwelleRecordingFull() ? ', voll' : '';
    recordingStopButton.textContent = `Aufnahme beenden (${frames}${full})`;
  } else if (waiting) {
    recordingStopButton.textContent = `Aufnahme speichern (${picturesText(endedRecording.frames)})`;
  }
  if (recordingStopButton.hidden !== (!recording && !waiting)) {
    recordingStopButton.hidden = !recording && !waiting;
    layOutPage();
  }
}

function picturesText(count) {
  return `${count} ${count === 1 ? 'Bild' : 'Bilder'}`;
}

function setToolsEnabled(enabled) {
  if (enabled === toolsEnabled) return;
  toolsEnabled = enabled;
  if (!enabled) closeSaveMenu({ focusButton: false });
  // The guide and "Nur Bild" are there whatever the program does.
  for (const control of document.querySelectorAll('#page-tools button:not([data-always]), #page-tools select')) {
    control.disabled = !enabled;
  }
}

// --- Saving ---

function offerDownload(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// A note under the tools' buttons, over the diagram, until the next thing asked of the tools.
function showNote(text) {
  toolsNote.textContent = text;
  toolsNote.hidden = false;
}

function hideNote() {
  toolsNote.hidden = true;
}

function stepInName() {
  const step = program._seilwelleStep();
  return step === noStep ? '' : `-schritt-${step}`;
}

function germanPage() {
  return document.documentElement.lang.startsWith('de');
}

// The numbers and the diagram are a run's: before one (and after a reset) there are none to save.
function withRun(save) {
  return () => {
    if (program._seilwelleStep() === noStep) showNote(toolsNotes.noRun);
    else save();
  };
}

const saves = {
  picture: () => canvas.toBlob((blob) => offerDownload(blob, `${fileNamePrefix}-bild${stepInName()}.png`), 'image/png'),
  numbers: withRun(() => {
    const text = readText('_seilwelleCsv', germanPage() ? 1 : 0);
    offerDownload(new Blob([text], { type: 'text/csv' }), `${fileNamePrefix}-zahlen${stepInName()}.csv`);
  }),
  diagram: withRun(() => {
    readTrace(program._seilwelleStep());
    diagramImage(diagramGround).toBlob(
      (blob) => offerDownload(blob, `${fileNamePrefix}-diagramm-${energyViewChosen() ? 'energie' : `punkt-${trace.point}`}${stepInName()}.png`),
      'image/png');
  }),
  recording: () => {
    endedRecording = null;
    if (!program._seilwelleRecordingStart()) showNote(toolsNotes.recordingBrokeOff);
  },
};

// --- Recording ---

// A recording the program's end stopped: its GIF, made while the program still answered, waits here
// until it is saved or another recording starts, so that ending the program loses no frame.
let endedRecording = null;  // { gif, frames }
let recordingRan = false;   // as last shown, so that one that broke off is told
const noRecording = -1;

// Ends the instance's recording: its GIF (null for one without a frame or one that broke off), its
// frames, and whether it broke off.
function finishRecording(instance) {
  const frames = instance._seilwelleRecordingFrames();
  const at = instance._seilwelleRecordingStop();
  const size = instance._seilwelleRecordingSize();
  recordingRan = false;
  const gif = size > 0 ? new Blob([instance.HEAPU8.slice(at, at + size)], { type: 'image/gif' }) : null;
  return { gif, frames, brokeOff: instance._seilwelleRecordingBrokeOff() === 1 };
}

function offerRecording({ gif, brokeOff }) {
  if (gif) offerDownload(gif, `${fileNamePrefix}-aufnahme.gif`);
  else showNote(brokeOff ? toolsNotes.recordingBrokeOff : toolsNotes.recordingEmpty);
}

function stopRecording() {
  if (program && program._seilwelleRecordingFrames() >= 0) offerRecording(finishRecording(program));
  else if (endedRecording) offerRecording(endedRecording);
  endedRecording = null;
  updateToolsForFrame({ recording: true });
}

// Said from inside the program's last call, while it still answers.
function keepRecordingOfEndedProgram({ detail: instance }) {
  if (instance._seilwelleRecordingFrames() < 0) return;
  const recording = finishRecording(instance);
  if (recording.gif) {
    endedRecording = recording;
    showNote(toolsNotes.recordingKept);
  } else {
    offerRecording(recording);
  }
}
window.addEventListener('seilwelle-ended', keepRecordingOfEndedProgram);

// Leaving the page asks first while a recording's frames are not saved.
addEventListener('beforeunload', (event) => {
  if ((program !== null && program._seilwelleRecordingFrames() > 0) || endedRecording) event.preventDefault();
});

recordingStopButton.addEventListener('click', () => {
  hideNote();
  stopRecording();
});

// --- Printing: one A4 landscape page with the picture in the recorder's print look ---

function printLookPicture() {
  const image = document.createElement('canvas');
  image.width = canvas.width;
  image.height = canvas.height;
  const at = program._seilwellePrintPicture();
  const pixels = new Uint8ClampedArray(program.HEAPU8.buffer, at, image.width * image.height * 4).slice();
  image.getContext('2d').putImageData(new ImageData(pixels, image.width, image.height), 0, 0);
  return image;
}

// The sheet of the picture shown; once the program has ended, the one its last picture left (below),
// and before a program has shown one, a sheet that says so rather than a blank page.
function preparePrintSheet() {
  if (program && style) fillPrintSheet();
  else if (!document.getElementById('print-picture')) printCaption.textContent = toolsNotes.nothingToPrint;
}

// The sheet's pictures are made with the first sheet filled: an image without a picture is none.
function printImage(id) {
  let image = document.getElementById(id);
  if (!image) {
    image = document.createElement('img');
    image.id = id;
    image.alt = '';
    printSheet.appendChild(image);
  }
  return image;
}

function fillPrintSheet() {
  const shape = readText('_seilwelleRunShape');
  const shapeName = shape && barButtonWords[shape] ? barButtonWords[shape].name : 'keine Form';
  const end = selections ? barButtonWords[selections.end].name : '';
  readTrace(program._seilwelleStep());
  const diagramTitle = energyViewChosen() ? energyStyle.title : trace.title;
  printCaption.textContent = [stepText(program._seilwelleStep()), shapeName, end, diagramTitle].filter(Boolean).join(' · ');
  printImage('print-picture').src = printLookPicture().toDataURL('image/png');
  printImage('print-diagram').src = diagramImage(printGround).toDataURL('image/png');
}

// Said from inside the program's last call, while it still answers.
window.addEventListener('seilwelle-ended', () => { if (program && style) fillPrintSheet(); });

addEventListener('beforeprint', preparePrintSheet);
printButton.addEventListener('click', () => {
  preparePrintSheet();
  print();
});

updateToolsForFrame({});
