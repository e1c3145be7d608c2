// The developer panel beside the screen: the companion watch's switches and timers, the mail
// account and its outbox, the store requests and the addresses the application opened.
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

  function change(action) {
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
    showTimers();
    keepTicking(panel.watch.workoutTimer.running || panel.watch.breakTimer.running);
  }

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

  if (!token || !window.kelvaro) {
    toggle.disabled = true;
    return;
  }
  window.kelvaro.onUpdate(refresh);
  // For the browser tests: the panel as last read, and reading it again.
  window.kelvaro.panel = () => state.panel;
  window.kelvaro.reloadPanel = refresh;
})();
