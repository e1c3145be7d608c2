// A second search after a long scroll through the first one's results shows its matches where the
// results lie on the screen, on a phone and on a tablet.
import assert from 'node:assert/strict';

import {
  idle, nodeWithIdentifier, searchFor, tapText, waitForScrollReported, waitForText, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

function resultsTable(page, id) {
  return page.locator(`#screen .node[data-id="${id}"]`);
}

// Waits until the program holds the table scrolled to the end of its content.
function waitForScrolledToEnd(page, id) {
  return page.waitForFunction((tableId) => {
    let node = null;
    const visit = (candidate) => {
      if (String(candidate.id) === String(tableId)) node = candidate;
      if (!node) (candidate.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return node && node.contentOffset[1] >= node.contentSize[1] - node.frame[3] - 1;
  }, id);
}

// The names of the rows that show where the results lie, how much of the results' height the rows
// fill, and how much they would fill with all of the rows shown (in the page's pixels).
function rowsInView(page, id) {
  return page.evaluate((tableId) => {
    let node = null;
    const visit = (candidate) => {
      if (String(candidate.id) === String(tableId)) node = candidate;
      if (!node) (candidate.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    const table = document.querySelector(`#screen .node[data-id="${tableId}"]`);
    const area = table.getBoundingClientRect();
    const scale = area.height / node.frame[3];
    let filled = 0;
    const names = [];
    for (const cell of table.querySelectorAll('.node[data-type="TableViewCell"]')) {
      const box = cell.getBoundingClientRect();
      const shown = Math.min(box.bottom, area.bottom) - Math.max(box.top, area.top);
      if (shown <= 0) continue;
      filled += shown;
      names.push(cell.innerText.split('\n')[0].trim());
    }
    return { names, filled, fillable: Math.min(area.height, node.contentSize[1] * scale) };
  }, id);
}

for (const device of ['phone', 'tablet']) {
  describe(`search on a ${device}`, () => {
    test('a second search after a long scroll and a detail shows its matches in view', async () => {
      const args = device === 'tablet' ? ['--device', 'tablet'] : [];
      const viewport = device === 'tablet' ? { width: 1100, height: 820 } : undefined;
      await withKelvaro({ args, viewport }, async (page) => {
        await tapText(page, 'All Exercises');
        await searchFor(page, 'Barbell');
        await waitForText(page, 'Barbell Curl');
        const id = await nodeWithIdentifier(page, 'searchResults');
        const results = resultsTable(page, id);
        const box = await results.boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await page.mouse.wheel(0, 20000);
        await waitForScrolledToEnd(page, id);
        await waitForScrollReported(page, results.locator('.scroller > *').first());
        const farDown = await rowsInView(page, id);
        assert.ok(farDown.names.includes('Wide-Stance Barbell Squat'), JSON.stringify(farDown));
        await tapText(page, 'Wide-Stance Barbell Squat');
        await waitForText(page, 'Exercise Details');
        await tapText(page, '‹ Back');
        await tapText(page, 'Cancel');
        await idle(page);

        await searchFor(page, 'Bench Press');
        const shown = await rowsInView(page, id);
        assert.ok(shown.names.length > 0, 'matches show');
        assert.ok(shown.names.every((name) => /bench press/i.test(name)), JSON.stringify(shown.names));
        assert.ok(Math.abs(shown.filled - shown.fillable) <= 1, JSON.stringify(shown));
        assert.equal(await page.locator('#screen').getByText('No Results', { exact: true }).count(), 0);
      });
    });
  });
}
