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
