// The page of `laminate serve` in Debian's chromium, used as a person would: typing a layup
// code and loads, reading what it shows and comparing it with the JSON report that
// `laminate --format json` writes for the file the page downloads.
// Environment: LAMINATE_BINARY (the built laminate), SCREENSHOT_DIR (where to save pictures).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const LAMINATE = process.env.LAMINATE_BINARY;
const SHOTS = process.env.SCREENSHOT_DIR ?? tmpdir();
const SOURCE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const WORK = mkdtempSync(path.join(tmpdir(), "laminate-serve-"));

// `laminate serve --port 0 ARGS...` on 127.0.0.1: the process and its address.
async function startServer(...args) {
  const server = spawn(LAMINATE, ["serve", "--port", "0", ...args], { stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  server.stderr.on("data", (d) => { stderr += d; });
  let out = "";
  for await (const chunk of server.stdout) {
    out += chunk;
    const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
    if (m) return { server, url: m[0], stderr: () => stderr };
  }
  throw new Error(`the server did not start: ${out} ${stderr}`);
}

async function stopServer({ server, stderr }) {
  server.kill("SIGINT");
  const [code] = await once(server, "exit");
  assert.equal(code, 0, "Ctrl-C stops the server with status 0");
  assert.equal(stderr(), "", "nothing on standard error");
}

let browser;
before(async () => {
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
});
after(async () => { await browser?.close(); });

async function openPage(url) {
  const page = await browser.newPage({ viewport: { width: 1500, height: 1300 }, acceptDownloads: true });
  const problems = [];
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  // Chromium logs every 4xx answer to a fetch (422 while a layup is half typed, 404 for the
  // file when none was given): the page's own errors are what count.
  page.on("console", (m) => {
    if (m.type() === "error" && !m.text().startsWith("Failed to load resource")) {
      problems.push(`console: ${m.text()}`);
    }
  });
  // The page must work with no network: any request off this server fails the test.
  page.on("request", (r) => { if (!r.url().startsWith(url)) problems.push(`request to ${r.url()}`); });
  await page.goto(url);
  await page.waitForFunction(() => Number(document.body.dataset.redraws) >= 1);
  return { page, problems };
}

// Waits until every edit made so far is shown (drawn, or refused with a message).
async function settled(page) {
  await page.waitForFunction(() => {
    const p = window.laminatePage;
    return p.shownFor === p.edits && !p.inFlight;
  }).catch(async (e) => {
    const state = await page.evaluate(() => {
      const p = window.laminatePage;
      return JSON.stringify({ edits: p.edits, shownFor: p.shownFor, inFlight: p.inFlight,
                              again: p.again, status: document.querySelector("#status").textContent });
    });
    throw new Error(`${e.message}: the page is at ${state}`);
  });
}

// Replaces a field's text by typing, key by key, as a person does.
async function retype(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press("Backspace");
  await page.keyboard.type(text, { delay: 15 });
  await settled(page);
}

// The file behind the page, downloaded with its TOML button, and `laminate --format json` of it.
async function reportOfDownload(page, name) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-toml")]);
  const file = path.join(WORK, name);
  await download.saveAs(file);
  return { file, report: JSON.parse(execFileSync(LAMINATE, ["--format", "json", file], { encoding: "utf8" })) };
}

// A shown number (six significant digits) against the report's: within the rounding.
function assertShown(text, value, what) {
  const shown = Number(text.replace("\u2212", "-"));
  assert.ok(Number.isFinite(shown), `${what}: "${text}" is not a number`);
  const tolerance = Math.abs(value) * 5e-6 + 1e-300;
  assert.ok(Math.abs(shown - value) <= tolerance, `${what}: shown ${text}, report ${value}`);
}

// Everything the page shows against the report of the same file.
async function assertPageShowsReport(page, report, caseIndex) {
  const constants = await page.$$eval("#constants td", (cells) => cells.map((c) => [c.dataset.name, c.textContent]));
  for (const [name, text] of constants) {
    const value = name === "thickness" ? report.thickness : report.engineering_constants[name];
    assertShown(text, value, name);
  }
  assert.equal(constants.length, 8);
  const abd = await page.$$eval("#abd td", (cells) => cells.map((c) => [+c.dataset.row, +c.dataset.column, c.textContent]));
  assert.equal(abd.length, 36);
  for (const [i, j, text] of abd) assertShown(text, report.ABD[i][j], `ABD ${i + 1},${j + 1}`);

  const c = report.load_cases[caseIndex];
  const n = c.plies.length;
  // The pictures: one band per ply, and each chart with the plies' faces.
  assert.equal(await page.$$eval("#stacking rect.ply", (r) => r.length), n);
  for (const id of ["strain-xy", "stress-xy", "strain-12", "stress-12"]) {
    assert.equal(await page.getAttribute(`#chart-${id}`, "data-plies"), String(n), id);
    assert.equal(await page.getAttribute(`#chart-${id}`, "data-points"), String(3 * n), id);
  }
  // What the charts draw is the report's faces.
  const drawn = await page.evaluate(() => window.laminatePage.charts.stress_12.plot.data);
  const faces = c.plies.flatMap((p) => ["bottom", "middle", "top"].map((f) => p.faces[f]));
  assert.deepEqual(drawn[0], faces.map((f) => f.z));
  for (let k = 0; k < 3; ++k) assert.deepEqual(drawn[k + 1], faces.map((f) => f.stress_12[k]));

  // The polar plot: 0 to 180 degrees, starting from the report's own constants.
  assert.equal(await page.getAttribute("#chart-polar", "data-angles"), "181");
  const polar = await page.evaluate(() => window.laminatePage.laminate.polar);
  for (const key of ["Ex", "Ey", "Gxy"]) assert.equal(polar[key][0], report.engineering_constants[key], key);

  if (!c.first_ply_failure) return;
  // The progressive failure of the case: per criterion its first event, last-ply failure and
  // number of events, as the report gives them.
  const progressive = await page.$$eval("#progressive tbody tr", (rows) => rows.map((r) => [
    r.dataset.criterion, r.querySelector(".first").textContent, r.cells[2].textContent,
    r.querySelector(".last").textContent, r.querySelector(".events").textContent]));
  assert.deepEqual(progressive.map(([key]) => key), Object.keys(c.progressive_failure));
  for (const [key, first, plies, last, events] of progressive) {
    const p = c.progressive_failure[key];
    assert.equal(Number(events), p.events.length, key);
    if (p.events.length) {
      assertShown(first, p.events[0].load_factor, `${key} first event`);
      assert.equal(plies, p.events[0].plies.join(", "), key);
      assertShown(last, p.last_ply_failure, `${key} last-ply failure`);
    } else {
      assert.deepEqual([first, plies, last], ["\u2013", "\u2013", "\u2013"], key);
    }
  }
  // Strength ratios: the lowest of each ply's faces, per criterion, and the first ply marked.
  // The table draws the rows in view: scrolled from top to bottom, every ply is shown once
  // in order, from the top ply down.
  assert.equal(await page.getAttribute("#ratios", "data-plies"), String(n));
  const seen = [];
  for (let y = 0; ; y += 300) {
    await page.$eval("#ratios-box", (box, top) => { box.scrollTop = top; }, y);
    await page.waitForFunction(
      (top) => Number(document.querySelector("#ratios").dataset.shownFrom) === Math.max(0, Math.floor(document.querySelector("#ratios-box").scrollTop / 20) - 6), y);
    const rows = await page.$$eval("#ratios tbody tr[data-ply]", (trs) => trs.map((tr) => [+tr.dataset.ply,
      [...tr.querySelectorAll("td[data-criterion]")].map((td) => [td.dataset.criterion, td.textContent, td.classList.contains("first")])]));
    for (const [ply, cells] of rows) {
      if (!seen.includes(ply)) seen.push(ply);
      assert.equal(cells.length, 7);
      for (const [key, text, first] of cells) {
        const p = c.plies[ply - 1];
        const values = ["bottom", "middle", "top"].map((f) => p.faces[f].strength_ratio[key]).filter((v) => v !== null);
        if (!values.length) {
          assert.equal(text, "\u2013");
          continue;
        }
        assertShown(text.replace("*", ""), Math.min(...values), `R ply ${ply} ${key}`);
        assert.equal(first, c.first_ply_failure[key].ply === ply, `first ply ${key}`);
        assert.equal(text.endsWith("*"), first);
      }
    }
    const atEnd = await page.$eval("#ratios-box", (box) => box.scrollTop + box.clientHeight >= box.scrollHeight - 1);
    if (atEnd) break;
  }
  assert.deepEqual(seen, Array.from({ length: n }, (_, i) => n - i));
  await page.$eval("#ratios-box", (box) => { box.scrollTop = 0; });
  const fpf = await page.$$eval("#fpf tbody tr", (rows) => rows.map((r) => [r.dataset.criterion, r.querySelector(".ratio").textContent, r.cells[2].textContent, r.cells[3].textContent, r.querySelector(".load").textContent]));
  assert.equal(fpf.length, 7);
  for (const [key, r, ply, face, load] of fpf) {
    const f = c.first_ply_failure[key];
    if (f.strength_ratio === null) {
      // Never reached: no ratio, no ply, no load.
      assert.deepEqual([r, ply, face, load], ["\u2013", "\u2013", "\u2013", "never"], key);
      continue;
    }
    assertShown(r, f.strength_ratio, `first-ply failure ${key}`);
    assert.equal(ply, String(f.ply));
    assert.equal(face, f.face);
    // The load at failure: the resultants times R, the temperature and moisture held.
    const [scaled, held = ""] = load.replace(/ held$/, "").split(" with ");
    const resultants = [...c.resultants.N, ...c.resultants.M];
    const names = ["Nx", "Ny", "Nxy", "Mx", "My", "Mxy"];
    const shown = scaled.split(", ").map((part) => part.split(" "));
    assert.deepEqual(shown.map(([name]) => name), names.filter((_, i) => resultants[i] !== 0), key);
    for (const [name, text] of shown) {
      assertShown(text, resultants[names.indexOf(name)] * f.strength_ratio, `${key} ${name} at failure`);
    }
    const expectedHeld = [["ΔT", c.loads.delta_T], ["ΔC", c.loads.delta_C]].filter(([, x]) => x !== 0);
    assert.deepEqual(held ? held.split(", ").map((part) => part.split(" ")[0]) : [], expectedHeld.map(([n]) => n), key);
    for (const part of held ? held.split(", ") : []) {
      const [name, text] = part.split(" ");
      assertShown(text, Object.fromEntries(expectedHeld)[name], `${key} ${name} held`);
    }
  }
}

test("typing a layup code and loads redraws the laminate, and the page shows the report", async () => {
  const srv = await startServer();
  const { page, problems } = await openPage(srv.url);
  try {
    await page.screenshot({ path: path.join(SHOTS, "1-opened.png"), fullPage: true });
    // [0/±45/90_2]s: 10 plies; typed one key at a time, the ± as a person types it.
    await retype(page, "#layup-code", "[0/±45/90_2]s");
    assert.equal(await page.$$eval("#stacking rect.ply", (r) => r.length), 10);
    await retype(page, '#loads tr:nth-child(1) [data-key="Nx"]', "250");
    await retype(page, '#loads tr:nth-child(1) [data-key="Mx"]', "4.5");
    await retype(page, '#loads tr:nth-child(1) [data-key="dT"]', "-120");
    // A second load case, in-plane shear.
    await page.click("#add-load");
    await retype(page, '#loads tr:nth-child(2) [data-key="Nxy"]', "80");
    await settled(page);
    assert.equal(await page.$$eval("#case option", (o) => o.length), 2);
    assert.equal(await page.textContent("#status"), "analysed");

    const { report } = await reportOfDownload(page, "typed.toml");
    assert.equal(report.load_cases.length, 2);
    assert.equal(report.load_cases[0].plies.length, 10);
    await assertPageShowsReport(page, report, 0);
    await page.screenshot({ path: path.join(SHOTS, "2-typed.png"), fullPage: true });
    // The second case shown on choosing it.
    await page.selectOption("#case", "1");
    await settled(page);
    await assertPageShowsReport(page, report, 1);

    // The JSON and CSV downloads are the command line's reports of the same file.
    const file = path.join(WORK, "typed.toml");
    for (const [button, format] of [["#download-json", "json"], ["#download-csv", "csv"]]) {
      const [download] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
      const saved = path.join(WORK, `typed.${format}`);
      await download.saveAs(saved);
      assert.equal(readFileSync(saved, "utf8"),
                   execFileSync(LAMINATE, ["--format", format, file], { encoding: "utf8" }), format);
    }

    // A thicker laminate redraws with its own number of plies; its ratio table, taller than
    // its box, draws the rows in view as it is scrolled.
    await retype(page, "#layup-code", "[0/±45/90]6s");
    assert.equal(await page.$$eval("#stacking rect.ply", (r) => r.length), 48);
    assert.equal(await page.getAttribute("#chart-stress-xy", "data-plies"), "48");
    assert.ok(await page.$$eval("#ratios tbody tr[data-ply]", (r) => r.length) < 48);
    const thick = await reportOfDownload(page, "thick.toml");
    await assertPageShowsReport(page, thick.report, Number(await page.$eval("#case", (s) => s.value)));
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await stopServer(srv);
  }
});

test("a bad layup code shows its message beside the field and the last good picture stays", async () => {
  const srv = await startServer();
  const { page, problems } = await openPage(srv.url);
  try {
    await retype(page, "#layup-code", "[0/45/90]s");
    const good = await page.innerHTML("#constants");
    const stacking = await page.innerHTML("#stacking");
    // A code typed again and left unfinished: every state on the way ("", "[", ... "[0/45/9")
    // is refused, so the picture of [0/45/90]s must stay.
    await retype(page, "#layup-code", "[0/45/9");
    const message = await page.textContent("#laminate-section > .field-error");
    assert.match(message, /^<request>:\d+:\d+: malformed layup code "\[0\/45\/9"/);
    assert.equal(await page.getAttribute("#layup-code", "aria-invalid"), "true");
    assert.match(await page.textContent("#status"), /refused/);
    assert.equal(await page.innerHTML("#constants"), good, "the constants stay");
    assert.equal(await page.innerHTML("#stacking"), stacking, "the stacking stays");
    await page.screenshot({ path: path.join(SHOTS, "3-bad-layup.png"), fullPage: true });
    // A load that is not a number is caught beside its field, before any request.
    await retype(page, "#layup-code", "[0/45/90]s");
    assert.equal(await page.textContent("#laminate-section > .field-error"), "");
    await retype(page, '#loads tr:nth-child(1) [data-key="Ny"]', "12x");
    assert.match(await page.textContent("#loads-section > .field-error"), /Ny: "12x" is not a number/);
    assert.equal(await page.getAttribute('#loads tr:nth-child(1) [data-key="Ny"]', "aria-invalid"), "true");
    // A material without its shear modulus: the server's message at the material.
    await retype(page, '#loads tr:nth-child(1) [data-key="Ny"]', "12");
    await retype(page, '.material [data-key="G12"]', "");
    assert.match(await page.textContent(".material > .field-error"), /G12/);
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await stopServer(srv);
  }
});

test("quick answers are taken within the keystroke, slow ones from the worker, and both draw the report", async () => {
  const srv = await startServer();
  const { page, problems } = await openPage(srv.url);
  const answeredBy = () => page.evaluate(() => window.laminatePage.answeredBy);
  const quickAt = (ms) => page.evaluate((limit) => { window.laminatePage.quickAnswerMs = limit; }, ms);
  const nx = '#loads tr:nth-child(1) [data-key="Nx"]';
  try {
    // What counts as quick is set here, so that the test does not depend on the machine's
    // speed (a sanitizer build answers an 8-ply laminate in more than the page's 12 ms).
    await quickAt(1e9);
    await retype(page, "#layup-code", "[0/±45/90]s");
    assert.equal(await answeredBy(), "worker", "an edit of the layup is never held for");
    await retype(page, nx, "120");
    assert.equal(await answeredBy(), "keystroke");
    await assertPageShowsReport(page, (await reportOfDownload(page, "quick.toml")).report, 0);
    // Every answer slow from now on: the next edit is still asked within its keystroke (the
    // last answer was quick); its answer is slow, so the one after goes to the worker.
    await quickAt(0);
    await retype(page, nx, "130");
    await retype(page, nx, "140");
    assert.equal(await answeredBy(), "worker");
    await assertPageShowsReport(page, (await reportOfDownload(page, "slow.toml")).report, 0);
    // A refusal through the worker: the message beside the field, the last picture kept.
    const good = await page.innerHTML("#constants");
    await retype(page, "#layup-code", "[0/45/9");
    assert.equal(await answeredBy(), "worker");
    assert.match(await page.textContent("#laminate-section > .field-error"), /malformed layup code/);
    assert.equal(await page.innerHTML("#constants"), good);
    // Quick again: one answer from the worker, then within the keystroke once more.
    await quickAt(1e9);
    await retype(page, "#layup-code", "[0/±45/90]s");
    await retype(page, nx, "150");
    assert.equal(await answeredBy(), "keystroke");
    await assertPageShowsReport(page, (await reportOfDownload(page, "quick-again.toml")).report, 0);
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await stopServer(srv);
  }
});

test("a file given on the command line fills the form, and its plies become a table", async () => {
  const file = path.join(SOURCE, "examples/laminate_load_cases.toml");
  const before = readFileSync(file, "utf8");
  const srv = await startServer(file);
  const { page, problems } = await openPage(srv.url);
  try {
    assert.equal(await page.textContent("#file-name"), file);
    assert.equal(await page.inputValue("#layup-code"), "[+-30/0]s");
    assert.equal(await page.$$eval("#loads tr", (r) => r.length), 4);
    const committed = JSON.parse(readFileSync(path.join(SOURCE, "examples/laminate_load_cases.json"), "utf8"));
    await assertPageShowsReport(page, committed, 0);
    await page.selectOption("#case", "3");
    await settled(page);
    await assertPageShowsReport(page, committed, 3);
    await page.screenshot({ path: path.join(SHOTS, "4-file.png"), fullPage: true });

    // The ply table holds the six plies; turning the top one redraws.
    await page.check('input[name="layup-mode"][value="plies"]');
    await settled(page);
    assert.equal(await page.$$eval("#plies tr", (r) => r.length), 6);
    await retype(page, '#plies tr:nth-child(1) [data-key="angle"]', "90");
    const { report } = await reportOfDownload(page, "table.toml");
    assert.deepEqual(report.load_cases[0].plies.map((p) => p.angle), [30, -30, 0, 0, -30, 90]);
    await assertPageShowsReport(page, report, 3);  // the case still chosen

    // A material started from the shipped library (whose source gives no ply thickness: it
    // is typed), given to a ply.
    const as4 = await page.$eval("#library", (s) => [...s.options].find((o) => o.text === "AS4/3501-6").value);
    await page.selectOption("#library", as4);
    await settled(page);
    assert.equal(await page.inputValue('[aria-label="AS4/3501-6 E1"]'), "126000");
    await retype(page, '[aria-label="AS4/3501-6 t"]', "0.14");
    await page.selectOption("#plies tr:nth-child(1) select", "AS4/3501-6");
    await settled(page);
    const second = await reportOfDownload(page, "library.toml");
    assert.equal(second.report.load_cases[0].plies[5].material, "AS4/3501-6");
    const top = second.report.load_cases[0].plies[5];
    assert.ok(Math.abs(top.z_top - top.z_bottom - 0.14) < 1e-12, `${top.z_top} - ${top.z_bottom}`);
    await assertPageShowsReport(page, second.report, 3);
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await stopServer(srv);
  }
  // The file given was read, never written, whatever was edited in the page.
  assert.equal(readFileSync(file, "utf8"), before);
});

test("a file with prescribed deformations shows them in its load cases and is analysed as the command line does", async () => {
  const file = path.join(SOURCE, "examples/laminate_mixed.toml");
  const srv = await startServer(file);
  const { page, problems } = await openPage(srv.url);
  try {
    await settled(page);
    const prescribed = await page.$$eval('#loads [data-key="prescribed"]', (els) => els.map((e) => e.value));
    assert.equal(prescribed[0], "kappa_x = 0, kappa_y = 0, kappa_xy = 0");
    assert.equal(prescribed[1], "eps_x = 0.004, kappa_x = 0");
    const committed = JSON.parse(readFileSync(path.join(SOURCE, "examples/laminate_mixed.json"), "utf8"));
    for (let k = 0; k < committed.load_cases.length; ++k) {
      await page.selectOption("#case", String(k));
      await settled(page);
      await assertPageShowsReport(page, committed, k);
    }
    // A deformation that is not one is shown at its field, and the last good picture stays.
    await retype(page, '#loads tr:nth-child(2) [data-key="prescribed"]', "eps_z = 1");
    assert.match(await page.textContent("#loads-section .field-error"), /"eps_z" is not a deformation/);
    assert.equal(await page.getAttribute('#loads tr:nth-child(2) [data-key="prescribed"]', "aria-invalid"), "true");
    await page.screenshot({ path: path.join(SHOTS, "5-prescribed.png"), fullPage: true });
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await stopServer(srv);
  }
});

test("the last-ply failure of a file's case and its envelope, drawn when asked, are the command line's", async () => {
  const file = path.join(SOURCE, "examples/laminate_strength.toml");
  const srv = await startServer(file);
  const { page, problems } = await openPage(srv.url);
  try {
    await settled(page);
    assert.equal(await page.inputValue("#degradation"), "");  // the file's 1e-6, the default
    await page.selectOption("#case", "1");  // cured shear
    await settled(page);
    const { file: typed, report } = await reportOfDownload(page, "strength.toml");
    await assertPageShowsReport(page, report, 1);
    // The envelope in Nx-Nxy holding the case's cure: the page's request is the form's file
    // with an [[envelopes]] table, whose report the command line gives too.
    await page.selectOption("#envelope-a", "Nx");
    await page.selectOption("#envelope-b", "Nxy");
    await page.click("#draw-envelope");
    await page.waitForFunction(() => window.laminatePage.envelope?.axes?.[1] === "Nxy");
    const drawn = await page.evaluate(() => window.laminatePage.envelope);
    const withEnvelope = path.join(WORK, "strength-envelope.toml");
    writeFileSync(withEnvelope, readFileSync(typed, "utf8") +
                  '\n[[envelopes]]\naxes = ["Nx", "Nxy"]\nrays = 120\ncase = "cured shear"\n');
    const expected = JSON.parse(execFileSync(LAMINATE, ["--format", "json", withEnvelope], { encoding: "utf8" })).envelopes[0];
    assert.deepEqual(drawn.angles, expected.angles);
    assert.deepEqual(drawn.first_ply, expected.first_ply);
    assert.deepEqual(drawn.last_ply, expected.last_ply);
    assert.deepEqual(drawn.load, [report.load_cases[1].resultants.N[0], report.load_cases[1].resultants.N[2]]);
    const key = await page.inputValue("#envelope-criterion");
    const count = (points) => String(points.filter((p) => p !== null).length);
    assert.equal(await page.getAttribute("#envelope", "data-last"), count(expected.last_ply[key]));
    assert.equal(await page.getAttribute("#envelope", "data-first"), count(expected.first_ply[key]));
    assert.equal(await page.$$eval("#envelope circle.load-point", (c) => c.length), 1);
    await page.screenshot({ path: path.join(SHOTS, "6-last-ply.png"), fullPage: true });
    // A ply discount factor out of range is refused beside its field; the picture stays.
    await retype(page, "#degradation", "2");
    assert.match(await page.textContent("#loads-section > .field-error"), /degradation/);
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await stopServer(srv);
  }
});
