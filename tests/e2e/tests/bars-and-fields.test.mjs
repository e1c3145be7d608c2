// Pictures in bars, the lines along the bars, the alerts' text fields and the search field as the
// page draws them, on a phone and a tablet, in the normal and the dark theme: read from
// screenshots, so what counts is what shows.
import assert from 'node:assert/strict';

import {
  colourNear, createWorkout, drawnColours, idle, keepScreenshot, ORANGE, switchToDarkTheme, tapText, tapTextIn,
  textOnScreen, topLayer, waitForText, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

// Each device asks for health access once: the tablet when the Workouts tab opens the first
// workout beside the list, the phone when a workout opens.
const DEVICES = {
  phone: { args: [], viewport: undefined, asksForHealthAt: 'workout' },
  tablet: { args: ['--device', 'tablet'], viewport: { width: 1100, height: 820 }, asksForHealthAt: 'workouts' },
};

async function allowHealthAccess(page) {
  await waitForText(page, 'Health Access');
  await tapTextIn(page, topLayer(page), 'Allow');
}

// The grey the theme's shadow images leave on the bars' own grey (240 normal, 39 dark): grey 1/3
// at half alpha in the normal theme; grey 2/3 at full alpha over the navigation bar and at half
// alpha over the tab bar in the dark theme.
const SHADOW_GREYS = {
  normal: { navigation: 162.5, tab: 162.5 },
  dark: { navigation: 170, tab: 104.5 },
};

const describeColours = (colours) => JSON.stringify([...new Set(colours.map((colour) => colour.join(',')))].slice(0, 12));

// The ids of the visible buttons with a picture in the navigation bars on screen.
function barPictureButtons(page) {
  return page.evaluate(() => {
    const found = [];
    const visit = (node, inBar) => {
      if (node.hidden || node.alpha === 0) return;
      const bar = inBar || node.type === 'NavigationBar';
      if (bar && node.type === 'Button' && node.image && !node.title) found.push(node.id);
      (node.children || []).forEach((child) => visit(child, bar));
    };
    visit(window.kelvaro.tree(), false);
    return found;
  });
}

function element(page, id) {
  return page.locator(`#screen .node[data-id="${id}"]`);
}

// Every picture button of the bars shows its picture in the bars' orange, and nothing dark.
async function assertBarPicturesOrange(page, what) {
  const buttons = await barPictureButtons(page);
  assert.ok(buttons.length > 0, `${what}: a picture button shows in a bar`);
  for (const id of buttons) {
    const colours = await drawnColours(page, await element(page, id).boundingBox());
    assert.ok(colours.some((colour) => colourNear(colour, ORANGE, 12)), `${what}: button ${id} shows orange, not ${describeColours(colours)}`);
    assert.ok(!colours.some((colour) => Math.max(...colour) < 30), `${what}: button ${id} shows no black`);
  }
}

// The line along the navigation bar's lower edge and the tab bar's upper edge in the theme's grey.
async function assertShadowLines(page, theme, what) {
  const lines = [
    { type: 'NavigationBar', grey: SHADOW_GREYS[theme].navigation, rows: (box) => [box.y + box.height - 2, 2] },
    { type: 'TabBar', grey: SHADOW_GREYS[theme].tab, rows: (box) => [box.y, 2] },
  ];
  for (const line of lines) {
    const box = await page.locator(`#screen .node[data-type="${line.type}"]`).first().boundingBox();
    const [y, height] = line.rows(box);
    const colours = await drawnColours(page, { x: box.x + box.width / 2, y, width: 1, height });
    assert.ok(colours.some((colour) => colourNear(colour, [line.grey, line.grey, line.grey], 3)),
      `${what}: the ${line.type}'s line is grey ${line.grey}, not ${describeColours(colours)}`);
  }
}

// The Body Stats alert's text field draws a box: its edge stands out from the field inside it.
async function assertAlertFieldBoxed(page, row, name) {
  await tapText(page, row);
  const field = topLayer(page).locator('input').first();
  await field.waitFor();
  await page.waitForFunction(() => !document.querySelector('#screen .node.appearing'));
  await keepScreenshot(page, `${name}-${row.toLowerCase()}-alert`);
  const box = await field.boundingBox();
  const middle = box.y + box.height / 2;
  const [edge] = await drawnColours(page, { x: box.x, y: middle, width: 1, height: 1 });
  const [inside] = await drawnColours(page, { x: box.x + 4, y: middle, width: 1, height: 1 });
  const contrast = Math.max(...edge.map((channel, index) => Math.abs(channel - inside[index])));
  assert.ok(contrast > 40, `the ${row} field's edge ${edge} stands out from its inside ${inside}`);
  await tapTextIn(page, topLayer(page), 'Cancel');
}

// The search field's clear button shows in the tint once there is text to clear. The muscle
// group's list with the search bar stays open after the first visit.
async function assertSearchClearButtonOrange(page, name, firstVisit) {
  await tapText(page, 'Exercises');
  if (firstVisit) await tapText(page, 'Chest');
  const field = page.locator('#screen [data-type="SearchBar"] input').first();
  await field.click();
  await idle(page);
  await field.fill('press');
  await idle(page);
  await keepScreenshot(page, `${name}-search`);
  const box = await field.boundingBox();
  const colours = await drawnColours(page, { x: box.x + box.width - 28, y: box.y, width: 28, height: box.height });
  assert.ok(colours.some((colour) => colourNear(colour, ORANGE, 16)), `the clear button shows orange, not ${describeColours(colours)}`);
  await tapText(page, 'Cancel');
}

// The Workout settings' titles begin in one column, whatever size their icons are drawn from.
async function assertWorkoutSettingsLinedUp(page, name) {
  await tapText(page, 'Settings');
  await tapText(page, 'Workout');
  await waitForText(page, 'Logs sorting');
  await keepScreenshot(page, `${name}-workout-settings`);
  const titles = ['Automatic timer', 'Break Timer', 'Calories', 'Previous logs', 'Logs sorting'];
  const lefts = [];
  for (const title of titles) lefts.push((await textOnScreen(page, title).boundingBox()).x);
  assert.ok(lefts.every((left) => Math.abs(left - lefts[0]) < 0.5), `titles begin at ${JSON.stringify(lefts)}`);
}

describe('bars and fields in both themes', () => {
  for (const [device, { args, viewport, asksForHealthAt }] of Object.entries(DEVICES)) {
    test(`on a ${device}`, async () => {
      await withKelvaro({ args, viewport }, async (page) => {
        await tapText(page, 'Workouts');
        if (asksForHealthAt === 'workouts') await allowHealthAccess(page);
        await createWorkout(page, 'Push');
        await tapText(page, 'Push');
        if (asksForHealthAt === 'workout') await allowHealthAccess(page);
        for (const theme of ['normal', 'dark']) {
          if (theme === 'dark') await switchToDarkTheme(page);
          const name = `bars-${device}-${theme}`;
          await tapText(page, 'Workouts');
          await tapText(page, 'Push');
          await waitForText(page, 'Start');
          await keepScreenshot(page, `${name}-workout`);
          await assertBarPicturesOrange(page, `${name} workout`);
          await assertShadowLines(page, theme, `${name} workout`);
          await tapText(page, 'Body Stats');
          if (theme === 'normal') await allowHealthAccess(page);
          for (const row of ['Name', 'Height']) await assertAlertFieldBoxed(page, row, name);
          await assertSearchClearButtonOrange(page, name, theme === 'normal');
          if (theme === 'dark') await assertWorkoutSettingsLinedUp(page, name);
        }
      });
    });
  }
});
