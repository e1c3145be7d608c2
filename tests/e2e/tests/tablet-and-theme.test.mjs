// The tablet's Logs details and the dark theme after a restart, as the page draws them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';

import {
  controllerShown, drawnColour, findFile, idle, launchBrowser, nodesOfType, openPage, startKelvaro, switchToDarkTheme,
  tapNode, tapText, tapTextIn, textOnScreen, topLayer, waitForNoText, waitForText, whatTheScreenShowed,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

// Now as a LOG date: local wall-clock time labelled +0000.
function logDateNow() {
  const now = new Date();
  const two = (value) => String(value).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())} `
    + `${two(now.getHours())}:${two(now.getMinutes())}:${two(now.getSeconds())} +0000`;
}

// Adds the sets, as [exercise, workout, set, kilograms, reps, muscle group, exercise id, superset,
// time], at the moment given as a LOG date; kelvaro must not run meanwhile.
function insertSets(kelvaro, date, sets) {
  const database = findFile(kelvaro.dataDirectory, 'database.sql');
  assert.ok(database, 'the first start made the database');
  const rows = sets.map(([exercise, workout, set, kilograms, reps, group, id, superset, time]) =>
    `('${exercise}', '${workout}', '${date}', '${set}', '${kilograms}', '${reps}', '', '${group}', '${id}', `
    + `'${superset}', '${time}', '0')`);
  execFileSync('sqlite3', [database,
    'INSERT INTO LOG (exercise_name, workout_name, date, set_nr, weight, reps, notes, exercise_musclegroup, '
    + `exercise_id, superset, workout_time, calories) VALUES ${rows.join(', ')}`]);
}

// Starts kelvaro, lets the steps prepare its installation, restarts it on the same data and runs
// the checks on its page; ends both afterwards.
async function withRestart({ args = [], viewport }, prepare, check) {
  const first = await startKelvaro({ args });
  const browser = await launchBrowser(viewport);
  let page = null;
  let shown = first;
  try {
    page = await openPage(browser, first);
    await prepare(page, first);
    await page.close();
    page = null;
    await first.stop();
    const again = await startKelvaro({ args, dataDirectory: first.dataDirectory });
    shown = again;
    try {
      page = await openPage(browser, again);
      await check(page, again);
    } finally {
      await again.stop();
    }
  } catch (failure) {
    failure.message += await whatTheScreenShowed(page, shown);
    throw failure;
  } finally {
    await browser.close();
    await first.stop();
    first.remove();
  }
}

describe('the tablet', () => {
  test('the Logs details show their totals inside their pane', async () => {
    await withRestart({ args: ['--device', 'tablet'], viewport: { width: 1100, height: 820 } }, async (page, kelvaro) => {
      await waitForText(page, 'Logs');
      await kelvaro.stop();
      insertSets(kelvaro, logDateNow(), [['Bench Press', 'Push Day', 1, 60, 8, 'Chest', 100, 'NO', '00:01:30']]);
    }, async (page) => {
      await tapText(page, 'Logs');
      await waitForText(page, 'Volume');
      const screen = await page.locator('#screen').boundingBox();
      const calendar = await textOnScreen(page, 'Today').boundingBox();
      for (const title of ['Exercises', 'Sets', 'Repetitions', 'Volume', 'Time']) {
        const box = await textOnScreen(page, title).boundingBox();
        assert.ok(box.x > calendar.x + calendar.width, `${title} shows beside the calendar`);
        assert.ok(box.x + box.width <= screen.x + screen.width + 0.5,
          `${title} ends at ${box.x + box.width}, inside the screen's ${screen.x + screen.width}`);
      }
    });
  });

  test('the Logs details list the day, then one workout, and open set logging and the graph beside it', async () => {
    await withRestart({ args: ['--device', 'tablet'], viewport: { width: 1100, height: 820 } }, async (page, kelvaro) => {
      await waitForText(page, 'Logs');
      await kelvaro.stop();
      insertSets(kelvaro, logDateNow(), [
        ['Bench Press', 'Push Day', 1, 60, 8, 'Chest', 100, 'NO', '00:01:30'],
        ['Bench Press', 'Push Day', 2, 62.5, 6, 'Chest', 100, 'YES', '00:03:00'],
        ['Back Squat', 'Leg Day', 1, 100, 5, 'Legs', 200, 'NO', '00:00:45'],
      ]);
    }, async (page) => {
      const squatSet = '#1: 220.462 Lb x 5 reps.';
      const secondBenchSet = '#2: 137.789 Lb x 6 reps.';
      const squatHeader = page.locator('#screen').getByText(/^\s*Back Squat$/).first();
      await tapText(page, 'Logs');
      // The day: one section per exercise, whatever its workout, under the day's totals.
      await waitForText(page, squatSet);
      await waitForText(page, secondBenchSet);
      await waitForText(page, '#1: 132.277 Lb x 8 reps.');
      await waitForText(page, '45 Sec');
      await squatHeader.waitFor({ state: 'visible' });
      await waitForText(page, '2987 Lb');

      // One workout of the day: its sets only, and its totals.
      await tapText(page, 'Push Day');
      await waitForNoText(page, squatSet);
      await squatHeader.waitFor({ state: 'hidden' });
      await waitForText(page, secondBenchSet);
      await waitForText(page, '1885 Lb');

      // A set opens set logging for that exercise in a popover beside the list.
      await tapText(page, secondBenchSet);
      await waitForText(page, 'Health Access');
      await tapTextIn(page, topLayer(page), 'Allow');
      await waitForNoText(page, 'Health Access');
      assert.ok(await controllerShown(page, 'ExerciseAddLogViewController'), 'set logging is open');
      assert.ok(await controllerShown(page, 'LogExerciseViewController'), 'the details stay beside it');
      // A tap beside the popover closes it.
      const month = await page.locator('#screen').getByText(/^\S+ \d{4}$/).first().boundingBox();
      await page.mouse.click(month.x + month.width / 2, month.y + month.height / 2);
      await idle(page);
      await page.waitForFunction(() => {
        const has = (node) => !node.hidden && (node.controller === 'ExerciseAddLogViewController'
          || (node.children || []).some(has));
        return !has(window.kelvaro.tree());
      });

      // The section header opens the exercise's graph.
      const [header] = (await nodesOfType(page, 'Button')).filter((node) => !node.hidden && node.title === 'Bench Press');
      await tapNode(page, header.id);
      await page.waitForFunction(() => {
        const has = (node) => !node.hidden && (node.controller === 'GraphController' || (node.children || []).some(has));
        return has(window.kelvaro.tree());
      });
    });
  });
});

describe('the dark theme', () => {
  test('after a restart the tab bar is drawn dark on every tab', async () => {
    await withRestart({}, async (page) => {
      await switchToDarkTheme(page);
      await waitForText(page, 'Dark Mode');
    }, async (page) => {
      for (const tab of ['Exercises', 'Logs', 'Settings']) {
        await tapText(page, tab);
        assert.equal(await page.locator('#screen .node[data-type="PresentationLayer"]').count(), 0,
          'nothing lies over the tab bar');
        const bar = await page.locator('#screen .node[data-type="TabBar"]').first().boundingBox();
        const colour = await drawnColour(page, { x: bar.x + 2, y: bar.y + bar.height - 2 });
        assert.ok(colour.every((channel) => channel < 60), `the tab bar under ${tab} is drawn ${colour}`);
      }
    });
  });
});
