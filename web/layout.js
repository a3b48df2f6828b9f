'use strict';
// The page's layout: the picture as large as fits above the control bar, its aspect kept and its
// width whole CSS pixels, with the panels under it (under_rope.js) scaled as it is, and a room for
// the page's tools (the step number and the time diagram) under the bar or beside the picture. The picture gives way to the tools' least room, but never
// below the size at which its panel still reads: on a phone held sideways it keeps all the room it
// can have, and the tools take what is left. Where even the bar and the tools' controls do not fit
// the window, the page scrolls rather than cut any of them off.

// Narrower than this, an upright screen shows the picture too small to read well.
const narrowScreenWidth = 600;
// The least room in which the time diagram reads well: its axis labels apart, its title and legend
// in, and beside the picture the tools' buttons above it.
const toolsLeastHeight = 220;
const toolsLeastWidth = 320;
// Of the picture's own size, the least at which its panel's lettering reads: about what a phone
// held sideways shows.
const smallestPictureScale = 0.7;
// Beside the picture the diagram is narrow, which a time diagram reads worst; the tools go there only
// for a picture at least this much larger than with the tools under the bar: a laptop's picture
// would gain 2 to 3 in a hundred beside them, and 17 to 19 with the panel under the rope, whose
// room the tools under the bar share; a wide flat window's gains more than a fifth either way.
const besideWorth = 1.2;

const pageLayout = document.getElementById('layout');
const controlBar = document.getElementById('control-bar');
const rotateHint = document.getElementById('rotate-hint');
const pageTools = document.getElementById('page-tools');
const runTools = document.getElementById('run-tools');
const diagramPlace = document.getElementById('diagram-box');
// Below this the time diagram's labels and curves crowd one another.
const diagramLeastHeight = 150;

// At its own size and above, in the screen's pixels, the picture is shown crisp, each of its
// pixels a block of one colour; shrunk below it (a learning platform's frame on a screen of one
// pixel per CSS pixel) it is filtered instead, since leaving out whole rows and columns of pixels
// would drop the font's one-pixel strokes and lines.
// The panels under it end on a whole CSS pixel, as a picture of their height with it would, so
// that the bar and the tools under them lie on whole pixels too.
function showPictureAt(pictureWidth) {
  pageLayout.style.setProperty('--picture-width', pictureWidth + 'px');
  const pictureHeight = pictureWidth * canvas.height / canvas.width;
  const withPanels = Math.round(pictureHeight + underRopeHeightAt(pictureWidth));
  pageLayout.style.setProperty('--under-rope-height', underRopePageHeight() ? `${withPanels - pictureHeight}px` : '0px');
  // The picture's scale, by which the tools' lettering grows with the picture's own.
  pageLayout.style.setProperty('--picture-scale', String(pictureWidth / canvas.width));
  canvas.classList.toggle('shrunk', pictureWidth * devicePixelRatio < canvas.width);
}

// A panel's key or note sets three lines in its least font: a panel scaled lower than this (on an
// upright phone) keeps this height, so that none of them is cut off.
const underRopeLeastHeight = 40;
pageLayout.style.setProperty('--under-rope-least-height', underRopeLeastHeight + 'px');

// The CSS pixels the shown panels take under a picture of that width.
function underRopeHeightAt(pictureWidth) {
  const scale = pictureWidth / canvas.width;
  return underRopePanels.filter((panel) => !panel.hidden)
    .reduce((height, panel) => height + Math.max(underRopeLeastHeight, Number(panel.dataset.pageHeight) * scale), 0);
}

// With "Nur Bild" pressed (tools_toggle.js) the tools take only that button's room; the button is
// offered only where it would give the picture more room than the tools leave it.
const pictureOnlyRoom = { width: 96, height: 52 };
const toolsToggle = document.getElementById('tools-toggle');

function pictureOnly() {
  return pageLayout.classList.contains('picture-only');
}

// The widest picture inside width x height, whole CSS pixels, at least 1.
function pictureWidthWithin(width, height, aspect) {
  return Math.max(1, Math.floor(Math.min(width, height * aspect)));
}

// The aspect of the picture with the panels shown under it, which take their room with it.
function pictureAspect() {
  return canvas.width / (canvas.height + underRopePageHeight());
}

// The panels under the picture show where the picture keeps its smallest readable size with them
// above the bar, or fills the width either way (an upright phone); with "Nur Bild" the picture
// shows alone.
function giveRoomUnderThePicture(width, height) {
  const leastReadable = Math.floor(smallestPictureScale * canvas.width);
  const withPanels = pictureWidthWithin(width, height, canvas.width / (canvas.height + underRopePageHeight({ chosen: true })));
  giveUnderRopeRoom(!pictureOnly() && withPanels >= Math.min(Math.floor(width), leastReadable));
}

// The page fits the window where the bar and the tools' controls fit it; where they do not (a small
// window, a page zoomed in far), it scrolls instead: the picture as large as the window shows it
// whole, the bar under it and the tools under the bar, every control in reach.
function layOutPage() {
  const root = document.documentElement;
  root.classList.remove('page-scrolls');
  const width = root.clientWidth;
  const screenHeight = root.clientHeight;
  layOutToFit(width, screenHeight);
  if (!fitsTheWindow(screenHeight)) layOutToScroll(screenHeight);
  // For whoever drives the page from outside (the browser tests): the window size laid out last.
  pageLayout.dataset.laidOutFor = `${width}x${screenHeight}`;
}

function layOutToFit(width, screenHeight) {
  rotateHint.hidden = !(screenHeight > width && width < narrowScreenWidth);
  const height = screenHeight - controlBar.offsetHeight - (rotateHint.hidden ? 0 : rotateHint.offsetHeight);
  giveRoomUnderThePicture(width, height);
  const toolsRoom = { width: toolsLeastWidth, height: toolsLeastHeight };
  const { pictureWidth, beside } = fittedPicture(width, height, pictureOnly() ? pictureOnlyRoom : toolsRoom);
  toolsToggle.hidden = !pictureOnly() &&
    fittedPicture(width, height, pictureOnlyRoom).pictureWidth <= fittedPicture(width, height, toolsRoom).pictureWidth;
  showPictureAt(pictureWidth);
  pageLayout.classList.toggle('tools-beside', beside);
  // A tall room stacks the tools' buttons above the diagram, a flat one sets them beside it.
  runTools.classList.toggle('tall', runTools.clientHeight > runTools.clientWidth / 2);
  compactTheTools(beside);
}

// In the narrow strip beside the picture (a phone held sideways) the tools' buttons, one under the
// other, would leave the diagram too low to read: there "Speichern" becomes a menu of the saves and
// of the buttons it hides (save_menu.js).
function compactTheTools(beside) {
  pageLayout.classList.remove('tools-compact');
  if (beside && !pictureOnly() && !runTools.hidden && diagramPlace.clientHeight < diagramLeastHeight) {
    pageLayout.classList.add('tools-compact');
  }
}

// The picture's width in width x height above the bar, the tools given least room beside it or
// under the bar, and whether they go beside it.
function fittedPicture(width, height, least) {
  const aspect = pictureAspect();
  const smallest = Math.min(pictureWidthWithin(width, height, aspect), Math.floor(smallestPictureScale * canvas.width));
  const withToolsBelow = Math.max(smallest, pictureWidthWithin(width, height - least.height, aspect));
  const withToolsBeside = Math.max(smallest, pictureWidthWithin(width - least.width, height, aspect));
  // Where the picture, at its least, leaves the tools under the bar less than their least height
  // (a wide, flat frame: 1100 x 500), they go beside it if their least width is there.
  const belowFits = height - withToolsBelow / aspect >= least.height;
  const besideFits = width - withToolsBeside >= least.width;
  const besideIsWorth = besideFits && (!belowFits || withToolsBeside > withToolsBelow * besideWorth);
  const pictureWidth = besideIsWorth ? withToolsBeside : withToolsBelow;
  // A picture as large either way leaves the tools wherever their room is the larger: beside it as
  // tall as the picture, under the bar as wide as the screen.
  const pictureHeight = pictureWidth / aspect;
  const roomBeside = (width - pictureWidth) * pictureHeight;
  const roomBelow = width * (height - pictureHeight);
  return { pictureWidth, beside: besideIsWorth || (withToolsBeside === withToolsBelow && roomBeside > roomBelow) };
}

// Whether the bar (and the hint under it) ends inside the window and the tools' room holds every
// control it shows, not one of them cut off.
function fitsTheWindow(screenHeight) {
  const barEnd = (rotateHint.hidden ? controlBar : rotateHint).getBoundingClientRect().bottom;
  const room = pageTools.getBoundingClientRect();
  const inRoom = (control) => {
    const box = control.getBoundingClientRect();
    return box.left >= room.left - 0.5 && box.right <= room.right + 0.5 && box.top >= room.top - 0.5 &&
      box.bottom <= room.bottom + 0.5;
  };
  const controls = [...pageTools.querySelectorAll('button, select, a')].filter((control) => control.checkVisibility());
  return barEnd <= screenHeight + 0.5 && controls.every(inRoom);
}

function layOutToScroll(screenHeight) {
  const root = document.documentElement;
  root.classList.add('page-scrolls');
  // Measured again: the window may now show a scroll bar.
  const width = root.clientWidth;
  const aspect = pictureAspect();
  showPictureAt(pictureWidthWithin(width, screenHeight, aspect));
  pageLayout.classList.remove('tools-beside', 'tools-compact');
  runTools.classList.add('tall');
  // Scrolled, the picture is as large as the window shows it whole: "Nur Bild" would gain nothing.
  toolsToggle.hidden = !pictureOnly();
}

addEventListener('resize', layOutPage);
document.addEventListener('fullscreenchange', layOutPage);
document.addEventListener('webkitfullscreenchange', layOutPage);
// The bar's height changes with its buttons (and wraps on a narrow screen).
new ResizeObserver(layOutPage).observe(controlBar);
layOutPage();
