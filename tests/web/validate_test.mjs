// The page as built and as shown with the guide open is valid HTML as html-validate's recommended
// rules read it: what the page writes itself, what the build puts inside it (its scripts, the
// guide made from docs/anleitung.md) and what its scripts add as it runs; and so is the guide as
// the web page of its own that the Windows program carries.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { HtmlValidate } from 'html-validate';
import { barReady, cases, openProgram, sharedBrowser, testCase } from './support/browser.mjs';
import { check } from './support/checks.mjs';
import { pageFileUrl, pagePath } from './support/site.mjs';

const browser = sharedBrowser();
const sourceRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const validator = new HtmlValidate({ extends: ['html-validate:recommended'] });
// The page as shown is read back as the browser writes it out: hidden="" and disabled="" for the
// attributes a script set, and a style attribute for a property a script set (the picture's width);
// those rules ask how an author writes, which the write-out does not keep.
const asShown = new HtmlValidate({
  extends: ['html-validate:recommended'],
  rules: { 'attribute-empty-style': 'off', 'attribute-boolean-style': 'off', 'no-inline-style': 'off' },
});
async function problems(html, rules = validator) {
  const report = await rules.validateString(html);
  return report.results.flatMap(({ messages }) => messages.map(({ line, column, ruleId, message }) =>
    `${line}:${column} ${ruleId}: ${message}`));
}

cases('the page\'s HTML', 2, () => {
  testCase('the page as built validates', async () => {
    const found = await problems(await readFile(pagePath, 'utf8'));
    check(found.length === 0, `html-validate finds nothing in seilwelle.html (${found.slice(0, 10).join('; ')})`);
  });

  testCase('the page as shown, its tools filled and the guide open, validates', async (t) => {
    const page = await openProgram(t, browser(), pageFileUrl);
    await barReady(page);
    await page.click('#guide-open');
    await page.waitForSelector('#guide[data-shown="open"]', { state: 'visible' });
    const shown = await page.evaluate(() => document.documentElement.outerHTML);
    const found = await problems('<!DOCTYPE html>\n' + shown, asShown);
    check(found.length === 0, `html-validate finds nothing in the page as shown (${found.slice(0, 10).join('; ')})`);
  });

  testCase('the guide as the Windows program carries it validates', async (t) => {
    const scratch = await mkdtemp(path.join(os.tmpdir(), 'seilwelle-guide-'));
    t.after(() => rm(scratch, { recursive: true, force: true }));
    const guide = path.join(scratch, 'seilwelle-anleitung.html');
    await promisify(execFile)('python3', [path.join(sourceRoot, 'web/guide_for_page.py'), '--standalone', 'pandoc',
      path.join(sourceRoot, 'docs/anleitung.md'), 'seilwelle-arbeitsblatt.pdf', guide]);
    const found = await problems(await readFile(guide, 'utf8'));
    check(found.length === 0, `html-validate finds nothing in the Windows program's guide (${found.slice(0, 10).join('; ')})`);
  });
});
