// The wheels of set logging in the browser: a row chosen by a click lands in the picker's band;
// the date wheel logs the set on the day chosen; the set editor's time wheels carry their units;
// and on a tablet the set-logging popover points at the row it came from.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';

import {
  addChestExercises, createWorkout, idle, nodesOfType, nodeWithIdentifier, tapNode, tapText, tapTextIn, topLayer,
  typeInto, waitForText, waitUntilStill, wheelIn, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

// The dates of the logged sets, as the database holds them (its copy for the watch too).
function logDates(kelvaro) {
  const found = execFileSync('find', [kelvaro.dataDirectory, '-name', 'database.sql']).toString().trim().split('\n');
  const dates = found.map((file) => {
    try {
      return execFileSync('sqlite3', ['-cmd', '.timeout 5000', file, 'SELECT date FROM LOG']).toString().trim();
    } catch {
      return '';
    }
  });
  return [...new Set(dates.filter(Boolean).join('\n').split('\n'))];
}

async function openTraining(page, device) {
  await tapText(page, 'Workouts');
  await waitForText(page, 'Create your personal workout');
  // The tablet opens the first workout beside the list, which asks for health access.
  if (device === 'tablet') await tapTextIn(page, topLayer(page), 'Allow');
  await createWorkout(page, 'Push Day');
  await tapText(page, 'Push Day');
  if (device === 'phone') await tapTextIn(page, topLayer(page), 'Allow');
  const picked = await addChestExercises(page, 2);
  await tapText(page, 'Done');
  return picked;
}

// The id of the last shown node whose text or title the pattern matches: the topmost one.
function nodeShowing(page, pattern) {
  return page.evaluate((source) => {
    const wanted = new RegExp(source);
    let found = null;
    const visit = (node) => {
      if (node.hidden) return;
      if (wanted.test(node.title || '') || wanted.test(node.text || '')) found = node.id;
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return found;
  }, pattern.source);
}

// Clicks the row of the wheel and checks that, once the program answered, the row lies in the
// middle of the band the program draws over the wheel, whole.
async function clickRowIntoBand(page, picker, wheel, row) {
  const target = wheel.locator(`[data-row="${row}"]`);
  // The picker may still be sliding in.
  await waitUntilStill(target);
  const box = await target.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await idle(page);
  await page.waitForFunction((element) => element.getAttribute('aria-selected') === 'true', await target.elementHandle());
  await waitUntilStill(target);
  const chosen = await target.boundingBox();
  const band = await picker.evaluate((element) => {
    const bands = Array.from(element.querySelectorAll(':scope > .kids > .node[data-type="View"]')).map((node) => node.getBoundingClientRect())
      .filter(({ height }) => height >= 30 && height <= 36);
    return bands.length === 1 ? { top: bands[0].top, bottom: bands[0].bottom } : null;
  });
  assert.ok(band, 'the picker has one band');
  const middle = chosen.y + chosen.height / 2;
  assert.ok(Math.abs(middle - (band.top + band.bottom) / 2) <= 2, `row ${row} at ${middle}, the band ${band.top}..${band.bottom}`);
  const wheelBox = await wheel.boundingBox();
  assert.ok(chosen.y >= wheelBox.y - 0.5 && chosen.y + chosen.height <= wheelBox.y + wheelBox.height + 0.5);
}

async function selectedRowOf(wheel) {
  return Number(await wheel.locator('[aria-selected="true"]').getAttribute('data-row'));
}

// Starts a training of the new workout on a phone and opens the rest-length picker.
async function startTrainingAtRest(page) {
  const picked = await openTraining(page, 'phone');
  await tapText(page, 'Start');
  await waitForText(page, picked[0]);
  const [restButton] = await nodesOfType(page, 'BreakTimerButton');
  await tapNode(page, restButton.id);
  const restPicker = page.locator('#screen [data-type="PickerContainerView"] [data-type="PickerView"]');
  // The panel slides in from the bottom.
  await waitUntilStill(restPicker);
  return { restPicker, rests: wheelIn(restPicker) };
}

describe('the wheels of set logging on a phone', () => {
  test('rows land in the band, the date wheel logs on the day chosen, the time wheels carry units', async () => {
    await withKelvaro({}, async (page, kelvaro) => {
      const { restPicker, rests } = await startTrainingAtRest(page);
      await clickRowIntoBand(page, restPicker, rests, (await selectedRowOf(rests)) + 1);
      await tapText(page, 'Cancel');

      await tapNode(page, await nodeShowing(page, /^\d+\/\d+\/\d+$/));
      const datePicker = page.locator('#screen [data-type="PickerContainerView"] [data-type="DatePicker"]');
      const days = datePicker.locator('.wheel', { has: page.getByRole('option', { name: '31', exact: true, includeHidden: true }) });
      const months = datePicker.locator('.wheel', { has: page.getByRole('option', { name: 'January', exact: true, includeHidden: true }) });
      const years = datePicker.locator('.wheel', { has: page.getByRole('option', { name: '2020', exact: true, includeHidden: true }) });
      const today = await selectedRowOf(days);
      const chosenDay = today > 0 ? today - 1 : today + 1;
      await clickRowIntoBand(page, datePicker, days, chosenDay);
      const month = (await selectedRowOf(months)) + 1;
      const year = await years.locator('[aria-selected="true"]').textContent();
      await tapTextIn(page, page.locator('#screen [data-type="PickerContainerView"]'), 'Done');
      const dayText = `${year}-${String(month).padStart(2, '0')}-${String(chosenDay + 1).padStart(2, '0')}`;
      await waitForText(page, `${month}/${chosenDay + 1}/${year.slice(2)}`);

      const inputs = page.locator('#screen input');
      await inputs.nth(0).click();
      await idle(page);
      await inputs.nth(0).fill('50');
      await idle(page);
      await typeInto(page, 'reps.', '10');
      await tapNode(page, await nodeWithIdentifier(page, 'addLogButton'));
      const row = await nodeShowing(page, /^#1: 50 /);
      assert.ok(row, 'the set is listed');
      const dates = logDates(kelvaro);
      assert.equal(dates.length, 1, dates.join(', '));
      assert.ok(dates[0].startsWith(dayText), `logged on ${dates[0]}, chosen ${dayText}`);

      await tapText(page, 'Edit');
      await tapNode(page, row);
      const timeField = await nodeShowing(page, /^\d\d:\d\d:\d\d$/);
      await tapNode(page, timeField);
      for (const unit of ['H', 'Min.', 'Sec']) await waitForText(page, unit);
      const timePicker = page.locator('#screen [data-type="PickerView"]').last();
      await clickRowIntoBand(page, timePicker, wheelIn(timePicker, 1), 3);
      await page.waitForFunction((id) => {
        let text = null;
        const visit = (node) => {
          if (node.id === id) text = node.text;
          (node.children || []).forEach(visit);
        };
        visit(window.kelvaro.tree());
        return /^\d\d:03:\d\d$/.test(text || '');
      }, timeField);
    });
  });
});

// The texts of the workout timer's button, which shows the time of the training.
function workoutTime(page) {
  return page.evaluate(() => {
    const texts = [];
    const visit = (node, inside) => {
      const here = inside || node.type === 'WorkoutTimerButton';
      if (here && (node.text || node.title)) texts.push(node.text || node.title);
      (node.children || []).forEach((child) => visit(child, here));
    };
    visit(window.kelvaro.tree(), false);
    return texts.join(' ');
  });
}

describe('a wheel turned while the workout timer ticks', () => {
  test('every notch of the mouse wheel turns the rest wheel a row, on the same elements', async () => {
    await withKelvaro({}, async (page) => {
      const { restPicker, rests } = await startTrainingAtRest(page);
      const first = await selectedRowOf(rests);
      const rowCount = await rests.locator('[data-row]').count();
      const notches = Math.min(14, rowCount - 1 - first);
      assert.ok(notches >= 10, `${rowCount} rows, row ${first} chosen`);
      const wheelElement = await rests.elementHandle();
      const timeBefore = await workoutTime(page);

      const box = await rests.boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      // A person turns the wheel a notch at a time, over the timer's ticks.
      for (let notch = 0; notch < notches; notch += 1) {
        await page.mouse.wheel(0, 100);
        await page.waitForTimeout(120);
      }
      await idle(page);
      await page.waitForFunction(({ id, row }) => {
        let chosen = null;
        const visit = (node) => {
          if (node.id === id) chosen = node.components[0].selectedRow;
          (node.children || []).forEach(visit);
        };
        visit(window.kelvaro.tree());
        return chosen === row;
      }, { id: Number(await restPicker.getAttribute('data-id')), row: first + notches });
      assert.equal(await selectedRowOf(rests), first + notches);
      assert.notEqual(await workoutTime(page), timeBefore, 'the workout timer ticked meanwhile');
      assert.ok(await wheelElement.evaluate((element) => element.isConnected), 'the wheel kept its elements');
    });
  });
});

describe('a turn the program refuses', () => {
  test('turns the wheel back to the row the program holds', async () => {
    await withKelvaro({}, async (page) => {
      const { rests } = await startTrainingAtRest(page);
      const held = await selectedRowOf(rests);
      // The program answers the turn with its refusal alone, no tree.
      await page.route('**/api/event', (route) => (route.request().postDataJSON().type === 'pickerRow'
        ? route.fulfill({ status: 400, contentType: 'application/json', body: '{"error":"the wheel is held"}' })
        : route.continue()));
      const target = rests.locator(`[data-row="${held + 3}"]`);
      const box = await target.boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await idle(page);
      // At once, not with the next tree the workout timer brings.
      assert.equal(await selectedRowOf(rests), held);
    });
  });
});

describe('set logging on a tablet', () => {
  test('the popover is as wide as the room beside the row allows, 600 high, and points at the row', async () => {
    await withKelvaro({ args: ['--device', 'tablet'] }, async (page) => {
      const picked = await openTraining(page, 'tablet');
      // The first row: a popover centred on it is pushed down the screen, its arrow is not.
      const [cell, pencil] = await page.evaluate((name) => {
        let found = null;
        const has = (node) => (node.type === 'Label' && node.text === name) || (node.children || []).some(has);
        const buttons = (node, into) => {
          if (node.buttonType !== undefined) into.push(node.id);
          (node.children || []).forEach((child) => buttons(child, into));
          return into;
        };
        const visit = (node) => {
          if (found || node.hidden) return;
          if (node.reuseIdentifier !== undefined && has(node)) found = [node.id, buttons(node, []).at(-1)];
          else (node.children || []).forEach(visit);
        };
        visit(window.kelvaro.tree());
        return found;
      }, picked[0]);
      const cellBox = await page.locator(`#screen .node[data-id="${cell}"]`).boundingBox();
      await tapNode(page, pencil);
      await waitForText(page, picked[0]);
      const layer = await page.evaluate(() => window.kelvaro.tree().children.find((node) => node.style === 'popover'));
      const [, , width, height] = layer.children[0].frame;
      assert.equal(height, 600);
      assert.ok(width > 900, `the popover is ${width} wide`);
      const arrow = await page.locator('#screen .popover-arrow').boundingBox();
      const arrowMiddle = arrow.y + arrow.height / 2;
      assert.ok(arrowMiddle > cellBox.y && arrowMiddle < cellBox.y + cellBox.height,
        `the arrow at ${arrowMiddle}, the row ${cellBox.y}..${cellBox.y + cellBox.height}`);
    });
  });
});
