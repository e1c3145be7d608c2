// Helpers of the browser tests: start the real kelvaro in a fresh data directory, open its page
// in headless Chromium, find and tap what the screen shows.
import { spawn, spawnSync } from 'node:child_process';
import {
  closeSync, mkdirSync, mkdtempSync, openSync, readdirSync, rmSync, statfsSync, writeFileSync, writeSync,
} from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import zlib from 'node:zlib';

import { chromium } from 'playwright-core';

import { chromiumPath, kelvaroPath, testOutputFolder } from './environment.mjs';
import { after, trackContext, trackProcess, withinMs } from './watchdog.mjs';

const START_TIMEOUT_MS = 30000;
const STOP_TIMEOUT_MS = 10000;
const ANSWER_TIMEOUT_MS = 30000;
const READY_LINE = /^Kelvaro: (http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]{64}))$/;

// Starts kelvaro with --port 0 and a fresh data directory (or, for a restart, the one an earlier
// start made); resolves once it printed its address. The data directory lies in a temporary
// folder of its own, so remove() also removes what kelvaro keeps beside it (its keychain folder).
// With openFileLimit, kelvaro runs under that soft and hard limit of open files.
export async function startKelvaro({ args = [], dataDirectory, openFileLimit } = {}) {
  const folder = dataDirectory ? temporaryFolderOf(dataDirectory) : mkdtempSync(path.join(os.tmpdir(), 'kelvaro-e2e-'));
  const directory = dataDirectory || path.join(folder, 'data');
  mkdirSync(directory, { recursive: true });
  const command = [kelvaroPath(), '--data-dir', directory, '--port', '0', ...args];
  const limited = openFileLimit ? ['prlimit', `--nofile=${openFileLimit}:${openFileLimit}`, '--', ...command] : command;
  const child = spawn(limited[0], limited.slice(1), {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  trackProcess(child);
  let errors = '';
  child.stderr.on('data', (chunk) => {
    errors += chunk;
  });
  const lines = createInterface({ input: child.stdout });
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error('kelvaro printed no address in time'));
    }, START_TIMEOUT_MS);
    lines.on('line', (line) => {
      const match = READY_LINE.exec(line);
      if (match) {
        clearTimeout(timer);
        resolve({ url: match[1], port: Number(match[2]), token: match[3] });
      }
    });
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`kelvaro ended with ${code ?? signal} before it was ready: ${errors}`));
    });
    child.on('error', (failure) => {
      clearTimeout(timer);
      reject(failure);
    });
  });
  return {
    ...address,
    process: child,
    dataDirectory: directory,
    // A fresh installation shows the set-up wizard once its first start has built the database.
    wizardDue: !dataDirectory,
    errors: () => errors,
    // Ends kelvaro with SIGTERM and resolves to its exit code.
    stop: () => stopProcess(child),
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}

// A fresh data directory on a file system of its own (tmpfs) of the given size, so that kelvaro's
// writes there run out of space as on a full disk; null where mounting is not allowed (it needs
// root). unmount() before the kelvaro started on it is removed.
export function smallDataDirectory(megabytes) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'kelvaro-e2e-'));
  const directory = path.join(folder, 'data');
  mkdirSync(directory);
  const mount = spawnSync('mount', ['-t', 'tmpfs', '-o', `size=${megabytes}m`, 'tmpfs', directory], { stdio: 'ignore' });
  if (mount.status !== 0) {
    rmSync(folder, { recursive: true, force: true });
    return null;
  }
  const filler = path.join(directory, 'filler');
  return {
    dataDirectory: directory,
    // Fills the file system with a file of its own until only about the given bytes are free.
    leaveFree: (bytes) => {
      const { bavail, bsize } = statfsSync(directory);
      const block = Buffer.alloc(64 * 1024, 1);
      const file = openSync(filler, 'a');
      try {
        for (let left = bavail * bsize - bytes; left > 0; left -= block.length) {
          writeSync(file, block, 0, Math.min(left, block.length));
        }
      } finally {
        closeSync(file);
      }
    },
    freeSpace: () => rmSync(filler, { force: true }),
    unmount: () => spawnSync('umount', ['--lazy', directory], { stdio: 'ignore' }),
  };
}

function temporaryFolderOf(dataDirectory) {
  const folder = path.dirname(dataDirectory);
  if (!path.basename(folder).startsWith('kelvaro-e2e-')) {
    throw new Error(`${dataDirectory} was not made by startKelvaro`);
  }
  return folder;
}

function stopProcess(child) {
  if (hasEnded(child)) {
    return Promise.resolve(child.exitCode ?? child.signalCode);
  }
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error('kelvaro did not end after SIGTERM'));
    }, STOP_TIMEOUT_MS);
    child.once('exit', (code, signal) => {
      clearTimeout(timer);
      resolve(code === null ? signal : code);
    });
    child.kill('SIGTERM');
  });
}

// A process that was killed by a signal has no exit code, only the signal.
function hasEnded(child) {
  return child.exitCode !== null || child.signalCode !== null;
}

let chromiumOfThisFile = null;

// One headless Chromium serves the tests of a file (the runner gives each file a process of its
// own), started when a test first asks for it and ended after the file's last test.
async function sharedChromium() {
  if (chromiumOfThisFile === null || !(await chromiumOfThisFile).isConnected()) {
    chromiumOfThisFile = chromium.launch({
      executablePath: chromiumPath(),
      headless: true,
      args: [
        '--headless',
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    });
  }
  return chromiumOfThisFile;
}

// Ends the shared Chromium: the runner's hook does after a file's last test, a script that is
// no test file does itself when it is done.
export async function closeSharedChromium() {
  if (chromiumOfThisFile === null) return;
  const launched = chromiumOfThisFile;
  chromiumOfThisFile = null;
  await withinMs(launched.then((browser) => browser.close()), STOP_TIMEOUT_MS);
}

after(() => closeSharedChromium());

// A browser of the test's own: a fresh context (profile, cookies, storage) in the file's Chromium.
// touch gives it a touch screen, as a phone's or a tablet's browser has; deviceScaleFactor draws
// each CSS pixel with that many (a window zoomed to 200% is half its size in CSS pixels, with 2).
export async function launchBrowser(viewport = { width: 1280, height: 900 }, { touch = false, deviceScaleFactor } = {}) {
  const context = await (await sharedChromium()).newContext({ viewport, hasTouch: touch, deviceScaleFactor });
  trackContext(context);
  return { context, close: () => context.close() };
}

// The set-up wizard's buttons in the languages the tests run kelvaro in.
const WIZARD_BUTTONS = {
  en: { next: 'Continue', no: 'No', done: 'Done' },
  de: { next: 'Weiter', no: 'Nein', done: 'Fertig' },
};

// Opens kelvaro's page and waits until it has drawn the first tree.
// A fresh installation's set-up wizard is answered with its defaults unless passWizard is false;
// language names the language kelvaro was started in.
export async function openPage(browser, kelvaro, { passWizard = true, language = 'en' } = {}) {
  const page = await browser.context.newPage();
  await page.goto(kelvaro.url);
  await page.waitForFunction(() => window.kelvaro && window.kelvaro.tree() !== null);
  if (passWizard) {
    await passSetupWizard(page, WIZARD_BUTTONS[language], { awaitIt: kelvaro.wizardDue });
    kelvaro.wizardDue = false;
  }
  return page;
}

function treeHasType(page, type) {
  return page.evaluate((wanted) => {
    const has = (node) => !node.hidden && (node.type === wanted || (node.children || []).some(has));
    const tree = window.kelvaro.tree();
    return tree !== null && has(tree);
  }, type);
}

// A fresh installation shows the set-up wizard over the tabs once they are built and its first
// start has built the database, which a loaded machine draws out: awaitIt waits for it. This
// answers it with the defaults (no health exchange, no calories, no notifications) and closes it.
export async function passSetupWizard(page, buttons = WIZARD_BUTTONS.en, { awaitIt = false } = {}) {
  const tabsShown = async () => (await treeHasType(page, 'TabBar')) || (await treeHasType(page, 'SplitViewController'));
  const shown = async () => (await tabsShown()) && (!awaitIt || (await treeHasType(page, 'IntroView')));
  for (let waited = 0; waited < 30000 && !(await shown()); waited += 100) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (!(await treeHasType(page, 'IntroView'))) return;
  await tapText(page, buttons.next);
  await tapText(page, buttons.next);
  if (await treeHasType(page, 'VXHealthTransferView')) await tapText(page, buttons.no);
  await tapText(page, buttons.no);
  await tapText(page, buttons.no);
  await tapText(page, buttons.done);
  await page.waitForFunction(() => {
    const has = (node) => !node.hidden && (node.type === 'IntroView' || (node.children || []).some(has));
    return !has(window.kelvaro.tree());
  });
}

// What shows exactly this text on the screen: a label, a button title, a tab.
export function textOnScreen(page, text) {
  return page.locator('#screen').getByText(text, { exact: true }).first();
}

export async function waitForText(page, text, timeout = 10000) {
  await textOnScreen(page, text).waitFor({ state: 'visible', timeout });
}

// Taps the middle of what shows the text, as a finger would, and waits until the program has
// answered.
export async function tapText(page, text) {
  await waitForText(page, text);
  const { x, y } = await middleOf(textOnScreen(page, text));
  await page.mouse.click(x, y);
  await idle(page);
}

// Taps the text inside a part of the screen, e.g. the topmost presented layer, where the same
// text may show elsewhere too.
export async function tapTextIn(page, container, text) {
  const { x, y } = await middleOf(container.getByText(text, { exact: true }).first());
  await page.mouse.click(x, y);
  await idle(page);
}

// The screen presented last (an alert, a picker, a cropper).
export function topLayer(page) {
  return page.locator('#screen .node[data-type="PresentationLayer"]').last();
}

// Waits until the events sent have been answered.
export function idle(page) {
  return page.evaluate((limit) => Promise.race([
    window.kelvaro.idle(),
    new Promise((resolve, reject) => setTimeout(() => reject(new Error('the program did not answer the events')), limit)),
  ]), ANSWER_TIMEOUT_MS);
}

// Starts looking for the text on the screen before what shows it is done; shown(timeout) then
// waits until it has been seen. An observer in the page notes the text as soon as the page draws
// it, so a short message that comes and goes while the walk still awaits the answer to the tap
// that caused it (a loaded machine answers late) is seen all the same.
export async function watchForText(page, text) {
  const watch = await page.evaluateHandle((wanted) => {
    const screen = document.querySelector('#screen');
    let observer = null;
    const seen = new Promise((resolve) => {
      const look = () => {
        if (!screen.innerText.includes(wanted)) return;
        observer?.disconnect();
        resolve();
      };
      observer = new MutationObserver(look);
      observer.observe(screen, { childList: true, subtree: true, characterData: true, attributes: true });
      look();
    });
    return { seen };
  }, text);
  return {
    shown: async (timeout) => {
      try {
        await page.evaluate(([{ seen }, limit]) => Promise.race([
          seen,
          new Promise((resolve, reject) => setTimeout(() => reject(new Error('not seen')), limit)),
        ]), [watch, timeout]);
      } catch (failure) {
        failure.message = `"${text}" not shown within ${timeout} ms: ${failure.message}`;
        throw failure;
      } finally {
        await watch.dispose();
      }
    },
  };
}

export async function waitForNoText(page, text, timeout = 10000) {
  await textOnScreen(page, text).waitFor({ state: 'hidden', timeout });
}

const SETTLE_STEP_MS = 100;
const SETTLE_STEPS = 30;

// Waits until every element the locator finds has stopped moving (a screen sliding in, a wheel
// turning a row into its band, a swiped row sliding aside).
export async function waitUntilStill(locator) {
  const boxes = () => locator.evaluateAll((elements) => JSON.stringify(elements.map((element) => {
    const { x, y, width, height } = element.getBoundingClientRect();
    return [x, y, width, height];
  })));
  let before = await boxes();
  for (let step = 0; step < SETTLE_STEPS; step += 1) {
    await new Promise((resolve) => setTimeout(resolve, SETTLE_STEP_MS));
    const now = await boxes();
    if (now === before) return;
    before = now;
  }
  throw new Error(`${locator} kept moving`);
}

// The height of a wheel's chosen row once the wheel has stopped turning (its rows are squeezed
// while they turn).
export async function restingRowHeight(wheel) {
  const chosen = wheel.locator('[aria-selected="true"]');
  await waitUntilStill(chosen);
  return (await chosen.boundingBox()).height;
}

// The middle of what the locator finds, once it stopped moving (a screen sliding in).
export async function middleOf(locator) {
  await locator.waitFor({ state: 'visible' });
  let box = await locator.boundingBox();
  for (let step = 0; step < SETTLE_STEPS; step += 1) {
    await new Promise((resolve) => setTimeout(resolve, SETTLE_STEP_MS));
    const again = await locator.boundingBox();
    if (again && box && again.x === box.x && again.y === box.y) {
      break;
    }
    box = again;
  }
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Waits until the program has heard of the scroll the page made of the view holding what the
// locator finds: the view's content offset in the tree is where the page shows it scrolled.
export async function waitForScrollReported(page, locator) {
  await page.waitForFunction((element) => {
    const scroller = element.closest('.scroller');
    const id = scroller.parentElement.dataset.id;
    let node = null;
    const visit = (candidate) => {
      if (String(candidate.id) === id) node = candidate;
      if (!node) (candidate.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    if (!node) return false;
    const [top, left] = node.contentInset || [0, 0];
    const [x, y] = node.contentOffset || [0, 0];
    return Math.abs(scroller.scrollLeft - left - x) <= 1 && Math.abs(scroller.scrollTop - top - y) <= 1;
  }, await locator.elementHandle());
  await idle(page);
}

// Holds the page's requests whose addresses match the pattern until the returned function is
// called, as a busy program or machine would.
export async function holdRequests(page, pattern) {
  let release;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  await page.route(pattern, async (route) => {
    await released;
    await route.continue();
  });
  return release;
}

// Types the keys into the field in place of its text as one burst, no pause between them, while
// the program answers late: with the first keystroke's answer held until the burst is typed
// (every later keystroke is typed before any is answered) and meanwhile() has run, or with every
// answer slowed by answerDelayMs.
export async function typeBurst(page, field, keys, { answerDelayMs = null, meanwhile = async () => {} } = {}) {
  await field.click();
  await idle(page);
  await field.selectText();
  const pattern = '**/api/event';
  if (answerDelayMs === null) {
    const release = await holdRequests(page, pattern);
    await field.pressSequentially(keys);
    await meanwhile();
    release();
  } else {
    await page.route(pattern, async (route) => {
      await new Promise((resolve) => setTimeout(resolve, answerDelayMs));
      await route.continue();
    });
    await field.pressSequentially(keys, { delay: 5 });
  }
  await idle(page);
  await page.unroute(pattern);
}

// Answers the page's API in place of the program: the tree is treeFor(state), each event the page
// sends is kept and brings the state reduce(state, event) gives, and every picture is the PNG
// given. Resolves to the list of the events sent, in order.
export async function answerInPlaceOfProgram(page, { treeFor, state, reduce = (same) => same, picture = null }) {
  const events = [];
  let now = state;
  let version = 1;
  await page.route('**/api/**', async (route) => {
    const url = new URL(route.request().url());
    const answerTree = () => route.fulfill({
      status: 200,
      contentType: 'application/json',
      headers: { 'X-Kelvaro-Tree-Version': String(version) },
      body: JSON.stringify(treeFor(now)),
    });
    if (url.pathname === '/api/tree') {
      return answerTree();
    }
    if (url.pathname === '/api/event') {
      const event = JSON.parse(route.request().postData());
      events.push(event);
      now = reduce(now, event);
      version += 1;
      return answerTree();
    }
    if (url.pathname === '/api/updates') {
      return route.fulfill({ status: 200, contentType: 'text/event-stream', body: 'retry: 600000\n\n' });
    }
    if (url.pathname.startsWith('/api/image/') && picture !== null) {
      return route.fulfill({ status: 200, contentType: 'image/png', body: picture });
    }
    return route.fulfill({ status: 404 });
  });
  return events;
}

// Taps the middle of the view with that id in the tree.
export async function tapNode(page, id) {
  const { x, y } = await middleOf(page.locator(`#screen .node[data-id="${id}"]`));
  await page.mouse.click(x, y);
  await idle(page);
}

// Taps the text field or view showing that placeholder and types the text in place of its own.
export async function typeInto(page, placeholder, text) {
  const field = page.locator(`#screen input[placeholder="${placeholder}"]`);
  await field.click();
  await idle(page);
  await field.fill(text);
  await idle(page);
}

// Clicks the search bar on screen and types the text in place of its own.
export async function searchFor(page, text) {
  const field = page.locator('#screen [data-type="SearchBar"] input').first();
  await field.click();
  await idle(page);
  await field.fill(text);
  await idle(page);
}

// Holds a finger on the text until a long press (the firm press) is recognised, then lets go.
export async function longPress(page, text, holdMs = 800) {
  await waitForText(page, text);
  const { x, y } = await middleOf(textOnScreen(page, text));
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.waitForTimeout(holdMs);
  await page.mouse.up();
  await idle(page);
}

// Touches the page with a finger at the point, moves it to each of the points after it and lifts
// it, holding it still first for holdMs: real touch events, which the browser also takes as its
// own scrolling where the page lets it. The browser needs a touch screen (launchBrowser's touch).
export async function fingerAlong(page, points, { holdMs = 0 } = {}) {
  const touch = (type, point) => ({ type, touchPoints: point ? [point] : [] });
  const press = touch('touchStart', points[0]);
  const moves = [...points.slice(1).map((point) => touch('touchMove', point)), touch('touchEnd', null)];
  await withInput(page, 'Input.dispatchTouchEvent', async (dispatchTogether) => {
    if (holdMs > 0) {
      await dispatchTogether(madeAsByHand([press]));
      await page.waitForTimeout(holdMs);
      await dispatchTogether(madeAsByHand(moves));
    } else {
      await dispatchTogether(madeAsByHand([press, ...moves]));
    }
  });
  await idle(page);
}

// The finger's events stamped as made a frame apart up to now, as a hand makes them: sent close
// together, the browser would take a swipe for a fling, and the next tap for the fling's stop.
function madeAsByHand(events) {
  const now = Date.now();
  return events.map((event, index) => ({ ...event, timestamp: (now - (events.length - 1 - index) * FRAME_MS) / 1000 }));
}

const FRAME_MS = 16;

// Does the work with a function that sends input events to the browser one right after another,
// each without waiting for the answer to the one before: a gesture's moves then follow its press
// as a hand's do, however long a loaded machine takes to answer each event. One by one, the
// answers' round trips between a press and its first move could outlast the page's long press,
// which takes the press as held. A gesture's events share one session, which keeps its touch.
async function withInput(page, method, work) {
  const devTools = await page.context().newCDPSession(page);
  try {
    await work((events) => Promise.all(events.map((event) => devTools.send(method, event))));
  } finally {
    await devTools.detach();
  }
}

// Presses the mouse at the point, draws it by dx and dy in steps and lets go, as a hand drags.
export async function mouseDrag(page, { x, y }, dx, dy, steps = 10) {
  const mouse = (type, step, buttons) =>
    ({ type, x: x + (dx * step) / steps, y: y + (dy * step) / steps, button: 'left', buttons, clickCount: 1 });
  const moves = Array.from({ length: steps }, (unused, index) => mouse('mouseMoved', index + 1, 1));
  await page.mouse.move(x, y);
  await withInput(page, 'Input.dispatchMouseEvent',
    (dispatchTogether) => dispatchTogether([mouse('mousePressed', 0, 1), ...moves, mouse('mouseReleased', steps, 0)]));
  await idle(page);
}

// A finger drawn from the point by dx and dy in steps, as a hand swipes or drags.
export function fingerDrag(page, { x, y }, dx, dy, steps = 10) {
  const points = [{ x, y }];
  for (let step = 1; step <= steps; step += 1) points.push({ x: x + (dx * step) / steps, y: y + (dy * step) / steps });
  return fingerAlong(page, points);
}

// Swipes from the text to the left, as over a table row to show its buttons.
export async function swipeLeft(page, text, distance = 120) {
  await waitForText(page, text);
  await mouseDrag(page, await middleOf(textOnScreen(page, text)), -distance, 0, 8);
}

// The wheel of a picker (or date picker) inside a part of the screen, by its place from the left.
// Its rows are options named by their texts; rows turned out of sight show no text.
export function wheelIn(container, component = 0) {
  return container.locator('.wheel').nth(component);
}

// Turns the wheel to the row showing the text (or to the row of that number) as a person would:
// the mouse wheel brings the row within reach, a click on it turns it into the middle.
export async function turnWheelTo(page, wheel, row) {
  const target = typeof row === 'number'
    ? wheel.locator(`[data-row="${row}"]`)
    : wheel.getByRole('option', { name: row, exact: true, includeHidden: true });
  for (let attempt = 0; attempt < 10; attempt += 1) {
    const wanted = Number(await target.getAttribute('data-row'));
    const selected = Number(await wheel.locator('[aria-selected="true"]').getAttribute('data-row'));
    if (wanted === selected) return;
    await wheel.scrollIntoViewIfNeeded();
    // A picker slides in before its rows stand where a click finds them.
    await waitUntilStill(wheel);
    const rowBox = (await target.isVisible()) ? await target.boundingBox() : null;
    if (rowBox && rowBox.height > 0) {
      await page.mouse.click(rowBox.x + rowBox.width / 2, rowBox.y + rowBox.height / 2);
    } else {
      const box = await wheel.boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.wheel(0, (wanted - selected) * 100);
    }
    await idle(page);
  }
  throw new Error(`the wheel did not turn to ${row}`);
}

// A PNG file of one colour: {red, green, blue} of 0..255.
export function pngPicture(width, height, { red, green, blue }) {
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array(width).fill([red, green, blue]).flat())]);
  const pixels = zlib.deflateSync(Buffer.concat(Array(height).fill(row)));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', pixels), chunk('IEND', Buffer.alloc(0)),
  ]);
}

// The nodes of the tree the page shows last, of one type (e.g. "TabBar").
export function nodesOfType(page, type) {
  return page.evaluate((wanted) => {
    const found = [];
    const visit = (node) => {
      if (node.type === wanted) found.push(node);
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return found;
  }, type);
}

// A request to kelvaro's server with full control of the headers (fetch would set Host itself).
// The body is encoded before the connection is made: given as text, it would be encoded together
// with the head once connected, and the server closes a connection whose head does not come.
export function rawRequest(kelvaro, requestPath, { method = 'GET', headers = {}, body } = {}) {
  const bytes = body === undefined ? undefined : Buffer.from(body);
  return new Promise((resolve, reject) => {
    const length = bytes === undefined ? {} : { 'Content-Length': bytes.length };
    const request = http.request(
      { host: '127.0.0.1', port: kelvaro.port, path: requestPath, method, headers: { ...length, ...headers } },
      (response) => {
        let text = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => {
          text += chunk;
        });
        response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: text }));
      });
    request.on('error', reject);
    request.setTimeout(ANSWER_TIMEOUT_MS, () => request.destroy(new Error(`no answer to ${method} ${requestPath}`)));
    if (bytes !== undefined) {
      request.write(bytes);
    }
    request.end();
  });
}

// Whether a screen of that controller shows.
export function controllerShown(page, name) {
  return page.evaluate((wanted) => {
    let found = false;
    const visit = (node) => {
      if (node.hidden) return;
      if (node.controller === wanted) found = true;
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return found;
  }, name);
}

// The id of the first shown node with the accessibility identifier.
export function nodeWithIdentifier(page, identifier) {
  return page.evaluate((wanted) => {
    let found = null;
    const visit = (node) => {
      if (found || node.hidden) return;
      if (node.accessibilityIdentifier === wanted) found = node.id;
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return found;
  }, identifier);
}

// The first label text of each cell of the topmost table on screen, in order.
export function rowTexts(page) {
  return page.evaluate(() => {
    const tables = [];
    const visit = (node) => {
      if (node.hidden) return;
      if (node.type === 'TableView') tables.push(node);
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    const table = tables[tables.length - 1];
    return table.children.filter((node) => node.type.endsWith('TableViewCell')).map((cell) => {
      const texts = [];
      const collect = (node) => {
        if (node.type === 'Label' && node.text) texts.push(node.text);
        (node.children || []).forEach(collect);
      };
      collect(cell);
      return texts[0];
    });
  });
}

// Opens the workout's action menu and taps one of its items.
export async function openWorkoutMenu(page, item) {
  await tapNode(page, await nodeWithIdentifier(page, 'workoutMenu'));
  await tapText(page, item);
}

// Adds the first `count` chest exercises of the catalogue to the open workout and returns their names
// once the workout lists them.
export async function addChestExercises(page, count) {
  await openWorkoutMenu(page, 'Add Exercises');
  await tapText(page, 'Chest');
  await waitForText(page, 'Bench Press');
  const picked = (await rowTexts(page)).slice(0, count);
  for (const name of picked) await tapText(page, name);
  await tapText(page, 'Save');
  await tapText(page, 'Done');
  for (const name of picked) await waitForText(page, name);
  return picked;
}

// Makes a workout from the Workouts tab's + button.
export async function createWorkout(page, name) {
  await tapText(page, '+');
  await typeInto(page, 'enter workout name', name);
  await tapText(page, 'Save');
  await waitForText(page, name);
}

// The visible texts, a screenshot's path and the end of kelvaro's error output, for a failed step.
export async function whatTheScreenShowed(page, kelvaro) {
  const lines = [];
  if (page !== null && !page.isClosed()) {
    const texts = await page.evaluate(() => {
      const found = [];
      const visit = (node) => {
        if (node.hidden) return;
        if (node.text) found.push(node.text);
        if (node.title) found.push(node.title);
        (node.children || []).forEach(visit);
      };
      const tree = window.kelvaro.tree();
      if (tree) visit(tree);
      return found;
    }).catch((error) => [`(no tree: ${error.message})`]);
    lines.push(`screen texts: ${JSON.stringify(texts)}`);
    mkdirSync(testOutputFolder(), { recursive: true });
    const picture = path.join(testOutputFolder(), `failure-${process.pid}-${Date.now()}.png`);
    await page.screenshot({ path: picture }).then(() => lines.push(`screenshot: ${picture}`), () => {});
  }
  lines.push(`kelvaro stderr: ${kelvaro.errors().slice(-2000)}`);
  return `\n${lines.join('\n')}`;
}

// Runs the steps on the page of a fresh kelvaro in a fresh browser, and ends both afterwards.
// passWizard false leaves the set-up wizard to the steps; language starts kelvaro in that
// language and answers the wizard in it; touch gives the browser a touch screen.
export async function withKelvaro({ args = [], viewport, passWizard = true, language, touch } = {}, steps) {
  const kelvaro = await startKelvaro({ args: language ? [...args, '--language', language] : args });
  const browser = await launchBrowser(viewport, { touch });
  let page = null;
  try {
    page = await openPage(browser, kelvaro, { passWizard, language });
    await steps(page, kelvaro);
    await page.close();
  } catch (failure) {
    // The runner prints the stack, which holds the message as it was when the error was made.
    const screen = await whatTheScreenShowed(page, kelvaro);
    failure.message += screen;
    failure.stack = `${failure.stack}${screen}`;
    throw failure;
  } finally {
    await browser.close();
    await kelvaro.stop();
    kelvaro.remove();
  }
}

// The texts on the screen that do not show whole: every visible label whose lines its box cuts
// (more lines than it shows, or a line ended by "…") and every button title cut short, each as
// { text, wider, taller } with the points that do not show.
export function cutTexts(page) {
  return page.evaluate(() => {
    const cut = [];
    const texts = '#screen .text > span.lines, #screen .button-title, #screen .button-text';
    for (const text of document.querySelectorAll(texts)) {
      const shown = text.checkVisibility({ opacityProperty: true, visibilityProperty: true });
      if (!shown || text.textContent.trim() === '') continue;
      const wider = text.scrollWidth - text.clientWidth;
      const taller = text.scrollHeight - text.clientHeight;
      if (wider > 1 || taller > 1) cut.push({ text: text.textContent, wider, taller });
    }
    return cut;
  });
}

// The orange the program draws its tinted controls in, as the page shows it.
export const ORANGE = [239, 90, 40];

// Whether each of the colour's channels lies within the tolerance of the wanted colour's.
export function colourNear(colour, wanted, tolerance) {
  return colour.every((channel, index) => Math.abs(channel - wanted[index]) <= tolerance);
}

// The colour the page shows at a point of the window, as [red, green, blue] of 0..255: read from
// a screenshot, so whatever draws it (a colour, a picture, a canvas) counts.
export async function drawnColour(page, { x, y }) {
  const [colour] = await drawnColours(page, { x, y, width: 1, height: 1 });
  return colour;
}

// The colours of every pixel of a part of the window, row by row, each as drawnColour gives it.
export async function drawnColours(page, { x, y, width, height }) {
  const clip = { x: Math.round(x), y: Math.round(y), width: Math.max(1, Math.round(width)), height: Math.max(1, Math.round(height)) };
  const shot = await page.screenshot({ clip });
  return page.evaluate(async ({ source, width, height }) => {
    const picture = new Image();
    picture.src = source;
    await picture.decode();
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    const data = context.getImageData(0, 0, width, height).data;
    const colours = [];
    for (let at = 0; at < data.length; at += 4) colours.push([data[at], data[at + 1], data[at + 2]]);
    return colours;
  }, { source: `data:image/png;base64,${shot.toString('base64')}`, width: clip.width, height: clip.height });
}

// The path of the first file of that name below the directory, or null.
export function findFile(directory, name) {
  for (const entry of readdirSync(directory, { withFileTypes: true })) {
    const full = path.join(directory, entry.name);
    if (entry.isDirectory()) {
      const found = findFile(full, name);
      if (found) return found;
    } else if (entry.name === name) {
      return full;
    }
  }
  return null;
}

// Turns the Dark Mode switch of the Settings tab.
export async function switchToDarkTheme(page) {
  await tapText(page, 'Settings');
  await waitForText(page, 'Dark Mode');
  const [darkSwitch] = await page.evaluate(() => {
    const found = [];
    const visit = (node, row) => {
      const inRow = node.type === 'SettingsSwitchCell' ? node : row;
      if (inRow && node.type === 'Switch' && JSON.stringify(inRow).includes('Dark Mode')) found.push(node.id);
      (node.children || []).forEach((child) => visit(child, inRow));
    };
    visit(window.kelvaro.tree(), null);
    return found;
  });
  await tapNode(page, darkSwitch);
}

// Keeps a screenshot of the whole window under the name, in the folder KELVARO_SCREENSHOTS names
// (made when missing), so a person can look at what a test saw; without it nothing is kept.
export async function keepScreenshot(page, name) {
  if (process.env.KELVARO_SCREENSHOTS) keepPicture(name, await page.screenshot());
}

// Keeps a picture a test took earlier, as keepScreenshot does.
export function keepPicture(name, png) {
  const folder = process.env.KELVARO_SCREENSHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, `${name}.png`), png);
}

// Another process holding the database's write lock until release() is called.
export async function holdWriteLock(database) {
  const holder = spawn('sqlite3', [database], { stdio: ['pipe', 'pipe', 'inherit'] });
  trackProcess(holder);
  const ended = new Promise((resolve) => {
    holder.once('exit', resolve);
    holder.once('error', resolve);
  });
  const held = new Promise((resolve, reject) => {
    holder.stdout.on('data', (data) => {
      if (data.toString().includes('held')) resolve();
    });
    ended.then(() => reject(new Error('sqlite3 ended before it held the write lock')));
  });
  holder.stdin.write("BEGIN IMMEDIATE;\nSELECT 'held';\n");
  await held;
  return {
    release: async () => {
      if (!hasEnded(holder)) holder.stdin.end('ROLLBACK;\n.quit\n');
      await ended;
    },
  };
}

// The switch in the settings row that shows the text.
export function switchInRow(page, text) {
  return page.evaluate((wanted) => {
    let found = null;
    const visit = (node, row) => {
      if (found || node.hidden) return;
      const inRow = node.reuseIdentifier !== undefined ? node : row;
      if (inRow && node.type === 'Switch' && JSON.stringify(inRow).includes(`"text":"${wanted}"`)) found = node;
      (node.children || []).forEach((child) => visit(child, inRow));
    };
    visit(window.kelvaro.tree(), null);
    return found;
  }, text);
}
