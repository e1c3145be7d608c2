// An exercise's progress graph shows where the program scrolled it, on a phone and on a tablet: the
// last of many sets past the content's end, the only set of another exercise before its start. The
// page keeps that offset and tells the program of no scroll it did not make.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';

import {
  findFile, idle, nodesOfType, searchFor, tapNode, tapText, waitForText, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

const MANY = { exercise: 'Barbell Curl', sets: 160 };
const ONE = { exercise: 'Wide-Stance Barbell Squat', sets: 1 };
const POINT_DISTANCE = 60;

// Where the graph scrolls to show its last point: 480 points before it, two distances after.
function offsetForLastOf(sets) {
  return (sets - 1) * POINT_DISTANCE - 480 + 2 * POINT_DISTANCE;
}

function storeSets(kelvaro) {
  const database = findFile(kelvaro.dataDirectory, 'database.sql');
  assert.ok(database, 'the first start made the database');
  const rows = [];
  for (const { exercise, sets } of [MANY, ONE]) {
    for (let set = 1; set <= sets; set += 1) {
      rows.push(`('${exercise}', 'w', '${set}', '${40 + (set % 7)}', '8', '', '2020-01-01 10:00:00 +0000', 'Arms')`);
    }
  }
  execFileSync('sqlite3', [database,
    'INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date, exercise_musclegroup) '
    + `VALUES ${rows.join(', ')}`]);
}

// The rightmost button of the topmost navigation bar: the detail's menu button.
function menuButton(page) {
  return page.evaluate(() => {
    const bars = [];
    const visit = (node) => {
      if (node.hidden) return;
      if (node.type === 'NavigationBar') bars.push(node);
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    const buttons = [];
    const collect = (node) => {
      if (node.hidden) return;
      if (node.type === 'Button') buttons.push(node);
      (node.children || []).forEach(collect);
    };
    collect(bars[bars.length - 1]);
    buttons.sort((one, other) => other.frame[0] - one.frame[0]);
    return buttons[0].id;
  });
}

// The graph's scroll view as the program holds it, and how far left of the scroll view's edge the
// page draws the plot, in points.
function graphScroll(page) {
  return page.evaluate(() => {
    let scroll = null;
    let plot = null;
    const visit = (node, inGraph) => {
      if (node.hidden) return;
      const graph = inGraph || node.type === 'GraphView';
      if (graph && node.type === 'ScrollView') scroll = node;
      if (graph && node.type === 'GraphPlotView') plot = node;
      (node.children || []).forEach((child) => visit(child, graph));
    };
    visit(window.kelvaro.tree(), false);
    const scrollBox = document.querySelector(`#screen .node[data-id="${scroll.id}"]`).getBoundingClientRect();
    const plotBox = document.querySelector(`#screen .node[data-id="${plot.id}"]`).getBoundingClientRect();
    const scale = scrollBox.width / scroll.frame[2];
    return {
      offset: scroll.contentOffset[0],
      contentWidth: scroll.contentSize[0],
      width: scroll.frame[2],
      shownFrom: (scrollBox.left - plotBox.left) / scale + plot.frame[0],
      box: { left: scrollBox.left, top: scrollBox.top, scale },
    };
  });
}

// The x of the middle of the bubble shown, in the graph's content.
async function bubbleMiddle(page) {
  const [bubble] = await nodesOfType(page, 'GraphIndicator');
  return bubble ? bubble.frame[0] + bubble.frame[2] / 2 : null;
}

async function openGraph(page, exercise) {
  await searchFor(page, exercise);
  await tapText(page, exercise);
  await waitForText(page, 'Exercise Details');
  await tapNode(page, await menuButton(page));
  await tapText(page, 'Graph');
  await page.locator('#screen [data-type="GraphView"]').waitFor();
  await waitForText(page, exercise);
  await idle(page);
  // Long enough for a scroll the page would report (its report waits a little) to arrive.
  await page.waitForTimeout(1000);
  await idle(page);
}

async function closeGraph(page, device) {
  if (device === 'phone') {
    await tapNode(page, (await nodesOfType(page, 'Button')).find((node) => node.accessibilityIdentifier === 'closeGraph').id);
  } else {
    // The tablet's graph is a popover: a tap beside it closes it.
    const box = await page.locator('#screen [data-type="GraphView"]').boundingBox();
    await page.mouse.click(box.x + box.width / 2, 40);
    await idle(page);
  }
  await page.locator('#screen [data-type="GraphView"]').waitFor({ state: 'detached' });
}

for (const device of ['phone', 'tablet']) {
  describe(`the progress graph's offset on a ${device}`, () => {
    test('the graph shows the offset the program set, past the end and before the start', async () => {
      const args = device === 'tablet' ? ['--device', 'tablet'] : [];
      const viewport = device === 'tablet' ? { width: 1100, height: 820 } : undefined;
      await withKelvaro({ args, viewport }, async (page, kelvaro) => {
        storeSets(kelvaro);
        await tapText(page, 'All Exercises');
        for (const { exercise, sets } of [MANY, ONE]) {
          const wanted = offsetForLastOf(sets);
          await openGraph(page, exercise);
          const shown = await graphScroll(page);
          if (sets > 1) {
            assert.ok(wanted > shown.contentWidth - shown.width, `${JSON.stringify(shown)}: past the content's end`);
          } else {
            assert.ok(wanted < 0, 'before the content\'s start');
          }
          assert.equal(shown.offset, wanted, `${exercise}: the program keeps its offset`);
          assert.ok(Math.abs(shown.shownFrom - wanted) <= 1, `${exercise}: the page draws it (${JSON.stringify(shown)})`);
          // A tap where the last point is drawn shows that point's bubble.
          const lastX = sets * POINT_DISTANCE + 40;
          const { left, top, scale } = shown.box;
          await page.mouse.click(left + (lastX - wanted) * scale, top + 100 * scale);
          await idle(page);
          assert.equal(await bubbleMiddle(page), lastX, `${exercise}: the tap shows the last point's bubble`);
          await closeGraph(page, device);
          await tapText(page, '‹ Back');
        }
      });
    });
  });
}
