// The browser build in the system's headless Chromium, driven through the DevTools protocol:
// a first visit on an iPhone viewport with touch from the maker's logo through the menus to
// level 1 (tutorial skipped), solved by taps taken from the level's own file; a reload that must
// find the level solved; a 7 × 7 level played for 10 s for its frame time; and a Japanese iPad
// that reaches the home menu with its CJK face fetched. Every step is shot into SHOTS_DIR and the board's shot is checked
// against the level's colours. Prints the figures it measured.
//   node tests/web/browser-test.js SITE_DIR SHOTS_DIR DEVELOPMENT_SITE_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');
const { serve } = require('../../tools/web/serve.js');

const ROOT = path.resolve(__dirname, '../..');
const [SITE, SHOTS, DEV_SITE] = process.argv.slice(2);
const IPHONE = { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const IPAD = { width: 1024, height: 1366, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const IPHONE_AGENT = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1';
const IPAD_AGENT = 'Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1';

function fail(message) {
  throw new Error(message);
}

function browserPath() {
  if (process.env.TESSIVA_CHROMIUM) return process.env.TESSIVA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (ignored) { /* the next name */ }
  }
  fail('no chromium on PATH (or set TESSIVA_CHROMIUM)');
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tessiva3-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: browserPath(), headless: true, userDataDir: profile, args });
  return { browser, profile };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// A file's name without the digest the site serves it under.
const undigested = (name) => name.replace(/\.[0-9a-f]{16}(\.[^./]+)$/, '$1');

// The game's state through its read-only hook; null until the module is up.
async function state(page) {
  return page.evaluate(() => (window.Module && Module.tessivaShell && Module.tessivaShell.started)
    ? JSON.parse(UTF8ToString(Module._tessiva_web_state())) : null).catch(() => null);  // a page between loads
}

async function waitFor(page, what, test, seconds = 60) {
  const until = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < until) {
    last = await state(page);
    if (last && test(last)) return last;
    await sleep(50);
  }
  fail(`${what}: not reached in ${seconds} s (last state ${JSON.stringify(last)}; log ${JSON.stringify((page.log || []).slice(-8))})`);
}

// The scene on show and its change to it complete (touches wait for that).
const waitScene = (page, scene, seconds) =>
  waitFor(page, `scene ${scene}`, (s) => s.scene === scene && !s.changing, seconds);

// A content point as a CSS pixel of the page: through the letterbox to the canvas's pixels, then
// to where the page shows the canvas.
function cssPoint(s, x, y, canvas) {
  const ratio = s.pixels[0] / canvas.width;
  return {
    x: canvas.left + (x * s.letterbox.scale + s.letterbox.x) / ratio,
    y: canvas.top + (y * s.letterbox.scale + s.letterbox.y) / ratio,
  };
}

async function canvasRect(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
}

// Resolves after the page has painted `count` more frames.
async function nextFrames(page, count) {
  await page.evaluate((n) => new Promise((resolve) => {
    const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
}

async function tap(page, s, x, y) {
  const at = cssPoint(s, x, y, await canvasRect(page));
  await page.touchscreen.touchStart(at.x, at.y);
  // Held over a few frames, as a finger is: the press and the release come in different frames.
  await nextFrames(page, 3);
  await page.touchscreen.touchEnd();
  await nextFrames(page, 2);
}

async function shot(page, name) {
  const file = path.join(SHOTS, name + '.png');
  await page.screenshot({ path: file });
  return PNG.sync.read(fs.readFileSync(file));
}

function pixel(png, x, y) {
  const i = (Math.round(y) * png.width + Math.round(x)) * 4;
  return [png.data[i], png.data[i + 1], png.data[i + 2]];
}

function readJson(file) {
  return JSON.parse(fs.readFileSync(file, 'utf8'));
}

async function readDocument(page, name) {
  return page.evaluate((file) => {
    try { return FS.readFile('/documents/' + file, { encoding: 'utf8' }); } catch (e) { return null; }
  }, name);
}

// The rows of one arrangement of a level file, top first, as block ids.
function rowsOf(arrangement) {
  return [...arrangement.r].sort((a, b) => a.id - b.id).map((row) => row.b);
}

// The swaps that solve a level from its start board: from the last arrangement back to the
// first, the two cells in which neighbouring arrangements differ.
function solution(level) {
  const swaps = [];
  for (let k = level.m.length - 1; k > 0; --k) {
    const from = rowsOf(level.m[k]), to = rowsOf(level.m[k - 1]), cells = [];
    from.forEach((row, r) => row.forEach((block, c) => { if (block !== to[r][c]) cells.push([r + 1, c + 1]); }));
    if (cells.length !== 2) fail(`move ${k} of the level changes ${cells.length} cells`);
    swaps.push(cells);
  }
  return swaps;
}

// Where the level draws cell (row, column): square cells across the content width, the board
// centred on the content's height.
function cellCentre(s, rows, row, column) {
  const [width, height] = s.content, size = Math.ceil(width / rows);
  const top = height / 2 - (rows * size) / 2;
  return { x: (column - 1) * size + size / 2, y: top + (row - 1) * size + size / 2, size };
}

// Each cell of the start board must show the hue of the row its block belongs on: nearer to it
// than to any other row's, and close to it.
function checkBoardColours(png, s, level, viewport, canvas) {
  const rows = level.h.length;
  const hues = [...level.h].sort((a, b) => a.id - b.id).map((h) => [h.rgb.r * 255, h.rgb.g * 255, h.rgb.b * 255]);
  const home = new Map();
  rowsOf(level.m[0]).forEach((row, r) => row.forEach((block) => home.set(block, r)));
  const start = rowsOf(level.m[level.m.length - 1]);
  const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  const ratio = png.width / viewport.width;
  start.forEach((row, r) => row.forEach((block, c) => {
    const cell = cellCentre(s, rows, r + 1, c + 1);
    // The median of a grid over the block: the dots at its centre and the snow falling over it
    // are a few points of it.
    const samples = [];
    for (let i = -2; i <= 2; ++i) {
      for (let j = -2; j <= 2; ++j) {
        const at = cssPoint(s, cell.x + (i * cell.size) / 6, cell.y + (j * cell.size) / 6, canvas);
        samples.push(pixel(png, at.x * ratio, at.y * ratio));
      }
    }
    const median = (k) => samples.map((p) => p[k]).sort((a, b) => a - b)[Math.floor(samples.length / 2)];
    const seen = [median(0), median(1), median(2)];
    const want = home.get(block);
    const nearest = hues.map((h) => distance(h, seen)).reduce((best, d, i, all) => (d < all[best] ? i : best), 0);
    if (nearest !== want || distance(hues[want], seen) > 48)
      fail(`cell ${r + 1},${c + 1} shows rgb(${seen}) but its block belongs on row ${want + 1}, rgb(${hues[want].map(Math.round)})`);
  }));
}

// Bytes the page has received so far, counted from the network as they arrive.
async function countBytes(page) {
  const session = await page.target().createCDPSession();
  await session.send('Network.enable');
  const counter = { bytes: 0 };
  // What came over the wire for each request, headers included, once it is complete.
  session.on('Network.loadingFinished', (event) => { counter.bytes += event.encodedDataLength; });
  return counter;
}

// The sound device's state: none before the first tap, running after it.
async function soundState(page) {
  return page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
}

async function newPage(browser, viewport, agent) {
  const page = await browser.newPage();
  // Which tracks the page fetched, and when.
  page.tracks = [];
  page.on('requestfinished', (request) => {
    const match = /\/res\/audio\/music\/([^/?]+)$/.exec(request.url());
    if (match) page.tracks.push(undigested(match[1]));
  });
  await page.setUserAgent(agent);
  await page.setViewport(viewport);
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push('page error: ' + error.message));
  page.log = log;
  return page;
}

async function firstVisit(browser, address, figures) {
  const viewport = IPHONE;
  const page = await newPage(browser, viewport, IPHONE_AGENT);
  const bytes = await countBytes(page);
  const started = Date.now();
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  let s = await waitScene(page, 'default', 90);
  figures.logoMs = Date.now() - started;
  figures.bytesBeforeLogo = bytes.bytes;
  if (s.model !== 'iPhone' || s.pixels[0] !== 750 || s.pixels[1] !== 1334)
    fail(`an iPhone viewport of 750 x 1334 device pixels, the game sees ${s.model} ${s.pixels}`);
  await sleep(1200);
  await shot(page, 'iphone-01-logo');
  s = await waitScene(page, 'splash', 30);
  await sleep(800);
  await shot(page, 'iphone-02-splash');
  const [width, height] = s.content;
  // Browsers start sound only after a gesture: none yet, and no track fetched before it is wanted.
  if ((await soundState(page)) !== 'none') fail(`the sound device opened before the first tap`);
  if (page.tracks.length) fail(`tracks fetched with the first download: ${page.tracks}`);
  await tap(page, s, width / 2, height / 2);
  s = await waitScene(page, 'definition', 15);
  if ((await soundState(page)) !== 'running') fail(`after the first tap the sound is ${await soundState(page)}`);
  // The definition's own timing: its text after 5 s, the home menu settled 8 s later.
  await sleep(5000);
  await shot(page, 'iphone-03-definition');
  await sleep(8000);
  s = await waitScene(page, 'home', 30);
  await shot(page, 'iphone-04-home');
  // The opening's track was fetched when it was wanted, and the one after it ahead of its turn.
  if (page.tracks.length < 2) fail(`tracks fetched by the home menu: ${page.tracks}`);
  figures.tracks = page.tracks.slice();
  await tap(page, s, width / 2 + 1, height / 2 + Math.ceil(width / 5) + 1);
  await sleep(2000);
  await shot(page, 'iphone-05-selector');
  const settings = JSON.parse(await readDocument(page, 'settings.json') || 'null');
  if (!settings || !settings.lastPathUsed) fail('the play control opened no chapter (no lastPathUsed in settings.json)');
  const pathid = settings.lastPathUsed;
  const level = readJson(path.join(ROOT, 'data/levels', String(pathid), 'level-1.json'));
  const tapped = Date.now();
  await tap(page, s, width / 2, height / 2 + 40);
  s = await waitScene(page, 'level', 15);
  figures.levelMs = Date.now() - tapped;
  // The tutorial's question takes its place 3.5 s after the tap, as in the flow scripts.
  await sleep(Math.max(0, tapped + 3500 - Date.now()));
  await shot(page, 'iphone-06-tutorial');
  await tap(page, s, width / 2, 0.6 * height);
  await sleep(2500);
  await shot(page, 'iphone-07-skip');
  await tap(page, s, width / 2, height / 2);
  await sleep(1500);
  checkBoardColours(await shot(page, 'iphone-08-board'), s, level, viewport, await canvasRect(page));
  for (const [a, b] of solution(level)) {
    for (const [row, column] of [a, b]) {
      const cell = cellCentre(s, level.h.length, row, column);
      await tap(page, s, cell.x, cell.y);
      await sleep(150);
    }
    await sleep(800);
  }
  await sleep(3000);
  await shot(page, 'iphone-09-complete');
  // The browser's back gesture is the back key: out of the level to the home scene.
  await page.goBack({ timeout: 3000 }).catch(() => null);
  await waitScene(page, 'home', 5);
  await sleep(1500);
  await shot(page, 'iphone-10-back-gesture');
  const progressFile = `path-${(await chapterName(pathid))}-user.json`;
  const progress = JSON.parse(await readDocument(page, progressFile) || 'null');
  if (!solvedFirst(progress)) fail(`level 1 is not recorded as solved in ${progressFile}: ${JSON.stringify(progress)}`);
  // The browser's storage must hold it: a reload starts from there alone.
  await sleep(1000);
  const reloaded = Date.now();
  await page.reload({ waitUntil: 'domcontentloaded' });
  s = await waitScene(page, 'home', 60);
  figures.reloadHomeMs = Date.now() - reloaded;
  await sleep(3000);
  await shot(page, 'iphone-11-reloaded-home');
  const kept = JSON.parse(await readDocument(page, progressFile) || 'null');
  if (!solvedFirst(kept)) fail(`after the reload ${progressFile} lost level 1: ${JSON.stringify(kept)}`);
  await tap(page, s, width / 2 + 1, height / 2 + Math.ceil(width / 5) + 1);
  await sleep(2000);
  await shot(page, 'iphone-12-reloaded-selector');
  // The player's files, for the development build's run to play on as this player.
  figures.documents = await page.evaluate(() => {
    const files = {};
    for (const name of FS.readdir('/documents')) {
      if (FS.isFile(FS.stat('/documents/' + name).mode)) files[name] = FS.readFile('/documents/' + name, { encoding: 'utf8' });
    }
    return files;
  });
  await page.close();
  return pathid;
}

async function chapterName(pathid) {
  return readJson(path.join(ROOT, 'data/paths.json')).paths.find((p) => p.id === pathid).name;
}

// Level 1 recorded as solved: progress 100 in its entry of the chapter's progress file.
function solvedFirst(progress) {
  const first = progress && Array.isArray(progress.levels) && progress.levels.find((l) => l.id === 1);
  return !!first && first.progress === 100;
}

// Level 5-23 (7 × 7) opened through the development switches of the development build, played
// for 10 s: the main thread's work per frame and the browser's frame intervals.
async function frameTime(browser, address, figures) {
  const viewport = IPHONE;
  const page = await newPage(browser, viewport, IPHONE_AGENT);
  const args = ['--simulator', '--switch', 'DEBUG', '--switch', 'DEBUG_PLAY_LEVEL', '--switch', 'DEBUG_PATH=5',
    '--switch', 'DEBUG_LEVEL=23', '--switch', 'DEBUG_HIDE_EFFECTS'];
  // The development build is served from an origin of its own: the first visit's player files
  // are put into its storage first, so that the level is played by the same player.
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  await waitScene(page, 'default', 90);
  await page.evaluate((files) => new Promise((resolve, reject) => {
    for (const [name, text] of Object.entries(files)) FS.writeFile('/documents/' + name, text);
    FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
  }), figures.documents);
  const started = Date.now();
  await page.goto(address + '?' + args.map((a) => 'arg=' + encodeURIComponent(a)).join('&'));
  await waitFor(page, 'level 5-23', (s) => s.scene === 'level', 90);
  figures.directLevelMs = Date.now() - started;
  await waitScene(page, 'level', 10);
  await sleep(4000);
  const session = await page.target().createCDPSession();
  await session.send('Performance.enable');
  const metric = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metric();
  const intervals = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const until = performance.now() + 10000;
    function step(now) {
      times.push(now);
      if (now < until) requestAnimationFrame(step); else resolve(times);
    }
    requestAnimationFrame(step);
  }));
  const after = await metric();
  await shot(page, 'iphone-13-level-5-23');
  // Escape is the back key too.
  await page.keyboard.press('Escape');
  await waitScene(page, 'home', 5);
  const gaps = intervals.slice(1).map((t, i) => t - intervals[i]).sort((a, b) => a - b);
  figures.frames = intervals.length;
  figures.frameIntervalMedian = gaps[Math.floor(gaps.length / 2)];
  figures.frameIntervalP95 = gaps[Math.floor(gaps.length * 0.95)];
  figures.mainThreadMsPerFrame = ((after.TaskDuration - before.TaskDuration) * 1000) / intervals.length;
  figures.scriptMsPerFrame = ((after.ScriptDuration - before.ScriptDuration) * 1000) / intervals.length;
  await page.close();
}

// A Japanese iPad: the game's CJK face comes before the game starts, not with the first download.
async function ipad(browser, address) {
  const viewport = IPAD;
  const page = await newPage(browser, viewport, IPAD_AGENT);
  // A browser set to Japanese, as the page reads it.
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'language', { get: () => 'ja-JP' });
    Object.defineProperty(navigator, 'languages', { get: () => ['ja-JP', 'ja'] });
  });
  const faces = [];
  page.on('requestfinished', (request) => {
    if (/\/res\/fonts\/NotoSansCJK/.test(request.url())) faces.push(undigested(request.url().replace(/.*\//, '')));
  });
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  let s = await waitScene(page, 'default', 90);
  if (s.model !== 'iPad' || s.pixels[0] !== 2048 || s.pixels[1] !== 2732)
    fail(`an iPad viewport of 2048 x 2732 device pixels, the game sees ${s.model} ${s.pixels}`);
  s = await waitScene(page, 'splash', 30);
  await sleep(800);
  await shot(page, 'ipad-01-splash');
  await tap(page, s, s.content[0] / 2, s.content[1] / 2);
  await waitScene(page, 'definition', 15);
  await sleep(13000);
  await waitScene(page, 'home', 30);
  await shot(page, 'ipad-02-home');
  if (faces.join() !== 'NotoSansCJKjp-DemiLight.otf') fail(`the Japanese iPad fetched the faces [${faces}]`);
  // Turned on its side, the whole screen is letterboxed anew: as tall as the viewport, at its own
  // shape, centred across.
  const turned = { ...viewport, width: viewport.height, height: viewport.width };
  await page.setViewport(turned);
  const t = await waitFor(page, 'the turned iPad', (now) => now.pixels[1] === 2048, 10);
  if (Math.abs(t.pixels[0] - Math.floor((2048 * 2048) / 2732)) > 2) fail(`the turned iPad's screen is ${t.pixels}`);
  const box = await canvasRect(page);
  if (Math.abs(box.left - (turned.width - box.width) / 2) > 1 || box.top !== 0 || box.height !== turned.height)
    fail(`the turned iPad's canvas lies at ${JSON.stringify(box)}`);
  await sleep(1000);
  await shot(page, 'ipad-03-turned');
  await page.close();
}

async function main() {
  if (!SITE || !SHOTS || !DEV_SITE) fail('usage: node tests/web/browser-test.js SITE_DIR SHOTS_DIR DEVELOPMENT_SITE_DIR');
  fs.mkdirSync(SHOTS, { recursive: true });
  const server = await serve(SITE, 0);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const devServer = await serve(DEV_SITE, 0);
  const devAddress = `http://127.0.0.1:${devServer.address().port}/`;
  const figures = {};
  let run = null;
  try {
    run = await launch();
    const context = run.browser.defaultBrowserContext();
    await firstVisit(run.browser, address, figures);
    await frameTime(run.browser, devAddress, figures);
    // A new visitor for the iPad: its own storage.
    const fresh = await run.browser.createBrowserContext();
    await ipad(fresh, address);
    void context;
  } finally {
    if (run) {
      await run.browser.close();
      fs.rmSync(run.profile, { recursive: true, force: true });
    }
    server.close();
    devServer.close();
  }
  const mb = (figures.bytesBeforeLogo / 1e6).toFixed(2);
  console.log(`browser test passed; shots in ${SHOTS}`);
  console.log(`bytes before the logo: ${figures.bytesBeforeLogo} (${mb} MB)`);
  console.log(`navigation to the logo: ${figures.logoMs} ms; to level 5-23 opened directly: ${figures.directLevelMs} ms; ` +
    `tap on level 1 to its scene: ${figures.levelMs} ms; reload to the home menu: ${figures.reloadHomeMs} ms`);
  console.log(`tracks fetched by the home menu: ${figures.tracks.join(', ')}`);
  console.log(`level 5-23 for 10 s: ${figures.frames} frames, interval median ${figures.frameIntervalMedian.toFixed(1)} ms, ` +
    `95th percentile ${figures.frameIntervalP95.toFixed(1)} ms; main thread ${figures.mainThreadMsPerFrame.toFixed(2)} ms ` +
    `a frame (script ${figures.scriptMsPerFrame.toFixed(2)} ms)`);
}

// The other browser checks drive the page with the same means.
module.exports = { IPHONE, IPHONE_AGENT, fail, launch, sleep, undigested, state, waitFor, waitScene, tap, shot,
  canvasRect, nextFrames, newPage, readDocument, readJson, solution, cellCentre, chapterName, solvedFirst, soundState };

if (require.main === module) {
  main().catch((error) => {
    console.error('browser test FAILED: ' + (process.env.TESSIVA_WEB_TEST_TRACE ? error.stack : error.message));
    process.exit(1);
  });
}
