// The Logs tab in the browser: months paged, a marked day opened, its workout's details, set
// logging reopened for that day, and every set exported as CSV by mail; a day clicked while the
// page still awaits an answer.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

import {
  controllerShown, findFile, holdRequests, idle, launchBrowser, nodeWithIdentifier, openPage, startKelvaro, tapNode,
  tapText, tapTextIn, topLayer, waitForText, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

function twoDigits(value) {
  return String(value).padStart(2, '0');
}

// The LOG date text of a day of the month before the current one.
function dayOfLastMonth(day) {
  const now = new Date();
  const month = new Date(Date.UTC(now.getFullYear(), now.getMonth() - 1, day));
  return `${month.getUTCFullYear()}-${twoDigits(month.getUTCMonth() + 1)}-${twoDigits(day)} 08:30:00 +0000`;
}

// The first node of the type in the tree.
function nodeOfType(page, type) {
  return page.evaluate((wanted) => {
    let found = null;
    const visit = (node) => {
      if (found || node.hidden) return;
      if (node.type === wanted) found = node;
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return found;
  }, type);
}

// Where a cell of the month grid lies in the window, and how wide a cell is there.
async function cellPoint(page, cell) {
  const grid = await nodeOfType(page, 'CQCalendarMonthTiles');
  const box = await page.locator(`#screen .node[data-id="${grid.id}"]`).boundingBox();
  const scale = box.width / grid.frame[2];
  const cellWidth = grid.frame[2] / 7;
  const rowHeight = (grid.frame[3] - 1) / (grid.frame[3] > 200 ? 6 : 5);
  return {
    x: box.x + ((cell % 7) + 0.5) * cellWidth * scale,
    y: box.y + (Math.floor(cell / 7) + 0.5) * rowHeight * scale,
    width: cellWidth * scale,
  };
}

// Taps a cell of the month grid as a finger would.
async function tapCell(page, cell) {
  const { x, y } = await cellPoint(page, cell);
  await page.mouse.click(x, y);
  await idle(page);
}

// Taps a text of the day's list once the list stands below the month's grid: after a change of
// month the list moves there a moment later, and until then the grid covers its first row.
async function tapInDayList(page, text) {
  const row = page.locator('#screen').getByText(text, { exact: true }).first();
  const grid = page.locator('#screen .node[data-type="CQCalendarMonthTiles"]');
  await row.waitFor({ state: 'visible' });
  const belowGrid = async () => {
    const [rowBox, gridBox] = await Promise.all([row.boundingBox(), grid.boundingBox()]);
    return rowBox && gridBox && rowBox.y >= gridBox.y + gridBox.height - 0.5;
  };
  for (let frame = 0; !(await belowGrid()); frame += 1) {
    assert.ok(frame < 600, `"${text}" stays under the month's grid`);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  }
  await tapText(page, text);
}

// Runs the steps on the page of an installation that holds one set of Bench Press in "Push Day"
// on the 15th of last month, with the note given as an SQL expression; ends it afterwards.
async function withSetOfLastMonth(noteExpression, steps) {
  const kelvaro = await startKelvaro();
  const browser = await launchBrowser();
  try {
    const page = await openPage(browser, kelvaro);
    await waitForText(page, 'Logs');
    await kelvaro.stop();
    const database = findFile(kelvaro.dataDirectory, 'database.sql');
    assert.ok(database, 'the first start made the database');
    execFileSync('sqlite3', [database,
      'INSERT INTO LOG (exercise_name, workout_name, date, set_nr, weight, reps, notes, exercise_musclegroup, '
      + `exercise_id, superset, workout_time, calories) VALUES ('Bench Press', 'Push Day', '${dayOfLastMonth(15)}', `
      + `'1', '60', '8', ${noteExpression}, 'Chest', '100', 'NO', '00:01:30', '0')`]);

    const again = await startKelvaro({ dataDirectory: kelvaro.dataDirectory });
    try {
      await steps(await openPage(browser, again), again);
    } finally {
      await again.stop();
    }
  } finally {
    await browser.close();
    kelvaro.remove();
  }
}

// Waits until the month's grid has slid in and the outgoing one is gone.
function slideEnded(page) {
  return page.waitForFunction(() => {
    let grids = 0;
    const visit = (node) => {
      if (node.type === 'CQCalendarMonthTiles') grids += 1;
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return grids === 1;
  });
}

// Opens the Logs tab on the month before the current one and answers its grid.
async function openLastMonth(page) {
  await tapText(page, 'Logs');
  await waitForText(page, 'Today');
  const thisMonth = (await nodeOfType(page, 'CQCalendarMonthTiles')).month;
  const monthView = await nodeOfType(page, 'CQCalendarMonthView');
  await tapNode(page, monthView.children.filter((node) => node.type === 'Button')[0].id);
  await slideEnded(page);
  const grid = await nodeOfType(page, 'CQCalendarMonthTiles');
  assert.notEqual(grid.month, thisMonth, 'paged to the month before');
  return grid;
}

describe('the Logs tab on a phone', () => {
  test('a marked day, its workout, set logging for that day and the CSV by mail', async () => {
    await withSetOfLastMonth(`'felt "easy", then hard'`, async (page, kelvaro) => {
      let grid = await openLastMonth(page);
      const cell = grid.leadingCells + 14;
      assert.deepEqual(grid.markedCells, [cell], 'the 15th is marked');

      await tapCell(page, cell);
      grid = await nodeOfType(page, 'CQCalendarMonthTiles');
      assert.equal(grid.selectedDay, 15);
      await tapInDayList(page, 'Push Day');
      const setLine = page.locator('#screen').getByText(/^#1: \S+ \S+ x 8 reps\.$/).first();
      await setLine.waitFor({ state: 'visible' });
      await waitForText(page, 'felt "easy", then hard');

      const box = await setLine.boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await idle(page);
      assert.ok(await controllerShown(page, 'ExerciseAddLogViewController'), 'set logging is open');
      // Set logging asks once for health access.
      await waitForText(page, 'Health Access');
      await tapTextIn(page, topLayer(page), 'Allow');
      await tapNode(page, await nodeWithIdentifier(page, 'back'));
      await waitForText(page, 'felt "easy", then hard');
      await tapNode(page, await nodeWithIdentifier(page, 'back'));
      await waitForText(page, 'Export');

      await tapText(page, 'Export');
      const attachmentLine = page.locator('#screen').getByText(/^Kelvaro\.csv \(\d+ bytes\)$/).first();
      await attachmentLine.waitFor({ state: 'visible', timeout: 90_000 });
      await tapTextIn(page, topLayer(page), 'Send');
      await attachmentLine.waitFor({ state: 'hidden' });
      const outbox = path.join(kelvaro.dataDirectory, 'Mail', 'Outbox');
      const messages = readdirSync(outbox).filter((name) => name.endsWith('.eml'));
      assert.equal(messages.length, 1);
      const eml = readFileSync(path.join(outbox, messages[0]), 'utf8');
      assert.match(eml, /Kelvaro\.csv/);
      const attachment = eml.split(/Kelvaro\.csv"?\r?\n(?:.*\r?\n)*?\r?\n/)[1];
      const csv = Buffer.from(attachment.split(/\r?\n--/)[0].replace(/\s+/g, ''), 'base64').toString('utf8');
      assert.match(csv, /^Date,Exercise Name,Set,Weight\/Distance,Reps\/Time,Notes\n/);
      assert.match(csv, /"Bench Press","1","[0-9.]+","8","felt ""easy"", then hard"\n$/);
    });
  });

  test('the details of a day show the totals without a header, and a note of two lines keeps to its row',
    async () => {
      await withSetOfLastMonth("'slow down' || char(10) || 'on the way down'", async (page) => {
        const grid = await openLastMonth(page);
        await tapCell(page, grid.leadingCells + 14);
        await tapInDayList(page, 'Push Day');
        await waitForText(page, 'Exercises');

        assert.equal(await page.locator('#screen').getByText('Kelvaro', { exact: true }).isVisible(), false,
          'no application name above the totals');
        assert.equal(await page.locator('#screen').getByText(/^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/).isVisible(),
          false, 'nor a date');
        const note = page.locator('#screen').getByText(/^slow down/).first();
        await note.waitFor({ state: 'visible' });
        const cell = page.locator('#screen .node[data-type="AddLogTableViewCell"]', { hasText: 'slow down' });
        const noteBox = await note.boundingBox();
        const cellBox = await cell.boundingBox();
        assert.ok(noteBox.y + noteBox.height <= cellBox.y + cellBox.height + 0.5,
          `the note (${noteBox.y}+${noteBox.height}) stays in its row (${cellBox.y}+${cellBox.height})`);
      });
    });
});

describe('a click while an earlier one awaits its answer', () => {
  test('taps the day under the pointer at the click, though the page moved before the tap went out', async () => {
    await withKelvaro({}, async (page) => {
      await tapText(page, 'Logs');
      await waitForText(page, 'Today');
      // The second row of a month's grid holds days of that month only. The selection's circle,
      // a view of its own over the day chosen, is first moved off the cells clicked.
      const [first, second] = [8, 10];
      await tapCell(page, 12);
      const day = second - (await nodeOfType(page, 'CQCalendarMonthTiles')).leadingCells + 1;
      const clicks = await Promise.all([cellPoint(page, first), cellPoint(page, second)]);

      const releaseAnswers = await holdRequests(page, '**/api/event');
      for (const { x, y } of clicks) await page.mouse.click(x, y);
      // The window grows narrower: the screen, centred in it, moves left by a column.
      const { width, height } = page.viewportSize();
      await page.setViewportSize({ width: Math.round(width - 2 * clicks[1].width), height });
      releaseAnswers();
      await idle(page);
      assert.equal((await nodeOfType(page, 'CQCalendarMonthTiles')).selectedDay, day,
        'the second click taps the day it was made on');
    });
  });
});
