import assert from 'node:assert/strict';
import path from 'node:path';

import { launchBrowser, openPage, startKelvaro } from '../support/kelvaro.mjs';
import { after, before, describe, test } from '../support/watchdog.mjs';

describe('the developer panel for sharing and storage', () => {
  let kelvaro;
  let browser;
  let page;

  before(async () => {
    kelvaro = await startKelvaro();
    browser = await launchBrowser();
    page = await openPage(browser, kelvaro);
    await page.getByRole('button', { name: 'Developer' }).click();
    await page.waitForFunction(() => window.kelvaro.panel() !== null);
  });

  after(async () => {
    await browser?.close();
    await kelvaro?.stop();
    kelvaro?.remove();
  });

  test('shows the cloud drive signed in and signs it out', async () => {
    assert.equal(await page.getByRole('heading', { name: 'Cloud drive' }).isVisible(), true);
    const signedIn = page.getByRole('switch', { name: 'Signed in' });
    assert.equal(await signedIn.isChecked(), true);
    await signedIn.click();
    await page.waitForFunction(() => window.kelvaro.panel().cloud.signedIn === false);
    assert.equal(await signedIn.isChecked(), false);
  });

  test('switches the store sheet to fail and lists the keychain, empty at first', async () => {
    await page.getByRole('switch', { name: 'Product loads fail' }).click();
    await page.waitForFunction(() => window.kelvaro.panel().storeSheet.loadsFail === true);
    assert.equal(await page.locator('#panel-keychain').textContent(), 'No items.');
    assert.equal(await page.locator('#panel-shares').textContent(), 'Nothing shared.');
    const keychainFolder = await page.evaluate(() => window.kelvaro.panel().keychain.folder);
    assert.ok(path.basename(keychainFolder).endsWith('-keychain'), keychainFolder);
  });
});
