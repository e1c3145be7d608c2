// A workout's name and description typed after a click, a finger's tap or the Tab key, on a new
// workout and on one renamed after Edit: the editor's background ends editing when tapped, and a
// tap on a text input still begins it. What was typed shows, and is stored.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import {
  fingerAlong, idle, middleOf, openPage, tapText, tapTextIn, topLayer, waitForText, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

const NAME = 'enter workout name';
const DESCRIPTION = 'Add description here…';

function sql(kelvaro, query) {
  const database = path.join(kelvaro.dataDirectory, 'AppGroups', 'group.apple.watch', 'database.sql');
  return execFileSync('sqlite3', [database], { input: query }).toString().trim();
}

function storedDescription(kelvaro, name) {
  return sql(kelvaro, `SELECT workout_description FROM WORKOUT WHERE workout_name = '${name}'`);
}

function nameField(page) {
  return page.locator(`#screen input[placeholder="${NAME}"]`);
}

function descriptionBox(page) {
  return page.locator(`#screen textarea[placeholder="${DESCRIPTION}"]`);
}

// The text the program's tree holds for the input with that placeholder, and whether it edits.
function inputInTree(page, placeholder) {
  return page.evaluate((wanted) => {
    let found = null;
    const visit = (node) => {
      if (!node.hidden && node.placeholder === wanted) found = { text: node.text, editing: node.editing };
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return found;
  }, placeholder);
}

function hasFocus(input) {
  return input.evaluate((element) => document.activeElement === element);
}

// Reaches the input as the person does, by the mouse's click, the finger's tap or the Tab key
// from the field before it, then types the keys in place of what it held.
async function typeAfterReaching(page, input, reach, keys) {
  if (reach === 'mouse') {
    await input.click();
  } else if (reach === 'finger') {
    await fingerAlong(page, [await middleOf(input)]);
  } else {
    await page.keyboard.press('Tab');
  }
  await idle(page);
  assert.ok(await hasFocus(input), `${reach}: the input keeps the focus once the program answered`);
  await page.keyboard.press('ControlOrMeta+A');
  await page.keyboard.type(keys);
  await idle(page);
  assert.ok(await hasFocus(input), `${reach}: the input keeps the focus while typed into`);
  assert.equal(await input.inputValue(), keys);
}

// A new workout from the Workouts tab's +: the name, then the description reached the given way.
async function createWorkoutWithDescription(page, reach, name, description) {
  await tapText(page, '+');
  await typeAfterReaching(page, nameField(page), reach === 'tab' ? 'mouse' : reach, name);
  await typeAfterReaching(page, descriptionBox(page), reach, description);
  assert.deepEqual(await inputInTree(page, DESCRIPTION), { text: description, editing: true });
  // The background ends editing.
  const box = await descriptionBox(page).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height + 40);
  await idle(page);
  assert.deepEqual(await inputInTree(page, DESCRIPTION), { text: description, editing: false });
  assert.equal(await hasFocus(descriptionBox(page)), false);
  await tapText(page, 'Save');
  await waitForText(page, name);
}

// The store review's question comes after the second workout saved; it is declined.
async function declineReview(page) {
  await idle(page);
  const question = page.locator('#screen').getByText('Please take a moment and write a review', { exact: false });
  if ((await question.count()) > 0) {
    await tapTextIn(page, topLayer(page), 'Cancel');
  }
}

// Opens the workout's editor by the row's detail button.
async function openEditor(page, name) {
  const row = page.locator('#screen .node[data-type="TableViewCell"]', { hasText: name }).first();
  const { x, y } = await middleOf(row.locator('.accessory'));
  await page.mouse.click(x, y);
  await idle(page);
  await descriptionBox(page).waitFor({ state: 'visible' });
}

async function walk(page, kelvaro, reach) {
  await tapText(page, 'Workouts');
  await waitForText(page, 'Create your personal workout');
  await createWorkoutWithDescription(page, reach, `Push ${reach}`, `Heavy presses by ${reach}`);
  assert.equal(storedDescription(kelvaro, `Push ${reach}`), `Heavy presses by ${reach}`);

  // The editor shows what was stored; after Edit, the name and the description take new text.
  await openEditor(page, `Push ${reach}`);
  assert.equal(await descriptionBox(page).inputValue(), `Heavy presses by ${reach}`);
  await tapText(page, 'Edit');
  await typeAfterReaching(page, nameField(page), reach === 'tab' ? 'mouse' : reach, `Pull ${reach}`);
  await typeAfterReaching(page, descriptionBox(page), reach, `Rows by ${reach}`);
  await tapText(page, 'Save');
  await waitForText(page, `Pull ${reach}`);
  await declineReview(page);
  assert.equal(storedDescription(kelvaro, `Pull ${reach}`), `Rows by ${reach}`);
  assert.equal(sql(kelvaro, `SELECT count(*) FROM WORKOUT WHERE workout_name = 'Push ${reach}'`), '0');
  await openEditor(page, `Pull ${reach}`);
  assert.equal(await descriptionBox(page).inputValue(), `Rows by ${reach}`);
  assert.equal(await nameField(page).inputValue(), `Pull ${reach}`);
}

describe('a workout typed into on a phone', () => {
  for (const reach of ['mouse', 'tab']) {
    test(`takes its name and description reached by the ${reach}`, async () => {
      await withKelvaro({}, async (page, kelvaro) => {
        await walk(page, kelvaro, reach);
      });
    });
  }

  test('takes its name and description reached by a finger', async () => {
    await withKelvaro({ viewport: { width: 430, height: 932 }, touch: true }, async (page, kelvaro) => {
      await walk(page, kelvaro, 'finger');
    });
  });

  test('takes the description typed on one page while a second page shows the editor', async () => {
    await withKelvaro({}, async (page, kelvaro) => {
      await tapText(page, 'Workouts');
      await tapText(page, '+');
      const other = await openPage({ context: page.context() }, kelvaro, { passWizard: false });
      await descriptionBox(other).waitFor({ state: 'visible' });
      await typeAfterReaching(page, nameField(page), 'mouse', 'Legs');
      await typeAfterReaching(page, descriptionBox(page), 'mouse', 'Squats first');
      await other.waitForFunction(
        (placeholder) => document.querySelector(`#screen textarea[placeholder="${placeholder}"]`).value === 'Squats first',
        DESCRIPTION,
      );
      await tapText(page, 'Save');
      await waitForText(page, 'Legs');
      await waitForText(other, 'Legs');
      assert.equal(storedDescription(kelvaro, 'Legs'), 'Squats first');
      await other.close();
    });
  });
});

describe('a workout typed into on a tablet', () => {
  test('takes its name and description reached by the mouse and by a finger', async () => {
    await withKelvaro({ args: ['--device', 'tablet'], viewport: { width: 1280, height: 900 }, touch: true },
      async (page, kelvaro) => {
        await tapText(page, 'Workouts');
        await tapTextIn(page, topLayer(page), 'Allow');
        for (const reach of ['mouse', 'finger']) {
          await createWorkoutWithDescription(page, reach, `Legs ${reach}`, `Squats by ${reach}`);
          assert.equal(storedDescription(kelvaro, `Legs ${reach}`), `Squats by ${reach}`);
        }
      });
  });
});
