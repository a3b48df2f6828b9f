// The page inside a learning platform's frame, which is often smaller than the screen: in an
// iframe of a host page at the frame sizes platforms give it, every control of the bar and the
// tools can be reached (the page scrolls where they do not fit), the time diagram keeps a height
// that reads, and the picture, shrunk below its own size, keeps every one-pixel stroke.
import { cases, openPage, programListens, sharedBrowser, testCase } from './support/browser.mjs';
import { lostStrokes } from './support/canvas.mjs';
import { check } from './support/checks.mjs';
import { serveForTest } from './support/server.mjs';
import { screenshotPath, siteDir } from './support/site.mjs';

const browser = sharedBrowser();

// Below this the diagram's labels and curves crowd one another.
const leastDiagramHeight = 150;
const frameSizes = [[800, 500], [1024, 600], [1100, 500]];

function hostPage(width, height) {
  return `<!doctype html><html lang="de"><meta charset="utf-8"><title>Lernplattform</title>
<body style="margin:0"><iframe id="player" title="seilwelle" src="seilwelle.html"
  style="width:${width}px;height:${height}px;border:0;display:block"></iframe></body></html>`;
}

// The program in a frame of width x height, listening and its bar drawn.
async function programInFrame(t, width, height) {
  const server = await serveForTest(t, siteDir, { made: { 'host.html': async () => hostPage(width, height) } });
  const page = await openPage(t, browser(), { viewport: { width: width + 40, height: height + 40 } });
  await page.goto(`${server.url}/host.html`);
  const frame = page.frame({ url: /seilwelle\.html$/ });
  await programListens(frame);
  await frame.waitForSelector('#bar-i:not([disabled])');
  await frame.waitForSelector(`#layout[data-laid-out-for="${width}x${height}"]`, { state: 'attached' });
  return { page, frame };
}

// Each control that shows, scrolled into view as the focus would bring it: whole inside the frame.
async function controlsOutOfReach(frame) {
  return frame.evaluate(() => {
    const root = document.documentElement;
    const controls = [...document.querySelectorAll('#control-bar button, #page-tools button, #page-tools select')]
      .filter((control) => control.checkVisibility());
    const cut = [];
    for (const control of controls) {
      control.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const box = control.getBoundingClientRect();
      if (box.left < 0 || box.top < 0 || box.right > root.clientWidth + 0.5 || box.bottom > root.clientHeight + 0.5) {
        cut.push(control.id || control.textContent);
      }
    }
    scrollTo(0, 0);
    return { count: controls.length, cut };
  });
}

cases('the page in a learning platform\'s frame', 3, () => {
  for (const [width, height] of frameSizes) {
    const at = `in a frame of ${width} x ${height}`;
    testCase(`${at} every control is in reach, the diagram reads and the picture keeps its strokes`, async (t) => {
      const { page, frame } = await programInFrame(t, width, height);
      const { count, cut } = await controlsOutOfReach(frame);
      check(count >= 18 && cut.length === 0, `${at} each of the ${count} controls lies whole in the frame` +
        (cut.length ? `; cut off: ${cut.join(', ')}` : ''));
      const diagram = await frame.evaluate(() => document.getElementById('diagram-box').getBoundingClientRect().height);
      check(diagram >= leastDiagramHeight, `${at} the time diagram is ${diagram.toFixed(0)} px high, at least ${leastDiagramHeight}`);
      const { strokes, lost } = await lostStrokes(frame);
      check(strokes > 100 && lost.length === 0, `${at} the picture keeps its ${strokes} one-pixel strokes` +
        (lost.length ? `; lost at ${lost.slice(0, 8).join(' ')}` : ''));
      await page.screenshot({ path: screenshotPath(`frame-${width}x${height}`) });
    });
  }
});
