// The page's side of the browser build: the device the game is told it runs on, the player's
// files in the browser's storage (written by one tab at a time), the loading bar, fetched
// resources, alerts, links and sharing, the back gesture, and the page's own notices (another
// tab plays, a turned phone).
'use strict';

(function () {
  const DOCUMENTS = '/documents';
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const label = loading.querySelector('.label');

  // The device family the game lays itself out for, as its simulator names them.
  function model() {
    const agent = navigator.userAgent || '';
    if (/iPhone|iPod/.test(agent)) return 'iPhone';
    // iPads ask for desktop pages and then say Macintosh; their touch gives them away.
    if (/iPad/.test(agent) || (/Macintosh/.test(agent) && navigator.maxTouchPoints > 1)) return 'iPad';
    if (/Android/.test(agent)) return 'Android';
    return 'Mac';
  }

  function pixels() {
    const ratio = window.devicePixelRatio || 1;
    return Math.round(window.innerWidth * ratio) + 'x' + Math.round(window.innerHeight * ratio);
  }

  // Development builds (./tessiva web --dev) take more of the game's command line from the
  // address: ?arg=--simulator&arg=... The shipped page takes none, and no address ever names
  // another documents folder than the page's own.
  const DEVELOPMENT = false;
  function extraArguments() {
    if (!DEVELOPMENT) return [];
    const given = new URLSearchParams(window.location.search).getAll('arg'), kept = [];
    for (let i = 0; i < given.length; ++i) {
      if (given[i] === '--documents') { ++i; continue; }
      if (given[i].startsWith('--documents=')) continue;
      kept.push(given[i]);
    }
    return kept;
  }

  // The page's own texts speak the page's language as the game does (the browser's first
  // preference, by its two letters); the build puts the game's translations of them into the
  // page, and a text without one stays English.
  const PAGE_TEXTS = (window.tessivaBuild && window.tessivaBuild.texts) || {};
  function pageLanguage() {
    const language = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    return language.slice(0, 2).toLowerCase();
  }
  function translated(text) {
    const entry = Object.prototype.hasOwnProperty.call(PAGE_TEXTS, text) ? PAGE_TEXTS[text] : null;
    const language = pageLanguage();
    return entry && Object.prototype.hasOwnProperty.call(entry, language) && typeof entry[language] === 'string'
      ? entry[language] : text;
  }
  // The page says which language it is in, so the browser draws each text with that language's forms.
  function textLanguage() {
    const language = pageLanguage();
    return Object.keys(PAGE_TEXTS).some(function (text) {
      return Object.prototype.hasOwnProperty.call(PAGE_TEXTS[text], language);
    }) ? language : 'en';
  }
  document.documentElement.lang = textLanguage();
  label.textContent = translated('Loading');

  function progress(done, total) {
    fill.style.width = total > 0 ? Math.min(100, (100 * done) / total) + '%' : '0';
  }

  // One copy to the browser's storage at a time; a write during one asks for another after it.
  // Only the tab that holds the documents writes them, and a copy never overlaps another tab's
  // load of them.
  let syncing = false, again = false;
  function syncDocuments() {
    if (!documents.held) return;
    if (syncing) { again = true; return; }
    syncing = true;
    exclusively(function (finished) {
      if (!documents.held) { syncing = again = false; finished(); return; }
      FS.syncfs(false, function (error) {
        syncing = false;
        finished();
        if (error) console.error('documents: cannot store', error);
        if (again) { again = false; syncDocuments(); }
      });
    });
  }

  // One writer for the player's files, whichever tabs hold the page: the first tab holds a lock
  // for as long as it lives and plays; a later one waits, saying so, and plays when the first
  // closes or when the player takes the game over. A tab that has been taken over stops writing
  // at once and says so; taking the game back reloads it, so it plays on what was written last.
  const LOCK = 'tessiva3-documents', WRITING = 'tessiva3-documents-writing', TAKE_OVER = 'tessiva3-take-over';
  const documents = { held: !navigator.locks, waiting: null };

  // Runs work(finished) while no other tab copies or loads the documents.
  function exclusively(work) {
    if (!navigator.locks) { work(function () {}); return; }
    navigator.locks.request(WRITING, function () {
      return new Promise(function (resolve) { work(resolve); });
    }).catch(function (error) { console.error('documents: ' + error.message); });
  }

  // Holds the lock (taking it from the tab that has it when `take`), then calls granted().
  function holdDocuments(take, granted) {
    const options = take ? { steal: true } : {};
    if (!take) { documents.waiting = new AbortController(); options.signal = documents.waiting.signal; }
    navigator.locks.request(LOCK, options, function () {
      documents.held = true;
      documents.waiting = null;
      granted();
      return new Promise(function () {});  // held for the page's life
    }).catch(function (error) {
      if (error.name !== 'AbortError') console.error('documents: ' + error.message);
      // Taken by another tab while held; a wait given up for a take-over is no loss.
      if (documents.held) lostDocuments();
    });
  }

  // Whether this load is a take-back asked for before the reload (asked once).
  function takingOver() {
    try {
      const asked = sessionStorage.getItem(TAKE_OVER);
      sessionStorage.removeItem(TAKE_OVER);
      return !!asked;
    } catch (ignored) {
      return false;
    }
  }

  // Calls loaded() once this tab holds the documents and has read them from the browser's storage.
  function claimDocuments(loaded) {
    let claimed = false;
    function load() {
      if (claimed) return;
      claimed = true;
      exclusively(function (finished) {
        FS.syncfs(true, function (error) {
          finished();
          if (error) console.error('documents: cannot load', error);
          closeNotice('documents');
          loaded();
        });
      });
    }
    if (!navigator.locks) { load(); return; }
    if (takingOver()) {
      holdDocuments(true, load);
      return;
    }
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (!lock) return false;
      documents.held = true;
      load();
      return new Promise(function () {});
    }).then(function (free) {
      if (free !== false) return;
      // Another tab plays: wait for it to close, or for the player to take the game over.
      holdDocuments(false, load);
      showNotice('documents', translated('The game is open in another tab'),
        translated('Your progress is kept there. Play here instead, and that tab stops.'), translated('Play here'),
        function () {
          if (documents.held) return;
          if (documents.waiting) documents.waiting.abort();
          holdDocuments(true, load);
        });
    }).catch(function (error) {
      if (documents.held) { lostDocuments(); return; }
      // No lock to be had: play all the same, as a browser without locks does.
      console.error('documents: ' + error.message);
      documents.held = true;
      load();
    });
  }

  // Another tab has taken the game over: this one writes nothing more and stands still.
  function lostDocuments() {
    documents.held = false;
    if (Module._tessiva_web_stop) Module._tessiva_web_stop();
    showNotice('documents', translated('The game is now open in another tab'),
      translated('This tab has stopped, and saves nothing more. Play here again to carry on from the other tab.'),
      translated('Play here'), function () {
        try { sessionStorage.setItem(TAKE_OVER, '1'); } catch (ignored) { /* reloaded, it waits again */ }
        window.location.reload();
      });
  }

  // The page's own notices, in the game's look: a screen of the home menu's bands with a title,
  // a line and at most one control, shown as a dialog. One kind at a time each; the turned phone's
  // stands above the others.
  const notices = {};
  let gameFace = null;
  function loadGameFace() {
    if (gameFace || typeof FS === 'undefined' || !window.FontFace) return;
    let bytes = null;
    try { bytes = FS.readFile('/res/fonts/Raleway-Light.woff2'); } catch (notYet) { return; }
    gameFace = new FontFace('TessivaFace', bytes, { weight: '300' });
    gameFace.load().then(function (face) { document.fonts.add(face); }).catch(function () {});
  }
  // A CJK language writes its notices in the game's face for it once that has come (it is fetched
  // before the game starts, a notice may come first); until then in the browser's own sans-serif,
  // which the page's language lets pick the language's forms.
  let cjkFace = null;
  function loadCjkFace() {
    const face = pageFace();
    if (cjkFace || !face || typeof FS === 'undefined' || !window.FontFace) return;
    let bytes = null;
    try { bytes = FS.readFile('/res/fonts/' + face); } catch (notYet) { return; }
    cjkFace = new FontFace('TessivaCJK', bytes);
    cjkFace.load().then(function (loaded) { document.fonts.add(loaded); }).catch(function () {});
  }
  function showNotice(kind, title, line, control, act) {
    closeNotice(kind);
    loadGameFace();
    loadCjkFace();
    const screen = document.createElement('div');
    screen.className = 'notice notice-' + kind;
    if (pageFace()) screen.style.fontFamily = 'TessivaCJK, sans-serif';
    screen.setAttribute('role', 'dialog');
    screen.setAttribute('aria-modal', 'true');
    const heading = document.createElement('h2');
    heading.id = 'notice-' + kind + '-title';
    heading.textContent = title;
    const text = document.createElement('p');
    text.id = 'notice-' + kind + '-text';
    text.textContent = line;
    screen.setAttribute('aria-labelledby', heading.id);
    screen.setAttribute('aria-describedby', text.id);
    const bands = ['top', 'title', 'line', 'control', 'bottom'].map(function (name) {
      const band = document.createElement('div');
      band.className = 'band band-' + name;
      screen.append(band);
      return band;
    });
    bands[1].append(heading);
    bands[2].append(text);
    if (control) {
      const button = document.createElement('button');
      button.textContent = control;
      button.addEventListener('click', act);
      bands[3].append(button);
    }
    notices[kind] = { screen: screen, before: document.activeElement };
    document.body.append(screen);
    focusInto(screen);
  }
  function closeNotice(kind) {
    const shown = notices[kind];
    if (!shown) return;
    delete notices[kind];
    shown.screen.remove();
    focusBack(shown.before);
  }

  // Focus goes into a dialog (its first control, else the dialog itself) and stays there; it
  // comes back to where it was, or to the game, when the dialog goes.
  function focusInto(dialog) {
    const control = dialog.querySelector('button');
    if (control) control.focus(); else { dialog.tabIndex = -1; dialog.focus(); }
    dialog.addEventListener('keydown', function (event) {
      if (event.key !== 'Tab') return;
      const controls = Array.from(dialog.querySelectorAll('button'));
      if (!controls.length) { event.preventDefault(); return; }
      const at = controls.indexOf(document.activeElement);
      const next = (at + (event.shiftKey ? controls.length - 1 : 1)) % controls.length;
      event.preventDefault();
      controls[next < 0 ? 0 : next].focus();
    });
  }
  function focusBack(before) {
    const target = before && before.isConnected && before !== document.body ? before : document.getElementById('canvas');
    if (target) target.focus();
  }

  // A phone held on its side would show the game as a strip: the page asks for it upright.
  function watchTurn() {
    const phone = model() === 'iPhone' || model() === 'Android';
    if (!phone) return;
    function check() {
      const turned = window.innerWidth > window.innerHeight;
      if (turned && !notices.turn) {
        showNotice('turn', translated('Turn your phone'), translated('Tessiva plays upright.'), null, null);
      } else if (!turned && notices.turn) {
        closeNotice('turn');
      }
    }
    window.addEventListener('resize', check);
    window.addEventListener('orientationchange', check);
    check();
  }

  // A track that could not be fetched is asked for again once the browser is back online.
  function watchConnection() {
    function tell() { if (Module._tessiva_web_online) Module._tessiva_web_online(navigator.onLine ? 1 : 0); }
    window.addEventListener('online', tell);
    window.addEventListener('offline', tell);
    tell();
  }

  // A resource file left out of the first download, written into the resource folder.
  function fetchResource(path, done) {
    fetch(served('res/' + path).split('/').map(encodeURIComponent).join('/'))
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (buffer) {
        const full = '/res/' + path;
        FS.mkdirTree(full.substring(0, full.lastIndexOf('/')));
        FS.writeFile(full, new Uint8Array(buffer));
        done(true);
      })
      .catch(function (error) {
        console.error('fetch: ' + path + ': ' + error.message);
        done(false);
      });
  }

  // The face a CJK language draws with comes before the game starts, so its first text is whole.
  // The game takes its language from the browser's first preference, as this does.
  const CJK_FACES = { ja: 'NotoSansCJKjp-DemiLight.otf', ko: 'NotoSansCJKkr-DemiLight.otf', zh: 'NotoSansCJKsc-DemiLight.otf' };
  function pageFace() {
    return CJK_FACES[pageLanguage()];
  }
  function fetchFace() {
    const face = pageFace();
    if (!face) return;
    addRunDependency('face');
    fetchResource('fonts/' + face, function () {
      removeRunDependency('face');
      if (Object.keys(notices).length) loadCjkFace();
    });
  }

  // An alert is a modal dialog: named by its title, described by its message, with the focus on
  // its first button until it is answered.
  function alertBox(id, alert) {
    const before = document.activeElement;
    const layer = document.createElement('div');
    layer.className = 'alert';
    const box = document.createElement('div');
    box.className = 'box';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    const title = document.createElement('h2');
    title.id = 'alert-' + id + '-title';
    title.textContent = alert.title;
    const message = document.createElement('p');
    message.id = 'alert-' + id + '-message';
    message.textContent = alert.message;
    box.setAttribute('aria-labelledby', title.id);
    box.setAttribute('aria-describedby', message.id);
    box.append(title, message);
    alert.buttons.forEach(function (text, index) {
      const button = document.createElement('button');
      button.textContent = text;
      button.addEventListener('click', function () {
        layer.remove();
        focusBack(before);
        Module._tessiva_web_answer(id, index + 1);
      });
      box.append(button);
    });
    layer.append(box);
    document.body.append(layer);
    focusInto(box);
  }

  function open(url) {
    if (!/^(https?:|mailto:)/i.test(url)) return false;
    const opened = window.open(url, '_blank');
    if (opened) opened.opener = null;
    return true;
  }

  function download(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  // The share sheet where the browser has one for files; else the picture as a download and
  // the text on the clipboard.
  function share(bytes, text, downloadOnly) {
    const file = new File([bytes], 'tessiva3.png', { type: 'image/png' });
    if (!downloadOnly && navigator.canShare && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], text: text }).catch(function (error) {
        console.log('share: ' + error.message);
      });
      return true;
    }
    download(bytes, 'tessiva3.png');
    if (text && navigator.clipboard) {
      navigator.clipboard.writeText(text).catch(function (error) { console.log('share: ' + error.message); });
    }
    return true;
  }

  // A text alone: the share sheet where the browser has one for text, else the clipboard, whose
  // outcome the game is told so that it can say where the text went. A sheet the player closes
  // is the player's answer; one that fails to open falls back to the clipboard.
  function copyText(text) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return false;
    navigator.clipboard.writeText(text).then(function () { Module._tessiva_web_copied(1); }, function (error) {
      console.log('share: ' + error.message);
      Module._tessiva_web_copied(0);
    });
    return true;
  }
  function shareText(text) {
    if (navigator.share && (!navigator.canShare || navigator.canShare({ text: text }))) {
      navigator.share({ text: text }).catch(function (error) {
        console.log('share: ' + error.message);
        if (error.name !== 'AbortError' && !copyText(text)) Module._tessiva_web_copied(0);
      });
      return true;
    }
    return copyText(text);
  }

  // The back gesture is the game's back key: an entry of our own in the history is there to go
  // back from, put back once the game has handled it; when the game would rather close, the
  // browser goes back past the page.
  function watchBack() {
    history.pushState({ tessiva: true }, '');
    window.addEventListener('popstate', function () { Module._tessiva_web_back(); });
  }
  function afterBack(leave) {
    if (leave) history.back(); else history.pushState({ tessiva: true }, '');
  }

  function ready() {
    Module.tessivaShell.started = true;
    loading.remove();
    performance.mark('tessiva-first-frame');
    watchBack();
    installWorker();
    watchConnection();
  }

  // The build's files are served under names of their contents (the build puts the list in the
  // page); without a list, under their own names.
  const build = window.tessivaBuild || { files: {} };
  function served(name) {
    return Object.prototype.hasOwnProperty.call(build.files, name) ? build.files[name] : name;
  }

  // The worker that lets the game start offline, once the game is up (so the first visit's
  // downloads come first); it takes the face of the page's language with it.
  function installWorker() {
    if (!('serviceWorker' in navigator) || !build.digest) return;
    const face = pageFace();
    navigator.serviceWorker.register('sw.js' + (face ? '?face=' + encodeURIComponent(face) : ''), { scope: './' })
      .catch(function (error) { console.log('offline: ' + error.message); });
  }

  // A newer build that the worker has ready takes over at this load, before anything of the
  // older one is fetched; the page then loads again from it. True when that reload is coming.
  // Chromium holds the take-over back while the page that asked is loading, and lets it go as
  // that page goes: after 3 s without a sign that the new build took over, the page loads again
  // anyway (at most once in a row), and the new build takes over in that reload.
  function takeNewerBuild() {
    if (!('serviceWorker' in navigator) || !navigator.serviceWorker.controller) return Promise.resolve(false);
    const marker = 'tessiva3-took-over';
    const mark = function (on) {
      try {
        const was = sessionStorage.getItem(marker) !== null;
        if (on) sessionStorage.setItem(marker, '1'); else sessionStorage.removeItem(marker);
        return was;
      } catch (error) {
        return true;  // without the tab's storage, no reload can be counted: none
      }
    };
    if (mark(false)) return Promise.resolve(false);
    return navigator.serviceWorker.getRegistration().then(function (registration) {
      const waiting = registration && registration.waiting;
      if (!waiting) return false;
      return new Promise(function (resolve) {
        function taken() {
          mark(true);
          resolve(true);
        }
        navigator.serviceWorker.addEventListener('controllerchange', taken, { once: true });
        waiting.addEventListener('statechange', function () { if (waiting.state !== 'installed') taken(); });
        waiting.postMessage('take-over');
        if (waiting.state !== 'installed') taken();
        setTimeout(taken, 3000);
      });
    }).catch(function () { return false; });
  }

  function loadCode() {
    const script = document.createElement('script');
    script.async = true;
    script.src = served('tessiva3.js');
    document.body.append(script);
  }

  // Once the player has something to lose, the browser is asked to keep the storage from
  // eviction (it may decide alone or ask the player); once a page is enough.
  let keepAsked = false;
  function keepDocuments() {
    if (keepAsked || !navigator.storage || !navigator.storage.persist) return;
    keepAsked = true;
    navigator.storage.persist().then(function (kept) { console.log('documents: storage kept: ' + kept); },
      function (error) { console.log('documents: ' + error.message); });
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    locateFile: function (name, prefix) { return (prefix || '') + served(name); },
    arguments: ['--documents', DOCUMENTS, '--device', model(), '--pixels', pixels()].concat(extraArguments()),
    preRun: [function () {
      fetchFace();
      FS.mkdir(DOCUMENTS);
      FS.mount(IDBFS, {}, DOCUMENTS);
      addRunDependency('documents');
      claimDocuments(function () { removeRunDependency('documents'); });
    }],
    setStatus: function (text) {
      const counts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (counts) progress(Number(counts[1]), Number(counts[2]));
    },
    monitorRunDependencies: function (left) {
      if (left === 0) progress(1, 1);
      // The game's face is in the first download: a notice shown before it came takes it now.
      if (Object.keys(notices).length) loadGameFace();
    },
    onAbort: function (what) {
      loading.classList.add('failed');
      label.textContent = translated('The game could not start:') + ' ' + what;
    },
    tessivaShell: { syncDocuments: syncDocuments, fetchResource: fetchResource, alert: alertBox, open: open,
      share: share, shareText: shareText, ready: ready, afterBack: afterBack, keepDocuments: keepDocuments },
  };
  watchTurn();

  takeNewerBuild().then(function (reload) {
    if (reload) window.location.reload(); else loadCode();
  });
})();
