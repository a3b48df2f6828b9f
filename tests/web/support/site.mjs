// What the browser tests test and compare with, as tools/test-web.sh names it in the environment:
// SEILWELLE_WEB_BUILD the browser build (its page in site/; the tests' screenshots land there as
// browser-*.png), SEILWELLE_RECORD_TOOL the native recorder whose pictures the page's must equal,
// SEILWELLE_PANEL_POINTS the table of panel points the native build writes.
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const sourceRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

export const buildDir = path.resolve(process.env.SEILWELLE_WEB_BUILD ?? path.join(sourceRoot, 'build-web'));
export const siteDir = path.join(buildDir, 'site');
export const pagePath = path.join(siteDir, 'seilwelle.html');
export const pageFileUrl = pathToFileURL(pagePath).href;
export const recorder = process.env.SEILWELLE_RECORD_TOOL ?? path.join(buildDir, 'native/record/seilwelle-record');
export const panelPointsPath = process.env.SEILWELLE_PANEL_POINTS ??
  path.join(buildDir, 'native/panel-points/panel_points.json');
export const scormMaker = path.join(sourceRoot, 'tools/make_scorm.py');

export const pageTitle = 'seilwelle – Reflexion von Wellen am festen und losen Ende';

// A screenshot for the eye, kept beside the build.
export function screenshotPath(name) {
  return path.join(buildDir, `browser-${name}.png`);
}
