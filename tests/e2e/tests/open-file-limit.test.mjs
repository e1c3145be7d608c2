import assert from 'node:assert/strict';

import { launchBrowser, openPage, startKelvaro } from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

// Every answer the browser received that was not a success, and every request that had none.
function recordFailures(browser, failures) {
  browser.context.on('response', (response) => {
    if (response.status() >= 400) failures.push(`${response.status()} ${response.url()}`);
  });
  browser.context.on('requestfailed', (request) => {
    if (!request.url().includes('/api/updates')) failures.push(`${request.failure()?.errorText} ${request.url()}`);
  });
}

describe('under a low limit of open files', () => {
  test('two windows of two browsers each load every file of the page', async () => {
    const kelvaro = await startKelvaro({ openFileLimit: 64 });
    const browsers = [await launchBrowser(), await launchBrowser()];
    const failures = [];
    browsers.forEach((browser) => recordFailures(browser, failures));
    try {
      for (const browser of browsers) {
        const page = await openPage(browser, kelvaro);
        await page.waitForFunction(() => document.querySelectorAll('#screen .node').length > 0);
      }
      assert.deepEqual(failures, []);
    } finally {
      await Promise.all(browsers.map((browser) => browser.close()));
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
});
