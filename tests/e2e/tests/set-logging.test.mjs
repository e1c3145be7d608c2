// Set logging in the browser: a superset of two exercises logged three times through a training,
// and the training ended with its summary card.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  idle, launchBrowser, nodesOfType, openPage, startKelvaro, tapNode, tapText, tapTextIn, topLayer, typeInto,
  waitForText,
} from '../support/kelvaro.mjs';

// The id of the first shown node with the accessibility identifier.
function nodeWithIdentifier(page, identifier) {
  return page.evaluate((wanted) => {
    let found = null;
    const visit = (node) => {
      if (found || node.hidden) return;
      if (node.accessibilityIdentifier === wanted) found = node.id;
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return found;
  }, identifier);
}

// The first label text of each cell of the topmost table on screen.
function rowTexts(page) {
  return page.evaluate(() => {
    const tables = [];
    const visit = (node) => {
      if (node.hidden) return;
      if (node.type === 'TableView') tables.push(node);
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    const table = tables[tables.length - 1];
    return table.children.filter((node) => node.type.endsWith('TableViewCell')).map((cell) => {
      const texts = [];
      const collect = (node) => {
        if (node.type === 'Label' && node.text) texts.push(node.text);
        (node.children || []).forEach(collect);
      };
      collect(cell);
      return texts[0];
    });
  });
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

async function openMenu(page, item) {
  await tapNode(page, await nodeWithIdentifier(page, 'workoutMenu'));
  await tapText(page, item);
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

describe('set logging on a phone', () => {
  test('a superset logged through a training and summed up', async () => {
    const kelvaro = await startKelvaro();
    const browser = await launchBrowser();
    try {
      const page = await openPage(browser, kelvaro);
      await tapText(page, 'Workouts');
      await waitForText(page, 'Create your personal workout');
      await tapText(page, '+');
      await typeInto(page, 'enter workout name', 'Push Day');
      await tapText(page, 'Save');
      await tapText(page, 'Push Day');
      // The workout asks once to save trainings to the health store.
      await tapTextIn(page, topLayer(page), 'Allow');

      await openMenu(page, 'Add Exercises');
      await tapText(page, 'Chest');
      await waitForText(page, 'Bench Press');
      const picked = (await rowTexts(page)).slice(0, 2);
      for (const name of picked) await tapText(page, name);
      await tapText(page, 'Save');
      await tapText(page, 'Done');
      for (const name of picked) await waitForText(page, name);
      await tapText(page, 'Done');
      await openMenu(page, 'Superset');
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

      // Ending the training shows the card with the totals of the six sets.
      const [timerButton] = await nodesOfType(page, 'WorkoutTimerButton');
      await tapNode(page, timerButton.id);
      await waitForText(page, 'Stop timer?');
      await tapTextIn(page, topLayer(page), 'OK');
      await waitForText(page, 'Repetitions');
      const card = topLayer(page);
      for (const text of ['Exercises', '2', 'Sets', '6', '54', `1980 ${unit}`]) {
        await card.getByText(text, { exact: true }).first().waitFor();
      }
      await tapTextIn(page, card, 'Done');
      assert.equal(await page.locator('#status.error').count(), 0);
      await page.close();
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
});
