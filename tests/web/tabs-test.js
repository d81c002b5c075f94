// The page among tabs, connections and phones, in the system's headless Chromium:
// - two tabs on one site: the second waits, saying so, while the first solves level 1; taking the
//   game over there loads every file the first wrote, the first stops and writes nothing more,
//   and taking it back there loses nothing;
// - the shipped page takes no development switches from its address, and the development build
//   never another documents folder;
// - a turned phone shows the page's "turn your phone" screen, gone once it is upright again;
// - a Japanese visitor finds these notices in Japanese, from the game's translation table, drawn
//   in the browser's sans-serif until the game's Japanese face has come and in that face after;
// - the canvas is named, and an alert is a modal dialog that takes the focus and gives it back;
// - a track that fails to come (offline) is silent, and plays once the browser is back online.
// Shots go into SHOTS_DIR beside the browser test's.
//   node tests/web/tabs-test.js SITE_DIR SHOTS_DIR DEVELOPMENT_SITE_DIR
// TESSIVA_WEB_CHECKS=twoTabs,switches runs only the checks named.
'use strict';
const fs = require('fs');
const path = require('path');
const { serve } = require('../../tools/web/serve.js');
const {
  IPHONE, IPHONE_AGENT, fail, launch, sleep, state, waitFor, waitScene, tap, shot, newPage, readDocument, readJson,
  solution, cellCentre, chapterName, solvedFirst, soundState,
} = require('./browser-test.js');

const ROOT = path.resolve(__dirname, '../..');
const [SITE, SHOTS, DEV_SITE] = process.argv.slice(2);
const ANDROID = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const ANDROID_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36';
// The game's translation table: what a notice says in each language.
const TABLE = readJson(path.join(ROOT, 'content/translations.json'));

// A page whose browser prefers Japanese, as a phone set to Japanese says.
async function japanesePage(browser, viewport, agent) {
  const page = await newPage(browser, viewport, agent);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'language', { get: () => 'ja-JP' });
    Object.defineProperty(navigator, 'languages', { get: () => ['ja-JP', 'ja'] });
  });
  return page;
}

// A notice says the table's texts in the language, the page says it is in that language, and a
// CJK notice is drawn with the game's face for it (the browser's sans-serif until that came).
function expectSays(shown, language, { title, line, control }) {
  const want = { title, line, control };
  for (const [part, english] of Object.entries(want)) {
    if (english === null) continue;
    const text = TABLE[english] && TABLE[english][language];
    if (!text) fail(`the translation table has no ${language} for the notice's ${part}`);
    if (shown[part] !== text) fail(`the notice's ${part} is ${JSON.stringify(shown[part])}, not ${JSON.stringify(text)}`);
  }
  if (shown.lang !== language) fail(`the page with a ${language} notice says it is in ${shown.lang}`);
  if (!/^TessivaCJK, sans-serif$/.test(shown.font)) fail(`the ${language} notice is drawn in ${shown.font}`);
}

// Until the game's CJK face has come into the page (it is fetched before the game starts).
async function waitCjkFace(page, seconds = 60) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    if ((await notice(page, 'documents') || await notice(page, 'turn') || {}).cjkFace) return;
    await sleep(200);
  }
  fail(`the game's CJK face did not come into the page in ${seconds} s`);
}

// Every file of the page's documents folder, by name, as text.
async function documents(page) {
  return page.evaluate(() => {
    const out = {};
    for (const name of FS.readdir('/documents')) {
      if (name === '.' || name === '..') continue;
      const stat = FS.stat('/documents/' + name);
      if (FS.isFile(stat.mode)) out[name] = FS.readFile('/documents/' + name, { encoding: 'utf8' });
    }
    return out;
  });
}

// What the browser's storage holds for one file of the documents folder (null when nothing).
async function stored(page, name) {
  return page.evaluate((file) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/documents');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/documents/' + file);
      get.onsuccess = () => resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
      get.onerror = () => reject(get.error);
    };
  }), name);
}

// The page's notice of a kind, if shown: its title, its line and its control.
async function notice(page, kind) {
  return page.evaluate((k) => {
    const screen = document.querySelector('.notice-' + k);
    if (!screen) return null;
    const button = screen.querySelector('button');
    return {
      role: screen.getAttribute('role'), modal: screen.getAttribute('aria-modal'),
      title: screen.querySelector('h2').textContent, line: screen.querySelector('p').textContent,
      control: button ? button.textContent : null,
      focused: screen.contains(document.activeElement),
      labelled: !!document.getElementById(screen.getAttribute('aria-labelledby')),
      font: getComputedStyle(screen).fontFamily,
      lang: document.documentElement.lang,
      cjkFace: Array.from(document.fonts).some((face) => /TessivaCJK/.test(face.family) && face.status === 'loaded'),
    };
  }, kind);
}

async function waitNotice(page, kind, seconds = 30) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const shown = await notice(page, kind);
    if (shown) return shown;
    await sleep(100);
  }
  fail(`the page shows no ${kind} notice in ${seconds} s`);
}

// From the splash through the definition, the home menu and the selector to level 1, solved
// with the taps the level file gives; back on the home menu. The chapter's progress file's name.
async function solveFirstLevel(page, prefix) {
  let s = await waitScene(page, 'splash', 90);
  const [width, height] = s.content;
  await tap(page, s, width / 2, height / 2);
  await waitScene(page, 'definition', 15);
  await sleep(13000);
  s = await waitScene(page, 'home', 30);
  await tap(page, s, width / 2 + 1, height / 2 + Math.ceil(width / 5) + 1);
  await sleep(2000);
  const settings = JSON.parse(await readDocument(page, 'settings.json') || 'null');
  if (!settings || !settings.lastPathUsed) fail('the play control opened no chapter');
  const pathid = settings.lastPathUsed;
  const level = readJson(path.join(ROOT, 'data/levels', String(pathid), 'level-1.json'));
  const tapped = Date.now();
  await tap(page, s, width / 2, height / 2 + 40);
  s = await waitScene(page, 'level', 15);
  await sleep(Math.max(0, tapped + 3500 - Date.now()));
  await tap(page, s, width / 2, 0.6 * height);
  await sleep(2500);
  await tap(page, s, width / 2, height / 2);
  await sleep(1500);
  for (const [a, b] of solution(level)) {
    for (const [row, column] of [a, b]) {
      const cell = cellCentre(s, level.h.length, row, column);
      await tap(page, s, cell.x, cell.y);
      await sleep(150);
    }
    await sleep(800);
  }
  await sleep(3000);
  await shot(page, prefix + '-solved');
  await page.goBack({ timeout: 3000 }).catch(() => null);
  await waitScene(page, 'home', 5);
  return `path-${await chapterName(pathid)}-user.json`;
}

async function twoTabs(browser, address) {
  const first = await newPage(browser, IPHONE, IPHONE_AGENT);
  await first.goto(address, { waitUntil: 'domcontentloaded' });
  await waitScene(first, 'default', 90);
  // The second tab, opened while the first plays: it waits and says so, and its game does not start.
  const second = await newPage(browser, IPHONE, IPHONE_AGENT);
  await second.goto(address, { waitUntil: 'domcontentloaded' });
  const waiting = await waitNotice(second, 'documents');
  if (waiting.title !== 'The game is open in another tab' || waiting.control !== 'Play here')
    fail(`the second tab says ${JSON.stringify(waiting)}`);
  if (waiting.role !== 'dialog' || waiting.modal !== 'true' || !waiting.focused || !waiting.labelled)
    fail(`the second tab's notice is not a modal dialog with the focus: ${JSON.stringify(waiting)}`);
  await sleep(1500);
  await shot(second, 'tabs-01-second-tab-waits');
  if (!/TessivaFace/.test(waiting.font)) fail(`the notice is not in the game's face: ${waiting.font}`);
  await first.bringToFront();
  const progressFile = await solveFirstLevel(first, 'tabs-02-first-tab');
  if (await state(second)) fail('the second tab started its game while the first played');
  await sleep(1000);
  const before = await documents(first);
  if (!solvedFirst(JSON.parse(before[progressFile] || 'null'))) fail(`the first tab did not record level 1: ${before[progressFile]}`);
  // Take over in the second tab: it plays on every file the first wrote.
  await second.bringToFront();
  await second.click('.notice-documents button');
  await waitFor(second, 'the game in the second tab', (s) => !!s.scene, 90);
  if (await notice(second, 'documents')) fail('the second tab still shows its notice after taking over');
  // The second tab's game has begun writing on top of them: every file is there, the chapter's
  // progress as the first left it, and every setting the first made.
  const taken = await documents(second);
  for (const name of Object.keys(before)) {
    if (!(name in taken)) fail(`after the take-over the second tab has no ${name}`);
  }
  if (taken[progressFile] !== before[progressFile])
    fail(`after the take-over ${progressFile} is ${taken[progressFile]}, the first wrote ${before[progressFile]}`);
  const firstSettings = JSON.parse(before['settings.json']), secondSettings = JSON.parse(taken['settings.json']);
  for (const key of Object.keys(firstSettings)) {
    if (!(key in secondSettings)) fail(`after the take-over settings.json lost ${key}`);
  }
  const stopped = await waitNotice(first, 'documents', 10);
  if (stopped.title !== 'The game is now open in another tab' || stopped.control !== 'Play here')
    fail(`the first tab says ${JSON.stringify(stopped)}`);
  await sleep(500);
  await shot(first, 'tabs-03-first-tab-taken-over');
  // The first tab writes nothing more: a file it replaces now stays its own.
  if (!(await stored(second, 'settings.json'))) fail('the browser holds no settings.json after the take-over');
  await first.evaluate(() => {
    FS.writeFile('/documents/settings.json', '{"stale": true}');
    Module.tessivaShell.syncDocuments();
  });
  await sleep(1500);
  const kept = await stored(second, 'settings.json');
  if (!kept || /stale/.test(kept)) fail(`the first tab wrote settings.json after it was taken over: ${kept}`);
  // Taken back in the first tab: it reloads, plays, and has lost nothing.
  await first.bringToFront();
  await first.click('.notice-documents button');
  await waitFor(first, 'the game taken back in the first tab', (s) => !!s.scene, 90);
  const back = await documents(first);
  if (!solvedFirst(JSON.parse(back[progressFile] || 'null'))) fail(`after taking it back level 1 is lost: ${back[progressFile]}`);
  const settings = JSON.parse(back['settings.json'] || 'null');
  if (!settings || settings.stale || settings.lastPathUsed !== JSON.parse(before['settings.json']).lastPathUsed)
    fail(`after taking it back settings.json is ${back['settings.json']}`);
  await waitNotice(second, 'documents', 10);
  await first.close();
  await second.close();
  await twoTabsInJapanese(browser, address);
}

// A Japanese visitor's two tabs: the waiting one and the one taken over say so in Japanese.
async function twoTabsInJapanese(browser, address) {
  const first = await japanesePage(browser, IPHONE, IPHONE_AGENT);
  await first.goto(address, { waitUntil: 'domcontentloaded' });
  // The visitor's files from the tabs before: the game may be past its logo at once.
  await waitFor(first, 'the game in the Japanese first tab', (s) => !!s.scene, 90);
  const second = await japanesePage(browser, IPHONE, IPHONE_AGENT);
  await second.goto(address, { waitUntil: 'domcontentloaded' });
  const waiting = await waitNotice(second, 'documents');
  expectSays(waiting, 'ja', { title: 'The game is open in another tab',
    line: 'Your progress is kept there. Play here instead, and that tab stops.', control: 'Play here' });
  await waitCjkFace(second);
  await sleep(500);
  await shot(second, 'tabs-05-second-tab-waits-ja');
  await second.click('.notice-documents button');
  await waitFor(second, 'the game in the Japanese second tab', (s) => !!s.scene, 90);
  const stopped = await waitNotice(first, 'documents', 10);
  expectSays(stopped, 'ja', { title: 'The game is now open in another tab',
    line: 'This tab has stopped, and saves nothing more. Play here again to carry on from the other tab.',
    control: 'Play here' });
  await waitCjkFace(first);
  await sleep(500);
  await shot(first, 'tabs-06-first-tab-taken-over-ja');
  await first.close();
  await second.close();
}

// The shipped page starts as a player's would, whatever its address asks; the development build
// takes the switches but keeps the page's documents folder.
async function switches(browser, address, devAddress) {
  const asked = ['--simulator', '--switch', 'DEBUG', '--switch', 'DEBUG_PLAY_LEVEL', '--switch', 'DEBUG_PATH=5', '--switch',
    'DEBUG_LEVEL=23', '--documents', '/elsewhere', '--documents=/elsewhere'];
  const query = '?' + asked.map((a) => 'arg=' + encodeURIComponent(a)).join('&');
  const shipped = await newPage(browser, IPHONE, IPHONE_AGENT);
  await shipped.goto(address + query, { waitUntil: 'domcontentloaded' });
  await waitScene(shipped, 'default', 90);
  await waitScene(shipped, 'splash', 30);
  const args = await shipped.evaluate(() => Module.arguments);
  if (args.some((a) => /simulator|DEBUG|elsewhere/.test(a))) fail(`the shipped page passed on ${args}`);
  await shipped.close();
  const dev = await newPage(browser, IPHONE, IPHONE_AGENT);
  await dev.goto(devAddress + query, { waitUntil: 'domcontentloaded' });
  await waitFor(dev, 'level 5-23', (s) => s.scene === 'level', 90);
  const where = await dev.evaluate(() => ({ args: Module.arguments, elsewhere: FS.analyzePath('/elsewhere').exists }));
  if (where.elsewhere || where.args.some((a) => /elsewhere/.test(a)))
    fail(`the development build took another documents folder: ${JSON.stringify(where)}`);
  await dev.close();
}

// A phone on its side: the "turn your phone" screen over the game, gone once upright. The canvas is
// named, and an alert takes the focus as a modal dialog and gives it back.
async function turnedPhone(browser, address) {
  const page = await newPage(browser, ANDROID, ANDROID_AGENT);
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  await waitScene(page, 'splash', 90);
  const named = await page.evaluate(() => document.getElementById('canvas').getAttribute('aria-label'));
  if (!named) fail('the canvas has no accessible name');
  if (await notice(page, 'turn')) fail('an upright phone shows the turn notice');
  await page.setViewport({ ...ANDROID, width: ANDROID.height, height: ANDROID.width });
  const turned = await waitNotice(page, 'turn', 10);
  if (turned.title !== 'Turn your phone' || turned.role !== 'dialog' || turned.modal !== 'true' || !turned.focused)
    fail(`the turned phone shows ${JSON.stringify(turned)}`);
  await sleep(800);
  await shot(page, 'tabs-04-turned-phone');
  await page.setViewport(ANDROID);
  await sleep(500);
  if (await notice(page, 'turn')) fail('the turn notice stays once the phone is upright');
  const alert = await page.evaluate(() => {
    document.getElementById('canvas').focus();
    Module.tessivaShell.alert(9999, { title: 'Reset game?', message: 'All progress goes.', buttons: ['Reset', 'Cancel'] });
    const box = document.querySelector('.alert .box');
    return {
      role: box.getAttribute('role'), modal: box.getAttribute('aria-modal'),
      label: document.getElementById(box.getAttribute('aria-labelledby')).textContent,
      description: document.getElementById(box.getAttribute('aria-describedby')).textContent,
      focus: document.activeElement.textContent,
    };
  });
  if (alert.role !== 'alertdialog' || alert.modal !== 'true' || alert.label !== 'Reset game?' ||
      alert.description !== 'All progress goes.' || alert.focus !== 'Reset')
    fail(`the alert is ${JSON.stringify(alert)}`);
  await page.keyboard.press('Tab');
  if ((await page.evaluate(() => document.activeElement.textContent)) !== 'Cancel') fail('Tab leaves the alert\'s buttons');
  await page.keyboard.press('Tab');
  if ((await page.evaluate(() => document.activeElement.textContent)) !== 'Reset') fail('the focus leaves the alert');
  await page.click('.alert button:last-child');
  if ((await page.evaluate(() => document.activeElement.id)) !== 'canvas') fail('the focus does not come back to the game');
  await page.close();
  // A Japanese phone on its side from the start: the screen is there before any of the game,
  // in Japanese, and in the game's Japanese face once that has come.
  const japanese = await japanesePage(browser, { ...ANDROID, width: ANDROID.height, height: ANDROID.width }, ANDROID_AGENT);
  await japanese.goto(address, { waitUntil: 'domcontentloaded' });
  const early = await waitNotice(japanese, 'turn', 10);
  expectSays(early, 'ja', { title: 'Turn your phone', line: 'Tessiva plays upright.', control: null });
  if (early.control !== null) fail(`the turn notice has a control: ${early.control}`);
  await waitCjkFace(japanese);
  await sleep(500);
  await shot(japanese, 'tabs-07-turned-phone-ja');
  await japanese.setViewport(ANDROID);
  await sleep(500);
  if (await notice(japanese, 'turn')) fail('the Japanese turn notice stays once the phone is upright');
  await japanese.close();
}

// Offline when the first track is wanted: silence, no track named as heard; back online, the
// track is fetched again and plays.
async function musicComesBack(browser, address) {
  const page = await newPage(browser, IPHONE, IPHONE_AGENT);
  // The browser's offline switch holds the page's own requests, not its service worker's: the
  // tracks come straight from the network here, as a worker's do once the phone is offline.
  await page.setBypassServiceWorker(true);
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  const s = await waitScene(page, 'splash', 90);
  await page.setOfflineMode(true);
  await tap(page, s, s.content[0] / 2, s.content[1] / 2);
  await waitScene(page, 'definition', 15);
  if ((await soundState(page)) !== 'running') fail('the sound device did not open on the tap');
  await waitFor(page, 'the failed fetch', () => page.log.some((line) => /^fetch: audio\/music\//.test(line)), 15);
  await sleep(3000);
  const heard = (st) => (st.sounding || []).includes(1);
  if (heard(await state(page))) fail('a track is heard while it cannot have come');
  if (page.tracks.length) fail(`tracks came while offline: ${page.tracks}`);
  await page.setOfflineMode(false);
  await waitFor(page, 'the track fetched again back online', () => page.tracks.length > 0, 20);
  await waitFor(page, 'the track heard back online', heard, 10);
  await page.close();
}

async function main() {
  if (!SITE || !SHOTS || !DEV_SITE) fail('usage: node tests/web/tabs-test.js SITE_DIR SHOTS_DIR DEVELOPMENT_SITE_DIR');
  fs.mkdirSync(SHOTS, { recursive: true });
  const server = await serve(SITE, 0);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const devServer = await serve(DEV_SITE, 0);
  const devAddress = `http://127.0.0.1:${devServer.address().port}/`;
  let run = null;
  try {
    run = await launch();
    // Each check a new visitor, with storage of its own.
    const only = (process.env.TESSIVA_WEB_CHECKS || '').split(',').filter(Boolean);
    for (const check of [twoTabs, switches, turnedPhone, musicComesBack]) {
      if (only.length && !only.includes(check.name)) continue;
      const visitor = await run.browser.createBrowserContext();
      await check(visitor, address, devAddress);
      await visitor.close();
      console.log(`tabs test: ${check.name} passed`);
    }
  } finally {
    if (run) {
      await run.browser.close();
      fs.rmSync(run.profile, { recursive: true, force: true });
    }
    server.close();
    devServer.close();
  }
  console.log(`tabs test passed; shots in ${SHOTS}`);
}

main().catch((error) => {
  console.error('tabs test FAILED: ' + (process.env.TESSIVA_WEB_TEST_TRACE ? error.stack : error.message));
  process.exit(1);
});
