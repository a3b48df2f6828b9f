// What the program's picture shows where the tests look: its size, its colours, and its points.
// The panel buttons' points come from the table the native build writes from the program's own
// panel layout (seilwelle-panel-points); the rest are places in the picture clear of everything.
import { readFileSync } from 'node:fs';
import { panelPointsPath } from './site.mjs';

export const pageWidth = 1022;
export const pageHeight = 480;

export const ground = 0xdcdcdc;
export const selectedFace = 0xff0080;
export const selectedLooseFace = 0xdc0080;  // darker than every other selected face
export const greyFace = 0xdcdcdc;
export const infoPaper = 0xffffaa;

let table = null;

function panelTable() {
  if (!table) {
    try {
      table = JSON.parse(readFileSync(panelPointsPath, 'utf8'));
    } catch (error) {
      throw new Error(`no table of panel points (SEILWELLE_PANEL_POINTS; tools/test-web.sh builds one): ${error.message}`);
    }
  }
  return table;
}

// Where a press on the named button lands, and a point on its face clear of label and picture.
export function pressPoint(name) {
  const button = panelTable().buttons[name];
  if (!button) throw new Error(`the table of panel points has no button "${name}"`);
  return button.press;
}

export function facePoint(name) {
  const button = panelTable().buttons[name];
  if (!button?.face) throw new Error(`the table of panel points has no face of "${name}"`);
  return button.face;
}

// A press that means no button (in step mode: the next frame).
export function offPanelPoint() {
  return panelTable().offPanel;
}

export const groundPoint = [500, 300];      // the grey ground between the axes
export const insideInfoBox = [105, 300];    // clear of text, balls and axes
export const incomingRow = { top: 20, bottom: 106 };  // above the y1 axis, where a crest shows
