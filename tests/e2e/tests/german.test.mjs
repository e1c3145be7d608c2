// The program in German: the main screens show no English interface word, and a language chosen in
// Settings brings German texts, month and weekday names and exercise names from the next start on.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

import {
  idle, launchBrowser, nodesOfType, nodeWithIdentifier, openPage, passSetupWizard, rowTexts, searchFor, startKelvaro,
  swipeLeft, tapNode, tapText, tapTextIn, topLayer, typeInto, waitForNoText, waitForText, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

// English interface words; the program's name, units, platform names (Health, iCloud, Apple Watch,
// Digital Crown), loanwords such as "Workout" and "Start", and catalogue names are German usage.
const ENGLISH_WORD = new RegExp(`\\b(${[
  'Edit', 'Cancel', 'Save', 'Done', 'Skip', 'Next', 'Continue', 'Back', 'Delete', 'Add', 'Search', 'Settings',
  'Exercises?', 'Logs?', 'Body', 'Stats', 'Today', 'Export', 'Allow', 'Access', 'Terms', 'Conditions', 'Privacy',
  'Policy', 'Reps?', 'Sets?', 'Weight', 'Notes?', 'Yes', 'No', 'Units', 'Language', 'General', 'Help', 'More',
  'Share', 'Close', 'Calories', 'Distance', 'Height', 'Time', 'Date', 'Week', 'Dark', 'Mode', 'Backup', 'Restore',
  'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri',
  'Sat', 'Sun', 'January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'October', 'December',
  'AM', 'PM', 'the', 'and', 'your', 'you', 'Please', 'Tap', 'Welcome', 'Choose', 'Take', 'picture', 'file', 'cannot',
  'bytes', 'New', 'Message',
].join('|')})\\b`);

// Every text the screen shows: labels, titles, placeholders.
function textsOnScreen(page) {
  return page.evaluate(() => {
    const found = new Set();
    const visit = (node) => {
      if (node.hidden) return;
      for (const key of ['text', 'title', 'placeholder']) {
        if (typeof node[key] === 'string' && node[key].trim()) found.add(node[key]);
      }
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return [...found];
  });
}

async function assertGerman(page, screen) {
  await idle(page);
  const english = (await textsOnScreen(page)).filter((text) => ENGLISH_WORD.test(text));
  assert.deepEqual(english, [], `${screen} shows English`);
}

// What the page shows a person, also what it draws itself beside the tree: the visible lines of
// the device (the status bar's clock among them) and the placeholders of its fields.
function textsThePageShows(page) {
  return page.evaluate(() => {
    const device = document.getElementById('device');
    const placeholders = Array.from(device.querySelectorAll('input, textarea'))
      .filter((input) => input.checkVisibility() && input.value === '')
      .map((input) => input.placeholder);
    return [...device.innerText.split('\n'), ...placeholders].map((text) => text.trim()).filter(Boolean);
  });
}

async function assertGermanOnPage(page, screen) {
  await idle(page);
  const english = (await textsThePageShows(page)).filter((text) => ENGLISH_WORD.test(text));
  assert.deepEqual(english, [], `${screen} shows English`);
}

async function denyHealthAccess(page) {
  await waitForText(page, 'Health-Zugriff');
  await assertGerman(page, 'the health access alert');
  await tapTextIn(page, topLayer(page), 'Nicht erlauben');
  await waitForNoText(page, 'Health-Zugriff');
}

describe('the program in German', () => {
  test('the wizard, every tab, a workout, set logging and the settings speak German', async () => {
    await withKelvaro({ language: 'de', passWizard: false }, async (page) => {
      await waitForText(page, 'Willkommen!');
      await assertGerman(page, 'the wizard');
      await passSetupWizard(page, { next: 'Weiter', no: 'Nein', done: 'Fertig' });

      await assertGerman(page, 'the muscle groups');
      await tapText(page, 'Brust');
      await waitForText(page, 'Bankdrücken');
      await assertGerman(page, 'the chest exercises');
      await tapText(page, 'Bankdrücken');
      await assertGerman(page, 'an exercise');

      await tapText(page, 'Workouts');
      await assertGerman(page, 'the workouts');
      // A workout asks for access to the workouts once; set logging then asks no more.
      await tapText(page, (await rowTexts(page)).at(-1));
      await denyHealthAccess(page);
      await assertGerman(page, 'a workout');
      await tapText(page, 'Start');
      await page.waitForFunction(() => {
        const has = (node) => !node.hidden && (node.controller === 'ExerciseAddLogViewController'
          || (node.children || []).some(has));
        return has(window.kelvaro.tree());
      });
      await assertGerman(page, 'set logging');

      await tapText(page, 'Protokoll');
      await waitForText(page, 'Heute');
      await assertGerman(page, 'the logs');
      await tapText(page, 'Körperwerte');
      await denyHealthAccess(page);
      await assertGerman(page, 'the body stats');
      await tapText(page, 'Einstellungen');
      await assertGerman(page, 'the settings');
      await tapText(page, 'Daten in iCloud sichern');
      await tapTextIn(page, topLayer(page), 'OK');
      await waitForText(page, 'Sicherung erfolgreich');
      await assertGerman(page, 'the settings after a backup');
      await tapText(page, 'Training');
      await assertGerman(page, 'the workout settings');
    });
  });

  for (const device of ['phone', 'tablet']) {
    test(`an exercise opened from a search on a ${device} goes back in German`, async () => {
      const tablet = device === 'tablet';
      const args = tablet ? ['--device', 'tablet'] : [];
      const viewport = tablet ? { width: 1100, height: 820 } : undefined;
      await withKelvaro({ language: 'de', args, viewport }, async (page) => {
        await tapText(page, 'Alle Übungen');
        await searchFor(page, 'Bankdrücken');
        const results = page.locator(`#screen .node[data-id="${await nodeWithIdentifier(page, 'searchResults')}"]`);
        await tapTextIn(page, results, 'Bankdrücken');
        await waitForText(page, 'Übungsdetails');
        await assertGerman(page, 'an exercise opened from a search');
        await tapText(page, '‹ Zurück');
        await waitForNoText(page, 'Übungsdetails');
      });
    });
  }

  test('what the page draws itself speaks German: the clock, a swiped row, the picture picker', async () => {
    await withKelvaro({ language: 'de', viewport: { width: 500, height: 800 } }, async (page) => {
      const clock = await page.locator('#status-bar-time').textContent();
      assert.match(clock, /^\d\d:\d\d$/, 'the clock has 24 hours');

      await tapText(page, 'Workouts');
      await tapText(page, '+');
      await typeInto(page, 'Workoutname eingeben', 'Brusttag');
      await tapText(page, 'Sichern');
      await swipeLeft(page, 'Brusttag');
      await page.locator('#screen .row-action').first().waitFor();
      await assertGermanOnPage(page, 'a swiped row');
      assert.ok((await textsThePageShows(page)).includes('Löschen'));

      await tapText(page, 'Übungen');
      await tapText(page, 'Brust');
      await tapText(page, 'Bearbeiten');
      await tapText(page, '+');
      await tapText(page, 'Bild');
      const pictures = await nodesOfType(page, 'ImageView');
      await tapNode(page, pictures.find((node) => !node.hidden && node.alpha !== 0 && (node.gestures || []).includes('tap')).id);
      await tapTextIn(page, topLayer(page), 'Foto auswählen');
      await page.locator('#screen .file-chooser').waitFor();
      await assertGermanOnPage(page, 'the picture picker');
      await page.locator('#screen [data-type="ImagePicker"] input[type=file]').setInputFiles({
        name: 'moving.gif', mimeType: 'image/gif', buffer: Buffer.from('GIF89a\x01\x00\x01\x00\x00\x00\x00;', 'binary'),
      });
      await page.locator('#screen .picture-refusal').waitFor();
      await assertGermanOnPage(page, 'a picture refused');
    });
  });

  test('Deutsch chosen in Settings changes nothing before the next start, then texts, calendar and exercises', async () => {
    const first = await startKelvaro();
    let browser = await launchBrowser();
    try {
      let page = await openPage(browser, first);
      await tapText(page, 'Settings');
      await tapText(page, 'Language');
      await tapText(page, 'Deutsch');
      await tapText(page, 'Save');
      await tapTextIn(page, topLayer(page), 'OK');
      await tapTextIn(page, topLayer(page), 'OK');
      await waitForNoText(page, 'OK');
      await tapText(page, 'Exercises');
      await tapText(page, 'Chest');
      await waitForText(page, 'Bench Press');
      await tapText(page, 'Settings');
      await waitForText(page, 'To apply changes, quit the app and remove it from the multitasking bar.');
      const shown = await textsOnScreen(page);
      for (const german of ['Einstellungen', 'Sprache', 'Übungen', 'Protokoll', 'Sichern', 'beende']) {
        assert.ok(!shown.some((text) => text.includes(german)), `"${german}" shows before the next start`);
      }
      await browser.close();
      await first.stop();

      const second = await startKelvaro({ dataDirectory: first.dataDirectory });
      browser = await launchBrowser();
      try {
        page = await openPage(browser, second, { passWizard: false });
        await tapText(page, 'Protokoll');
        await waitForText(page, 'Heute');
        const month = new Intl.DateTimeFormat('de', { month: 'long' }).format(new Date());
        await waitForText(page, `${month} ${new Date().getFullYear()}`);
        await assertGerman(page, 'the logs after the language change');
        await tapText(page, 'Einstellungen');
        await waitForText(page, 'Sprache');
        await assertGerman(page, 'the settings after the language change');
        await tapText(page, 'Übungen');
        await tapText(page, 'Brust');
        await waitForText(page, 'Bankdrücken');
      } finally {
        await second.stop();
      }
    } finally {
      await browser.close();
      first.remove();
    }
  });

  test('the support mail names the country as a phone does', async () => {
    await withKelvaro({ language: 'de' }, async (page, kelvaro) => {
      await tapText(page, 'Einstellungen');
      const settings = await page.locator('#screen').boundingBox();
      await page.mouse.move(settings.x + settings.width / 2, settings.y + settings.height / 2);
      await page.mouse.wheel(0, 3000);
      await idle(page);
      await tapText(page, 'Kontakt');
      await tapTextIn(page, topLayer(page), 'Senden');
      await waitForNoText(page, 'Senden');
      const outbox = path.join(kelvaro.dataDirectory, 'Mail', 'Outbox');
      const messages = readdirSync(outbox).filter((name) => name.endsWith('.eml'));
      assert.equal(messages.length, 1);
      const subject = readFileSync(path.join(outbox, messages[0]), 'utf8').match(/^Subject: (.*)$/m)[1];
      assert.match(subject, / \(DE\)$/);
    });
  });
});
