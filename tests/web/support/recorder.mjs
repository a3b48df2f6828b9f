// The native recorder's files, made in a scratch folder of their own and read back; the pictures
// of frame 1 after a click on each panel button are made once per test file.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { recorder } from './site.mjs';

const run = promisify(execFile);

// The recorder's output file `name` for its arguments (the file's name last, as it takes it).
export async function recorded(name, ...args) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'seilwelle-recorded-'));
  try {
    const file = path.join(folder, name);
    await run(recorder, [...args, file], { maxBuffer: 16 * 1024 * 1024 });
    return await readFile(file);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// Frame 1 in step mode after a click on the named button in pass 0, as the base64 of its PNG.
const clickPictures = new Map();

export function recorderPictureAfterClick(name) {
  if (!clickPictures.has(name)) {
    clickPictures.set(name, recorded('frame.png', '--step', '--click', `${name}@0`, '--frames', '1:1')
      .then((png) => png.toString('base64')));
  }
  return clickPictures.get(name);
}
