// Walks the screens of a week's use in the real kelvaro in headless Chromium, each screen 20
// times, and prints per screen the 50th and 95th percentile of the time the program took from
// each event's arrival to its tree being ready (as the developer panel tells), against the goal
// of 50 ms, and the same of the whole round trip the page saw, with the first round (pictures
// and fonts not yet loaded) on its own. Less dependent on the machine's load, it also prints the
// medians of the size of the answers and of the page's own script, style and layout time.
// Usage: node bench/screen-times.mjs [rounds]   (needs build/kelvaro and tests/e2e/node_modules)
import {
  addChestExercises, closeSharedChromium, createWorkout, idle, launchBrowser, nodeWithIdentifier, nodesOfType,
  openPage, rawRequest, startKelvaro, tapNode, tapText, tapTextIn, topLayer, turnWheelTo, typeInto, waitForText,
  wheelIn, whatTheScreenShowed,
} from '../tests/e2e/support/kelvaro.mjs';

const GOAL_MS = 50;
const rounds = Number(process.argv[2] || 20);

async function panel(kelvaro) {
  const answer = await rawRequest(kelvaro, '/api/panel', {
    headers: { Host: `127.0.0.1:${kelvaro.port}`, 'X-Kelvaro-Token': kelvaro.token },
  });
  return JSON.parse(answer.body);
}

// The nearest-rank percentile.
function percentile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.max(1, Math.ceil(share * sorted.length)) - 1];
}

const programTimes = new Map();
const pageTimes = new Map();
const answerSizes = new Map();
const scriptTimes = new Map();
const layoutTimes = new Map();

function note(map, screen, value) {
  if (!map.has(screen)) map.set(screen, []);
  map.get(screen).push(value);
}

// The middle of what the locator finds, once it stopped moving (a screen sliding in).
async function settledMiddle(locator) {
  await locator.waitFor({ state: 'visible' });
  let box = await locator.boundingBox();
  for (let step = 0; step < 30; step += 1) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    const again = await locator.boundingBox();
    if (again && box && again.x === box.x && again.y === box.y) break;
    box = again;
  }
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// The page's own time so far, in milliseconds: running script, and working out styles and layout.
async function pageWork(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const seconds = (name) => metrics.find((metric) => metric.name === name)?.value || 0;
  return { script: seconds('ScriptDuration') * 1000, layout: (seconds('LayoutDuration') + seconds('RecalcStyleDuration')) * 1000 };
}

async function watchPageWork(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  return cdp;
}

// The bytes of the trees the page received since the resource timings were cleared.
function answeredBytes(page) {
  return page.evaluate(() => performance.getEntriesByType('resource')
    .filter((entry) => /\/api\/(event|tree)/.test(entry.name))
    .reduce((sum, entry) => sum + entry.decodedBodySize, 0));
}

// Clicks the middle of what the locator finds and keeps the time the program took over the
// events the click sent (their sum), the time from the click until the page had drawn the
// answer, the answer's size and the page's own work.
async function tapMeasured(page, kelvaro, screen, locator) {
  const { x, y } = await settledMiddle(locator);
  const before = (await panel(kelvaro)).eventTimes.count;
  const workBefore = await pageWork(cdp);
  await page.evaluate(() => performance.clearResourceTimings());
  const start = performance.now();
  await page.mouse.click(x, y);
  await idle(page);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  note(pageTimes, screen, performance.now() - start);
  const workAfter = await pageWork(cdp);
  note(answerSizes, screen, (await answeredBytes(page)) / 1024);
  note(scriptTimes, screen, workAfter.script - workBefore.script);
  note(layoutTimes, screen, workAfter.layout - workBefore.layout);
  const times = (await panel(kelvaro)).eventTimes;
  const events = times.latest.filter((event) => event.sequence > before);
  note(programTimes, screen, events.reduce((sum, event) => sum + event.milliseconds, 0));
}

function textLocator(page, text) {
  return page.locator('#screen').getByText(text, { exact: true }).first();
}

function nodeLocator(page, id) {
  return page.locator(`#screen .node[data-id="${id}"]`);
}

async function tabs(page, kelvaro) {
  for (const tab of ['Workouts', 'Exercises', 'Logs', 'Body Stats', 'Settings']) {
    await tapMeasured(page, kelvaro, `tab ${tab}`, textLocator(page, tab));
  }
}

async function workoutAndSetLogging(page, kelvaro, round) {
  await tapText(page, 'Workouts');
  await tapMeasured(page, kelvaro, 'workout detail', textLocator(page, 'Push Day'));
  const pencil = await accessoryOfRow(page, exercises[0]);
  await tapMeasured(page, kelvaro, 'set logging', nodeLocator(page, pencil));
  const weight = page.locator('#screen input').nth(0);
  await weight.click();
  await idle(page);
  await weight.fill(String(40 + round));
  await idle(page);
  await typeInto(page, 'reps.', '10');
  const save = await nodeWithIdentifier(page, 'addLogButton');
  await tapMeasured(page, kelvaro, 'set logging Save', nodeLocator(page, save));
  await tapText(page, '‹ Back');
  await tapText(page, '‹ Workouts');
}

async function bodyValueWheel(page, kelvaro) {
  await tapText(page, 'Body Stats');
  await tapText(page, 'Weight');
  await tapText(page, '+');
  const field = await nodeWithIdentifier(page, 'entryValue');
  await tapMeasured(page, kelvaro, 'body value wheel', nodeLocator(page, field));
  await page.locator('#screen [data-type="PickerView"]').first().waitFor();
  await tapText(page, 'Cancel');
  await page.locator('#screen .node[data-type="PresentationLayer"]').first().waitFor({ state: 'detached' });
}

async function graph(page, kelvaro) {
  await tapText(page, 'Body Stats');
  await tapText(page, 'Weight');
  await tapMeasured(page, kelvaro, 'graph', page.locator('#screen').getByText(/^80\.5 (Kg|Lb)$/).first());
  await page.locator('#screen [data-type="GraphIndicator"]').waitFor();
  await tapNode(page, await nodeWithIdentifier(page, 'closeGraph'));
  await page.locator('#screen [data-type="GraphView"]').waitFor({ state: 'detached' });
  await tapText(page, 'Body Stats');
}

async function language(page, kelvaro) {
  await tapText(page, 'Settings');
  await tapMeasured(page, kelvaro, 'Language', textLocator(page, 'Language'));
  await waitForText(page, 'Deutsch');
  await tapText(page, 'Settings');
}

async function exerciseEditorSave(page, kelvaro, round) {
  await tapText(page, 'Exercises');
  await tapText(page, 'Chest');
  await tapText(page, 'Edit');
  await tapText(page, '+');
  await waitForText(page, 'New Exercise');
  await typeInto(page, 'Enter Exercise Name', `Bench Variation ${round}`);
  await page.locator('#screen input[placeholder="Choose a muscle group"]').click();
  await idle(page);
  const picker = page.locator('#screen [data-type="PickerContainerView"]');
  await turnWheelTo(page, wheelIn(picker), 'Chest');
  await idle(page);
  await tapTextIn(page, picker, 'Done');
  await tapMeasured(page, kelvaro, 'exercise editor Save', textLocator(page, 'Save'));
  await tapText(page, '‹ Muscle Group');
}

async function wizard(page, kelvaro) {
  await tapText(page, 'Workouts');
  await tapMeasured(page, kelvaro, 'wizard', textLocator(page, 'Create your personal workout'));
  await waitForText(page, 'Personal Workout');
  await tapTextIn(page, topLayer(page), 'Cancel');
  await page.locator('#screen .node[data-type="PresentationLayer"]').first().waitFor({ state: 'detached' });
}

async function calendar(page, kelvaro) {
  await tapText(page, 'Logs');
  await waitForText(page, 'Today');
  const [monthView] = await nodesOfType(page, 'CQCalendarMonthView');
  const previous = monthView.children.filter((node) => node.type === 'Button')[0].id;
  await tapMeasured(page, kelvaro, 'calendar month', nodeLocator(page, previous));
  await tapMeasured(page, kelvaro, 'calendar Today', textLocator(page, 'Today'));
}

let exercises = [];

// The id of the button of the table cell that shows the text.
function accessoryOfRow(page, text) {
  return page.evaluate((wanted) => {
    let found = null;
    const shows = (node) => node.text === wanted || (node.children || []).some(shows);
    const buttonIn = (node) => (node.type.endsWith('Button') ? node.id :
      (node.children || []).map(buttonIn).find((id) => id !== null) ?? null);
    const visit = (node) => {
      if (found !== null || node.hidden) return;
      if (node.type.endsWith('TableViewCell') && shows(node)) found = buttonIn(node);
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return found;
  }, text);
}

async function prepare(page) {
  await tapText(page, 'Workouts');
  await waitForText(page, 'Create your personal workout');
  await createWorkout(page, 'Push Day');
  await tapText(page, 'Push Day');
  await tapTextIn(page, topLayer(page), 'Allow');
  exercises = await addChestExercises(page, 2);
  await tapText(page, 'Done');
  await tapText(page, 'Workouts');
  // The body values ask once for the health store.
  await tapText(page, 'Body Stats');
  await tapTextIn(page, topLayer(page), 'Allow');
  // One weight, for the graph.
  await tapText(page, 'Weight');
  await tapText(page, '+');
  await tapNode(page, await nodeWithIdentifier(page, 'entryValue'));
  const wheels = page.locator('#screen [data-type="PickerView"]');
  await turnWheelTo(page, wheelIn(wheels, 0), 80);
  await turnWheelTo(page, wheelIn(wheels, 1), 5);
  await tapText(page, 'Save');
  await page.locator('#screen .node[data-type="PresentationLayer"]').first().waitFor({ state: 'detached' });
  await tapText(page, 'Body Stats');
}

function report() {
  const rows = [['screen', 'p50 ms', 'p95 ms', 'goal', 'page p50', 'page p95', 'first', 'answer KB', 'script', 'layout']];
  for (const [screen, values] of programTimes) {
    const p95 = percentile(values, 0.95);
    const median = (map) => percentile(map.get(screen), 0.5);
    rows.push([screen, percentile(values, 0.5).toFixed(1), p95.toFixed(1), p95 <= GOAL_MS ? 'met' : 'MISSED',
      median(pageTimes).toFixed(0), percentile(pageTimes.get(screen), 0.95).toFixed(0), pageTimes.get(screen)[0].toFixed(0),
      median(answerSizes).toFixed(1), median(scriptTimes).toFixed(1), median(layoutTimes).toFixed(1)]);
  }
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
  for (const row of rows) {
    console.log(row.map((cell, column) => (column === 0 ? cell.padEnd(widths[column]) : cell.padStart(widths[column])))
      .join('  '));
  }
  console.log(`${rounds} rounds; program time = arrival of each event to its tree being ready, summed over ` +
    `the events of the step; goal p95 <= ${GOAL_MS} ms; page = click to the drawn answer, first = first round; ` +
    'answer KB, script and layout (with styles, ms) of the page: medians');
}

const kelvaro = await startKelvaro();
const browser = await launchBrowser({ width: 1280, height: 900 });
let page = null;
let cdp = null;
try {
  page = await openPage(browser, kelvaro);
  cdp = await watchPageWork(page);
  await prepare(page);
  const walks = [tabs, workoutAndSetLogging, bodyValueWheel, graph, language, exerciseEditorSave, wizard, calendar];
  for (let round = 0; round < rounds; round += 1) {
    for (const walk of walks) {
      process.stderr.write(`round ${round + 1}: ${walk.name}\r`);
      await walk(page, kelvaro, round);
    }
  }
  report();
} catch (failure) {
  failure.message += await whatTheScreenShowed(page, kelvaro);
  throw failure;
} finally {
  await browser.close();
  await closeSharedChromium();
  await kelvaro.stop();
  kelvaro.remove();
}
