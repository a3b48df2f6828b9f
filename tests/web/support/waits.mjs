// How long the tests wait, said once.

// How long a signal may take on a loaded machine before the case fails naming what it waited for.
export const waitMs = 15000;
// Every case's bound: a case that hangs fails by its name, and the others still run.
export const caseTimeoutMs = 120000;
// What must not happen (a message, a frame more, a word said) is watched for this long.
export const watchMs = 500;
