'use strict';
// The page as a learning platform's SCO (SCORM 1.2): it looks for the platform's API in the
// windows around it the way SCORM prescribes, reports the learner's attempt begun, completed
// once the program has run, and finishes the session when the learner leaves. Opened anywhere
// else it finds no API and does nothing at all.

// SCORM's search climbs at most this many parent windows, then tries the opener's.
const scormParentsSearched = 7;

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
const scormSession = { open: false, programRan: false, began: Date.now() };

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
  // A learner who finished before stays finished.
  const status = scormCall('LMSGetValue', 'cmi.core.lesson_status');
  if (status === 'not attempted' || status === '') scormCall('LMSSetValue', 'cmi.core.lesson_status', 'incomplete');
  scormCall('LMSCommit', '');
}

function reportScormCompleted() {
  if (!scormSession.open) return;
  scormCall('LMSSetValue', 'cmi.core.lesson_status', 'completed');
  scormCall('LMSCommit', '');
}

function finishScormSession() {
  if (!scormSession.open) return;
  if (scormSession.programRan) reportScormCompleted();
  scormCall('LMSSetValue', 'cmi.core.session_time', scormTimeSpan(Date.now() - scormSession.began));
  scormCall('LMSFinish', '');
  scormSession.open = false;
}

// page.js says when the program has started and when it has ended.
window.addEventListener('seilwelle-started', () => { scormSession.programRan = true; });
window.addEventListener('seilwelle-ended', reportScormCompleted);
// Platforms close the SCO's window or frame or load another page into it; each ends in one of these.
window.addEventListener('pagehide', finishScormSession);
window.addEventListener('beforeunload', finishScormSession);
beginScormSession();
