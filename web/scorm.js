'use strict';
// The page as a learning platform's SCO (SCORM 1.2): it looks for the platform's API in the
// windows around it the way SCORM prescribes, reports the learner's attempt begun and, once the
// learner has run a pulse into its reflection and back at both ends, completed; it finishes the
// session when the learner leaves. Which ends a learner has done is kept with the platform, so
// that one who did one end last time needs only the other. Opened anywhere else it finds no API
// and does nothing at all.

// SCORM's search climbs at most this many parent windows, then tries the opener's.
const scormParentsSearched = 7;
// The ends the lesson asks for, by the program's names for them (page_reflections.cpp).
const scormEnds = ['fest', 'lose'];
// The lesson statuses that say a learner has finished; a returning learner keeps them.
const scormFinishedStatuses = ['completed', 'passed'];

// The API in win or one of its parents; a foreign page's window is closed to us and ends the search.
function scormApiFrom(win) {
  try {
    for (let climbed = 0; win; climbed += 1) {
      if (win.API) return win.API;
      if (climbed === scormParentsSearched || win.parent === win) return null;
      win = win.parent;
    }
  } catch (error) {
    return null;
  }
  return null;
}

const scormApi = scormApiFrom(window) || (window.opener ? scormApiFrom(window.opener) : null);
const scormSession = { open: false, finished: false, endsBack: new Set(), program: null, began: Date.now() };

// A platform's fault must never stop the program: every call is kept from throwing.
function scormCall(name, ...values) {
  try {
    return String(scormApi[name](...values));
  } catch (error) {
    console.warn(`SCORM ${name}: ${error}`);
    return 'false';
  }
}

// SCORM 1.2's time span: HHHH:MM:SS.SS.
function scormTimeSpan(milliseconds) {
  const hundredths = Math.floor(milliseconds / 10);
  const pad = (value, digits) => String(value).padStart(digits, '0');
  return `${pad(Math.floor(hundredths / 360000), 4)}:${pad(Math.floor(hundredths / 6000) % 60, 2)}:` +
    `${pad(Math.floor(hundredths / 100) % 60, 2)}.${pad(hundredths % 100, 2)}`;
}

function beginScormSession() {
  if (!scormApi || scormCall('LMSInitialize', '') !== 'true') return;
  scormSession.open = true;
  // A learner who finished before stays finished: nothing this visit does changes the status.
  const status = scormCall('LMSGetValue', 'cmi.core.lesson_status');
  scormSession.finished = scormFinishedStatuses.includes(status);
  if (status === 'not attempted' || status === '') scormCall('LMSSetValue', 'cmi.core.lesson_status', 'incomplete');
  // The ends done on an earlier visit, as finishScormSession kept them.
  for (const end of scormCall('LMSGetValue', 'cmi.suspend_data').split(' ')) {
    if (scormEnds.includes(end)) scormSession.endsBack.add(end);
  }
  scormCall('LMSCommit', '');
}

// The ends whose reflection the running program has seen come back; a restarted program starts
// afresh, so what each one saw is added to what the visit had.
function askProgramWhatCameBack() {
  const program = scormSession.program;
  if (!scormSession.open || !program) return;
  let back;
  try {
    back = JSON.parse(program.UTF8ToString(program._seilwelleReflectionsBack()));
  } catch (error) {
    return;  // a program that has just failed; the page says so itself
  }
  const before = scormSession.endsBack.size;
  for (const end of scormEnds) if (back[end]) scormSession.endsBack.add(end);
  if (scormSession.endsBack.size !== before) reportScormProgress();
}

function reportScormProgress() {
  scormCall('LMSSetValue', 'cmi.suspend_data', scormEnds.filter((end) => scormSession.endsBack.has(end)).join(' '));
  if (!scormSession.finished && scormEnds.every((end) => scormSession.endsBack.has(end))) {
    scormSession.finished = true;
    scormCall('LMSSetValue', 'cmi.core.lesson_status', 'completed');
  }
  scormCall('LMSCommit', '');
}

function followScormProgram(event) {
  scormSession.program = event.detail;
}

// The program tells when a reflection has come back (page.js, 'seilwelle-changed'); only then is it asked.
function followScormChanges({ detail: { program, changed } }) {
  if (program === scormSession.program && changed.reflections) askProgramWhatCameBack();
}

// The program still answers while it says it ends; after that it is gone.
function stopFollowingScormProgram() {
  askProgramWhatCameBack();
  scormSession.program = null;
}

function finishScormSession() {
  if (!scormSession.open) return;
  stopFollowingScormProgram();
  // An attempt not finished is suspended, so that the platform keeps the ends done for the next visit.
  scormCall('LMSSetValue', 'cmi.core.exit', scormSession.finished ? '' : 'suspend');
  scormCall('LMSSetValue', 'cmi.core.session_time', scormTimeSpan(Date.now() - scormSession.began));
  scormCall('LMSFinish', '');
  scormSession.open = false;
}

// page.js says when a program has started and when it ends, with the program itself.
window.addEventListener('seilwelle-started', followScormProgram);
window.addEventListener('seilwelle-changed', followScormChanges);
window.addEventListener('seilwelle-ended', stopFollowingScormProgram);
// Platforms close the SCO's window or frame or load another page into it; each ends in one of these.
window.addEventListener('pagehide', finishScormSession);
window.addEventListener('beforeunload', finishScormSession);
beginScormSession();
