// The Body Stats tab in the browser: a weight entered with a past date shows in the history and
// its graph (in a landscape screen, also when the phone is turned) and is deleted again; a weight
// sample added on the panel's health store arrives.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import {
  idle, launchBrowser, nodeWithIdentifier, openPage, startKelvaro, swipeLeft, tapNode, tapText, tapTextIn, topLayer,
  turnWheelTo, typeBurst, waitForNoText, waitForText, wheelIn, withKelvaro,
} from '../support/kelvaro.mjs';
import { after, before, describe, test } from '../support/watchdog.mjs';

// What shows a text matching the pattern, e.g. a weight in whichever unit the locale chose.
function matching(page, pattern) {
  return page.locator('#screen').getByText(pattern).first();
}

async function tapMatching(page, pattern) {
  const target = matching(page, pattern);
  await target.waitFor({ state: 'visible' });
  const box = await target.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await idle(page);
}

// Waits until the phone's screen stands in landscape (true) or portrait (false).
function screenTurned(page, landscape) {
  return page.waitForFunction((wanted) => {
    const screen = document.getElementById('screen');
    return (screen.offsetWidth > screen.offsetHeight) === wanted;
  }, landscape);
}

function turnPhone(page, orientation) {
  return page.locator('#panel-device-orientation').selectOption(orientation);
}

function allowHealth(page, name) {
  return page.getByRole('combobox', { name: `${name} access` }).selectOption('authorized');
}

describe('the Body Stats tab on a phone', () => {
  let kelvaro;
  let browser;
  let page;

  before(async () => {
    kelvaro = await startKelvaro();
    browser = await launchBrowser();
    page = await openPage(browser, kelvaro);
    await waitForText(page, 'Body Stats');
    await page.getByRole('button', { name: 'Developer' }).click();
    await page.waitForFunction(() => window.kelvaro.panel() !== null);
    await allowHealth(page, 'Weight');
    await allowHealth(page, 'Body Fat Percentage');
  });

  after(async () => {
    await browser?.close();
    await kelvaro?.stop();
    kelvaro?.remove();
  });

  test('a weight with a past date is listed, graphed and deleted', async () => {
    await tapText(page, 'Body Stats');
    await matching(page, /^- (Kg|Lb)$/).waitFor();
    await tapText(page, 'Weight');
    await waitForText(page, '+');
    await tapText(page, '+');

    await tapNode(page, await nodeWithIdentifier(page, 'entryDate'));
    const datePicker = page.locator('#screen [data-type="DatePicker"]');
    for (const row of ['March', '5', '2024']) {
      await turnWheelTo(page, datePicker.locator('.wheel', { has: page.getByRole('option', { name: row, exact: true, includeHidden: true }) }), row);
    }
    await tapNode(page, await nodeWithIdentifier(page, 'entryValue'));
    const wheels = page.locator('#screen [data-type="PickerView"]');
    await turnWheelTo(page, wheelIn(wheels, 0), 80);
    await turnWheelTo(page, wheelIn(wheels, 1), 5);
    await tapText(page, 'Save');
    // The history shows the new value behind the sheet while the sheet slides away; a tap before
    // it has gone lands on the sheet.
    await page.locator('#screen .node[data-type="PresentationLayer"]').first().waitFor({ state: 'detached' });

    await matching(page, /^80\.5 (Kg|Lb)$/).waitFor();
    await matching(page, /Mar 5, 2024/).waitFor();
    await tapMatching(page, /^80\.5 (Kg|Lb)$/);
    await page.locator('#screen [data-type="GraphView"]').waitFor();
    await page.locator('#screen [data-type="GraphIndicator"]').waitFor();
    await screenTurned(page, true);
    await tapNode(page, await nodeWithIdentifier(page, 'closeGraph'));
    await page.locator('#screen [data-type="GraphView"]').waitFor({ state: 'detached' });
    await screenTurned(page, false);

    // Turning the phone opens the graph in a landscape screen; turning it upright closes it.
    await turnPhone(page, 'landscapeLeft');
    await page.locator('#screen [data-type="GraphIndicator"]').waitFor();
    await screenTurned(page, true);
    await turnPhone(page, 'portrait');
    await page.locator('#screen [data-type="GraphView"]').waitFor({ state: 'detached' });
    await screenTurned(page, false);

    const shown = await matching(page, /^80\.5 (Kg|Lb)$/).textContent();
    await swipeLeft(page, shown);
    await tapText(page, 'Delete');
    await waitForNoText(page, shown);
  });

  test('a weight sample of the health store arrives on the body stats screen', async () => {
    await page.getByRole('spinbutton', { name: 'Sample value' }).fill('81.5');
    await page.getByRole('combobox', { name: 'Sample unit' }).selectOption('kg');
    await page.getByRole('button', { name: 'Add sample' }).click();
    await page.locator('#panel-health-samples', { hasText: 'Weight 81.5 kg' }).waitFor();
    await tapNode(page, await nodeWithIdentifier(page, 'back'));
    await matching(page, /^(81\.5 Kg|179\.7 Lb)$/).waitFor();
    const tree = JSON.stringify(await page.evaluate(() => window.kelvaro.tree()));
    assert.ok(!tree.includes('"Alert"'), 'no permission alert was needed');
  });
});

// The height saved last, as the database holds it.
function savedHeight(kelvaro) {
  const database = path.join(kelvaro.dataDirectory, 'AppGroups', 'group.apple.watch', 'database.sql');
  return execFileSync('sqlite3', [database, 'SELECT height FROM TRACKER WHERE height IS NOT NULL ORDER BY rowid DESC LIMIT 1'])
    .toString()
    .trim();
}

// Enters a height in the alert of the Height row, typed as typeIn does it, and answers what the
// field showed when OK was tapped and what was saved.
async function enterHeight(page, kelvaro, typeIn) {
  await tapText(page, 'Height');
  const field = topLayer(page).locator('input').first();
  await typeIn(field);
  const shown = await field.inputValue();
  await tapTextIn(page, topLayer(page), 'OK');
  return { shown, saved: savedHeight(kelvaro) };
}

describe('the height alert of Body Stats', () => {
  test('keeps every accepted keystroke of a burst typed while the program answers late and saves what it shows', async () => {
    await withKelvaro({}, async (page, kelvaro) => {
      await tapText(page, 'Body Stats');
      await waitForText(page, 'Health Access');
      await tapTextIn(page, topLayer(page), 'Allow');
      const bursts = [
        { keys: '70.25x', kept: '70.25' },
        { keys: '70.25x.5', kept: '70.255' },
        { keys: '6x8.5.25', kept: '68.525', answerDelayMs: 40 },
      ];
      const savedOf = new Map();
      for (const { keys, kept, answerDelayMs } of bursts) {
        const burst = await enterHeight(page, kelvaro, (field) => typeBurst(page, field, keys, { answerDelayMs }));
        assert.equal(burst.shown, kept, keys);
        // The same text entered at leisure saves the same height.
        const typed = await enterHeight(page, kelvaro, async (field) => {
          await field.fill(kept);
          await idle(page);
        });
        assert.equal(burst.saved, typed.saved, keys);
        savedOf.set(kept, typed.saved);
      }

      // OK tapped before any keystroke of the burst is answered saves what the field comes to.
      await enterHeight(page, kelvaro, async (field) => field.fill('1'));
      await tapText(page, 'Height');
      const ok = await topLayer(page).getByText('OK', { exact: true }).boundingBox();
      await typeBurst(page, topLayer(page).locator('input').first(), '70.25x.5', {
        meanwhile: () => page.mouse.click(ok.x + ok.width / 2, ok.y + ok.height / 2),
      });
      await waitForNoText(page, 'OK');
      assert.equal(savedHeight(kelvaro), savedOf.get('70.255'));
    });
  });
});
