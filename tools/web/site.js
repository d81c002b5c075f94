// Makes the site the browser build is served from, after the link: the code and the first
// download named by their digests (so a name never stands for two contents and the server can
// let browsers keep them for good), the fetched-later resources likewise, the page with the names
// it loads, the app's manifest and icons (drawn from web/icon.svg by the game's own faces), the
// service worker with the build's digest and file list, the page's own texts in every language
// the game's translation table has for them, and a brotli and a gzip copy beside every
// file worth compressing. Files of an earlier build are removed.
//   node tools/web/site.js CODE_DIR WEB_DIR SITE_DIR WORK_DIR BUILD_DIR
// CODE_DIR holds tessiva3.{js,wasm,data}; SITE_DIR/res/ is already staged (stage.sh); BUILD_DIR
// is the native build (its svgtext and resource fonts).
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const [CODE, WEB, SITE, WORK, BUILD] = process.argv.slice(2);
const CODE_FILES = ['tessiva3.js', 'tessiva3.wasm', 'tessiva3.data'];
// Compressing these is worth a copy; pictures, sound and WOFF2 faces are compressed already.
const COMPRESSIBLE = new Set(['.js', '.wasm', '.data', '.html', '.json', '.webmanifest', '.otf', '.ttf', '.svg',
  '.css', '.txt']);
const SMALLEST = 1024;
// The palette the page shows while the game loads and around it: the home menu's top band, and
// the loading screen's white.
const THEME = '#ffc071';
const BACKGROUND = '#ffffff';
const ICONS = [
  { file: 'icons/icon-192.png', size: 192, purpose: 'any' },
  { file: 'icons/icon-512.png', size: 512, purpose: 'any' },
  { file: 'icons/icon-maskable-512.png', size: 512, purpose: 'maskable' },
  { file: 'icons/apple-touch-icon.png', size: 180 },
];

function fail(message) {
  console.error('site: ' + message);
  process.exit(1);
}

const digestOf = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
// 16 hex digits: what the server takes for a digest in a name.
const digestName = (name, digest) => name.replace(/(\.[^./]+)$/, `.${digest.slice(0, 16)}$1`);

function walk(folder, prefix = '') {
  const found = [];
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const relative = prefix + entry.name;
    if (entry.isDirectory()) found.push(...walk(path.join(folder, entry.name), relative + '/'));
    else if (entry.isFile()) found.push(relative);
  }
  return found.sort();
}

// A brotli and a gzip copy beside the file when it is worth it, made once per content and kept
// in WORK_DIR/packed/; the copies are touched, so the server sees them as no older than the file.
function compress(file, digest) {
  if (!COMPRESSIBLE.has(path.extname(file).toLowerCase()) || fs.statSync(file).size < SMALLEST) return;
  const packed = path.join(WORK, 'packed');
  fs.mkdirSync(packed, { recursive: true });
  const size = fs.statSync(file).size;
  for (const [suffix, command, args] of [['.br', 'brotli', ['-q', '11', '-f', '-o']], ['.gz', 'gzip', []]]) {
    const kept = path.join(packed, digest + suffix);
    if (!fs.existsSync(kept)) {
      if (command === 'gzip') {
        fs.writeFileSync(kept + '.part', execFileSync('gzip', ['-9', '-n', '-c', file], { maxBuffer: 1 << 30 }));
      } else {
        execFileSync(command, [...args, kept + '.part', file]);
      }
      fs.renameSync(kept + '.part', kept);
    }
    // A copy that saves less than a tenth is not worth a second name.
    if (fs.statSync(kept).size > size * 0.9) continue;
    fs.copyFileSync(kept, file + suffix);
    const now = new Date();
    fs.utimesSync(file + suffix, now, now);
  }
}

function renderIcons(names) {
  const outlined = path.join(WORK, 'icon.svg');
  execFileSync(path.join(BUILD, 'svgtext'), [path.join(BUILD, 'res', 'fonts'), path.join(WEB, 'icon.svg'), outlined]);
  fs.mkdirSync(path.join(SITE, 'icons'), { recursive: true });
  for (const icon of ICONS) {
    const size = String(icon.size);
    execFileSync('rsvg-convert', ['-w', size, '-h', size, '-o', path.join(SITE, icon.file), outlined]);
    names.push(icon.file);
  }
}

function manifest() {
  return {
    id: './',
    name: 'Tessiva 3',
    short_name: 'Tessiva 3',
    start_url: './',
    scope: './',
    display: 'standalone',
    orientation: 'portrait',
    theme_color: THEME,
    background_color: BACKGROUND,
    icons: ICONS.filter((icon) => icon.purpose).map((icon) => ({
      src: icon.file, sizes: `${icon.size}x${icon.size}`, type: 'image/png', purpose: icon.purpose,
    })),
  };
}

// The texts the page writes itself (each a translated('...') in web/shell.js), with what the
// game's translation table has for each, so the page speaks the game's language before any of
// the game has come. A text the table lacks fails the build: the page would stay English.
function pageTexts() {
  const shell = fs.readFileSync(path.join(WEB, 'shell.js'), 'utf8');
  const table = JSON.parse(fs.readFileSync(path.join(__dirname, '../../content/translations.json'), 'utf8'));
  const texts = {};
  for (const [, text] of shell.matchAll(/\btranslated\('([^'\\]*)'\)/g)) {
    const entry = Object.prototype.hasOwnProperty.call(table, text) ? table[text] : null;
    if (!entry || typeof entry !== 'object') fail(`the translation table has no ${JSON.stringify(text)}`);
    texts[text] = {};
    for (const [language, said] of Object.entries(entry)) if (typeof said === 'string') texts[text][language] = said;
  }
  if (!Object.keys(texts).length) fail('web/shell.js translates no text');
  return texts;
}

// Inline JSON that no text can end the script it stands in.
const inlineJson = (value) => JSON.stringify(value).replace(/</g, '\\u003c');

function main() {
  if (!BUILD) fail('usage: node tools/web/site.js CODE_DIR WEB_DIR SITE_DIR WORK_DIR BUILD_DIR');
  fs.mkdirSync(WORK, { recursive: true });
  // Everything but the staged resources is made anew.
  for (const entry of fs.readdirSync(SITE)) {
    if (entry !== 'res') fs.rmSync(path.join(SITE, entry), { recursive: true, force: true });
  }
  const files = {};  // the name the game asks for -> the digest name it is served under
  const digests = {};
  for (const name of CODE_FILES) {
    const from = path.join(CODE, name);
    if (!fs.existsSync(from)) fail(`${from} is missing`);
    const digest = digestOf(fs.readFileSync(from));
    files[name] = digestName(name, digest);
    // A hard link where the file system allows, a copy elsewhere.
    try {
      fs.linkSync(from, path.join(SITE, files[name]));
    } catch (error) {
      fs.copyFileSync(from, path.join(SITE, files[name]));
    }
    digests[files[name]] = digest;
  }
  const resources = path.join(SITE, 'res');
  for (const relative of walk(resources)) {
    const from = path.join(resources, relative);
    const digest = digestOf(fs.readFileSync(from));
    const named = digestName(relative, digest);
    fs.renameSync(from, path.join(resources, named));
    files['res/' + relative] = 'res/' + named;
    digests['res/' + named] = digest;
  }
  const shell = ['shell.js', 'manifest.webmanifest'];
  renderIcons(shell);
  fs.copyFileSync(path.join(WEB, 'shell.js'), path.join(SITE, 'shell.js'));
  fs.writeFileSync(path.join(SITE, 'manifest.webmanifest'), JSON.stringify(manifest(), null, 2) + '\n');

  // The build's digest: every file it serves, by name and content.
  const whole = crypto.createHash('sha256');
  for (const name of [...shell, 'index.html'].sort()) {
    if (name !== 'index.html') whole.update(name + ' ' + digestOf(fs.readFileSync(path.join(SITE, name))) + '\n');
  }
  whole.update(fs.readFileSync(path.join(WEB, 'index.html')));
  whole.update(fs.readFileSync(path.join(WEB, 'sw.js')));
  for (const name of Object.keys(files).sort()) whole.update(name + ' ' + files[name] + '\n');
  // The page's texts are in the page, so a change of them is a new build.
  const texts = pageTexts();
  whole.update(JSON.stringify(texts));
  const build = { digest: whole.digest('hex').slice(0, 16), files, texts };

  // The page learns the build's names before its shell runs.
  const page = fs.readFileSync(path.join(WEB, 'index.html'), 'utf8');
  const hook = '<script src="shell.js"></script>';
  if (!page.includes(hook)) fail(`web/index.html has no ${hook}`);
  fs.writeFileSync(path.join(SITE, 'index.html'),
    page.replace(hook, `<script>window.tessivaBuild = ${inlineJson(build)};</script>\n${hook}`));
  // The worker precaches the shell and the code under the build's digest; the resources it caches
  // as they are first fetched, the face of the page's language at once.
  const worker = {
    digest: build.digest,
    precache: ['./', ...shell, ...CODE_FILES.map((name) => files[name])],
    faces: Object.values(files).filter((name) => name.startsWith('res/fonts/')),
    resources: Object.values(files).filter((name) => name.startsWith('res/')),
  };
  fs.writeFileSync(path.join(SITE, 'sw.js'),
    `// Made by the build: this build's digest and files.\nconst BUILD = ${JSON.stringify(worker)};\n` +
    fs.readFileSync(path.join(WEB, 'sw.js'), 'utf8'));

  const used = new Set();
  for (const relative of walk(SITE)) {
    if (/\.(br|gz)$/.test(relative)) continue;
    const file = path.join(SITE, relative);
    const digest = digests[relative] || digestOf(fs.readFileSync(file));
    used.add(digest);
    compress(file, digest);
  }
  // Copies of files no longer in the site go.
  const packed = path.join(WORK, 'packed');
  for (const name of fs.existsSync(packed) ? fs.readdirSync(packed) : []) {
    if (!used.has(name.replace(/\..*$/, ''))) fs.rmSync(path.join(packed, name), { force: true });
  }
  console.log(`site: build ${build.digest}`);
}

main();
