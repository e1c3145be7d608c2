// The Workouts tab in the browser: a workout made, filled through the catalogue, a header, a
// target, a rest time, a superset, a row moved, and a training started and stopped.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';

import {
  addChestExercises, colourNear, createWorkout, drawnColours, idle, launchBrowser, nodeWithIdentifier, openPage,
  openWorkoutMenu, ORANGE, rowTexts, startKelvaro, swipeLeft, tapNode, tapText, tapTextIn, textOnScreen, topLayer,
  turnWheelTo, typeBurst, typeInto, waitForNoText, waitForText, wheelIn, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

// Whether the health store's file holds the text (a workout's brand name).
function healthStoreHolds(dataDirectory, text) {
  const file = path.join(dataDirectory, 'Health', 'healthstore.sqlite');
  return [file, `${file}-wal`].some((name) => existsSync(name) && readFileSync(name).includes(Buffer.from(text)));
}

// The events the program refused on the page, each with its reason, as they come.
function refusedEvents(page) {
  const refused = [];
  page.on('response', async (response) => {
    if (response.url().includes('/api/event') && !response.ok()) {
      refused.push(`${response.request().postData()}: ${await response.text()}`);
    }
  });
  return refused;
}

describe('the Workouts tab on a phone', () => {
  test('a workout filled, arranged, and trained', async () => {
    const kelvaro = await startKelvaro();
    const browser = await launchBrowser();
    try {
      const page = await openPage(browser, kelvaro);
      const refused = refusedEvents(page);
      await tapText(page, 'Workouts');
      await waitForText(page, 'Create your personal workout');
      await createWorkout(page, 'Push Day');
      await tapText(page, 'Push Day');
      // The list asks once to save trainings to the health store.
      await tapTextIn(page, topLayer(page), 'Allow');

      // Three exercises through the catalogue's picking mode.
      const picked = await addChestExercises(page, 3);
      await tapText(page, 'Done');

      await openWorkoutMenu(page, 'Add new header');
      await typeInto(page, 'enter header name', 'Day 1');
      await tapTextIn(page, topLayer(page), 'Save');
      await waitForText(page, 'Day 1');
      await tapText(page, 'Done');

      await openWorkoutMenu(page, 'Target sets and reps');
      await tapText(page, picked[0]);
      // Typed in bursts while the program answers late, every keystroke kept.
      await typeBurst(page, page.locator('#screen input[placeholder="Sets"]'), '12');
      await typeBurst(page, page.locator('#screen input[placeholder="Repetitions"]'), '10', { answerDelayMs: 40 });
      await tapTextIn(page, topLayer(page), 'Save');
      await waitForText(page, '12 x 10');
      await tapText(page, 'Done');

      await openWorkoutMenu(page, 'Break Timer');
      await tapText(page, picked[1]);
      const picker = page.locator('#screen [data-type="PickerContainerView"]');
      await turnWheelTo(page, wheelIn(picker), '90 Sec. - 1.5 Min.');
      await idle(page);
      await tapTextIn(page, picker, 'Save');
      await tapText(page, 'Done');
      await waitForText(page, '90 Sec');

      await openWorkoutMenu(page, 'Superset');
      await tapText(page, picked[1]);
      await tapText(page, picked[2]);
      await tapText(page, 'Done');

      // The header moved to the top by its handle.
      await openWorkoutMenu(page, 'Edit');
      const header = page.locator('#screen .node[data-type="TableViewCell"]', { hasText: 'Day 1' }).first();
      const first = page.locator('#screen .node[data-type="TableViewCell"]', { hasText: picked[0] }).first();
      const handle = header.locator('.reorder');
      const from = await handle.boundingBox();
      const to = await first.boundingBox();
      await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
      await page.mouse.down();
      await page.mouse.move(from.x + from.width / 2, to.y + 4, { steps: 8 });
      await page.mouse.up();
      await idle(page);
      await tapText(page, 'Done');
      assert.deepEqual(await rowTexts(page), ['Day 1', ...picked]);

      // A training: Start opens set logging on the first exercise; Stop ends it.
      await tapText(page, 'Start');
      await idle(page);
      await tapNode(page, await nodeWithIdentifier(page, 'back'));
      await waitForText(page, 'Stop');
      await tapText(page, 'Stop');
      await waitForText(page, 'Stop timer?');
      await tapTextIn(page, topLayer(page), 'OK');
      await waitForText(page, 'Start');
      assert.deepEqual(refused, []);
      assert.equal(await page.locator('#status.error').count(), 0);
      await page.close();
      assert.equal(await kelvaro.stop(), 0);
      assert.ok(healthStoreHolds(kelvaro.dataDirectory, 'Push Day'), 'the training is a workout of the health store');
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
});

describe('the Workouts tab on a tablet', () => {
  test('the workout opens beside the list and takes a header', async () => {
    const kelvaro = await startKelvaro({ args: ['--device', 'tablet'] });
    const browser = await launchBrowser({ width: 1100, height: 820 });
    try {
      const page = await openPage(browser, kelvaro);
      await tapText(page, 'Workouts');
      await tapTextIn(page, topLayer(page), 'Allow');
      await createWorkout(page, 'Legs');
      await tapText(page, 'Legs');
      await openWorkoutMenu(page, 'Add new header');
      await typeInto(page, 'enter header name', 'Warm-up');
      await tapTextIn(page, topLayer(page), 'Save');
      await waitForText(page, 'Warm-up');
      const list = await textOnScreen(page, 'Create your personal workout').boundingBox();
      const header = await textOnScreen(page, 'Warm-up').boundingBox();
      assert.ok(list.x + list.width <= header.x, 'the workout shows right of the list');
      assert.equal(await page.locator('#status.error').count(), 0);
      await page.close();
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
});

// The colours drawn over the workout menu button, the "..." of the workout's bar.
async function workoutMenuColours(page) {
  const id = await nodeWithIdentifier(page, 'workoutMenu');
  return drawnColours(page, await page.locator(`#screen .node[data-id="${id}"]`).boundingBox());
}

describe('the workout menu on a tablet', () => {
  test('is drawn disabled once the workout shown beside the list is deleted', async () => {
    await withKelvaro({ args: ['--device', 'tablet'], viewport: { width: 1100, height: 820 } }, async (page) => {
      await tapText(page, 'Workouts');
      await tapTextIn(page, topLayer(page), 'Allow');
      await createWorkout(page, 'Legs');
      await tapText(page, 'Legs');
      await waitForText(page, 'Start');
      assert.ok((await workoutMenuColours(page)).some((colour) => colourNear(colour, ORANGE, 12)), 'the menu of a workout shows orange');

      await swipeLeft(page, 'Legs');
      await tapText(page, 'Delete');
      await waitForNoText(page, 'Legs');
      await page.waitForFunction(() => {
        let menu = null;
        const visit = (node) => {
          if (node.accessibilityIdentifier === 'workoutMenu') menu = node;
          (node.children || []).forEach(visit);
        };
        visit(window.kelvaro.tree());
        return menu && menu.enabled === false;
      });
      const colours = await workoutMenuColours(page);
      assert.ok(!colours.some((colour) => colourNear(colour, ORANGE, 60)), `the disabled menu shows no orange: ${JSON.stringify(colours.filter((colour) => colour[0] - colour[2] > 40).slice(0, 5))}`);
      assert.ok(colours.some((colour) => Math.max(...colour) < 215 && Math.max(...colour) - Math.min(...colour) < 12),
        'the disabled menu is drawn grey');
    });
  });
});

describe('a workout row swiped open', () => {
  test('a tap below the rows closes it, and the next tap on the row opens the workout', async () => {
    await withKelvaro({}, async (page) => {
      await tapText(page, 'Workouts');
      await waitForText(page, 'Create your personal workout');
      await createWorkout(page, 'Push Day');
      await swipeLeft(page, 'Push Day');
      const buttons = page.locator('#screen .row-action');
      await buttons.first().waitFor();

      const table = page.locator('#screen .node[data-type="TableView"]', { hasText: 'Push Day' }).last();
      const rows = await table.locator('.node[data-index-path]').evaluateAll((cells) =>
        Math.max(...cells.map((cell) => cell.getBoundingClientRect().bottom)));
      const box = await table.boundingBox();
      assert.ok(box.y + box.height - rows > 60, 'the table has room below its rows');
      await page.mouse.click(box.x + box.width / 2, (rows + box.y + box.height) / 2);
      await idle(page);
      await buttons.first().waitFor({ state: 'detached' });

      await tapText(page, 'Push Day');
      await tapTextIn(page, topLayer(page), 'Allow');
      await waitForText(page, 'Start');
    });
  });
});
