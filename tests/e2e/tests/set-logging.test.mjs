// Set logging in the browser: a superset of two exercises logged three times through a training,
// short rests ended on screen and in the background, a set edited and one deleted, and the
// training ended with its summary card; entries that are no weight or count refused, a weight
// edited in another unit, and a note at its length limit; a set the database refuses while another
// process holds its write lock.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import {
  addChestExercises, createWorkout, fingerAlong, fingerDrag, holdRequests, holdWriteLock, idle, middleOf, mouseDrag, nodeWithIdentifier, nodesOfType,
  openPage, openWorkoutMenu, rowTexts, tapNode, switchInRow, tapText, tapTextIn, textOnScreen, topLayer, turnWheelTo, typeBurst,
  typeInto, waitForNoText, waitForScrollReported, waitForText, wheelIn, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

// Makes a workout of chest exercises (one unless told) and starts it: set logging opens on the
// first exercise. Answers the exercises' names.
async function startSetLoggingInNewWorkout(page, name, count = 1) {
  await tapText(page, 'Workouts');
  await waitForText(page, 'Create your personal workout');
  await createWorkout(page, name);
  await tapText(page, name);
  await tapTextIn(page, topLayer(page), 'Allow');
  const exercises = await addChestExercises(page, count);
  await tapText(page, 'Done');
  await tapText(page, 'Start');
  await waitForText(page, exercises[0]);
  return exercises;
}

// The exercise name shown above the entry fields.
function exerciseOnScreen(page) {
  return page.evaluate(() => {
    let text = null;
    const visit = (node) => {
      if (text !== null || node.hidden) return;
      if (node.accessibilityIdentifier === 'exerciseNameLabel') text = node.text;
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return text;
  });
}

// Makes a workout of one chest exercise on a tablet and starts it: set logging opens in a popover
// beside the workout. Answers the exercise's name.
async function startSetLoggingOnTablet(page) {
  await tapText(page, 'Workouts');
  await tapTextIn(page, topLayer(page), 'Allow');
  await createWorkout(page, 'Legs');
  await tapText(page, 'Legs');
  const [exercise] = await addChestExercises(page, 1);
  await tapText(page, 'Done');
  await tapText(page, 'Start');
  await topLayer(page).getByText(exercise, { exact: true }).first().waitFor();
  return exercise;
}

async function logSet(page, weight, reps) {
  const inputs = page.locator('#screen input');
  await inputs.nth(0).click();
  await idle(page);
  await inputs.nth(0).fill(weight);
  await idle(page);
  await typeInto(page, 'reps.', reps);
  await tapNode(page, await nodeWithIdentifier(page, 'addLogButton'));
  await idle(page);
}

// Opens the set of the row in its editor, types the text into the field of the placeholder and
// saves.
async function editSet(page, row, placeholder, text) {
  await tapText(page, 'Edit');
  await tapText(page, row);
  const editor = topLayer(page);
  // The field clears as it begins editing: the typing waits for the program to have begun.
  const field = editor.locator(`input[placeholder="${placeholder}"]`);
  await field.click();
  await idle(page);
  await field.fill(text);
  await idle(page);
  await tapTextIn(page, editor, 'Save');
}

// Opens the rest-length picker with the rest button and starts a rest of 15 seconds.
async function startShortRest(page) {
  const [restButton] = await nodesOfType(page, 'BreakTimerButton');
  await tapNode(page, restButton.id);
  const picker = page.locator('#screen [data-type="PickerContainerView"]');
  await turnWheelTo(page, wheelIn(picker), '15 Sec.');
  await idle(page);
  await tapTextIn(page, picker, 'Start');
}

function restEndBeeps(page) {
  return page.evaluate(() => window.kelvaro.outputs()
    .filter((output) => output.kind === 'sound' && output.details.name === 'beepbeep3.m4a').length);
}

// Does the work with the developer panel open, then closes it and shows the screen again.
async function withPanel(page, work) {
  const toggle = page.getByRole('button', { name: 'Developer' });
  await toggle.click();
  await page.waitForFunction(() => window.kelvaro.panel() !== null);
  await work();
  await toggle.click();
  await page.evaluate(() => window.scrollTo(0, 0));
}

// The developer panel's switch between the application in the background and active. A panel read
// still on its way may show the switch as it was for a moment, so the program's state is awaited.
async function putInBackground(page, background) {
  const toggle = page.getByRole('switch', { name: 'In background' });
  if ((await toggle.isChecked()) !== background) await toggle.click();
  await page.waitForFunction((wanted) => window.kelvaro.panel().device.applicationState === wanted,
    background ? 'background' : 'active');
}

// Each walk has a program of its own, so the walks run side by side.
describe('set logging', { concurrency: true }, () => {
  describe('set logging on a phone', () => {
    test('a superset logged through a training and summed up', async () => {
      await withKelvaro({}, async (page) => {
        await tapText(page, 'Workouts');
        await waitForText(page, 'Create your personal workout');
        await createWorkout(page, 'Push Day');
        await tapText(page, 'Push Day');
        // The workout asks once to save trainings to the health store.
        await tapTextIn(page, topLayer(page), 'Allow');

        const picked = await addChestExercises(page, 2);
        await tapText(page, 'Done');
        await openWorkoutMenu(page, 'Superset');
        await tapText(page, picked[0]);
        await tapText(page, picked[1]);
        await tapText(page, 'Done');

        // The training starts on the first exercise; each set walks the superset.
        await tapText(page, 'Start');
        await waitForText(page, picked[0]);
        for (let round = 0; round < 3; round += 1) {
          assert.equal(await exerciseOnScreen(page), picked[0]);
          await logSet(page, '50', '10');
          assert.equal(await exerciseOnScreen(page), picked[1]);
          await logSet(page, '20', '8');
        }
        assert.equal(await exerciseOnScreen(page), picked[0]);
        // The weight unit is the one the installation chose for the locale.
        const unit = (await rowTexts(page))[0].match(/ 50 (\S+) x /)[1];
        await waitForText(page, `#3: 50 ${unit} x 10 reps.`);

        // The third set edited in its sheet, the first one deleted: the rest are numbered anew.
        await editSet(page, `#3: 50 ${unit} x 10 reps.`, 'reps.', '12');
        await waitForText(page, `#3: 50 ${unit} x 12 reps.`);
        await tapText(page, 'Edit');
        await page.locator('#screen .node[data-type="AddLogTableViewCell"]', { hasText: `#1: 50 ${unit} x 10 reps.` })
          .locator('.edit-control.delete').click();
        await tapText(page, 'Delete');
        await waitForText(page, `#2: 50 ${unit} x 12 reps.`);
        await tapText(page, 'Done');
        assert.deepEqual(await rowTexts(page), [`#1: 50 ${unit} x 10 reps.`, `#2: 50 ${unit} x 12 reps.`]);

        // A short rest ends on screen with the beep, and in the background with a banner.
        await withPanel(page, async () => {
          await page.getByRole('combobox', { name: 'Notification permission' }).selectOption('authorized');
          await page.waitForFunction(() => window.kelvaro.panel().notifications.authorization === 'authorized');
        });
        await startShortRest(page);
        await page.waitForFunction(() => window.kelvaro.outputs().some((output) =>
          output.kind === 'sound' && output.details.name === 'beepbeep3.m4a'), null, { timeout: 30000 });
        const beeps = await restEndBeeps(page);
        await startShortRest(page);
        await withPanel(page, async () => {
          await putInBackground(page, true);
          await page.getByRole('alert').filter({ hasText: 'Timer Done' }).waitFor({ timeout: 30000 });
          await putInBackground(page, false);
        });
        // Coming back, the application asks once for the body values' health data: set logging was
        // allowed the body weight, not yet the body fat.
        await waitForText(page, 'Health Access');
        await tapTextIn(page, topLayer(page), 'Allow');
        assert.equal(await restEndBeeps(page), beeps, 'no beep of the screen in the background');

        // Ending the training shows the card with the totals of the five sets.
        const [timerButton] = await nodesOfType(page, 'WorkoutTimerButton');
        await tapNode(page, timerButton.id);
        await waitForText(page, 'Stop timer?');
        await tapTextIn(page, topLayer(page), 'OK');
        await waitForText(page, 'Repetitions');
        const card = topLayer(page);
        for (const text of ['Exercises', '2', 'Sets', '5', '46', `1580 ${unit}`]) {
          await card.getByText(text, { exact: true }).first().waitFor();
        }
        await tapTextIn(page, card, 'Done');
        assert.equal(await page.locator('#status.error').count(), 0);
      });
    });
  });

  // Presses the mouse at the middle of the view with that id and drags it sideways by dx, in steps
  // as a hand would, before letting go.
  async function dragFrom(page, id, dx) {
    const box = await page.locator(`#screen .node[data-id="${id}"]`).boundingBox();
    await mouseDrag(page, { x: box.x + box.width / 2, y: box.y + box.height / 2 }, dx, 0);
  }

  function restPickersShown(page) {
    return page.locator('#screen [data-type="PickerContainerView"]').count();
  }

  describe('set logging on a phone swiped', () => {
    test('a drag released on the screen taps nothing; after a swipe released beyond its edge the next click takes', async () => {
      await withKelvaro({}, async (page) => {
        const exercises = await startSetLoggingInNewWorkout(page, 'Push Day', 2);
        const [restButton] = await nodesOfType(page, 'BreakTimerButton');
        await dragFrom(page, restButton.id, 20);
        assert.equal(await restPickersShown(page), 0, 'a drag over the rest button is no tap on it');

        // From the exercise's name leftwards, let go beyond the screen's left edge.
        const nameLabel = await nodeWithIdentifier(page, 'exerciseNameLabel');
        const name = await page.locator(`#screen .node[data-id="${nameLabel}"]`).boundingBox();
        const screen = await page.locator('#screen').boundingBox();
        await dragFrom(page, nameLabel, screen.x - 30 - (name.x + name.width / 2));
        assert.equal(await exerciseOnScreen(page), exercises[1], 'the swipe pages to the next exercise');

        const [nextRestButton] = await nodesOfType(page, 'BreakTimerButton');
        await tapNode(page, nextRestButton.id);
        assert.equal(await restPickersShown(page), 1, 'the click after the swipe takes');
      });
    });
  });

  // How far the page is scrolled sideways, and how much wider than the window it is.
  function pageSideways(page) {
    return page.evaluate(() => ({ scrolled: window.scrollX, wider: document.documentElement.scrollWidth - window.innerWidth }));
  }

  // Swipes a finger leftwards over the exercise's name, by as many of the screen's points however
  // small the window draws the screen.
  async function swipeExerciseByFinger(page, points = 150) {
    const name = page.locator(`#screen .node[data-id="${await nodeWithIdentifier(page, 'exerciseNameLabel')}"]`);
    const drawnScale = await page.locator('#screen').evaluate((screen) => screen.getBoundingClientRect().width / screen.offsetWidth);
    await fingerDrag(page, await middleOf(name), -points * drawnScale, 0);
  }

  const TAP_AFTER_SWIPE_MS = 600;

  describe('set logging by finger', () => {
    // A window of 320 x 568 draws the phone smaller; a swipe is 40 of the screen's points.
    for (const { window, viewport, points } of [
      { window: '430 x 932', viewport: { width: 430, height: 932 }, points: 150 },
      { window: '320 x 568', viewport: { width: 320, height: 568 }, points: 50 },
    ]) {
      test(`on a phone in a window of ${window} a finger swipe of ${points} points pages to the next exercise, and a finger tap then takes`, async () => {
        await withKelvaro({ viewport, touch: true }, async (page) => {
          const exercises = await startSetLoggingInNewWorkout(page, 'Push Day', 2);
          await swipeExerciseByFinger(page, points);
          assert.equal(await exerciseOnScreen(page), exercises[1], 'the swipe pages to the next exercise');
          assert.deepEqual(await pageSideways(page), { scrolled: 0, wider: 0 });

          const [restButton] = await nodesOfType(page, 'BreakTimerButton');
          // Chromium at times makes no click of a finger's tap that comes about 0.3 s after a swipe's
          // end (its pointer events still come); a person's next tap comes later than that.
          await page.waitForTimeout(TAP_AFTER_SWIPE_MS);
          await fingerAlong(page, [await middleOf(page.locator(`#screen .node[data-id="${restButton.id}"]`))]);
          assert.equal(await restPickersShown(page), 1, 'the tap after the swipe takes');
        });
      });
    }

    test('on a phone the first finger held on the weight field, not yet edited, brings up the unit menu', async () => {
      await withKelvaro({ viewport: { width: 430, height: 932 }, touch: true }, async (page) => {
        await startSetLoggingInNewWorkout(page, 'Leg Day');
        const weight = page.locator('#screen input').nth(0);
        assert.equal(await weight.evaluate((input) => document.activeElement === input), false);
        await fingerAlong(page, [await middleOf(weight)], { holdMs: 800 });
        await waitForText(page, 'Lb');
        await tapText(page, 'st.');
        await waitForNoText(page, 'Lb');
        assert.equal(await weight.getAttribute('placeholder'), 'st.');
      });
    });

    test('on a tablet in a window of 1280 x 900 the page never moves sideways', async () => {
      await withKelvaro({ args: ['--device', 'tablet'], viewport: { width: 1280, height: 900 }, touch: true }, async (page) => {
        assert.deepEqual(await pageSideways(page), { scrolled: 0, wider: 0 });
        const exercise = await startSetLoggingOnTablet(page);

        // Set logging on a tablet takes no swipes; a finger drawn sideways over it or beside it
        // moves nothing.
        await swipeExerciseByFinger(page);
        assert.equal(await exerciseOnScreen(page), exercise);
        const screen = await page.locator('#screen').boundingBox();
        await fingerDrag(page, { x: screen.x + screen.width / 2, y: screen.y + screen.height - 30 }, -300, 0);
        assert.deepEqual(await pageSideways(page), { scrolled: 0, wider: 0 });

        const [restButton] = await nodesOfType(page, 'BreakTimerButton');
        await tapNode(page, restButton.id);
        const cancel = page.locator('#screen [data-type="PickerContainerView"]').getByText('Cancel', { exact: true });
        const box = await cancel.boundingBox();
        assert.ok(box.x >= 0 && box.x + box.width <= 1280, `Cancel lies within the window: ${JSON.stringify(box)}`);
        await tapTextIn(page, page.locator('#screen [data-type="PickerContainerView"]'), 'Cancel');
        await page.locator('#screen [data-type="PickerContainerView"]').waitFor({ state: 'detached' });
      });
    });
  });

  // Waits until the phone's screen stands sideways (true) or upright (false).
  function screenTurned(page, landscape) {
    return page.waitForFunction((wanted) => {
      const screen = document.getElementById('screen');
      return (screen.offsetWidth > screen.offsetHeight) === wanted;
    }, landscape);
  }

  describe('set logging on a phone held sideways', () => {
    test('shows the progress graph while the phone is sideways and closes it when upright again', async () => {
      await withKelvaro({}, async (page) => {
        await tapText(page, 'Settings');
        await tapText(page, 'Workout');
        // The row lies below the first screenful: the table makes its cell once scrolled near it.
        await page.locator('#screen [data-type="TableView"] > .scroller').first().evaluate((scroller) => {
          scroller.scrollTop = scroller.scrollHeight;
        });
        await idle(page);
        await textOnScreen(page, 'Graph on landscape').evaluate((element) => element.scrollIntoView({ block: 'center' }));
        await waitForScrollReported(page, textOnScreen(page, 'Graph on landscape'));
        const graphSwitch = await switchInRow(page, 'Graph on landscape');
        assert.equal(graphSwitch.on, false);
        await tapNode(page, graphSwitch.id);
        assert.equal((await switchInRow(page, 'Graph on landscape')).on, true);

        // Set logging opened from a workout's exercise, with no other screen below it that turns.
        const [exercise] = await startSetLoggingInNewWorkout(page, 'Pull Day');
        assert.equal(await exerciseOnScreen(page), exercise, 'set logging is open');

        await page.getByRole('button', { name: 'Developer' }).click();
        await page.waitForFunction(() => window.kelvaro.panel() !== null);
        const orientation = page.locator('#panel-device-orientation');
        for (const sideways of ['landscapeLeft', 'landscapeRight']) {
          await orientation.selectOption(sideways);
          await page.locator('#screen [data-type="GraphView"]').waitFor();
          await screenTurned(page, true);
          await orientation.selectOption('portrait');
          await page.locator('#screen [data-type="GraphView"]').waitFor({ state: 'detached' });
          await screenTurned(page, false);
          assert.equal(await page.locator('#screen .node[data-type="PresentationLayer"]').count(), 0, sideways);
        }
        // Set logging takes taps again: its back button returns to the workout.
        await tapNode(page, await nodeWithIdentifier(page, 'back'));
        await waitForText(page, 'Pull Day');
      });
    });
  });

  describe('set logging on a tablet', () => {
    test('opens as a popover beside the workout and lists the sets logged there', async () => {
      await withKelvaro({ args: ['--device', 'tablet'], viewport: { width: 1100, height: 820 } }, async (page) => {
        await startSetLoggingOnTablet(page);
        const popover = topLayer(page);
        await logSet(page, '40', '12');
        await logSet(page, '45', '10');
        const unit = (await rowTexts(page))[0].match(/ 40 (\S+) x /)[1];
        assert.deepEqual(await rowTexts(page), [`#1: 40 ${unit} x 12 reps.`, `#2: 45 ${unit} x 10 reps.`]);
        // The weight field's unit menu, which the popover brings up, takes its units by mouse.
        for (const chosen of ['Kg', 'Lb']) {
          await chooseUnit(page, chosen);
          await popover.locator(`input[placeholder="${chosen}"]`).waitFor();
          const rows = await rowTexts(page);
          assert.ok(rows.every((row) => row.includes(` ${chosen} x `)), JSON.stringify(rows));
        }
        // The popover takes the screen's width as far as the room left of the workout allows, and
        // points at the workout, right of the workouts list.
        const list = await textOnScreen(page, 'Create your personal workout').boundingBox();
        const arrow = await page.locator('#screen .popover-arrow').boundingBox();
        assert.ok(list.x + list.width <= arrow.x, 'the popover points at the workout right of the workouts list');
        assert.equal(await page.locator('#status.error').count(), 0);
      });
    });
  });

  // Chooses a unit from the weight field's edit menu, which a double tap brings up, or a press held
  // on the field as a long press does on a phone.
  async function chooseUnit(page, title, { hold = false } = {}) {
    const weight = page.locator('#screen input').nth(0);
    if (hold) {
      const box = await weight.boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      await page.waitForTimeout(800);
      await page.mouse.up();
    } else {
      await weight.dblclick();
    }
    await idle(page);
    await tapText(page, title);
  }

  describe('set logging keeps what a person entered', () => {
    test('keeps every accepted keystroke of a burst typed while the program answers late', async () => {
      await withKelvaro({}, async (page, kelvaro) => {
        await startSetLoggingInNewWorkout(page, 'Arm Day');
        const database = databaseOf(kelvaro);
        await chooseUnit(page, 'Kg');

        // The refused letter and second point drop alone; the digits typed after them stay, and
        // the set is logged as the fields show it.
        const weight = page.locator('#screen input').nth(0);
        const reps = page.locator('#screen input[placeholder="reps."]');
        await typeBurst(page, weight, '70.25x.5');
        await typeBurst(page, reps, '12x3', { answerDelayMs: 40 });
        assert.equal(await weight.inputValue(), '70.255');
        assert.equal(await reps.inputValue(), '123');
        await tapNode(page, await nodeWithIdentifier(page, 'addLogButton'));
        await waitForText(page, '#1: 70.255 Kg x 123 reps.');
        assert.equal(sql(database, "SELECT weight || 'x' || reps FROM LOG"), '70.255x123');

        // The same in the set's editor, over the values it shows.
        await tapText(page, 'Edit');
        await tapText(page, '#1: 70.255 Kg x 123 reps.');
        const editor = topLayer(page);
        const editedWeight = editor.locator('input[placeholder="Kg"]');
        const editedReps = editor.locator('input[placeholder="reps."]');
        await typeBurst(page, editedWeight, '8x0.5.75', { answerDelayMs: 40 });
        await typeBurst(page, editedReps, '9a9');
        assert.equal(await editedWeight.inputValue(), '80.575');
        assert.equal(await editedReps.inputValue(), '99');
        await tapTextIn(page, editor, 'Save');
        await waitForText(page, '#1: 80.575 Kg x 99 reps.');
        assert.equal(sql(database, "SELECT weight || 'x' || reps FROM LOG"), '80.575x99');
      });
    });

    test('keeps every accepted keystroke while another page types', async () => {
      await withKelvaro({}, async (page, kelvaro) => {
        await startSetLoggingInNewWorkout(page, 'Arm Day');
        await chooseUnit(page, 'Kg');
        const other = await openPage({ context: page.context() }, kelvaro, { passWizard: false });
        const weight = page.locator('#screen input').nth(0);
        const reps = page.locator('#screen input[placeholder="reps."]');
        await weight.click();
        await idle(page);
        await weight.selectText();

        // This page reads the tree the other page's keystrokes made while its own keystrokes wait
        // for their answers: that tree names keystrokes of the other page, never this page's.
        const releaseTree = await holdRequests(page, '**/api/tree');
        await typeBurst(other, other.locator('#screen input[placeholder="reps."]'), '123');
        const releaseEvents = await holdRequests(page, '**/api/event');
        await weight.pressSequentially('70.25');
        releaseTree();
        await page.waitForFunction(() => document.querySelector('#screen input[placeholder="reps."]').value === '123');
        releaseEvents();
        await idle(page);
        assert.equal(await weight.inputValue(), '70.25');
        assert.equal(await reps.inputValue(), '123');
        await tapNode(page, await nodeWithIdentifier(page, 'addLogButton'));
        await waitForText(page, '#1: 70.25 Kg x 123 reps.');
        await other.close();
      });
    });

    test('refuses a lone point, keeps an untouched weight through the editor and stops a note at its limit', async () => {
      await withKelvaro({}, async (page) => {
        const [exercise] = await startSetLoggingInNewWorkout(page, 'Pull Day');

        // A lone point is no weight: the set is refused and the point stays to be put right.
        const weight = page.locator('#screen input').nth(0);
        await weight.click();
        await idle(page);
        await weight.fill('.');
        await idle(page);
        await typeInto(page, 'reps.', '10');
        await tapNode(page, await nodeWithIdentifier(page, 'addLogButton'));
        await waitForText(page, 'Please enter a weight below 100,000 to save the log');
        assert.equal(await weight.inputValue(), '.');
        assert.deepEqual(await rowTexts(page), []);

        // 100 kg shown in stone and saved again untouched stays 100 kg.
        await chooseUnit(page, 'Kg');
        await logSet(page, '100', '10');
        await waitForText(page, '#1: 100 Kg x 10 reps.');
        await chooseUnit(page, 'st.', { hold: true });
        await waitForText(page, '#1: 15.747 st. x 10 reps.');
        await editSet(page, '#1: 15.747 st. x 10 reps.', 'reps.', '12');
        await waitForText(page, '#1: 15.747 st. x 12 reps.');
        await chooseUnit(page, 'Kg');
        await waitForText(page, '#1: 100 Kg x 12 reps.');

        // The note field takes no more than its limit, so nothing is cut off later.
        const note = page.locator('#screen input[placeholder="your notes…"]');
        await note.click();
        await idle(page);
        await page.keyboard.insertText('x'.repeat(10005));
        await idle(page);
        assert.equal((await note.inputValue()).length, 10000);
        assert.equal(await page.locator('#status.error').count(), 0);
      });
    });
  });

  describe('calories in the chosen energy unit', () => {
    test('the set editor shows and takes calories in kJ while the log keeps kilocalories', async () => {
      await withKelvaro({}, async (page, kelvaro) => {
        await tapText(page, 'Settings');
        await tapText(page, 'Units:');
        await tapText(page, 'kJ');
        await tapNode(page, await nodeWithIdentifier(page, 'back'));
        await startSetLoggingInNewWorkout(page, 'Leg Day');
        const database = databaseOf(kelvaro);
        await chooseUnit(page, 'Kg');
        await logSet(page, '60', '10');
        await waitForText(page, '#1: 60 Kg x 10 reps.');

        // 41.84 kJ typed into the field named kj are 10 kcal.
        await editSet(page, '#1: 60 Kg x 10 reps.', 'kj', '41.84');
        assert.equal(sql(database, 'SELECT calories FROM LOG'), '10.000000');

        // Opened again, the field shows them in kJ, and saved untouched they stay as stored.
        await tapText(page, 'Edit');
        await tapText(page, '#1: 60 Kg x 10 reps.');
        const editor = topLayer(page);
        assert.equal(await editor.locator('input[placeholder="kj"]').inputValue(), '41.84');
        await tapTextIn(page, editor, 'Save');
        await idle(page);
        assert.equal(sql(database, 'SELECT calories FROM LOG'), '10.000000');
      });
    });
  });

  // The database in use: the database.sql that holds the logs (not the watch's mirrored copy).
  function databaseOf(kelvaro) {
    const watchCopies = path.join(kelvaro.dataDirectory, 'Watch') + path.sep;
    const inUse = execFileSync('find', [kelvaro.dataDirectory, '-name', 'database.sql'])
      .toString()
      .trim()
      .split('\n')
      .filter((file) => !file.startsWith(watchCopies))
      .filter((file) => sql(file, "SELECT count(*) FROM sqlite_master WHERE name = 'LOG'") === '1');
    assert.equal(inUse.length, 1, inUse.join(', '));
    return inUse[0];
  }

  function sql(database, query) {
    return execFileSync('sqlite3', [database, query]).toString().trim();
  }

  // Types a set of that weight in kilograms and those repetitions into the set editor; the weight's
  // input.
  async function typeSetInKilograms(page, kilograms, repetitions) {
    await chooseUnit(page, 'Kg');
    const weight = page.locator('#screen input').nth(0);
    await weight.click();
    await idle(page);
    await weight.fill(kilograms);
    await idle(page);
    await typeInto(page, 'reps.', repetitions);
    return weight;
  }

  describe('set logging while the database refuses writes', () => {
    test('says nothing was saved and keeps the typed set, which saves once the lock is gone', async () => {
      await withKelvaro({}, async (page, kelvaro) => {
        const [exercise] = await startSetLoggingInNewWorkout(page, 'Leg Day');

        const database = databaseOf(kelvaro);
        const weight = await typeSetInKilograms(page, '42', '8');
        const lock = await holdWriteLock(database);
        try {
          await tapNode(page, await nodeWithIdentifier(page, 'addLogButton'));
          await waitForText(page, 'Nothing was saved: the data could not be written. Please try again.', 20000);
          assert.equal(await weight.inputValue(), '42');
          assert.equal(await page.locator('#screen input[placeholder="reps."]').inputValue(), '8');
          assert.deepEqual(await rowTexts(page), []);
        } finally {
          await lock.release();
        }
        assert.equal(sql(database, 'SELECT count(*) FROM LOG'), '0');

        await tapNode(page, await nodeWithIdentifier(page, 'addLogButton'));
        await waitForText(page, '#1: 42 Kg x 8 reps.');
        assert.equal(sql(database, 'SELECT weight || \'x\' || reps FROM LOG'), '42x8');
      });
    });

    test("is answered at once while another process holds the watch's copy, and the set reaches the watch after", async () => {
      await withKelvaro({}, async (page, kelvaro) => {
        await startSetLoggingInNewWorkout(page, 'Leg Day');
        const watchCopy = path.join(kelvaro.dataDirectory, 'Watch', 'database.sql');
        const watchHolds = (query) => {
          try {
            return sql(watchCopy, query);
          } catch {
            return '';
          }
        };
        for (let read = 0; read < 100 && watchHolds('SELECT count(*) FROM LOG') !== '0'; read += 1) {
          await page.waitForTimeout(200);
        }
        const weight = await typeSetInKilograms(page, '42', '8');
        const lock = await holdWriteLock(watchCopy);
        try {
          // The watch waits five seconds for its lock at each statement of the save, ten seconds
          // in all; the phone waits for none, and answers in well under that on a busy machine too.
          const saved = Date.now();
          await tapNode(page, await nodeWithIdentifier(page, 'addLogButton'));
          await waitForText(page, '#1: 42 Kg x 8 reps.', 9500);
          await idle(page);
          assert.ok(Date.now() - saved < 9500, `answered after ${Date.now() - saved} ms`);
        } finally {
          await lock.release();
        }
        assert.equal(sql(databaseOf(kelvaro), 'SELECT weight || \'x\' || reps FROM LOG'), '42x8');
        for (let read = 0; read < 150 && watchHolds('SELECT weight || \'x\' || reps FROM LOG') !== '42x8'; read += 1) {
          await page.waitForTimeout(200);
        }
        assert.equal(watchHolds('SELECT weight || \'x\' || reps FROM LOG'), '42x8');
      });
    });
  });
});
