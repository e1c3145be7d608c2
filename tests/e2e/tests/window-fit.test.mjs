// The device in windows of every size, from a narrow phone's to a wide desktop's and at 200% zoom:
// all of its screen can be seen and clicked, nothing of the page covers it, the page never grows
// wider than the window, and where the screen is drawn smaller what a finger or the mouse does on
// it reaches the program in the screen's points.
import assert from 'node:assert/strict';

import {
  answerInPlaceOfProgram, fingerAlong, fingerDrag, idle, launchBrowser, middleOf, nodesOfType, openPage, startKelvaro,
  textOnScreen, waitForText,
} from '../support/kelvaro.mjs';
import { after, before, describe, test } from '../support/watchdog.mjs';

// A window of 1280 x 900 at 200% zoom gives the page 640 x 450 CSS pixels, each drawn with two;
// a page zoomed with CSS keeps the window's CSS pixels and draws its own twice as large.
const WINDOWS = [
  { name: '320 x 568', viewport: { width: 320, height: 568 } },
  { name: '768 x 1024', viewport: { width: 768, height: 1024 } },
  { name: '1280 x 900 at 200% zoom', viewport: { width: 640, height: 450 }, deviceScaleFactor: 2 },
  { name: '1280 x 900 with the page zoomed to 200% by CSS', viewport: { width: 1280, height: 900 }, cssZoom: 2 },
  { name: '1920 x 1080', viewport: { width: 1920, height: 1080 }, holdsTheDevice: true },
];

// Where the screen lies in the page (document coordinates), how large the page is, how large the
// screen is drawn and how large it is in points.
function screenPlacement(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const box = screen.getBoundingClientRect();
    const root = document.documentElement;
    return {
      left: box.left + window.scrollX,
      top: box.top + window.scrollY,
      right: box.right + window.scrollX,
      bottom: box.bottom + window.scrollY,
      drawnWidth: box.width,
      drawnHeight: box.height,
      width: screen.offsetWidth,
      height: screen.offsetHeight,
      pageWidth: root.scrollWidth,
      pageHeight: root.scrollHeight,
      windowWidth: root.clientWidth,
      windowHeight: root.clientHeight,
      scrolledSideways: window.scrollX,
    };
  });
}

function assertScreenReachable(placement, name) {
  const where = `${name}: ${JSON.stringify(placement)}`;
  assert.ok(placement.left >= 0 && placement.top >= 0, `the screen begins inside the page, ${where}`);
  assert.ok(placement.right <= placement.pageWidth + 0.5 && placement.bottom <= placement.pageHeight + 0.5,
    `the screen ends inside the page, ${where}`);
  assert.ok(placement.pageWidth <= placement.windowWidth, `the page is no wider than the window, ${where}`);
  assert.equal(placement.scrolledSideways, 0, `the page is not scrolled sideways, ${where}`);
  assert.ok(placement.bottom <= placement.windowHeight + 0.5, `the whole screen shows in the window at once, ${where}`);
  const drawnAs = placement.drawnWidth / placement.width;
  assert.ok(Math.abs(placement.drawnHeight / placement.height - drawnAs) < 0.01, `the screen keeps its shape, ${where}`);
}

// The points of a grid over the screen, near its edges too, that something of the page other than
// the device covers or that no scrolling brings into the window.
function coveredPoints(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const device = document.getElementById('device');
    const box = screen.getBoundingClientRect();
    const [left, top] = [box.left + window.scrollX, box.top + window.scrollY];
    const covered = [];
    const fractions = [0.005, 0.25, 0.5, 0.75, 0.995];
    for (const across of fractions) {
      for (const down of fractions) {
        const [x, y] = [left + across * box.width, top + down * box.height];
        window.scrollTo(x - window.innerWidth / 2, y - window.innerHeight / 2);
        const hit = document.elementFromPoint(x - window.scrollX, y - window.scrollY);
        if (!hit || !device.contains(hit)) {
          covered.push({ across, down, by: hit ? hit.id || hit.className || hit.tagName : null });
        }
      }
    }
    window.scrollTo(0, 0);
    return covered;
  });
}

async function selectedTab(page) {
  const [tabBar] = await nodesOfType(page, 'TabBar');
  return tabBar.items.find((item) => item.selected)?.title;
}

// Clicks what the locator finds as a person would: brings it into the window if it lies outside,
// then clicks its middle.
async function clickOn(page, target) {
  await target.scrollIntoViewIfNeeded();
  const { x, y } = await middleOf(target);
  await page.mouse.click(x, y);
  await idle(page);
}

function clickTab(page, title) {
  return clickOn(page, page.locator('#screen [data-type="TabBar"]').getByText(title, { exact: true }));
}

function clickOnScreen(page, text) {
  return clickOn(page, textOnScreen(page, text));
}

for (const device of ['phone', 'tablet']) {
  describe(`the ${device} in windows of every size`, () => {
    let kelvaro;

    // The set-up wizard is answered first, in a window with room for the device.
    before(async () => {
      kelvaro = await startKelvaro({ args: device === 'tablet' ? ['--device', 'tablet'] : [] });
      const browser = await launchBrowser();
      try {
        await (await openPage(browser, kelvaro)).close();
      } finally {
        await browser.close();
      }
    });

    after(async () => {
      await kelvaro?.stop();
      kelvaro?.remove();
    });

    for (const { name, viewport, deviceScaleFactor, cssZoom, holdsTheDevice } of WINDOWS) {
      test(`in a window of ${name} the whole screen can be seen and its tabs clicked`, async () => {
        const browser = await launchBrowser(viewport, { deviceScaleFactor });
        try {
          const page = await openPage(browser, kelvaro);
          await waitForText(page, 'Exercises');
          if (cssZoom) {
            // The page lays itself out again by the frame after next.
            await page.evaluate(async (zoom) => {
              document.documentElement.style.zoom = String(zoom);
              for (let frame = 0; frame < 2; frame += 1) await new Promise((resolve) => requestAnimationFrame(resolve));
            }, cssZoom);
          }
          const placement = await screenPlacement(page);
          assertScreenReachable(placement, name);
          if (holdsTheDevice) {
            assert.equal(placement.drawnWidth, placement.width, 'a window with room for the device draws it at full size');
          }
          assert.deepEqual(await coveredPoints(page), [], 'nothing covers the screen');

          for (const title of ['Workouts', 'Exercises']) {
            await clickTab(page, title);
            assert.equal(await selectedTab(page), title, `a click on the ${title} tab selects it`);
            // The tablet's workouts ask for health access once.
            if ((await nodesOfType(page, 'Alert')).length > 0) await clickOnScreen(page, "Don't Allow");
          }
          await waitForText(page, 'Chest');

          // The developer panel, opened, stands beside or below the screen.
          await page.getByRole('button', { name: 'Developer' }).click();
          await page.locator('#panel-body').waitFor();
          assertScreenReachable(await screenPlacement(page), `${name} with the panel open`);
          assert.deepEqual(await coveredPoints(page), [], 'nothing covers the screen with the panel open');
          await page.close();
        } finally {
          await browser.close();
        }
      });
    }

    test('a window made smaller and larger again fits the device each time', async () => {
      const browser = await launchBrowser({ width: 1920, height: 1080 });
      try {
        const page = await openPage(browser, kelvaro);
        await waitForText(page, 'Exercises');
        for (const viewport of [{ width: 320, height: 568 }, { width: 768, height: 1024 }, { width: 1920, height: 1080 }]) {
          await page.setViewportSize(viewport);
          const name = `${viewport.width} x ${viewport.height}`;
          await page.waitForFunction((width) => document.documentElement.clientWidth === width, viewport.width);
          // The fit follows the resize a frame or more later: wait for the size this window takes.
          await page.waitForFunction((fullSize) => {
            const screen = document.getElementById('screen');
            const box = screen.getBoundingClientRect();
            const fits = box.left >= 0 && box.right <= document.documentElement.clientWidth;
            return fits && (!fullSize || Math.abs(box.width - screen.offsetWidth) < 0.5);
          }, viewport.width === 1920);
          const placement = await screenPlacement(page);
          assertScreenReachable(placement, name);
          if (viewport.width === 1920) assert.equal(placement.drawnWidth, placement.width, 'drawn at full size again');
        }
        await page.close();
      } finally {
        await browser.close();
      }
    });
  });
}

// A phone's screen the test answers for, with views that take a pan, a swipe and a long press, a
// tap, a wheel, and a list whose rows are dragged into a new order.
const SCREEN = [375, 667];
const FONT = { name: 'HelveticaNeue', size: 17, css: '400 17px "Liberation Sans"', lineHeight: 20.4 };

function reorderedRow(id, row) {
  return { id, type: 'TableViewCell', frame: [0, row * 44, 300, 44], indexPath: [0, row], reuseIdentifier: 'Cell',
    style: 'default', selected: false, editing: true, showsReorderControl: true, selectionStyle: 'default',
    backgroundColor: 'rgba(255,255,255,1)', children: [{ id: id + 1, type: 'Label', frame: [15, 0, 200, 44], text: `Item ${row}`,
      font: FONT, textColor: 'rgba(0,0,0,1)', textAlignment: 'left', numberOfLines: 1, userInteractionEnabled: false, children: [] }] };
}

function screenTree({ pickerRow, sideways }) {
  return {
    id: 1, type: 'Window', frame: [0, 0, ...(sideways ? [...SCREEN].reverse() : SCREEN)], statusBarHeight: 20, backgroundColor: 'rgba(255,255,255,1)',
    children: [
      { id: 40, type: 'View', frame: [20, 30, 300, 90], gestures: ['pan'], backgroundColor: 'rgba(200,200,255,1)', children: [] },
      { id: 41, type: 'View', frame: [20, 130, 300, 90], gestures: ['swipe', 'longPress'], backgroundColor: 'rgba(200,255,200,1)',
        children: [] },
      { id: 42, type: 'View', frame: [20, 230, 300, 50], gestures: ['tap'], backgroundColor: 'rgba(255,200,200,1)', children: [] },
      { id: 8, type: 'PickerView', frame: [20, 290, 300, 160], showsSelectionIndicator: true, children: [],
        components: [{ numberOfRows: 20, selectedRow: pickerRow,
          rows: Array.from({ length: 20 }, (_, row) => ({ row, title: `Row ${row}` })) }] },
      { id: 50, type: 'TableView', frame: [20, 460, 300, 200], contentSize: [300, 176], contentOffset: [0, 0], clipsToBounds: true,
        style: 'plain', sections: [{ rows: 4 }], editing: true, separatorStyle: 'singleLine', selectedRows: [],
        children: [0, 1, 2, 3].map((row) => reorderedRow(60 + 2 * row, row)) },
    ],
  };
}

describe('a screen drawn smaller than its points', () => {
  let kelvaro;

  before(async () => {
    kelvaro = await startKelvaro();
  });

  after(async () => {
    await kelvaro?.stop();
    kelvaro?.remove();
  });

  // Opens the test's screen in the browser; answers the events it sends.
  async function openScreen(browser) {
    const page = await browser.context.newPage();
    const events = await answerInPlaceOfProgram(page, {
      treeFor: screenTree,
      state: { pickerRow: 3, sideways: false },
      reduce: (state, event) => {
        if (event.type === 'pickerRow') return { ...state, pickerRow: event.row };
        return event.type === 'turn' ? { ...state, sideways: true } : state;
      },
    });
    await page.goto(kelvaro.url);
    await page.locator('#screen [data-id="40"]').waitFor();
    return { page, events };
  }

  // The point of the window that shows the point of a view given in the screen's points.
  async function windowPoint(page, id, [x, y]) {
    const box = await page.locator(`#screen [data-id="${id}"]`).boundingBox();
    const scale = await drawnScale(page);
    return { x: box.x + x * scale, y: box.y + y * scale };
  }

  function drawnScale(page) {
    return page.locator('#screen').evaluate((screen) => screen.getBoundingClientRect().width / screen.offsetWidth);
  }

  const near = (value, wanted) => Math.abs(value - wanted) < 1;

  // The windows too small for the phone.
  for (const { name, viewport, deviceScaleFactor } of [WINDOWS[0], WINDOWS[2]]) {
    test(`in a window of ${name} pans, swipes, presses, wheel and row drags are told in points`, async () => {
      const browser = await launchBrowser(viewport, { touch: true, deviceScaleFactor });
      try {
        const { page, events } = await openScreen(browser);
        const placement = await screenPlacement(page);
        assertScreenReachable(placement, name);
        const scale = await drawnScale(page);
        assert.ok(scale < 1, `the screen is drawn smaller in a window of ${name}: ${scale}`);
        const latest = async (type) => {
          await page.evaluate(() => window.kelvaro.idle());
          return events.filter((event) => event.type === type).at(-1);
        };

        // A finger drawn 60 points up and 45 points right pans by as much.
        await fingerDrag(page, await windowPoint(page, 40, [150, 70]), 0, -60 * scale);
        const upwards = await latest('pan');
        assert.ok(near(upwards.x, 0) && near(upwards.y, -60), `a pan of 60 points up: ${JSON.stringify(upwards)}`);
        await fingerDrag(page, await windowPoint(page, 40, [100, 60]), 45 * scale, 0);
        const sideways = await latest('pan');
        assert.ok(near(sideways.x, 45) && near(sideways.y, 0), `a pan of 45 points right: ${JSON.stringify(sideways)}`);

        // A swipe needs 40 points: 30 points are none, 50 are one, wherever the screen is smaller.
        events.length = 0;
        await fingerDrag(page, await windowPoint(page, 41, [200, 60]), -30 * scale, 0);
        assert.equal(await latest('swipe'), undefined, 'a drag of 30 points is no swipe');
        await fingerDrag(page, await windowPoint(page, 41, [200, 60]), -50 * scale, 0);
        const swipe = await latest('swipe');
        assert.equal(swipe?.direction, 'left', 'a drag of 50 points is a swipe');
        assert.ok(near(swipe.x, 200) && near(swipe.y, 60), `the swipe starts where the finger did: ${JSON.stringify(swipe)}`);

        // A held finger and a tap are told where they were, in the view's points.
        events.length = 0;
        await fingerAlong(page, [await windowPoint(page, 41, [30, 40])], { holdMs: 800 });
        const press = await latest('longPress');
        assert.ok(near(press.x, 30) && near(press.y, 40), `the long press is where the finger was: ${JSON.stringify(press)}`);
        // A person's next tap comes a moment after the finger is lifted.
        await page.waitForTimeout(600);
        await fingerAlong(page, [await windowPoint(page, 42, [250, 20])]);
        const tap = await latest('tap');
        assert.ok(tap && near(tap.x, 250) && near(tap.y, 20), `the tap is where the finger was: ${JSON.stringify(tap)}`);

        // The mouse drags the wheel two rows (of 32 points) up: it turns two rows on.
        const start = await windowPoint(page, 8, [150, 80]);
        await page.mouse.move(start.x, start.y);
        await page.mouse.down();
        await page.mouse.move(start.x, start.y - 64 * scale, { steps: 8 });
        await page.mouse.up();
        assert.equal((await latest('pickerRow'))?.row, 5, 'a drag of two rows turns the wheel by two');

        // A row dragged by its handle two rows down follows the pointer there, and moves there.
        const row = page.locator('#screen [data-id="60"]');
        const handle = row.locator('.reorder');
        const [rowBefore, handleBox] = [await row.boundingBox(), await handle.boundingBox()];
        const grip = { x: handleBox.x + handleBox.width / 2, y: handleBox.y + handleBox.height / 2 };
        await page.mouse.move(grip.x, grip.y);
        await page.mouse.down();
        await page.mouse.move(grip.x, grip.y + 88 * scale, { steps: 8 });
        const rowHeld = await row.boundingBox();
        await page.mouse.up();
        assert.ok(Math.abs(rowHeld.y - rowBefore.y - 88 * scale) < 1,
          `the row follows the pointer: ${rowBefore.y} to ${rowHeld.y}`);
        const move = await latest('move');
        assert.deepEqual([move?.id, move?.toSection, move?.toRow], [60, 0, 2], JSON.stringify(move));

        assert.deepEqual(
          await page.evaluate(() => [window.scrollX, document.documentElement.scrollWidth <= document.documentElement.clientWidth]),
          [0, true], 'the page never moved sideways');

        // The screen turned sideways is fitted to the window anew.
        await page.evaluate(() => window.kelvaro.send({ type: 'turn' }));
        await page.evaluate(() => window.kelvaro.idle());
        const turned = await screenPlacement(page);
        assert.deepEqual([turned.width, turned.height], [...SCREEN].reverse());
        assertScreenReachable(turned, `${name}, the screen turned sideways`);
        await page.close();
      } finally {
        await browser.close();
      }
    });
  }
});
