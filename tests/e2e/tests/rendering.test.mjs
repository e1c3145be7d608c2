// The page against a tree of every kind of view it draws: what it shows and the events it
// sends. The page's files come from the real kelvaro; its API is answered by the test.
import assert from 'node:assert/strict';

import {
  answerInPlaceOfProgram, fingerAlong, fingerDrag, launchBrowser, middleOf, restingRowHeight, startKelvaro, tapText, turnWheelTo,
  waitForText, waitUntilStill,
} from '../support/kelvaro.mjs';
import { after, afterEach, before, beforeEach, describe, test } from '../support/watchdog.mjs';

const RED_PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC', 'base64');
const FONT = { name: 'HelveticaNeue', size: 17, css: '400 17px "Liberation Sans"', lineHeight: 20.4 };

function label(id, frame, text) {
  return { id, type: 'Label', frame, text, font: FONT, textColor: 'rgba(0,0,0,1)', textAlignment: 'left',
    numberOfLines: 1, userInteractionEnabled: false, children: [] };
}

function button(id, frame, title, extra = {}) {
  return { id, type: 'Button', frame, buttonType: 'system', title, titleColor: 'rgba(0,122,255,1)', font: FONT,
    titleFrame: [0, 0, frame[2], frame[3]], enabled: true, selected: false, children: [], ...extra };
}

function cell(id, row, text, extra = {}) {
  return { id, type: 'TableViewCell', frame: [0, row * 44, 375, 44], indexPath: [0, row], reuseIdentifier: 'Cell',
    style: 'default', selected: false, editing: false, selectionStyle: 'default', backgroundColor: 'rgba(255,255,255,1)',
    children: [{ id: id + 1, type: 'View', frame: [0, 0, 340, 44], accessibilityIdentifier: 'contentView',
      children: [label(id + 2, [15, 0, 300, 44], text)] }], ...extra };
}

// The tree of the test screen for the state the events brought about.
function treeFor(state) {
  return {
    id: 1, type: 'Window', frame: [0, 0, 375, 667], statusBarHeight: 20, backgroundColor: 'rgba(255,255,255,1)',
    keystrokes: state.keystrokes,
    children: [
      { id: 2, type: 'NavigationBar', frame: [0, 20, 375, 44], title: 'Screen', translucent: true,
        tintColor: 'rgba(0,122,255,1)', children: [
          button(3, [8, 0, 60, 44], 'Back', { accessibilityIdentifier: 'back' }),
          label(4, [140, 10, 95, 23], 'Screen'),
        ] },
      { id: 5, type: 'TextField', frame: [10, 70, 200, 30], text: state.text, placeholder: 'Weight', font: FONT,
        textColor: 'rgba(0,0,0,1)', editing: state.editing, textRect: [8, 0, 184, 30], borderStyle: 'roundedRect', enabled: true,
        selected: false, keyboard: { keyboardType: 'decimalPad', returnKeyType: 'done', secure: false },
        clearButton: false, children: [] },
      { id: 6, type: 'Switch', frame: [250, 70, 51, 31], on: state.on, enabled: true, selected: false, children: [] },
      { id: 7, type: 'SegmentedControl', frame: [10, 110, 200, 29], enabled: true, selected: false,
        segments: [{ title: 'kg', enabled: true }, { title: 'lb', enabled: true }], selectedSegmentIndex: state.segment,
        tintColor: 'rgba(0,122,255,1)', children: [] },
      { id: 8, type: 'PickerView', frame: [10, 150, 250, 120], showsSelectionIndicator: true, children: [],
        components: [{ numberOfRows: 10, selectedRow: state.pickerRow,
          rows: [0, 1, 2, 3, 4, 5, 6].map((row) => ({ row, title: `${row * 5} kg` })) }] },
      { id: 9, type: 'DatePicker', frame: [10, 280, 355, 40], mode: 'date', date: 1500000000, timeZone: 'GMT',
        secondsFromGMT: 0, minuteInterval: 1, enabled: true, selected: false, children: [],
        components: [
          { numberOfRows: 12, selectedRow: 6, rows: Array.from({ length: 12 }, (_, row) => ({ row, title: `Month ${row + 1}` })) },
          { numberOfRows: 31, selectedRow: 13, rows: Array.from({ length: 31 }, (_, row) => ({ row, title: String(row + 1) })) },
        ] },
      { id: 10, type: 'View', frame: [300, 110, 60, 30], children: [],
        drawing: [{ op: 'setFillColor', color: 'rgba(255,0,0,1)' }, { op: 'fillRect', x: 0, y: 0, width: 60, height: 30 }] },
      { id: 11, type: 'TableView', frame: [0, 330, 375, 240], contentSize: [375, 44 * 30], contentOffset: [0, state.scrollY],
        clipsToBounds: true, style: 'plain', sections: [{ rows: 30 }], editing: false, separatorStyle: 'singleLine',
        selectedRows: [], children: [
          cell(12, 0, 'Apple', { accessoryType: 'disclosureIndicator', accessoryFrame: [340, 0, 35, 44] }),
          cell(15, 1, 'Banana', { swipeActions: [{ title: 'Remove', style: 'destructive' }] }),
        ] },
      { id: 18, type: 'ImageView', frame: [10, 580, 30, 30], image: { src: '/api/image/abcd', size: [1, 1] },
        contentMode: 'scaleToFill', children: [] },
      { id: 19, type: 'TabBar', frame: [0, 618, 375, 49], translucent: true,
        items: [{ id: 20, title: 'One', selected: state.tab === 0, enabled: true, tag: 0 },
          { id: 21, title: 'Two', selected: state.tab === 1, enabled: true, tag: 1, badge: '3' }],
        children: [button(20, [0, 0, 187, 49], 'One', { accessibilityIdentifier: 'tab' }),
          button(21, [187, 0, 188, 49], 'Two', { accessibilityIdentifier: 'tab' })] },
      ...(state.panned ? [{ id: 40, type: 'View', frame: [250, 575, 100, 40], gestures: ['pan'], children: [] }] : []),
      ...(state.swiped ? [{ id: 41, type: 'View', frame: [50, 575, 190, 40], gestures: ['swipe', 'longPress'], children: [] }] : []),
      ...(state.sheet ? sheetWithWheel(state.wheelRow) : []),
    ],
  };
}

// A sheet presented over the screen on a dimmed layer, and the wheel that the window shows above
// it in place of the keyboard.
function sheetWithWheel(selectedRow) {
  return [
    { id: 31, type: 'PresentationLayer', frame: [0, 0, 375, 667], style: 'overFullScreen', backgroundColor: 'rgba(0,0,0,0.7)',
      children: [{ id: 32, type: 'View', frame: [40, 100, 295, 150], backgroundColor: 'rgba(255,255,255,1)', children: [] }] },
    { id: 33, type: 'PickerView', frame: [0, 451, 375, 216], showsSelectionIndicator: false,
      children: [{ id: 34, type: 'View', frame: [0, 90, 375, 35], backgroundColor: 'rgba(178,178,178,0.1)',
        userInteractionEnabled: false, children: [] }],
      components: [{ numberOfRows: 30, selectedRow, width: 80,
        rows: Array.from({ length: 30 }, (_, row) => ({ row, title: String(row) })) }] },
  ];
}

function reduce(state, event) {
  switch (event.type) {
    case 'tap':
      return event.id === 5 ? { ...state, editing: true } : state;
    case 'text':
      // The field takes numbers only; a refused keystroke leaves its text as it was.
      return {
        ...state,
        text: /^[0-9.]*$/.test(event.text) ? event.text : state.text,
        keystrokes: { ...state.keystrokes, [event.typist]: event.keystroke },
      };
    case 'switch':
      return { ...state, on: event.on };
    case 'segment':
      return { ...state, segment: event.index };
    case 'tab':
      return { ...state, tab: event.index };
    case 'scroll':
      return { ...state, scrollY: event.y };
    case 'pickerRow':
      return event.id === 33 ? { ...state, wheelRow: event.row } : event.id === 8 ? { ...state, pickerRow: event.row } : state;
    default:
      return state;
  }
}

describe('the page draws the tree and sends events', () => {
  let kelvaro;
  let browser;
  // A browser with a touch screen, as a phone's or a tablet's.
  let fingers;
  let page;
  let events;

  before(async () => {
    kelvaro = await startKelvaro();
    browser = await launchBrowser();
    fingers = await launchBrowser(undefined, { touch: true });
  });

  after(async () => {
    await browser?.close();
    await fingers?.close();
    await kelvaro?.stop();
    kelvaro?.remove();
  });

  // Opens the page on the test screen in that state, in the browser given.
  async function open(changes = {}, on = browser) {
    const state = { text: '', editing: false, on: false, segment: 0, tab: 0, scrollY: 0, wheelRow: 0, pickerRow: 3, ...changes };
    page = await on.context.newPage();
    events = await answerInPlaceOfProgram(page, { treeFor, state, reduce, picture: RED_PIXEL });
    await page.goto(kelvaro.url);
    await waitForText(page, 'Apple');
  }

  beforeEach(() => open());
  afterEach(() => page.close());

  async function lastEvent() {
    await page.evaluate(() => window.kelvaro.idle());
    return events.at(-1);
  }

  test('texts, pictures and drawings appear', async () => {
    for (const text of ['Screen', 'Back', 'Apple', 'Banana', 'kg', 'lb', 'One', 'Two', '3']) {
      await waitForText(page, text);
    }
    const picture = page.locator('[data-id="18"] img');
    assert.match(await picture.getAttribute('src'), new RegExp(`^/api/image/abcd\\?token=${kelvaro.token}$`));
    const pixel = await page.locator('[data-id="10"] canvas').evaluate((canvas) =>
      Array.from(canvas.getContext('2d').getImageData(4, 4, 1, 1).data));
    assert.deepEqual(pixel, [255, 0, 0, 255]);
  });

  test('tabs, the back button and rows are tapped', async () => {
    await tapText(page, 'Two');
    assert.deepEqual(await lastEvent(), { type: 'tab', id: 19, index: 1 });
    await tapText(page, 'Back');
    assert.deepEqual(await lastEvent(), { type: 'back', id: 2 });
    await tapText(page, 'Apple');
    const tap = await lastEvent();
    assert.equal(tap.type, 'tap');
    assert.equal(tap.id, 13);
    assert.ok(tap.x > 0 && tap.x < 340 && tap.y > 0 && tap.y < 44, JSON.stringify(tap));
  });

  test('typing keeps the focus while the tree is redrawn', async () => {
    const field = page.locator('[data-id="5"] input');
    await field.click();
    assert.deepEqual(await lastEvent(), { type: 'tap', id: 5 });
    await page.keyboard.type('82.5', { delay: 20 });
    const { typist, ...typed } = await lastEvent();
    assert.deepEqual(typed, { type: 'text', id: 5, keystroke: 4, text: '82.5' });
    assert.match(typist, /^[0-9a-z]+$/);
    assert.equal(await field.evaluate((input) => document.activeElement === input), true);
    assert.equal(await field.inputValue(), '82.5');
    await page.keyboard.press('Enter');
    assert.deepEqual(await lastEvent(), { type: 'returnKey', id: 5 });
  });

  test('a keystroke refused or left unanswered drops only itself from a burst typed ahead of the answers', async () => {
    const field = page.locator('[data-id="5"] input');
    await field.click();
    await lastEvent();
    let release;
    const released = new Promise((resolve) => {
      release = resolve;
    });
    await page.route('**/api/event', async (route) => {
      const { keystroke } = JSON.parse(route.request().postData());
      await released;
      return keystroke === 2 ? route.abort() : route.fallback();
    });
    await page.keyboard.type('12x3');
    release();
    await lastEvent();
    assert.deepEqual(events.filter((event) => event.type === 'text').map((event) => event.text), ['1', '1x', '13']);
    assert.equal(await field.inputValue(), '13');
    assert.equal(await page.locator('#status.error').textContent(), 'The program does not answer.');
  });

  test('controls send their values', async () => {
    await page.locator('[data-id="6"] .switch').click();
    assert.deepEqual(await lastEvent(), { type: 'switch', id: 6, on: true });
    await tapText(page, 'lb');
    assert.deepEqual(await lastEvent(), { type: 'segment', id: 7, index: 1 });
    await turnWheelTo(page, page.locator('[data-id="8"] .wheel'), '25 kg');
    assert.deepEqual(await lastEvent(), { type: 'pickerRow', id: 8, component: 0, row: 5 });
    // A date picker's wheels turn like a picker's; the program makes the date of the turned day.
    const day = await page.locator('[data-id="9"] .wheel').nth(1).boundingBox();
    await page.mouse.move(day.x + day.width / 2, day.y + day.height / 2);
    await page.mouse.wheel(0, 100);
    assert.deepEqual(await lastEvent(), { type: 'pickerRow', id: 9, component: 1, row: 14 });
  });

  test('a wheel over a presented sheet turns by a click on a row, the mouse wheel and a drag', async () => {
    await page.close();
    await open({ sheet: true });
    const wheel = page.locator('[data-id="33"] .wheel');
    const row = await wheel.locator('[data-row="2"]').boundingBox();
    await page.mouse.click(row.x + row.width / 2, row.y + row.height / 2);
    assert.deepEqual(await lastEvent(), { type: 'pickerRow', id: 33, component: 0, row: 2 });
    const box = await wheel.boundingBox();
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    await page.mouse.move(x, y);
    for (let notch = 0; notch < 3; notch += 1) {
      await page.mouse.wheel(0, 100);
    }
    assert.deepEqual(await lastEvent(), { type: 'pickerRow', id: 33, component: 0, row: 5 });
    await page.mouse.wheel(0, -100);
    assert.deepEqual(await lastEvent(), { type: 'pickerRow', id: 33, component: 0, row: 4 });
    await page.waitForFunction(() => window.kelvaro.tree().children.at(-1).components[0].selectedRow === 4);
    const rowHeight = await restingRowHeight(wheel);
    await page.mouse.down();
    await page.mouse.move(x, y - 4 * rowHeight, { steps: 8 });
    await page.mouse.up();
    assert.deepEqual(await lastEvent(), { type: 'pickerRow', id: 33, component: 0, row: 8 });
    assert.equal(events.filter((event) => event.type !== 'pickerRow').length, 0, JSON.stringify(events));
  });

  test('a row chosen by a click lands in the band, shown whole and with no highlight of the browser', async () => {
    await page.close();
    await open({ sheet: true, wheelRow: 10 });
    const wheel = page.locator('[data-id="33"] .wheel');
    const below = await wheel.locator('[data-row="12"]').boundingBox();
    await page.mouse.click(below.x + below.width / 2, below.y + below.height / 2);
    assert.deepEqual(await lastEvent(), { type: 'pickerRow', id: 33, component: 0, row: 12 });
    await page.waitForFunction(() => window.kelvaro.tree().children.at(-1).components[0].selectedRow === 12);
    await waitUntilStill(wheel.locator('[data-row="12"]'));
    const band = await page.locator('[data-id="34"]').boundingBox();
    const chosen = await wheel.locator('[data-row="12"]').boundingBox();
    const [chosenMiddle, bandMiddle] = [chosen.y + chosen.height / 2, band.y + band.height / 2];
    assert.ok(Math.abs(chosenMiddle - bandMiddle) <= 1, `row 12 at ${chosenMiddle}, the band at ${bandMiddle}`);
    const rows = await wheel.evaluate((element) => {
      const { top: boxTop, bottom: boxBottom } = element.getBoundingClientRect();
      const box = { top: boxTop, bottom: boxBottom };
      const shown = Array.from(element.querySelectorAll('[role="option"]')).filter((row) => getComputedStyle(row).visibility !== 'hidden');
      return shown.map((row) => {
        const { top, bottom } = row.getBoundingClientRect();
        return { row: row.dataset.row, top, bottom, box, background: getComputedStyle(row).backgroundColor };
      }).filter(({ top, bottom, box }) => bottom > box.top && top < box.bottom);
    });
    for (const shown of ['10', '11', '12', '13', '14']) assert.ok(rows.some(({ row }) => row === shown), `row ${shown} is shown`);
    for (const { row, top, bottom, box, background } of rows) {
      assert.ok(top >= box.top - 0.5 && bottom <= box.bottom + 0.5, `row ${row} is cut: ${top}..${bottom}`);
      assert.equal(background, 'rgba(0, 0, 0, 0)', `row ${row} is highlighted`);
    }
  });

  test('a touch drag the browser cancels sends no pan, and the next click takes', async () => {
    await page.close();
    await open({ panned: true });
    const box = await page.locator('[data-id="40"]').boundingBox();
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    const devTools = await page.context().newCDPSession(page);
    await devTools.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    for (let step = 1; step <= 3; step += 1) {
      await devTools.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - 10 * step }] });
    }
    await devTools.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
    await devTools.detach();
    await tapText(page, 'Two');
    assert.deepEqual(await lastEvent(), { type: 'tab', id: 19, index: 1 });
    assert.deepEqual(events.filter((event) => event.type === 'pan'), []);
  });

  test('swipe buttons and scrolling reach the table', async () => {
    await tapText(page, 'Remove');
    assert.deepEqual(await lastEvent(), { type: 'swipeButton', id: 15, index: 0 });
    await page.locator('[data-id="11"] > .scroller').evaluate((scroller) => {
      scroller.scrollTop = 200;
    });
    await page.waitForFunction(() => window.kelvaro.tree().children.find((node) => node.type === 'TableView').contentOffset[1] === 200);
    assert.deepEqual(await lastEvent(), { type: 'scroll', id: 11, x: 0, y: 200 });
  });

  const middleOfView = (id) => middleOf(page.locator(`[data-id="${id}"]`));

  test('a finger swipes, drags and holds a view as the mouse does', async () => {
    await page.close();
    await open({ panned: true, swiped: true }, fingers);
    await fingerDrag(page, await middleOfView(41), -120, 0);
    const swipe = await lastEvent();
    assert.deepEqual([swipe.type, swipe.id, swipe.direction], ['swipe', 41, 'left'], JSON.stringify(swipe));
    await fingerDrag(page, await middleOfView(40), 0, -30);
    assert.deepEqual(await lastEvent(), { type: 'pan', id: 40, x: 0, y: -30 });

    events.length = 0;
    await fingerAlong(page, [await middleOfView(41)], { holdMs: 800 });
    assert.deepEqual(events.map((event) => [event.type, event.id]), [['longPress', 41]]);
  });

  test('a finger held on a row is one long press, whatever menu the browser offers for it', async () => {
    await page.close();
    await open({}, fingers);
    const { x, y } = await middleOf(page.getByText('Apple', { exact: true }));
    const devTools = await page.context().newCDPSession(page);
    await devTools.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    // A phone's browser offers its menu for a held finger, as for a right click.
    const menuRefused = await page.evaluate(([atX, atY]) => {
      const menu = new PointerEvent('contextmenu', { pointerType: 'touch', bubbles: true, cancelable: true, clientX: atX, clientY: atY });
      return !document.elementFromPoint(atX, atY).dispatchEvent(menu);
    }, [x, y]);
    await page.waitForTimeout(800);
    await devTools.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await devTools.detach();
    await lastEvent();
    assert.ok(menuRefused, "the browser's menu does not open");
    assert.deepEqual(events.map((event) => event.type), ['longPress'], JSON.stringify(events));
  });

  test('a finger scrolls a list along its length and swipes across its rows', async () => {
    await page.close();
    await open({}, fingers);
    await fingerDrag(page, await middleOf(page.getByText('Apple', { exact: true })), -120, 0);
    assert.deepEqual(await lastEvent(), { type: 'swipeRow', id: 12 });

    events.length = 0;
    await fingerDrag(page, await middleOfView(11), 0, -150);
    await page.waitForFunction(() => window.kelvaro.tree().children.find((node) => node.type === 'TableView').contentOffset[1] > 0);
    await lastEvent();
    assert.ok(events.length > 0 && events.every((event) => event.type === 'scroll' && event.id === 11), JSON.stringify(events));
  });

  test('a table the program scrolled opens at its offset', async () => {
    await page.close();
    await open({ scrollY: 440 });
    const scrollTop = await page.locator('[data-id="11"] > .scroller').evaluate((scroller) => scroller.scrollTop);
    assert.equal(scrollTop, 440);
    assert.deepEqual(events, []);
  });
});
