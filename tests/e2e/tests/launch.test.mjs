import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { launchBrowser, nodesOfType, openPage, startKelvaro, tapText, waitForText } from '../support/kelvaro.mjs';

const tabTitles = async (page) => {
  const [tabBar] = await nodesOfType(page, 'TabBar');
  return tabBar.items.map((item) => item.title);
};

const selectedTab = async (page) => {
  const [tabBar] = await nodesOfType(page, 'TabBar');
  return tabBar.items.find((item) => item.selected).title;
};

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
});
