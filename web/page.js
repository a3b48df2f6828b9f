'use strict';
// The page around the program: starting and restarting it, the keys the page keeps for itself,
// fullscreen, the link to the guide beside it, and, when served, the app manifest and the offline copy.

// The program's own error lines start with its name; everything else the runtime says is
// for developers and goes to the console.
const programLinePrefix = 'seilwelle: ';

const canvas = document.getElementById('canvas');
const message = document.getElementById('message');
const restartButton = document.getElementById('restart');
const fullscreenButton = document.getElementById('fullscreen');

function hideMessage() {
  message.hidden = true;
}

// Each start is a fresh instance of the program with fresh memory; the last picture stays on
// the canvas until the new one paints. The control bar follows whichever instance runs.
function startProgram() {
  let running = false;
  tellProgramState('starting');
  const program = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => {
      if (text.startsWith(programLinePrefix)) showMessage(text);
      else console.warn(text);
    },
    onRuntimeInitialized: () => {
      running = true;
      followProgram(program);
      // For a learning platform, which asks the program what the learner has done (scorm.js).
      window.dispatchEvent(new CustomEvent('seilwelle-started', { detail: program }));
    },
    onProgramListening: handOverKeptInput,
    onProgramEnded: () => {
      // Said from inside the program's last call, while it still answers.
      window.dispatchEvent(new CustomEvent('seilwelle-ended', { detail: program }));
      stopFollowingProgram();
      window.dispatchEvent(new CustomEvent('seilwelle-stopped'));
      tellProgramState('ended');
      showMessage(sentences.ended, true);
    },
    onAbort: (what) => {
      stopFollowingProgram();
      window.dispatchEvent(new CustomEvent('seilwelle-stopped'));
      tellProgramState('failed');
      console.error(what);
      showMessage(running ? sentences.crashed : sentences.loadFailed);
    },
  };
  program.onProgramChanged = passOnChanges(program);
  return createSeilwelle(program);
}

// The kinds of change the program tells (web/page_changes.cpp), by their bits.
const programChangeBits = { run: 1, selections: 2, recording: 4, reflections: 8 };

// The program tells what changed before the wait that follows a change, and nothing while nothing
// does; the page passes it on as one 'seilwelle-changed' event in the next animation frame, however
// many of the program's passes that spans, with detail { program, changed: { run, selections,
// recording, reflections } }. The control bar, the tools and the learning platform's status follow
// it (controls.js, tools.js, scorm.js) and need no timer of their own.
function passOnChanges(program) {
  let pending = 0;
  const passOn = () => {
    const changed = {};
    for (const [kind, bit] of Object.entries(programChangeBits)) changed[kind] = (pending & bit) !== 0;
    pending = 0;
    window.dispatchEvent(new CustomEvent('seilwelle-changed', { detail: { program, changed } }));
  };
  return (changes) => {
    if (pending === 0) requestAnimationFrame(passOn);
    pending |= changes;
  };
}

// Where the program is, on the page's root element as data-program, for whoever drives the page
// from outside (the browser tests wait for "listening"): "starting" until it listens, then
// "listening", and "ended" or "failed" once it has stopped.
function tellProgramState(programState) {
  document.documentElement.dataset.program = programState;
}

function restartProgram() {
  restartButton.blur();
  hideMessage();
  keepInputUntilTheProgramListens();
  try {
    startProgram().catch(() => location.reload());
  } catch (error) {
    console.error(error);
    location.reload();
  }
}
restartButton.addEventListener('click', restartProgram);

// The program hears every key on the window. Tab moves the focus through the page's controls,
// Enter and Space press the focused button, and whatever is typed into a field of the page is
// the field's (an "e" there must not end the program); those stop before the window, so that no
// key reaches the program besides what its button does. Every other key goes on to the program.
const pageFields = 'input, select, textarea, [contenteditable]';

function keepPageKeys(event) {
  const target = event.target instanceof Element ? event.target : null;
  const intoField = target !== null && target.closest(pageFields) !== null;
  const onButton = target !== null && target.closest('button') !== null;
  if (event.key === 'Tab' || intoField || (onButton && (event.key === 'Enter' || event.key === ' '))) {
    event.stopPropagation();
  }
}
document.addEventListener('keydown', keepPageKeys);

// The program listens only once it runs: keys typed and clicks made while the page loads or the
// program restarts are kept and handed to it then, so that an "e" typed meanwhile ends it and a
// click on a panel button takes effect as soon as it runs. They are taken where the program would
// take them (keys and releases on the window, presses on the canvas), after the page has kept its
// own keys, and handed over in the order they came.
let keepingInput = true;
let keptInput = [];

function keepInputUntilTheProgramListens() {
  keepingInput = true;
  keptInput = [];
}

function keptKey({ key, code, ctrlKey, altKey, shiftKey, metaKey }) {
  return () => window.dispatchEvent(new KeyboardEvent('keydown', { key, code, ctrlKey, altKey, shiftKey, metaKey }));
}

function keptMouseEvent(target, { type, clientX, clientY, button, buttons, ctrlKey, altKey, shiftKey, metaKey }) {
  const init = { clientX, clientY, button, buttons, ctrlKey, altKey, shiftKey, metaKey, bubbles: true, cancelable: true };
  return () => target.dispatchEvent(new MouseEvent(type, init));
}

function keepInputFor(replay) {
  return (event) => {
    if (keepingInput) keptInput.push(replay(event));
  };
}
window.addEventListener('keydown', keepInputFor(keptKey));
canvas.addEventListener('mousedown', keepInputFor((event) => keptMouseEvent(canvas, event)));
window.addEventListener('mouseup', keepInputFor((event) => keptMouseEvent(window, event)));

// Once the program's start has handed control back, as input made then would arrive.
function handOverKeptInput() {
  keepingInput = false;
  const input = keptInput;
  keptInput = [];
  setTimeout(() => {
    input.forEach((replay) => replay());
    tellProgramState('listening');
  }, 0);
}

// A long press would open the context menu over the picture.
document.addEventListener('contextmenu', (event) => event.preventDefault());

function fullscreenAllowed() {
  const enabled = document.fullscreenEnabled || document.webkitFullscreenEnabled;
  const inFullscreen = document.fullscreenElement || document.webkitFullscreenElement ||
    matchMedia('(display-mode: fullscreen)').matches;
  return Boolean(enabled) && !inFullscreen;
}

function enterFullscreen() {
  const root = document.documentElement;
  const request = root.requestFullscreen ? root.requestFullscreen({ navigationUI: 'hide' })
    : Promise.resolve(root.webkitRequestFullscreen && root.webkitRequestFullscreen());
  // A phone may turn the picture upright by itself once it is fullscreen.
  request.then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
    .catch(() => {});
}
fullscreenButton.addEventListener('click', enterFullscreen);

function offerFullscreen() {
  fullscreenButton.hidden = !fullscreenAllowed();
}
document.addEventListener('fullscreenchange', offerFullscreen);
document.addEventListener('webkitfullscreenchange', offerFullscreen);
offerFullscreen();

// What lies beside the page where it is packed with more (the root's data-beside): only then does
// it ask for those files, so that a page that goes alone asks for none that is not there.
const besidePage = (document.documentElement.dataset.beside || '').split(' ');

// The guide for teachers as a page of its own, where it lies beside the page (the guide's dialog
// links it).
document.getElementById('guide-link').hidden = !besidePage.includes('guide');

// Served over HTTP(S) with its app files beside it, the page can be installed as an app and kept
// for offline use; opened as a file, or without them, it runs without either.
function offerAppWhenServed() {
  if (!besidePage.includes('app')) return;
  if (location.protocol !== 'http:' && location.protocol !== 'https:') return;
  const links = [['manifest', 'seilwelle.webmanifest'], ['icon', 'seilwelle-192.png'], ['apple-touch-icon', 'seilwelle-192.png']];
  for (const [rel, href] of links) {
    const link = document.createElement('link');
    link.rel = rel;
    link.href = href;
    document.head.appendChild(link);
  }
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('seilwelle-sw.js').catch((error) => console.warn(error.message));
  }
}
offerAppWhenServed();
