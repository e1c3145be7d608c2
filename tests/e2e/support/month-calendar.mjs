// The month calendar of the Logs tab as the tests read and page it.
import { idle, waitUntilStill } from './kelvaro.mjs';

export const MONTH_VIEW = '#screen .node[data-type="CQCalendarMonthView"]';
const MONTH_GRID = '#screen .node[data-type="CQCalendarMonthTiles"]';
const SLIDE_WAIT_MS = 20000;

// Months since the year 0 of a header such as "December 2026".
export function monthNumber(header) {
  const date = new Date(`1 ${header}`);
  return date.getFullYear() * 12 + date.getMonth();
}

// The month and year a calendar's header shows in a tree of the program's.
export function monthOfTree(tree) {
  let month = null;
  const visit = (node) => {
    if (month !== null || node.hidden) return;
    if (node.type === 'CQCalendarMonthView') {
      month = node.children.find((child) => child.type === 'Label' && /\d{4}/.test(child.text || '')).text;
      return;
    }
    (node.children || []).forEach(visit);
  };
  visit(tree);
  return month;
}

// The month and year the calendar's header shows in the program's tree.
export async function monthShown(page) {
  return monthOfTree(await page.evaluate(() => window.kelvaro.tree()));
}

export function monthGrid(page) {
  return page.locator(MONTH_GRID);
}

// Clicks the middle of the arrow that pages to the next month, where it stood when this was made.
export async function nextMonthArrow(page) {
  const box = await page.locator(`${MONTH_VIEW} > .kids > .node[data-type="Button"]`).nth(1).boundingBox();
  return () => page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// Waits until the page has played out the month slide it draws, and no longer.
export async function slidePlayed(page) {
  await page.locator(MONTH_VIEW).evaluate((element, limit) => Promise.race([
    Promise.all(element.getAnimations({ subtree: true }).map((animation) => animation.finished)),
    new Promise((resolve, reject) => setTimeout(() => reject(new Error('the slide did not end')), limit)),
  ]), SLIDE_WAIT_MS);
}

// Waits until the page has played the month's slide out, the outgoing grid is gone and the
// calendar takes clicks again.
export async function slideDrawn(page) {
  await idle(page);
  await slidePlayed(page);
  await page.waitForFunction((selector) => document.querySelectorAll(selector).length === 1, MONTH_GRID,
    { timeout: SLIDE_WAIT_MS });
  await page.locator(`${MONTH_VIEW}:not(.no-touch)`).waitFor({ timeout: SLIDE_WAIT_MS });
  await waitUntilStill(monthGrid(page));
}

// Keeps, for every click the page takes in, what the page showed then: whether its month slide
// was still playing and the tree it held.
export function recordClicksDuringSlide(page) {
  return page.evaluate((selector) => {
    window.clicksDuringSlide = [];
    window.addEventListener('click', () => {
      const view = document.querySelector(selector);
      window.clicksDuringSlide.push({
        sliding: view.getAnimations({ subtree: true }).some((animation) => animation.playState !== 'finished'),
        tree: window.kelvaro.tree(),
      });
    }, true);
  }, MONTH_VIEW);
}

export function lastClickDuringSlide(page) {
  return page.evaluate(() => window.clicksDuringSlide.at(-1).sliding);
}

// Whether the last click reached the page only once it had drawn the slide to the month out: on a
// loaded machine a click the test makes early may get there that late, and the page keeps a click
// made then, though the calendar may still refuse touches until the program's end of the slide.
export async function lastClickCameAfterSlideTo(page, month) {
  const click = await page.evaluate(() => window.clicksDuringSlide.at(-1));
  return !click.sliding && monthNumber(monthOfTree(click.tree)) === month;
}

// Makes the page catch the next month slide it draws as it starts. With a lead it stops the slide,
// every animation of it at the same moment, that long before the slide's end and holds it there
// until resumeSlide, as a busy page still draws a slide the program has ended; without one it plays
// the slide out at once, as a page does that has drawn a slide out before the program's end of it
// is due.
export function catchNextSlide(page, leadMs) {
  return page.locator(MONTH_VIEW).evaluate((view, lead) => {
    window.slideStopped = new Promise((resolve) => {
      const watcher = new MutationObserver(() => {
        const playing = view.getAnimations({ subtree: true });
        if (playing.length === 0) return;
        watcher.disconnect();
        const endOf = (animation) => animation.effect.getComputedTiming().endTime;
        const stopAt = Math.max(0, ...playing.map(endOf)) - (lead ?? 0);
        for (const animation of playing) {
          if (lead === undefined) {
            animation.finish();
            continue;
          }
          animation.pause();
          animation.currentTime = Math.max(0, Math.min(endOf(animation), stopAt));
        }
        window.stoppedSlide = playing;
        resolve();
      });
      watcher.observe(view, { childList: true, subtree: true });
    });
  }, leadMs);
}

export function slideStopped(page) {
  return page.evaluate((limit) => Promise.race([
    window.slideStopped,
    new Promise((resolve, reject) => setTimeout(() => reject(new Error('the page drew no slide')), limit)),
  ]), SLIDE_WAIT_MS);
}

export function resumeSlide(page) {
  return page.evaluate(() => window.stoppedSlide.forEach((animation) => animation.play()));
}
