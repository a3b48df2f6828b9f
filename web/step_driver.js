'use strict';
// Running the program to a chosen step, for the prediction and the worksheet: a fresh run of a
// shape in step mode, then "Weiter" until the step, all through the presses the control bar gives
// the program (controls.js), so that the frames are the recorder's `--step` frames. Each wait
// polls the program only while it drives it, and gives up once `stillWanted` says no or the
// program has gone.

// The first step a run shows: the click's own pass is step 0.
const firstStepShown = 1;
const driverPollMs = 20;
// A press the real pointer's own events undid (its coming back over the picture as a dialog
// closes lets go of every button) is made again after this much more than the frame delay: only
// presses that may be made twice are.
const pressTakesMs = 1500;

function programSelections() {
  return JSON.parse(program.UTF8ToString(program._seilwelleSelections()));
}

const shownStepNow = () => program._seilwelleStep();

// Resolves true once the condition holds, false after ms; rejects once the program has gone or
// the drive is no longer wanted.
function whenProgram(condition, stillWanted, ms = Infinity) {
  const until = performance.now() + ms;
  return new Promise((resolve, reject) => {
    const poll = () => {
      if (!program || !stillWanted()) reject(new Error('the drive was broken off'));
      else if (condition()) resolve(true);
      else if (performance.now() > until) resolve(false);
      else setTimeout(poll, driverPollMs);
    };
    poll();
  });
}

async function pressUntil(name, done, stillWanted) {
  const place = panel.buttons.find((button) => button.name === name);
  do clickCanvasAt(place.x, place.y);
  while (!(await whenProgram(done, stillWanted, programSelections().frameDelay + pressTakesMs)));
}

// A fresh run of the shape in step mode, at its first step; its run number. A running shape is
// reset first (a click on the end in force), since a click on its button would only let it run
// on. A second click on the shape, once it runs, is one step more in step mode.
async function startStepRun(shape, stillWanted) {
  if (programSelections().mode !== 'step') await pressUntil('step', () => programSelections().mode === 'step', stillWanted);
  if (shownStepNow() !== noStep) await pressUntil(programSelections().end, () => shownStepNow() === noStep, stillWanted);
  const runBefore = program._seilwelleRunNumber();
  await pressUntil(shape, () => program._seilwelleRunNumber() !== runBefore && shownStepNow() >= firstStepShown, stillWanted);
  return program._seilwelleRunNumber();
}

// One step at a time, as "Weiter" goes, each waited for (and made again where it was lost: one
// that was only slow is a step too many, which breaks the drive off rather than pass the step).
async function stepRunTo(run, step, stillWanted) {
  const sameRun = () => program._seilwelleRunNumber() === run && shownStepNow() !== noStep;
  while (shownStepNow() < step) {
    if (!sameRun()) throw new Error('the run was reset');
    const before = shownStepNow();
    const moved = () => shownStepNow() !== before || !sameRun();
    do clickCanvasAt(panel.offPanelX, panel.offPanelY);
    while (!(await whenProgram(moved, stillWanted, programSelections().frameDelay + pressTakesMs)));
  }
  if (!sameRun() || shownStepNow() !== step) throw new Error('the run went elsewhere');
}
