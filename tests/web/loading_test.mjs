// The page as it is handed out and opened: small enough for a school network, opened from
// file://, served by a careless server, installed as an app and reloaded offline; and broken
// pages and browsers, which get one sentence saying why nothing runs.
import { readFile } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { cases, openPage, openProgram, sharedBrowser, testCase, watch } from './support/browser.mjs';
import { clickPagePixel, firstFrame, waitForColour } from './support/canvas.mjs';
import { check, waitUntil } from './support/checks.mjs';
import { facePoint, pressPoint, selectedFace } from './support/picture.mjs';
import { octetStreamTypes, serveForTest } from './support/server.mjs';
import { pageFileUrl, pagePath, pageTitle, siteDir } from './support/site.mjs';

const browser = sharedBrowser();

// The one file a teacher copies or uploads stays small enough for a slow school network: the
// program's part as it was before the page carried the lesson, and the whole with the guide's text,
// its pictures and the worksheet's PDF, which gzip cannot shrink much. The panel under the rope and
// the energy view brought the program's part from under 340 to 367 kB (130 to 135 kB gzipped), the
// page with the envelope panel under the rope (its script and the standing wave's code) is 387 kB (142 kB).
const largestPage = 392 * 1024;
const largestGzippedPage = 144 * 1024;
const largestPageWithLesson = 2048 * 1024;
const largestGzippedPageWithLesson = 1024 * 1024;

// The page without the lesson it carries: the guide's dialog, its script and the worksheet's data block.
function withoutLesson(page) {
  return Buffer.from(page.toString('latin1').replace(/<dialog id="guide"[^]*?<\/dialog>/, '')
    .replace(/<script type="application\/pdf"[^>]*>[^<]*<\/script>/, '')
    .replace(/<script>\n\/\/ guide\.js\n[^]*?<\/script>/, ''), 'latin1');
}

// The page without its canvas, made from the page itself.
const withoutCanvas = {
  'no-canvas.html': async () => (await readFile(pagePath)).toString().replace(/<canvas[^>]*><\/canvas>/, ''),
};

// A browser that cannot run the program gets one German sentence, and the runtime's own words
// stay in the console.
const brokenBrowsers = [
  { what: 'without WebAssembly', spoil: 'delete window.WebAssembly;',
    sentence: 'Dieser Browser kann das Programm nicht ausführen, weil er kein WebAssembly kennt.' },
  { what: 'when the WebAssembly does not load', spoil:
      'WebAssembly.instantiate = () => Promise.reject(new Error("spoilt"));',
    sentence: 'Das Programm konnte nicht geladen werden.' },
];

async function noMessageAppears(page, what) {
  await watch(page);
  check(!(await page.isVisible('#message')), what);
}

cases('the page as it is handed out', 4, () => {
  testCase('the one page is small', async () => {
    const page = await readFile(pagePath);
    const program = withoutLesson(page);
    check(program.length < page.length - 100 * 1024, 'the page carries the lesson, which the size of the program leaves out');
    for (const [what, bytes, largest, largestGzipped] of [['without the lesson', program, largestPage, largestGzippedPage],
      ['with the lesson', page, largestPageWithLesson, largestGzippedPageWithLesson]]) {
      const gzipped = gzipSync(bytes, { level: 9 }).length;
      check(bytes.length < largest && gzipped < largestGzipped,
        `seilwelle.html ${what} is ${(bytes.length / 1024).toFixed(1)} kB, ${(gzipped / 1024).toFixed(1)} kB gzipped ` +
        `(under ${largest / 1024} and ${largestGzipped / 1024})`);
    }
  });

  // Handed out as a file: no server, no manifest, no service worker.
  testCase('opened from file:// it runs and answers clicks', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await firstFrame(page, 'from file:// ');
    await clickPagePixel(page, pressPoint('gs'));
    await waitForColour(page, facePoint('gs'), selectedFace, 'from file:// a click on the narrow hump selects it');
    await noMessageAppears(page, 'from file:// no message box appears');
  });

  testCase('served with everything but the page as octet-stream it runs', async (t) => {
    const server = await serveForTest(t, siteDir, { types: octetStreamTypes });
    const page = await openProgram(t, browser(), `${server.url}/seilwelle.html`);
    await firstFrame(page, 'served as octet-stream, ');
    await noMessageAppears(page, 'served with everything but the page as octet-stream, no message box appears');
  });

  testCase('a page without its canvas says why', async (t) => {
    const server = await serveForTest(t, siteDir, { made: withoutCanvas });
    const page = await openPage(t, browser());
    await page.goto(`${server.url}/no-canvas.html`);
    await page.waitForSelector('#message', { state: 'visible' });
    const text = await page.textContent('#message-text');
    check(text.startsWith('seilwelle: cannot open the window: no canvas'), `a page without a canvas says why: "${text}"`);
  });

  for (const { what, spoil, sentence } of brokenBrowsers) {
    testCase(`${what} the page says why in German`, async (t) => {
      const server = await serveForTest(t, siteDir);
      const page = await openPage(t, browser());
      await page.addInitScript(spoil);
      await page.goto(`${server.url}/seilwelle.html`);
      await page.waitForSelector('#message', { state: 'visible' });
      const text = await page.textContent('#message-text');
      check(text === sentence, `${what} the page says: "${text}"`);
    });
  }

  // Served, the page offers the manifest and keeps itself with the service worker; a reload without
  // a network still starts the program. The page's network emulation does not reach the service
  // worker's own fetches, so the server also stops.
  testCase('served, it installs as an app and runs offline', async (t) => {
    const server = await serveForTest(t, siteDir);
    const page = await openProgram(t, browser(), `${server.url}/seilwelle.html`);
    const cdp = await page.context().newCDPSession(page);
    await firstFrame(page, 'served, ');
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.url.endsWith('/seilwelle.webmanifest') && manifest.errors.length === 0,
      'the page links its manifest, which parses without errors' + manifest.errors.map((e) => ': ' + e.message).join(''));
    const app = JSON.parse(manifest.data);
    check(app.name === pageTitle && app.lang === 'de' && app.display === 'fullscreen' && app.orientation === 'landscape',
      'the manifest names the app in German, fullscreen and landscape');
    for (const icon of app.icons) {
      const type = await page.evaluate(async (src) => {
        const response = await fetch(src);
        return response.ok ? response.headers.get('Content-Type') : 'missing';
      }, icon.src);
      check(type === 'image/png', `the icon ${icon.src} (${icon.sizes}) is there`);
    }
    await waitUntil(page.waitForFunction(() => navigator.serviceWorker.controller !== null),
      'the service worker controls the page');
    // A test browser's profile is private, which alone keeps it from installing anything.
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const blocking = installabilityErrors.map((error) => error.errorId).filter((id) => id !== 'in-incognito');
    check(blocking.length === 0, 'the browser could install the page as an app' + (blocking.length ? ': ' + blocking.join(', ') : ''));
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await server.stop();
    await page.reload();
    await waitUntil(page.waitForSelector('html[data-program="listening"]', { state: 'attached' }),
      'reloaded offline, the program starts');
    await firstFrame(page, 'reloaded offline, ');
    await clickPagePixel(page, pressPoint('gs'));
    await waitForColour(page, facePoint('gs'), selectedFace, 'reloaded offline, the program starts and answers clicks');
  });
});
