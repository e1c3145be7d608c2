// The exercise catalogue in the browser, as a person uses it: a muscle group, search, a custom
// exercise with its own picture, renaming it through the peek's editor and deleting it.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  idle, launchBrowser, longPress, nodesOfType, openPage, pngPicture, searchFor, startKelvaro, swipeLeft, tapNode,
  tapText, tapTextIn, textOnScreen, topLayer, turnWheelTo, typeInto, waitForNoText, waitForText, waitUntilStill,
  wheelIn,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

// The texts of the rows a table shows, found by the table's accessibility identifier (or the
// first table without one).
async function rowTexts(page, identifier) {
  const tables = await nodesOfType(page, 'TableView');
  const table = tables.find((node) => !node.hidden && node.accessibilityIdentifier === identifier);
  assert.ok(table, `a table ${identifier || ''} is shown`);
  const texts = [];
  const visit = (node) => {
    if (node.hidden) return;
    if (node.type === 'Label' && node.text) texts.push(node.text);
    (node.children || []).forEach(visit);
  };
  table.children.filter((node) => node.type === 'TableViewCell').forEach(visit);
  return texts;
}

async function navigationTitle(page) {
  const bars = await nodesOfType(page, 'NavigationBar');
  return bars.map((bar) => bar.title);
}

// The picture view of the exercise editor: the one that takes taps.
async function editorPicture(page) {
  const views = await nodesOfType(page, 'ImageView');
  return views.find((node) => !node.hidden && node.alpha !== 0 && (node.gestures || []).includes('tap'));
}

describe('the exercise catalogue on a phone', () => {
  test('a group, search, a custom exercise with a picture, renamed and deleted', async () => {
    const kelvaro = await startKelvaro();
    const browser = await launchBrowser();
    const pictures = mkdtempSync(path.join(os.tmpdir(), 'kelvaro-pictures-'));
    try {
      const page = await openPage(browser, kelvaro);
      await tapText(page, 'Chest');
      await waitForText(page, 'Bench Press');
      assert.ok((await navigationTitle(page)).includes('Chest'));

      await searchFor(page, 'fly');
      await waitForText(page, 'Decline Cable Fly');
      const found = await rowTexts(page, 'searchResults');
      assert.ok(found.length > 1, JSON.stringify(found));
      assert.ok(found.every((name) => /fly/i.test(name)), JSON.stringify(found));
      await tapText(page, 'Cancel');
      await page.waitForFunction(() => !JSON.stringify(window.kelvaro.tree()).includes('"searchResults"'));

      // A new exercise with a picture of its own, cropped square.
      await tapText(page, 'Edit');
      await tapText(page, '+');
      await waitForText(page, 'New Exercise');
      await typeInto(page, 'Enter Exercise Name', 'Abbey Press');
      await page.locator('#screen input[placeholder="Choose a muscle group"]').click();
      await idle(page);
      const picker = page.locator('#screen [data-type="PickerContainerView"]');
      await turnWheelTo(page, wheelIn(picker), 'Chest');
      await idle(page);
      await tapTextIn(page, picker, 'Done');
      await tapText(page, 'Image');
      await tapNode(page, (await editorPicture(page)).id);
      await tapTextIn(page, topLayer(page), 'Choose Photo');
      const file = path.join(pictures, 'bar.png');
      writeFileSync(file, pngPicture(48, 32, { red: 200, green: 40, blue: 30 }));
      await page.locator('#screen [data-type="ImagePicker"] input[type=file]').setInputFiles(file);
      await page.locator('#screen [data-type="ImagePicker"]').waitFor({ state: 'detached' });
      await idle(page);
      await page.locator('#screen [data-type="Slider"]').waitFor();
      await tapTextIn(page, topLayer(page), 'Done');
      await page.waitForFunction(() => !JSON.stringify(window.kelvaro.tree()).includes('"Slider"'));
      assert.ok((await editorPicture(page)).image, 'the cropped picture is shown');
      await tapText(page, 'Save');
      await waitForText(page, 'Exercise saved');
      await waitForText(page, 'Abbey Press');
      assert.equal((await rowTexts(page, undefined))[0], 'Abbey Press');

      // A peek with actions stays open; a tap on its background closes it.
      await longPress(page, 'Abbey Press');
      await page.locator('#screen [data-type="PreviewActions"]').waitFor();
      await waitUntilStill(page.locator('#screen [data-type="PreviewActions"]'));
      assert.equal(await page.locator('#screen [data-type="PreviewActions"]').count(), 1);
      const preview = await page.locator('#screen [data-type="PreviewActions"]').boundingBox();
      await page.mouse.click(preview.x + preview.width / 2, preview.y - 40);
      await idle(page);
      await page.locator('#screen [data-type="PreviewActions"]').waitFor({ state: 'detached' });

      // Renamed through the editor the peek offers.
      await longPress(page, 'Abbey Press');
      await tapTextIn(page, page.locator('#screen [data-type="PreviewActions"]'), 'Edit');
      await waitForText(page, 'Save');
      assert.equal(await page.locator('#screen input[placeholder="Enter Exercise Name"]').inputValue(), 'Abbey Press');
      await typeInto(page, 'Enter Exercise Name', 'Abbey Squeeze Press');
      await tapText(page, 'Save');
      await waitForText(page, 'Exercise details updated');
      await waitForText(page, 'Abbey Squeeze Press');
      await waitForNoText(page, 'Abbey Press');

      // Deleted with the row's swipe button.
      await swipeLeft(page, 'Abbey Squeeze Press');
      await tapText(page, 'Delete');
      await waitForNoText(page, 'Abbey Squeeze Press');
      await searchFor(page, 'Abbey');
      assert.deepEqual(await rowTexts(page, 'searchResults'), []);
      assert.equal(await page.locator('#status.error').count(), 0);
      await page.close();
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
      rmSync(pictures, { recursive: true, force: true });
    }
  });
});

describe('the exercise catalogue on a tablet', () => {
  test('the group list stays beside the exercises; search and the detail open on the right', async () => {
    const kelvaro = await startKelvaro({ args: ['--device', 'tablet'] });
    const browser = await launchBrowser({ width: 1100, height: 820 });
    try {
      const page = await openPage(browser, kelvaro);
      await tapText(page, 'Chest');
      await waitForText(page, 'Bench Press');
      const group = await textOnScreen(page, 'Muscle Group').boundingBox();
      const exercise = await textOnScreen(page, 'Bench Press').boundingBox();
      assert.ok(group.x + group.width < exercise.x, 'the groups are left of the exercises');
      await waitForText(page, 'Stretch');

      await searchFor(page, 'fly');
      await waitForText(page, 'Decline Cable Fly');
      assert.ok((await rowTexts(page, 'searchResults')).every((name) => /fly/i.test(name)));
      await tapText(page, 'Decline Cable Fly');
      await waitForText(page, 'Exercise Details');
      await waitForText(page, 'Muscle Group');
      assert.equal(await page.locator('#status.error').count(), 0);
      await page.close();
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
});
