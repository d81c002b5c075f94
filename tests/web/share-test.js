// A text shared alone from the browser build, in the system's headless Chromium: where the
// browser has a share sheet for text the text goes there whole and nothing else shows; where it
// has none, or its sheet fails to open, the text goes on the clipboard and the game's notice says
// it was copied; a clipboard that refuses it brings the notice that it was not. A sheet the player
// closes brings nothing. Each browser is stood in for by the page's own navigator, set before the
// share; the notice is the game's own alert, drawn by the page. Shots go into SHOTS_DIR as share-*.png.
//   node tests/web/share-test.js SITE_DIR SHOTS_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { serve } = require('../../tools/web/serve.js');
const { IPHONE, IPHONE_AGENT, fail, launch, sleep, waitScene, newPage } = require('./browser-test.js');

const [SITE, SHOTS] = process.argv.slice(2);
const TEXT = 'Tessiva 3 · daily 2027-01-04\n9 of 12 swaps · 0 hints · streak 3\n🟦🟩🟨🟧🟥\nhttps://tessiva.example/app';

// The browsers, as the page meets them: `share` and `clipboard` stand for what each one has.
const CASES = [
  { name: 'sheet', share: 'takes', clipboard: 'takes', shared: TEXT, copied: null, notice: null },
  { name: 'sheet-closed', share: 'AbortError', clipboard: 'takes', shared: TEXT, copied: null, notice: null },
  { name: 'sheet-fails', share: 'NotAllowedError', clipboard: 'takes', shared: TEXT, copied: TEXT, notice: 'Copied' },
  { name: 'no-sheet', share: null, clipboard: 'takes', shared: null, copied: TEXT, notice: 'Copied' },
  { name: 'text-not-shareable', share: 'refuses-text', clipboard: 'takes', shared: null, copied: TEXT,
    notice: 'Copied' },
  { name: 'clipboard-refuses', share: null, clipboard: 'refuses', shared: null, copied: null, notice: 'Not copied' },
];

async function offer(page, c) {
  return page.evaluate((c, text) => {
    window.sharedText = null;
    window.copiedText = null;
    const share = c.share === null ? undefined : function (data) {
      if (c.share === 'takes' || c.share === 'refuses-text') { window.sharedText = data.text; return Promise.resolve(); }
      window.sharedText = data.text;
      return Promise.reject(new DOMException('the sheet', c.share));
    };
    Object.defineProperty(navigator, 'share', { value: share, configurable: true });
    Object.defineProperty(navigator, 'canShare', {
      value: c.share === 'refuses-text' ? () => false : () => true, configurable: true,
    });
    Object.defineProperty(navigator, 'clipboard', {
      value: {
        writeText: function (written) {
          if (c.clipboard !== 'takes') return Promise.reject(new DOMException('no', 'NotAllowedError'));
          window.copiedText = written;
          return Promise.resolve();
        },
      },
      configurable: true,
    });
    return Module.tessivaShell.shareText(text);
  }, c, TEXT);
}

// The title of the game's alert on the page, once one shows; null when none does within the time.
async function noticeTitle(page, ms) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const title = await page.evaluate(() => {
      const heading = document.querySelector('.alert h2');
      return heading ? heading.textContent : null;
    });
    if (title !== null) return title;
    await sleep(50);
  }
  return null;
}

async function main() {
  if (!SITE || !SHOTS) fail('usage: node tests/web/share-test.js SITE_DIR SHOTS_DIR');
  fs.mkdirSync(SHOTS, { recursive: true });
  const server = await serve(SITE, 0);
  const address = `http://127.0.0.1:${server.address().port}/`;
  let run = null;
  try {
    run = await launch();
    const page = await newPage(run.browser, IPHONE, IPHONE_AGENT);
    await page.goto(address, { waitUntil: 'domcontentloaded' });
    await waitScene(page, 'splash', 120);
    for (const c of CASES) {
      if (!(await offer(page, c))) fail(`${c.name}: the page took no text`);
      const title = await noticeTitle(page, c.notice ? 5000 : 1500);
      const got = await page.evaluate(() => ({ shared: window.sharedText, copied: window.copiedText }));
      if (got.shared !== c.shared) fail(`${c.name}: the sheet was given ${JSON.stringify(got.shared)}`);
      if (got.copied !== c.copied) fail(`${c.name}: the clipboard was given ${JSON.stringify(got.copied)}`);
      if (title !== c.notice) fail(`${c.name}: the notice is ${JSON.stringify(title)}, not ${JSON.stringify(c.notice)}`);
      if (title !== null) {
        await page.screenshot({ path: path.join(SHOTS, `share-${c.name}.png`) });
        await page.click('.alert button');
        if ((await noticeTitle(page, 300)) !== null) fail(`${c.name}: the notice stays after its button`);
      }
    }
    await page.close();
  } finally {
    if (run) {
      await run.browser.close();
      fs.rmSync(run.profile, { recursive: true, force: true });
    }
    server.close();
  }
  console.log(`share test passed; shots in ${SHOTS}`);
}

main().catch((error) => {
  console.error('share test FAILED: ' + (process.env.TESSIVA_WEB_TEST_TRACE ? error.stack : error.message));
  process.exit(1);
});
