// The device's side of the page: plays the sounds, vibrations, haptics and speech the program
// asks for, shows notification banners over the screen, and tells the program when the page is
// hidden (the application goes to the background) or shown again (it becomes active).
'use strict';

(() => {
  const token = new URLSearchParams(location.search).get('token') || '';
  const banners = document.getElementById('banners');

  const BANNER_MS = 6000;
  const HAPTIC_PATTERNS = { success: [20, 60, 20], warning: [40, 80, 40], error: [60, 60, 60, 60, 60] };

  const state = {
    last: null,
    fetching: null,
    // Every output handled, for the browser tests.
    handled: [],
  };

  function withToken(path) {
    return path + (path.includes('?') ? '&' : '?') + 'token=' + encodeURIComponent(token);
  }

  function playSound(name) {
    if (!name) {
      return;
    }
    const audio = new Audio(withToken('/api/sound/' + encodeURIComponent(name)));
    audio.play().catch(() => {});
  }

  function vibrate(pattern) {
    if (navigator.vibrate) {
      navigator.vibrate(pattern);
    }
  }

  function speak(details) {
    if (!window.speechSynthesis) {
      return;
    }
    const utterance = new SpeechSynthesisUtterance(details.text);
    if (details.language) {
      utterance.lang = details.language;
      const voice = speechSynthesis.getVoices().find((candidate) => candidate.lang === details.language);
      if (voice) {
        utterance.voice = voice;
      }
    }
    speechSynthesis.speak(utterance);
  }

  function showBanner(details) {
    const banner = document.createElement('div');
    banner.className = 'banner';
    banner.setAttribute('role', 'alert');
    const app = document.createElement('div');
    app.className = 'banner-app';
    app.textContent = 'KELVARO';
    banner.appendChild(app);
    if (details.title) {
      const title = document.createElement('div');
      title.className = 'banner-title';
      title.textContent = details.title;
      banner.appendChild(title);
    }
    const body = document.createElement('div');
    body.className = 'banner-body';
    body.textContent = details.body;
    banner.appendChild(body);
    banners.appendChild(banner);
    banner.addEventListener('click', () => banner.remove());
    setTimeout(() => banner.remove(), BANNER_MS);
    playSound(details.sound);
  }

  function perform(output) {
    const details = output.details;
    switch (output.kind) {
      case 'sound': playSound(details.name); break;
      case 'vibration': vibrate(400); break;
      case 'haptic': vibrate(HAPTIC_PATTERNS[details.type] || 30); break;
      case 'speech': speak(details); break;
      case 'speechStopped': if (window.speechSynthesis) speechSynthesis.cancel(); break;
      case 'banner': showBanner(details); break;
      default: break;
    }
    state.handled.push(output);
  }

  // The first answer only marks where the page starts: what was played before it is not replayed.
  async function fetchOutputs() {
    const response = await fetch(withToken('/api/outputs?after=' + (state.last === null ? 0 : state.last)),
      { cache: 'no-store' });
    if (!response.ok) {
      return;
    }
    const answer = await response.json();
    if (state.last !== null) {
      answer.outputs.filter((output) => output.sequence > state.last).forEach(perform);
    }
    state.last = Math.max(state.last || 0, answer.last);
  }

  function catchUp() {
    if (!state.fetching) {
      state.fetching = fetchOutputs().catch(() => {}).finally(() => { state.fetching = null; });
      return state.fetching;
    }
    return state.fetching.then(catchUp);
  }

  function reportVisibility() {
    fetch('/api/lifecycle', {
      method: 'POST',
      headers: { 'X-Kelvaro-Token': token, 'Content-Type': 'application/json' },
      body: JSON.stringify({ event: document.hidden ? 'background' : 'active' }),
    }).catch(() => {});
  }

  if (!token || !window.kelvaro) {
    return;
  }
  document.addEventListener('visibilitychange', reportVisibility);
  window.kelvaro.onUpdate(catchUp);
  catchUp();
  // For the browser tests: the outputs the page has played or shown.
  window.kelvaro.outputs = () => state.handled.slice();
})();
