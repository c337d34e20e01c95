// SPDX-License-Identifier: MIT
// The built site for the browser test: served on the loopback, and measured.
import { createServer } from "node:http";
import { readFile, readdir, stat } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { gzipSync } from "node:zlib";

const kTypes = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };

// Each file comes from the first of dirs that has it: the site, then what a
// test adds beside it.
export function ServeSite(...dirs) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://site").pathname)).replace(/^(\.\.[/\\])+/, "");
    for (const dir of dirs) {
      const file = join(dir, path.endsWith("/") ? join(path, "index.html") : path);
      try {
        const body = await readFile(file);
        response.writeHead(200, { "Content-Type": kTypes[extname(file)] ?? "application/octet-stream" });
        response.end(body);
        return;
      } catch {
        // not in this one
      }
    }
    response.writeHead(404);
    response.end();
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// What a visit running one program loads: the page's files, xterm.js and the
// program's script and module, raw and compressed as a server would send them.
export async function SiteSizes(dir, program) {
  const files = ["index.html", "fieldedit.js", "fieldedit.css"];
  for (const sub of ["xterm"]) for (const name of await readdir(join(dir, sub))) files.push(join(sub, name));
  files.push(`programs/${program}.js`, `programs/${program}.wasm`);
  let raw = 0, gzip = 0;
  for (const file of files) {
    const body = await readFile(join(dir, file));
    raw += (await stat(join(dir, file))).size;
    gzip += gzipSync(body, { level: 9 }).length;
  }
  return { raw, gzip };
}
