import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import {
  keepScreenshot, launchBrowser, nodesOfType, openPage, passSetupWizard, smallDataDirectory, startKelvaro, tapText,
  tapTextIn, topLayer, waitForNoText, waitForText,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

const tabTitles = async (page) => {
  const [tabBar] = await nodesOfType(page, 'TabBar');
  return tabBar.items.map((item) => item.title);
};

const selectedTab = async (page) => {
  const [tabBar] = await nodesOfType(page, 'TabBar');
  return tabBar.items.find((item) => item.selected).title;
};

// Sets the schema step the next start of the stopped installation goes on from.
function stepBackLadder(dataDirectory, step) {
  const preferences = path.join(dataDirectory, 'Library', 'Preferences');
  const ladder = /(<key>DBversion<\/key>\s*<integer>)\d+/;
  const files = readdirSync(preferences).map((name) => path.join(preferences, name))
    .filter((file) => ladder.test(readFileSync(file, 'utf8')));
  assert.equal(files.length, 1, 'one store holds the schema step');
  writeFileSync(files[0], readFileSync(files[0], 'utf8').replace(ladder, `$1${step}`));
}

describe('launching', () => {
  test('shows the five tabs in order, and a restart returns to the tab last chosen', async () => {
    const browser = await launchBrowser();
    let kelvaro = await startKelvaro();
    try {
      let page = await openPage(browser, kelvaro);
      await waitForText(page, 'Body Stats');
      assert.deepEqual(await tabTitles(page), ['Exercises', 'Workouts', 'Logs', 'Body Stats', 'Settings']);
      await tapText(page, 'Logs');
      assert.equal(await selectedTab(page), 'Logs');
      await page.close();
      assert.equal(await kelvaro.stop(), 0);

      kelvaro = await startKelvaro({ dataDirectory: kelvaro.dataDirectory });
      page = await openPage(browser, kelvaro);
      await waitForText(page, 'Body Stats');
      assert.equal(await selectedTab(page), 'Logs');
      await page.close();
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });

  test('after an upgrade the exercise-update alert is answered and the screen takes taps again', async () => {
    const browser = await launchBrowser();
    let kelvaro = await startKelvaro();
    try {
      let page = await openPage(browser, kelvaro);
      await waitForText(page, 'Body Stats');
      await page.close();
      assert.equal(await kelvaro.stop(), 0);
      stepBackLadder(kelvaro.dataDirectory, 14);

      kelvaro = await startKelvaro({ dataDirectory: kelvaro.dataDirectory });
      page = await openPage(browser, kelvaro, { passWizard: false });
      await waitForText(page, 'Attention!', 20000);
      await tapTextIn(page, topLayer(page), 'OK');
      await waitForNoText(page, 'Attention!');
      assert.equal(await page.locator('#screen .node[data-type="PresentationLayer"]').count(), 0,
        'no layer stays behind the answered alert');

      // The upgrade then introduces the unit conversion, which takes taps like any screen.
      await tapText(page, 'Continue');
      await tapTextIn(page, topLayer(page), 'Confirm');
      await tapText(page, 'Done');
      await waitForNoText(page, 'Congratulations!');
      await tapText(page, 'Workouts');
      assert.equal(await selectedTab(page), 'Workouts');
      await waitForText(page, 'Create your personal workout');
      await page.close();
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
  test('a first start without room says so and sets nothing up; the next start with room does', async (t) => {
    const small = smallDataDirectory(16);
    if (small === null) {
      t.skip('mounting a small file system needs root');
      return;
    }
    small.leaveFree(100 * 1024);
    const browser = await launchBrowser();
    let kelvaro = await startKelvaro({ dataDirectory: small.dataDirectory });
    try {
      let page = await openPage(browser, kelvaro, { passWizard: false });
      await waitForText(page, 'Attention!', 20000);
      await waitForText(page, 'Your data could not be brought up to date. If the storage is full, free some space, '
        + 'then open Kelvaro again.');
      await keepScreenshot(page, 'full-disk-first-start');
      await tapTextIn(page, topLayer(page), 'OK');
      await waitForNoText(page, 'Attention!');
      assert.deepEqual(await tabTitles(page), ['Exercises', 'Workouts', 'Logs', 'Body Stats', 'Settings']);
      assert.equal((await nodesOfType(page, 'IntroView')).length, 0, 'no set-up wizard before the data is set up');
      await page.close();
      assert.equal(await kelvaro.stop(), 0);

      small.freeSpace();
      kelvaro = await startKelvaro({ dataDirectory: small.dataDirectory });
      page = await openPage(browser, kelvaro, { passWizard: false });
      await waitForText(page, 'Continue', 20000);
      await passSetupWizard(page);
      await waitForText(page, 'Chest');
      assert.equal(await page.locator('#screen .node[data-type="PresentationLayer"]').count(), 0,
        'the start with room shows no alert');
      await page.close();
    } finally {
      await browser.close();
      await kelvaro.stop();
      small.unmount();
      kelvaro.remove();
    }
  });
});
