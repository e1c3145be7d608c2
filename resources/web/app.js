// Draws the program's view tree and sends what the user does back as events.
// Every view becomes an absolutely positioned box, kept under its id so that a redraw keeps
// focus, scroll positions and images.
'use strict';

(() => {
  const token = new URLSearchParams(location.search).get('token') || '';
  const screen = document.getElementById('screen');
  const statusLine = document.getElementById('status');

  const LONG_PRESS_MS = 500;
  const SWIPE_DISTANCE = 40;
  const PAN_DISTANCE = 8;
  const SCROLL_REPORT_MS = 80;
  const SCROLL_SETTLE_MS = 400;
  const POP_AFTER_MS = 1500;
  const APPEARING_MS = 400;
  const DEFAULT_TINT = 'rgba(0,122,255,1)';
  const SELECTION_COLOR = 'rgba(217,217,217,1)';

  const KINDS = {
    Window: 'view',
    View: 'view',
    Label: 'label',
    Button: 'button',
    ImageView: 'image',
    TextField: 'textField',
    TextView: 'textView',
    SearchBar: 'searchBar',
    Switch: 'switch',
    SegmentedControl: 'segmented',
    Slider: 'slider',
    PickerView: 'picker',
    DatePicker: 'datePicker',
    ActivityIndicatorView: 'spinner',
    PageControl: 'pageControl',
    ScrollView: 'scroll',
    TableView: 'table',
    TableViewCell: 'cell',
    NavigationBar: 'navigationBar',
    TabBar: 'tabBar',
    Toolbar: 'toolbar',
    PresentationLayer: 'layer',
    ImagePicker: 'imagePicker',
  };
  const SCROLLING_KINDS = new Set(['scroll', 'table']);

  const entries = new Map();
  const animations = new Map();
  const pictures = new Map();
  const outbox = [];
  // Per text input with keystrokes the program has not taken yet: the text it showed last, the
  // number of the last keystroke taken then, and the edits typed since, in order.
  const typing = new Map();
  const updateListeners = [];
  const state = {
    tree: null,
    version: null,
    shownAt: 0,
    announcedVersion: null,
    sending: false,
    idleWaiters: [],
    deleteConfirmation: null,
    // The gesture (a drag or a held press) whose closing click is no tap.
    clickSuppressedBy: null,
    errorShownUntil: 0,
    // The number of the last keystroke typed.
    keystroke: 0,
  };
  // Names this page's keystrokes apart from other pages' in the trees that name those taken.
  const typist = Math.random().toString(36).slice(2) + Date.now().toString(36);

  const ERROR_SHOWN_MS = 5000;
  const STREAM_RETRY_MS = 2000;
  const REFUSED_MARK_MS = 600;

  // ---- Talking to the program ----

  function withToken(path) {
    return path + (path.includes('?') ? '&' : '?') + 'token=' + encodeURIComponent(token);
  }

  function imageSource(src) {
    return src ? withToken(src) : '';
  }

  async function request(path, init = {}) {
    const headers = Object.assign({ 'X-Kelvaro-Token': token }, init.headers || {});
    return fetch(path, Object.assign({ cache: 'no-store' }, init, { headers }));
  }

  async function errorText(response) {
    try {
      const body = await response.json();
      return body.error || response.statusText;
    } catch (ignored) {
      return response.statusText || String(response.status);
    }
  }

  function setStatus(text, isError) {
    if (!isError && performance.now() < state.errorShownUntil) {
      return;
    }
    state.errorShownUntil = isError ? performance.now() + ERROR_SHOWN_MS : 0;
    statusLine.textContent = text || '';
    statusLine.classList.toggle('error', Boolean(isError));
  }

  async function answerTree(response) {
    if (!response.ok) {
      setStatus(await errorText(response), true);
      return false;
    }
    const version = response.headers.get('X-Kelvaro-Tree-Version');
    show(await response.json(), version);
    setStatus('');
    return true;
  }

  async function loadTree() {
    try {
      await answerTree(await request('/api/tree'));
    } catch (error) {
      setStatus('The program does not answer.', true);
    }
  }

  // Events go out one at a time, in order; a scroll event still waiting is replaced by a newer
  // one for the same view, a picker row by a newer one for the same wheel. An event may be a
  // function that decides, when its turn comes, what to send (or null for nothing). Quiet events
  // report no refusal; onAnswer runs once the program answered with a tree (true) or without one
  // (false), before anything is drawn.
  function send(event, options = {}) {
    if (typeof event === 'object' && event.type !== 'scroll' && event.id !== undefined) {
      reportScrollsAround(String(event.id));
    }
    const replaces = (queued) => queued.event.type === event.type && queued.event.id === event.id &&
      (event.type === 'scroll' || (event.type === 'pickerRow' && queued.event.component === event.component));
    const waiting = typeof event === 'object' && outbox.find((queued) => !queued.sent && replaces(queued));
    if (waiting) {
      waiting.event = event;
    } else {
      outbox.push({
        event,
        quiet: Boolean(options.quiet),
        onRefused: options.onRefused,
        onAnswer: options.onAnswer,
        path: options.path || '/api/event',
        sent: false,
      });
    }
    pump();
  }

  async function post(item) {
    const event = typeof item.event === 'function' ? item.event() : item.event;
    if (!event) {
      return;
    }
    const response = await request(item.path, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(event),
    }).catch((error) => {
      item.onAnswer?.(false);
      throw error;
    });
    item.answered = true;
    item.onAnswer?.(response.ok);
    if (!response.ok && item.onRefused) {
      item.onRefused(await errorText(response));
      return;
    }
    if (!response.ok && !item.quiet) {
      markRefused(event.id);
    }
    // A refusal leaves the program as it was: what the page turned or moved goes back to it.
    if ((response.ok || !item.quiet) && !(await answerTree(response)) && state.tree) {
      show(state.tree, state.version);
    }
  }

  // A refused touch or keystroke is never lost silently: the view shakes and the reason stays in
  // the status line for a while, even when the screen changes meanwhile.
  function markRefused(id) {
    const entry = id !== undefined && entries.get(String(id));
    if (!entry) {
      return;
    }
    entry.el.classList.remove('refused');
    void entry.el.offsetWidth;
    entry.el.classList.add('refused');
    setTimeout(() => entry.el.classList.remove('refused'), REFUSED_MARK_MS);
  }

  async function pump() {
    if (state.sending) {
      return;
    }
    state.sending = true;
    while (outbox.length > 0) {
      const item = outbox[0];
      item.sent = true;
      try {
        await post(item);
      } catch (error) {
        setStatus('The program does not answer.', true);
        // What the page showed ahead of the answer, typed text included, goes back to what the
        // program showed last.
        if (state.tree) {
          show(state.tree, state.version);
        }
      }
      outbox.shift();
    }
    state.sending = false;
    // A change announced while the events were answered may be newer than their answers.
    if (isNewer(state.announcedVersion, state.version)) {
      loadTree();
    }
    state.idleWaiters.splice(0).forEach((resolve) => resolve());
  }

  function idle() {
    return state.sending ? new Promise((resolve) => state.idleWaiters.push(resolve)) : Promise.resolve();
  }

  function isNewer(version, than) {
    return version !== null && (than === null || Number(version) > Number(than));
  }

  function listenForUpdates() {
    const updates = new EventSource(withToken('/api/updates'));
    updates.onmessage = (message) => {
      let version = null;
      try {
        version = String(JSON.parse(message.data).version);
      } catch (ignored) {
        return;
      }
      state.announcedVersion = version;
      if (version !== state.version && !state.sending) {
        loadTree();
      }
      updateListeners.forEach((listener) => listener(version));
    };
    updates.onerror = () => {
      setStatus('Reconnecting to the program…', true);
      // A browser tries a stream again after a lost connection, but not after a refusal (the
      // program serves a few streams only).
      if (updates.readyState === EventSource.CLOSED) {
        setTimeout(listenForUpdates, STREAM_RETRY_MS);
      }
    };
    updates.onopen = () => {
      if (statusLine.classList.contains('error')) {
        setStatus('');
      }
    };
  }

  // ---- Drawing the tree ----

  // Trees are drawn in the order the program made them; one that arrives late is dropped.
  function show(tree, version) {
    if (version !== null && state.version !== null && Number(version) < Number(state.version)) {
      return;
    }
    // The tree was taken no later than this: what it tells of time left runs from here at most.
    state.shownAt = performance.now();
    state.tree = tree;
    state.version = version;
    const seen = new Set();
    const scrolling = [];
    const root = renderNode(tree, seen, null, scrolling);
    root.style.left = '0px';
    root.style.top = '0px';
    if (screen.firstChild !== root || screen.childNodes.length !== 1) {
      screen.replaceChildren(root);
    }
    const [, , width, height] = tree.frame || [0, 0, 375, 667];
    if (screen.style.width !== width + 'px' || screen.style.height !== height + 'px') {
      screen.style.width = width + 'px';
      screen.style.height = height + 'px';
      fitDevice();
    }
    drawStatusBar(tree, width);
    for (const [id, entry] of entries) {
      if (!seen.has(id)) {
        entry.el.remove();
        entries.delete(id);
        stopAnimation(id);
      }
    }
    if (state.deleteConfirmation && !entries.has(state.deleteConfirmation)) {
      state.deleteConfirmation = null;
    }
    // Scroll positions take only once the views are in the page; done last, the layout this
    // needs is the one the next frame shows.
    scrolling.forEach((entry) => sizeScroller(entry, entry.node));
    scrolling.forEach(letFingerScroll);
    scrolling.forEach((entry) => syncScroll(entry, entry.node));
  }

  // ---- The device in the window ----
  // A window smaller than the device shows it whole, drawn smaller as a device preview does, so
  // that every part of the screen can be seen and clicked and the page never grows wider than the
  // window. What the page sends stays in the screen's points (pointIn, inPoints).

  const device = document.getElementById('device');
  const stage = device.parentElement;
  const DEVICE_MARGIN = 8;

  function fitDevice() {
    const { offsetWidth: width, offsetHeight: height } = device;
    // The window's height in the page's own pixels, also where the page is zoomed with CSS.
    const zoom = stage.getBoundingClientRect().width / (stage.offsetWidth || 1) || 1;
    const across = stage.clientWidth - 2 * DEVICE_MARGIN;
    const down = document.documentElement.clientHeight / zoom - 2 * DEVICE_MARGIN;
    const scale = Math.min(1, across / width, down / height);
    const shrinks = scale > 0 && scale < 1;
    // The box the device takes in the page is as large as it is drawn.
    device.style.transform = shrinks ? `scale(${scale})` : '';
    device.style.marginRight = shrinks ? -(width * (1 - scale)) + 'px' : '';
    device.style.marginBottom = shrinks ? -(height * (1 - scale)) + 'px' : '';
  }

  // How many window pixels the screen draws a point with.
  function drawnScale() {
    return screen.getBoundingClientRect().width / (screen.offsetWidth || 1) || 1;
  }

  // A distance the pointer moved in the window, in the screen's points.
  function inPoints(distance) {
    return distance / drawnScale();
  }

  window.addEventListener('resize', fitDevice);
  // A scroll bar coming or going changes the room across.
  new ResizeObserver(fitDevice).observe(stage);
  fitDevice();

  const statusBar = document.getElementById('status-bar');
  const statusBarTime = document.getElementById('status-bar-time');

  // A brief status-bar message covers the time, as on the phone.
  function showsStatusBarMessage(node) {
    return !node.hidden && (node.type === 'StatusBarMessage' || (node.children || []).some(showsStatusBarMessage));
  }

  function drawStatusBar(tree, width) {
    const height = tree.statusBarHeight || 0;
    statusBar.hidden = height <= 0 || showsStatusBarMessage(tree);
    statusBar.style.width = width + 'px';
    statusBar.style.height = height + 'px';
    statusBar.classList.toggle('light', tree.statusBarStyle === 'lightContent');
    if (tree.clock) {
      setClock(tree.clock);
    }
    showTime();
  }

  // The clock reads as the program's locale has it, not as the browser's.
  let clockFormat = null;
  let clockKey = '';

  function setClock(clock) {
    const key = clock.locale + (clock.hour12 ? '-h12' : '-h23');
    if (key === clockKey) {
      return;
    }
    clockKey = key;
    const options = { hour: clock.hour12 ? 'numeric' : '2-digit', minute: '2-digit', hourCycle: clock.hour12 ? 'h12' : 'h23' };
    try {
      clockFormat = new Intl.DateTimeFormat(clock.locale, options);
    } catch (ignored) {
      clockFormat = new Intl.DateTimeFormat('en', options);
    }
    document.getElementById('device').lang = clock.locale;
  }

  function showTime() {
    if (clockFormat) {
      statusBarTime.textContent = clockFormat.format(new Date());
    }
  }

  setInterval(showTime, 15000);

  function kindOf(node) {
    if (KINDS[node.type]) {
      return KINDS[node.type];
    }
    if ('buttonType' in node) return 'button';
    if (Array.isArray(node.segments)) return 'segmented';
    if (Array.isArray(node.components)) return 'picker';
    if ('on' in node) return 'switch';
    if ('reuseIdentifier' in node) return 'cell';
    if (Array.isArray(node.sections)) return 'table';
    if ('keyboard' in node) return 'editable' in node ? 'textView' : 'textField';
    if ('numberOfLines' in node) return 'label';
    if ('contentMode' in node) return 'image';
    if ('animating' in node) return 'spinner';
    if ('contentSize' in node) return 'scroll';
    return 'view';
  }

  function createEntry(id, kind) {
    const el = document.createElement('div');
    el.className = 'node';
    el.dataset.id = id;
    const face = document.createElement('div');
    face.className = 'face';
    const kids = document.createElement('div');
    kids.className = 'kids';
    const entry = { id, kind, el, face, kids, signature: null, node: null, parentId: null };
    if (SCROLLING_KINDS.has(kind)) {
      const scroller = document.createElement('div');
      scroller.className = 'scroller';
      const sizer = document.createElement('div');
      sizer.className = 'sizer';
      sizer.style.position = 'relative';
      kids.style.position = 'absolute';
      sizer.appendChild(kids);
      scroller.appendChild(sizer);
      el.append(face, scroller);
      Object.assign(entry, { scroller, sizer, userScrollAt: -Infinity, expectedScroll: null, reportTimer: null });
      scroller.addEventListener('scroll', () => {
        showScrollIndicators(entry);
        userScrolled(entry);
      });
    } else {
      el.append(face, kids);
    }
    if (INPUT_KINDS[kind]) {
      createInput(entry);
    }
    if (kind === 'layer') {
      el.classList.add('appearing');
      setTimeout(() => el.classList.remove('appearing'), APPEARING_MS);
    }
    return entry;
  }

  function renderNode(node, seen, parent, scrolling) {
    const id = String(node.id);
    seen.add(id);
    const kind = kindOf(node);
    let entry = entries.get(id);
    if (!entry || entry.kind !== kind) {
      if (entry) {
        entry.el.remove();
      }
      entry = createEntry(id, kind);
      entries.set(id, entry);
    }
    entry.node = node;
    entry.parentId = parent ? parent.id : null;
    entry.top = parent ? parent.top + node.frame[1] - parentOffsetY(parent) : 0;
    placeBox(entry, node, parent);
    const signature = signatureOf(node, parent);
    if (signature !== entry.signature) {
      entry.signature = signature;
      styleBox(entry, node);
      redrawFace(entry, node, parent);
    }
    syncLiveParts(entry, node);
    renderChildren(entry, node, seen, scrolling);
    if (node.viewAnimations) {
      playViewAnimations(entry, node);
    }
    if (node.flip) {
      playFlip(entry, node.flip);
    }
    if (entry.scroller) {
      scrolling.push(entry);
    }
    return entry.el;
  }

  // The program has set an animated frame or alpha to its end already; the page plays the way
  // there from where it was, once per animation, as far on as the animation has run.
  function playViewAnimations(entry, node) {
    entry.playedAnimations = entry.playedAnimations || new Set();
    for (const animation of node.viewAnimations) {
      const key = animation.serial + ' ' + animation.property;
      if (entry.playedAnimations.has(key)) continue;
      entry.playedAnimations.add(key);
      const keyframes = animation.property === 'frame'
        ? [boxOf(animation.from), boxOf(node.frame)]
        : [{ opacity: String(animation.from) }, { opacity: String(node.alpha ?? 1) }];
      const played = entry.el.animate(keyframes, {
        duration: animation.duration * 1000,
        delay: animation.delay * 1000,
        easing: 'ease-in-out',
        fill: 'backwards',
      });
      played.currentTime = animation.elapsed * 1000;
    }
  }

  function boxOf([x, y, width, height]) {
    return { left: x + 'px', top: y + 'px', width: Math.max(0, width) + 'px', height: Math.max(0, height) + 'px' };
  }

  // A cover flow reports each flip of a cover once; the page turns that cover over.
  function playFlip(entry, flip) {
    if (entry.flipPlayed === flip.serial) {
      return;
    }
    entry.flipPlayed = flip.serial;
    const cover = entries.get(String(flip.cover));
    if (!cover) {
      return;
    }
    cover.el.style.animation = 'none';
    void cover.el.offsetWidth;
    cover.el.style.animation = `flip-from-left ${flip.duration}s ease-in-out`;
  }

  // Controls in the face are made anew; the one that had the focus gets it back. A face that can
  // follow the change where it stands keeps its elements, and what the person does on them.
  function redrawFace(entry, node, parent) {
    if (FACE_UPDATES[entry.kind] && FACE_UPDATES[entry.kind](entry, node)) {
      return;
    }
    const focused = entry.face.contains(document.activeElement) ? document.activeElement.dataset.focusKey : null;
    entry.face.replaceChildren();
    stopAnimation(entry.id);
    drawFace(entry, node, parent);
    if (focused) {
      const again = entry.face.querySelector(`[data-focus-key="${focused}"]`);
      if (again) {
        again.focus({ preventScroll: true });
      }
    }
  }

  function parentOffsetY(parent) {
    return parent.node.contentOffset ? parent.node.contentOffset[1] : 0;
  }

  function signatureOf(node, parent) {
    const own = Object.assign({}, node);
    delete own.children;
    // A running animation moves the box; the face stays as drawn.
    delete own.viewAnimations;
    // Where a view stands needs no new face; its size does (faces are drawn to size).
    own.frame = node.frame.slice(2);
    // A wheel's rows are written out once a tree; the rows it stands on are followed every tree
    // (syncLiveParts), since the page turns a wheel before the program answers.
    if (own.components) {
      own.components = wheelRowsOf(node);
    }
    const context = parent && parent.kind === 'table'
      ? [parent.node.separatorStyle, parent.node.editing]
      : null;
    const confirming = state.deleteConfirmation === String(node.id);
    return JSON.stringify([own, context, confirming, underStatusBar(node, parent)]);
  }

  function renderChildren(entry, node, seen, scrolling) {
    const container = entry.kids;
    const children = node.hidden ? [] : node.children || [];
    let index = 0;
    for (const child of children) {
      const el = renderNode(child, seen, entry, scrolling);
      const present = container.children[index];
      if (present !== el) {
        container.insertBefore(el, present || null);
      }
      index += 1;
    }
    while (container.children.length > index) {
      container.lastChild.remove();
    }
  }

  function placeBox(entry, node, parent) {
    const [x, y, width, height] = node.frame || [0, 0, 0, 0];
    const style = entry.el.style;
    style.left = x + 'px';
    style.top = y + 'px';
    style.width = Math.max(0, width) + 'px';
    style.height = Math.max(0, height) + 'px';
    style.display = node.hidden ? 'none' : '';
    if (!entry.scroller) {
      const [offsetX, offsetY] = node.contentOffset || [0, 0];
      entry.kids.style.transform = offsetX || offsetY ? `translate(${-offsetX}px, ${-offsetY}px)` : '';
    }
    entry.el.dataset.type = node.type;
    if (parent && parent.kind === 'table' && node.indexPath) {
      entry.el.dataset.indexPath = node.indexPath.join(',');
    }
  }

  function refusesTouches(node) {
    return node.userInteractionEnabled === false || node.alpha === 0;
  }

  // A view that stops taking touches while the program animates it (the month slide) holds every
  // click on it or beneath it until the program takes touches there again and the page has played
  // those animations out. The page draws the animations later than the program ran them and hears
  // late that the program takes touches again, so a click let through to the view beneath would
  // reach whatever the program shows there by the time it arrives.
  function refuseTouchesWhile(entry, refuses) {
    const el = entry.el;
    const node = entry.node;
    if (refuses) {
      entry.touchRelease = null;
      if (entry.tookTouches === true && node.userInteractionEnabled === false && animatesWithin(node)) {
        holdUntilAnimationsEnd(entry, node);
      }
      el.classList.add('no-touch');
      return;
    }
    entry.tookTouches = true;
    const playing = playingAnimations(el);
    if (!el.classList.contains('no-touch') || playing.length === 0) {
      stopHolding(entry);
      el.classList.remove('no-touch');
      return;
    }
    const released = playedOut(playing);
    entry.touchRelease = released;
    entry.holdsClicks = true;
    released.then(() => {
      if (entry.touchRelease === released) {
        entry.touchRelease = null;
        refuseTouchesWhile(entry, refusesTouches(entry.node));
      }
    });
  }

  // The program takes touches on a view again once the animations it runs there have ended. The
  // page lets go of its hold as soon as it has played them and that end is due, and reads the
  // program's tree at once: it would hear of the end only with the next look the program takes at
  // its tree, or never while its update stream is refused. A click made once the page has played
  // them out names the animation that ends last, and the program takes it after its own end of it.
  function holdUntilAnimationsEnd(entry, node) {
    const hold = { due: state.shownAt + 1000 * animationTimeLeft(node), last: lastEndingAnimation(node), playedAt: null };
    entry.hold = hold;
    entry.lastHold = hold;
    entry.holdsClicks = true;
    // The page starts its animations as it draws the rest of the tree, which it does before this.
    queueMicrotask(async () => {
      await playedOut(playingAnimations(entry.el));
      if (entry.hold === hold) {
        hold.playedAt = performance.now();
        entry.holdsClicks = false;
      }
      await sleepUntil(hold.due);
      if (entry.hold === hold) {
        stopHolding(entry);
        entry.el.classList.remove('no-touch');
        loadTree();
      }
    });
  }

  // A hold let go of before the page played its animations out ends as it is let go of.
  function stopHolding(entry) {
    if (entry.hold && entry.hold.playedAt === null) {
      entry.hold.playedAt = performance.now();
    }
    entry.hold = null;
    entry.touchRelease = null;
    entry.holdsClicks = false;
  }

  function playingAnimations(el) {
    return el.getAnimations({ subtree: true })
      .filter((animation) => animation.playState !== 'finished' && animation.effect &&
        animation.effect.getComputedTiming().endTime < Infinity);
  }

  function playedOut(animations) {
    return Promise.all(animations.map((animation) => animation.finished.catch(() => null)));
  }

  function animatesWithin(node) {
    return Boolean(node.viewAnimations) || (node.children || []).some(animatesWithin);
  }

  // The seconds the animations of the view and of its subviews still run in the program, as the
  // tree tells them.
  function animationTimeLeft(node) {
    return Math.max(0, ...animationsWithin(node).map(timeLeft));
  }

  function timeLeft(animation) {
    return animation.delay + animation.duration - animation.elapsed;
  }

  function animationsWithin(node) {
    return [...(node.viewAnimations || []), ...(node.children || []).flatMap(animationsWithin)];
  }

  // The serial of the animation of the view or its subviews that ends last.
  function lastEndingAnimation(node) {
    const animations = animationsWithin(node);
    return animations.length === 0 ? null
      : animations.reduce((last, animation) => (timeLeft(animation) > timeLeft(last) ? animation : last)).serial;
  }

  function sleepUntil(time) {
    const left = time - performance.now();
    return left > 0 ? new Promise((resolve) => setTimeout(resolve, left)) : Promise.resolve();
  }

  function covers(entry, clientX, clientY) {
    const box = entry.el.getBoundingClientRect();
    return clientX >= box.left && clientX < box.right && clientY >= box.top && clientY < box.bottom;
  }

  // Whether a click at the point is dropped: a view there still plays the motion that holds it.
  function heldAt(clientX, clientY) {
    return [...entries.values()].some((entry) => entry.holdsClicks && covers(entry, clientX, clientY));
  }

  // What a tap made at that time sends when its turn comes. Nothing when the page had not played
  // out the animations of the last hold at the point as it was made, though that hold may have
  // been let go of since: the tap came during the motion, or while the answer that brought the
  // motion was awaited. Otherwise the tap names the animation of a hold still kept there that
  // ends last, so that the program takes it after its own end of that.
  function clickAfterHolds(tap, clientX, clientY, madeAt) {
    const atPoint = [...entries.values()].filter((entry) => entry.lastHold && covers(entry, clientX, clientY));
    const madeDuringMotion = (hold) => hold.playedAt === null || hold.playedAt > madeAt;
    if (heldAt(clientX, clientY) || atPoint.some((entry) => madeDuringMotion(entry.lastHold))) {
      return null;
    }
    const last = atPoint.filter((entry) => entry.hold && entry.hold.last !== null).map((entry) => entry.hold.last);
    return last.length === 0 ? tap : { ...tap, afterAnimation: Math.max(...last) };
  }

  function styleBox(entry, node) {
    const el = entry.el;
    const style = el.style;
    style.background = node.backgroundColor || '';
    if (node.backgroundPattern) {
      const [tileWidth, tileHeight] = node.backgroundPattern.size;
      style.backgroundImage = `url("${imageSource(node.backgroundPattern.src)}")`;
      style.backgroundSize = `${tileWidth}px ${tileHeight}px`;
      style.backgroundRepeat = 'repeat';
    }
    style.opacity = node.alpha !== undefined ? String(node.alpha) : '';
    style.borderRadius = node.cornerRadius ? node.cornerRadius + 'px' : '';
    style.border = node.border ? `${node.border.width}px solid ${node.border.color}` : '';
    style.boxShadow = node.shadow ? shadowCss(node.shadow) : '';
    style.transform = node.transform ? transformCss(node.transform) : '';
    el.classList.toggle('clips', Boolean(node.clipsToBounds) || entry.kind === 'cell');
    refuseTouchesWhile(entry, refusesTouches(node));
    el.classList.toggle('disabled', node.enabled === false);
    el.classList.toggle('button', entry.kind === 'button');
    el.classList.toggle('tappable', isTappable(node, entry.kind));
    style.touchAction = fingerScrollingOver(node);
    if (node.accessibilityIdentifier) {
      el.dataset.accessibilityId = node.accessibilityIdentifier;
    } else {
      delete el.dataset.accessibilityId;
    }
    if (node.accessibilityLabel) {
      el.setAttribute('aria-label', node.accessibilityLabel);
    } else {
      el.removeAttribute('aria-label');
    }
  }

  // A view dragged about keeps every move of a finger on it; one swiped sideways keeps the
  // sideways moves and leaves the others to the scroll view it lies in.
  function fingerScrollingOver(node) {
    const gestures = node.gestures || [];
    if (gestures.includes('pan')) return 'none';
    return gestures.includes('swipe') ? 'pan-y' : '';
  }

  function shadowCss(shadow) {
    const [dx, dy] = shadow.offset || [0, -3];
    return `${dx}px ${dy}px ${shadow.radius || 0}px ${fadeColor(shadow.color, shadow.opacity)}`;
  }

  function fadeColor(color, factor) {
    const match = /rgba\(([^,]+),([^,]+),([^,]+),([^)]+)\)/.exec(color || '');
    if (!match) {
      return color;
    }
    return `rgba(${match[1]},${match[2]},${match[3]},${Number(match[4]) * factor})`;
  }

  function transformCss(transform) {
    const [tx, ty] = transform.translation || [0, 0];
    const [sx, sy] = transform.scale || [1, 1];
    return `translate(${tx}px, ${ty}px) rotate(${transform.rotation || 0}rad) scale(${sx}, ${sy})`;
  }

  function element(tag, className, parent) {
    const el = document.createElement(tag);
    if (className) {
      el.className = className;
    }
    if (parent) {
      parent.appendChild(el);
    }
    return el;
  }

  function placeRect(el, rect) {
    const [x, y, width, height] = rect;
    Object.assign(el.style, { left: x + 'px', top: y + 'px', width: width + 'px', height: height + 'px' });
  }

  // ---- Faces: what a view draws itself ----

  const FACES = {
    view: () => {},
    label: drawLabel,
    button: drawButton,
    image: drawImageView,
    textField: drawTextField,
    textView: drawTextView,
    searchBar: drawSearchBar,
    switch: drawSwitch,
    segmented: drawSegmented,
    slider: drawSlider,
    picker: drawWheels,
    datePicker: drawWheels,
    spinner: drawSpinner,
    pageControl: drawPageControl,
    scroll: () => {},
    table: () => {},
    cell: drawCell,
    navigationBar: drawNavigationBar,
    tabBar: drawTabBar,
    toolbar: drawToolbar,
    layer: drawLayer,
    imagePicker: drawImagePicker,
  };

  const FACE_UPDATES = {
    picker: turnWheelsInPlace,
    datePicker: turnWheelsInPlace,
  };

  function drawFace(entry, node, parent) {
    if (Array.isArray(node.drawing) && node.drawing.length > 0) {
      drawDisplayList(entry, node, node.drawing);
    }
    FACES[entry.kind](entry, node, parent);
  }

  function textBox(parent, node) {
    const box = element('div', 'text', parent);
    const alignment = node.textAlignment || 'left';
    box.classList.add('align-' + (alignment === 'natural' || alignment === 'justified' ? 'left' : alignment));
    const lines = element('span', 'lines', box);
    const count = node.numberOfLines === undefined ? 1 : node.numberOfLines || linesThatFit(node);
    if (count === 1) {
      box.classList.add('single');
    } else if (count > 1) {
      lines.style.webkitLineClamp = String(count);
    }
    if (node.font) {
      setFont(lines, node.font);
    }
    lines.style.color = node.textColor || '';
    if (Array.isArray(node.runs) && node.runs.length > 0) {
      appendRuns(lines, count === 1 ? firstLineOfRuns(node.runs) : node.runs);
    } else {
      lines.textContent = count === 1 ? firstLine(node.text || '') : node.text || '';
    }
    if (count === 1 && node.adjustsFontSizeToFitWidth && node.font) {
      shrinkToFit(lines, node);
    }
    if (node.enabled === false) {
      box.classList.add('disabled');
    }
    return box;
  }

  // One line wider than the label is drawn smaller, down to the label's minimum scale of its font
  // size (in tenths of a point, as the program lays it out); what still does not fit is cut.
  function shrinkToFit(lines, node) {
    const text = node.runs ? lines.textContent : (node.text || '').split(LINE_BREAK)[0];
    const measure = shrinkToFit.context || (shrinkToFit.context = document.createElement('canvas').getContext('2d'));
    measure.font = node.font.css;
    const width = measure.measureText(text).width;
    const available = node.frame[2];
    if (width <= available) return;
    const size = node.font.size;
    const fitting = Math.floor((size * available / width) * 10) / 10;
    lines.style.fontSize = Math.max(fitting, size * (node.minimumScaleFactor || 0)) + 'px';
  }

  // A label of any number of lines shows those its height holds; the last one ends in "…".
  function linesThatFit(node) {
    return Math.max(1, Math.floor((node.frame[3] + 0.5) / node.font.lineHeight));
  }

  // Lines of text as high as the program measured them.
  function setFont(element, font) {
    element.style.font = font.css;
    element.style.lineHeight = font.lineHeight + 'px';
  }

  const LINE_BREAK = /\r\n|\r|\n/;

  // A single-line label shows its text up to the first line break; "…" marks what it leaves out.
  function firstLine(text) {
    const found = LINE_BREAK.exec(text);
    return found ? text.slice(0, found.index) + '…' : text;
  }

  function firstLineOfRuns(runs) {
    const kept = [];
    for (const run of runs) {
      const found = run.text ? LINE_BREAK.exec(run.text) : null;
      if (found) {
        kept.push({ ...run, text: firstLine(run.text) });
        break;
      }
      kept.push(run);
    }
    return kept;
  }

  function appendRuns(parent, runs) {
    for (const run of runs) {
      if (run.image) {
        const picture = element('img', 'run-image', parent);
        picture.src = imageSource(run.image.src);
        const [, y, width, height] = run.bounds || [0, 0, run.image.size[0], run.image.size[1]];
        Object.assign(picture.style, { width: width + 'px', height: height + 'px', verticalAlign: y + 'px' });
        continue;
      }
      const span = element('span', '', parent);
      span.textContent = run.text || '';
      if (run.font) setFont(span, run.font);
      if (run.color) span.style.color = run.color;
      if (run.backgroundColor) span.style.background = run.backgroundColor;
      if (run.underline) span.style.textDecoration = 'underline';
      if (run.baselineOffset) {
        span.style.verticalAlign = run.baselineOffset + 'px';
      }
    }
  }

  function drawLabel(entry, node) {
    textBox(entry.face, node);
  }

  function drawButton(entry, node) {
    const face = entry.face;
    if (node.backgroundImage) {
      const background = element('img', 'image', face);
      background.src = imageSource(node.backgroundImage.src);
      placeRect(background, [0, 0, node.frame[2], node.frame[3]]);
    }
    if (node.image) {
      const picture = pictureElement(face, node.image, node.templateTint, OBJECT_FIT.scaleToFill, true);
      const [width, height] = node.image.size;
      placeRect(picture, node.imageFrame || [(node.frame[2] - width) / 2, (node.frame[3] - height) / 2, width, height]);
    }
    if (node.title !== undefined || node.runs) {
      const title = element('div', 'button-title', face);
      placeRect(title, node.titleFrame || [0, 0, node.frame[2], node.frame[3]]);
      if (node.font) setFont(title, node.font);
      title.style.color = node.titleColor || DEFAULT_TINT;
      // A title wider than its place ends in "…", as the phone truncates it.
      const text = element('span', 'button-text', title);
      if (Array.isArray(node.runs) && node.runs.length > 0) {
        appendRuns(text, node.runs);
      } else {
        text.textContent = node.title;
      }
    }
  }

  const OBJECT_FIT = {
    scaleToFill: ['fill', 'center', '100% 100%'],
    aspectFit: ['contain', 'center', 'contain'],
    aspectFill: ['cover', 'center', 'cover'],
    redraw: ['fill', 'center', '100% 100%'],
    center: ['none', 'center', 'auto'],
    top: ['none', 'center top', 'auto'],
    bottom: ['none', 'center bottom', 'auto'],
    left: ['none', 'left center', 'auto'],
    right: ['none', 'right center', 'auto'],
    topLeft: ['none', 'left top', 'auto'],
    topRight: ['none', 'right top', 'auto'],
    bottomLeft: ['none', 'left bottom', 'auto'],
    bottomRight: ['none', 'right bottom', 'auto'],
  };

  function drawImageView(entry, node) {
    const fit = OBJECT_FIT[node.contentMode] || OBJECT_FIT.scaleToFill;
    const frames = node.animation && node.animation.frames.length > 0 ? node.animation.frames : null;
    const shown = frames ? frames[0] : node.image;
    if (!shown) {
      return;
    }
    const picture = pictureElement(entry.face, shown, node.templateTint, fit);
    placeRect(picture, [0, 0, node.frame[2], node.frame[3]]);
    if (frames && frames.length > 1) {
      animateFrames(entry.id, picture, frames, node.animation, fit);
    }
  }

  // A template picture shows only its shape, filled with its tint; any other shows as it is. A
  // button's picture carries the class naming it as such either way.
  function pictureElement(parent, image, templateTint, fit, buttonPicture = false) {
    if (templateTint) {
      const picture = element('div', buttonPicture ? 'tint-mask button-image' : 'tint-mask', parent);
      picture.style.background = templateTint;
      setMask(picture, image, fit);
      return picture;
    }
    const picture = element('img', buttonPicture ? 'button-image' : 'image', parent);
    picture.src = imageSource(image.src);
    picture.style.objectFit = fit[0];
    picture.style.objectPosition = fit[1];
    return picture;
  }

  function setMask(el, image, fit) {
    const url = `url("${imageSource(image.src)}")`;
    el.style.webkitMaskImage = url;
    el.style.maskImage = url;
    el.style.webkitMaskSize = fit[2];
    el.style.maskSize = fit[2];
    el.style.webkitMaskPosition = fit[1];
    el.style.maskPosition = fit[1];
  }

  function animateFrames(id, picture, frames, animation, fit) {
    const step = Math.max(16, ((animation.duration || frames.length / 30) * 1000) / frames.length);
    const limit = animation.repeatCount > 0 ? animation.repeatCount * frames.length : Infinity;
    let shown = 0;
    const timer = setInterval(() => {
      shown += 1;
      if (shown >= limit) {
        stopAnimation(id);
        return;
      }
      const frame = frames[shown % frames.length];
      if (picture.tagName === 'IMG') {
        picture.src = imageSource(frame.src);
      } else {
        setMask(picture, frame, fit);
      }
    }, step);
    animations.set(id, timer);
  }

  function stopAnimation(id) {
    const timer = animations.get(id);
    if (timer !== undefined) {
      clearInterval(timer);
      animations.delete(id);
    }
  }

  // ---- Text input ----

  const INPUT_MODES = {
    numberPad: 'numeric',
    decimalPad: 'decimal',
    numbersAndPunctuation: 'decimal',
    phonePad: 'tel',
    emailAddress: 'email',
    URL: 'url',
    webSearch: 'search',
  };

  const INPUT_KINDS = { textField: 'input', searchBar: 'input', textView: 'textarea' };

  // A text input is made once per view and never redrawn, so focus, caret and composition
  // survive every redraw.
  function createInput(entry) {
    const input = document.createElement(INPUT_KINDS[entry.kind]);
    input.className = 'input';
    input.dataset.id = entry.id;
    const id = Number(entry.id);
    input.addEventListener('focus', () => {
      const current = entries.get(entry.id);
      if (current && !current.node.editing) {
        current.el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        send({ type: 'tap', id });
      }
    });
    // What a keystroke replaces: the selection before it.
    let selected = null;
    input.addEventListener('beforeinput', () => {
      selected = { start: input.selectionStart, end: input.selectionEnd };
    });
    input.addEventListener('input', () => {
      typeIn(entry.id, input, selected);
      selected = null;
    });
    input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && !event.isComposing) {
        event.preventDefault();
        send({ type: 'returnKey', id });
      } else if (event.key === 'Escape') {
        send({ type: 'endEditing' });
      }
    });
    const live = element('div', 'live', entry.el);
    live.appendChild(input);
    entry.input = input;
  }

  function configureInput(input, node) {
    const keyboard = node.keyboard || {};
    input.placeholder = node.placeholder || '';
    input.style.setProperty('--placeholder', node.placeholderColor || '');
    input.style.font = node.font ? node.font.css : '';
    input.style.color = node.textColor || '';
    input.inputMode = keyboard.inputView ? 'none' : INPUT_MODES[keyboard.keyboardType] || 'text';
    input.enterKeyHint = keyboard.returnKeyType && keyboard.returnKeyType !== 'default' ? keyboard.returnKeyType : '';
    input.spellcheck = keyboard.spellCheck !== false;
    input.setAttribute('autocorrect', keyboard.autocorrection === false ? 'off' : 'on');
    if (node.maxLength) input.maxLength = node.maxLength;
    else input.removeAttribute('maxlength');
    if (node.notice) setStatus(node.notice, true);
  }

  function drawTextField(entry, node) {
    const input = entry.input;
    input.type = node.keyboard && node.keyboard.secure ? 'password' : 'text';
    input.className = ['input', ...borderClass(node.borderStyle)].join(' ');
    const [x, , width] = node.textRect || [0, 0, node.frame[2]];
    input.style.paddingLeft = x + 'px';
    input.style.paddingRight = Math.max(0, node.frame[2] - x - width) + 'px';
    input.style.textAlign = node.textAlignment || '';
    input.disabled = node.enabled === false;
    // A field whose input view stands in for the keyboard takes no typing.
    input.readOnly = Boolean(node.keyboard && node.keyboard.inputView);
    configureInput(input, node);
    if (node.clearButton) {
      const clear = element('div', 'clear-button hit', entry.face);
      clear.textContent = '×';
      clear.style.zIndex = '4';
      clear.addEventListener('mousedown', (event) => event.preventDefault());
      clear.addEventListener('click', (event) => {
        event.stopPropagation();
        send({ type: 'clear', id: Number(entry.id) });
      });
    }
  }

  const BORDER_CLASSES = { line: ['border-line'], bezel: ['border-bezel'], roundedRect: ['border-rounded'] };

  function borderClass(style) {
    return BORDER_CLASSES[style] || [];
  }

  function drawTextView(entry, node) {
    entry.input.readOnly = node.editable === false;
    configureInput(entry.input, node);
  }

  function drawSearchBar(entry, node) {
    const face = entry.face;
    const bar = element('div', '', face);
    placeRect(bar, [0, 0, node.frame[2], node.frame[3]]);
    bar.style.position = 'absolute';
    bar.style.background = node.barTintColor || 'rgba(201,201,206,1)';
    const cancel = (node.children || []).find((child) => child.accessibilityIdentifier === 'cancel' && !child.hidden);
    const fieldWidth = (cancel ? cancel.frame[0] : node.frame[2]) - 16;
    const input = entry.input;
    input.type = 'search';
    input.className = 'input border-rounded search-field';
    // A bar that asks for the dark keyboard draws its field dark too, as the phone's dark look does.
    input.classList.toggle('dark', Boolean(node.keyboard && node.keyboard.keyboardAppearance === 'dark'));
    placeRect(input, [8, 8, Math.max(0, fieldWidth), 28]);
    input.style.setProperty('--tint', node.tintColor || DEFAULT_TINT);
    input.style.fontSize = '14px';
    configureInput(input, node);
    input.style.font = '';
  }

  // Each keystroke goes to the program as an event of its own, numbered, with the text the program
  // showed last and the keystroke's edit made to it. Every tree names the last keystroke the
  // program took; the keystrokes typed after it are made again to the text the tree shows, so a
  // character the program's filter refuses drops only itself however fast the typing and however
  // late the answers.
  function typeIn(entryId, input, selected) {
    const id = Number(entryId);
    const field = typing.get(id) ||
      { text: entries.get(entryId).node.text || '', taken: keystrokeTaken(state.tree), edits: [] };
    typing.set(id, field);
    const number = state.keystroke + 1;
    state.keystroke = number;
    const edit = changeBetween(typedText(field), input.value, { ...selected, caret: input.selectionEnd });
    field.edits.push({ ...edit, number });
    reportScrollsAround(entryId);
    send(() => ({ type: 'text', id, keystroke: number, typist, text: typedText(field, number) }), {
      onAnswer: (withTree) => {
        // Without a tree the keystroke is taken as refused: the text stays as it was before it.
        if (!withTree && number > field.taken) {
          settleTyping(id, field, number, typedText(field, number - 1));
        }
      },
    });
  }

  function keystrokeTaken(tree) {
    return (tree && tree.keystrokes && tree.keystrokes[typist]) || 0;
  }

  // The text with the edits up to that keystroke made to it (all of them by default).
  function typedText(field, through = Infinity) {
    return field.edits
      .filter((edit) => edit.number <= through)
      .reduce((text, edit) => applyChange(text, edit), field.text);
  }

  // The program shows the text having taken the keystrokes up to that one: the edits typed after
  // it move onto the text.
  function settleTyping(id, field, taken, text) {
    let before = typedText(field, taken);
    let after = text;
    field.edits = field.edits.filter((edit) => edit.number > taken).map((edit) => {
      const moved = { ...movedEdit(edit, before, after), number: edit.number };
      before = applyChange(before, edit);
      after = applyChange(after, moved);
      return moved;
    });
    field.text = text;
    field.taken = taken;
    if (field.edits.length === 0 && typing.get(id) === field) {
      typing.delete(id);
    }
  }

  // An edit of one text made to another: its ends move with the change between the two texts.
  function movedEdit(edit, before, after) {
    const change = changeBetween(before, after);
    const at = placeAfterChange(change, edit.at, before.length);
    const end = Math.max(at, placeAfterChange(change, edit.at + edit.removed, before.length));
    return { at, removed: end - at, inserted: edit.inserted };
  }

  // The change from one text to another: the characters it keeps in front, the number it removes
  // and what it inserts. For a keystroke, the selection before it and the caret after it settle
  // what it replaced, also among equal neighbouring characters.
  function changeBetween(before, after, { start = before.length, end = 0, caret = null } = {}) {
    const shorter = Math.min(before.length, after.length);
    const frontLimit = Math.min(shorter, start, caret ?? shorter);
    let front = 0;
    while (front < frontLimit && before[front] === after[front]) front += 1;
    const backLimit = Math.min(shorter - front, before.length - end, caret === null ? shorter : after.length - caret);
    let back = 0;
    while (back < backLimit && before[before.length - 1 - back] === after[after.length - 1 - back]) back += 1;
    return { at: front, removed: before.length - front - back, inserted: after.slice(front, after.length - back) };
  }

  function applyChange(text, change) {
    return text.slice(0, change.at) + change.inserted + text.slice(change.at + change.removed);
  }

  // Where a place in a text of that length stands after the change; the end stays the end.
  function placeAfterChange(change, place, length) {
    const shift = change.inserted.length - change.removed;
    if (place >= length || (place > change.at && place >= change.at + change.removed)) return place + shift;
    if (place <= change.at) return place;
    return change.at + change.inserted.length;
  }

  // Shows the text in the input, the caret kept where it stood among the characters around it.
  function showInInput(input, text) {
    if (input.value === text) {
      return;
    }
    const focused = document.activeElement === input;
    const change = changeBetween(input.value, text);
    const caret = focused ? placeAfterChange(change, input.selectionEnd ?? input.value.length, input.value.length) : 0;
    input.value = text;
    if (focused) {
      input.setSelectionRange(caret, caret);
    }
  }

  // Live parts follow the tree on every redraw: the text of an input (with the keystrokes the
  // program has not answered yet), and which input holds the focus.
  function syncLiveParts(entry, node) {
    if (entry.wheels) {
      turnWheelsInPlace(entry, node);
    }
    const input = entry.input;
    if (!input) {
      return;
    }
    const id = Number(entry.id);
    const taken = keystrokeTaken(state.tree);
    if (typing.has(id) && taken >= typing.get(id).taken) {
      settleTyping(id, typing.get(id), taken, node.text || '');
    }
    const field = typing.get(id);
    showInInput(input, field ? typedText(field) : node.text || '');
    const began = node.editing && !entry.wasEditing;
    entry.wasEditing = Boolean(node.editing);
    if (began && document.activeElement !== input) {
      requestAnimationFrame(() => {
        if (entries.get(entry.id) === entry && entry.node.editing && input.isConnected) {
          input.focus({ preventScroll: true });
        }
      });
    } else if (!node.editing && document.activeElement === input && !field) {
      input.blur();
    }
  }

  // ---- Controls ----

  function drawSwitch(entry, node) {
    const toggle = element('div', 'switch', entry.face);
    toggle.classList.toggle('on', Boolean(node.on));
    toggle.setAttribute('role', 'switch');
    toggle.setAttribute('aria-checked', String(Boolean(node.on)));
    if (node.onTintColor) toggle.style.setProperty('--on', node.onTintColor);
    toggle.addEventListener('click', (event) => {
      event.stopPropagation();
      const current = entries.get(entry.id).node;
      if (current.enabled !== false) {
        send({ type: 'switch', id: Number(entry.id), on: !current.on });
      }
    });
  }

  function drawSegmented(entry, node) {
    const row = element('div', 'segments', entry.face);
    row.style.setProperty('--tint', node.tintColor || DEFAULT_TINT);
    row.style.setProperty('--selected-title', node.selectedTitleColor || '#fff');
    node.segments.forEach((segment, index) => {
      const cell = element('div', 'segment', row);
      if (segment.width > 0) cell.style.flex = `0 1 ${segment.width}px`;
      cell.classList.toggle('selected', index === node.selectedSegmentIndex);
      cell.classList.toggle('disabled', segment.enabled === false);
      if (node.font) cell.style.font = node.font.css;
      if (segment.image) {
        const picture = element('span', 'tint-mask', cell);
        Object.assign(picture.style, {
          position: 'relative', display: 'inline-block', background: 'currentColor',
          width: segment.image.size[0] + 'px', height: segment.image.size[1] + 'px',
        });
        setMask(picture, segment.image, OBJECT_FIT.aspectFit);
      }
      if (segment.title !== undefined) {
        element('span', '', cell).textContent = segment.title;
      }
      cell.addEventListener('click', (event) => {
        event.stopPropagation();
        if (node.enabled !== false && segment.enabled !== false) {
          send({ type: 'segment', id: Number(entry.id), index });
        }
      });
    });
  }

  function drawSlider(entry, node) {
    const slider = element('input', 'slider', entry.face);
    slider.type = 'range';
    slider.dataset.focusKey = 'slider';
    slider.min = String(node.minimumValue);
    slider.max = String(node.maximumValue);
    slider.step = 'any';
    slider.value = String(node.value);
    slider.disabled = node.enabled === false;
    slider.style.setProperty('--tint', node.tintColor || DEFAULT_TINT);
    slider.addEventListener('change', () => {
      send({ type: 'slider', id: Number(entry.id), value: Number(slider.value) });
    });
  }

  // ---- Wheels: the picker's and the date picker's ----

  // The platform's row height where the program names none.
  const WHEEL_ROW_HEIGHT = 32;
  // One notch of a mouse wheel.
  const WHEEL_NOTCH = 100;
  // Rows turned further away than this, flattened past reading, are not shown.
  const WHEEL_LEAST_SQUEEZE = 0.5;

  // Each wheel shows its chosen row in the picker's middle, where the selection lines and the
  // program's band lie. A date picker's wheels come from the program, which knows the calendar,
  // the locale and the zone.
  function drawWheels(entry, node) {
    const picker = element('div', 'picker', entry.face);
    const components = node.components || [];
    const heights = components.map((component) => component.rowHeight || WHEEL_ROW_HEIGHT);
    const lines = element('div', 'wheel-lines', picker);
    const lineGap = Math.max(0, ...heights);
    lines.style.height = lineGap + 'px';
    lines.style.top = (node.frame[3] - lineGap) / 2 + 'px';
    entry.wheelLayout = wheelLayoutOf(node);
    entry.wheels = components.map((component, index) => drawWheel(entry, node, picker, index, heights[index]));
  }

  // What a picker's wheels are drawn from, leaving out which rows are chosen.
  function wheelLayoutOf(node) {
    return JSON.stringify([node.frame.slice(2), node.enabled, node.textColor]) + wheelRowsOf(node);
  }

  // The rows of a picker's wheels as text; worked out once a tree.
  const wheelRows = new WeakMap();

  function wheelRowsOf(node) {
    let rows = wheelRows.get(node);
    if (rows === undefined) {
      const components = (node.components || []).map((component) => ({ ...component, selectedRow: undefined }));
      rows = JSON.stringify(components);
      wheelRows.set(node, rows);
    }
    return rows;
  }

  // Wheels whose rows stay turn to the rows the tree chooses where they stand, so a turn of the
  // mouse wheel under way is not lost to a tree that comes meanwhile. A turn the program has
  // answered with another row (a refused one) turns back to the program's.
  function turnWheelsInPlace(entry, node) {
    if (!entry.wheels || entry.wheelLayout !== wheelLayoutOf(node)) {
      return false;
    }
    node.components.forEach((component, index) => {
      const turning = entry.wheels[index];
      const to = Math.max(0, Math.min(turning.rows.length - 1, pendingRow(entry.id, index) ?? component.selectedRow));
      if (to !== turning.selected && !turning.dragging()) {
        turning.selected = to;
        turning.place();
      }
    });
    return true;
  }

  // The row of the wheel's latest turn the program has not answered yet.
  function pendingRow(id, component) {
    const turn = outbox.findLast((queued) => !queued.answered && queued.event.type === 'pickerRow' &&
      queued.event.id === Number(id) && queued.event.component === component);
    return turn ? turn.event.row : null;
  }

  // A wheel is a drum as high as the picker: rows further from the middle turn away, squeezed
  // and paler; a row that would reach past the picker's edge, or is turned away too far, is not
  // shown.
  function drawWheel(entry, node, picker, index, rowHeight) {
    const component = node.components[index];
    const wheel = element('div', 'wheel', picker);
    wheel.tabIndex = node.enabled === false ? -1 : 0;
    wheel.setAttribute('role', 'listbox');
    wheel.dataset.focusKey = 'wheel-' + index;
    if (component.width) {
      wheel.style.flex = `0 0 ${component.width}px`;
    }
    const radius = node.frame[3] / 2;
    // The first row's look is the wheel's; a row of another look carries its own.
    const wheelLook = rowLook(component.rowLook, node, rowHeight);
    if (component.rows.length > 0) setRowLook(wheel, wheelLook);
    const rows = component.rows.map((row) => wheelRow(wheel, row, row.look ? rowLook(row.look, node, rowHeight) : wheelLook, wheelLook));
    // A turn not yet answered stays on show while the answers to earlier turns come in.
    const turning = {
      rows,
      radius,
      rowHeight,
      // The angle between two rows on the drum.
      step: rowHeight / Math.max(radius, 1),
      selected: Math.max(0, Math.min(rows.length - 1, pendingRow(entry.id, index) ?? component.selectedRow)),
      // How far a drag has carried the drum, in rows.
      travel: 0,
      dragging: () => false,
      // The row marked chosen.
      marked: null,
      place() {
        rows.forEach((row, at) => {
          const turned = (at - turning.selected - turning.travel) * turning.step;
          // A row round the back of the drum is put away, out of the page's layout.
          const away = Math.abs(turned) > Math.PI / 2;
          if (away !== row.away) {
            row.away = away;
            row.style.display = away ? 'none' : '';
          }
          if (away) {
            row.show(false);
            return;
          }
          const offset = radius * Math.sin(turned);
          const squeeze = Math.cos(turned);
          const whole = Math.abs(offset) + (squeeze * rowHeight) / 2 <= radius + 0.5;
          const shown = whole && squeeze >= WHEEL_LEAST_SQUEEZE;
          row.style.visibility = shown ? '' : 'hidden';
          row.show(shown);
          row.style.transform = `translateY(${radius + offset - rowHeight / 2}px) scaleY(${squeeze})`;
          row.style.opacity = String(0.3 + 0.7 * squeeze);
        });
        if (turning.marked !== turning.selected) {
          rows[turning.marked]?.setAttribute('aria-selected', 'false');
          rows[turning.selected]?.setAttribute('aria-selected', 'true');
          turning.marked = turning.selected;
        }
      },
    };
    turning.place();
    if (node.enabled !== false) {
      turnByMouse(wheel, turning, () => {
        send({ type: 'pickerRow', id: Number(entry.id), component: index, row: turning.selected });
      });
    }
    return turning;
  }

  // A row shows its title, its attributed title, or the text of its view in the view's font,
  // colour and alignment, the view standing in the middle of the row as the platform puts it.
  function wheelRow(wheel, row, look, wheelLook) {
    const option = element('div', 'wheel-row', wheel);
    option.setAttribute('role', 'option');
    option.dataset.row = String(row.row);
    if (look.key !== wheelLook.key) setRowLook(option, look);
    const text = row.title !== undefined ? row.title : '';
    option.setAttribute('aria-label', text);
    // A row turned out of sight holds no text, so what the screen shows is what it holds.
    option.show = (shown) => {
      if (shown === option.hasChildNodes()) return;
      if (!shown) {
        option.replaceChildren();
      } else if (Array.isArray(row.runs) && row.runs.length > 0) {
        appendRuns(option, row.runs);
      } else {
        option.textContent = text;
      }
    };
    return option;
  }

  // A row drawn from a view takes its label's font, colour and alignment and stands in the middle
  // of the row as wide as the view.
  function rowLook(look = {}, node, rowHeight) {
    const alignment = look.textAlignment;
    const style = {
      font: look.font || '',
      lineHeight: rowHeight + 'px',
      color: look.textColor || node.textColor || '',
      textAlign: alignment ? (['left', 'right', 'center'].includes(alignment) ? alignment : 'left') : '',
      height: rowHeight + 'px',
      margin: look.width !== undefined ? `max(0px, calc((100% - ${look.width}px) / 2))` : '0px',
    };
    style.key = Object.values(style).join('|');
    return style;
  }

  // Font, colour and alignment pass on to the rows; their height and margins through variables.
  function setRowLook(element, look) {
    Object.assign(element.style, { font: look.font, lineHeight: look.lineHeight, color: look.color, textAlign: look.textAlign });
    element.style.setProperty('--row-height', look.height);
    element.style.setProperty('--row-margin', look.margin);
  }

  // The mouse and the keys turn a wheel as a finger would: the mouse wheel moves it a row per
  // notch, a drag carries its rows along with the pointer, a click turns the row under the
  // pointer into the middle, and the arrow keys step a row.
  function turnByMouse(wheel, turning, pick) {
    let wheelTravel = 0;
    let drag = null;
    turning.dragging = () => drag !== null;
    const last = turning.rows.length - 1;
    const turnTo = (row) => {
      const to = Math.max(0, Math.min(last, row));
      if (to === turning.selected) {
        return;
      }
      turning.selected = to;
      turning.place();
      pick();
    };
    // The row under the pointer, from where it lies on the drum.
    const rowAt = (clientY) => {
      const box = wheel.getBoundingClientRect();
      const offset = (clientY - box.top) * (2 * turning.radius / (box.height || 1)) - turning.radius;
      const angle = Math.asin(Math.max(-1, Math.min(1, offset / turning.radius)));
      return turning.selected + Math.round(angle / turning.step);
    };
    wheel.addEventListener('wheel', (event) => {
      event.preventDefault();
      wheelTravel += event.deltaMode === WheelEvent.DOM_DELTA_PIXEL ? event.deltaY : Math.sign(event.deltaY) * WHEEL_NOTCH;
      const rows = Math.trunc(wheelTravel / WHEEL_NOTCH);
      wheelTravel -= rows * WHEEL_NOTCH;
      if (rows !== 0) turnTo(turning.selected + rows);
    }, { passive: false });
    wheel.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      wheel.setPointerCapture(event.pointerId);
      drag = { y: event.clientY, moved: false };
    });
    wheel.addEventListener('pointermove', (event) => {
      if (!drag) return;
      const travel = inPoints(event.clientY - drag.y);
      drag.moved = drag.moved || Math.abs(travel) > PAN_DISTANCE;
      if (drag.moved) {
        wheel.classList.add('dragging');
        turning.travel = Math.max(-turning.selected, Math.min(last - turning.selected, -travel / turning.rowHeight));
        turning.place();
      }
    });
    const release = (event) => {
      if (!drag) return;
      const { moved } = drag;
      drag = null;
      wheel.classList.remove('dragging');
      if (moved) {
        const to = turning.selected + Math.round(turning.travel);
        turning.travel = 0;
        turning.place();
        turnTo(to);
      } else if (event.type === 'pointerup') {
        turnTo(rowAt(event.clientY));
      }
    };
    wheel.addEventListener('pointerup', release);
    wheel.addEventListener('pointercancel', release);
    const KEYS = { ArrowUp: -1, ArrowDown: 1, PageUp: -5, PageDown: 5, Home: -Infinity, End: Infinity };
    wheel.addEventListener('keydown', (event) => {
      if (!(event.key in KEYS)) return;
      event.preventDefault();
      const step = KEYS[event.key];
      turnTo(Number.isFinite(step) ? turning.selected + step : step < 0 ? 0 : last);
    });
  }

  function drawSpinner(entry, node) {
    if (!node.animating) {
      return;
    }
    const spinner = element('div', 'spinner', entry.face);
    spinner.classList.toggle('large', node.style === 'whiteLarge');
    if (node.color) spinner.style.setProperty('--color', node.color);
    spinner.setAttribute('role', 'progressbar');
  }

  function drawPageControl(entry, node) {
    const dots = element('div', 'dots', entry.face);
    if (node.pageIndicatorTintColor) dots.style.setProperty('--dot', node.pageIndicatorTintColor);
    if (node.currentPageIndicatorTintColor) dots.style.setProperty('--current', node.currentPageIndicatorTintColor);
    for (let page = 0; page < node.numberOfPages; page += 1) {
      const dot = element('div', 'dot', dots);
      dot.classList.toggle('current', page === node.currentPage);
    }
  }

  // ---- Bars ----

  // A bar right under the status bar reaches up behind it, as on the phone.
  function underStatusBar(node, parent) {
    const window = state.tree || {};
    const statusBar = window.statusBarHeight || 0;
    return node.type === 'NavigationBar' && parent !== null && statusBar > 0 &&
      Math.abs(parent.top + node.frame[1] - parentOffsetY(parent) - statusBar) < 0.5 ? statusBar : 0;
  }

  function drawBarBackground(entry, node, hairlineAtTop, parent) {
    const face = entry.face;
    const reach = underStatusBar(node, parent);
    const area = [0, -reach, node.frame[2], node.frame[3] + reach];
    if (!node.backgroundColor) {
      const fill = element('div', '', face);
      fill.style.position = 'absolute';
      placeRect(fill, area);
      fill.style.background = node.barTintColor || 'rgba(247,247,247,0.97)';
    }
    if (node.backgroundImage) {
      const picture = element('img', 'image', face);
      picture.src = imageSource(node.backgroundImage.src);
      placeRect(picture, area);
    }
    if (node.shadowImage) {
      const height = node.shadowImage.size[1];
      const shadow = pictureElement(face, node.shadowImage, null, OBJECT_FIT.scaleToFill);
      placeRect(shadow, [0, hairlineAtTop ? 0 : node.frame[3] - height, node.frame[2], height]);
    } else {
      element('div', 'bar-hairline', face).style[hairlineAtTop ? 'top' : 'bottom'] = '0';
    }
  }

  function drawNavigationBar(entry, node, parent) {
    drawBarBackground(entry, node, false, parent);
  }

  function drawToolbar(entry, node) {
    drawBarBackground(entry, node, true, null);
  }

  function drawTabBar(entry, node) {
    drawBarBackground(entry, node, true, null);
    for (const item of node.items || []) {
      if (!item.badge) {
        continue;
      }
      const button = (node.children || []).find((child) => child.id === item.id);
      if (!button) {
        continue;
      }
      const badge = element('div', 'badge', entry.face);
      badge.textContent = item.badge;
      badge.style.left = button.frame[0] + button.frame[2] / 2 + 6 + 'px';
    }
  }

  // ---- Presented screens ----

  const ARROW = { 1: 'up', 2: 'down', 4: 'left', 8: 'right' };
  const ARROW_LENGTH = 13;
  // The application's own popover backgrounds frame the content with an edge of their colour.
  const POPOVER_EDGE = 6;

  // A popover gets its rounded box and the arrow towards what it came from; the presented
  // screen itself is the layer's child.
  function drawLayer(entry, node) {
    entry.el.dataset.style = node.style || '';
    entry.el.dataset.transition = node.transition || '';
    entry.el.dataset.background = node.popoverBackground || '';
    entry.el.classList.toggle('peek', isPreviewLayer(node) && contains(node, 'PreviewActions'));
    const content = (node.children || [])[0];
    if (node.style !== 'popover' || !content) {
      return;
    }
    const look = node.popoverBackground || 'system';
    const box = element('div', 'popover-box ' + look, entry.face);
    const edge = look === 'system' ? 0 : POPOVER_EDGE;
    const [boxX, boxY, boxWidth, boxHeight] = content.frame;
    placeRect(box, [boxX - edge, boxY - edge, boxWidth + 2 * edge, boxHeight + 2 * edge]);
    entry.el.style.setProperty('--popover-color', node.popoverColor || '');
    const direction = ARROW[node.arrowDirection];
    if (!direction) {
      return;
    }
    const [x, y, width, height] = content.frame;
    const [anchorX, anchorY] = node.anchor
      ? [node.anchor[0] + node.anchor[2] / 2, node.anchor[1] + node.anchor[3] / 2]
      : [x + width / 2, y + height / 2];
    const along = (low, size, at) => Math.min(Math.max(at, low + 20), low + size - 20);
    const arrow = element('div', 'popover-arrow ' + direction + ' ' + look, entry.face);
    const positions = {
      up: [along(x, width, anchorX), y - edge - ARROW_LENGTH],
      down: [along(x, width, anchorX), y + height + edge],
      left: [x - edge - ARROW_LENGTH, along(y, height, anchorY)],
      right: [x + width + edge, along(y, height, anchorY)],
    };
    const [left, top] = positions[direction];
    arrow.style.left = left + 'px';
    arrow.style.top = top + 'px';
  }

  // ---- The image picker: a picture file from this computer in place of camera and library ----

  const CHOOSER_WIDTH = 220;
  const CHOOSER_HEIGHT = 44;

  function drawImagePicker(entry, node) {
    const [, , width, height] = node.frame;
    const chooser = element('label', 'file-chooser hit', entry.face);
    placeRect(chooser, [(width - CHOOSER_WIDTH) / 2, height / 2 + 8, CHOOSER_WIDTH, CHOOSER_HEIGHT]);
    chooser.append(node.texts.chooser);
    const input = element('input', '', chooser);
    input.type = 'file';
    input.accept = node.accept || 'image/png,image/jpeg';
    chooser.addEventListener('pointerdown', (event) => event.stopPropagation());
    chooser.addEventListener('click', (event) => event.stopPropagation());
    input.addEventListener('change', () => {
      const [file] = input.files;
      if (file) {
        pickFile(file, entry.id, node.texts);
      }
      input.value = '';
    });
    if (state.pictureRefusal && state.pictureRefusal.id === entry.id) {
      drawPictureRefusal(entry);
    }
  }

  const PICTURE_LIMIT_BYTES = 20 * 1024 * 1024;

  // A file the picker cannot take is answered in the picker itself, which stays open.
  function refusePicture(id, texts, reason) {
    state.pictureRefusal = { id, text: texts.refusal.replace('%@', reason) };
    const entry = entries.get(id);
    if (entry) {
      drawPictureRefusal(entry);
    }
  }

  function drawPictureRefusal(entry) {
    entry.face.querySelectorAll('.picture-refusal').forEach((old) => old.remove());
    const [, , width, height] = entry.node.frame;
    const note = element('div', 'picture-refusal', entry.face);
    note.setAttribute('role', 'alert');
    placeRect(note, [16, height / 2 + 8 + CHOOSER_HEIGHT + 12, width - 32, 60]);
    note.textContent = state.pictureRefusal.text;
  }

  function pickFile(file, id, texts) {
    if (file.size > PICTURE_LIMIT_BYTES) {
      refusePicture(id, texts, texts.large);
      return;
    }
    const reader = new FileReader();
    reader.onload = () => {
      const data = String(reader.result).replace(/^data:[^,]*,/, '');
      send({ name: file.name, data }, { path: '/api/pickedFile', onRefused: (reason) => refusePicture(id, texts, reason) });
    };
    reader.onerror = () => refusePicture(id, texts, texts.unreadable);
    reader.readAsDataURL(file);
  }

  // ---- Tables ----

  function drawCell(entry, node, parent) {
    const face = entry.face;
    const table = parent && parent.kind === 'table' ? parent.node : null;
    if (node.selected && node.selectionStyle !== 'none') {
      const selection = element('div', '', face);
      Object.assign(selection.style, { position: 'absolute', inset: '0', background: SELECTION_COLOR });
    }
    if (table && table.separatorStyle !== 'none') {
      const separator = element('div', 'separator', face);
      separator.style.zIndex = '1';
    }
    if (node.accessoryType && node.accessoryFrame) {
      drawAccessory(entry, node);
    }
    drawCellOverlay(entry, node);
  }

  function drawAccessory(entry, node) {
    const accessory = element('div', 'accessory', entry.face);
    placeRect(accessory, node.accessoryFrame);
    accessory.style.setProperty('--tint', node.tintColor || DEFAULT_TINT);
    accessory.style.zIndex = '2';
    const type = node.accessoryType;
    if (type === 'checkmark') {
      accessory.classList.add('checkmark');
      accessory.textContent = '✓';
      return;
    }
    if (type === 'detailButton' || type === 'detailDisclosureButton') {
      accessory.classList.add('detail');
      element('span', 'detail-mark', accessory).textContent = 'i';
      if (type === 'detailDisclosureButton') {
        const chevron = element('span', '', accessory);
        chevron.textContent = '›';
        chevron.style.color = '#c7c7cc';
        chevron.style.marginLeft = '8px';
      }
      return;
    }
    accessory.textContent = '›';
  }

  function drawCellOverlay(entry, node) {
    const needsOverlay = node.editingStyle === 'delete' || node.editingStyle === 'insert' || node.showsReorderControl ||
      Array.isArray(node.swipeActions);
    entry.el.querySelector(':scope > .overlay')?.remove();
    entry.el.classList.remove('swiped');
    if (!needsOverlay) {
      return;
    }
    const overlay = element('div', 'overlay', entry.el);
    const id = Number(entry.id);
    if (node.editingStyle === 'delete' || node.editingStyle === 'insert') {
      const control = element('div', 'edit-control ' + node.editingStyle, overlay);
      control.textContent = node.editingStyle === 'delete' ? '−' : '+';
      control.addEventListener('click', (event) => {
        event.stopPropagation();
        if (node.editingStyle === 'insert') {
          send({ type: 'insert', id });
        } else {
          state.deleteConfirmation = state.deleteConfirmation === entry.id ? null : entry.id;
          show(state.tree, state.version);
        }
      });
    }
    if (node.showsReorderControl) {
      const handle = element('div', 'reorder', overlay);
      handle.textContent = '≡';
      handle.addEventListener('pointerdown', (event) => startRowDrag(event, entry));
    }
    const actions = Array.isArray(node.swipeActions) ? node.swipeActions
      : state.deleteConfirmation === entry.id ? [{ title: node.deleteTitle, style: 'destructive', confirm: true }] : [];
    if (actions.length > 0) {
      const row = element('div', 'row-actions', overlay);
      if (node.showsReorderControl) row.style.right = REORDER_WIDTH + 'px';
      actions.forEach((action, index) => {
        const button = element('div', 'row-action ' + (action.style || 'normal'), row);
        button.textContent = action.title;
        if (action.backgroundColor) button.style.background = action.backgroundColor;
        button.addEventListener('click', (event) => {
          event.stopPropagation();
          if (action.confirm) {
            state.deleteConfirmation = null;
            send({ type: 'delete', id });
          } else {
            send({ type: 'swipeButton', id, index });
          }
        });
      });
      slideAside(entry, row, node.showsReorderControl ? REORDER_WIDTH : 0);
    }
  }

  const REORDER_WIDTH = 38;

  // The row's content slides aside to make room for its buttons, as a swipe leaves it on the phone.
  function slideAside(entry, buttons, besides) {
    const measure = () => entry.el.style.setProperty('--swipe', -(buttons.offsetWidth + besides) + 'px');
    if (buttons.isConnected) {
      measure();
    } else {
      requestAnimationFrame(measure);
    }
    entry.el.classList.add('swiped');
  }

  // Reordering: the handle drags the row; where it is dropped names the row it moves to.
  function startRowDrag(event, entry) {
    event.preventDefault();
    event.stopPropagation();
    const handle = event.currentTarget;
    handle.setPointerCapture(event.pointerId);
    const startY = event.clientY;
    entry.el.classList.add('cell-dragging');
    const move = (moveEvent) => {
      entry.el.style.transform = `translateY(${inPoints(moveEvent.clientY - startY)}px)`;
    };
    const drop = (upEvent) => {
      handle.removeEventListener('pointermove', move);
      handle.removeEventListener('pointerup', drop);
      handle.removeEventListener('pointercancel', drop);
      entry.el.classList.remove('cell-dragging');
      entry.el.style.transform = '';
      const target = rowAt(entry, upEvent.clientY);
      if (target && target !== entry.node.indexPath.join(',')) {
        const [toSection, toRow] = target.split(',').map(Number);
        send({ type: 'move', id: Number(entry.id), toSection, toRow });
      }
    };
    handle.addEventListener('pointermove', move);
    handle.addEventListener('pointerup', drop);
    handle.addEventListener('pointercancel', drop);
  }

  function rowAt(entry, clientY) {
    const rows = Array.from(entry.el.parentElement.children).filter((el) => el.dataset.indexPath);
    for (const row of rows) {
      const box = row.getBoundingClientRect();
      if (clientY >= box.top && clientY < box.bottom) {
        return row.dataset.indexPath;
      }
    }
    return null;
  }

  // ---- Custom drawing: the display list replayed on a canvas ----

  function drawDisplayList(entry, node, commands) {
    const [, , width, height] = node.frame;
    const scale = window.devicePixelRatio || 1;
    const canvas = element('canvas', 'drawing', entry.face);
    canvas.width = Math.ceil(width * scale);
    canvas.height = Math.ceil(height * scale);
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    // Drawn by the processor: these small pictures are ready sooner than on a graphics context
    // made for them first.
    const context = canvas.getContext('2d', { willReadFrequently: true });
    const replay = () => {
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.clearRect(0, 0, canvas.width, canvas.height);
      context.scale(scale, scale);
      replayCommands(context, commands, () => {
        if (canvas.isConnected) replay();
      });
    };
    replay();
  }

  function picture(hash, onLoad) {
    let entry = pictures.get(hash);
    if (!entry) {
      const image = new Image();
      entry = { image, waiting: [] };
      image.onload = () => entry.waiting.splice(0).forEach((callback) => callback());
      image.src = imageSource('/api/image/' + hash);
      pictures.set(hash, entry);
    }
    if (!entry.image.complete) {
      entry.waiting.push(onLoad);
      return null;
    }
    return entry.image;
  }

  function replayCommands(context, commands, redraw) {
    let depth = 0;
    let waiting = false;
    const beginPath = () => context.beginPath();
    for (const command of commands) {
      switch (command.op) {
        case 'save':
          context.save();
          depth += 1;
          break;
        case 'restore':
          if (depth > 0) {
            context.restore();
            depth -= 1;
          }
          break;
        case 'translate':
          context.translate(command.x, command.y);
          break;
        case 'scale':
          context.scale(command.x, command.y);
          break;
        case 'setFillColor':
          context.fillStyle = command.color;
          break;
        case 'setStrokeColor':
          context.strokeStyle = command.color;
          break;
        case 'setLineWidth':
          context.lineWidth = command.width;
          break;
        case 'setLineCap':
          context.lineCap = command.cap;
          break;
        case 'setLineJoin':
          context.lineJoin = command.join;
          break;
        case 'setLineDash':
          context.setLineDash(command.lengths || []);
          context.lineDashOffset = command.phase || 0;
          break;
        case 'beginPath':
          beginPath();
          break;
        case 'moveTo':
          context.moveTo(command.x, command.y);
          break;
        case 'lineTo':
          context.lineTo(command.x, command.y);
          break;
        case 'curveTo':
          context.bezierCurveTo(command.cp1x, command.cp1y, command.cp2x, command.cp2y, command.x, command.y);
          break;
        case 'arc':
          context.arc(command.x, command.y, command.radius, command.startAngle, command.endAngle, !command.clockwise);
          break;
        case 'closePath':
          context.closePath();
          break;
        case 'rect':
          context.rect(command.x, command.y, command.width, command.height);
          break;
        case 'roundedRect':
          roundedRect(context, command);
          break;
        case 'fill':
          context.fill('nonzero');
          beginPath();
          break;
        case 'stroke':
          context.stroke();
          beginPath();
          break;
        case 'fillAndStroke':
          context.fill('nonzero');
          context.stroke();
          beginPath();
          break;
        case 'clip':
          context.clip('nonzero');
          beginPath();
          break;
        case 'fillRect':
          context.fillRect(command.x, command.y, command.width, command.height);
          break;
        case 'strokeRect':
          context.strokeRect(command.x, command.y, command.width, command.height);
          break;
        case 'text':
          drawCanvasText(context, command);
          break;
        case 'image': {
          const image = picture(command.image, () => {
            if (!waiting) return;
            waiting = false;
            redraw();
          });
          if (image) {
            context.drawImage(image, command.x, command.y, command.width, command.height);
          } else {
            waiting = true;
          }
          break;
        }
        case 'linearGradient':
          fillGradient(context, command);
          break;
        default:
          break;
      }
    }
    while (depth > 0) {
      context.restore();
      depth -= 1;
    }
  }

  function roundedRect(context, { x, y, width, height, radius }) {
    const r = Math.max(0, Math.min(radius, width / 2, height / 2));
    context.moveTo(x + r, y);
    context.lineTo(x + width - r, y);
    context.arcTo(x + width, y, x + width, y + r, r);
    context.lineTo(x + width, y + height - r);
    context.arcTo(x + width, y + height, x + width - r, y + height, r);
    context.lineTo(x + r, y + height);
    context.arcTo(x, y + height, x, y + height - r, r);
    context.lineTo(x, y + r);
    context.arcTo(x, y, x + r, y, r);
    context.closePath();
  }

  function drawCanvasText(context, command) {
    const fill = context.fillStyle;
    context.font = command.font;
    context.fillStyle = command.color;
    context.textAlign = command.align || 'left';
    context.textBaseline = 'alphabetic';
    context.fillText(command.text, command.x, command.y);
    context.fillStyle = fill;
  }

  function fillGradient(context, command) {
    const colors = command.colors || [];
    if (colors.length === 0) {
      return;
    }
    const fill = context.fillStyle;
    if (colors.length === 1) {
      context.fillStyle = colors[0];
    } else {
      const gradient = context.createLinearGradient(0, command.y, 0, command.y + command.height);
      colors.forEach((color, index) => gradient.addColorStop(index / (colors.length - 1), color));
      context.fillStyle = gradient;
    }
    context.fillRect(command.x, command.y, command.width, command.height);
    context.fillStyle = fill;
  }

  // ---- Scrolling ----

  // Sizes first, for every scroller, then scroll positions: the page lays itself out once.
  function sizeScroller(entry, node) {
    const [, , width, height] = node.frame;
    const [top, left, bottom, right] = node.contentInset || [0, 0, 0, 0];
    const [contentWidth, contentHeight] = node.contentSize || [width, height];
    entry.sizer.style.width = Math.max(0, contentWidth + left + right) + 'px';
    entry.sizer.style.height = Math.max(0, contentHeight + top + bottom) + 'px';
    entry.kids.style.left = left + 'px';
    entry.kids.style.top = top + 'px';
    entry.insets = { top, left };
    const locked = node.scrollEnabled === false;
    entry.scroller.classList.toggle('locked', locked);
    entry.scrollsAlong = {
      x: !locked && contentWidth + left + right > width + 0.5,
      y: !locked && contentHeight + top + bottom > height + 0.5,
    };
  }

  // A finger drags the content of a scroll view along the ways it scrolls, and along those of the
  // scroll views around it, which take the drag on where the inner one cannot move; every other
  // drag on it is the program's (a swipe across a list, a drag of a row).
  function letFingerScroll(entry) {
    let [x, y] = [false, false];
    for (const around of ancestors(entry)) {
      x = x || Boolean(around.scrollsAlong?.x);
      y = y || Boolean(around.scrollsAlong?.y);
    }
    entry.scroller.style.touchAction = [x ? 'pan-x' : '', y ? 'pan-y' : ''].join(' ').trim() || 'none';
  }

  // The program may set an offset the browser's scroller cannot take, before the content's start
  // or past its end (a graph holds its first or last point at one place): the scroller goes as
  // far as it can and the content is moved the rest of the way, so the page shows the offset set.
  function syncScroll(entry, node) {
    const { top, left } = entry.insets;
    const [offsetX, offsetY] = node.contentOffset || [0, 0];
    const settling = performance.now() - entry.userScrollAt < SCROLL_SETTLE_MS;
    const reporting = outbox.some((item) => item.event.type === 'scroll' && String(item.event.id) === entry.id);
    if (settling || reporting || entry.reportTimer) {
      return;
    }
    const scroller = entry.scroller;
    const wantedX = withinReach(offsetX + left, scroller.scrollWidth - scroller.clientWidth);
    const wantedY = withinReach(offsetY + top, scroller.scrollHeight - scroller.clientHeight);
    moveContentBeyond(entry, offsetX + left - wantedX, offsetY + top - wantedY);
    if (Math.abs(scroller.scrollLeft - wantedX) > 1 || Math.abs(scroller.scrollTop - wantedY) > 1) {
      entry.expectedScroll = { x: wantedX, y: wantedY };
      scroller.scrollLeft = wantedX;
      scroller.scrollTop = wantedY;
    }
  }

  function withinReach(position, farthest) {
    return Math.min(Math.max(0, farthest), Math.max(0, position));
  }

  // The part of the program's offset beyond what the scroller reaches.
  function moveContentBeyond(entry, x, y) {
    entry.beyond = { x, y };
    entry.kids.style.transform = x || y ? `translate(${-x}px, ${-y}px)` : '';
  }

  const INDICATOR_SHOWN_MS = 800;
  const INDICATOR_INSET = 2;
  const INDICATOR_SHORTEST = 36;

  // How far the element reaches past the bottom (or the right) of the nearest box that clips it,
  // so a bar along that edge is drawn where it can be seen.
  function hiddenBeyond(el, bottom) {
    for (let box = el.parentElement; box && box.id !== 'screen'; box = box.parentElement) {
      const style = getComputedStyle(box);
      if ((bottom ? style.overflowY : style.overflowX) === 'visible') continue;
      const inner = el.getBoundingClientRect();
      const outer = box.getBoundingClientRect();
      const scale = bottom ? el.offsetHeight / (inner.height || 1) : el.offsetWidth / (inner.width || 1);
      return Math.max(0, (bottom ? inner.bottom - outer.bottom : inner.right - outer.right) * scale);
    }
    return 0;
  }

  // While the content moves, and a moment after, a bar on each axis the view shows an indicator
  // for tells where the visible part lies in the content.
  function showScrollIndicators(entry) {
    const node = entry.node;
    if (!node) return;
    const scroller = entry.scroller;
    const axes = [
      [true, node.showsHorizontalScrollIndicator, scroller.clientWidth, scroller.scrollWidth, scroller.scrollLeft],
      [false, node.showsVerticalScrollIndicator, scroller.clientHeight, scroller.scrollHeight, scroller.scrollTop],
    ];
    for (const [horizontal, shows, visible, content, offset] of axes) {
      const name = horizontal ? 'horizontal' : 'vertical';
      let bar = entry.el.querySelector(`:scope > .scroll-indicator.${name}`);
      if (!shows || content <= visible + 1) {
        bar?.remove();
        continue;
      }
      bar = bar || element('div', 'scroll-indicator ' + name, entry.el);
      const track = visible - 2 * INDICATOR_INSET;
      const length = Math.max(INDICATOR_SHORTEST, track * visible / content);
      const along = INDICATOR_INSET + (track - length) * Math.min(1, Math.max(0, offset / (content - visible)));
      bar.style[horizontal ? 'left' : 'top'] = along + 'px';
      bar.style[horizontal ? 'width' : 'height'] = length + 'px';
      bar.style[horizontal ? 'bottom' : 'right'] = INDICATOR_INSET + hiddenBeyond(entry.el, horizontal) + 'px';
      bar.classList.add('shown');
    }
    clearTimeout(entry.indicatorTimer);
    entry.indicatorTimer = setTimeout(() => {
      entry.el.querySelectorAll(':scope > .scroll-indicator').forEach((bar) => bar.classList.remove('shown'));
    }, INDICATOR_SHOWN_MS);
  }

  function userScrolled(entry) {
    const scroller = entry.scroller;
    const expected = entry.expectedScroll;
    if (expected && Math.abs(scroller.scrollLeft - expected.x) <= 1 && Math.abs(scroller.scrollTop - expected.y) <= 1) {
      entry.expectedScroll = null;
      return;
    }
    entry.expectedScroll = null;
    entry.userScrollAt = performance.now();
    // The person's scroll brings the content back within the scroller's reach, as the program's
    // own scroll view takes a drag.
    moveContentBeyond(entry, 0, 0);
    if (entry.reportTimer) {
      return;
    }
    entry.reportTimer = setTimeout(() => {
      entry.reportTimer = null;
      send({ type: 'scroll', id: Number(entry.id), ...offsetOf(entry) });
    }, SCROLL_REPORT_MS);
  }

  function offsetOf(entry) {
    const insets = entry.insets || { top: 0, left: 0 };
    const beyond = entry.beyond || { x: 0, y: 0 };
    return {
      x: entry.scroller.scrollLeft - insets.left + beyond.x,
      y: entry.scroller.scrollTop - insets.top + beyond.y,
    };
  }

  // What the person sees is what the program must judge an event by: scrolls of the views
  // around the target that the program has not heard of yet (the browser brings a focused
  // field into view, a report may still wait for its timer) go out first, outermost first.
  function reportScrollsAround(id) {
    const pending = [];
    for (let current = entries.get(id); current; current = entries.get(current.parentId)) {
      if (!current.scroller) continue;
      const { x, y } = offsetOf(current);
      const [knownX, knownY] = current.node.contentOffset || [0, 0];
      const waiting = Boolean(current.reportTimer);
      clearTimeout(current.reportTimer);
      current.reportTimer = null;
      if (waiting || Math.abs(x - knownX) > 1 || Math.abs(y - knownY) > 1) {
        pending.unshift({ type: 'scroll', id: Number(current.id), x, y });
      }
    }
    pending.forEach((scroll) => send(scroll));
  }

  // ---- Touches: taps, long presses, swipes and pans on the views ----
  // A touch goes to the deepest view under the pointer with the point in its own coordinates;
  // the program finds what reacts to it, as the platform's hit testing does.

  function isTappable(node, kind) {
    if (node.enabled === false) {
      return false;
    }
    if (['button', 'cell', 'textField', 'textView', 'searchBar', 'switch', 'segmented', 'pageControl'].includes(kind)) {
      return true;
    }
    return Array.isArray(node.gestures) && node.gestures.includes('tap');
  }

  function entryOf(target) {
    const el = target instanceof Element ? target.closest('.node') : null;
    return el && screen.contains(el) ? entries.get(el.dataset.id) : null;
  }

  function ancestors(entry) {
    const chain = [];
    for (let current = entry; current; current = entries.get(current.parentId)) {
      chain.push(current);
    }
    return chain;
  }

  function hasGesture(entry, kind) {
    return Array.isArray(entry.node.gestures) && entry.node.gestures.includes(kind);
  }

  // In the view's own points, also where the page shows it scaled (the whole device in a small
  // window, the preview's card); a scroll view's content lies where the page shows it scrolled,
  // which the program may not know yet.
  function pointIn(entry, clientX, clientY) {
    const box = entry.el.getBoundingClientRect();
    const scrolled = entry.scroller ? offsetOf(entry) : null;
    const [offsetX, offsetY] = scrolled ? [scrolled.x, scrolled.y] : entry.node.contentOffset || [0, 0];
    const [, , width, height] = entry.node.frame;
    const scaleX = box.width > 0 && width > 0 ? width / box.width : 1;
    const scaleY = box.height > 0 && height > 0 ? height / box.height : 1;
    return { x: (clientX - box.left) * scaleX + offsetX, y: (clientY - box.top) * scaleY + offsetY };
  }

  // Tabs, the back button and alert buttons are named by what they are; other touches by the view.
  function tapEvent(entry, clientX, clientY) {
    const chain = ancestors(entry);
    const button = chain.find((candidate) => candidate.kind === 'button');
    const holder = button && entries.get(button.parentId);
    if (holder && holder.kind === 'tabBar') {
      const index = (holder.node.items || []).findIndex((item) => String(item.id) === button.id);
      if (index >= 0) {
        return { type: 'tab', id: Number(holder.id), index };
      }
    }
    if (holder && holder.kind === 'navigationBar' && button.node.accessibilityIdentifier === 'back') {
      return { type: 'back', id: Number(holder.id) };
    }
    const alert = button && chain.find((candidate) => candidate.node.type === 'Alert');
    if (alert) {
      const index = (alert.node.actions || []).findIndex((action) => String(action.id) === button.id);
      if (index >= 0) {
        return { type: 'alertAction', id: Number(alert.id), index };
      }
    }
    return Object.assign({ type: 'tap', id: Number(entry.id) }, pointIn(entry, clientX, clientY));
  }

  function onClick(event) {
    if (state.clickSuppressedBy) {
      state.clickSuppressedBy = null;
      return;
    }
    // The click that ends a drag of the reorder handle is no tap on the row.
    if (event.target.closest('input, textarea, select, .reorder, .wheel')) {
      return;
    }
    const entry = entryOf(event.target);
    if (!entry || heldAt(event.clientX, event.clientY)) {
      return;
    }
    if (state.deleteConfirmation) {
      state.deleteConfirmation = null;
      show(state.tree, state.version);
      return;
    }
    if (previewWithActions(state.tree) && !isPreviewAction(entry)) {
      send({ type: 'dismissPreview' }, { quiet: true });
      return;
    }
    if (entry.node.enabled === false && 'selected' in entry.node) {
      return;
    }
    // The tap is where the click was; whether it goes is decided when its turn comes: an answer
    // still awaited may start a slide under the click.
    const { clientX, clientY } = event;
    const madeAt = performance.now();
    const tap = tapEvent(entry, clientX, clientY);
    reportScrollsAround(entry.id);
    send(() => clickAfterHolds(tap, clientX, clientY, madeAt));
  }

  function onContextMenu(event) {
    const entry = entryOf(event.target);
    if (!entry) {
      return;
    }
    event.preventDefault();
    // A finger held down is a long press already (onPointerDown); the menu a phone's browser
    // offers for it is no right click.
    if (gesture.active && gesture.active.byFinger) {
      return;
    }
    const chain = ancestors(entry);
    const cell = chain.find((candidate) => candidate.kind === 'cell');
    if (cell && !chain.some((candidate) => hasGesture(candidate, 'longPress'))) {
      send({ type: 'swipeRow', id: Number(cell.id) });
      return;
    }
    const point = pointIn(entry, event.clientX, event.clientY);
    send({ type: 'longPress', id: Number(entry.id), commit: true, ...point }, { quiet: true });
  }

  // The preview shown, when it offers actions: it stays open until one of them is chosen or the
  // background is tapped.
  function previewWithActions(tree) {
    let found = null;
    const visit = (node) => {
      if (isPreviewLayer(node) && contains(node, 'PreviewActions')) {
        found = node;
      }
      (node.children || []).forEach(visit);
    };
    if (tree) visit(tree);
    return found;
  }

  function isPreviewAction(entry) {
    return ancestors(entry).some((candidate) => candidate.node.type === 'PreviewActions');
  }

  function contains(node, type) {
    return node.type === type || (node.children || []).some((child) => contains(child, type));
  }

  function isPreviewLayer(node) {
    return node.type === 'PresentationLayer' && node.style === 'overFullScreen' && node.transition === 'crossDissolve';
  }

  function previewLayers(tree) {
    let count = 0;
    const visit = (node) => {
      if (isPreviewLayer(node)) {
        count += 1;
      }
      (node.children || []).forEach(visit);
    };
    if (tree) visit(tree);
    return count;
  }

  const gesture = { active: null };

  // A text field takes a held press only where its view reacts to one (a menu of its own); the
  // browser keeps every other press on a field.
  function fieldTakingLongPress(target) {
    const field = target.closest('input, textarea');
    const entry = field && entryOf(field);
    return entry && hasGesture(entry, 'longPress') ? entry : null;
  }

  function onPointerDown(event) {
    const field = fieldTakingLongPress(event.target);
    if (event.button !== 0 || (!field && event.target.closest('input, textarea, select, .reorder, .wheel'))) {
      return;
    }
    const entry = field || entryOf(event.target);
    if (!entry) {
      return;
    }
    const pressed = ancestors(entry).find((candidate) => candidate.kind === 'button');
    if (pressed) {
      pressed.el.classList.add('pressed');
    }
    const active = {
      x: event.clientX, y: event.clientY, entry, field: Boolean(field), byFinger: event.pointerType !== 'mouse', pressed,
      timer: null, done: false, pressedAt: 0,
    };
    active.timer = setTimeout(() => {
      active.done = true;
      active.pressedAt = performance.now();
      state.clickSuppressedBy = active;
      const layers = previewLayers(state.tree);
      active.previewShown = () => previewLayers(state.tree) > layers;
      send(Object.assign({ type: 'longPress', id: Number(entry.id) }, pointIn(entry, active.x, active.y)),
        { quiet: true });
    }, LONG_PRESS_MS);
    gesture.active = active;
  }

  function onPointerMove(event) {
    const active = gesture.active;
    if (!active || active.done) {
      return;
    }
    const dx = inPoints(event.clientX - active.x);
    const dy = inPoints(event.clientY - active.y);
    if (Math.abs(dx) > PAN_DISTANCE || Math.abs(dy) > PAN_DISTANCE) {
      clearTimeout(active.timer);
    }
    if (active.field) {
      return;
    }
    const chain = ancestors(active.entry);
    if (chain.some((candidate) => hasGesture(candidate, 'pan')) || Math.abs(dx) < SWIPE_DISTANCE ||
      Math.abs(dx) < 2 * Math.abs(dy)) {
      return;
    }
    const direction = dx < 0 ? 'left' : 'right';
    const cell = chain.find((candidate) => candidate.kind === 'cell');
    active.done = true;
    state.clickSuppressedBy = active;
    if (chain.some((candidate) => hasGesture(candidate, 'swipe'))) {
      const point = pointIn(active.entry, active.x, active.y);
      send({ type: 'swipe', id: Number(active.entry.id), direction, ...point });
    } else if (cell && direction === 'left') {
      send({ type: 'swipeRow', id: Number(cell.id) });
    }
  }

  // A long press held on shows a preview where the screen offers one: letting go closes it,
  // holding on for a while opens it, as pressing harder would. A preview with actions stays open.
  function finishPreview(active) {
    const held = performance.now() - active.pressedAt;
    send(() => {
      if (!active.previewShown() || previewWithActions(state.tree)) {
        return null;
      }
      return { type: held >= POP_AFTER_MS ? 'commitPreview' : 'dismissPreview' };
    }, { quiet: true });
  }

  function onPointerUp(event) {
    const active = gesture.active;
    gesture.active = null;
    if (!active) {
      return;
    }
    clearTimeout(active.timer);
    // A drag released beyond the screen, or one the browser cancels, ends with no click. A mouse's
    // click comes in the task of its release; a touch's may come later, before the next press.
    if (event.pointerType === 'mouse') {
      setTimeout(() => {
        if (state.clickSuppressedBy === active) {
          state.clickSuppressedBy = null;
        }
      });
    }
    if (active.field) {
      return;
    }
    if (active.pressed) {
      active.pressed.el.classList.remove('pressed');
    }
    if (active.pressedAt) {
      finishPreview(active);
      return;
    }
    // A cancelled pointer tells no place where it ended: the gesture ends with no pan.
    if (event.type === 'pointercancel') {
      return;
    }
    const dx = inPoints(event.clientX - active.x);
    const dy = inPoints(event.clientY - active.y);
    if (active.done || (Math.abs(dx) <= PAN_DISTANCE && Math.abs(dy) <= PAN_DISTANCE)) {
      return;
    }
    state.clickSuppressedBy = active;
    const panned = ancestors(active.entry).find((candidate) => hasGesture(candidate, 'pan'));
    if (panned) {
      send({ type: 'pan', id: Number(panned.id), x: dx, y: dy });
    }
  }

  // A double tap goes to the nearest view that takes one (a field's edit menu, say).
  function onDoubleClick(event) {
    const entry = entryOf(event.target);
    const taker = entry && ancestors(entry).find((candidate) => hasGesture(candidate, 'doubleTap'));
    if (taker) {
      event.preventDefault();
      send({ type: 'doubleTap', id: Number(taker.id) });
    }
  }

  screen.addEventListener('click', onClick);
  screen.addEventListener('dblclick', onDoubleClick);
  screen.addEventListener('contextmenu', onContextMenu);
  screen.addEventListener('pointerdown', onPointerDown);
  window.addEventListener('pointermove', onPointerMove);
  window.addEventListener('pointerup', onPointerUp);
  window.addEventListener('pointercancel', onPointerUp);
  // Only the click of the gesture that suppressed it is no tap.
  window.addEventListener('pointerdown', () => {
    state.clickSuppressedBy = null;
  }, true);

  // For the browser tests, the console and the developer panel: the tree shown, events, waiting
  // until the events sent have been answered, and hearing of each update message.
  window.kelvaro = {
    send,
    idle,
    reload: loadTree,
    tree: () => state.tree,
    version: () => state.version,
    onUpdate: (listener) => updateListeners.push(listener),
  };

  if (!token) {
    setStatus('Open the address kelvaro printed: it carries the token.', true);
    return;
  }
  loadTree();
  listenForUpdates();
})();
