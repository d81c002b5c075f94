// Two players of today's daily level in the browser build, against a real score server on
// 127.0.0.1 behind the page's own origin: two browser profiles (two storages, so two tokens) each
// open the level from the home menu and solve it, the second after a swap taken back, so it spends
// one swap more. The second's completion page must show it second of two; the board, asked with
// each profile's token, must hold both with the scores the server replayed; and the second's
// share control must hand over the day's result as text. Shots go into SHOTS_DIR as daily-*.png.
//   node tests/web/daily-board-test.js SITE_DIR SHOTS_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { serve } = require('../../tools/web/serve.js');
const {
  IPHONE, IPHONE_AGENT, fail, launch, sleep, waitFor, waitScene, tap, shot, newPage, readDocument, readJson,
  solution, cellCentre,
} = require('./browser-test.js');

const ROOT = path.resolve(__dirname, '../..');
const BUILD = process.env.TESSIVA_BUILD || path.join(ROOT, 'build');
const [SITE, SHOTS] = process.argv.slice(2);
const HEADER = 50, FOOTER = 7, MAX_COLORS = 7;
const SQUARE = /^(?:🟥|🟧|🟨|🟩|🟦|🟪|🟫|⬛|⬜)$/u;

// The score server on a free port of 127.0.0.1 with a data folder of its own; resolves once it
// says where it listens.
function startScoreServer(data) {
  const child = spawn(path.join(BUILD, 'server/tessiva-server'), ['--data', data, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`the score server ended (${code}) before it listened`)));
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = /^listening on http:\/\/127\.0\.0\.1:(\d+)\n/.exec(out);
      if (match) resolve({ child, port: Number(match[1]) });
    });
  });
}

// The level of a date, as the rules library builds it (the same bytes the page and the server make).
function dailyLevel(date, scratch) {
  execFileSync(path.join(BUILD, 'levelgen'), ['daily', '--resources', ROOT, '--date', date, '--out', scratch]);
  return readJson(path.join(scratch, `daily-${date}.json`));
}

// Until a text on show matches; the texts are the page's own, as the game draws them.
async function waitText(page, what, pattern, seconds) {
  const s = await waitFor(page, what, (now) => (now.texts || []).some((t) => pattern.test(t.trim())), seconds);
  return s.texts.map((t) => t.trim()).find((t) => pattern.test(t));
}

// Where the home menu and the level's pages put their controls, in content units, for a level or
// showcase of `rows` hues.
function places(s, showcaseRows) {
  const [width, height] = s.content, block = Math.ceil(width / 5);
  const body = height - HEADER - FOOTER * (showcaseRows - 2);
  const page = (rows) => height - HEADER - FOOTER * (rows - 2) - (width / MAX_COLORS - FOOTER);
  return {
    centre: [width / 2, height / 2],
    daily: [width / 2 + 0.5 * block + 3, height / 2 - block],
    today: [width / 2, HEADER + 0.17 * body + 22],
    nextPage: [width / 2, height / 2 + 21],
    hint: [width - 27, height - 35],
    undo: [29, 27],
    share: (rows) => [width / 2 - 90, HEADER + 0.76 * page(rows) - 12],
  };
}

async function swap(page, s, rows, [a, b]) {
  for (const [row, column] of [a, b]) {
    const cell = cellCentre(s, rows, row, column);
    await tap(page, s, cell.x, cell.y);
    await sleep(150);
  }
  await sleep(800);
}

// One player from the first visit to the completion page of today's level: the hint tutorial a
// new player meets plays the first swap; `wasted` swaps are each played and taken back first.
// Returns the page, its state and the swaps spent.
async function solveToday(browser, address, date, level, wasted, label) {
  const page = await newPage(browser, IPHONE, IPHONE_AGENT);
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  let s = await waitScene(page, 'splash', 120);
  await sleep(800);
  // The home menu opens on its first showcase: the holiday chapter's level 23 in its season.
  const month = await page.evaluate(() => new Date().getMonth());
  const day = await page.evaluate(() => new Date().getDate());
  const holiday = month === 11 || month === 0 || (month === 10 && day >= 20);
  const showcase = readJson(path.join(ROOT, 'data/levels', holiday ? '1/level-23.json' : '2/level-30.json'));
  const p = places(s, showcase.h.length);
  await tap(page, s, ...p.centre);
  await sleep(13000);
  s = await waitScene(page, 'home', 30);
  await tap(page, s, ...p.daily);
  await waitText(page, `${label}: the daily section`, /^today$/, 10);
  await sleep(1500);
  await tap(page, s, ...p.today);
  s = await waitScene(page, 'level', 15);
  await sleep(5500);
  for (const step of [p.nextPage, p.nextPage, p.hint, p.nextPage, p.nextPage]) {
    await tap(page, s, ...step);
    await sleep(step === p.hint ? 2500 : 1500);
  }
  const swaps = solution(level), rows = level.h.length;
  for (let i = 0; i < wasted; ++i) {
    await swap(page, s, rows, swaps[1]);
    await tap(page, s, ...p.undo);
    await sleep(1200);
  }
  for (const move of swaps.slice(1)) await swap(page, s, rows, move);
  await waitText(page, `${label}: the completion page`, /^1 day in a row$/, 15);
  const token = ((await readDocument(page, 'daily-token.txt')) || '').trim();
  if (!/^[0-9a-f]{32}$/.test(token)) fail(`${label}: the documents hold no token`);
  return { page, s, p, token, spent: swaps.length + wasted };
}

async function board(port, date, token) {
  const reply = await fetch(`http://127.0.0.1:${port}/api/daily/${date}/board`,
    { headers: { Authorization: `Bearer ${token}` } });
  if (reply.status !== 200) fail(`the board answered ${reply.status}`);
  return reply.json();
}

// The text the page hands the browser's share sheet when the share control is tapped.
async function sharedText(page, s, p, rows) {
  await page.evaluate(() => {
    window.sharedText = null;
    const take = (data) => { window.sharedText = data.text; return Promise.resolve(); };
    Object.defineProperty(navigator, 'share', { value: take, configurable: true });
    Object.defineProperty(navigator, 'canShare', { value: () => true, configurable: true });
  });
  await tap(page, s, ...p.share(rows));
  const until = Date.now() + 5000;
  while (Date.now() < until) {
    const text = await page.evaluate(() => window.sharedText);
    if (text !== null) return text;
    await sleep(100);
  }
  fail('the share control handed the sheet nothing');
}

function checkShared(text, date, level, spent) {
  const lines = text.split('\n');
  if (lines[0] !== `Tessiva 3 · daily ${date}`) fail(`the shared text opens ${JSON.stringify(lines[0])}`);
  const used = /^(\d+) of (\d+) swaps · 1 hint · streak 1$/.exec(lines[1] || '');
  if (!used || Number(used[1]) !== spent || Number(used[2]) !== level.m.length - 1)
    fail(`the shared text's swaps: ${JSON.stringify(lines[1])} (spent ${spent} of ${level.m.length - 1})`);
  const squares = [...(lines[2] || '')];
  if (squares.length !== level.h.length || !squares.every((c) => SQUARE.test(c)))
    fail(`the shared text's squares: ${JSON.stringify(lines[2])} for ${level.h.length} rows`);
  if (lines.length !== 4 || !/^https?:\/\/\S+$/.test(lines[3])) fail(`the shared text ends ${JSON.stringify(lines.slice(3))}`);
}

async function main() {
  if (!SITE || !SHOTS) fail('usage: node tests/web/daily-board-test.js SITE_DIR SHOTS_DIR');
  fs.mkdirSync(SHOTS, { recursive: true });
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tessiva3-daily-board-'));
  fs.mkdirSync(path.join(scratch, 'data'));
  let scores = null, site = null;
  const runs = [];
  try {
    scores = await startScoreServer(path.join(scratch, 'data'));
    site = await serve(SITE, 0, null, { apiPort: scores.port });
    const address = `http://127.0.0.1:${site.address().port}/`;
    runs.push(await launch(), await launch());
    // The date as the page reads it, from the browser's clock.
    const probe = await runs[0].browser.newPage();
    const date = await probe.evaluate(() => {
      const d = new Date();
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    });
    await probe.close();
    const level = dailyLevel(date, scratch);
    const score = (spent) => Math.max(0, 2 * (level.m.length - 1) - spent);

    const first = await solveToday(runs[0].browser, address, date, level, 0, 'the first player');
    const firstRank = await waitText(first.page, 'the first player: the rank', /^rank \d+ of \d+/, 15);
    if (firstRank !== 'rank 1 of 1 · top 100 %') fail(`the first player's page shows ${JSON.stringify(firstRank)}`);
    const second = await solveToday(runs[1].browser, address, date, level, 1, 'the second player');
    const secondRank = await waitText(second.page, 'the second player: the rank', /^rank \d+ of \d+/, 15);
    if (secondRank !== 'rank 2 of 2 · top 100 %') fail(`the second player's page shows ${JSON.stringify(secondRank)}`);
    if (first.token === second.token) fail('the two profiles share one token');

    // The board from each side: both players, with the scores the server replayed, and each
    // player's own place among them.
    const pick = (o, keys) => o && JSON.stringify(Object.fromEntries(keys.map((k) => [k, o[k]])));
    const top = [{ rank: 1, name: 'Player', score: score(first.spent) },
      { rank: 2, name: 'Player', score: score(second.spent) }];
    const sides = [
      { who: 'first', token: first.token, you: { rank: 1, score: score(first.spent), players: 2, top: 50 } },
      { who: 'second', token: second.token, you: { rank: 2, score: score(second.spent), players: 2, top: 100 } },
    ];
    for (const { who, token, you } of sides) {
      const seen = await board(scores.port, date, token);
      if (seen.date !== date || seen.players !== 2) fail(`the ${who} player's board: ${JSON.stringify(seen)}`);
      if (JSON.stringify(seen.top.map((t) => pick(t, ['rank', 'name', 'score']))) !==
          JSON.stringify(top.map((t) => pick(t, ['rank', 'name', 'score']))))
        fail(`the ${who} player's board lists ${JSON.stringify(seen.top)}`);
      if (pick(seen.you, Object.keys(you)) !== pick(you, Object.keys(you)))
        fail(`the ${who} player's board has them as ${JSON.stringify(seen.you)}`);
    }

    const text = await sharedText(second.page, second.s, second.p, level.h.length);
    checkShared(text, date, level, second.spent);
    await sleep(1500);
    await shot(second.page, 'daily-board-rank');
    console.log(`shared: ${JSON.stringify(text)}`);
    console.log(`daily board test passed (${date}: scores ${score(first.spent)} and ${score(second.spent)}); shots in ${SHOTS}`);
  } finally {
    for (const run of runs) {
      await run.browser.close().catch(() => null);
      fs.rmSync(run.profile, { recursive: true, force: true });
    }
    if (site) site.close();
    if (scores) {
      scores.child.removeAllListeners('exit');
      scores.child.kill('SIGTERM');
    }
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error('daily board test FAILED: ' + (process.env.TESSIVA_WEB_TEST_TRACE ? error.stack : error.message));
  process.exit(1);
});
