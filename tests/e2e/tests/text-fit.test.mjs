// Texts show whole: labels of several lines take the height their text needs (the page draws the
// lines the program measured), in the set-up wizard, alerts, the workout settings, the
// questionnaire and a value saved on Body Stats, in English and German, on phone and tablet.
import assert from 'node:assert/strict';

import {
  createWorkout, cutTexts, idle, nodesOfType, nodeWithIdentifier, tapNode, tapText, tapTextIn, topLayer,
  waitForScrollReported, waitForText, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

const WORDS = {
  en: { continue: 'Continue', no: 'No', done: 'Done', settings: 'Settings', weekStart: 'Week start',
    cancel: 'Cancel', workout: 'Workout', language: 'Language', otherLanguage: 'Deutsch', save: 'Save' },
  de: { continue: 'Weiter', no: 'Nein', done: 'Fertig', settings: 'Einstellungen', weekStart: 'Wochenbeginn',
    cancel: 'Abbrechen', workout: 'Training', language: 'Sprache', otherLanguage: 'English', save: 'Sichern' },
};

// The wizard's pages in their order, each with the button that leads on.
const WIZARD = [
  ['VXWelcomeView', 'continue'],
  ['VXSelectUnitView', 'continue'],
  ['VXHealthTransferView', 'no'],
  ['VXCountCaloriesView', 'no'],
  ['VXNotificationView', 'no'],
  ['VXFinishView', 'done'],
];

async function assertTextsWhole(page, where) {
  await idle(page);
  assert.deepEqual(await cutTexts(page), [], `${where}: every text shows whole`);
}

// Scrolls the topmost table to its end.
async function scrollToEnd(page) {
  const scroller = page.locator('#screen .node[data-type="TableView"] > .scroller').last();
  await scroller.evaluate((element) => { element.scrollTop = element.scrollHeight; });
  await waitForScrollReported(page, scroller);
}

async function shownType(page, type) {
  return (await nodesOfType(page, type)).some((node) => !node.hidden);
}

// Taps the switch in the row whose label begins with the text.
async function tapSwitchInRow(page, text) {
  const id = await page.evaluate((wanted) => {
    let found = null;
    const visit = (node, row) => {
      if (found || node.hidden) return;
      const inRow = node.type === 'SettingsSwitchCell' ? node : row;
      if (inRow && node.type === 'Label' && (node.text || '').startsWith(wanted)) inRow.wanted = true;
      (node.children || []).forEach((child) => visit(child, inRow));
      if (node.type === 'SettingsSwitchCell' && node.wanted && !found) {
        const switches = [];
        const collect = (child) => {
          if (child.type === 'Switch') switches.push(child.id);
          (child.children || []).forEach(collect);
        };
        collect(node);
        [found] = switches;
      }
    };
    visit(window.kelvaro.tree(), null);
    return found;
  }, text);
  await tapNode(page, id);
}

// Answers the set-up wizard in the words of its language; with check, first makes sure each page
// shows its texts whole.
async function passWizardIn(page, words, check = false) {
  await page.waitForFunction(() => JSON.stringify(window.kelvaro.tree()).includes('"VXWelcomeView"'));
  for (const [type, next] of WIZARD) {
    if (type === 'VXHealthTransferView' && !(await shownType(page, type))) continue;
    await page.waitForFunction((wanted) => JSON.stringify(window.kelvaro.tree()).includes(`"${wanted}"`), type);
    await waitForText(page, words[next]);
    if (check) await assertTextsWhole(page, type);
    await tapText(page, words[next]);
  }
  await page.waitForFunction(() => !JSON.stringify(window.kelvaro.tree()).includes('"IntroView"'));
}

describe('texts show whole', () => {
  for (const [language, device] of [['en', 'phone'], ['de', 'phone'], ['de', 'tablet']]) {
    test(`the set-up wizard's pages in ${language} on a ${device}`, async () => {
      const args = ['--language', language, '--device', device];
      await withKelvaro({ args, passWizard: false }, (page) => passWizardIn(page, WORDS[language], true));
    });
  }

  for (const language of ['en', 'de']) {
    test(`the week start and language alerts and the workout settings in ${language}`, async () => {
      const words = WORDS[language];
      await withKelvaro({ args: ['--language', language], passWizard: false }, async (page) => {
        await passWizardIn(page, words);
        await tapText(page, words.settings);
        await tapSwitchInRow(page, words.weekStart);
        await waitForText(page, words.cancel);
        await assertTextsWhole(page, 'the week start alert');
        await tapTextIn(page, topLayer(page), words.cancel);

        await tapText(page, words.workout);
        await page.waitForFunction(() => JSON.stringify(window.kelvaro.tree()).includes('"accessibilityIdentifier":"back"'));
        await assertTextsWhole(page, 'the workout settings');
        await scrollToEnd(page);
        await assertTextsWhole(page, 'the end of the workout settings');
        await tapNode(page, await nodeWithIdentifier(page, 'back'));

        await tapText(page, words.language);
        await tapText(page, words.otherLanguage);
        await tapText(page, words.save);
        await waitForText(page, words.cancel);
        await assertTextsWhole(page, 'the language alert');
        await tapTextIn(page, topLayer(page), 'OK');
        await waitForText(page, 'OK');
        await assertTextsWhole(page, 'the language confirmation');
        await tapTextIn(page, topLayer(page), 'OK');
      });
    });
  }

  test('a name saved on Body Stats shows at once', async () => {
    await withKelvaro({}, async (page) => {
      await tapText(page, 'Body Stats');
      await waitForText(page, 'Health Access');
      await assertTextsWhole(page, 'the health access alert');
      await tapTextIn(page, topLayer(page), 'Allow');
      await tapText(page, 'Name');
      const field = topLayer(page).locator('input').first();
      await field.click();
      await idle(page);
      await field.fill('Maximilian Alexander');
      await idle(page);
      await tapTextIn(page, topLayer(page), 'OK');
      await waitForText(page, 'Maximilian Alexander');
      await assertTextsWhole(page, 'Body Stats');
    });
  });

  for (const device of ['phone', 'tablet']) {
    test(`the questionnaire and its alerts on a ${device}`, async () => {
      await withKelvaro({ args: ['--device', device] }, async (page) => {
        await tapText(page, 'Workouts');
        if (device === 'tablet') {
          await waitForText(page, 'Health Access');
          await assertTextsWhole(page, 'the health access alert');
          await tapTextIn(page, topLayer(page), 'Allow');
        }
        await tapText(page, 'Create your personal workout');
        await waitForText(page, 'Personal Workout');
        await assertTextsWhole(page, 'the questionnaire');
        await tapTextIn(page, topLayer(page), 'Save');
        await waitForText(page, 'Error');
        await assertTextsWhole(page, 'the questionnaire\'s error');
        await tapText(page, 'OK');
      });
    });
  }

  test('the review prompt after the second new workout', async () => {
    await withKelvaro({}, async (page) => {
      await tapText(page, 'Workouts');
      await createWorkout(page, 'Push');
      await createWorkout(page, 'Pull');
      await waitForText(page, 'Cancel');
      await assertTextsWhole(page, 'the review prompt');
    });
  });
});
