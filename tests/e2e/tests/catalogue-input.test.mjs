// What a new user meets in the catalogue: taps on what the page must first scroll into view,
// previews on the list and on search results, every row of the group picker, pictures the
// picker refuses and the cropper's zoom. No touch or keystroke may be refused along the way.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import {
  idle, launchBrowser, longPress, nodesOfType, openPage, pngPicture, startKelvaro, tapNode, tapText, tapTextIn,
  topLayer, turnWheelTo, waitForScrollReported, waitForText, wheelIn,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

const GROUPS = ['Abdominals', 'Arms', 'Back', 'Chest', 'Shoulders', 'Legs', 'Cardio', 'Stretch'];

// Records every refusal the page shows: the status line turning into an error, or a view that
// shakes because the program refused a touch on it.
async function watchRefusals(page) {
  await page.evaluate(() => {
    window.refusalsSeen = [];
    const status = document.getElementById('status');
    new MutationObserver(() => {
      if (status.classList.contains('error')) window.refusalsSeen.push(`status: ${status.textContent}`);
    }).observe(status, { attributes: true, childList: true, characterData: true, subtree: true });
    new MutationObserver((changes) => {
      changes
        .filter((change) => change.target.classList.contains('refused'))
        .forEach((change) => window.refusalsSeen.push(`refused: ${change.target.dataset.type}`));
    }).observe(document.getElementById('screen'), { attributes: true, attributeFilter: ['class'], subtree: true });
  });
}

function refusalsSeen(page) {
  return page.evaluate(() => window.refusalsSeen);
}

async function rowTexts(page, identifier) {
  const tables = await nodesOfType(page, 'TableView');
  const table = tables.find((node) => !node.hidden && node.accessibilityIdentifier === identifier);
  const texts = [];
  const visit = (node) => {
    if (node.hidden) return;
    if (node.type === 'Label' && node.text) texts.push(node.text);
    (node.children || []).forEach(visit);
  };
  (table ? table.children : []).filter((node) => node.type === 'TableViewCell').forEach(visit);
  return texts;
}

// The preview shows as a card with rounded edges over a dimmed screen.
async function expectPreviewCard(page) {
  const layer = page.locator('#screen .node.peek[data-type="PresentationLayer"]');
  await layer.locator('[data-type="PreviewActions"]').waitFor();
  const look = await layer.evaluate((element) => {
    const card = element.querySelector(':scope > .kids > .node');
    return { dimming: getComputedStyle(element).backgroundColor, corner: parseFloat(getComputedStyle(card).borderRadius) };
  });
  const alpha = Number((/rgba\(.*,\s*([\d.]+)\)/.exec(look.dimming) || [])[1] || 0);
  assert.ok(alpha > 0, `the screen under the preview is dimmed (${look.dimming})`);
  assert.ok(look.corner > 0, 'the preview is a card with rounded edges');
  const card = await layer.locator('[data-type="PreviewActions"]').boundingBox();
  await page.mouse.click(card.x + card.width / 2, Math.max(card.y - 30, 5));
  await idle(page);
  await layer.waitFor({ state: 'detached' });
}

async function editorPicture(page) {
  const views = await nodesOfType(page, 'ImageView');
  return views.find((node) => !node.hidden && node.alpha !== 0 && (node.gestures || []).includes('tap'));
}

const pickerFile = (page) => page.locator('#screen [data-type="ImagePicker"] input[type=file]');

describe('the catalogue as a new user meets it', () => {
  test('scrolled taps, previews, all groups, refused pictures and the zoomed cropper', async () => {
    const kelvaro = await startKelvaro();
    const browser = await launchBrowser({ width: 500, height: 800 });
    try {
      const page = await openPage(browser, kelvaro);
      await watchRefusals(page);
      await tapText(page, 'Chest');
      await waitForText(page, 'Bench Press');

      // The search field lies above the scrolled list: the page scrolls it into view first and
      // every letter typed arrives.
      const list = page.locator('#screen [data-type="TableView"] > .scroller').first();
      await list.evaluate((scroller) => {
        scroller.scrollTop = 600;
      });
      await waitForScrollReported(page, list);
      const field = page.locator('#screen [data-type="SearchBar"] input').first();
      await field.click();
      await field.pressSequentially('fly', { delay: 40 });
      await idle(page);
      await waitForText(page, 'Decline Cable Fly');
      let found = [];
      for (let attempt = 0; attempt < 50; attempt += 1) {
        found = await rowTexts(page, 'searchResults');
        if (found.length > 1 && found.every((name) => /fly/i.test(name))) break;
        await page.waitForTimeout(100);
      }
      assert.ok(found.length > 1 && found.every((name) => /fly/i.test(name)), JSON.stringify(found));

      await longPress(page, 'Decline Cable Fly');
      await expectPreviewCard(page);
      await tapText(page, 'Cancel');
      await longPress(page, 'Bench Press');
      await expectPreviewCard(page);

      // Every group of the picker reaches the page; the last one can be chosen.
      await tapText(page, 'Edit');
      await tapText(page, '+');
      await waitForText(page, 'New Exercise');
      await page.locator('#screen input[placeholder="Choose a muscle group"]').click();
      await idle(page);
      const picker = page.locator('#screen [data-type="PickerContainerView"]');
      const options = await picker.getByRole('option', { includeHidden: true })
        .evaluateAll((rows) => rows.map((row) => row.getAttribute('aria-label')));
      assert.deepEqual(options, GROUPS);
      await turnWheelTo(page, wheelIn(picker), 'Stretch');
      await idle(page);
      await tapTextIn(page, picker, 'Done');
      assert.equal(await page.locator('#screen input[placeholder="Choose a muscle group"]').inputValue(), 'Stretch');

      // Files the picker cannot take are refused in the picker, which stays open.
      await tapText(page, 'Image');
      await tapNode(page, (await editorPicture(page)).id);
      await tapTextIn(page, topLayer(page), 'Choose Photo');
      const refusal = page.locator('#screen [data-type="ImagePicker"] .picture-refusal');
      await pickerFile(page).setInputFiles({
        name: 'moving.gif', mimeType: 'image/gif', buffer: Buffer.from('GIF89a\x01\x00\x01\x00\x00\x00\x00;', 'binary'),
      });
      await idle(page);
      await refusal.waitFor();
      assert.match(await refusal.textContent(), /cannot be used/);
      const huge = path.join(kelvaro.dataDirectory, 'huge.png');
      writeFileSync(huge, Buffer.alloc(21 * 1024 * 1024));
      await pickerFile(page).setInputFiles(huge);
      await page.waitForFunction(() => /20 MB/.test(document.querySelector('.picture-refusal')?.textContent || ''));
      assert.equal(await page.locator('#screen [data-type="ImagePicker"]').count(), 1);

      // A wide picture in the cropper: zoomed in, the picture is drawn at its new size, and the
      // square kept is shown in the editor without being stretched.
      await pickerFile(page).setInputFiles({
        name: 'wide.png', mimeType: 'image/png', buffer: pngPicture(60, 20, { red: 20, green: 160, blue: 40 }),
      });
      await page.locator('#screen [data-type="Slider"]').waitFor();
      await idle(page);
      await page.locator('#screen [data-type="Slider"] input').fill('2');
      await idle(page);
      const cropper = (await nodesOfType(page, 'View')).find((node) => node.controller === 'SquareCropperViewController');
      const picture = cropper.children.filter((node) => node.type === 'ImageView')[1];
      const drawn = await page.locator(`#screen .node[data-id="${picture.id}"] img`).boundingBox();
      assert.ok(Math.abs(drawn.width - picture.frame[2]) < 1, `drawn ${drawn.width} wide, ${picture.frame[2]} in the tree`);
      await tapTextIn(page, topLayer(page), 'Done');
      await page.waitForFunction(() => !JSON.stringify(window.kelvaro.tree()).includes('"Slider"'));
      const shown = await editorPicture(page);
      const fit = await page.locator(`#screen .node[data-id="${shown.id}"] img`).evaluate((img) => getComputedStyle(img).objectFit);
      assert.equal(fit, 'contain');

      assert.deepEqual(await refusalsSeen(page), []);
      await page.close();
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
});
