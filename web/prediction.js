'use strict';
// "Vorhersage": predict, then see. The page runs a shape in step mode to step N and waits there; a
// drawing layer over the picture takes a finger, pen or mouse line (or, by keyboard, a pen moved
// with the arrow keys) of where the student expects the rope at a later step M; "Auflösen" runs on
// to M and shows the program's picture of step M with the drawing laid over it. The drawing lives
// in a canvas of its own stacked over the program's: the program's canvas shows exactly what the
// program draws. The result saves as a PNG and prints. The program is driven only by the presses
// the control bar gives it (step_driver.js), so a prediction's frames are the recorder's.

const predictionButton = document.getElementById('prediction');
const predictionDialog = document.getElementById('prediction-dialog');
const predictionForm = document.getElementById('prediction-form');
const predictionShape = document.getElementById('prediction-shape');
const predictionFrom = document.getElementById('prediction-from');
const predictionTo = document.getElementById('prediction-to');
const predictionError = document.getElementById('prediction-error');
const predictionTools = document.getElementById('prediction-tools');
const predictionStatus = document.getElementById('prediction-status');
const predictionLayer = document.getElementById('prediction-layer');
const predictionClear = document.getElementById('prediction-clear');
const predictionResolve = document.getElementById('prediction-resolve');
const predictionSave = document.getElementById('prediction-save');
const predictionPrint = document.getElementById('prediction-print');
const predictionEnd = document.getElementById('prediction-end');
const predictionSheetCaption = document.getElementById('prediction-sheet-caption');
const predictionSheetPicture = document.getElementById('prediction-sheet-picture');

// A prediction reaches at most this far, about two minutes of steps.
const lastPredictionStep = 1000;
// In page pixels, whatever the picture's scale, so that the saved drawing is the one seen.
const drawingWidth = 5;
const drawingColour = '#00703c';  // green: none of the curves' colours, 5:1 on the grey ground
const penStep = 8;                // page pixels an arrow key moves the pen, with Shift 1
const penFineStep = 1;

const predictionWords = {
  running: (from) => `Das Programm läuft bis Schritt ${from} …`,
  drawing: (from, to) => `Schritt ${from}: Zeichne das Seil in Schritt ${to}, dann „Auflösen“.`,
  resolving: (to) => `Das Programm läuft weiter bis Schritt ${to} …`,
  resolved: (from, to) => `Schritt ${to} mit deiner Vorhersage aus Schritt ${from}.`,
  broken: 'Der Lauf wurde unterbrochen. Die Vorhersage bitte neu starten.',
  stepsWrong: `Bitte zwei ganze Schritte von ${firstStepShown} bis ${lastPredictionStep} wählen, der zweite später als der erste.`,
  penDown: 'Stift abgesetzt',
  penUp: 'Stift gehoben',
  cleared: 'Zeichnung gelöscht',
};

// The phases, on #prediction-tools as data-phase for whoever drives the page from outside (the
// browser tests): "off", "running" (to N), "drawing", "resolving" (to M), "resolved", "broken".
const prediction = { phase: 'off', shape: 'gs', from: 0, to: 0, run: 0, strokes: [], pen: null, drawingWith: null };

function setPhase(phase, text) {
  prediction.phase = phase;
  predictionTools.dataset.phase = phase;
  predictionStatus.textContent = text;
  const drawing = phase === 'drawing';
  predictionLayer.classList.toggle('drawing', drawing);
  predictionLayer.tabIndex = drawing ? 0 : -1;
  predictionLayer.setAttribute('aria-disabled', String(!drawing));
  predictionClear.disabled = !drawing;
  predictionResolve.disabled = !drawing;
  predictionSave.disabled = predictionPrint.disabled = phase !== 'resolved';
  if (!drawing) prediction.pen = null;
  drawPredictionLayer();
}

const predictionWanted = (phase) => () => prediction.phase === phase;

async function runPrediction() {
  setPhase('running', predictionWords.running(prediction.from));
  try {
    prediction.run = await startStepRun(prediction.shape, predictionWanted('running'));
    await stepRunTo(prediction.run, prediction.from, predictionWanted('running'));
  } catch {
    if (prediction.phase === 'running') setPhase('broken', predictionWords.broken);
    return;
  }
  setPhase('drawing', predictionWords.drawing(prediction.from, prediction.to));
  // The focus waited on the status while the program ran: the drawing is what comes next.
  if (document.activeElement === predictionStatus || document.activeElement === document.body) predictionLayer.focus();
}

async function resolvePrediction() {
  setPhase('resolving', predictionWords.resolving(prediction.to));
  try {
    await stepRunTo(prediction.run, prediction.to, predictionWanted('resolving'));
  } catch {
    if (prediction.phase === 'resolving') setPhase('broken', predictionWords.broken);
    return;
  }
  setPhase('resolved', predictionWords.resolved(prediction.from, prediction.to));
}

// --- The dialog that chooses the shape and the two steps ---

function fillShapeChoice() {
  for (const shape of ['gs', 'g', 's', 't']) predictionShape.add(new Option(barButtonWords[shape].name, shape));
}

function openPredictionDialog() {
  predictionError.textContent = '';
  predictionFrom.setAttribute('aria-invalid', 'false');
  predictionTo.setAttribute('aria-invalid', 'false');
  openDialog(predictionDialog, predictionButton);
}

function wholeStep(field) {
  const text = field.value.trim();
  const step = Number(text);
  return /^\d+$/.test(text) && step >= firstStepShown && step <= lastPredictionStep ? step : null;
}

function startPrediction(event) {
  event.preventDefault();
  if (event.submitter?.id === 'worksheet-print') {
    if (panel) makeWorksheet(predictionShape.value);
    return;
  }
  const from = wholeStep(predictionFrom);
  const to = wholeStep(predictionTo);
  const fromWrong = from === null;
  const toWrong = to === null || (!fromWrong && to <= from);
  predictionFrom.setAttribute('aria-invalid', String(fromWrong));
  predictionTo.setAttribute('aria-invalid', String(toWrong));
  if (fromWrong || toWrong || !panel) {
    predictionError.textContent = predictionWords.stepsWrong;
    (fromWrong ? predictionFrom : predictionTo).focus();
    return;
  }
  Object.assign(prediction, { shape: predictionShape.value, from, to, strokes: [] });
  showPredictionTools(true);
  predictionDialog.returnFocusTo = predictionStatus;
  closeDialog(predictionDialog);
  runPrediction();
}

// While a prediction runs, its tools take the place of the time diagram's, and its layer lies
// over the picture.
// "Nur Bild" goes with them, so that the picture can have the room while one draws or looks.
function showPredictionTools(shown) {
  if (shown) document.getElementById('prediction-buttons').append(toolsToggle);
  else document.getElementById('tool-buttons').insertBefore(toolsToggle, document.getElementById('rope-panel-toggle'));
  predictionTools.hidden = !shown;
  runTools.hidden = shown;
  predictionLayer.hidden = !shown;
  if (!shown) setPhase('off', '');
  layOutPage();
  sizePredictionLayer();
}

function endPrediction() {
  const focusWasInTools = predictionTools.contains(document.activeElement);
  showPredictionTools(false);
  if (focusWasInTools) predictionButton.focus();
}

// --- The drawing: strokes in page pixels, drawn at the screen's own pixels over the picture ---

function sizePredictionLayer() {
  if (predictionLayer.hidden) return;
  const box = predictionLayer.getBoundingClientRect();
  const { width, height } = screenPixelsFor(box.width, box.height);
  sizeCanvas(predictionLayer, width, height);
  drawPredictionLayer();
}

function drawStrokes(context, scale) {
  context.save();
  context.scale(scale, scale);
  context.strokeStyle = drawingColour;
  context.fillStyle = drawingColour;
  context.lineWidth = drawingWidth;
  context.lineCap = 'round';
  context.lineJoin = 'round';
  for (const stroke of prediction.strokes) {
    context.beginPath();
    context.moveTo(stroke[0].x, stroke[0].y);
    // A dot where the line never moved.
    if (stroke.length === 1) context.lineTo(stroke[0].x + 0.01, stroke[0].y);
    for (const point of stroke.slice(1)) context.lineTo(point.x, point.y);
    context.stroke();
  }
  context.restore();
}

// The keyboard's pen: a ring where it stands, filled while it is down; never saved.
function drawPen(context, scale) {
  const pen = prediction.pen;
  if (!pen) return;
  context.save();
  context.scale(scale, scale);
  context.strokeStyle = '#000000';
  context.fillStyle = drawingColour;
  context.lineWidth = 2;
  context.beginPath();
  context.arc(pen.x, pen.y, 9, 0, 2 * Math.PI);
  if (pen.down) context.fill();
  context.stroke();
  context.restore();
}

function drawPredictionLayer() {
  const context = predictionLayer.getContext('2d');
  context.clearRect(0, 0, predictionLayer.width, predictionLayer.height);
  if (predictionLayer.hidden) return;
  const scale = predictionLayer.width / canvas.width;
  drawStrokes(context, scale);
  drawPen(context, scale);
}

function pagePointOf(event) {
  const box = predictionLayer.getBoundingClientRect();
  const scale = canvas.width / box.width;
  const x = Math.min(canvas.width, Math.max(0, (event.clientX - box.left) * scale));
  const y = Math.min(canvas.height, Math.max(0, (event.clientY - box.top) * scale));
  return { x, y };
}

function beginLine(event) {
  if (prediction.phase !== 'drawing' || prediction.drawingWith !== null || !event.isPrimary) return;
  event.preventDefault();
  predictionLayer.setPointerCapture(event.pointerId);
  prediction.drawingWith = event.pointerId;
  prediction.strokes.push([pagePointOf(event)]);
  drawPredictionLayer();
}

function continueLine(event) {
  if (event.pointerId !== prediction.drawingWith) return;
  const stroke = prediction.strokes[prediction.strokes.length - 1];
  const moves = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
  for (const move of moves.length ? moves : [event]) stroke.push(pagePointOf(move));
  drawPredictionLayer();
}

function endLine(event) {
  if (event.pointerId === prediction.drawingWith) prediction.drawingWith = null;
}

// Arrows move the pen, Shift with them a pixel at a time; Space or Enter sets it down and lifts
// it. No key the layer takes reaches the program.
const penMoves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

function penKey(event) {
  if (prediction.phase !== 'drawing') return;
  const move = penMoves[event.key];
  const toggles = event.key === ' ' || event.key === 'Enter';
  if (!move && !toggles) return;
  event.preventDefault();
  event.stopPropagation();
  prediction.pen ??= { x: canvas.width / 2, y: canvas.height / 2, down: false };
  const pen = prediction.pen;
  if (toggles) {
    pen.down = !pen.down;
    if (pen.down) prediction.strokes.push([{ x: pen.x, y: pen.y }]);
    say(pen.down ? predictionWords.penDown : predictionWords.penUp);
  } else {
    const step = event.shiftKey ? penFineStep : penStep;
    pen.x = Math.min(canvas.width, Math.max(0, pen.x + move[0] * step));
    pen.y = Math.min(canvas.height, Math.max(0, pen.y + move[1] * step));
    if (pen.down) prediction.strokes[prediction.strokes.length - 1].push({ x: pen.x, y: pen.y });
  }
  drawPredictionLayer();
}

// Only for a keyboard's focus: a finger's or a mouse's line needs no pen.
function showPenOnFocus() {
  if (prediction.phase === 'drawing' && predictionLayer.matches(':focus-visible')) prediction.pen ??= { x: canvas.width / 2, y: canvas.height / 2, down: false };
  drawPredictionLayer();
}

function hidePenOnBlur() {
  if (prediction.pen) prediction.pen.down = false;
  prediction.pen = null;
  drawPredictionLayer();
}

function clearDrawing() {
  prediction.strokes = [];
  if (prediction.pen) prediction.pen.down = false;
  drawPredictionLayer();
  say(predictionWords.cleared);
}

// --- The result: the picture of step M with the drawing over it ---

function pictureWithDrawing(picture) {
  const image = document.createElement('canvas');
  image.width = canvas.width;
  image.height = canvas.height;
  const context = image.getContext('2d');
  context.drawImage(picture, 0, 0);
  drawStrokes(context, 1);
  return image;
}

function savePrediction() {
  const name = `${fileNamePrefix}-vorhersage-schritt-${prediction.from}-${prediction.to}.png`;
  pictureWithDrawing(canvas).toBlob((blob) => offerDownload(blob, name), 'image/png');
}

// The printed page: the picture in the recorder's print look with the drawing over it.
function printPrediction() {
  const shape = barButtonWords[prediction.shape].name;
  const end = selections ? barButtonWords[selections.end].name : '';
  predictionSheetCaption.textContent = [`Vorhersage aus Schritt ${prediction.from}`, `${style.step} ${prediction.to}`,
    shape, end].filter(Boolean).join(' · ');
  predictionSheetPicture.src = pictureWithDrawing(printLookPicture()).toDataURL('image/png');
  document.documentElement.classList.add('printing-prediction');
  print();
}
addEventListener('afterprint', () => document.documentElement.classList.remove('printing-prediction'));

fillShapeChoice();
predictionButton.addEventListener('click', openPredictionDialog);
predictionForm.addEventListener('submit', startPrediction);
document.getElementById('prediction-cancel').addEventListener('click', () => closeDialog(predictionDialog));
predictionClear.addEventListener('click', clearDrawing);
predictionResolve.addEventListener('click', resolvePrediction);
predictionSave.addEventListener('click', savePrediction);
predictionPrint.addEventListener('click', printPrediction);
predictionEnd.addEventListener('click', endPrediction);
predictionLayer.addEventListener('pointerdown', beginLine);
predictionLayer.addEventListener('pointermove', continueLine);
predictionLayer.addEventListener('pointerup', endLine);
predictionLayer.addEventListener('pointercancel', endLine);
predictionLayer.addEventListener('keydown', penKey);
predictionLayer.addEventListener('focus', showPenOnFocus);
predictionLayer.addEventListener('blur', hidePenOnBlur);
new ResizeObserver(sizePredictionLayer).observe(predictionLayer);
// Its texts change its height: the layout follows, so that no button is cut off.
new ResizeObserver(() => { if (!predictionTools.hidden) layOutPage(); }).observe(predictionTools);
addEventListener('seilwelle-ended', () => { if (!predictionTools.hidden) endPrediction(); });
