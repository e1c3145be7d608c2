import assert from 'node:assert/strict';

import {
  launchBrowser, nodesOfType, openPage, rawRequest, startKelvaro, tapText, waitForText,
} from '../support/kelvaro.mjs';
import { after, before, describe, test } from '../support/watchdog.mjs';

describe('the page of a phone', () => {
  let kelvaro;
  let browser;

  before(async () => {
    kelvaro = await startKelvaro();
    browser = await launchBrowser();
  });

  after(async () => {
    await browser?.close();
    await kelvaro?.stop();
    kelvaro?.remove();
  });

  test('loads and draws the window in a phone-sized screen', async () => {
    const page = await openPage(browser, kelvaro);
    assert.equal(await page.title(), 'Kelvaro');
    const screen = await page.locator('#screen').boundingBox();
    assert.equal(screen.width, 375);
    assert.equal(screen.height, 667);
    assert.equal(await page.locator('#screen > .node[data-type="Window"]').count(), 1);
    assert.equal(await page.locator('#status.error').count(), 0);
    await page.close();
  });

  test('the API refuses a request without the token', async () => {
    const bare = await rawRequest(kelvaro, '/api/tree', { headers: { Host: `127.0.0.1:${kelvaro.port}` } });
    assert.equal(bare.status, 403);
    const wrong = await rawRequest(kelvaro, '/api/tree?token=' + '0'.repeat(64));
    assert.equal(wrong.status, 403);
    const event = await rawRequest(kelvaro, '/api/event', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ type: 'tab', index: 1 }),
    });
    assert.equal(event.status, 403);
    const allowed = await rawRequest(kelvaro, '/api/tree', { headers: { 'X-Kelvaro-Token': kelvaro.token } });
    assert.equal(allowed.status, 200);
    assert.equal(JSON.parse(allowed.body).type, 'Window');
  });

  test('the API refuses a foreign Host header even with the token', async () => {
    const headers = { Host: `rebound.example:${kelvaro.port}`, 'X-Kelvaro-Token': kelvaro.token };
    assert.equal((await rawRequest(kelvaro, '/api/tree', { headers })).status, 403);
    assert.equal((await rawRequest(kelvaro, '/', { headers })).status, 403);
    const localhost = { Host: `localhost:${kelvaro.port}`, 'X-Kelvaro-Token': kelvaro.token };
    assert.equal((await rawRequest(kelvaro, '/api/tree', { headers: localhost })).status, 200);
  });

  test('a tap on a tab selects it', async () => {
    const page = await openPage(browser, kelvaro);
    await waitForText(page, 'Workouts');
    await tapText(page, 'Workouts');
    const [tabBar] = await nodesOfType(page, 'TabBar');
    assert.equal(tabBar.items.find((item) => item.selected).title, 'Workouts');
    await page.close();
  });

  test('a page opened without the token says where to find it', async () => {
    const page = await browser.context.newPage();
    await page.goto(`http://127.0.0.1:${kelvaro.port}/`);
    await page.locator('#status.error').waitFor();
    await page.close();
  });
});

describe('the page of a tablet', () => {
  test('draws a tablet-sized screen', async () => {
    const kelvaro = await startKelvaro({ args: ['--device', 'tablet'] });
    const browser = await launchBrowser({ width: 1100, height: 820 });
    try {
      const page = await openPage(browser, kelvaro);
      const screen = await page.locator('#screen').boundingBox();
      assert.deepEqual([screen.width, screen.height], [1024, 768]);
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
});

describe('stopping', () => {
  test('SIGTERM ends kelvaro normally', async () => {
    const kelvaro = await startKelvaro();
    try {
      assert.equal(await kelvaro.stop(), 0);
    } finally {
      kelvaro.remove();
    }
  });
});
