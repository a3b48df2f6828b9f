// A check is an assertion that names what it checks; the case it is in fails with that name.
import assert from 'node:assert/strict';

export function check(condition, what) {
  assert.ok(condition, what);
}

// No uncaught error in the page (and, with console too, nothing it logged as an error).
export function noScriptErrors(page, { console: andConsole = false } = {}) {
  const problems = [...page.scriptErrors, ...(andConsole ? page.consoleErrors : [])];
  check(problems.length === 0, 'no script errors' + (problems.length ? ': ' + problems.join('; ') : ''));
}

// Waits for what a page shows, and fails with the text of what it shows instead.
export async function waitUntil(promise, what, shownInstead) {
  try {
    await promise;
  } catch (error) {
    const instead = shownInstead ? await shownInstead().catch(() => '') : '';
    throw new Error(`${what}${instead ? ': ' + instead : ''} (${error.message.split('\n')[0]})`);
  }
}
