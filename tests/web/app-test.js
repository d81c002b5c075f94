// The browser build as an app, in the system's headless Chromium: the page is installable
// (Chromium names no installability error; manifest, icons and theme colour are there), a first
// visit and a repeat visit stay within their bytes over the wire, and after that one visit the
// game starts offline, plays a level, keeps the progress of the first one and plays the tracks
// it cached. Storage is asked to be kept once the first level is solved, not before. A new build
// on the server waits while the page runs and is taken at the next load, its old cache removed.
// A Japanese visitor's first frame waits for its cut CJK face only. Shots go into SHOTS_DIR as app-*.png.
//   node tests/web/app-test.js SITE_DIR SHOTS_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('../../tools/web/serve.js');
const {
  IPHONE, IPHONE_AGENT, fail, launch, sleep, undigested, state, waitFor, waitScene, tap, readDocument, solution,
} = require('./browser-test.js');

const ROOT = path.resolve(__dirname, '../..');
const [SITE, SHOTS] = process.argv.slice(2);
// The goals for bytes over the wire before the first frame.
const FIRST_VISIT_BYTES = 4.5e6;
const REPEAT_VISIT_BYTES = 100e3;
const CJK_FACE_BYTES = 2e6;

async function shot(page, name) {
  await page.screenshot({ path: path.join(SHOTS, `app-${name}.png`) });
}

const readJson = (file) => JSON.parse(fs.readFileSync(file, 'utf8'));

async function solve(page, s, level) {
  const rows = level.h.length;
  const [width, height] = s.content, size = Math.ceil(width / rows);
  const top = height / 2 - (rows * size) / 2;
  for (const pair of solution(level)) {
    for (const [row, column] of pair) {
      await tap(page, s, (column - 1) * size + size / 2, top + (row - 1) * size + size / 2);
      await sleep(150);
    }
    await sleep(800);
  }
  await sleep(3000);
}

// An alert the page shows over the game (a prompt of a later launch) is answered by its last
// button, as a player who declines.
async function declineAlerts(page) {
  await page.evaluate(() => {
    for (const layer of document.querySelectorAll('.alert')) {
      const buttons = layer.querySelectorAll('button');
      if (buttons.length) buttons[buttons.length - 1].click();
    }
  });
}

// Bytes over the wire for the page's requests, headers included, as each one completes.
async function countBytes(pageOrTarget) {
  const target = pageOrTarget.target ? pageOrTarget.target() : pageOrTarget;
  const session = await target.createCDPSession();
  await session.send('Network.enable');
  const counter = { bytes: 0, requests: [], session };
  const urls = new Map();
  session.on('Network.requestWillBeSent', (event) => urls.set(event.requestId, event.request.url));
  session.on('Network.loadingFinished', (event) => {
    counter.bytes += event.encodedDataLength;
    counter.requests.push([urls.get(event.requestId), event.encodedDataLength]);
  });
  return counter;
}

async function newPage(context, { language } = {}) {
  const page = await context.newPage();
  page.log = [];
  page.on('console', (message) => page.log.push(message.text()));
  page.on('pageerror', (error) => page.log.push('page error: ' + error.message));
  page.tracks = [];
  page.trackFailures = [];
  page.on('requestfinished', (request) => {
    const match = /\/res\/audio\/music\/([^/?]+)$/.exec(request.url());
    if (match && request.response()) {
      page.tracks.push({ name: undigested(match[1]), status: request.response().status(),
        worker: request.response().fromServiceWorker() });
    }
  });
  page.on('requestfailed', (request) => {
    if (/\/res\/audio\/music\//.test(request.url())) page.trackFailures.push(request.url());
  });
  await page.evaluateOnNewDocument((lang) => {
    if (lang) {
      Object.defineProperty(navigator, 'language', { get: () => lang });
      Object.defineProperty(navigator, 'languages', { get: () => [lang] });
    }
    // Counts the page's requests for lasting storage.
    window.tessivaPersistCalls = 0;
    if (navigator.storage && navigator.storage.persist) {
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { window.tessivaPersistCalls += 1; return persist(); };
    }
  }, language || null);
  await page.setUserAgent(IPHONE_AGENT);
  await page.setViewport(IPHONE);
  return page;
}

// Navigates and waits for the game's first frame; the bytes that came before it, the page's and
// its service worker's (its check for a new build).
async function visit(page, address, how) {
  const counters = [await countBytes(page)];
  for (const target of page.browser().targets().filter((t) => t.type() === 'service_worker')) {
    // A worker that stopped meanwhile fetches nothing.
    const counter = await countBytes(target).catch(() => null);
    if (counter) counters.push(counter);
  }
  if (how === 'reload') await page.reload({ waitUntil: 'domcontentloaded' });
  else await page.goto(address, { waitUntil: 'domcontentloaded' });
  await waitFor(page, 'the first frame', (s) => !!s.scene, 90);
  // A worker's debugging session would hold a new build back: none stays.
  for (const counter of counters.slice(1)) await counter.session.detach().catch(() => {});
  return { bytes: counters.reduce((sum, c) => sum + c.bytes, 0), requests: counters.flatMap((c) => c.requests) };
}

async function workerReady(page) {
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
  const until = Date.now() + 60000;
  while (!(await page.evaluate(() => !!navigator.serviceWorker.controller))) {
    if (Date.now() > until) fail('the service worker never took the page');
    await sleep(100);
  }
}

async function checkInstallable(page, address) {
  const head = await page.evaluate(() => ({
    manifest: !!document.querySelector('link[rel="manifest"]'),
    theme: (document.querySelector('meta[name="theme-color"]') || {}).content,
    touchIcon: !!document.querySelector('link[rel="apple-touch-icon"]'),
  }));
  if (!head.manifest || !head.theme || !head.touchIcon) fail(`the page's head lacks what an app needs: ${JSON.stringify(head)}`);
  const manifest = await (await fetch(address + 'manifest.webmanifest')).json();
  for (const key of ['name', 'short_name', 'start_url', 'scope', 'theme_color', 'background_color']) {
    if (!manifest[key]) fail(`the manifest has no ${key}`);
  }
  if (manifest.display !== 'standalone' || manifest.orientation !== 'portrait') fail(`manifest: ${JSON.stringify(manifest)}`);
  if (manifest.theme_color !== head.theme) fail(`theme colours differ: ${manifest.theme_color} and ${head.theme}`);
  const sizes = manifest.icons.map((icon) => `${icon.sizes} ${icon.purpose}`).sort();
  if (sizes.join() !== ['192x192 any', '512x512 any', '512x512 maskable'].join()) fail(`icons: ${sizes}`);
  for (const icon of [...manifest.icons.map((i) => i.src), 'icons/apple-touch-icon.png']) {
    const response = await fetch(address + icon);
    const bytes = Buffer.from(await response.arrayBuffer());
    if (response.status !== 200 || bytes.readUInt32BE(0) !== 0x89504e47) fail(`icon ${icon}: ${response.status}`);
  }
  const session = await page.target().createCDPSession();
  let errors = null;
  // The manifest may still be on its way when the page starts.
  for (let i = 0; i < 20; ++i) {
    errors = (await session.send('Page.getInstallabilityErrors')).installabilityErrors;
    if (errors.length === 0) break;
    await sleep(500);
  }
  if (errors.length) fail(`installability errors: ${JSON.stringify(errors)}`);
  await session.detach();
}

// From the splash through the definition to the home menu (a first launch) or from the splash
// to the home menu (a later one).
async function toHome(page, first) {
  let s = await waitScene(page, 'splash', 30);
  if (first) {
    await tap(page, s, s.content[0] / 2, s.content[1] / 2);
    await waitScene(page, 'definition', 15);
    await sleep(13000);
  }
  await sleep(1500);
  await declineAlerts(page);
  s = await waitScene(page, 'home', 30);
  await sleep(2000);
  await declineAlerts(page);
  return s;
}

async function openLevel(page, s) {
  const [width, height] = s.content;
  await tap(page, s, width / 2 + 1, height / 2 + Math.ceil(width / 5) + 1);
  await sleep(2000);
  await tap(page, s, width / 2, height / 2 + 40);
  const tapped = Date.now();
  s = await waitScene(page, 'level', 15);
  // The level's own entrance (and the tutorial's question on a first play) takes 3.5 s.
  await sleep(Math.max(0, tapped + 3500 - Date.now()));
  return s;
}

function chapterOf(pathid) {
  return readJson(path.join(ROOT, 'data/paths.json')).paths.find((p) => p.id === pathid).name;
}

async function progressOf(page, pathid) {
  const file = JSON.parse(await readDocument(page, `path-${chapterOf(pathid)}-user.json`) || 'null');
  const levels = (file && Array.isArray(file.levels)) ? file.levels : [];
  return (id) => (levels.find((l) => l.id === id) || {}).progress;
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

// A new build on the server: the running page keeps to its own build while the new one waits;
// the next load takes the new one, and the old build's cache is gone.
async function newBuild(page, site) {
  const worker = path.join(site, 'sw.js');
  const old = /"digest":"([0-9a-f]+)"/.exec(fs.readFileSync(worker, 'utf8'))[1];
  const next = old.split('').reverse().join('');
  for (const suffix of ['.br', '.gz']) fs.rmSync(worker + suffix, { force: true });
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(`"digest":"${old}"`, `"digest":"${next}"`));
  if ((await cacheNames(page)).join() !== `tessiva3-${old}`) fail(`caches before the new build: ${await cacheNames(page)}`);
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  const until = Date.now() + 60000;
  while (!(await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!(r.waiting))))) {
    if (Date.now() > until) fail('the new build never came to wait');
    await sleep(200);
  }
  // Waiting, not taken: the page and its cache are the old build's.
  if (!(await cacheNames(page)).includes(`tessiva3-${old}`)) fail('the old build\'s cache went while its page ran');
  if (!(await state(page))) fail('the running game stopped when the new build came');
  await page.reload({ waitUntil: 'domcontentloaded' });
  // The page loads once more, from the new build, before the game starts.
  await waitFor(page, 'the new build\'s first frame', (s) => !!s.scene, 90);
  // The new build takes over in the course of that load; its cache alone is left then.
  let names = [];
  for (let i = 0; i < 100 && names.join() !== `tessiva3-${next}`; ++i) {
    names = await cacheNames(page).catch(() => []);
    await sleep(100);
  }
  if (names.join() !== `tessiva3-${next}`) fail(`caches after the reload: ${names}`);
  const after = await page.evaluate(() => navigator.serviceWorker.getRegistration()
    .then((r) => ({ waiting: !!r.waiting, controlled: !!navigator.serviceWorker.controller })));
  if (after.waiting || !after.controlled) fail(`after the reload the worker is ${JSON.stringify(after)}`);
  await waitFor(page, 'the game on the new build', (s) => !!s.scene, 30);
}

async function main() {
  if (!SITE || !SHOTS) fail('usage: node tests/web/app-test.js SITE_DIR SHOTS_DIR');
  fs.mkdirSync(SHOTS, { recursive: true });
  // A copy of the site, so that a new build can be put on the server.
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tessiva3-app-test-'));
  const site = path.join(scratch, 'site');
  fs.cpSync(SITE, site, { recursive: true, preserveTimestamps: true });
  const server = await serve(site, 0);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const figures = {};
  let run = null;
  try {
    run = await launch();
    // The browser's own profile: an app cannot be installed from a private one.
    const context = run.browser.defaultBrowserContext();

    // A first visit: its bytes, then installable, then level 1 solved.
    let page = await newPage(context);
    const first = await visit(page, address);
    figures.first = first.bytes;
    if (first.bytes > FIRST_VISIT_BYTES) fail(`a first visit took ${first.bytes} bytes before its first frame: ${JSON.stringify(first.requests)}`);
    await workerReady(page);
    await checkInstallable(page, address);
    let s = await toHome(page, true);
    s = await openLevel(page, s);
    const settings = JSON.parse(await readDocument(page, 'settings.json') || 'null');
    const pathid = settings && settings.lastPathUsed;
    if (!pathid) fail('no chapter opened');
    await tap(page, s, s.content[0] / 2, 0.6 * s.content[1]);  // "I know how to play"
    await sleep(2500);
    await tap(page, s, s.content[0] / 2, s.content[1] / 2);
    await sleep(1500);
    if (await page.evaluate(() => window.tessivaPersistCalls) !== 0) fail('lasting storage asked for before anything was solved');
    await solve(page, s, readJson(path.join(ROOT, 'data/levels', String(pathid), 'level-1.json')));
    if ((await progressOf(page, pathid))(1) !== 100) fail('level 1 is not solved');
    const asked = await page.evaluate(() => window.tessivaPersistCalls);
    if (asked !== 1) fail(`lasting storage asked for ${asked} times once level 1 was solved`);
    figures.onlineTracks = page.tracks.map((t) => t.name);
    if (!figures.onlineTracks.length) fail('no track was fetched online');
    await sleep(1500);
    await page.close();

    // A repeat visit, online.
    page = await newPage(context);
    const repeat = await visit(page, address);
    figures.repeat = repeat.bytes;
    if (repeat.bytes > REPEAT_VISIT_BYTES) fail(`a repeat visit took ${repeat.bytes} bytes: ${JSON.stringify(repeat.requests)}`);

    // Offline: a reload starts the game, finds level 1 solved, plays level 2, and the tracks come
    // from the cache.
    await page.setOfflineMode(true);
    page.tracks = [];
    await visit(page, address, 'reload');
    await sleep(1000);
    await shot(page, '01-offline-start');
    s = await toHome(page, false);
    await shot(page, '02-offline-home');
    if ((await progressOf(page, pathid))(1) !== 100) fail('offline, level 1 is no longer solved');
    s = await openLevel(page, s);
    await shot(page, '03-offline-level-2');
    await solve(page, s, readJson(path.join(ROOT, 'data/levels', String(pathid), 'level-2.json')));
    await shot(page, '04-offline-level-2-solved');
    if ((await progressOf(page, pathid))(2) !== 100) fail('offline, level 2 was not recorded as solved');
    const offlineTracks = page.tracks.filter((t) => t.status === 200 && t.worker).map((t) => t.name);
    if (!offlineTracks.length || page.trackFailures.length) {
      fail(`offline tracks: ${JSON.stringify(page.tracks)}, failed ${JSON.stringify(page.trackFailures)}; log ${JSON.stringify(page.log.filter((l) => /fetch/.test(l)))}`);
    }
    if (page.log.some((line) => /^fetch: /.test(line))) fail(`offline fetches failed: ${page.log.filter((l) => /^fetch: /.test(l))}`);
    figures.offlineTracks = offlineTracks;
    const sound = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    if (sound !== 'running') fail(`offline, the sound is ${sound}`);
    await page.setOfflineMode(false);
    await newBuild(page, site);
    await page.close();

    // A Japanese visitor: the face its first frame waits for.
    const japanese = await run.browser.createBrowserContext();
    page = await newPage(japanese, { language: 'ja-JP' });
    const ja = await visit(page, address);
    const face = ja.requests.filter(([url]) => /\/res\/fonts\/NotoSansCJK/.test(url || ''));
    if (face.length !== 1) fail(`the Japanese page fetched the faces ${JSON.stringify(face)}`);
    figures.face = face[0][1];
    figures.firstJa = ja.bytes;
    if (figures.face > CJK_FACE_BYTES) fail(`the Japanese face took ${figures.face} bytes`);
    // The splash's caption is in Japanese, drawn with the cut face.
    await waitScene(page, 'splash', 30);
    await sleep(800);
    await shot(page, '05-japanese-splash');
    await page.close();
    await japanese.close();
  } finally {
    if (run) {
      await run.browser.close();
      fs.rmSync(run.profile, { recursive: true, force: true });
    }
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';
  console.log(`app test passed; shots in ${SHOTS}/app-*.png`);
  console.log(`bytes before the first frame: first visit ${figures.first} (${mb(figures.first)}), repeat visit ` +
    `${figures.repeat} (${(figures.repeat / 1e3).toFixed(1)} KB); Japanese first visit ${mb(figures.firstJa)}, ` +
    `of it the face ${mb(figures.face)}`);
  console.log(`tracks online: ${figures.onlineTracks.join(', ')}; offline from the cache: ${figures.offlineTracks.join(', ')}`);
}

main().catch((error) => {
  console.error('app test FAILED: ' + (process.env.TESSIVA_WEB_TEST_TRACE ? error.stack : error.message));
  process.exit(1);
});
