'use strict';
// Panels under the picture, lined up with its rope. Each panel in #under-rope is as wide as the
// picture and as high as its data-page-height in the picture's own pixels, so it scales with the
// picture at every size the layout gives it; it draws in page pixels, where a point's x is the x
// of its balls in the picture. The program says where its points are (seilwelleRopePoints); the
// layout gives the picture and the shown panels their room together (underRopePageHeight).
//
// A panel shows as its toggle (data-toggle, the button's id) chose, shown until chosen otherwise,
// wherever the picture keeps its smallest readable size with the panels chosen under it (the
// layout says, giveUnderRopeRoom). Where it does not (a phone held sideways: the picture has no
// room to spare) the panels and their toggles are left out. Each change of a panel's showing is
// told to it as an 'under-rope-shown' event, once the layout has given it its room.
//
// A panel of its own: an element in #under-rope with data-page-height, data-toggle and, inside
// it, a canvas that fills it; drawUnderRope(canvas, shown, draw) draws it.

const underRope = document.getElementById('under-rope');
const underRopePanels = [...underRope.children];

// The CSS scales each panel by its page height.
for (const panel of underRopePanels) panel.style.setProperty('--page-height', panel.dataset.pageHeight);

// The panels whose toggle hid them.
const underRopeHidden = new Set();
let underRopeRoom = true;

// { pageWidth, pageHeight, x: [x of point 0, ...] }, read once.
let ropePoints = null;

// The page pixels the panels add under the picture: those shown, or those chosen, room or none.
function underRopePageHeight({ chosen = false } = {}) {
  let height = 0;
  for (const panel of underRopePanels) {
    if (chosen ? !underRopeHidden.has(panel) : !panel.hidden) height += Number(panel.dataset.pageHeight);
  }
  return height;
}

function setUnderRopePanelShown(panel, shown) {
  if (panel.hidden === !shown) return;
  panel.hidden = !shown;
  queueMicrotask(() => panel.dispatchEvent(new Event('under-rope-shown')));
}

// Called by the layout before it lays out the picture.
function giveUnderRopeRoom(room) {
  underRopeRoom = room;
  for (const panel of underRopePanels) {
    document.getElementById(panel.dataset.toggle).hidden = !room;
    setUnderRopePanelShown(panel, room && !underRopeHidden.has(panel));
  }
}

function chooseUnderRopePanel(panel, shown) {
  if (shown) underRopeHidden.delete(panel);
  else underRopeHidden.add(panel);
  setUnderRopePanelShown(panel, underRopeRoom && shown);
  layOutPage();
}

// The x of each visible rope point's balls in page pixels, once a program runs; the same in every
// program, so a restart keeps them.
function readRopePoints() {
  if (!ropePoints && program) ropePoints = JSON.parse(program.UTF8ToString(program._seilwelleRopePoints()));
  return ropePoints;
}

// Draws a panel's canvas at the screen's own pixels for its size on the page: draw(context,
// points, cssPixel) gets the context in page pixels (x as in the picture, y from the panel's top
// down to its data-page-height), the rope's points and the page pixels one CSS pixel spans (for a
// line as wide whatever the scale). `shown` names what the drawing shows (a step, say): the
// same again on a canvas of the same size draws nothing, as its data-drawn tells. Returns
// whether it drew.
function drawUnderRope(canvas, shown, draw) {
  const points = readRopePoints();
  const box = points && underRopeBox(canvas);
  if (!box) return false;
  const { width, height } = screenPixelsFor(box.width, box.height);
  const key = `${shown} ${width}x${height}`;
  if (canvas.dataset.drawn === key) return false;
  // For whoever drives the page from outside (the browser tests): what it shows, at what size.
  canvas.dataset.drawn = key;
  sizeCanvas(canvas, width, height);
  const context = canvas.getContext('2d');
  const pageHeight = Number(canvas.closest('[data-page-height]').dataset.pageHeight);
  context.setTransform(width / points.pageWidth, 0, 0, height / pageHeight, 0, 0);
  draw(context, points, points.pageWidth / box.width);
  return true;
}

// A canvas's visibility and size, asked anew only once shown, hidden or resized: asked each frame
// they laid out the page each frame. This observer comes before the panels' own, which redraw.
// Each canvas's CSS size, null while hidden.
const underRopeBoxes = new Map();
function underRopeBox(canvas) {
  if (!underRopeBoxes.has(canvas)) underRopeBoxes.set(canvas, canvas.checkVisibility() ? { width: canvas.clientWidth, height: canvas.clientHeight } : null);
  return underRopeBoxes.get(canvas);
}
const forgetUnderRopeBoxes = () => underRopeBoxes.clear();
const underRopeResizes = new ResizeObserver(forgetUnderRopeBoxes);
for (const panel of underRopePanels) {
  underRopeResizes.observe(panel.querySelector('canvas'));
  panel.addEventListener('under-rope-shown', forgetUnderRopeBoxes);
}
