// The personal workout: the six-question questionnaire of the general editions (phone and
// tablet) and the fitness test of the Torsa edition, each ending in a new workout in the list.
import assert from 'node:assert/strict';

import {
  colourNear,
  drawnColours,
  idle,
  keepScreenshot,
  launchBrowser,
  openPage,
  ORANGE,
  startKelvaro,
  switchToDarkTheme,
  tapText,
  tapTextIn,
  topLayer,
  turnWheelTo,
  typeInto,
  waitForNoText,
  waitForText,
  waitUntilStill,
  wheelIn,
  withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

const ANSWERS = [
  ['Are you a man or a woman?', 'Female'],
  ['How old are you?', '26-30'],
  ['How much training experience do you have?', 'Advanced'],
  ['What is your goal?', 'Build muscle'],
  ['Where do you train?', 'At home'],
  ['How many days a week can you train?', '3 days a week'],
];

// Taps the one of the views showing the text that lies on the screen: the fitness test keeps its
// pages side by side, each with its own button.
async function tapOnScreen(page, text) {
  const screen = await page.locator('#screen').boundingBox();
  const matches = page.locator('#screen').getByText(text, { exact: true });
  const middleOnScreen = async (match) => {
    const box = (await match.isVisible()) ? await match.boundingBox() : null;
    const x = box && box.x + box.width / 2;
    return box && x > screen.x && x < screen.x + screen.width ? { x, y: box.y + box.height / 2 } : null;
  };
  for (let attempt = 0; attempt < 50; attempt += 1) {
    await waitUntilStill(matches);
    for (let index = 0; index < (await matches.count()); index += 1) {
      const middle = await middleOnScreen(matches.nth(index));
      if (middle) {
        await page.mouse.click(middle.x, middle.y);
        await idle(page);
        return;
      }
    }
    await page.waitForTimeout(200);
  }
  throw new Error(`no "${text}" on the screen`);
}

// The loaded pictures of the fitness-test exercise page that lies on the screen.
async function exercisePicturesOnScreen(page) {
  await waitUntilStill(page.locator('#screen [data-type="TQTestExerciseView"]'));
  await page.waitForFunction(() => Array.from(document.querySelectorAll('#screen [data-type="TQTestExerciseView"] img'))
    .every((img) => img.complete));
  return page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    const pictures = document.querySelectorAll('#screen [data-type="TQTestExerciseView"] img');
    return Array.from(pictures).filter((img) => {
      const box = img.getBoundingClientRect();
      const x = box.x + box.width / 2;
      const y = box.y + box.height / 2;
      const inside = x > screen.left && x < screen.right && y > screen.top && y < screen.bottom;
      return inside && box.width > 0 && img.complete && img.naturalWidth > 0;
    }).length;
  });
}

function workoutNamed(page, pattern) {
  return page.locator('#screen').getByText(pattern).first();
}

async function answerQuestionnaire(page) {
  await tapText(page, 'Create your personal workout');
  await waitForText(page, 'Personal Workout');
  await tapTextIn(page, topLayer(page), 'Save');
  await waitForText(page, 'Error');
  await tapText(page, 'OK');
  for (const [question, reply] of ANSWERS) {
    await tapText(page, question);
    const picker = page.locator('#screen [data-type="PickerContainerView"]');
    await turnWheelTo(page, wheelIn(picker), reply);
    await idle(page);
    await tapTextIn(page, picker, 'Done');
    await waitForText(page, reply);
  }
  await tapText(page, 'Save');
  await workoutNamed(page, /^Personal Workout .+/).waitFor({ state: 'visible', timeout: 10000 });
}

describe('the personal workout', () => {
  for (const device of ['phone', 'tablet']) {
    test(`the questionnaire on a ${device} makes a personal workout`, async () => {
      const kelvaro = await startKelvaro({ args: ['--device', device] });
      const browser = await launchBrowser();
      try {
        const page = await openPage(browser, kelvaro);
        await tapText(page, 'Workouts');
        if (device === 'tablet') {
          // The tablet opens the first workout beside the list, which asks for health access.
          await waitForText(page, 'Health Access');
          await tapTextIn(page, topLayer(page), 'Allow');
        }
        await answerQuestionnaire(page);
        const box = await workoutNamed(page, /^Personal Workout .+/).boundingBox();
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        await idle(page);
        await waitForText(page, 'Monday');
        await waitForText(page, 'Wednesday');
        await waitForText(page, 'Friday');
      } finally {
        await browser.close();
        await kelvaro.stop();
        kelvaro.remove();
      }
    });
  }
});

// The questions that carry an info button, each with the text the button shows.
const INFO_TEXTS = [
  ['How old are you?', 'Your age helps to choose a training volume that suits you.'],
  ['How much training experience do you have?',
    'Beginner: you have trained for less than six months. Advanced: six months to two years. Expert: more than two years of regular training.'],
  ['Where do you train?', 'At the gym you can use machines, cables and barbells; at home you need only dumbbells and a bench.'],
  ['How many days a week can you train?',
    'Beginners should start with two or three training days a week and leave a day of rest between them.'],
];

// The info buttons of the questionnaire's rows, each as { question, id } in the rows' order.
function infoButtons(page) {
  return page.evaluate(() => {
    const found = [];
    const firstText = (node) => (node.type === 'Label' && node.text) || (node.children || []).map(firstText).find(Boolean);
    const visit = (node, row) => {
      if (node.hidden) return;
      const inRow = node.reuseIdentifier === 'Cell' ? node : row;
      if (inRow && node.type === 'Button' && node.buttonType === 'infoDark') found.push({ question: firstText(inRow), id: node.id });
      (node.children || []).forEach((child) => visit(child, inRow));
    };
    visit(window.kelvaro.tree(), null);
    return found;
  });
}

describe('the questionnaire\'s info buttons', () => {
  test('show in both themes and each tells its question\'s info text', async () => {
    await withKelvaro({}, async (page) => {
      for (const theme of ['normal', 'dark']) {
        if (theme === 'dark') await switchToDarkTheme(page);
        await tapText(page, 'Workouts');
        await tapText(page, 'Create your personal workout');
        await waitForText(page, 'Personal Workout');
        const buttons = await infoButtons(page);
        assert.deepEqual(buttons.map((button) => button.question), INFO_TEXTS.map(([question]) => question), theme);
        for (const [index, { id }] of buttons.entries()) {
          const button = page.locator(`#screen .node[data-id="${id}"]`);
          await waitUntilStill(button);
          if (index === 0) await keepScreenshot(page, `questionnaire-${theme}`);
          const box = await button.boundingBox();
          const colours = await drawnColours(page, box);
          assert.ok(colours.some((colour) => colourNear(colour, ORANGE, 16)), `${theme}: the info button of row ${index} shows orange, not ${JSON.stringify([...new Set(colours.map(String))].slice(0, 12))}`);
          await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
          await idle(page);
          const [, info] = INFO_TEXTS[index];
          await waitForText(page, info);
          await tapTextIn(page, topLayer(page), 'OK');
          await waitForNoText(page, info);
        }
        await tapText(page, 'Cancel');
        await waitForNoText(page, 'Personal Workout');
      }
    });
  });
});

describe('the fitness test', () => {
  test('a test taken on a phone in the Torsa edition makes a workout', async () => {
    const kelvaro = await startKelvaro({ args: ['--edition', 'torsa'] });
    const browser = await launchBrowser();
    try {
      const page = await openPage(browser, kelvaro);
      await tapText(page, 'Workouts');
      await tapText(page, 'Take the fitness test for your personal workout');
      await waitForText(page, 'Welcome!');
      for (let step = 0; step < 4; step += 1) await tapOnScreen(page, 'Continue');
      assert.equal(await exercisePicturesOnScreen(page), 1, 'the push-up page shows how a push-up is done');
      await typeInto(page, 'Push-ups done', '25');
      await tapOnScreen(page, 'Enter');
      for (let exercise = 0; exercise < 2; exercise += 1) {
        await tapOnScreen(page, 'Start');
        await page.waitForTimeout(1200);
        await tapOnScreen(page, 'Stop');
      }
      await tapOnScreen(page, 'Done');
      await waitForText(page, 'Personal Workout');
    } finally {
      await browser.close();
      await kelvaro.stop();
      kelvaro.remove();
    }
  });
});
