// What runs in a page by the clock: every timer and animation frame that fires, told apart by
// who set it. The program's own waits (Emscripten's sleep, through setTimeout) are counted and can
// end a watch; every other timer and every animation frame is kept with where it was set. Put in
// with context.addInitScript before the page's own scripts.
export function timerWatch() {
  const setBy = () => new Error().stack.split('\n').slice(3, 5).map((line) => line.trim()).join(' < ');
  const watch = { programWaits: 0, pageTimers: [], animationFrames: [], diagramDraws: 0, onProgramWait: null };
  window.timerWatch = watch;
  const wrapTimer = (name) => {
    const original = window[name];
    window[name] = function (callback, ms, ...rest) {
      if (typeof callback !== 'function') return original.call(this, callback, ms, ...rest);
      const fromProgram = /emscripten_sleep/.test(new Error().stack);
      const where = fromProgram ? '' : `${name}(${ms}) ${setBy()}`;
      return original.call(this, function (...args) {
        if (fromProgram) {
          watch.programWaits += 1;
          watch.onProgramWait?.();
        } else {
          watch.pageTimers.push(where);
        }
        return callback.apply(this, args);
      }, ms, ...rest);
    };
  };
  wrapTimer('setTimeout');
  wrapTimer('setInterval');
  const requestFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    const where = setBy();
    return requestFrame.call(this, (time) => {
      watch.animationFrames.push(where);
      return callback(time);
    });
  };
  // The live time diagram is drawn from its ground up, which is one image: one a drawing.
  const drawImage = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function (...args) {
    if (this.canvas.id === 'diagram') watch.diagramDraws += 1;
    return drawImage.apply(this, args);
  };
}

// What fires while the program makes `waits` of its own waits, counted from the page itself so that
// no poll of the test's runs in the page meanwhile; with the browser's style recalculations and
// layouts over the same span (CDP Performance metrics).
export async function whileProgramWaits(page, session, waits) {
  const metrics = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics
    .map(({ name, value }) => [name, value]));
  const before = await metrics();
  const fired = await page.evaluate((count) => new Promise((resolve) => {
    const watch = window.timerWatch;
    const start = { timers: watch.pageTimers.length, frames: watch.animationFrames.length, draws: watch.diagramDraws };
    const until = watch.programWaits + count;
    watch.onProgramWait = () => {
      if (watch.programWaits < until) return;
      watch.onProgramWait = null;
      resolve({
        pageTimers: watch.pageTimers.slice(start.timers),
        animationFrames: watch.animationFrames.slice(start.frames),
        diagramDraws: watch.diagramDraws - start.draws,
      });
    };
  }), waits);
  const after = await metrics();
  return { ...fired, styleRecalcs: after.RecalcStyleCount - before.RecalcStyleCount,
    layouts: after.LayoutCount - before.LayoutCount };
}
