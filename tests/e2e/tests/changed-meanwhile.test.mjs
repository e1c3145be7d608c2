// An exercise editor left open on the Exercises tab while the same exercise is renamed on the
// Workouts tab and the watch then gives its old name to another exercise: its Save stores nothing
// over either, says so, and stays open with what was typed; both keep their own rows.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import {
  addChestExercises, createWorkout, idle, nodeWithIdentifier, tapNode, tapText, tapTextIn, topLayer, typeInto,
  waitForNoText, waitForText, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

const TYPED = 'Elbows close to the body';
const CHANGED_MEANWHILE = 'Nothing was saved: it was changed or deleted elsewhere meanwhile.';

function sql(kelvaro, query) {
  const database = path.join(kelvaro.dataDirectory, 'AppGroups', 'group.apple.watch', 'database.sql');
  return execFileSync('sqlite3', [database], { input: query }).toString().trim();
}

function descriptionBox(page) {
  return page.locator('#screen textarea').first();
}

// From the exercise's detail on screen, its editor.
async function openEditorFromDetail(page) {
  await waitForText(page, 'Exercise Details');
  await tapNode(page, await nodeWithIdentifier(page, 'exerciseMenu'));
  await tapText(page, 'Edit');
  await waitForText(page, 'Description');
}

describe('an exercise changed on another tab', () => {
  test('the editor left open on the first tab saves nothing over it', async () => {
    await withKelvaro({}, async (page, kelvaro) => {
      await tapText(page, 'Workouts');
      await createWorkout(page, 'Push');
      await tapText(page, 'Push');
      await waitForText(page, 'Health Access');
      await tapTextIn(page, topLayer(page), 'Allow');
      const [name, other] = await addChestExercises(page, 2);
      const otherRow = `SELECT id || '|' || description FROM EXERCISE WHERE name = '${other}'`;
      const otherStored = sql(kelvaro, otherRow);
      // Adding leaves the workout in edit mode.
      await tapText(page, 'Done');

      await tapText(page, 'Exercises');
      await tapText(page, 'Chest');
      await tapText(page, name);
      await openEditorFromDetail(page);
      await tapText(page, 'Description');
      const box = descriptionBox(page);
      await box.click();
      await idle(page);
      await box.fill(TYPED);
      await idle(page);

      await tapText(page, 'Workouts');
      await tapText(page, name);
      await openEditorFromDetail(page);
      await typeInto(page, 'Enter Exercise Name', `${name} Renamed`);
      await tapText(page, 'Save');
      await waitForText(page, 'Exercise details updated');
      await waitForNoText(page, 'Exercise details updated');
      sql(kelvaro, `UPDATE EXERCISE SET name = '${name}' WHERE name = '${other}'`);

      await tapText(page, 'Exercises');
      await waitForText(page, 'Description');
      await tapText(page, 'Save');
      await waitForText(page, CHANGED_MEANWHILE);
      assert.equal(await descriptionBox(page).inputValue(), TYPED, 'the editor stays with what was typed');
      assert.equal(sql(kelvaro, `SELECT count(*) FROM EXERCISE WHERE description = '${TYPED}'`), '0');
      assert.equal(sql(kelvaro, `SELECT count(*) FROM EXERCISE WHERE name = '${name} Renamed'`), '1');
      assert.equal(sql(kelvaro, `SELECT id || '|' || description FROM EXERCISE WHERE name = '${name}'`), otherStored,
        'the exercise that took the name keeps its row');
    });
  });
});
