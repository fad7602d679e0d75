// The page's part of playing on a phone: nothing of the page moves under the fingers (no scroll, zoom,
// selection or menu), the first tap asks for full screen and a landscape lock where the browser allows and
// lets the sound play, and the game learns the screen's safe-area insets whenever they may have changed.
(function () {
  'use strict';

  const canvas = document.getElementById('canvas');
  const probe = document.getElementById('safe-area-probe');
  const game = () => window.Module || {};

  // --- nothing of the page under the fingers ---
  const stop = (e) => e.preventDefault();
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('dragstart', stop);
  // Pinch and double-tap zoom (the gesture events are Safari's).
  document.addEventListener('gesturestart', stop);
  document.addEventListener('gesturechange', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('wheel', (e) => e.ctrlKey && e.preventDefault(), { passive: false });

  // --- the first tap: full screen, landscape, sound ---
  const standalone =
    (window.matchMedia && window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches) ||
    window.navigator.standalone === true;

  async function fullScreenLandscape() {
    const root = document.documentElement;
    try {
      if (!standalone && !document.fullscreenElement && root.requestFullscreen)
        await root.requestFullscreen({ navigationUI: 'hide' });
    } catch (e) {
      // Refused (an embedded page, a browser without it): the game plays in the page as it is.
    }
    try {
      if (screen.orientation && screen.orientation.lock) await screen.orientation.lock('landscape');
    } catch (e) {
      // Most browsers lock only in full screen, some never: the turn card asks the player instead.
    }
  }

  // Browsers start sound only after a gesture. Every audio context the page makes is kept (this script runs
  // before the game's), so one made after the first tap is started by the next gesture.
  const contexts = [];
  const Native = window.AudioContext || window.webkitAudioContext;
  if (Native) {
    const Tracked = class extends Native {
      constructor(...args) {
        super(...args);
        contexts.push(this);
      }
    };
    window.AudioContext = Tracked;
    if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
  }
  function unlockSound() {
    for (const ctx of contexts) if (ctx.state === 'suspended') ctx.resume().catch(() => {});
    return contexts.length > 0 && contexts.every((ctx) => ctx.state === 'running');
  }

  let tapped = false;
  function onGesture(e) {
    if (unlockSound() && tapped) {
      for (const t of ['pointerdown', 'touchend', 'keydown']) document.removeEventListener(t, onGesture, true);
    }
    if (tapped || e.type === 'keydown') return;
    tapped = true;
    // A mouse click on a desktop page keeps the window as it is; a finger asks for the phone's full screen.
    if (e.pointerType === 'touch' || e.type === 'touchend') fullScreenLandscape();
  }
  for (const t of ['pointerdown', 'touchend', 'keydown']) document.addEventListener(t, onGesture, true);

  // --- safe-area insets, in CSS pixels (the game scales them to its drawable) ---
  let last = '';
  function passInsets() {
    // The exported function exists before the program's runtime does: it may be called only once the
    // runtime has started (calledRun), until then the insets wait for the next try.
    const set = game()._ff_set_safe_area;
    if (!probe || typeof set !== 'function' || !game().calledRun) return;
    const s = getComputedStyle(probe);
    const px = (v) => Math.max(0, parseFloat(v) || 0);
    const insets = [px(s.paddingLeft), px(s.paddingTop), px(s.paddingRight), px(s.paddingBottom)];
    const key = insets.join(',');
    if (key === last) return;
    last = key;
    set(insets[0], insets[1], insets[2], insets[3]);
  }
  window.addEventListener('resize', passInsets);
  window.addEventListener('orientationchange', () => setTimeout(passInsets, 100));
  if (screen.orientation) screen.orientation.addEventListener('change', passInsets);
  // Until the game runs, and whenever the browser moves its bars without a resize.
  setInterval(passInsets, 1000);

  if (canvas) canvas.addEventListener('pointerdown', () => canvas.focus({ preventScroll: true }));
  window.fossilfaresPage = { passInsets, unlockSound };
})();
