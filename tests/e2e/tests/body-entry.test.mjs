// The body value form in the browser, on a phone and a tablet: its wheels stand over the sheet's
// dimming and turn by a click on a row, the mouse wheel and a drag; the value field takes no
// typing; Save stores what the wheels show and the history lists it.
import assert from 'node:assert/strict';

import {
  idle, nodeWithIdentifier, restingRowHeight, tapNode, tapText, waitForText, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

const UNIT = '(Kg|Lb)';

async function allowBodyData(page) {
  await page.getByRole('button', { name: 'Developer' }).click();
  await page.waitForFunction(() => window.kelvaro.panel() !== null);
  for (const name of ['Weight', 'Body Fat Percentage']) {
    await page.getByRole('combobox', { name: `${name} access` }).selectOption('authorized');
  }
  await page.getByRole('button', { name: 'Developer' }).click();
}

// What the value field shows, from the tree.
function shownValue(page) {
  return page.evaluate(() => {
    let text = null;
    const visit = (node) => {
      if (node.accessibilityIdentifier === 'entryValue') text = node.text;
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return text;
  });
}

async function expectValue(page, value, step) {
  await page.waitForFunction(
    ([wanted, unit]) => {
      let text = null;
      const visit = (node) => {
        if (node.accessibilityIdentifier === 'entryValue') text = node.text;
        (node.children || []).forEach(visit);
      };
      visit(window.kelvaro.tree());
      return new RegExp(`^${wanted.replace('.', '\\.')} ${unit}$`).test(text || '');
    },
    [value, UNIT],
    { timeout: 15000 },
  ).catch(async () => assert.fail(`${step}: the field shows ${await shownValue(page)}, not ${value}`));
}

function wheel(page, component) {
  return page.locator('#screen [data-type="PickerView"] .wheel').nth(component);
}

async function middleOfBox(locator) {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2, height: box.height };
}

// The mouse goes where a finger would: on the row, into the wheel, along it.
async function clickRow(page, component, row) {
  const { x, y } = await middleOfBox(wheel(page, component).locator(`[data-row="${row}"]`));
  await page.mouse.click(x, y);
  await idle(page);
}

async function turnMouseWheel(page, component, notches) {
  const { x, y } = await middleOfBox(wheel(page, component));
  await page.mouse.move(x, y);
  for (let notch = 0; notch < notches; notch += 1) {
    await page.mouse.wheel(0, 100);
  }
  await idle(page);
}

async function dragRowsUp(page, component, rows) {
  const rowHeight = await restingRowHeight(wheel(page, component));
  const { x, y } = await middleOfBox(wheel(page, component));
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x, y - rows * rowHeight, { steps: 10 });
  await page.mouse.up();
  await idle(page);
}

for (const device of ['phone', 'tablet']) {
  describe(`the body value form on a ${device}`, () => {
    test('the wheels take a click on a row, the mouse wheel and a drag, and Save stores their value', async () => {
      await withKelvaro({ args: ['--device', device] }, async (page) => {
        await waitForText(page, 'Body Stats');
        await allowBodyData(page);
        await tapText(page, 'Body Stats');
        await page.locator('#screen').getByText(new RegExp(`^- ${UNIT}$`)).first().waitFor();
        await tapText(page, 'Weight');
        await waitForText(page, '+');
        await tapText(page, '+');
        await tapNode(page, await nodeWithIdentifier(page, 'entryValue'));
        await wheel(page, 1).waitFor();
        await expectValue(page, '0.0', 'a weight never saved');

        await page.keyboard.type('95');
        await idle(page);
        await expectValue(page, '0.0', 'typing');

        await clickRow(page, 0, 3);
        await expectValue(page, '3.0', 'a click on the row 3');
        await turnMouseWheel(page, 0, 2);
        await expectValue(page, '5.0', 'two notches of the mouse wheel');
        await dragRowsUp(page, 0, 4);
        await expectValue(page, '9.0', 'a drag over four rows');
        await dragRowsUp(page, 1, 3);
        await expectValue(page, '9.3', 'a drag of the decimals');
        await clickRow(page, 1, 1);
        await expectValue(page, '9.1', 'a click on the decimal 1');
        assert.equal(await page.locator('#status').textContent(), '', 'no touch was refused');

        await tapText(page, 'Save');
        await page.locator('#screen .node[data-type="PresentationLayer"]').first().waitFor({ state: 'detached' });
        await page.locator('#screen').getByText(new RegExp(`^9\\.1 ${UNIT}$`)).first().waitFor();
      });
    });
  });
}
