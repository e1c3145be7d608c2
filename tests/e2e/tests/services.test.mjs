import assert from 'node:assert/strict';

import { launchBrowser, openPage, rawRequest, startKelvaro, waitForText } from '../support/kelvaro.mjs';
import { after, before, describe, test } from '../support/watchdog.mjs';

async function panelState(kelvaro) {
  const answer = await rawRequest(kelvaro, '/api/panel', { headers: { 'X-Kelvaro-Token': kelvaro.token } });
  assert.equal(answer.status, 200, answer.body);
  return JSON.parse(answer.body);
}

function accessOf(page, name) {
  return page.getByRole('combobox', { name: `${name} access` });
}

describe('the service sections of the developer panel', () => {
  let kelvaro;
  let browser;
  let page;

  before(async () => {
    kelvaro = await startKelvaro();
    browser = await launchBrowser();
    page = await openPage(browser, kelvaro);
    await waitForText(page, 'Body Stats');
    await page.getByRole('button', { name: 'Developer' }).click();
    await page.waitForFunction(() => window.kelvaro.panel() !== null);
  });

  after(async () => {
    await browser?.close();
    await kelvaro?.stop();
    kelvaro?.remove();
  });

  test('health access is denied, then allowed, and a sample added by hand is listed', async () => {
    assert.equal(await accessOf(page, 'Weight').inputValue(), 'notDetermined');
    await accessOf(page, 'Weight').selectOption('denied');
    await page.waitForFunction(() =>
      window.kelvaro.panel().health.authorization.find((type) => type.type === 'BodyMass').status === 'denied');
    await accessOf(page, 'Weight').selectOption('authorized');
    await page.waitForFunction(() =>
      window.kelvaro.panel().health.authorization.find((type) => type.type === 'BodyMass').status === 'authorized');

    await page.getByRole('spinbutton', { name: 'Sample value' }).fill('81.5');
    await page.getByRole('combobox', { name: 'Sample unit' }).selectOption('kg');
    await page.getByRole('button', { name: 'Add sample' }).click();
    await page.locator('#panel-health-samples', { hasText: 'Weight 81.5 kg' }).waitFor();
    const health = (await panelState(kelvaro)).health;
    assert.equal(health.samples.length, 1);
    assert.equal(health.samples[0].source, 'org.kelvaro.developer-panel');
  });

  test('in the background a short notification arrives as a banner', async () => {
    await page.getByRole('combobox', { name: 'Notification permission' }).selectOption('authorized');
    await page.waitForFunction(() => window.kelvaro.panel().notifications.authorization === 'authorized');
    await page.getByRole('switch', { name: 'In background' }).click();
    await page.waitForFunction(() => window.kelvaro.panel().device.applicationState === 'background');

    await page.getByRole('spinbutton', { name: 'Test notification seconds' }).fill('1');
    await page.getByRole('button', { name: 'Send test notification' }).click();
    await page.locator('#panel-notifications-pending', { hasText: 'Test notification' }).waitFor();
    const banner = page.getByRole('alert').filter({ hasText: 'Test notification' });
    await banner.waitFor({ timeout: 10000 });
    assert.equal(await banner.locator('.banner-app').textContent(), 'KELVARO');
    const outputs = await page.evaluate(() => window.kelvaro.outputs());
    assert.equal(outputs.at(-1).kind, 'banner');
    assert.equal(outputs.at(-1).details.sound, 'default');
    await page.evaluate(() => window.kelvaro.reloadPanel());
    await page.locator('#panel-notifications-delivered', { hasText: 'Test notification' }).waitFor();

    const sound = await rawRequest(kelvaro, `/api/sound/beepbeep3.m4a?token=${kelvaro.token}`);
    assert.equal(sound.status, 200);
    assert.equal((await rawRequest(kelvaro, '/api/sound/beepbeep3.m4a')).status, 403);
  });

  test('a notification that comes due while the application is active shows no banner', async () => {
    await page.getByRole('switch', { name: 'In background' }).click();
    await page.waitForFunction(() => window.kelvaro.panel().device.applicationState === 'active');
    const shown = await page.evaluate(() => window.kelvaro.outputs().length);
    const delivered = (await panelState(kelvaro)).notifications.delivered.length;
    await page.getByRole('button', { name: 'Send test notification' }).click();
    await page.waitForFunction(() => window.kelvaro.panel().notifications.pending.length === 1);
    const deadline = Date.now() + 10000;
    while ((await panelState(kelvaro)).notifications.pending.length > 0 && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    const notifications = (await panelState(kelvaro)).notifications;
    assert.equal(notifications.pending.length, 0);
    assert.equal(notifications.delivered.length, delivered);
    assert.equal(await page.evaluate(() => window.kelvaro.outputs().length), shown);
  });
});
