// A small static server for the browser build, on 127.0.0.1 only.
//   node tools/web/serve.js SITE_DIR [PORT]     (port 0 or none: any free one); prints the address
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { pipeline } = require('stream');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.ogg': 'audio/ogg', '.wav': 'audio/wav', '.png': 'image/png', '.otf': 'font/otf', '.ttf': 'font/ttf',
  '.woff2': 'font/woff2', '.css': 'text/css; charset=utf-8',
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
function send(request, response, fd, size, onServed) {
  const stream = fs.createReadStream(null, { fd, autoClose: true });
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

// Serves files under root; resolves with the listening server. onServed(bytes) hears each whole
// reply of a file.
function serve(root, port = 0, onServed = null) {
  const base = fs.realpathSync(root);
  const inside = (file) => file === base || file.startsWith(base + path.sep);

  function handle(request, response) {
    // One request's fault is logged and ends that request only, also in a later callback.
    const safely = (callback) => (...args) => {
      try {
        callback(...args);
      } catch (error) {
        log(request, error.stack || error.message);
        answer(response, 500);
      }
    };
    const name = requestedName(request.url);
    if (name === null) {
      answer(response, 400);
      return;
    }
    // Nothing outside the site, whatever the request's path or a link inside the site says.
    fs.realpath(path.join(base, name), safely((error, real) => {
      if (error || !inside(real)) {
        if (!error) log(request, 'leads out of the site');
        else if (error.code !== 'ENOENT' && error.code !== 'ENOTDIR') log(request, error.message);
        answer(response, 404);
        return;
      }
      // Non-blocking, so a named pipe cannot hold the open; then only a regular file is served.
      fs.open(real, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK, safely((error, fd) => {
        if (error) {
          if (error.code !== 'ENOENT') log(request, error.message);
          answer(response, 404);
          return;
        }
        fs.fstat(fd, safely((error, stat) => {
          if (error || !stat.isFile()) {
            if (error) log(request, error.message);
            fs.close(fd, () => {});
            answer(response, 404);
            return;
          }
          response.writeHead(200, {
            'Content-Type': TYPES[path.extname(real).toLowerCase()] || 'application/octet-stream',
            'Content-Length': stat.size,
            'Cache-Control': 'no-cache',
          });
          if (request.method === 'HEAD') {
            fs.close(fd, () => {});
            response.end();
            return;
          }
          response.flushHeaders();
          send(request, response, fd, stat.size, onServed);
        }));
      }));
    }));
  }

  const server = http.createServer((request, response) => {
    response.on('error', (error) => log(request, error.message));
    try {
      handle(request, response);
    } catch (error) {
      log(request, error.stack || error.message);
      answer(response, 500);
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node tools/web/serve.js SITE_DIR [PORT]');
    process.exit(2);
  }
  serve(root, Number(port || 0)).then((server) => {
    console.log(`Serving ${root} at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  }, (error) => {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  });
}
