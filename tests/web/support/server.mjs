// A private local HTTP server for a test: a folder's files, and pages made for the test by name.
// It closes the browser's kept-alive connections before it stops, so that stopping never waits.
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

export const contentTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};
// What a careless school server sends for everything but the page itself.
export const octetStreamTypes = { '.html': 'text/html' };

// made: { name: async () => body } for pages not in the folder. The server's requests lists the
// names asked for; stop() may be called more than once.
export async function serve(folder, { types = contentTypes, made = {} } = {}) {
  const requests = [];
  const server = http.createServer(async (request, response) => {
    const name = path.basename(new URL(request.url, 'http://localhost').pathname);
    requests.push(name);
    try {
      const body = made[name] ? await made[name]() : await readFile(path.join(folder, name));
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}`;
  let stopped = null;
  const stop = () => {
    stopped ??= new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    });
    return stopped;
  };
  return { url, requests, stop };
}

// A server that stops when the test ends, however it ends.
export async function serveForTest(t, folder, options) {
  const server = await serve(folder, options);
  t.after(server.stop);
  return server;
}
