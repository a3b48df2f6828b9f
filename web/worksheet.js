'use strict';
// "Arbeitsblatt drucken": the recorder's contact sheet made in the page, for a teacher without the
// recorder. The steps are asked for as the recorder's --frames takes them ("40:65:5"), those left
// empty for a prediction as its --predict does ("60"); the program lays the sheet out by the
// recorder's rules (page_worksheet.cpp) and the page sets it in CSS, in millimetres from those
// points, on an A4 page upright or across. Its pictures are the program's own frames, run to in
// step mode (step_driver.js), in the recorder's print look without the panel; the browser's print
// makes the PDF.

const worksheetSteps = document.getElementById('worksheet-steps');
const worksheetEmpty = document.getElementById('worksheet-empty');
const worksheetColumns = document.getElementById('worksheet-columns');
const worksheetPage = document.getElementById('worksheet-page');
const worksheetLines = document.getElementById('worksheet-lines');
const worksheetTitle = document.getElementById('worksheet-title');
const worksheetStatus = document.getElementById('worksheet-status');
const worksheetSheet = document.getElementById('worksheet-sheet');

const millimetresPerPoint = 25.4 / 72;
const pixelsPerPoint = 96 / 72;
const largestTitleLines = 3;  // as the recorder's sheet: more would crowd the frames off the page
const titleFont = "'DejaVu Sans', sans-serif";  // the recorder's labels', where the machine has it

const worksheetWords = {
  steps: 'Die Schritte bitte wie „40:65:5“ angeben: erster Schritt, letzter Schritt und, wenn gewünscht, der Abstand.',
  order: 'Der erste Schritt darf nicht nach dem letzten liegen.',
  predicted: 'Die leeren Bilder bitte als Schritte mit Kommas dazwischen angeben, etwa „50,60“.',
  notAsked: 'Ein leeres Bild ist keiner der gewählten Schritte.',
  tooMany: 'So viele Bilder passen nicht auf das Blatt: höchstens 12 Zeilen.',
  noRoom: 'Für die Bilder bleibt kein Platz: weniger Zeilen, weniger Antwortlinien oder ein kürzerer Titel.',
  zero: 'Schritt 0 ist das Bild vor dem Klick: bitte mit Schritt 1 oder später beginnen.',
  titleLong: 'Der Titel ist zu lang für drei Zeilen.',
  making: (step, last) => `Das Programm läuft zu Schritt ${step} von ${last} …`,
  ready: 'Das Arbeitsblatt ist fertig: Im Druckdialog „Als PDF speichern“ wählen, um eine PDF-Datei zu erhalten.',
  broken: 'Der Lauf wurde unterbrochen; bitte noch einmal „Arbeitsblatt drucken“.',
};

let worksheetMaking = false;

// The lists go to the program as bytes: the recorder's lists are ASCII, so any other character is
// one its parser refuses, as is a list too long for the room.
function writeLists(lists) {
  const capacity = program._seilwelleWorksheetListCapacity();
  const at = program._seilwelleWorksheetLists();
  lists.forEach((list, i) => {
    const bytes = Array.from(list.slice(0, capacity), (c) => (c.charCodeAt(0) < 128 ? c.charCodeAt(0) : 63));
    if (list.length >= capacity) bytes.splice(capacity - 2, Infinity, 63);
    program.HEAPU8.set([...bytes, 0], at + i * capacity);
  });
}

function askLayout(titleLines, shrink) {
  writeLists([worksheetSteps.value.trim(), worksheetEmpty.value.replace(/\s+/g, '')]);
  const text = program.UTF8ToString(program._seilwelleWorksheetLayout(Number(worksheetColumns.value),
    worksheetPage.value === 'hoch' ? 1 : 0, Number(worksheetLines.value), titleLines, shrink));
  return JSON.parse(text);
}

// The title broken between words where a line would be wider than the page leaves it, as the
// recorder breaks it (inside a word only where one word alone is wider); null where it takes
// more than three lines.
function titleLinesAt(title, sizePoints, widthPoints) {
  const measure = document.createElement('canvas').getContext('2d');
  measure.font = `${sizePoints * pixelsPerPoint}px ${titleFont}`;
  const fits = (text) => measure.measureText(text).width / pixelsPerPoint <= widthPoints;
  const lines = [];
  let line = '';
  for (const word of title.split(/\s+/).filter(Boolean)) {
    const longer = line ? `${line} ${word}` : word;
    if (fits(longer)) {
      line = longer;
      continue;
    }
    if (line) lines.push(line);
    line = word;
    while (!fits(line)) {
      let cut = line.length - 1;
      while (cut > 1 && !fits(line.slice(0, cut))) --cut;
      lines.push(line.slice(0, cut));
      line = line.slice(cut);
    }
  }
  if (line) lines.push(line);
  return lines.length <= largestTitleLines ? lines : null;
}

// The layout with the title in the largest of the recorder's sizes at which it fits.
function worksheetLayout() {
  const title = worksheetTitle.value.trim();
  let layout = askLayout(0, 0);
  if (!title || layout.problem) return { layout, titleLines: [] };
  for (let shrink = 0; shrink < layout.titleShrinks; ++shrink) {
    const sized = askLayout(1, shrink);
    const lines = titleLinesAt(title, sized.titleSize, sized.paper.width - 2 * sized.margin);
    if (lines) return { layout: askLayout(lines.length, shrink), titleLines: lines };
  }
  return { layout: { ...layout, problem: 'titleLong' }, titleLines: [] };
}

function worksheetPicture(prediction, { width, height }) {
  const image = document.createElement('canvas');
  image.width = width;
  image.height = height;
  const at = program._seilwelleWorksheetPicture(prediction ? 1 : 0);
  const pixels = new Uint8ClampedArray(program.HEAPU8.buffer, at, width * height * 4).slice();
  image.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
  return image.toDataURL('image/png');
}

const mm = (points) => `${(points * millimetresPerPoint).toFixed(3)}mm`;

function placed(tag, { left, top, width = null }, className) {
  const element = document.createElement(tag);
  element.className = className;
  element.style.left = mm(left);
  element.style.top = mm(top);
  if (width !== null) element.style.width = mm(width);
  worksheetSheet.appendChild(element);
  return element;
}

// A caption wider than its picture is set smaller, as the recorder sets it, so that it never runs
// into its neighbour's.
function captionSizeWithin(caption, sizePoints, widthPoints) {
  const measure = document.createElement('canvas').getContext('2d');
  measure.font = `${sizePoints * pixelsPerPoint}px ${titleFont}`;
  const wide = measure.measureText(caption).width / pixelsPerPoint;
  return wide > widthPoints ? sizePoints * widthPoints / wide : sizePoints;
}

// Text is set with its baseline where the recorder's is: a line box of the font's size, whose
// baseline lies this far down it in the page's sans-serif.
const baselineInLine = 0.85;

function fillWorksheet(layout, titleLines, pictures) {
  worksheetSheet.replaceChildren();
  worksheetSheet.className = worksheetPage.value === 'hoch' ? 'upright' : 'across';
  worksheetSheet.style.setProperty('--paper-width', mm(layout.paper.width));
  worksheetSheet.style.setProperty('--paper-height', mm(layout.paper.height));
  titleLines.forEach((line, i) => {
    const text = placed('p', { left: layout.margin, top: layout.titleBaselines[i] - baselineInLine * layout.titleSize,
      width: layout.paper.width - 2 * layout.margin }, 'worksheet-title');
    text.style.fontSize = `${layout.titleSize}pt`;
    text.textContent = line;
  });
  layout.frames.forEach((frame, i) => {
    const width = layout.picture.width * frame.scale;
    const image = placed('img', { left: frame.x, top: frame.y, width }, 'worksheet-frame');
    image.alt = '';
    image.src = pictures[i];
    const caption = placed('p', { left: frame.x, top: frame.caption - baselineInLine * layout.captionSize, width }, 'worksheet-caption');
    caption.style.fontSize = `${captionSizeWithin(frame.captionText, layout.captionSize, width)}pt`;
    caption.textContent = frame.captionText;
    for (const y of frame.lines) {
      const rule = placed('div', { left: frame.x, top: y - layout.ruleWidth / 2, width }, 'worksheet-rule');
      rule.style.borderTopWidth = `${layout.ruleWidth}pt`;
    }
  });
  // For whoever drives the page from outside (the browser tests): the sheet's numbers, in points.
  worksheetSheet.dataset.layout = JSON.stringify(layout);
}

async function makeWorksheet(shape) {
  const { layout, titleLines } = worksheetLayout();
  const problem = layout.problem || (layout.frames[0].frame < firstStepShown ? 'zero' : '');
  if (problem) {
    worksheetStatus.textContent = worksheetWords[problem];
    return;
  }
  worksheetMaking = true;
  const stillWanted = () => worksheetMaking;
  const last = layout.frames.at(-1).frame;
  const pictures = [];
  try {
    const run = await startStepRun(shape, stillWanted);
    for (const frame of layout.frames) {
      worksheetStatus.textContent = worksheetWords.making(frame.frame, last);
      await stepRunTo(run, frame.frame, stillWanted);
      pictures.push(worksheetPicture(frame.prediction, layout.picture));
    }
  } catch {
    worksheetStatus.textContent = worksheetWords.broken;
    return;
  } finally {
    worksheetMaking = false;
  }
  fillWorksheet(layout, titleLines, pictures);
  worksheetStatus.textContent = worksheetWords.ready;
  document.documentElement.classList.add('printing-worksheet');
  // The PDF the browser makes is named and titled after the page's title.
  const pageTitle = document.title;
  if (titleLines.length) document.title = titleLines.join(' ');
  print();
  document.title = pageTitle;
}
addEventListener('afterprint', () => document.documentElement.classList.remove('printing-worksheet'));
// A closed dialog takes back a worksheet still being made.
predictionDialog.addEventListener('close', () => { worksheetMaking = false; });

for (let columns = 1; columns <= 12; ++columns) worksheetColumns.add(new Option(String(columns), String(columns)));
worksheetColumns.value = '2';
for (let lines = 0; lines <= 8; ++lines) worksheetLines.add(new Option(String(lines), String(lines)));
worksheetLines.value = '2';
