// A small static server for the browser build, on 127.0.0.1 only. With --api it also forwards
// the score server's routes (/api/...) to that port on 127.0.0.1, so the page and the API share
// one origin.
//   node tools/web/serve.js SITE_DIR [PORT] [--api PORT]   (port 0 or none: any free one);
//   prints the address
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { pipeline } = require('stream');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.ogg': 'audio/ogg', '.wav': 'audio/wav', '.png': 'image/png', '.otf': 'font/otf', '.ttf': 'font/ttf',
  '.woff2': 'font/woff2', '.css': 'text/css; charset=utf-8', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
};

function log(request, what) {
  console.error(`serve: ${request.method} ${JSON.stringify(request.url)}: ${what}`);
}

// The file name a request asks for, relative to the site; null when the path cannot name one
// (bad percent-encoding, a NUL, a ".." segment).
function requestedName(url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch (error) {
    return null;
  }
  if (name.includes('\0') || name.split(/[\\/]/).includes('..')) return null;
  if (name.endsWith('/')) name += 'index.html';
  return name;
}

function answer(response, status) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  response.writeHead(status, { 'Content-Type': 'text/plain' });
  response.end(status === 404 ? 'not found\n' : status === 400 ? 'bad request\n' : '\n');
}

// Sends the open file: exactly the size its head announced, or the reply is cut short, so a client
// never takes a failed or changed file for a whole one.
function send(request, response, file, size, onServed) {
  const stream = file.createReadStream({ autoClose: true });
  let sent = 0;
  async function* measured(source) {
    for await (const chunk of source) {
      sent += chunk.length;
      if (sent > size) throw new Error(`the file grew past its ${size} bytes while it was sent`);
      yield chunk;
    }
    if (sent < size) throw new Error(`the file ended after ${sent} of its ${size} bytes`);
  }
  pipeline(stream, measured, response, (error) => {
    if (error) {
      if (error.code !== 'ERR_STREAM_PREMATURE_CLOSE') log(request, `reply cut short: ${error.message}`);
      response.destroy();
      return;
    }
    if (onServed) onServed(sent);
  });
}

// The codings the request takes, by its Accept-Encoding: a name with no q, or a q above 0. A
// token that is not a coding with at most a q of 0 to 1 counts for nothing, so a malformed header
// gets the file as it is.
function acceptedCodings(header) {
  const taken = new Set();
  if (typeof header !== 'string' || header.length > 1024) return taken;
  for (const token of header.split(',')) {
    const match = /^\s*([A-Za-z0-9*-]+)\s*(?:;\s*q\s*=\s*(0(?:\.\d{0,3})?|1(?:\.0{0,3})?)\s*)?$/.exec(token);
    if (match && (match[2] === undefined || Number(match[2]) > 0)) taken.add(match[1].toLowerCase());
  }
  return taken;
}

// The build writes a brotli and a gzip copy beside big files; the best the client takes is sent.
const CODINGS = [['br', '.br'], ['gzip', '.gz']];
// A name with a digest of its content in it never changes what it holds: browsers may keep it.
const DIGEST_NAMED = /\.[0-9a-f]{16}\.[A-Za-z0-9]+$/;

// An entity tag of the file as it is on disk, one per coding.
function entityTag(stat, coding) {
  return `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${coding ? '-' + coding : ''}"`;
}

// Whether the client's copy is the one on disk: If-None-Match when it is given, else
// If-Modified-Since.
function unchanged(request, tag, stat) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) {
    return match.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === tag || t === '*');
  }
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(stat.mtimeMs / 1000) * 1000 <= since;
}

// The upstream path of an API request: "/api/" and plain segments (letters, digits, '-', '_'),
// with its query; null for anything else, so no spelling of a path (dots, percent-encoding,
// backslashes, doubled slashes) reaches the upstream as anything but a route under /api/.
function apiPath(url) {
  const query = url.indexOf('?');
  const pathname = query < 0 ? url : url.slice(0, query);
  if (!pathname.startsWith('/api/')) return null;
  const segments = pathname.slice('/api/'.length).split('/');
  if (!segments.every((segment) => /^[A-Za-z0-9_-]+$/.test(segment))) return null;
  return '/api/' + segments.join('/') + (query < 0 ? '' : url.slice(query));
}

// Headers of one hop, never forwarded.
const HOP_HEADERS = new Set(['connection', 'keep-alive', 'proxy-authenticate', 'proxy-authorization', 'te',
  'trailer', 'transfer-encoding', 'upgrade', 'host']);

// Forwards the request to the API on 127.0.0.1:apiPort and streams its answer back; 502 when it
// cannot be reached.
function forward(request, response, apiPort, upstreamPath) {
  const headers = {};
  for (const [name, value] of Object.entries(request.headers)) {
    if (!HOP_HEADERS.has(name)) headers[name] = value;
  }
  headers.host = `127.0.0.1:${apiPort}`;
  const upstream = http.request({ host: '127.0.0.1', port: apiPort, method: request.method, path: upstreamPath,
    headers, agent: false }, (reply) => {
    const back = {};
    for (const [name, value] of Object.entries(reply.headers)) {
      if (!HOP_HEADERS.has(name)) back[name] = value;
    }
    response.writeHead(reply.statusCode, back);
    pipeline(reply, response, (error) => {
      if (error) response.destroy();
    });
  });
  upstream.on('error', (error) => {
    // The request's path only, never its headers (a token travels there).
    console.error(`serve: ${request.method} ${JSON.stringify(upstreamPath.split('?')[0])}: API: ${error.code || error.message}`);
    if (response.headersSent) {
      response.destroy();
    } else {
      response.writeHead(502, { 'Content-Type': 'application/json' });
      response.end('{"error": "the score server cannot be reached"}');
    }
  });
  pipeline(request, upstream, () => {});
}

// Serves files under root; resolves with the listening server. onServed(bytes) hears each whole
// reply of a file. options.apiPort: forward /api/ there (on 127.0.0.1).
function serve(root, port = 0, onServed = null, options = {}) {
  const base = fs.realpathSync(root);
  const inside = (file) => file === base || file.startsWith(base + path.sep);

  // The open regular file at the real path of name inside the site, with its status; null when
  // there is none (nothing outside the site, whatever a path or a link inside it says).
  async function openInSite(request, name) {
    let real;
    try {
      real = await fs.promises.realpath(name);
    } catch (error) {
      if (error.code !== 'ENOENT' && error.code !== 'ENOTDIR') log(request, error.message);
      return null;
    }
    if (!inside(real)) {
      log(request, 'leads out of the site');
      return null;
    }
    let file;
    try {
      // Non-blocking, so a named pipe cannot hold the open; then only a regular file is served.
      file = await fs.promises.open(real, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
    } catch (error) {
      if (error.code !== 'ENOENT') log(request, error.message);
      return null;
    }
    try {
      const stat = await file.stat();
      if (stat.isFile()) return { real, file, stat };
    } catch (error) {
      log(request, error.message);
    }
    await file.close().catch(() => {});
    return null;
  }

  // The compressed copy to send instead: one the client takes, a regular file in the site no
  // older than the file itself (a copy left from an earlier file is never sent for it).
  async function encodedCopy(request, original) {
    const taken = acceptedCodings(request.headers['accept-encoding']);
    for (const [coding, suffix] of CODINGS) {
      if (!taken.has(coding) && !taken.has('*')) continue;
      const copy = await openInSite(request, original.real + suffix);
      if (!copy) continue;
      if (copy.stat.mtimeMs >= original.stat.mtimeMs) return { ...copy, coding };
      await copy.file.close().catch(() => {});
    }
    return null;
  }

  async function handle(request, response) {
    if (options.apiPort && request.url.startsWith('/api/')) {
      const upstreamPath = apiPath(request.url);
      if (upstreamPath === null) {
        answer(response, 400);
        return;
      }
      forward(request, response, options.apiPort, upstreamPath);
      return;
    }
    const name = requestedName(request.url);
    if (name === null) {
      answer(response, 400);
      return;
    }
    const original = await openInSite(request, path.join(base, name));
    if (!original) {
      answer(response, 404);
      return;
    }
    const encoded = /\.(br|gz)$/.test(original.real) ? null : await encodedCopy(request, original);
    const sent = encoded || original;
    if (encoded) await original.file.close().catch(() => {});
    const tag = entityTag(original.stat, encoded && encoded.coding);
    const headers = {
      'Cache-Control': DIGEST_NAMED.test(path.basename(original.real)) ? 'public, max-age=31536000, immutable'
        : 'no-cache',
      ETag: tag,
      'Last-Modified': new Date(original.stat.mtimeMs).toUTCString(),
      Vary: 'Accept-Encoding',
    };
    if (unchanged(request, tag, original.stat)) {
      await sent.file.close().catch(() => {});
      response.writeHead(304, headers);
      response.end();
      return;
    }
    headers['Content-Type'] = TYPES[path.extname(original.real).toLowerCase()] || 'application/octet-stream';
    headers['Content-Length'] = sent.stat.size;
    if (encoded) headers['Content-Encoding'] = encoded.coding;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      await sent.file.close().catch(() => {});
      response.end();
      return;
    }
    response.flushHeaders();
    send(request, response, sent.file, sent.stat.size, onServed);
  }

  const server = http.createServer((request, response) => {
    response.on('error', (error) => log(request, error.message));
    // One request's fault is logged and ends that request only.
    handle(request, response).catch((error) => {
      log(request, error.stack || error.message);
      answer(response, 500);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  let apiPort = 0;
  const api = args.indexOf('--api');
  if (api >= 0) {
    apiPort = Number(args[api + 1]);
    args.splice(api, 2);
  }
  const [root, port] = args;
  if (!root || !(Number.isInteger(apiPort) && apiPort >= 0 && apiPort < 65536)) {
    console.error('usage: node tools/web/serve.js SITE_DIR [PORT] [--api PORT]');
    process.exit(2);
  }
  serve(root, Number(port || 0), null, { apiPort }).then((server) => {
    console.log(`Serving ${root} at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  }, (error) => {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  });
}
