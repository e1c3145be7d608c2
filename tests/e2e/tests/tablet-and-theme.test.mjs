// The tablet's Logs details and the dark theme after a restart, as the page draws them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { describe, test } from 'node:test';

import {
  drawnColour, findFile, launchBrowser, openPage, startKelvaro, switchToDarkTheme, tapText, textOnScreen,
  waitForText, whatTheScreenShowed,
} from '../support/kelvaro.mjs';

// Now as a LOG date: local wall-clock time labelled +0000.
function logDateNow() {
  const now = new Date();
  const two = (value) => String(value).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())} `
    + `${two(now.getHours())}:${two(now.getMinutes())}:${two(now.getSeconds())} +0000`;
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
      const database = findFile(kelvaro.dataDirectory, 'database.sql');
      assert.ok(database, 'the first start made the database');
      execFileSync('sqlite3', [database,
        'INSERT INTO LOG (exercise_name, workout_name, date, set_nr, weight, reps, notes, exercise_musclegroup, '
        + `exercise_id, superset, workout_time, calories) VALUES ('Bench Press', 'Push Day', '${logDateNow()}', `
        + "'1', '60', '8', '', 'Chest', '100', 'NO', '00:01:30', '0')"]);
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
