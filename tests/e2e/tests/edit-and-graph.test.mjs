// What the page draws of a list in edit mode, of a body value's graph and of the month calendar's
// slide, on a phone and a tablet, light and dark, read from screenshots: the red minus slides
// aside with the row it belongs to, a long name keeps clear of the reorder handle, the graph's
// bubble shrinks a long value to show it whole and the graph shows where it is scrolled, and a
// month slides for its half second without paging twice.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';

import {
  createWorkout, cutTexts, drawnColour, drawnColours, findFile, idle, keepPicture, keepScreenshot, nodesOfType, nodeWithIdentifier,
  switchToDarkTheme, tapNode,
  tapText, tapTextIn, textOnScreen, topLayer, waitForNoText, waitForText, waitUntilStill, withKelvaro,
} from '../support/kelvaro.mjs';
import {
  catchNextSlide, lastClickCameAfterSlideTo, lastClickDuringSlide, monthGrid, monthNumber, monthShown, nextMonthArrow,
  recordClicksDuringSlide, resumeSlide, slideDrawn, slideStopped,
} from '../support/month-calendar.mjs';
import { describe, test } from '../support/watchdog.mjs';

const LONG_NAME = 'Upper Body Strength and Conditioning Morning';
const RED_MINUS = [255, 59, 48];
// How long before its end the page's month slide stands still for the pictures and the click.
const HALF_SLIDE_MS = 250;

// The girth values of the last days, oldest first: enough points for the graph to scroll.
const NECK_VALUES = Array.from({ length: 20 }, (_, day) => (36.5 + day * 0.1).toFixed(1));

const devices = [
  { name: 'phone', args: [], viewport: undefined },
  { name: 'tablet', args: ['--device', 'tablet'], viewport: { width: 1100, height: 820 } },
];

function dayKey(daysAgo) {
  const day = new Date(Date.now() - daysAgo * 86400000);
  return day.toISOString().slice(0, 10);
}

// Passes the set-up wizard choosing centimetres for lengths.
async function passWizardInCentimetres(page) {
  await waitForText(page, 'Welcome!', 15000);
  await tapText(page, 'Continue');
  await waitForText(page, 'Select units');
  await tapText(page, 'Centimeter');
  await tapText(page, 'Continue');
  if ((await nodesOfType(page, 'VXHealthTransferView')).length > 0) await tapText(page, 'No');
  await tapText(page, 'No');
  await tapText(page, 'No');
  await tapText(page, 'Done');
}

function storeNeckValues(kelvaro) {
  const database = findFile(kelvaro.dataDirectory, 'database.sql');
  assert.ok(database, 'the first start made the database');
  const rows = NECK_VALUES.map((value, index) => `('${dayKey(NECK_VALUES.length - index)}', '${value}')`);
  execFileSync('sqlite3', [database, `INSERT INTO TRACKER (date, neck) VALUES ${rows.join(', ')}`]);
}

// The colours of every pixel of a part of the window, read from a screenshot, as rows of
// [red, green, blue].
async function drawnPixels(page, box) {
  const colours = await drawnColours(page, box);
  const width = Math.max(1, Math.round(box.width));
  return Array.from({ length: colours.length / width }, (_, row) => colours.slice(row * width, (row + 1) * width));
}

function distance(one, other) {
  return Math.max(...one.map((value, index) => Math.abs(value - other[index])));
}

function near(colour, wanted, tolerance = 40) {
  return distance(colour, wanted) <= tolerance;
}

// The pixels of the rows that differ from the background: where something is drawn.
function inkOf(rows, background, tolerance = 40) {
  return rows.flatMap((pixels, row) => pixels
    .map((colour, column) => ({ row, column, colour }))
    .filter(({ colour }) => distance(colour, background) > tolerance));
}

function cellShowing(page, text) {
  return page.locator('#screen .node[data-type$="TableViewCell"]', { hasText: text }).first();
}

// Items 3 and 4: the Workouts list in edit mode.
async function checkEditMode(page, device, shotPrefix) {
  await tapText(page, 'Workouts');
  // The tablet asks at once to save trainings to the health store.
  if (device.name === 'tablet') await tapTextIn(page, topLayer(page), 'Allow');
  await createWorkout(page, LONG_NAME);
  await tapText(page, 'Edit');
  const cell = cellShowing(page, LONG_NAME);
  const handle = cell.locator('.reorder');
  const minus = cell.locator('.edit-control.delete');
  await handle.waitFor();
  await waitUntilStill(cell.locator('.text'));
  await keepScreenshot(page, `${shotPrefix}-edit-mode`);

  // The name ends before the handle: no ink of it in the handle's box left of the handle's mark.
  const handleBox = await handle.boundingBox();
  const nameBox = await textOnScreen(page, LONG_NAME).boundingBox();
  const background = await drawnColour(page, { x: handleBox.x + 2, y: handleBox.y + 2 });
  const strip = await drawnPixels(page, { x: handleBox.x, y: nameBox.y, width: 9, height: nameBox.height });
  assert.deepEqual(inkOf(strip, background), [], 'no letter of the name is drawn under the reorder handle');
  assert.ok((await cutTexts(page)).some(({ text }) => text.startsWith('Upper Body')), 'the long name is cut short');

  // The minus slides aside with the row's face.
  const minusBox = await minus.boundingBox();
  const minusMiddle = { x: minusBox.x + minusBox.width / 2, y: minusBox.y + minusBox.height / 2 };
  // Above its white bar.
  const minusRed = { x: minusMiddle.x, y: minusBox.y + 4 };
  assert.ok(near(await drawnColour(page, minusRed), RED_MINUS), 'the minus is drawn red');
  await page.mouse.click(minusMiddle.x, minusMiddle.y);
  await idle(page);
  await waitForText(page, 'Delete');
  await waitUntilStill(cell.locator('.edit-control, .text'));
  await keepScreenshot(page, `${shotPrefix}-delete-confirmation`);
  const movedMinus = await minus.boundingBox();
  const movedName = await textOnScreen(page, LONG_NAME).boundingBox();
  assert.ok(movedName.x < nameBox.x - 20, 'the row slid left');
  assert.ok(Math.abs((movedMinus.x - minusBox.x) - (movedName.x - nameBox.x)) <= 1, 'the minus moved as far as the name');
  assert.ok(!near(await drawnColour(page, minusRed), RED_MINUS), 'no minus is left where it stood');

  // A click elsewhere slides the row back, its minus with it.
  await page.mouse.click(movedName.x + movedName.width / 2, movedName.y + movedName.height / 2);
  await idle(page);
  await waitForNoText(page, 'Delete');
  await waitUntilStill(cell.locator('.edit-control, .text'));
  assert.ok(near(await drawnColour(page, minusRed), RED_MINUS), 'the minus is back in its place');
  await tapText(page, 'Done');
}

// Item 5: the graph of the neck values.
async function checkGraph(page, device, shotPrefix) {
  await tapText(page, 'Body Stats');
  // The screen's own import of body values asks for health access when it first shows.
  await waitForText(page, 'Don\'t Allow');
  await tapTextIn(page, topLayer(page), 'Don\'t Allow');
  await tapText(page, 'Neck');
  const newest = `${NECK_VALUES[NECK_VALUES.length - 1]} Centimeter`;
  await page.locator('#screen').getByText('Difference:').first().waitFor();
  const row = page.locator('#screen').getByText(newest, { exact: true }).filter({ visible: true }).last();
  await row.waitFor({ state: 'visible' });
  const rowBox = await row.boundingBox();
  await page.mouse.click(rowBox.x + rowBox.width / 2, rowBox.y + rowBox.height / 2);
  await idle(page);
  const bubble = page.locator('#screen .node[data-type="GraphIndicator"]');
  await bubble.waitFor();
  const label = bubble.locator('.text > span.lines');
  await waitUntilStill(label);
  await page.waitForTimeout(600);
  await keepScreenshot(page, `${shotPrefix}-graph-bubble`);

  assert.equal(await label.textContent(), newest);
  assert.deepEqual((await cutTexts(page)).filter(({ text }) => text.includes('Centimeter')), [], 'the value shows whole');
  const fontSize = await label.evaluate((element) => parseFloat(getComputedStyle(element).fontSize));
  assert.ok(fontSize < 12 && fontSize >= 6, `the text shrank to ${fontSize} px to fit`);
  // Its letters fill the bubble's line from one end nearly to the other.
  const labelBox = await label.locator('..').boundingBox();
  const bubbleGround = await drawnColour(page, { x: labelBox.x + 1, y: labelBox.y + 1 });
  const ink = inkOf(await drawnPixels(page, labelBox), bubbleGround, 60);
  const columns = ink.map(({ column }) => column);
  assert.ok(ink.length > 0, 'the value is drawn');
  assert.ok(Math.max(...columns) - Math.min(...columns) > labelBox.width * 0.8, 'the value spans the bubble');

  // The horizontal scroll indicator shows while the graph moves.
  const scrollBox = await page.locator('#screen .node[data-type="GraphView"] .node[data-type="ScrollView"]').first().boundingBox();
  await page.waitForTimeout(1200);
  // Along the visible bottom of the graph, shown while it moves, then gone: the same content
  // drawn with the bar and without it.
  await page.mouse.move(scrollBox.x + scrollBox.width / 2, scrollBox.y + scrollBox.height / 2);
  const indicator = page.locator('#screen .node[data-type="ScrollView"] > .scroll-indicator.horizontal.shown');
  // The bar shows for a moment only, and on a busy machine it may come and go before it is looked
  // for or pictured: the graph is moved again until a picture holds it.
  let changed = [];
  for (let move = 0; move < 6 && changed.length <= 40; move += 1) {
    await page.mouse.wheel(move % 2 ? 100 : -200, 0);
    const barBox = await indicator.waitFor({ timeout: 5000 }).then(() => indicator.boundingBox({ timeout: 1000 }))
      .catch(() => null);
    if (!barBox) continue;
    const bottomStrip = { x: scrollBox.x, y: barBox.y - 1, width: scrollBox.width, height: barBox.height + 2 };
    const during = await drawnPixels(page, bottomStrip);
    await keepScreenshot(page, `${shotPrefix}-graph-scroll-indicator`);
    await indicator.waitFor({ state: 'detached' });
    await page.waitForTimeout(500);
    const after = await drawnPixels(page, bottomStrip);
    changed = during.flatMap((pixels, row) => pixels.filter((colour, column) => distance(colour, after[row][column]) > 25));
  }
  assert.ok(changed.length > 40, `a bar is drawn along the graph's bottom while it moves (${changed.length} pixels)`);
  if (device.name === 'phone') {
    await tapNode(page, await nodeWithIdentifier(page, 'closeGraph'));
  } else {
    // The tablet's graph is a popover: a tap beside it closes it.
    await page.mouse.click(scrollBox.x + scrollBox.width / 2, 40);
    await idle(page);
  }
  await page.locator('#screen [data-type="GraphView"]').waitFor({ state: 'detached' });
}

// The month slide lasts half a second and takes no second click meanwhile.
async function checkMonthSlide(page, shotPrefix) {
  await tapText(page, 'Logs');
  await waitForText(page, 'Today');
  const grid = monthGrid(page);
  await waitUntilStill(grid);
  const first = await monthShown(page);
  const gridBox = await grid.first().boundingBox();
  const clickArrow = await nextMonthArrow(page);

  // A second click right after the first falls within the slide and pages nothing; one that a
  // loaded machine brings to the page only once the page has drawn the slide out pages again.
  await recordClicksDuringSlide(page);
  await clickArrow();
  await page.waitForTimeout(100);
  await clickArrow();
  await slideDrawn(page);
  const second = await monthShown(page);
  const secondClickCameAfterSlide = await lastClickCameAfterSlideTo(page, monthNumber(first) + 1);
  assert.equal(monthNumber(second), monthNumber(first) + (secondClickCameAfterSlide ? 2 : 1),
    `from ${first}, not ${second}, the second click coming ${secondClickCameAfterSlide ? 'after' : 'during'} the slide`);
  assert.equal(await grid.count(), 1, 'the outgoing grid is gone after the slide');

  // A click after the slide pages again, and the grids are drawn sliding on the way: the picture
  // halfway is neither the resting month nor the month after. The page's slide stands still
  // halfway meanwhile, so the page draws the slide long after the program has ended it (as a busy
  // page does): a click while the page still slides, after the program took touches again, pages
  // nothing.
  const restingBefore = await page.screenshot({ clip: gridBox });
  await catchNextSlide(page, HALF_SLIDE_MS);
  await clickArrow();
  await slideStopped(page);
  const sliding = await page.screenshot({ clip: gridBox });
  keepPicture(`${shotPrefix}-month-sliding`, sliding);
  await page.waitForFunction(() => {
    const visit = (node) => node.type === 'CQCalendarMonthView' ? node : (node.children || []).map(visit).find(Boolean);
    return visit(window.kelvaro.tree()).userInteractionEnabled !== false;
  });
  const slidingWhenClicked = await page.screenshot({ clip: gridBox });
  await clickArrow();
  await idle(page);
  assert.ok(await lastClickDuringSlide(page), 'the page was still sliding when it was clicked again');
  assert.equal(monthNumber(await monthShown(page)), monthNumber(second) + 1, 'a click while the page slides pages nothing');
  await resumeSlide(page);
  await slideDrawn(page);
  const third = await monthShown(page);
  const restingAfter = await page.screenshot({ clip: gridBox });
  await keepScreenshot(page, `${shotPrefix}-month-after-slide`);
  assert.equal(monthNumber(third), monthNumber(second) + 1, 'a click after the slide pages again');
  assert.ok(!sliding.equals(restingBefore) && !sliding.equals(restingAfter), 'halfway the grids are drawn sliding');
  assert.ok(!slidingWhenClicked.equals(restingBefore) && !slidingWhenClicked.equals(restingAfter),
    'the grids were drawn sliding when clicked again');

  await clickArrow();
  await slideDrawn(page);
  assert.equal(monthNumber(await monthShown(page)), monthNumber(third) + 1, 'a click after the page slid pages one month');
}

for (const device of devices) {
  describe(`edit mode, the graph bubble and the month slide on a ${device.name}`, { concurrency: true }, () => {
    for (const theme of ['light', 'dark']) {
      test(`in the ${theme} theme`, async () => {
        await withKelvaro({ args: device.args, viewport: device.viewport, passWizard: false }, async (page, kelvaro) => {
          await passWizardInCentimetres(page);
          if (theme === 'dark') await switchToDarkTheme(page);
          const prefix = `${device.name}-${theme}`;
          await checkEditMode(page, device, prefix);
          storeNeckValues(kelvaro);
          await checkGraph(page, device, prefix);
          await checkMonthSlide(page, prefix);
        });
      });
    }
  });
}
