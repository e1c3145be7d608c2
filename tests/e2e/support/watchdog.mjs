// node:test's describe, test and hooks, each test and hook under a time limit of its own, well
// inside the suite's. One that runs past it fails under its name: the name is printed at once,
// a picture of each page it had open is kept in the test output folder, and the browser contexts
// and processes it started are ended, so that nothing it waits on keeps its file from finishing.
// What a hook starts belongs to the whole file and is ended with any test that runs too long.
import { AsyncLocalStorage } from 'node:async_hooks';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import * as nodeTest from 'node:test';

import { TEST_LIMIT_MS, testOutputFolder } from './environment.mjs';

// How long ending an overrun may take: each picture and each browser context closed.
const END_STEP_MS = 10000;

const fileName = path.basename(process.argv[1] || 'e2e');
const sharedByFile = { contexts: new Set(), processes: new Set() };
const startedBy = new AsyncLocalStorage();
const suiteNames = [];

function ownerOfWhatStarts() {
  return startedBy.getStore() || sharedByFile;
}

// A browser context the running test (or the file) opened: pictured and closed on an overrun.
export function trackContext(context) {
  ownerOfWhatStarts().contexts.add(context);
}

// A child process the running test (or the file) started: killed on an overrun.
export function trackProcess(child) {
  ownerOfWhatStarts().processes.add(child);
}

function splitArguments(rest) {
  const fn = rest.pop();
  return { options: rest[0] || {}, fn };
}

export function describe(name, ...rest) {
  const { options, fn } = splitArguments(rest);
  return nodeTest.describe(name, options, (...args) => {
    suiteNames.push(name);
    try {
      return fn(...args);
    } finally {
      suiteNames.pop();
    }
  });
}

export function test(name, ...rest) {
  const { options, fn } = splitArguments(rest);
  const title = [...suiteNames, name].join(' › ');
  return nodeTest.test(name, { ...options, timeout: runnerTimeout() },
    (context) => withinLimit(title, { contexts: new Set(), processes: new Set() }, () => fn(context)));
}

function limitedHook(kind) {
  return (fn, options = {}) => {
    const title = [...suiteNames, `(${kind} hook)`].join(' › ');
    return nodeTest[kind]((context) => withinLimit(title, sharedByFile, () => fn(context)),
      { ...options, timeout: runnerTimeout() });
  };
}

export const before = limitedHook('before');
export const after = limitedHook('after');
export const beforeEach = limitedHook('beforeEach');
export const afterEach = limitedHook('afterEach');

// The runner's own limit, in case ending an overrun hangs too.
function runnerTimeout() {
  return TEST_LIMIT_MS + 4 * END_STEP_MS;
}

async function withinLimit(title, owned, body) {
  let timer;
  const overrun = new Promise((resolve, reject) => {
    timer = setTimeout(() => endOverrun(title, owned).then(reject), TEST_LIMIT_MS);
  });
  overrun.catch(() => {});
  try {
    return await Promise.race([startedBy.run(owned, body), overrun]);
  } finally {
    clearTimeout(timer);
  }
}

async function endOverrun(title, owned) {
  const ownedByAll = [owned, ...(owned === sharedByFile ? [] : [sharedByFile])];
  const contexts = ownedByAll.flatMap((group) => [...group.contexts]);
  const pictures = await picturesOf(title, contexts);
  const limit = `${fileName} › ${title} ran past its limit of ${TEST_LIMIT_MS / 1000} s`;
  const message = [limit, ...pictures.map((picture) => `screen: ${picture}`)].join('\n');
  process.stderr.write(`TIMED OUT: ${message}\n`);
  await Promise.all(contexts.map((context) => withinMs(context.close(), END_STEP_MS)));
  ownedByAll.forEach((group) => group.processes.forEach((child) => child.kill('SIGKILL')));
  return new Error(message);
}

async function picturesOf(title, contexts) {
  const folder = testOutputFolder();
  mkdirSync(folder, { recursive: true });
  const stem = `${fileName}--${title}`.replace(/[^\w.-]+/g, '_');
  const pictures = [];
  for (const page of contexts.flatMap((context) => context.pages())) {
    const picture = path.join(folder, `${stem}-${pictures.length + 1}.png`);
    try {
      await page.screenshot({ path: picture, timeout: END_STEP_MS });
      pictures.push(picture);
    } catch (failure) {
      pictures.push(`(none: ${failure.message.split('\n')[0]})`);
    }
  }
  return pictures;
}

// Waits for the promise, but no longer than the time given; what it ends in does not matter.
export function withinMs(promise, ms) {
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(resolve, ms);
  });
  return Promise.race([promise.catch(() => null), late]).finally(() => clearTimeout(timer));
}
