// The developer panel beside the screen: the companion watch's switches and timers, the mail
// account and its outbox, the store requests and the addresses the application opened, the
// health store, the notifications, the device's sounds, haptics, speech and background tasks, and
// how long each event took.
// While it is open it is read again on every update message and after each change made here.
'use strict';

(() => {
  const token = new URLSearchParams(location.search).get('token') || '';
  const toggle = document.getElementById('panel-toggle');
  const body = document.getElementById('panel-body');
  const statusLine = document.getElementById('panel-status');
  const noWatch = document.getElementById('panel-no-watch');
  const watchControls = document.getElementById('panel-watch');
  const workoutTime = document.getElementById('panel-workout-time');
  const breakTime = document.getElementById('panel-break-time');
  const breakSeconds = document.getElementById('panel-break-seconds');
  const watchDetail = document.getElementById('panel-watch-detail');
  const refusedNote = document.getElementById('panel-refused-note');
  const canSendMail = document.getElementById('panel-can-send-mail');
  const outboxList = document.getElementById('panel-outbox');
  const storeList = document.getElementById('panel-store');
  const openedList = document.getElementById('panel-opened');
  const watchSwitches = Array.from(document.querySelectorAll('[data-watch-switch]'));
  const timerButtons = Array.from(document.querySelectorAll('[data-watch-timer]'));

  const TICK_MS = 1000;

  const state = {
    panel: null,
    // When the panel was read, on this page's clock: the program's "now" moves on from there.
    readAt: 0,
    asked: 0,
    shown: 0,
    ticker: null,
  };

  // ---- Talking to the program ----

  async function request(init = {}) {
    const headers = Object.assign({ 'X-Kelvaro-Token': token }, init.headers || {});
    return fetch('/api/panel', Object.assign({ cache: 'no-store' }, init, { headers }));
  }

  async function errorText(response) {
    try {
      const answer = await response.json();
      return answer.error || response.statusText;
    } catch (ignored) {
      return response.statusText || String(response.status);
    }
  }

  function setStatus(text, isError) {
    statusLine.textContent = text || '';
    statusLine.classList.toggle('error', Boolean(isError));
  }

  // Answers arrive in any order; only one newer than the one shown is drawn.
  async function exchange(init) {
    state.asked += 1;
    const number = state.asked;
    try {
      const response = await request(init);
      if (!response.ok) {
        setStatus(await errorText(response), true);
        redrawLast();
        return;
      }
      const panel = await response.json();
      if (number > state.shown) {
        state.shown = number;
        show(panel);
        setStatus('');
      }
    } catch (error) {
      setStatus('The program does not answer.', true);
      redrawLast();
    }
  }

  // Puts back what a refused change had already shown, such as a switch flipped.
  function redrawLast() {
    if (state.panel) {
      show(state.panel);
    }
  }

  function refresh() {
    return isOpen() ? exchange() : Promise.resolve();
  }

  // Answers to the requests sent before a change are older than it: they would flip a switch back.
  function change(action) {
    state.shown = Math.max(state.shown, state.asked);
    return exchange({
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(action),
    });
  }

  // ---- Drawing ----

  function element(tag, className, parent, text) {
    const el = document.createElement(tag);
    if (className) {
      el.className = className;
    }
    if (text !== undefined) {
      el.textContent = text;
    }
    parent.appendChild(el);
    return el;
  }

  function show(panel) {
    state.panel = panel;
    state.readAt = performance.now();
    showWatch(panel.watch);
    showMail(panel.mail);
    showStore(panel.store, panel.openedURLs);
    showHealth(panel.health);
    showNotifications(panel.notifications);
    showDevice(panel.device);
    showEventTimes(panel.eventTimes);
    showTimers();
    keepTicking(panel.watch.workoutTimer.running || panel.watch.breakTimer.running);
    sections.forEach((section) => section.show(panel));
  }

  // Further sections (panel-sharing.js) draw themselves from the panel and change it through
  // the same exchange.
  const sections = [];
  window.kelvaroPanelSections = {
    element,
    add(section) {
      sections.push(section);
      section.create(body, statusLine, change);
    },
  };

  function showWatch(watch) {
    noWatch.hidden = watch.supported;
    watchControls.hidden = !watch.supported;
    watchSwitches.forEach((input) => {
      input.checked = Boolean(watch[input.dataset.watchSwitch]);
    });
    watchDetail.textContent = `Session ${activationText(watch.activationState)} · ` +
      `${watch.statementsApplied} statements applied, ${watch.statementsRefused} refused · ` +
      `${watch.databasesReceived} databases, ${watch.picturesReceived} pictures received`;
    refusedNote.hidden = !(watch.statementsRefused > 0);
  }

  function activationText(activationState) {
    return { activated: 'activated', inactive: 'inactive', notActivated: 'not activated' }[activationState] ||
      activationState;
  }

  function showMail(mail) {
    canSendMail.checked = mail.canSendMail;
    outboxList.replaceChildren();
    if (mail.outbox.length === 0) {
      element('li', 'panel-empty', outboxList, 'No messages sent.');
    }
    mail.outbox.forEach((message) => {
      const item = element('li', '', outboxList);
      element('div', 'panel-subject', item, message.subject || '(no subject)');
      element('div', '', item, 'To: ' + (message.to.join(', ') || '(nobody)'));
      if (message.attachments.length > 0) {
        element('div', '', item, 'Attached: ' + message.attachments.join(', '));
      }
      element('div', 'panel-file', item, message.file);
    });
  }

  function showStore(records, openedURLs) {
    storeList.replaceChildren();
    if (records.length === 0) {
      element('li', 'panel-empty', storeList, 'No review asked for, no store page opened.');
    }
    records.forEach((record) => {
      const item = element('li', '', storeList);
      const text = record.kind === 'reviewRequested' ? 'Review requested' : record.address;
      element('div', record.kind === 'reviewRequested' ? 'panel-subject' : 'panel-address', item, text);
      element('div', 'panel-file', item, new Date(record.date * 1000).toLocaleString());
    });
    openedList.replaceChildren();
    if (openedURLs.length === 0) {
      element('li', 'panel-empty', openedList, 'None.');
    }
    openedURLs.forEach((address) => element('li', 'panel-address', openedList, address));
  }

  // ---- Health store ----

  const healthAvailable = document.getElementById('panel-health-available');
  const healthRequests = document.getElementById('panel-health-requests');
  const healthRequestText = document.getElementById('panel-health-request-text');
  const healthAuthorization = document.getElementById('panel-health-authorization');
  const healthSamples = document.getElementById('panel-health-samples');
  const healthWorkouts = document.getElementById('panel-health-workouts');
  const sampleForm = document.getElementById('panel-health-sample');
  const sampleType = document.getElementById('panel-sample-type');
  const sampleValue = document.getElementById('panel-sample-value');
  const sampleUnit = document.getElementById('panel-sample-unit');
  const workoutForm = document.getElementById('panel-health-workout');

  const STATUS_TEXTS = { notDetermined: 'Not determined', denied: 'Denied', authorized: 'Allowed' };

  function dateText(seconds) {
    return new Date(seconds * 1000).toLocaleString();
  }

  function numberText(value) {
    return String(Math.round(value * 100) / 100);
  }

  function showHealth(health) {
    healthAvailable.checked = health.available;
    healthRequests.hidden = health.requests.length === 0;
    if (health.requests.length > 0) {
      const request = health.requests[0];
      healthRequestText.textContent = 'Access asked for: ' + [...new Set(request.share.concat(request.read))].join(', ');
    }
    healthAuthorization.replaceChildren();
    health.authorization.forEach((type) => {
      const row = element('tr', '', healthAuthorization);
      element('th', '', row, type.name);
      const select = element('select', '', element('td', '', row));
      select.setAttribute('aria-label', type.name + ' access');
      Object.entries(STATUS_TEXTS).forEach(([value, text]) => {
        const option = element('option', '', select, text);
        option.value = value;
      });
      select.value = type.status;
      select.addEventListener('change', () => change({ health: { authorization: { [type.type]: select.value } } }));
    });
    healthSamples.replaceChildren();
    if (health.samples.length === 0) {
      element('li', 'panel-empty', healthSamples, 'No samples.');
    }
    health.samples.forEach((sample) => {
      const item = element('li', '', healthSamples);
      element('div', 'panel-subject', item, `${sample.name} ${numberText(sample.value)} ${sample.unit}`);
      element('div', 'panel-file', item, `${dateText(sample.start)} · ${sample.source}`);
    });
    healthWorkouts.replaceChildren();
    if (health.workouts.length === 0) {
      element('li', 'panel-empty', healthWorkouts, 'No workouts.');
    }
    health.workouts.forEach((workout) => {
      const item = element('li', '', healthWorkouts);
      const distance = workout.distanceKm === null ? '' : ` · ${numberText(workout.distanceKm)} km`;
      const energy = workout.energyKcal === null ? '' : ` · ${numberText(workout.energyKcal)} kcal`;
      element('div', 'panel-subject', item,
        `${workout.activity}${workout.indoor ? ' (indoor)' : ''} · ${Math.round(workout.duration / 60)} min${distance}${energy}`);
      element('div', 'panel-file', item,
        `${dateText(workout.start)} · ${workout.source}` + (workout.samples ? ` · ${workout.samples} samples` : ''));
    });
  }

  function showSampleUnits() {
    const units = sampleType.selectedOptions[0].dataset.units.split(' ');
    sampleUnit.replaceChildren();
    units.forEach((unit) => {
      const option = element('option', '', sampleUnit, unit);
      option.value = unit;
    });
  }

  // ---- Notifications ----

  const notificationsAuthorization = document.getElementById('panel-notifications-authorization');
  const notificationsRequest = document.getElementById('panel-notifications-request');
  const notificationsCategories = document.getElementById('panel-notifications-categories');
  const notificationsPending = document.getElementById('panel-notifications-pending');
  const notificationsDelivered = document.getElementById('panel-notifications-delivered');
  const notificationsTest = document.getElementById('panel-notifications-test');
  const notificationsSeconds = document.getElementById('panel-notifications-seconds');

  function showNotificationList(list, notifications, dateKey, emptyText) {
    list.replaceChildren();
    if (notifications.length === 0) {
      element('li', 'panel-empty', list, emptyText);
    }
    notifications.forEach((notification) => {
      const item = element('li', '', list);
      element('div', 'panel-subject', item, notification.title || notification.body || notification.identifier);
      if (notification.title) {
        element('div', '', item, notification.body);
      }
      const sound = notification.sound ? ` · sound ${notification.sound}` : '';
      element('div', 'panel-file', item, `${notification.identifier} · ${dateText(notification[dateKey])}${sound}`);
    });
  }

  function showNotifications(notifications) {
    notificationsAuthorization.value = notifications.authorization;
    notificationsRequest.hidden = !notifications.requestWaiting;
    notificationsCategories.textContent = notifications.categories.length === 0 ? 'No categories.' :
      'Categories: ' + notifications.categories.map((category) =>
        `${category.identifier} (${category.actions.map((action) => action.title).join(', ')})`).join('; ');
    showNotificationList(notificationsPending, notifications.pending, 'fireDate', 'None pending.');
    showNotificationList(notificationsDelivered, notifications.delivered, 'date', 'None delivered.');
  }

  // ---- Device: lifecycle, background tasks, outputs ----

  const deviceBackground = document.getElementById('panel-device-background');
  const deviceOrientation = document.getElementById('panel-device-orientation');
  const deviceTasks = document.getElementById('panel-device-tasks');
  const deviceExpire = document.getElementById('panel-device-expire');
  const deviceOutputs = document.getElementById('panel-device-outputs');

  function outputText(output) {
    const details = output.details;
    switch (output.kind) {
      case 'sound': return `Sound ${details.name}${details.alert === 'yes' ? ' (alert)' : ''}`;
      case 'vibration': return 'Vibration';
      case 'haptic': return `Haptic: ${details.type}`;
      case 'speech': return `Spoken${details.language ? ' (' + details.language + ')' : ''}: ${details.text}`;
      case 'speechStopped': return 'Speech stopped';
      case 'banner': return `Banner: ${details.title ? details.title + ' · ' : ''}${details.body}`;
      default: return output.kind;
    }
  }

  function showDevice(device) {
    deviceBackground.checked = device.applicationState === 'background';
    if (device.orientation !== 'unknown') deviceOrientation.value = device.orientation;
    const tasks = device.backgroundTasks;
    deviceTasks.textContent = `Application ${device.applicationState} · ` +
      (tasks.length === 0 ? 'no background tasks' : `background tasks ${tasks.map((task) =>
        task.identifier + (task.expired ? ' (expired)' : '')).join(', ')}`) +
      (device.unbalancedEnds ? ` · ${device.unbalancedEnds} ends without a task` : '');
    deviceExpire.disabled = tasks.length === 0;
    deviceOutputs.replaceChildren();
    if (device.outputs.length === 0) {
      element('li', 'panel-empty', deviceOutputs, 'Nothing played yet.');
    }
    device.outputs.forEach((output) => {
      const item = element('li', '', deviceOutputs);
      element('div', '', item, outputText(output));
      element('div', 'panel-file', item, dateText(output.date));
    });
  }

  // ---- How long the program took over each event, from its arrival to its tree ----

  const eventsSummary = document.getElementById('panel-events-summary');
  const eventsList = document.getElementById('panel-events');
  const EVENTS_SHOWN = 20;

  function millisecondsText(value) {
    return `${value.toFixed(1)} ms`;
  }

  function showEventTimes(times) {
    eventsSummary.textContent = times.count === 0 ? 'No events yet.' :
      `${times.count} events · last ${times.latest.length}: median ${millisecondsText(times.median)}, ` +
      `95th percentile ${millisecondsText(times.p95)}`;
    eventsList.replaceChildren();
    times.latest.slice(-EVENTS_SHOWN).reverse().forEach((event) => {
      element('li', '', eventsList, `#${event.sequence} ${event.type}: ${millisecondsText(event.milliseconds)}`);
    });
  }

  // ---- The watch's timers, counted on from the program's clock ----

  function programNow() {
    return state.panel.now + (performance.now() - state.readAt) / 1000;
  }

  function clockText(seconds) {
    const whole = Math.max(0, Math.floor(seconds));
    const hours = Math.floor(whole / 3600);
    const minutes = Math.floor((whole % 3600) / 60);
    const rest = String(whole % 60).padStart(2, '0');
    return hours > 0 ? `${hours}:${String(minutes).padStart(2, '0')}:${rest}` : `${minutes}:${rest}`;
  }

  function showTimers() {
    const { workoutTimer, breakTimer } = state.panel.watch;
    const now = programNow();
    workoutTime.textContent = workoutTimer.running && workoutTimer.startDate !== null
      ? 'Running ' + clockText(now - workoutTimer.startDate)
      : 'Not running';
    if (!breakTimer.running || breakTimer.startDate === null) {
      breakTime.textContent = 'Not running';
    } else {
      const left = breakTimer.seconds - (now - breakTimer.startDate);
      breakTime.textContent = left > 0 ? clockText(left) + ' left' : 'Over';
    }
    workoutTime.classList.toggle('running', workoutTimer.running);
    breakTime.classList.toggle('running', breakTimer.running);
  }

  function keepTicking(running) {
    if (running && isOpen() && !state.ticker) {
      state.ticker = setInterval(showTimers, TICK_MS);
    } else if ((!running || !isOpen()) && state.ticker) {
      clearInterval(state.ticker);
      state.ticker = null;
    }
  }

  // ---- Opening, closing and the controls ----

  function isOpen() {
    return !body.hidden;
  }

  function setOpen(open) {
    body.hidden = !open;
    toggle.setAttribute('aria-expanded', String(open));
    if (open) {
      refresh();
    } else {
      keepTicking(false);
    }
  }

  toggle.addEventListener('click', () => setOpen(!isOpen()));

  watchSwitches.forEach((input) => {
    input.addEventListener('change', () => change({ watch: { [input.dataset.watchSwitch]: input.checked } }));
  });

  timerButtons.forEach((button) => {
    button.addEventListener('click', () => {
      const action = { watchTimer: button.dataset.watchTimer };
      if (action.watchTimer === 'startBreak') {
        action.seconds = Number(breakSeconds.value);
      }
      change(action);
    });
  });

  canSendMail.addEventListener('change', () => change({ mail: { canSendMail: canSendMail.checked } }));

  healthAvailable.addEventListener('change', () => change({ health: { available: healthAvailable.checked } }));
  document.querySelectorAll('[data-health-answer]').forEach((button) => {
    button.addEventListener('click', () => change({ health: { answer: button.dataset.healthAnswer === 'true' } }));
  });
  sampleType.addEventListener('change', showSampleUnits);
  showSampleUnits();
  sampleForm.addEventListener('submit', (event) => {
    event.preventDefault();
    change({ health: { addSample: {
      type: sampleType.value, value: Number(sampleValue.value), unit: sampleUnit.value,
    } } });
  });
  workoutForm.addEventListener('submit', (event) => {
    event.preventDefault();
    change({ health: { addWorkout: {
      activity: document.getElementById('panel-workout-activity').value,
      minutes: Number(document.getElementById('panel-workout-minutes').value),
      distanceKm: Number(document.getElementById('panel-workout-distance').value),
      energyKcal: Number(document.getElementById('panel-workout-energy').value),
      indoor: document.getElementById('panel-workout-indoor').checked,
    } } });
  });

  notificationsAuthorization.addEventListener('change', () =>
    change({ notifications: { authorization: notificationsAuthorization.value } }));
  document.querySelectorAll('[data-notifications-answer]').forEach((button) => {
    button.addEventListener('click', () =>
      change({ notifications: { answer: button.dataset.notificationsAnswer === 'true' } }));
  });
  notificationsTest.addEventListener('submit', (event) => {
    event.preventDefault();
    change({ notifications: { test: { seconds: Number(notificationsSeconds.value) } } });
  });

  deviceBackground.addEventListener('change', () =>
    change({ device: { application: deviceBackground.checked ? 'background' : 'active' } }));
  deviceExpire.addEventListener('click', () => change({ device: { expireBackgroundTasks: true } }));
  deviceOrientation.addEventListener('change', () =>
    change({ device: { orientation: deviceOrientation.value } }));

  if (!token || !window.kelvaro) {
    toggle.disabled = true;
    return;
  }
  window.kelvaro.onUpdate(refresh);
  // For the browser tests: the panel as last read, and reading it again.
  window.kelvaro.panel = () => state.panel;
  window.kelvaro.reloadPanel = refresh;
})();
