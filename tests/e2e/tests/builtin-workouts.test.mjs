// Built-in workouts installed by URL commands: one given at start (--open-url), one sent to the
// running program (POST /api/openURL). Their exercises show in the Exercises tab; the Workouts
// tab does not list workouts yet, so their rows are read from the database file afterwards.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';

import { launchBrowser, openPage, rawRequest, startKelvaro, tapText, waitForText } from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

function databaseOf(kelvaro) {
  const found = execFileSync('find', [kelvaro.dataDirectory, '-name', 'database.sql', '-not', '-path', '*atch*'])
    .toString()
    .trim()
    .split('\n');
  assert.equal(found.length, 1, found.join(', '));
  return found[0];
}

function workoutRows(database) {
  const query =
    "SELECT workout_name || ':' || count(*) FROM WORKOUT WHERE workout_name IN ('Arms Routine', 'Chest Routine') " +
    'GROUP BY workout_name ORDER BY workout_name';
  return execFileSync('sqlite3', [database, query]).toString().trim().split('\n');
}

describe('built-in workouts', () => {
  test('two URL commands install their workouts once, with their exercises', async () => {
    const kelvaro = await startKelvaro({ args: ['--edition', 'torsa', '--open-url', 'kelvarovelde://insertroutine2'] });
    const browser = await launchBrowser();
    try {
      const page = await openPage(browser, kelvaro);
      await waitForText(page, 'Body Stats');
      for (let time = 0; time < 2; time += 1) {
        const answer = await rawRequest(kelvaro, '/api/openURL', {
          method: 'POST',
          headers: { 'X-Kelvaro-Token': kelvaro.token, 'Content-Type': 'application/json' },
          body: JSON.stringify({ url: 'kelvarovelde://insertroutinechest' }),
        });
        assert.equal(answer.status, 200, answer.body);
      }

      await tapText(page, 'Chest');
      await waitForText(page, 'Decline Machine Chest Press');
      await tapText(page, 'Workouts');
      await waitForText(page, 'Workouts');

      await page.close();
      assert.equal(await kelvaro.stop(), 0);
      assert.deepEqual(workoutRows(databaseOf(kelvaro)), ['Arms Routine:15', 'Chest Routine:7']);
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
});
