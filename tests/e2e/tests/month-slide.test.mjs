// The month calendar's slide on a busy page: with the page's processor slowed down the page
// draws the slide later than the program ran it and hears late that the program takes touches
// again. A click during the slide, early or just before the page's own animation ends, or while
// the answer that starts it is awaited, pages no second month; a click after the slide pages one,
// also one made as soon as the page has drawn the slide out, and also on a page whose update
// stream the program refused.
import assert from 'node:assert/strict';
import http from 'node:http';

import {
  holdRequests, idle, launchBrowser, openPage, rawRequest, startKelvaro, tapText, waitForText, withKelvaro,
} from '../support/kelvaro.mjs';
import {
  catchNextSlide, lastClickCameAfterSlideTo, lastClickDuringSlide, monthGrid, monthNumber, monthShown, nextMonthArrow,
  recordClicksDuringSlide, resumeSlide, slideDrawn, slidePlayed, slideStopped,
} from '../support/month-calendar.mjs';
import { describe, test } from '../support/watchdog.mjs';

const SLOWDOWN = 6;
const EARLY_CLICK_MS = 100;
// How long before its end the page's slide stands still for the late click.
const LATE_CLICK_LEAD_MS = 30;
const SLIDE_WAIT_MS = 20000;
// How long a page may take to take up a stream that came free, and how often the test looks.
const STREAM_WAIT_MS = 15000;
const STREAM_LOOK_MS = 100;

const devices = [
  { name: 'phone', args: [], viewport: undefined },
  { name: 'tablet', args: ['--device', 'tablet'], viewport: { width: 1100, height: 820 } },
];

// Waits until the program, asked directly, has the month calendar take touches again.
async function programTakesMonthTouches(kelvaro) {
  for (let waited = 0; waited < SLIDE_WAIT_MS; waited += 50) {
    const answer = await rawRequest(kelvaro, '/api/tree', { headers: { 'X-Kelvaro-Token': kelvaro.token } });
    const monthView = (node) => (node.type === 'CQCalendarMonthView' ? node : (node.children || []).map(monthView).find(Boolean));
    if (monthView(JSON.parse(answer.body)).userInteractionEnabled !== false) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('the program went on refusing touches on the month calendar');
}

// Opens the program's update stream as a tab of the page does; answers its status and how to
// close it.
function openUpdateStream(kelvaro) {
  return new Promise((resolve, reject) => {
    const request = http.get(
      { host: '127.0.0.1', port: kelvaro.port, path: '/api/updates', headers: { 'X-Kelvaro-Token': kelvaro.token } },
      (response) => {
        response.resume();
        resolve({ status: response.statusCode, close: () => request.destroy() });
      });
    request.on('error', reject);
  });
}

// Opens update streams until the program refuses one, as further tabs would; answers those it
// took.
async function takeAllUpdateStreams(kelvaro) {
  const streams = [];
  for (;;) {
    const stream = await openUpdateStream(kelvaro);
    if (stream.status !== 200) {
      stream.close();
      return streams;
    }
    streams.push(stream);
    assert.ok(streams.length <= 64, 'the program refuses no update stream');
  }
}

// The id of the calendar's arrow to the next month in the program's tree.
async function nextMonthArrowId(kelvaro) {
  const answer = await rawRequest(kelvaro, '/api/tree', { headers: { 'X-Kelvaro-Token': kelvaro.token } });
  const monthView = (node) => (node.type === 'CQCalendarMonthView' ? node : (node.children || []).map(monthView).find(Boolean));
  return monthView(JSON.parse(answer.body)).children.filter((node) => node.type === 'Button')[1].id;
}

describe('the month slide on a page whose update stream the program refused', () => {
  test('takes a click after each slide, and the page takes up a stream once one is free', async () => {
    const kelvaro = await startKelvaro();
    const browser = await launchBrowser();
    let streams = [];
    try {
      // Another tab holds a stream, and further streams hold the rest.
      const otherTab = await openPage(browser, kelvaro);
      await tapText(otherTab, 'Logs');
      await waitForText(otherTab, 'Today');
      streams = await takeAllUpdateStreams(kelvaro);
      const page = await openPage(browser, kelvaro, { passWizard: false });
      await waitForText(page, 'Today');
      const clickArrow = await nextMonthArrow(page);
      const start = monthNumber(await monthShown(page));
      for (let slide = 1; slide <= 3; slide += 1) {
        await clickArrow();
        await slideDrawn(page);
        assert.equal(monthNumber(await monthShown(page)), start + slide, `click ${slide} pages a month`);
      }

      // The other tab closes: the page takes up its stream and hears of a change it did not make.
      await otherTab.close();
      const event = await rawRequest(kelvaro, '/api/event', {
        method: 'POST',
        headers: { 'X-Kelvaro-Token': kelvaro.token, 'Content-Type': 'application/json' },
        body: JSON.stringify({ type: 'tap', id: await nextMonthArrowId(kelvaro) }),
      });
      assert.equal(event.status, 200, event.body);
      for (let waited = 0; monthNumber(await monthShown(page)) !== start + 4; waited += STREAM_LOOK_MS) {
        assert.ok(waited < STREAM_WAIT_MS, 'the page hears of the month paged elsewhere');
        await page.waitForTimeout(STREAM_LOOK_MS);
      }
    } finally {
      streams.forEach((stream) => stream.close());
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
});

// Opens the Logs tab's month calendar; answers how to click its arrow to the next month and the
// month it shows first.
async function openMonthCalendar(page) {
  await tapText(page, 'Logs');
  await waitForText(page, 'Today');
  await slideDrawn(page);
  return { clickArrow: await nextMonthArrow(page), start: monthNumber(await monthShown(page)) };
}

for (const device of devices) {
  describe(`the month slide on a ${device.name} page`, () => {
    test('takes a click made as soon as the page has drawn the slide out', async () => {
      await withKelvaro({ args: device.args, viewport: device.viewport }, async (page) => {
        const { clickArrow, start } = await openMonthCalendar(page);
        const slides = 8;
        for (let slide = 0; slide < slides; slide += 1) {
          await clickArrow();
          await idle(page);
          await slidePlayed(page);
          await clickArrow();
          await slideDrawn(page);
          assert.equal(monthNumber(await monthShown(page)), start + 2 * (slide + 1),
            `slide ${slide + 1}: the click made as the slide was drawn out pages a month`);
        }
      });
    });

    test('takes a click made once the page has drawn the slide out, before the program has ended it', async () => {
      await withKelvaro({ args: device.args, viewport: device.viewport }, async (page) => {
        const { clickArrow, start } = await openMonthCalendar(page);
        await catchNextSlide(page);
        await clickArrow();
        await slideStopped(page);
        await slidePlayed(page);
        await clickArrow();
        await slideDrawn(page);
        assert.equal(monthNumber(await monthShown(page)), start + 2, 'the click pages a month');
      });
    });
  });

  describe(`the month slide on a ${device.name} page that hears late of the program's answers`, () => {
    test('takes no click made while the answer that starts the slide was awaited, however soon the page draws it out', async () => {
      await withKelvaro({ args: device.args, viewport: device.viewport }, async (page) => {
        const { clickArrow, start } = await openMonthCalendar(page);
        await catchNextSlide(page);
        const releaseAnswers = await holdRequests(page, '**/api/event**');
        await clickArrow();
        await clickArrow();
        releaseAnswers();
        await slideStopped(page);
        await slideDrawn(page);
        assert.equal(monthNumber(await monthShown(page)), start + 1, 'the second click pages nothing');
      });
    });
  });

  describe(`the month slide on a slowed ${device.name} page`, () => {
    test('takes no click until the page has played it, and one after', async () => {
      await withKelvaro({ args: device.args, viewport: device.viewport }, async (page, kelvaro) => {
        const calendar = await openMonthCalendar(page);
        const { clickArrow } = calendar;
        let { start } = calendar;
        await recordClicksDuringSlide(page);
        const devTools = await page.context().newCDPSession(page);
        await devTools.send('Emulation.setCPUThrottlingRate', { rate: SLOWDOWN });

        for (let attempt = 1; ; attempt += 1) {
          await clickArrow();
          await page.waitForTimeout(EARLY_CLICK_MS);
          await clickArrow();
          await slideDrawn(page);
          const shown = monthNumber(await monthShown(page));
          if (!(await lastClickCameAfterSlideTo(page, start + 1))) {
            assert.equal(shown, start + 1, `a click ${EARLY_CLICK_MS} ms into the slide pages nothing`);
            break;
          }
          assert.equal(shown, start + 2, 'a click that came after the slide pages a month');
          assert.ok(attempt < 3, `no click ${EARLY_CLICK_MS} ms into the slide reached the page before its end`);
          start = shown;
        }

        // The page still draws the slide and has not heard yet that the program ended it.
        await catchNextSlide(page, LATE_CLICK_LEAD_MS);
        // The page hears late of the program's changes, as a busy page does.
        const releaseTreeReads = await holdRequests(page, '**/api/tree**');
        await clickArrow();
        await slideStopped(page);
        await programTakesMonthTouches(kelvaro);
        await clickArrow();
        assert.ok(await lastClickDuringSlide(page), 'the late click landed while the page still slid');
        await idle(page);
        releaseTreeReads();
        await resumeSlide(page);
        await slideDrawn(page);
        assert.equal(monthNumber(await monthShown(page)), start + 2, 'a click just before the slide ends pages nothing');

        await clickArrow();
        await slideDrawn(page);
        assert.equal(monthNumber(await monthShown(page)), start + 3, 'a click after the slide pages a month');
        assert.equal(await monthGrid(page).count(), 1, 'the outgoing grid is gone');
        await devTools.send('Emulation.setCPUThrottlingRate', { rate: 1 });
        await devTools.detach();
      });
    });
  });
}
