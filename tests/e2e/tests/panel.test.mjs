import assert from 'node:assert/strict';

import {
  addChestExercises,
  createWorkout,
  launchBrowser,
  openPage,
  rawRequest,
  startKelvaro,
  tapText,
  tapTextIn,
  topLayer,
  waitForText,
  withKelvaro,
} from '../support/kelvaro.mjs';
import { after, before, describe, test } from '../support/watchdog.mjs';

async function panelApi(kelvaro, action) {
  const answer = await rawRequest(kelvaro, '/api/panel', {
    method: action ? 'POST' : 'GET',
    headers: { 'X-Kelvaro-Token': kelvaro.token, 'Content-Type': 'application/json' },
    body: action ? JSON.stringify(action) : undefined,
  });
  assert.equal(answer.status, 200, answer.body);
  return JSON.parse(answer.body);
}

async function openPanel(page) {
  await page.getByRole('button', { name: 'Developer' }).click();
  await page.waitForFunction(() => window.kelvaro.panel() !== null);
}

describe('the developer panel', () => {
  let kelvaro;
  let browser;
  let page;

  before(async () => {
    kelvaro = await startKelvaro();
    browser = await launchBrowser();
    page = await openPage(browser, kelvaro);
  });

  after(async () => {
    await browser?.close();
    await kelvaro?.stop();
    kelvaro?.remove();
  });

  test('is closed at first and shows the watch paired and reachable once opened', async () => {
    assert.equal(await page.locator('#panel-body').isVisible(), false);
    await openPanel(page);
    assert.equal(await page.getByRole('heading', { name: 'Watch' }).isVisible(), true);
    assert.equal(await page.getByRole('switch', { name: 'Paired' }).isChecked(), true);
    assert.equal(await page.getByRole('switch', { name: 'Installed' }).isChecked(), true);
    assert.equal(await page.getByRole('switch', { name: 'Reachable' }).isChecked(), true);
    assert.equal(await page.getByRole('switch', { name: 'Can send mail' }).isChecked(), true);
    assert.equal(await page.locator('#panel-workout-time').textContent(), 'Not running');
  });

  test('a switch turns reachability off', async () => {
    await page.getByRole('switch', { name: 'Reachable' }).click();
    await page.waitForFunction(() => window.kelvaro.panel().watch.reachable === false);
    assert.equal((await panelApi(kelvaro)).watch.reachable, false);
    assert.equal(await page.getByRole('switch', { name: 'Reachable' }).isChecked(), false);
    assert.equal(await page.getByRole('switch', { name: 'Paired' }).isChecked(), true);
  });

  test('starting the workout timer shows it running', async () => {
    await page.getByRole('button', { name: 'Start workout timer' }).click();
    await page.locator('#panel-workout-time', { hasText: /^Running \d+:\d\d$/ }).waitFor();
    assert.equal((await panelApi(kelvaro)).watch.workoutTimer.running, true);
    await page.getByRole('button', { name: 'Stop workout timer' }).click();
    await page.locator('#panel-workout-time', { hasText: 'Not running' }).waitFor();
  });

  test('a change made by a test shows once the panel is read again', async () => {
    assert.equal((await panelApi(kelvaro, { watch: { paired: false } })).watch.paired, false);
    await page.evaluate(() => window.kelvaro.reloadPanel());
    assert.equal(await page.getByRole('switch', { name: 'Paired' }).isChecked(), false);
  });

  test('a refused change says why and keeps the switches as they are', async () => {
    await page.locator('#panel-break-seconds').fill('0');
    await page.getByRole('button', { name: 'Start rest timer' }).click();
    await page.locator('#panel-status.error', { hasText: '"seconds" must be a whole number' }).waitFor();
    assert.equal(await page.locator('#panel-break-time').textContent(), 'Not running');
  });

  test('tells how long each event took, the latest first, beside the screen only', async () => {
    const counted = (await panelApi(kelvaro)).eventTimes.count;
    await tapText(page, 'Settings');
    await tapText(page, 'Workouts');
    await page.waitForFunction((before) => window.kelvaro.panel().eventTimes.count === before + 2, counted);
    const latest = page.locator('#panel-events li');
    assert.match(await latest.first().textContent(), new RegExp(`^#${counted + 2} tab: \\d+\\.\\d ms$`));
    assert.match(await page.locator('#panel-events-summary').textContent(),
      new RegExp(`^${counted + 2} events · last \\d+: median \\d+\\.\\d ms, 95th percentile \\d+\\.\\d ms$`));
    assert.equal(await page.locator('#screen').getByText(/ ms$/).count(), 0);
  });
});

describe("the panel's watch", () => {
  test('a freshly paired watch gets its copy and applies the statements of a training day', async () => {
    await withKelvaro({}, async (page) => {
      await tapText(page, 'Workouts');
      await createWorkout(page, 'Push Day');
      await tapText(page, 'Push Day');
      await waitForText(page, 'Health Access');
      await tapTextIn(page, topLayer(page), 'Allow');
      await addChestExercises(page, 2);
      await tapText(page, 'Workouts');
      await createWorkout(page, 'Leg Day');
      await openPanel(page);
      const detail = page.locator('#panel-watch-detail');
      for (let read = 0; read < 50 && !/[1-9]\d* statements applied/.test(await detail.textContent()); read += 1) {
        await page.waitForTimeout(200);
        await page.evaluate(() => window.kelvaro.reloadPanel());
      }
      assert.match(await detail.textContent(), /[1-9]\d* statements applied, 0 refused · [1-9]\d* databases/);
    });
  });
});
