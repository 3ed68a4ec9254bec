// Keystroke to redrawn page, for a 100-ply laminate with 3 load cases: 100 keystrokes typed
// one at a time into a load field, each waited for; the page measures each from its input
// event to the frame after its redraw. A benchmark (bench/serve_latency.sh runs it), not a test.
// Usage: node serve/tests/latency.mjs LAMINATE_BINARY [EDITS]
import { spawn } from "node:child_process";
import { chromium } from "playwright-core";

const [laminate, editsArg] = process.argv.slice(2);
const EDITS = Number(editsArg ?? 100);
const server = spawn(laminate, ["serve", "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
let url;
for await (const chunk of server.stdout) {
  const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(chunk));
  if (m) { url = m[0]; break; }
}
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const page = await browser.newPage({ viewport: { width: 1500, height: 1300 } });
  page.on("crash", () => console.log("page crashed"));
  page.on("pageerror", (e) => console.log("page error", e.message));
  await page.goto(url);
  const settled = () => page.waitForFunction(() => {
    const p = window.laminatePage;
    return p.shownFor === p.edits && !p.inFlight;
  });
  await settled();
  // [(0/45/-45/90)12/0/90]s: 100 plies; three load cases.
  await page.fill("#layup-code", "[(0/45/-45/90)12/0/90]s");
  await settled();
  for (const [i, field, value] of [[2, "Nxy", "40"], [3, "Mx", "2"]]) {
    await page.click("#add-load");
    await page.fill(`#loads tr:nth-child(${i}) [data-key="${field}"]`, value);
    await settled();
  }
  const plies = await page.$$eval("#stacking rect.ply", (r) => r.length);
  const cases = await page.$$eval("#case option", (o) => o.length);
  if (plies !== 100 || cases !== 3) throw new Error(`${plies} plies, ${cases} cases`);
  const bytes = await page.evaluate(() => window.laminatePage.reportBytes ??
    JSON.stringify(window.laminatePage.report).length);  // an older page: the parsed report

  // Warm-up, then the measured keystrokes: a digit added, then taken away, and so on.
  const field = '#loads tr:nth-child(1) [data-key="Nx"]';
  await page.click(field);
  await page.keyboard.press("End");
  const start = await page.evaluate(() => {
    window.laminatePage.latencies.length = 0;
    window.laminatePage.timings.length = 0;
    return window.laminatePage.edits;
  });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const m0 = await metrics();
  for (let i = 0; i < EDITS; ++i) {
    await page.keyboard.press(i % 2 ? "Backspace" : "5");
    await page.waitForFunction((n) => window.laminatePage.shownFor >= n, start + i + 1, { timeout: 10000 })
      .catch(async (e) => { console.log(i, start, await page.evaluate(() => [window.laminatePage.edits, window.laminatePage.shownFor, window.laminatePage.inFlight, document.querySelector("#status").textContent, document.activeElement.outerHTML, document.querySelector("#loads tr [data-key=Nx]").value])); throw e; });
  }
  const m1 = await metrics();
  const per = (k) => ((m1[k] - m0[k]) * 1000 / EDITS).toFixed(1);
  console.log(`per keystroke, main thread (ms): script ${per("ScriptDuration")}  style ${per("RecalcStyleDuration")}  layout ${per("LayoutDuration")}  task ${per("TaskDuration")}`);
  const { latencies, timings } = await page.evaluate(() => ({
    latencies: window.laminatePage.latencies, timings: window.laminatePage.timings }));
  const sorted = [...latencies].sort((a, b) => a - b);
  const q = (p) => sorted[Math.min(sorted.length - 1, Math.ceil(p * sorted.length) - 1)];
  const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
  console.log(`laminate: ${plies} plies, ${cases} load cases; analysis answer ${bytes} characters of JSON`);
  console.log(`keystrokes: ${latencies.length}`);
  console.log(`keystroke to redrawn page (ms): p50 ${q(0.5).toFixed(1)}  p95 ${q(0.95).toFixed(1)}  max ${sorted.at(-1).toFixed(1)}`);
  console.log(`of which, mean (ms): requests ${mean(timings.map((t) => t.request)).toFixed(1)}` +
              `  render ${mean(timings.map((t) => t.render)).toFixed(1)}` +
              `  layout and paint ${mean(timings.map((t) => t.frame ?? 0)).toFixed(1)}`);
} finally {
  await browser.close();
  server.kill("SIGINT");
}
