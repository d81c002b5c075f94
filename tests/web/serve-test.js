// The browser build's static server, run as its own process over a temporary site: paths that
// cannot name a file are refused, nothing outside the site is served (also through a link inside
// it), a reply whose file fails or changes while it is sent is cut short and logged, and no
// request ends the server; the compressed copies the build writes are sent by what the request
// takes, and unchanged files are answered 304. With --api, requests under /api/ reach the score
// server's port whole (method, path, query, Authorization, body) and only as routes under /api/.
//   node --test tests/web/serve-test.js
'use strict';
const assert = require('node:assert/strict');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { after, before, describe, test } = require('node:test');

const SERVE = path.join(__dirname, '..', '..', 'tools', 'web', 'serve.js');

// Starts serve.js over root on a free port (with extra arguments); resolves with { port, child, errors() }.
function start(root, extra = []) {
  const child = spawn(process.execPath, [SERVE, root, '0', ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stderr.on('data', (data) => { err += data; });
  return new Promise((resolve, reject) => {
    child.stdout.on('data', (data) => {
      out += data;
      const found = /127\.0\.0\.1:(\d+)\//.exec(out);
      if (found) resolve({ port: Number(found[1]), child, errors: () => err });
    });
    child.once('exit', (code) => reject(new Error(`serve.js exited with ${code} before listening: ${err}`)));
  });
}

// One GET of a raw request path on a fresh connection: the status, the body and whether the
// reply came whole; { error } when no answer came at all.
function get(port, requestPath) {
  return new Promise((resolve) => {
    const request = http.request({ host: '127.0.0.1', port, path: requestPath, agent: false }, (response) => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => { body += chunk; });
      response.on('error', () => {});
      response.on('close', () => resolve({ status: response.statusCode, body, complete: response.complete }));
    });
    request.on('error', (error) => resolve({ error: error.code || error.message }));
    request.end();
  });
}

function alive(server) {
  return server.child.exitCode === null && server.child.signalCode === null;
}

// Runs a check against a server of its own, so one case that ends a server fails alone.
async function withServer(root, check) {
  const server = await start(root);
  try {
    await check(server);
  } finally {
    server.child.kill();
  }
}

describe('serve.js over a site with links and odd files', () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'serve-test-'));
  const site = path.join(scratch, 'site');

  before(() => {
    fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
    fs.mkdirSync(path.join(scratch, 'outside'));
    fs.writeFileSync(path.join(site, 'index.html'), 'home');
    fs.writeFileSync(path.join(site, 'a.txt'), 'inside');
    fs.writeFileSync(path.join(site, 'sub', 'b.txt'), 'below');
    fs.writeFileSync(path.join(scratch, 'outside', 'secret.txt'), 'secret');
    fs.symlinkSync(path.join('..', 'outside', 'secret.txt'), path.join(site, 'out.txt'));
    fs.symlinkSync(path.join(scratch, 'outside'), path.join(site, 'outdir'));
    fs.symlinkSync('a.txt', path.join(site, 'in.txt'));
    fs.symlinkSync(path.join('..', 'a.txt'), path.join(site, 'sub', 'up.txt'));
    fs.mkdirSync(path.join(site, 'dir.txt'));
    execFileSync('mkfifo', [path.join(site, 'pipe.txt')]);
  });

  after(() => fs.rmSync(scratch, { recursive: true, force: true }));

  const cases = [
    // Paths that cannot name a file.
    ['/%00', 400],
    ['/a.txt%00.html', 400],
    ['/%', 400],
    ['/%zz', 400],
    ['/%E0%A4%A', 400],
    ['/..%2f..%2foutside%2fsecret.txt', 400],
    ['/sub%2f..%2f..%2foutside/secret.txt', 400],
    ['/..%5coutside%5csecret.txt', 400],
    // Dot segments that the URL itself resolves stay inside the site.
    ['/../outside/secret.txt', 404],
    ['/%2e%2e/%2E%2E/outside/secret.txt', 404],
    ['/sub/../a.txt', 200, 'inside'],
    // Links: out of the site never, within it as the file they lead to.
    ['/out.txt', 404],
    ['/outdir/secret.txt', 404],
    ['/in.txt', 200, 'inside'],
    ['/sub/up.txt', 200, 'inside'],
    // What is not a regular file is not found, and a named pipe does not hold the server.
    ['/pipe.txt', 404],
    ['/dir.txt', 404],
    ['/missing.txt', 404],
    ['/', 200, 'home'],
    ['/sub/b.txt', 200, 'below'],
  ];
  for (const [requestPath, status, body] of cases) {
    test(`${requestPath} answers ${status}, and the next request is answered`, () =>
      withServer(site, async (server) => {
        const reply = await get(server.port, requestPath);
        assert.equal(reply.status, status, `${requestPath}: ${JSON.stringify(reply)}`);
        if (body !== undefined) assert.equal(reply.body, body);
        assert.ok(!reply.body.includes('secret'));
        assert.ok(alive(server), `the server ended: ${server.errors()}`);
        assert.deepEqual(await get(server.port, '/a.txt'), { status: 200, body: 'inside', complete: true });
      }));
  }

  test('one server answers all of them in turn', () =>
    withServer(site, async (server) => {
      for (const [requestPath, status] of cases) {
        assert.equal((await get(server.port, requestPath)).status, status, requestPath);
      }
      assert.ok(alive(server));
    }));
});

// The server's own /proc folder holds regular files that fail or change as they are read: "mem"
// fails at its first byte (nothing is mapped at address 0), "status" announces 0 bytes and has
// more. Each reply starts as 200 and is cut short with a log line, and the server goes on.
describe('serve.js when a file fails after its answer began', () => {
  for (const file of ['/mem', '/status']) {
    test(`${file} is cut short and the server answers the next request`, () =>
      withServer('/proc/self', async (server) => {
        const reply = await get(server.port, file);
        // Nothing past the 0 bytes announced reaches the client.
        const cut = reply.error !== undefined || (reply.status === 200 && reply.body === '');
        assert.ok(cut, JSON.stringify(reply));
        assert.ok(alive(server), `the server ended: ${server.errors()}`);
        assert.equal((await get(server.port, '/no-such-file')).status, 404);
        assert.match(server.errors(), new RegExp(`GET "${file}": reply cut short`));
      }));
  }
});

// One request with headers on a fresh connection: the status, the headers and the body's bytes.
function fetchRaw(port, requestPath, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: requestPath, headers, method, agent: false },
      (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
          body: Buffer.concat(chunks) }));
      });
    request.on('error', reject);
    request.end();
  });
}

function decoded(reply) {
  const coding = reply.headers['content-encoding'];
  if (coding === 'br') return zlib.brotliDecompressSync(reply.body);
  if (coding === 'gzip') return zlib.gunzipSync(reply.body);
  return reply.body;
}

// The build's compressed copies, sent by what the request takes; entity tags, dates and 304
// answers; names with a digest kept for good by browsers, every other one asked about again.
describe('serve.js with compressed copies and revalidation', () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'serve-test-'));
  const site = path.join(scratch, 'site');
  const text = Buffer.from('tessiva '.repeat(4000));
  const past = new Date(Date.now() - 3600 * 1000);

  before(() => {
    fs.mkdirSync(site);
    fs.mkdirSync(path.join(scratch, 'outside'));
    for (const name of ['big.js', 'code.0123456789abcdef.wasm', 'stale.js', 'leak.js']) {
      fs.writeFileSync(path.join(site, name), text);
    }
    for (const name of ['big.js', 'code.0123456789abcdef.wasm']) {
      fs.writeFileSync(path.join(site, name + '.br'), zlib.brotliCompressSync(text));
      fs.writeFileSync(path.join(site, name + '.gz'), zlib.gzipSync(text));
    }
    // A copy left from an earlier file, older than the file: never sent for it.
    fs.writeFileSync(path.join(site, 'stale.js.br'), zlib.brotliCompressSync(Buffer.from('old')));
    fs.utimesSync(path.join(site, 'stale.js.br'), past, past);
    // A copy that is a link out of the site.
    fs.writeFileSync(path.join(scratch, 'outside', 'secret.br'), zlib.brotliCompressSync(Buffer.from('secret')));
    fs.symlinkSync(path.join(scratch, 'outside', 'secret.br'), path.join(site, 'leak.js.br'));
    fs.writeFileSync(path.join(site, 'plain.txt'), 'plain');
  });

  after(() => fs.rmSync(scratch, { recursive: true, force: true }));

  // Accept-Encoding -> the coding sent for big.js (null: the file as it is).
  const codings = [
    [undefined, null],
    ['', null],
    ['identity', null],
    ['br, gzip, deflate', 'br'],
    ['gzip, deflate', 'gzip'],
    ['BR', 'br'],
    ['*', 'br'],
    ['br;q=0, gzip', 'gzip'],
    ['gzip;q=0.5, br;q=1.0', 'br'],
    ['br;q=0, gzip;q=0.000', null],
    // Malformed: counted for nothing.
    ['br;q=abc', null],
    ['br;q=2', null],
    ['br gzip', null],
    [';;;,,,=', null],
    ['gzip;q=0.5;q=1, br;level=9', null],
    ['x'.repeat(2000) + ', br', null],
  ];
  for (const [accept, coding] of codings) {
    const shown = accept && accept.length > 40 ? `${accept.slice(0, 8)}… (${accept.length} characters)` : accept;
    test(`Accept-Encoding ${JSON.stringify(shown)} is sent ${coding || 'as it is'}, whole`, () =>
      withServer(site, async (server) => {
        const reply = await fetchRaw(server.port, '/big.js', accept === undefined ? {} : { 'Accept-Encoding': accept });
        assert.equal(reply.status, 200);
        assert.equal(reply.headers['content-encoding'], coding || undefined);
        assert.equal(Number(reply.headers['content-length']), reply.body.length);
        assert.match(reply.headers.vary, /Accept-Encoding/);
        assert.ok(decoded(reply).equals(text));
        assert.ok(alive(server));
      }));
  }

  test('a stale copy or one that leads out of the site is never sent', () =>
    withServer(site, async (server) => {
      for (const name of ['/stale.js', '/leak.js']) {
        const reply = await fetchRaw(server.port, name, { 'Accept-Encoding': 'br' });
        assert.equal(reply.status, 200, name);
        assert.equal(reply.headers['content-encoding'], undefined, name);
        assert.ok(reply.body.equals(text), name);
      }
      assert.match(server.errors(), /GET "\/leak\.js": leads out of the site/);
    }));

  test('names with a digest are kept for good, others are asked about again', () =>
    withServer(site, async (server) => {
      const named = await fetchRaw(server.port, '/code.0123456789abcdef.wasm', { 'Accept-Encoding': 'gzip' });
      assert.match(named.headers['cache-control'], /immutable/);
      assert.equal(named.headers['content-type'], 'application/wasm');
      assert.equal(named.headers['content-encoding'], 'gzip');
      for (const name of ['/big.js', '/plain.txt']) {
        assert.equal((await fetchRaw(server.port, name)).headers['cache-control'], 'no-cache', name);
      }
    }));

  test('the entity tag and the date answer 304 while the file is unchanged, 200 once it changed', () =>
    withServer(site, async (server) => {
      const first = await fetchRaw(server.port, '/big.js', { 'Accept-Encoding': 'br' });
      const plain = await fetchRaw(server.port, '/big.js');
      const tag = first.headers.etag, modified = first.headers['last-modified'];
      assert.ok(tag && modified);
      assert.notEqual(tag, plain.headers.etag, 'each coding has its own tag');
      const cases = [
        [{ 'Accept-Encoding': 'br', 'If-None-Match': tag }, 304],
        [{ 'Accept-Encoding': 'br', 'If-None-Match': `"other", W/${tag}` }, 304],
        [{ 'Accept-Encoding': 'br', 'If-None-Match': '*' }, 304],
        [{ 'Accept-Encoding': 'br', 'If-None-Match': '"other"' }, 200],
        [{ 'If-None-Match': tag }, 200],  // the brotli copy's tag does not stand for the file as it is
        [{ 'If-None-Match': plain.headers.etag }, 304],
        [{ 'If-Modified-Since': modified }, 304],
        [{ 'If-Modified-Since': new Date(Date.parse(modified) - 1000).toUTCString() }, 200],
        [{ 'If-Modified-Since': 'not a date' }, 200],
        // A tag that does not match wins over a date that would.
        [{ 'If-None-Match': '"other"', 'If-Modified-Since': modified }, 200],
      ];
      for (const [headers, status] of cases) {
        const reply = await fetchRaw(server.port, '/big.js', headers);
        assert.equal(reply.status, status, JSON.stringify(headers));
        if (status === 304) {
          assert.equal(reply.body.length, 0);
          assert.ok(reply.headers.etag);
        } else {
          assert.ok(decoded(reply).equals(text), JSON.stringify(headers));
        }
      }
      const head = await fetchRaw(server.port, '/plain.txt', { 'If-None-Match': (await fetchRaw(server.port, '/plain.txt')).headers.etag }, 'HEAD');
      assert.equal(head.status, 304);
      // Changed on disk: the old tag and date no longer hold.
      const later = new Date(Date.now() + 5000);
      fs.writeFileSync(path.join(site, 'plain.txt'), 'plain, changed');
      fs.utimesSync(path.join(site, 'plain.txt'), later, later);
      const changed = await fetchRaw(server.port, '/plain.txt', { 'If-None-Match': head.headers.etag });
      assert.equal(changed.status, 200);
      assert.equal(changed.body.toString(), 'plain, changed');
      assert.notEqual(changed.headers.etag, head.headers.etag);
      assert.equal((await fetchRaw(server.port, '/plain.txt', { 'If-Modified-Since': modified })).status, 200);
    }));
});

// One request with a method, headers and a body on a fresh connection: status, headers and body.
function send(port, method, requestPath, headers = {}, body = '') {
  return new Promise((resolve) => {
    const request = http.request({ host: '127.0.0.1', port, method, path: requestPath, headers, agent: false },
      (response) => {
        let text = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => { text += chunk; });
        response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: text }));
      });
    request.on('error', (error) => resolve({ error: error.code || error.message }));
    request.end(body);
  });
}

describe('serve.js forwarding /api/ to the score server', () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'serve-api-test-'));
  const site = path.join(scratch, 'site');
  const seen = [];
  let upstream;

  before(async () => {
    fs.mkdirSync(site);
    fs.writeFileSync(path.join(site, 'index.html'), 'home');
    fs.writeFileSync(path.join(scratch, 'secret.txt'), 'secret');
    // A stand-in for the score server: it answers what it was asked.
    upstream = http.createServer((request, response) => {
      let body = '';
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => {
        seen.push({ method: request.method, url: request.url, authorization: request.headers.authorization, body });
        response.writeHead(422, { 'Content-Type': 'application/json', 'Retry-After': '7' });
        response.end(JSON.stringify({ error: 'replayed', url: request.url }));
      });
    });
    await new Promise((resolve) => upstream.listen(0, '127.0.0.1', resolve));
  });
  after(() => {
    upstream.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  });

  test('a request under /api/ reaches the upstream whole, and its answer comes back', async () => {
    const server = await start(site, ['--api', String(upstream.address().port)]);
    try {
      seen.length = 0;
      const body = JSON.stringify({ play: 'p', moves: [[1, 1, 1, 2]] });
      const reply = await send(server.port, 'POST', '/api/daily/2027-03-10/scores',
        { Authorization: 'Bearer 0123456789abcdef0123456789abcdef', 'Content-Type': 'application/json' }, body);
      assert.equal(reply.status, 422);
      assert.equal(reply.headers['retry-after'], '7');
      assert.equal(JSON.parse(reply.body).error, 'replayed');
      assert.deepEqual(seen, [{ method: 'POST', url: '/api/daily/2027-03-10/scores',
        authorization: 'Bearer 0123456789abcdef0123456789abcdef', body }]);
      const board = await send(server.port, 'GET', '/api/daily/2027-03-10/board?x=1');
      assert.equal(JSON.parse(board.body).url, '/api/daily/2027-03-10/board?x=1');
      // The site is still the site.
      assert.equal((await get(server.port, '/')).body, 'home');
      // No token in the server's own log.
      assert.ok(!server.errors().includes('0123456789abcdef'), server.errors());
    } finally {
      server.child.kill();
    }
  });

  test('no spelling of a path leaves the /api/ prefix', async () => {
    const server = await start(site, ['--api', String(upstream.address().port)]);
    try {
      seen.length = 0;
      const escapes = ['/api/../secret.txt', '/api/daily/../../secret.txt', '/api/%2e%2e/secret.txt',
        '/api/daily%2f..%2f..%2fsecret.txt', '/api/./daily', '/api//daily', '/api/daily\\..\\x', '/api/',
        '/api/daily/2027-03-10/board/..', '/api/%00'];
      for (const requestPath of escapes) {
        const reply = await send(server.port, 'GET', requestPath);
        assert.equal(reply.status, 400, requestPath);
        assert.ok(!reply.body.includes('secret'), requestPath);
      }
      assert.deepEqual(seen, []);
      assert.ok(alive(server));
    } finally {
      server.child.kill();
    }
  });

  test('an API that cannot be reached answers 502 and the site goes on', async () => {
    const closed = http.createServer();
    await new Promise((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const port = closed.address().port;
    await new Promise((resolve) => closed.close(resolve));
    const server = await start(site, ['--api', String(port)]);
    try {
      const reply = await send(server.port, 'GET', '/api/daily/2027-03-10/board');
      assert.equal(reply.status, 502);
      assert.equal((await get(server.port, '/')).body, 'home');
    } finally {
      server.child.kill();
    }
  });
});
