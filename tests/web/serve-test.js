// The browser build's static server, run as its own process over a temporary site: paths that
// cannot name a file are refused, nothing outside the site is served (also through a link inside
// it), a reply whose file fails or changes while it is sent is cut short and logged, and no
// request ends the server.
//   node --test tests/web/serve-test.js
'use strict';
const assert = require('node:assert/strict');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');

const SERVE = path.join(__dirname, '..', '..', 'tools', 'web', 'serve.js');

// Starts serve.js over root on a free port; resolves with { port, child, errors() }.
function start(root) {
  const child = spawn(process.execPath, [SERVE, root, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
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
