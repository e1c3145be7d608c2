// What the page draws over and around the screens: the "•••" menus, pop-ups, brief status
// messages over the clock, the dark theme's bars and search field, and a row swiped aside.
import assert from 'node:assert/strict';

import {
  idle, nodesOfType, rowTexts, swipeLeft, switchToDarkTheme, tapNode, tapText, tapTextIn, textOnScreen, topLayer,
  waitForNoText, waitForScrollReported, waitForText, waitUntilStill, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

const DARK_TITLE = 'rgb(204, 204, 204)';

// The rightmost picture button of the topmost navigation bar: the "•••" of the screen.
async function moreButton(page) {
  const bars = await nodesOfType(page, 'NavigationBar');
  const buttons = bars.at(-1).children.filter((node) => node.type === 'Button' && node.image && !node.hidden);
  return buttons.sort((a, b) => b.frame[0] - a.frame[0])[0].id;
}

// Whether the view is drawn, and whether a border or outline rings it.
function barButtonLook(page, id) {
  return page.evaluate((wanted) => {
    const el = document.querySelector(`#screen .node[data-id="${wanted}"]`);
    const style = getComputedStyle(el);
    return {
      shown: el.getClientRects().length > 0,
      ringed: parseFloat(style.borderTopWidth) > 0 || style.outlineStyle !== 'none',
    };
  }, id);
}

// Each row of the open menu: its title, whether any of it is cut, and whether its icon stands left
// of the title without touching it.
function menuRows(page) {
  return page.evaluate(() => {
    const menu = document.querySelector('#screen .node[data-type="DropDownMenu"]');
    const rows = [...menu.querySelectorAll('.node[data-type="Button"]')]
      .filter((row) => row.querySelector('.button-title') && row.querySelector('.button-image'));
    return rows.map((row) => {
      const title = row.querySelector('.button-title');
      const box = title.getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(title);
      const text = range.getBoundingClientRect();
      const overflowing = [title, ...title.querySelectorAll('*')].some((el) => el.scrollWidth > el.clientWidth + 0.5);
      return {
        title: title.textContent,
        cut: overflowing || text.left < box.left - 0.5 || text.right > box.right + 0.5 ||
          text.right > row.getBoundingClientRect().right,
        besideIcon: row.querySelector('.button-image').getBoundingClientRect().right <= text.left,
      };
    });
  });
}

// Opens the screen's "•••" menu, checks every row and that the close cross stands in for the dots,
// closes it, and answers the titles.
async function checkMenu(page) {
  const more = await moreButton(page);
  assert.equal((await barButtonLook(page, more)).ringed, false, 'no box around "•••"');
  await tapNode(page, more);
  await page.waitForFunction(() => document.querySelector('#screen .node[data-type="DropDownMenu"]'));
  const rows = await menuRows(page);
  assert.ok(rows.length >= 4);
  for (const row of rows) {
    assert.equal(row.cut, false, `"${row.title}" is cut`);
    assert.equal(row.besideIcon, true, `"${row.title}" lies on its icon`);
  }
  assert.equal((await barButtonLook(page, more)).shown, false, 'the close cross stands where the dots were');
  const [menu] = await nodesOfType(page, 'DropDownMenu');
  await tapNode(page, menu.children.find((node) => node.accessibilityLabel === 'Close').id);
  await page.waitForFunction(() => !document.querySelector('#screen .node[data-type="DropDownMenu"]'));
  assert.deepEqual(await barButtonLook(page, more), { shown: true, ringed: false });
  return rows.map((row) => row.title);
}

// A workout asks for access to the workouts when it first shows.
async function denyHealthAccess(page, refusal) {
  await waitForText(page, refusal);
  await tapTextIn(page, topLayer(page), refusal);
  await waitForNoText(page, refusal);
}

// The colour of the title of the topmost navigation bar as the page draws it.
function barTitleColor(page) {
  return page.evaluate(() => {
    const bars = document.querySelectorAll('#screen .node[data-type="NavigationBar"]');
    const title = bars[bars.length - 1].querySelector('.node[data-type="Label"] .lines');
    return getComputedStyle(title).color;
  });
}

describe('what the page draws over and around the screens', () => {
  for (const { language, chest, edit, workoutsTab, refusal } of [
    { language: 'en', chest: 'Chest', edit: 'Edit', workoutsTab: 'Workouts', refusal: "Don't Allow" },
    { language: 'de', chest: 'Brust', edit: 'Bearbeiten', workoutsTab: 'Workouts', refusal: 'Nicht erlauben' },
  ]) {
    test(`the "•••" menus show every icon and whole title, the cross in place of the dots (${language})`, async () => {
      await withKelvaro({ language }, async (page) => {
        await tapText(page, language === 'de' ? 'Übungen' : 'Exercises');
        await tapText(page, chest);
        await tapText(page, (await rowTexts(page))[0]);
        assert.ok((await checkMenu(page)).includes(edit));

        await tapText(page, workoutsTab);
        await tapText(page, (await rowTexts(page)).at(-1));
        await denyHealthAccess(page, refusal);
        assert.equal((await checkMenu(page)).length, 7);
      });
    });
  }

  test('a status message stands whole in place of the clock, which comes back after it', async () => {
    await withKelvaro({}, async (page) => {
      await tapText(page, 'Exercises');
      await tapText(page, '+');
      await tapText(page, 'Save');
      const shown = await page.evaluate(() => {
        const message = document.querySelector('#screen .node[data-type="StatusBarMessage"] .lines');
        return {
          text: message.textContent,
          whole: message.scrollWidth <= message.clientWidth,
          clock: getComputedStyle(document.getElementById('status-bar')).display !== 'none',
        };
      });
      assert.deepEqual(shown, { text: 'Please enter exercise name', whole: true, clock: false });
      await waitForNoText(page, 'Please enter exercise name');
      await page.waitForFunction(() => !document.getElementById('status-bar').hidden);
      assert.match(await page.locator('#status-bar-time').textContent(), /\d:\d\d/);
    });
  });

  test('a swiped row slides aside for its buttons instead of lying under them', async () => {
    await withKelvaro({}, async (page) => {
      await tapText(page, 'Workouts');
      const name = (await rowTexts(page)).at(-1);
      await swipeLeft(page, name);
      await waitForText(page, 'Delete');
      await waitUntilStill(page.locator('#screen .node[data-type$="Cell"]:has(.row-actions) > .kids .node'));
      const overlaps = await page.evaluate(() => {
        const buttons = document.querySelector('#screen .row-actions');
        const row = buttons.closest('.node[data-type$="Cell"]');
        const left = buttons.getBoundingClientRect().left;
        return [...row.querySelector(':scope > .kids').querySelectorAll('.node')]
          .filter((node) => node.getClientRects().length > 0 && node.textContent.trim())
          .filter((node) => node.getBoundingClientRect().right > left + 0.5)
          .map((node) => node.textContent);
      });
      assert.deepEqual(overlaps, []);
    });
  });

  test('in the dark theme bars, search field and pop-ups keep to it', async () => {
    await withKelvaro({}, async (page) => {
      await switchToDarkTheme(page);
      assert.equal(await barTitleColor(page), DARK_TITLE, 'the Settings title');
      await tapText(page, 'Exercises');
      assert.equal(await barTitleColor(page), DARK_TITLE, 'the title of a bar made before the switch');
      await tapText(page, 'Chest');
      const field = await page.locator('#screen input.search-field').evaluate((input) => getComputedStyle(input).backgroundColor);
      const [red, green, blue] = field.match(/[\d.]+/g).map(Number);
      assert.ok(red + green + blue < 3 * 160, `the search field is ${field}`);

      await tapText(page, 'Settings');
      await textOnScreen(page, 'Backup data to iCloud').evaluate((element) => element.scrollIntoView({ block: 'center' }));
      await waitForScrollReported(page, textOnScreen(page, 'Backup data to iCloud'));
      await tapText(page, 'Backup data to iCloud');
      await tapText(page, 'OK');
      await waitForText(page, 'Backup success', 30000);
      const alpha = await page.evaluate(() => {
        const overlay = document.querySelector('#screen .node[data-type="ProgressOverlay"]');
        const canvas = overlay.querySelector(':scope > .face > canvas');
        const label = [...overlay.querySelectorAll('.lines')].find((lines) => lines.textContent === 'Backup success');
        const scale = canvas.width / canvas.clientWidth;
        const at = label.getBoundingClientRect();
        const origin = canvas.getBoundingClientRect();
        const x = Math.round((at.left - origin.left - 4) * scale);
        const y = Math.round((at.top + at.height / 2 - origin.top) * scale);
        return canvas.getContext('2d').getImageData(x, y, 1, 1).data[3];
      });
      assert.equal(alpha, 255, 'the pop-up hides what lies beneath it');
    });
  });
});
