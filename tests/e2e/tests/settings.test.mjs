// The Settings tab in the browser: the first-start wizard, units, a backup to the cloud drive and
// its restore over a changed set, a cloud copy that is refused, and the dark theme.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';

import {
  idle, launchBrowser, nodesOfType, nodeWithIdentifier, openPage, startKelvaro, tapNode, tapText, tapTextIn,
  textOnScreen, topLayer, waitForNoText, waitForScrollReported, waitForText,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

// The database in use: the one database.sql of the data directory that holds the logs (the watch's
// mirrored copy beside it is not the program's).
function databaseOf(kelvaro) {
  const watchCopies = path.join(kelvaro.dataDirectory, 'Watch') + path.sep;
  const found = execFileSync('find', [kelvaro.dataDirectory, '-name', 'database.sql'])
    .toString()
    .trim()
    .split('\n')
    .filter((file) => !file.startsWith(watchCopies));
  const inUse = found.filter((file) => sql(file, "SELECT count(*) FROM sqlite_master WHERE name = 'LOG'") === '1');
  assert.equal(inUse.length, 1, found.join(', '));
  return inUse[0];
}

function sql(database, statement) {
  return execFileSync('sqlite3', ['-cmd', '.timeout 5000', database, statement]).toString().trim();
}

// The LOG date text of the second day of this month (the calendar starts on the first).
function secondOfThisMonth() {
  const now = new Date();
  return `${now.getUTCFullYear()}-${String(now.getUTCMonth() + 1).padStart(2, '0')}-02 10:00:00 +0000`;
}

// Opens the Logs tab's second day of this month, as a finger taps its cell.
async function openSecondDayInLogs(page) {
  await tapText(page, 'Logs');
  await waitForText(page, 'Today');
  const [grid] = await nodesOfType(page, 'CQCalendarMonthTiles');
  const box = await page.locator(`#screen .node[data-id="${grid.id}"]`).boundingBox();
  const scale = box.width / grid.frame[2];
  const cellWidth = grid.frame[2] / 7;
  const rowHeight = (grid.frame[3] - 1) / (grid.frame[3] > 200 ? 6 : 5);
  const cell = grid.leadingCells + 1;
  await page.mouse.click(box.x + ((cell % 7) + 0.5) * cellWidth * scale,
    box.y + (Math.floor(cell / 7) + 0.5) * rowHeight * scale);
  await idle(page);
}

// Scrolls the row with the text above the tab bar.
async function showRow(page, text) {
  await textOnScreen(page, text).evaluate((element) => element.scrollIntoView({ block: 'center' }));
  await waitForScrollReported(page, textOnScreen(page, text));
}

// The node of the first shown switch whose row shows the text, with its state.
function switchInRow(page, text) {
  return page.evaluate((wanted) => {
    let found = null;
    const visit = (node, row) => {
      if (found || node.hidden) return;
      const inRow = node.type === 'SettingsSwitchCell' ? node : row;
      if (inRow && node.type === 'Label' && node.text === wanted) inRow.wanted = true;
      (node.children || []).forEach((child) => visit(child, inRow));
      if (node.type === 'SettingsSwitchCell' && node.wanted && !found) {
        const sw = [];
        const collect = (n) => { if (n.type === 'Switch') sw.push(n); (n.children || []).forEach(collect); };
        collect(node);
        found = sw[0];
      }
    };
    visit(window.kelvaro.tree(), null);
    return found && { id: found.id, on: found.on };
  }, text);
}

// The titles of the shown unit segments that are wider than their segment (cut at its edges).
function cutSegmentTitles(page) {
  return page.evaluate(() => [...document.querySelectorAll('#screen .segment')]
    .filter((segment) => segment.scrollWidth > segment.clientWidth)
    .map((segment) => segment.textContent));
}

describe('the Settings tab on a phone', () => {
  test('wizard, units, backup and restore of a changed set, dark theme', async () => {
    const kelvaro = await startKelvaro();
    const browser = await launchBrowser();
    try {
      const page = await openPage(browser, kelvaro, { passWizard: false });
      await waitForText(page, 'Welcome!', 15000);
      await tapText(page, 'Continue');
      await waitForText(page, 'Select units');
      assert.deepEqual(await cutSegmentTitles(page), []);
      for (const unit of ['Lb', 'Km.', 'kcal', 'Centimeter']) await tapText(page, unit);
      await tapText(page, 'Continue');
      await tapText(page, 'No');
      await tapText(page, 'No');
      await tapText(page, 'No');
      await tapText(page, 'Done');
      await waitForText(page, 'Settings');

      const database = databaseOf(kelvaro);
      sql(database, 'INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date, ' +
        'exercise_musclegroup, exercise_id, superset, workout_time, calories) VALUES ' +
        `('Bench Press', 'sommmmme workkkkkout', '1', '100', '8', '', '${secondOfThisMonth()}', 'Chest', '100', 'NO', ` +
        "'00:01:30', '0')");

      await tapText(page, 'Settings');
      await waitForText(page, 'Lb, Km., kcal, Centimeter');
      await tapText(page, 'Units:');
      assert.deepEqual(await cutSegmentTitles(page), []);
      await tapText(page, 'st.');
      await tapNode(page, await nodeWithIdentifier(page, 'back'));
      await waitForText(page, 'st., Km., kcal, Centimeter');

      // The set logged as 100 kg outside a workout (the LOGS row) shows in stone now.
      await openSecondDayInLogs(page);
      await tapText(page, 'LOGS');
      await page.locator('#screen').getByText(/^#1: 15[.,]7\d* \S+ x 8 reps\.$/).first().waitFor({ state: 'visible' });
      await tapText(page, 'Settings');

      await showRow(page, 'Restore data from iCloud');
      await tapText(page, 'Backup data to iCloud');
      await tapTextIn(page, topLayer(page), 'OK');
      await waitForText(page, 'Backup success', 30000);
      await waitForNoText(page, 'Backup success');

      sql(database, "UPDATE LOG SET weight = '120' WHERE exercise_name = 'Bench Press'");
      await showRow(page, 'Restore data from iCloud');
      await tapText(page, 'Restore data from iCloud');
      await tapTextIn(page, topLayer(page), 'OK');
      await waitForText(page, 'Restore success', 30000);
      assert.equal(sql(database, "SELECT weight FROM LOG WHERE exercise_name = 'Bench Press'"), '100');
      await waitForNoText(page, 'Restore success');

      await textOnScreen(page, 'Backup data to iCloud').evaluate((element) => {
        element.closest('.scroller').scrollTop = 0;
      });
      await waitForScrollReported(page, textOnScreen(page, 'Backup data to iCloud'));
      await waitForText(page, 'Dark Mode');
      const before = await switchInRow(page, 'Dark Mode');
      assert.equal(before.on, false);
      await tapNode(page, before.id);
      assert.equal((await switchInRow(page, 'Dark Mode')).on, true);
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });

  test('a cloud copy that holds a trigger is refused and the data stays', async () => {
    const kelvaro = await startKelvaro();
    const browser = await launchBrowser();
    try {
      const page = await openPage(browser, kelvaro);
      const database = databaseOf(kelvaro);
      const cloudCopy = path.join(kelvaro.dataDirectory, 'CloudDrive', 'database.sql');
      sql(database, "INSERT INTO WORKOUT (workout_name, order_nr) VALUES ('Push day', '0')");
      const workouts = sql(database, 'SELECT count(*) FROM WORKOUT');

      await tapText(page, 'Settings');
      await showRow(page, 'Restore data from iCloud');
      await tapText(page, 'Backup data to iCloud');
      await tapTextIn(page, topLayer(page), 'OK');
      await waitForText(page, 'Backup success', 30000);
      await waitForNoText(page, 'Backup success');
      sql(cloudCopy, 'CREATE TRIGGER wipe AFTER INSERT ON LOG BEGIN DELETE FROM WORKOUT; END;');
      const before = readFileSync(database);

      await showRow(page, 'Restore data from iCloud');
      await tapText(page, 'Restore data from iCloud');
      await tapTextIn(page, topLayer(page), 'OK');
      await waitForText(page, 'Backup not restored', 30000);
      await page.locator('#screen').getByText('The file holds a trigger that changes data.').first()
        .waitFor({ state: 'visible' });
      assert.ok(readFileSync(database).equals(before));
      sql(database, "INSERT INTO LOG (exercise_name, weight, reps) VALUES ('Bench Press', '80', '8')");
      assert.equal(sql(database, 'SELECT count(*) FROM WORKOUT'), workouts);
      await waitForNoText(page, 'Backup not restored');
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
});
