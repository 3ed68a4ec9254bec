// The page's requests to the API, made and read off the page's main thread. For a hundred
// plies the analysis report is some 300 kB of JSON (120 kB in the server's page view):
// decoding and parsing it on the main thread had to wait there behind the frame of the
// keystroke and the browser's own work on the form, and then held up the redraw. Here it is
// read as soon as it arrives, so that the page receives the parsed report and draws at once.
// (A module worker: `new Worker(..., {type: "module"})`.)
//
// Message in: {id, path, body, criteria}: POST `body` (a laminate file) to `path`; `criteria`
// (the keys of the strength ratios), when given, says that `path` asks for the analysis
// report's page view, which is handed on as view() gives it.
// Message out: {id, status, ok, bytes, body, took}: the answer's status, its length in
// characters, its body parsed (for a refusal, as the server wrote it) and the milliseconds
// from the request to the parsed body, or {id, error} when no answer came.
import { view } from "./report_view.js";

self.addEventListener("message", async ({ data: { id, path, body, criteria } }) => {
  try {
    const start = performance.now();
    const answer = await fetch(path, { method: "POST", body,
                                       headers: { "Content-Type": "application/toml" } });
    const text = await answer.text();
    const parsed = JSON.parse(text);
    const shown = answer.ok && criteria ? view(parsed, criteria) : parsed;
    self.postMessage({ id, status: answer.status, ok: answer.ok, bytes: text.length,
                       body: shown, took: performance.now() - start });
  } catch (e) {
    self.postMessage({ id, error: e.message });
  }
});
