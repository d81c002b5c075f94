// The page's side of the browser build: the device the game is told it runs on, the player's
// files in the browser's storage, the loading bar, fetched resources, alerts, links and sharing,
// and the back gesture.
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

  // Development runs take more of the game's command line from the address: ?arg=--simulator&arg=...
  function extraArguments() {
    return new URLSearchParams(window.location.search).getAll('arg');
  }

  function progress(done, total) {
    fill.style.width = total > 0 ? Math.min(100, (100 * done) / total) + '%' : '0';
  }

  // One copy to the browser's storage at a time; a write during one asks for another after it.
  let syncing = false, again = false;
  function syncDocuments() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('documents: cannot store', error);
      if (again) { again = false; syncDocuments(); }
    });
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
    const language = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    return CJK_FACES[language.slice(0, 2).toLowerCase()];
  }
  function fetchFace() {
    const face = pageFace();
    if (!face) return;
    addRunDependency('face');
    fetchResource('fonts/' + face, function () { removeRunDependency('face'); });
  }

  function alertBox(id, alert) {
    const layer = document.createElement('div');
    layer.className = 'alert';
    const box = document.createElement('div');
    box.className = 'box';
    const title = document.createElement('h2');
    title.textContent = alert.title;
    const message = document.createElement('p');
    message.textContent = alert.message;
    box.append(title, message);
    alert.buttons.forEach(function (text, index) {
      const button = document.createElement('button');
      button.textContent = text;
      button.addEventListener('click', function () {
        layer.remove();
        Module._tessiva_web_answer(id, index + 1);
      });
      box.append(button);
    });
    layer.append(box);
    document.body.append(layer);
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
      FS.syncfs(true, function (error) {
        if (error) console.error('documents: cannot load', error);
        removeRunDependency('documents');
      });
    }],
    setStatus: function (text) {
      const counts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (counts) progress(Number(counts[1]), Number(counts[2]));
    },
    monitorRunDependencies: function (left) { if (left === 0) progress(1, 1); },
    onAbort: function (what) {
      loading.classList.add('failed');
      label.textContent = 'The game could not start: ' + what;
    },
    tessivaShell: { syncDocuments: syncDocuments, fetchResource: fetchResource, alert: alertBox, open: open,
      share: share, ready: ready, afterBack: afterBack, keepDocuments: keepDocuments },
  };

  takeNewerBuild().then(function (reload) {
    if (reload) window.location.reload(); else loadCode();
  });
})();
