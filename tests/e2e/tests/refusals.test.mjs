// Refusals walked by mouse as a person meets them: a setting that cannot be written, files handed
// over or restored that the program refuses, writes refused while another process holds the
// database, and a stored note longer than its field takes. Each message must show whole, on a box
// of its own, in the language of the installation, and long enough to be read.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  addChestExercises, createWorkout, cutTexts, drawnColour, holdWriteLock, idle, keepScreenshot, nodesOfType,
  nodeWithIdentifier, rawRequest, rowTexts, switchInRow, switchToDarkTheme, tapNode, tapText, tapTextIn, textOnScreen,
  topLayer, typeInto, waitForNoText, waitForText, waitUntilStill, watchForText, wheelIn, withKelvaro,
} from '../support/kelvaro.mjs';
import { describe, test } from '../support/watchdog.mjs';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const TABLET = { args: ['--device', 'tablet'], viewport: { width: 1100, height: 820 } };

// The English texts the program's code holds where the English strings file has none.
const ENGLISH_IN_CODE = {
  TransferRefused: 'The file was not imported.',
  RestoreRefusedLabel: 'Backup not restored',
  RestoreRefusedDetailLabel: 'Your data was kept unchanged.',
  RestoreErrorLabel: 'Error restoring backup',
  RestorePreviousDataKept: 'The previous data was kept.',
};

// The program's own texts of the key in the language, as the installation shows them.
function uiText(language, key) {
  const file = path.join(repository, 'resources', 'strings', language, 'UI.json');
  const text = JSON.parse(readFileSync(file, 'utf8'))[key] ?? (language === 'en' ? ENGLISH_IN_CODE[key] : undefined);
  assert.ok(text, `${key} has a ${language} text`);
  return text;
}

// The texts of the screens walked below, in either language.
const SCREEN = {
  en: {
    settings: 'Settings', units: 'Units:', workout: 'Workout', language: 'Language', workouts: 'Workouts',
    save: 'Save', edit: 'Edit', done: 'Done', start: 'Start', ok: 'OK', allow: 'Allow',
    restore: 'Restore data from iCloud', backup: 'Backup data to iCloud', backedUp: 'Backup success',
    workoutName: 'enter workout name', addExercises: 'Add Exercises', chest: 'Chest', benchPress: 'Bench Press',
    reps: 'reps.', darkMode: 'Dark Mode',
  },
  de: {
    settings: 'Einstellungen', units: 'Einheiten:', workout: 'Training', language: 'Sprache', workouts: 'Workouts',
    save: 'Sichern', edit: 'Bearbeiten', done: 'Fertig', start: 'Start', ok: 'OK', allow: 'Erlauben',
    restore: 'Daten aus iCloud wiederherstellen', backup: 'Daten in iCloud sichern', backedUp: 'Sicherung erfolgreich',
    workoutName: 'Workoutname eingeben', addExercises: 'Übungen hinzufügen', chest: 'Brust',
    benchPress: 'Bankdrücken', reps: 'Wdh.', darkMode: 'Dunkler Modus',
  },
};

function databaseOf(kelvaro) {
  return path.join(kelvaro.dataDirectory, 'AppGroups', 'group.apple.watch', 'database.sql');
}

function sql(database, query) {
  return execFileSync('sqlite3', [database], { input: query, maxBuffer: 1 << 28 }).toString().trim();
}

// The two settings stores' files: the application's own and the one it shares with the watch.
function settingsFiles(kelvaro) {
  return [
    path.join(kelvaro.dataDirectory, 'Library', 'Preferences', 'app.kelvaro.velde.plist'),
    path.join(kelvaro.dataDirectory, 'AppGroups', 'group.apple.watch', 'Library', 'Preferences',
      'group.apple.watch.plist'),
  ];
}

// Stands a folder with something in it where each settings file was, as a disk that refuses the
// write would: a store's file can no longer be replaced. undo() puts the files back.
function blockSettingsWrites(kelvaro) {
  const files = settingsFiles(kelvaro);
  for (const file of files) {
    renameSync(file, `${file}.aside`);
    mkdirSync(file);
    writeFileSync(path.join(file, 'occupied'), '');
  }
  return {
    undo: () => {
      for (const file of files) {
        rmSync(file, { recursive: true, force: true });
        renameSync(`${file}.aside`, file);
      }
    },
  };
}

// The program checks a handed-over file whole before it refuses it, which on a loaded machine
// takes as long as the unit tests' imports do there.
const IMPORT_CHECK_MS = 60000;

const READ_WORDS_PER_SECOND = 3;
const NOTICE_MS = 1000;

// How long a person needs to notice a message and read it through.
function readingTimeMs(texts) {
  const words = texts.join(' ').split(/\s+/).filter(Boolean).length;
  return NOTICE_MS + (1000 * words) / READ_WORDS_PER_SECOND;
}

// The message that shows the texts, watched for (watchForText) since before what causes it: each
// text shows whole, its box is drawn over what lies behind it, and it stays until it can be read.
// The screenshot is kept while the message shows.
async function assertReadableMessage(page, texts, shot, watch, { timeout = 20000 } = {}) {
  const shown = (text) => page.locator('#screen').getByText(text).first();
  await watch.shown(timeout);
  const shownSeconds = await durationOfMessage(page, texts[0]);
  await keepScreenshot(page, shot);
  const onScreen = await page.locator('#screen').innerText();
  for (const text of texts) assert.ok(onScreen.includes(text), `${shot}: "${text}" shows, the screen shows ${onScreen}`);
  const cut = (await cutTexts(page)).filter((entry) => texts.some((text) => entry.text.includes(text)));
  assert.deepEqual(cut, [], `${shot}: the message shows whole`);

  // The box the message stands on, the view holding its label, is painted in its own colour.
  const box = await shown(texts[0]).evaluate((element) => {
    const label = element.closest('.node');
    const owner = label.parentElement.closest('.node') || label;
    const { x, y, width, height } = owner.getBoundingClientRect();
    const paint = getComputedStyle(owner).backgroundColor.match(/[\d.]+/g).map(Number);
    return { x, y, width, height, paint };
  });
  const [red, green, blue, alpha = 1] = box.paint;
  // A box seen through a little (the overlay's) shows its colour mixed with what lies behind.
  const allowed = alpha === 1 ? 3 : 255 * (1 - alpha) + 3;
  const drawn = await drawnColour(page, { x: box.x + 4, y: box.y + box.height / 2 });
  assert.ok(drawn.every((value, index) => Math.abs(value - [red, green, blue][index]) <= allowed),
    `${shot}: the message's box is drawn in ${box.paint}, the screen shows ${drawn}`);

  const needed = readingTimeMs(texts);
  assert.ok(shownSeconds * 1000 >= needed, `${shot}: shown ${shownSeconds} s, reading it takes ${Math.round(needed)} ms`);
  for (const text of texts) await shown(text).waitFor({ state: 'hidden', timeout: 30000 });
}

// How long the program keeps the message that shows the text, as it set it: the duration of the
// nearest view around the text that carries one.
function durationOfMessage(page, text) {
  return page.evaluate((wanted) => {
    const visit = (node, around) => {
      const duration = node.duration ?? around;
      if (typeof node.text === 'string' && node.text.includes(wanted)) return duration;
      for (const child of node.children || []) {
        const found = visit(child, duration);
        if (found !== undefined) return found;
      }
      return undefined;
    };
    return visit(window.kelvaro.tree(), undefined);
  }, text);
}

// The segment chosen in each segmented control on screen.
function chosenSegments(page) {
  return page.evaluate(() => {
    const chosen = [];
    const visit = (node) => {
      if (node.hidden) return;
      if (node.type === 'SegmentedControl') chosen.push(node.selectedSegmentIndex);
      (node.children || []).forEach(visit);
    };
    visit(window.kelvaro.tree());
    return chosen;
  });
}

// Turns the switch of the row while the settings cannot be written: the message shows and the
// switch stands as before.
async function refusedSwitch(page, language, row, shot) {
  const before = await switchInRow(page, row);
  const notSaved = await watchForText(page, uiText(language, 'SettingNotSaved'));
  await tapNode(page, before.id);
  await assertReadableMessage(page, [uiText(language, 'SettingNotSaved')], shot, notSaved);
  assert.equal((await switchInRow(page, row)).on, before.on, `${row} shows the stored state again`);
}

describe('a setting that cannot be written', { concurrency: true }, () => {
  test('on a phone in English, dark: Units and the Settings screen say so and show the stored choice', async () => {
    await withKelvaro({}, async (page, kelvaro) => {
      const screen = SCREEN.en;
      await switchToDarkTheme(page);
      await tapText(page, screen.units);
      const segments = await chosenSegments(page);
      const blocked = blockSettingsWrites(kelvaro);
      try {
        const notSaved = await watchForText(page, uiText('en', 'SettingNotSaved'));
        await tapText(page, 'Kg');
        await assertReadableMessage(page, [uiText('en', 'SettingNotSaved')], 'setting-not-saved-units-phone-en-dark',
          notSaved);
        assert.deepEqual(await chosenSegments(page), segments, 'the units show the stored choice');

        await tapNode(page, await nodeWithIdentifier(page, 'back'));
        await waitForText(page, 'Dark Mode');
        await refusedSwitch(page, 'en', 'Auto-Lock', 'setting-not-saved-settings-phone-en-dark');
      } finally {
        blocked.undo();
      }
    });
  });

  test('on a tablet in German, light: Workout settings and Language say so and keep the stored choice', async () => {
    await withKelvaro({ ...TABLET, language: 'de' }, async (page, kelvaro) => {
      const screen = SCREEN.de;
      await tapText(page, screen.settings);
      await tapText(page, screen.workout);
      const blocked = blockSettingsWrites(kelvaro);
      try {
        await refusedSwitch(page, 'de', 'Automatischer Timer', 'setting-not-saved-workout-tablet-de-light');

        await tapText(page, screen.settings);
        await tapText(page, screen.language);
        await tapText(page, 'English');
        await tapText(page, screen.save);
        // The first alert asks whether to change, the second tells to start again for it.
        const notSaved = await watchForText(page, uiText('de', 'SettingNotSaved'));
        await tapTextIn(page, topLayer(page), screen.ok);
        await tapTextIn(page, topLayer(page), screen.ok);
        await assertReadableMessage(page, [uiText('de', 'SettingNotSaved')], 'setting-not-saved-language-tablet-de-light',
          notSaved);
        await waitForText(page, 'Deutsch');
      } finally {
        blocked.undo();
      }
    });
  });
});

// The rest set logging's rest button counts down, in seconds, or null while none runs.
function restLeft(page) {
  return page.evaluate(() => {
    let left = null;
    const visit = (node, inRestButton) => {
      const inside = inRestButton || node.type === 'BreakTimerButton';
      const match = inside && !node.hidden && /^(\d\d):(\d\d)$/.exec(node.title || node.text || '');
      if (match) left = Number(match[1]) * 60 + Number(match[2]);
      (node.children || []).forEach((child) => visit(child, inside));
    };
    visit(window.kelvaro.tree(), false);
    return left;
  });
}

describe('a rest length that cannot be written', () => {
  test('on a phone in English: the rest wheel turns back to the stored rest, which Start then runs', async () => {
    await withKelvaro({}, async (page, kelvaro) => {
      const screen = SCREEN.en;
      const [exercise] = await workoutOfTwo(page, screen, 'Rest Day');
      await tapText(page, screen.start);
      await waitForText(page, exercise);
      const [restButton] = await nodesOfType(page, 'BreakTimerButton');
      await tapNode(page, restButton.id);
      const panel = page.locator('#screen [data-type="PickerContainerView"]');
      const rests = wheelIn(panel);
      // The panel slides up from the bottom.
      await waitUntilStill(rests);
      const storedRow = await chosenRow(rests);
      const blocked = blockSettingsWrites(kelvaro);
      try {
        const notSaved = await watchForText(page, uiText('en', 'SettingNotSaved'));
        const box = await rests.boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        // Four notches of the mouse wheel: four rows on.
        await page.mouse.wheel(0, 400);
        await idle(page);
        assert.equal(await chosenRow(rests), storedRow, 'the wheel shows the stored rest again');
        await assertReadableMessage(page, [uiText('en', 'SettingNotSaved')], 'rest-not-saved-phone-en-light', notSaved);
      } finally {
        blocked.undo();
      }
      await tapTextIn(page, panel, screen.start);
      const storedSeconds = (storedRow + 1) * 15;
      const left = await restLeft(page);
      assert.ok(left !== null && left <= storedSeconds && left > storedSeconds - 10,
        `a rest of ${storedSeconds} s runs, ${left} s left`);
    });
  });
});

async function chosenRow(wheel) {
  return Number(await wheel.locator('[aria-selected="true"]').getAttribute('data-row'));
}

// A copy of the installation's database, changed by the statements: a file as another phone would
// hand it over.
function hostileCopy(kelvaro, statements) {
  const copy = path.join(os.tmpdir(), `kelvaro-hostile-${process.pid}-${Date.now()}.sql`);
  sql(databaseOf(kelvaro), `.backup '${copy}'`);
  sql(copy, statements);
  return copy;
}

// TRACKER rebuilt from its own columns without its key.
function withoutTrackerKey(kelvaro) {
  const columns = sql(databaseOf(kelvaro),
    "SELECT group_concat('\"' || name || '\"', ', ') FROM pragma_table_info('TRACKER') WHERE name <> 'tracker_id'");
  return `ALTER TABLE TRACKER RENAME TO KEPT; CREATE TABLE TRACKER AS SELECT ${columns} FROM KEPT; DROP TABLE KEPT;`;
}

const LONGEST_TEXT = 10000;
const LARGEST_PICTURE_TEXT = 4 * ((1920 * 1920 * 4 + 2) / 3);

const HOSTILE_FILES = [
  { reason: 'RefusedMissingKey', statements: withoutTrackerKey },
  {
    reason: 'RefusedTextTooLong',
    statements: () => "INSERT INTO LOG (exercise_name, weight, reps, notes) VALUES ('Bench Press', '80', '8', " +
      `printf('%.*c', ${LONGEST_TEXT + 1}, 'n'));`,
  },
  {
    reason: 'RefusedPictureTooLarge',
    statements: () => `UPDATE EXERCISE SET image = printf('%.*c', ${LARGEST_PICTURE_TEXT + 1}, 'A') ` +
      'WHERE rowid = (SELECT min(rowid) FROM EXERCISE);',
  },
];

// Hands the file to the program as the system does for a file opened in it from elsewhere.
async function handOver(kelvaro, file) {
  const encoded = readFileSync(file).toString('base64url');
  const answer = await rawRequest(kelvaro, '/api/openURL', {
    method: 'POST',
    headers: { 'X-Kelvaro-Token': kelvaro.token, 'Content-Type': 'application/json' },
    body: JSON.stringify({ url: `kelvarovelde://localhost/importDatabase?${encoded}` }),
  });
  assert.equal(answer.status, 200, answer.body);
}

async function refusedImports(page, kelvaro, language, files, shot) {
  const workouts = sql(databaseOf(kelvaro), 'SELECT count(*) FROM WORKOUT');
  for (const { reason, statements } of files) {
    const file = hostileCopy(kelvaro, statements(kelvaro));
    try {
      const refused = await watchForText(page, uiText(language, 'TransferRefused'));
      const why = await watchForText(page, uiText(language, reason));
      const handed = handOver(kelvaro, file);
      await assertReadableMessage(page, [uiText(language, 'TransferRefused')], `${shot}-${reason}-refused`, refused,
        { timeout: IMPORT_CHECK_MS });
      await assertReadableMessage(page, [uiText(language, reason)], `${shot}-${reason}`, why);
      await handed;
    } finally {
      rmSync(file, { force: true });
    }
    assert.equal(sql(databaseOf(kelvaro), 'SELECT count(*) FROM WORKOUT'), workouts, `${reason}: the data stays`);
  }
}

function cloudCopyOf(kelvaro) {
  return path.join(kelvaro.dataDirectory, 'CloudDrive', 'database.sql');
}

async function showRow(page, text) {
  await textOnScreen(page, text).evaluate((element) => element.scrollIntoView({ block: 'center' }));
  await idle(page);
}

async function backUp(page, screen) {
  await showRow(page, screen.restore);
  await tapText(page, screen.backup);
  const backedUp = await watchForText(page, screen.backedUp);
  await tapTextIn(page, topLayer(page), screen.ok);
  await backedUp.shown(30000);
  // The message stays until it has been read, and longer on a loaded machine.
  await waitForNoText(page, screen.backedUp, 30000);
}

// Restores the backup; the message watched for is looked for from before the confirmation.
async function restore(page, screen, message) {
  await showRow(page, screen.restore);
  await tapText(page, screen.restore);
  const watch = await watchForText(page, message);
  await tapTextIn(page, topLayer(page), screen.ok);
  return watch;
}

describe('a file the program refuses', { concurrency: true }, () => {
  test('on a phone in English, dark: each import refused with its reason', async () => {
    await withKelvaro({}, async (page, kelvaro) => {
      await switchToDarkTheme(page);
      await refusedImports(page, kelvaro, 'en', HOSTILE_FILES, 'import-phone-en-dark');
    });
  });

  test('on a tablet in German, light: a restore refused with its reason, one that cannot be copied, an import', async () => {
    await withKelvaro({ ...TABLET, language: 'de' }, async (page, kelvaro) => {
      const screen = SCREEN.de;
      const database = databaseOf(kelvaro);
      await tapText(page, screen.settings);
      await backUp(page, screen);
      const before = readFileSync(database);

      sql(cloudCopyOf(kelvaro), withoutTrackerKey(kelvaro));
      const refused = await restore(page, screen, uiText('de', 'RestoreRefusedLabel'));
      await assertReadableMessage(page, [uiText('de', 'RestoreRefusedLabel'), uiText('de', 'RefusedMissingKey'),
        uiText('de', 'RestoreRefusedDetailLabel')], 'restore-refused-tablet-de-light', refused, { timeout: 30000 });
      assert.ok(readFileSync(database).equals(before), 'the data stays as it was');

      await backUp(page, screen);
      // Where the restore copies the backup stands a folder that is not empty.
      const restoring = path.join(path.dirname(database), '.database.sql.tmp-restoring');
      mkdirSync(restoring);
      writeFileSync(path.join(restoring, 'occupied'), '');
      try {
        const notCopied = await restore(page, screen, uiText('de', 'RestoreErrorLabel'));
        await assertReadableMessage(page, [uiText('de', 'RestoreErrorLabel'), uiText('de', 'RestoreNotCopied'),
          uiText('de', 'RestorePreviousDataKept')], 'restore-not-copied-tablet-de-light', notCopied, { timeout: 30000 });
      } finally {
        rmSync(restoring, { recursive: true, force: true });
      }

      await refusedImports(page, kelvaro, 'de', HOSTILE_FILES.slice(1, 2), 'import-tablet-de-light');
    });
  });
});

// The Dark Mode switch of the Settings tab turned on.
async function turnDark(page, screen) {
  await tapText(page, screen.settings);
  await waitForText(page, screen.darkMode);
  await tapNode(page, (await switchInRow(page, screen.darkMode)).id);
}

// A new workout of two chest exercises, shown in its list; answers the exercises' names.
async function workoutOfTwo(page, screen, name) {
  await tapText(page, screen.workouts);
  await allowHealthIfAsked(page, screen);
  await tapText(page, '+');
  await typeInto(page, screen.workoutName, name);
  await tapText(page, screen.save);
  await tapText(page, name);
  await allowHealthIfAsked(page, screen);
  await tapNode(page, await nodeWithIdentifier(page, 'workoutMenu'));
  await tapText(page, screen.addExercises);
  await tapText(page, screen.chest);
  await waitForText(page, screen.benchPress);
  const picked = (await rowTexts(page)).slice(0, 2);
  for (const exercise of picked) await tapText(page, exercise);
  await tapText(page, screen.save);
  await tapText(page, screen.done);
  for (const exercise of picked) await waitForText(page, exercise);
  await tapText(page, screen.done);
  return picked;
}

// Taps the last of the texts on screen: the menu's item over a list that shows the same word.
async function tapLast(page, text) {
  const item = page.locator('#screen').getByText(text, { exact: true }).last();
  await item.waitFor({ state: 'visible' });
  const { x, y, width, height } = await item.boundingBox();
  await page.mouse.click(x + width / 2, y + height / 2);
  await idle(page);
}

// A workout asks once to save trainings to the health store: on a tablet as soon as the tab shows
// one, on a phone when one opens.
async function allowHealthIfAsked(page, screen) {
  const allow = topLayer(page).getByText(screen.allow, { exact: true });
  if (await allow.waitFor({ state: 'visible', timeout: 3000 }).then(() => true, () => false)) {
    await tapTextIn(page, topLayer(page), screen.allow);
  }
}

// Drags the second row of the list in edit mode above the first by its handle.
async function dragSecondAboveFirst(page, picked) {
  const row = (name) => page.locator('#screen .node[data-type="WorkoutExerciseCell"], #screen .node[data-type="TableViewCell"]',
    { hasText: name }).first();
  const from = await row(picked[1]).locator('.reorder').boundingBox();
  const to = await row(picked[0]).boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + from.width / 2, to.y + 4, { steps: 8 });
  await page.mouse.up();
  await idle(page);
}

async function logSet(page, screen) {
  const weight = page.locator('#screen input').nth(0);
  await weight.click();
  await idle(page);
  await weight.fill('50');
  await idle(page);
  await typeInto(page, screen.reps, '10');
  await tapNode(page, await nodeWithIdentifier(page, 'addLogButton'));
  await waitForText(page, (await rowTexts(page))[0]);
}

// While another process holds the write lock: a move in the workout's list and a set's Save are
// refused after the busy wait, the message readable afterwards, the list still whole. Then a
// stored note longer than the notes field takes comes into the field cut to its length.
async function busyWorkoutAndLongNote(page, kelvaro, language, shot, { setSteps = true } = {}) {
  const screen = SCREEN[language];
  const database = databaseOf(kelvaro);
  const picked = await workoutOfTwo(page, screen, 'Busy Day');
  const nothingSaved = uiText(language, 'NothingSaved');

  await tapNode(page, await nodeWithIdentifier(page, 'workoutMenu'));
  await tapLast(page, screen.edit);
  let lock = await holdWriteLock(database);
  try {
    const moveNotSaved = await watchForText(page, nothingSaved);
    await dragSecondAboveFirst(page, picked);
    await assertReadableMessage(page, [nothingSaved], `nothing-saved-move-${shot}`, moveNotSaved);
    assert.deepEqual(await rowTexts(page), picked, 'the list still shows its exercises as stored');
  } finally {
    await lock.release();
  }
  await tapText(page, screen.done);
  assert.deepEqual(await rowTexts(page), picked);
  if (!setSteps) return;

  await tapText(page, screen.start);
  await waitForText(page, picked[0]);
  await logSet(page, screen);
  const [set] = await rowTexts(page);
  sql(database, `UPDATE LOG SET notes = printf('%.*c', 30000, 'n')`);
  // Set logging reads its sets again when it shows again.
  await tapText(page, screen.settings);
  await tapText(page, screen.workouts);
  await tapText(page, set);
  const lengths = await page.locator('#screen input').evaluateAll((inputs) => inputs.map((input) => input.value.length));
  await keepScreenshot(page, `long-note-copied-${shot}`);
  assert.equal(Math.max(...lengths), LONGEST_TEXT, `the note comes in cut to ${LONGEST_TEXT} characters`);

  await tapText(page, screen.edit);
  await tapText(page, set);
  const editor = topLayer(page);
  // The field clears as it begins editing: the typing waits for the program to have begun.
  const editedReps = editor.locator(`input[placeholder="${screen.reps}"]`);
  await editedReps.click();
  await idle(page);
  await editedReps.fill('12');
  await idle(page);
  lock = await holdWriteLock(database);
  try {
    const setNotSaved = await watchForText(page, nothingSaved);
    await tapTextIn(page, editor, screen.save);
    await assertReadableMessage(page, [nothingSaved], `nothing-saved-set-${shot}`, setNotSaved);
  } finally {
    await lock.release();
  }
  assert.equal(sql(database, 'SELECT reps FROM LOG'), '10', 'the refused edit left the set as it was');
}

describe('writes refused while the database is busy, and a note too long for its field', { concurrency: true }, () => {
  test('on a phone in German, dark', async () => {
    await withKelvaro({ language: 'de' }, async (page, kelvaro) => {
      await turnDark(page, SCREEN.de);
      await busyWorkoutAndLongNote(page, kelvaro, 'de', 'phone-de-dark');
    });
  });

  // The set steps are walked on the phone.
  test('on a tablet in English, light: the move', async () => {
    await withKelvaro(TABLET, async (page, kelvaro) => {
      await busyWorkoutAndLongNote(page, kelvaro, 'en', 'tablet-en-light', { setSteps: false });
    });
  });
});
