// The page: the form (materials, layup, load cases) sent to the server on every edit, and the
// pictures of its answer. At most one request is in flight; edits made meanwhile are sent
// together as soon as it returns, so a redraw follows the last edit without a fixed delay.
import { buildToml, formFromModel, MATERIAL_KEYS, LOAD_KEYS } from "./laminate_toml.js";
import { ThroughThickness, PolarPlot, drawStacking, drawEnvelope, formatNumber } from "./charts.js";
import { view } from "./report_view.js";

const $ = (selector, root = document) => root.querySelector(selector);
const $$ = (selector, root = document) => [...root.querySelectorAll(selector)];

// The criteria of the report: key, title, short title for the ratio table's columns.
const CRITERIA = [["max_stress", "max stress", "max σ"], ["max_strain", "max strain", "max ε"],
                  ["tsai_hill", "Tsai-Hill", "Tsai-Hill"], ["tsai_wu", "Tsai-Wu", "Tsai-Wu"],
                  ["hashin_fibre", "Hashin fibre", "Hashin f."],
                  ["hashin_matrix", "Hashin matrix", "Hashin m."], ["puck", "Puck", "Puck"]];
// The criteria of progressive failure and of the envelopes' last-ply points: key, title
// (Hashin's fibre and matrix parts together).
const PROGRESSIVE_CRITERIA = [["max_stress", "max stress"], ["max_strain", "max strain"],
                              ["tsai_hill", "Tsai-Hill"], ["tsai_wu", "Tsai-Wu"],
                              ["hashin", "Hashin"], ["puck", "Puck"]];
const RESULTANTS = ["Nx", "Ny", "Nxy", "Mx", "My", "Mxy"];
const MATERIAL_LABELS = { E1: "E1", E2: "E2", nu12: "ν12", G12: "G12", t: "t",
                          alpha1: "α1", alpha2: "α2", beta1: "β1", beta2: "β2",
                          Xt: "Xt", Xc: "Xc", Yt: "Yt", Yc: "Yc", S: "S",
                          f12_star: "f12* (Tsai-Wu)", p_perp_par_t: "p⊥∥⁺ (Puck)",
                          p_perp_par_c: "p⊥∥⁻ (Puck)" };

const DEFAULT_FORM = {
  materials: [{ name: "T300/5208", E1: "181000", E2: "10300", nu12: "0.28", G12: "7170",
                t: "0.125", alpha1: "2e-8", alpha2: "2.25e-5", beta1: "0", beta2: "0.6",
                Xt: "1500", Xc: "1500", Yt: "40", Yc: "246", S: "68" }],
  laminate: { mode: "code", material: "T300/5208", code: "[0/±45/90]s", plies: [] },
  loads: [{ name: "tension", Nx: "100", Ny: "0", Nxy: "0", Mx: "0", My: "0", Mxy: "0",
            dT: "0", dC: "0" }],
};

const page = {
  fileName: "",
  library: [],
  libraryNames: [],  // the shipped material library's names, as a file gives them
  report: null,        // the last good JSON report
  laminate: null,      // the last good /api/laminate answer
  toml: "",            // the file of the last edit
  // Timing: each edit gets a number; a redraw shows every edit up to the one it was sent for.
  edits: 0, editTimes: new Map(), sentFor: 0, shownFor: 0,
  inFlight: false, again: false,
  redraws: 0, latencies: [],
  timings: [],         // per redraw: {request, render} in ms (the benchmark reads them)
  caseNames: [],       // every load case's name, as the form gives them
  caseShown: 0,        // the index of the case the report holds
  ratioView: null,     // what the ratio table shows (drawRatioRows)
  openSequences: new Set(),  // the progressive sequences opened
  envelope: null,      // the last envelope drawn, with the load point
  envelopeWanted: false, envelopeRequests: 0,
  ratioScroll: 0,      // its box's scroll position
  quickAnswers: false, // the last answer was quick: ask within the keystroke (askNow) ...
  quickShape: null,    // ... while the plies as given and the number of cases stay the same
  quickAnswerMs: 12,   // quick: at most this long from request to parsed report
  answeredBy: null,    // how the last answer came: "keystroke" (askNow) or "worker" (ask)
};
window.laminatePage = page;

// ---------------------------------------------------------------- the form

function input(value, key, cls = "") {
  const el = document.createElement("input");
  el.value = value ?? "";
  el.dataset.key = key;
  if (cls) el.className = cls;
  el.spellcheck = false;
  return el;
}

function addMaterial(m) {
  const box = document.createElement("fieldset");
  box.className = "material";
  box.dataset.errorHost = "";
  const head = document.createElement("div");
  head.className = "material-head";
  const name = input(m.name, "name", "name");
  name.setAttribute("aria-label", "material name");
  name.dataset.previous = m.name;
  const remove = document.createElement("button");
  remove.type = "button";
  remove.textContent = "remove";
  remove.className = "remove";
  remove.addEventListener("click", () => { box.remove(); refreshMaterialChoices(); edited(); });
  head.append(name, remove);
  const grid = document.createElement("div");
  grid.className = "material-grid";
  for (const key of MATERIAL_KEYS) {
    const label = document.createElement("label");
    label.textContent = MATERIAL_LABELS[key];
    const field = input(m[key], key);
    field.setAttribute("aria-label", `${m.name} ${key}`);
    label.append(field);
    grid.append(label);
  }
  const error = document.createElement("p");
  error.className = "field-error";
  box.append(head, grid, error);
  $("#materials").append(box);
  refreshMaterialChoices();
}

function materialNames() {
  return $$("#materials .material input.name").map((el) => el.value);
}

// Every material select lists the materials, then the material library's names
// ("library:NAME", GET /api/materials); a renamed material stays chosen.
function refreshMaterialChoices(renamedFrom, renamedTo) {
  const names = materialNames();
  for (const select of $$("select.material-choice, #layup-material")) {
    let value = select.value;
    if (renamedFrom !== undefined && value === renamedFrom) value = renamedTo;
    select.replaceChildren(...names.map((n) => new Option(n, n)));
    if (page.libraryNames.length > 0) {
      const group = document.createElement("optgroup");
      group.label = "material library";
      group.append(...page.libraryNames.map((n) => new Option(n, n)));
      select.append(group);
    }
    if (!names.includes(value) && !page.libraryNames.includes(value) && value) {
      select.append(new Option(value, value));
    }
    select.value = value || names[0] || "";
  }
}

function addPly(p) {
  const row = document.createElement("tr");
  const number = document.createElement("td");
  number.className = "ply-number";
  const select = document.createElement("select");
  select.className = "material-choice";
  select.dataset.key = "material";
  const angle = input(p.angle, "angle", "number");
  const t = input(p.t, "t", "number");
  const remove = document.createElement("button");
  remove.type = "button";
  remove.textContent = "×";
  remove.title = "remove the ply";
  remove.addEventListener("click", () => { row.remove(); numberPlies(); edited(); });
  const cells = [number, select, angle, t, remove].map((el) => {
    if (el.tagName === "TD") return el;
    const td = document.createElement("td");
    td.append(el);
    return td;
  });
  row.append(...cells);
  // The table shows the top ply first, as the stacking picture does.
  $("#plies").prepend(row);
  refreshMaterialChoices();
  select.value = p.material;
  numberPlies();
}

function numberPlies() {
  const rows = $$("#plies tr");
  rows.forEach((row, i) => { row.firstChild.textContent = String(rows.length - i); });
}

function addLoad(c) {
  const row = document.createElement("tr");
  const prescribed = input(c.prescribed, "prescribed", "prescribed");
  prescribed.placeholder = "eps_x = 0.001";
  prescribed.title = "deformations prescribed instead of the resultants on their axes " +
                     "(eps_x, eps_y, gamma_xy, kappa_x, kappa_y, kappa_xy), as in eps_x = 0.001, kappa_y = 0";
  const cells = [input(c.name, "name", "name"), ...LOAD_KEYS.map((k) => input(c[k], k, "number")),
                 prescribed];
  for (const el of cells) {
    el.setAttribute("aria-label", el.dataset.key);
    const td = document.createElement("td");
    td.append(el);
    row.append(td);
  }
  const remove = document.createElement("button");
  remove.type = "button";
  remove.textContent = "×";
  remove.title = "remove the load case";
  remove.addEventListener("click", () => { row.remove(); edited(); });
  const td = document.createElement("td");
  td.append(remove);
  row.append(td);
  $("#loads").append(row);
}

function setForm(form) {
  $("#materials").replaceChildren();
  $("#plies").replaceChildren();
  $("#loads").replaceChildren();
  form.materials.forEach(addMaterial);
  setLayupMode(form.laminate.mode);
  $("#layup-material").value = form.laminate.material;
  $("#layup-code").value = form.laminate.code;
  form.laminate.plies.forEach(addPly);
  form.loads.forEach(addLoad);
  $("#degradation").value = form.analysis?.degradation ?? "";
}

function setLayupMode(mode) {
  $$('input[name="layup-mode"]').forEach((r) => { r.checked = r.value === mode; });
  $("#layup-code-fields").hidden = mode !== "code";
  $("#plies-fields").hidden = mode !== "plies";
}

// The form as data for buildToml, each value with the element that holds it.
function readForm() {
  const value = (el) => el.value;
  const materials = $$("#materials .material").map((box) => {
    const m = { where: {} };
    for (const el of $$("input", box)) {
      m[el.dataset.key] = value(el);
      m.where[el.dataset.key] = el;
    }
    return m;
  });
  const mode = $('input[name="layup-mode"]:checked').value;
  const plies = $$("#plies tr").reverse().map((row) => {
    const p = { where: {} };
    for (const el of $$("[data-key]", row)) {
      p[el.dataset.key] = value(el);
      p.where[el.dataset.key] = el;
    }
    return p;
  });
  const laminate = {
    mode, material: $("#layup-material").value, code: $("#layup-code").value, plies,
    where: { table: mode === "code" ? $("#layup-code") : $("#plies"),
             material: $("#layup-material"), code: $("#layup-code") },
  };
  const loads = $$("#loads tr").map((row) => {
    const c = { where: {} };
    for (const el of $$("input", row)) {
      c[el.dataset.key] = value(el);
      c.where[el.dataset.key] = el;
    }
    return c;
  });
  const degradation = $("#degradation");
  return { materials, laminate, loads,
           analysis: { degradation: degradation.value, where: { degradation } } };
}

// ---------------------------------------------------------------- errors

function clearErrors() {
  $$(".invalid").forEach((el) => { el.classList.remove("invalid"); el.removeAttribute("aria-invalid"); });
  $$(".field-error").forEach((el) => { if (el.firstChild) el.textContent = ""; });
}

// A message beside the field `where` (an element of the form), or at the top of the page.
function showError(where, message) {
  let box = $("#general-error");
  if (where instanceof Element) {
    where.classList.add("invalid");
    where.setAttribute("aria-invalid", "true");
    const host = where.closest("[data-error-host]");
    if (host) box = $(":scope > .field-error", host);
  }
  box.textContent = box.textContent ? `${box.textContent}\n${message}` : message;
}

function setStatus(text, kind) {
  const status = $("#status");
  setText(status, text);
  if (status.className !== `status ${kind}`) status.className = `status ${kind}`;
}

// ---------------------------------------------------------------- requests

function edited(event) {
  page.edits += 1;
  page.editTimes.set(page.edits, event?.timeStamp ?? performance.now());
  send();
}

async function send() {
  if (page.inFlight) {
    page.again = true;
    return;
  }
  const edit = page.edits;
  const form = readForm();
  const built = buildToml(form);
  page.toml = built.text;
  if (built.problems.length) {
    clearErrors();
    for (const p of built.problems) showError(p.where, p.message);
    setStatus("not sent: see the marked field", "error");
    page.shownFor = edit;
    return;
  }
  page.inFlight = true;
  page.sentFor = edit;
  // "analysing" is shown only while an answer takes a while: at every keystroke it changed
  // the header twice, in the keystroke's own frame (which the answer then waits behind) and
  // in the redraw's.
  const busy = setTimeout(() => setStatus("analysing", "busy"), 200);
  try {
    const asked = performance.now();
    // The laminate alone (its plies and polar moduli) is asked for only when the materials or
    // the layup changed: an edit of a load leaves it as it was.
    const sameLaminate = page.laminate && built.laminateText === page.laminateText;
    // The report of the case shown only (every case is still checked): for a hundred plies
    // and several cases, transferring and parsing the others' results took most of a request.
    const count = form.loads.length;
    const chosen = Math.min(Math.max($("#case").selectedIndex, 0), Math.max(count - 1, 0));
    const path = count ? `api/analyse?case=${chosen + 1}&view=page` : "api/analyse?view=page";
    // The plies as given and the number of cases: what the analysis's time depends on.
    const layup = form.laminate.mode === "code" ? `code ${form.laminate.code}`
                                                : `table ${form.laminate.plies.length}`;
    const shape = `${layup}; ${count} cases`;
    const request = page.quickAnswers && shape === page.quickShape ? askNow : ask;
    page.answeredBy = request === askNow ? "keystroke" : "worker";
    const [analysed, laminate] = await Promise.all([
      request(path, built.text, true),
      sameLaminate ? { ok: true, body: page.laminate, took: 0 }
                   : request("api/laminate", built.laminateText)]);
    const took = request === askNow ? performance.now() - asked
                                    : Math.max(analysed.took, laminate.took);
    page.quickAnswers = took <= page.quickAnswerMs;
    page.quickShape = shape;
    const report = analysed.body, stacking = laminate.body;
    page.reportBytes = analysed.bytes;
    const answered = performance.now();
    if (page.edits === edit || !page.again) {
      clearErrors();
      if (analysed.ok && laminate.ok) {
        page.report = report;
        page.caseNames = form.loads.map((c, i) => c.name.trim() || `case ${i + 1}`);
        page.caseShown = chosen;
        page.laminate = stacking;
        page.laminateText = built.laminateText;
        render();
        setStatus("analysed", "ok");
        page.timings.push({ request: answered - asked, render: performance.now() - answered,
                            rendered: performance.now() });
      } else {
        const refusal = analysed.ok ? stacking : report;
        const owner = refusal.line ? built.lineOwners[refusal.line - 1] : null;
        showError(owner, refusal.error);
        setStatus("refused: the last good analysis is shown", "error");
      }
      finished(edit);
    }
  } catch (e) {
    page.quickAnswers = false;
    setStatus(`no answer from the server (${e.message})`, "error");
    finished(edit);
  } finally {
    clearTimeout(busy);
    page.inFlight = false;
  }
  if (page.again) {
    page.again = false;
    send();
  }
}

// The requests go through a worker (report_worker.js), which reads each answer off this
// thread; `analysis` says that `path` asks for the analysis report's page view. Resolves to
// {ok, status, bytes, body, took}; rejects when no answer came.
const requests = { worker: new Worker("report_worker.js", { type: "module" }), waiting: new Map(),
                   last: 0 };
requests.worker.addEventListener("message", ({ data }) => {
  const { resolve, reject } = requests.waiting.get(data.id);
  requests.waiting.delete(data.id);
  if (data.error !== undefined) reject(new Error(data.error)); else resolve(data);
});

// The same request made within the keystroke's own task, while the server answers quickly.
// The browser draws the frame a keystroke asks for before it runs any other task, so an
// answer that arrives later (the worker's) goes out at the earliest in the frame after that
// one: some 47 ms from keystroke to screen for a hundred plies, where this takes about 28
// (bench/RESULTS.md). A synchronous request holds the page while it waits, so it is made
// only while the last answer took at most page.quickAnswerMs from request to parsed report
// and only for an edit that leaves the plies as given and the number of load cases as they
// were (a material's or a load's value, the case shown): an edit of the layup can make the
// analysis a hundred times longer ("[0/90]5s" to "[0/90]50s"), and goes to the worker. A
// slow or failed answer (a big laminate, a busy machine, a server across a network) sends
// the page back to the worker until an answer is quick again. Returns what ask() resolves
// to; throws when no answer came.
function askNow(path, body, analysis = false) {
  const start = performance.now();
  const x = new XMLHttpRequest();
  x.open("POST", path, false);
  x.setRequestHeader("Content-Type", "application/toml");
  x.send(body);
  const ok = x.status >= 200 && x.status < 300;
  const parsed = JSON.parse(x.responseText);
  return { ok, status: x.status, bytes: x.responseText.length,
           body: ok && analysis ? view(parsed, CRITERIA.map(([key]) => key)) : parsed,
           took: performance.now() - start };
}

function ask(path, body, analysis = false) {
  const id = ++requests.last;
  return new Promise((resolve, reject) => {
    requests.waiting.set(id, { resolve, reject });
    requests.worker.postMessage({ id, path, body,
                                  criteria: analysis ? CRITERIA.map(([key]) => key) : null });
  });
}

// The redraw of `edit` is laid out and painted in the frame after render(): a second
// animation-frame callback runs once that frame is done, and the latency of each edit the
// redraw shows runs from its keystroke to then.
function finished(edit) {
  requestAnimationFrame(() => requestAnimationFrame(() => {
    const now = performance.now();
    const last = page.timings.at(-1);
    if (last && last.frame === undefined) last.frame = now - last.rendered;
    for (let e = page.shownFor + 1; e <= edit; ++e) {
      if (page.editTimes.has(e)) page.latencies.push(now - page.editTimes.get(e));
      page.editTimes.delete(e);
    }
    page.shownFor = Math.max(page.shownFor, edit);
    page.redraws += 1;
    document.body.dataset.redraws = String(page.redraws);
    document.body.dataset.shown = String(page.shownFor);
  }));
}

// ---------------------------------------------------------------- drawing in place

// Shows `html` in `element` by changing only what differs from what it shows now: a text, an
// attribute, or (where the structure differs) a whole subtree. A redraw that rebuilt every
// table from its markup made the browser style, lay out and paint all of their cells again at
// each keystroke, most of which show the same thing as before. The markup is parsed in a
// template (inert: nothing is styled or laid out there). Style attributes, which the page sets
// through the style object (the content security policy refuses them in markup), are left.
// The markup each element was last given, so that the same markup again costs nothing.
const freshCopy = document.createElement("template");
const patched = new WeakMap();

function patch(element, html) {
  if (patched.get(element) === html) return;
  freshCopy.innerHTML = html;
  patchChildren(element, freshCopy.content);
  freshCopy.innerHTML = "";
  patched.set(element, html);
}

function patchChildren(live, fresh) {
  let x = live.firstChild;
  for (let y = fresh.firstChild; y; y = y.nextSibling) {
    if (!x) {
      live.append(document.importNode(y, true));
      continue;
    }
    const next = x.nextSibling;
    if (x.nodeType !== y.nodeType || x.nodeName !== y.nodeName) {
      live.replaceChild(document.importNode(y, true), x);
    } else if (x.nodeType === Node.TEXT_NODE) {
      if (x.data !== y.data) x.data = y.data;
    } else {
      const wanted = y.attributes;
      for (let i = 0; i < wanted.length; ++i) {
        const { name, value } = wanted[i];
        if (x.getAttribute(name) !== value) x.setAttribute(name, value);
      }
      const shown = x.attributes;
      for (let i = shown.length - 1; i >= 0; --i) {
        const { name } = shown[i];
        if (name !== "style" && !y.hasAttribute(name)) x.removeAttribute(name);
      }
      patchChildren(x, y);
    }
    x = next;
  }
  while (x) {
    const next = x.nextSibling;
    x.remove();
    x = next;
  }
}

// A text or an attribute set only where it changes (see patch).
function setText(element, text) {
  // A text node given new characters keeps its place in the layout, where a new node (as
  // textContent makes) has to be built.
  const node = element.firstChild;
  if (node && node.nodeType === Node.TEXT_NODE && !node.nextSibling) {
    if (node.data !== text) node.data = text;
  } else if (element.textContent !== text) {
    element.textContent = text;
  }
}

function setAttribute(element, name, value) {
  if (element.getAttribute(name) !== value) element.setAttribute(name, value);
}

// ---------------------------------------------------------------- pictures

const charts = {};
page.charts = charts;

function render() {
  const r = page.report, lam = page.laminate;
  renderConstants(r);
  renderMatrix(r.ABD);
  // The report holds the case shown alone (send()); the choice lists every case of the form.
  const names = page.caseNames;
  const select = $("#case");
  const options = names.map((name, i) => `${i + 1}: ${name}`);
  if (options.join("\n") !== [...select.options].map((o) => o.text).join("\n")) {
    select.replaceChildren(...options.map((text, i) => new Option(text, String(i))));
  }
  const chosen = names.length ? page.caseShown : -1;
  if (select.selectedIndex !== chosen) select.selectedIndex = chosen;
  const c = r.load_cases[0];
  $("#no-cases").hidden = names.length > 0;
  renderThickness(c, lam);
  renderStrength(c, lam);
  renderProgressive(c);
  if (page.envelopeWanted) envelopeSoon();
  if (page.drawnLaminate !== lam) {
    charts.polar.update(lam.polar.angle, lam.polar.Ex, lam.polar.Ey, lam.polar.Gxy);
    $("#polar-range").textContent = `Ex from ${formatNumber(Math.min(...lam.polar.Ex))} to ` +
                                    `${formatNumber(Math.max(...lam.polar.Ex))}`;
    page.drawnLaminate = lam;
  }
}

function cell(value, attributes = "") {
  return `<td${attributes} data-value="${value}">${formatNumber(value)}</td>`;
}

function renderConstants(r) {
  const k = r.engineering_constants;
  const row = (names) => `<tr>${names.map((n) => `<th>${n}</th>${cell(k[n], ` data-name="${n}"`)}`).join("")}</tr>`;
  patch($("#constants"),
    row(["Ex", "Ey", "Gxy"]) + row(["nu_xy", "nu_yx"]) + row(["Efx", "Efy"]) +
    `<tr><th>h</th>${cell(r.thickness, ' data-name="thickness"')}</tr>`);
}

function renderMatrix(m) {
  patch($("#abd"), m.map((row, i) => `<tr class="${i === 2 ? "split" : ""}">` +
    row.map((x, j) => cell(x, ` data-row="${i}" data-column="${j}"${j === 2 ? ' class="split"' : ""}`)).join("") +
    "</tr>").join(""));
}

function renderThickness(c, lam) {
  const fpf = new Set();
  if (c?.first_ply_failure) {
    for (const f of Object.values(c.first_ply_failure)) if (f.ply) fpf.add(f.ply);
  }
  // The stacking is drawn again only for another laminate; the first plies to fail are marked.
  const svg = $("#stacking");
  const marked = [...fpf].sort((a, b) => a - b).join(" ");
  if (svg.laminate !== lam) {
    drawStacking(svg, lam.plies, fpf);
    svg.laminate = lam;
    svg.marked = marked;
  } else if (svg.marked !== marked) {
    for (const rect of svg.querySelectorAll("rect.ply")) {
      rect.classList.toggle("fpf", fpf.has(Number(rect.dataset.ply)));
    }
    svg.marked = marked;
  }
  // The report's faces as the worker gathered them (report_worker.js).
  const faces = c ? c.faces : { z: [] };
  for (const key of ["strain_xy", "stress_xy", "strain_12", "stress_12"]) {
    charts[key].update(faces.z, faces[key] ?? [[], [], []], c ? c.boundaries : []);
  }
}

function renderStrength(c, lam) {
  const has = Boolean(c && c.first_ply_failure);
  $("#no-strengths").hidden = has || !c;
  if (!has) {
    patch($("#fpf"), "");
    $("#ratios").innerHTML = "";
    $("#ratios").dataset.plies = "0";
    page.ratioView = null;
    return;
  }
  const fpf = c.first_ply_failure;
  const n = c.plies.length;
  // The lowest ratio of each ply's faces, per criterion (gathered by report_worker.js).
  const lowest = c.lowest;
  page.ratioView = { plies: c.plies, lowest, fpf };
  drawRatioRows();
  // First-ply failure: the ratio, where, and the load it stands for.
  let summary = "<thead><tr><th>criterion</th><th>R</th><th>ply</th><th>face</th>" +
                "<th>first-ply failure at</th></tr></thead><tbody>";
  for (const [key, title] of CRITERIA) {
    const f = fpf[key];
    summary += `<tr data-criterion="${key}"><th>${title}</th>${cell(f.strength_ratio, ' class="ratio"')}` +
               `<td>${f.ply ?? "–"}</td><td>${f.face ?? "–"}</td><td class="load">${failureLoad(c, f.strength_ratio)}</td></tr>`;
  }
  patch($("#fpf"), summary + "</tbody>");
}

// The ratio table draws the rows in its box's view only (and a few beyond), between two
// spacer rows of the others' height: for a hundred plies, updating every cell at each
// keystroke took most of the page's layout and paint. The box's scroll position is kept from
// its scroll events, so that drawing never waits for a layout to read it.
const RATIO_ROW_HEIGHT = 20;   // px, as style.css sets it (above its content's height)
const RATIO_BOX_HEIGHT = 420;  // px, the box's largest height
const RATIO_MARGIN_ROWS = 6;

function drawRatioRows() {
  const view = page.ratioView;
  if (!view) return;
  const { plies, lowest, fpf } = view;
  const n = plies.length;
  const table = $("#ratios");
  // Rows from the top: row r shows ply n - r.
  const top = Math.max(0, Math.floor(page.ratioScroll / RATIO_ROW_HEIGHT) - RATIO_MARGIN_ROWS);
  const end = Math.min(n, top + Math.ceil(RATIO_BOX_HEIGHT / RATIO_ROW_HEIGHT) + 2 * RATIO_MARGIN_ROWS);
  // The rows in view between two spacer rows, made once and then given other plies and
  // values cell by cell (setText), so that an unchanged cell is neither laid out nor
  // painted again.
  if (!table.tBodies.length) {
    const spacer = `<tr class="spacer"><td colspan="${CRITERIA.length + 2}"></td></tr>`;
    table.innerHTML = `<thead><tr><th>ply</th><th>angle</th>${CRITERIA.map(([, t, short]) => `<th title="${t}">${short}</th>`).join("")}</tr></thead>` +
                      `<tbody>${spacer}${spacer}</tbody>`;
  }
  const body = table.tBodies[0];
  const above = body.firstElementChild, below = body.lastElementChild;
  for (let count = body.rows.length - 2; count !== end - top;) {
    if (count < end - top) {
      const row = document.createElement("tr");
      row.innerHTML = "<th></th><td></td>" + CRITERIA.map(([key]) => `<td data-criterion="${key}"></td>`).join("");
      body.insertBefore(row, below);
      ++count;
    } else {
      below.previousElementSibling.remove();
      --count;
    }
  }
  setSpacer(above, top);
  setSpacer(below, n - end);
  let row = above.nextElementSibling;
  for (let r = top; r < end; ++r, row = row.nextElementSibling) {
    const k = n - 1 - r;
    const p = plies[k];
    const cells = row.cells;
    setAttribute(row, "data-ply", String(k + 1));
    setText(cells[0], String(k + 1));
    setText(cells[1], `${p.angle}°`);
    CRITERIA.forEach(([key], j) => {
      const v = lowest[k][j];
      const first = fpf[key].ply === p.ply;
      const level = v === null ? "never" : v < 1 ? "fails" : v < 1.5 ? "near" : "safe";
      const td = cells[j + 2];
      setText(td, `${v === null ? "–" : formatNumber(v)}${first ? "*" : ""}`);
      setAttribute(td, "data-value", String(v ?? ""));
      const classes = first ? `${level} first` : level;
      if (td.className !== classes) td.className = classes;
    });
  }
  setAttribute(table, "data-plies", String(n));
  setAttribute(table, "data-shown-from", String(top));
}

// A spacer row standing for `rows` rows out of view; its height is set through the style
// object, as the page's content security policy refuses style attributes in markup.
function setSpacer(row, rows) {
  if (row.hidden !== (rows === 0)) row.hidden = rows === 0;
  const height = `${rows * RATIO_ROW_HEIGHT}px`;
  if (row.cells[0].style.height !== height) row.cells[0].style.height = height;
}

// ---------------------------------------------------------------- last-ply failure

// The progressive failure of the case shown: per criterion the first event's load factor
// and plies, the last-ply failure and the number of events, then each sequence.
function renderProgressive(c) {
  const progressive = c?.progressive_failure;
  $("#no-progressive").hidden = Boolean(progressive) || !c;
  if (!progressive) {
    patch($("#progressive"), "");
    patch($("#sequences"), "");
    return;
  }
  let table = "<thead><tr><th>criterion</th><th>first failure</th><th>plies</th>" +
              "<th>last-ply failure</th><th>events</th></tr></thead><tbody>";
  let sequences = "";
  for (const [key, title] of PROGRESSIVE_CRITERIA) {
    const p = progressive[key];
    if (!p) continue;
    const first = p.events[0];
    table += `<tr data-criterion="${key}"><th>${title}</th>${cell(first ? first.load_factor : null, ' class="first"')}` +
             `<td>${first ? first.plies.join(", ") : "\u2013"}</td>` +
             `${cell(p.last_ply_failure, ' class="last"')}<td class="events">${p.events.length}</td></tr>`;
    if (!p.events.length) continue;
    const open = page.openSequences.has(key) ? " open" : "";
    sequences += `<details data-criterion="${key}"${open}><summary>${title}: ${p.events.length} ` +
                 `event${p.events.length === 1 ? "" : "s"}</summary><ol>` +
                 p.events.map((e) => `<li>\u03bb ${formatNumber(e.load_factor)}: ` +
                   e.plies.map((ply, i) => `ply ${ply} ${e.modes[i] ?? ""}`).join(", ") +
                   (e.load_factor === 0 ? " (under the hygrothermal load alone)" : "") +
                   (e.cascade ? " (cascade)" : "") + "</li>").join("") + "</ol></details>";
  }
  patch($("#progressive"), table + "</tbody>");
  patch($("#sequences"), sequences);
}

// The envelope is asked for on its own request (not on every keystroke): the form's file
// with an [[envelopes]] table for the chosen axes and the case shown, whose other resultants
// and temperature and moisture differences are held.
function envelopeToml() {
  const a = $("#envelope-a").value, b = $("#envelope-b").value;
  const names = page.caseNames;
  let text = `${page.toml}\n[[envelopes]]\naxes = ["${a}", "${b}"]\nrays = 120\n`;
  if (names.length) text += `case = ${JSON.stringify(names[page.caseShown])}\n`;
  return { text, axes: [a, b] };
}

let envelopeTimer = 0;
function envelopeSoon() {
  clearTimeout(envelopeTimer);
  envelopeTimer = setTimeout(requestEnvelope, 500);
}

async function requestEnvelope() {
  page.envelopeWanted = true;
  const error = $("#envelope-error");
  const { text, axes } = envelopeToml();
  if (axes[0] === axes[1]) {
    error.textContent = "choose two different axes";
    return;
  }
  const asked = ++page.envelopeRequests;
  $("#envelope-status").textContent = "computing…";
  try {
    const count = page.caseNames.length;
    const answer = await fetch(count ? `api/analyse?case=${page.caseShown + 1}` : "api/analyse",
                               { method: "POST", body: text });
    const body = await answer.json();
    if (asked !== page.envelopeRequests) return;  // a later request is on its way
    if (!answer.ok) {
      error.textContent = body.error;
      $("#envelope-status").textContent = "";
      return;
    }
    error.textContent = "";
    const c = body.load_cases[0];
    const resultants = c ? [...c.resultants.N, ...c.resultants.M] : null;
    page.envelope = { ...body.envelopes[0],
                      load: resultants ? axes.map((name) => resultants[RESULTANTS.indexOf(name)]) : null };
    showEnvelope();
    $("#envelope-status").textContent = `${page.envelope.rays} rays`;
  } catch (e) {
    error.textContent = `no answer from the server (${e.message})`;
  }
}

// Hashin's first-ply point on a ray is the nearer of its fibre and matrix parts'.
function firstPlyPoints(envelope, key) {
  if (key !== "hashin") return envelope.first_ply[key] ?? [];
  const norm = (p) => Math.hypot(p[0], p[1]);
  return envelope.first_ply.hashin_fibre.map((f, i) => {
    const m = envelope.first_ply.hashin_matrix[i];
    if (f === null) return m;
    if (m === null) return f;
    return norm(m) < norm(f) ? m : f;
  });
}

function showEnvelope() {
  const e = page.envelope;
  if (!e) return;
  const key = $("#envelope-criterion").value;
  drawEnvelope($("#envelope"), e.axes, firstPlyPoints(e, key), e.last_ply[key] ?? [], e.load);
}

// The load at which a point fails with the strength ratio `r` of case `c`: the ratio is a
// factor on the mechanical load alone, so the resultants applied (on a prescribed axis the
// one the analysis found) are multiplied by it and the temperature and moisture differences
// are held as they are.
function failureLoad(c, r) {
  if (r === null) return "never";
  const names = ["Nx", "Ny", "Nxy", "Mx", "My", "Mxy"];
  const values = [...c.resultants.N, ...c.resultants.M];
  const scaled = names.map((name, i) => [name, values[i]]).filter(([, x]) => x !== 0)
    .map(([name, x]) => `${name} ${formatNumber(x * r)}`);
  const held = [["ΔT", c.loads.delta_T], ["ΔC", c.loads.delta_C]].filter(([, x]) => x !== 0)
    .map(([name, x]) => `${name} ${formatNumber(x)}`);
  const load = scaled.join(", ") || "–";
  return held.length ? `${load} with ${held.join(", ")} held` : load;
}

// ---------------------------------------------------------------- downloads

function download(name, type, text) {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(new Blob([text], { type }));
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}

function baseName() {
  const name = page.fileName.split("/").pop() || "laminate.toml";
  return name.replace(/\.toml$/i, "");
}

async function downloadReport(format, type) {
  const answer = await fetch(`api/analyse?format=${format}`, { method: "POST", body: page.toml });
  const text = await answer.text();
  if (!answer.ok) {
    showError(null, JSON.parse(text).error);
    return;
  }
  download(`${baseName()}.${format}`, type, text);
}

// ---------------------------------------------------------------- start

async function start() {
  charts.strain_xy = new ThroughThickness($("#chart-strain-xy"), ["εx", "εy", "γxy"]);
  charts.stress_xy = new ThroughThickness($("#chart-stress-xy"), ["σx", "σy", "τxy"]);
  charts.strain_12 = new ThroughThickness($("#chart-strain-12"), ["ε1", "ε2", "γ12"]);
  charts.stress_12 = new ThroughThickness($("#chart-stress-12"), ["σ1", "σ2", "τ12"]);
  charts.polar = new PolarPlot($("#chart-polar"));

  let form = DEFAULT_FORM;
  const [file, shipped] = await Promise.all([
    fetch("api/file").then((r) => (r.ok ? r.json() : null)),
    fetch("api/materials").then((r) => (r.ok ? r.json() : { materials: [] })),
  ]);
  // The shipped material library: its names for the plies, and its values to start a
  // material of one's own from.
  page.library = shipped.materials;
  page.libraryNames = shipped.materials.map((m) => m.name);
  for (const [i, m] of page.library.entries()) {
    $("#library").append(new Option(m.name.replace(/^library:/, ""), String(i)));
  }
  if (file) {
    page.fileName = file.name;
    $("#file-name").textContent = file.name;
    document.title = `${file.name} – laminate serve`;
    if (file.model) form = formFromModel(file.model, file.text);
  }
  setForm(form);
  if (file && !file.model) showError(null, `${file.name}: ${file.error.error}`);

  const formElement = $("#form");
  formElement.addEventListener("submit", (e) => e.preventDefault());
  formElement.addEventListener("input", (e) => {
    if (e.target.matches("input.name") && e.target.closest(".material")) {
      refreshMaterialChoices(e.target.dataset.previous, e.target.value);
      e.target.dataset.previous = e.target.value;
    }
    edited(e);
  });
  formElement.addEventListener("change", (e) => {
    if (e.target.name === "layup-mode") switchLayupMode(e.target.value);
    if (e.target.tagName === "SELECT" && e.target.id !== "library") edited(e);
  });
  $("#case").addEventListener("change", (e) => edited(e));
  for (const [id, chosen] of [["#envelope-a", "Nx"], ["#envelope-b", "Ny"]]) {
    $(id).replaceChildren(...RESULTANTS.map((name) => new Option(name, name)));
    $(id).value = chosen;
    $(id).addEventListener("change", () => requestEnvelope());
  }
  $("#envelope-criterion").replaceChildren(...PROGRESSIVE_CRITERIA.map(([key, title]) => new Option(title, key)));
  $("#envelope-criterion").value = "tsai_wu";
  $("#envelope-criterion").addEventListener("change", showEnvelope);
  $("#draw-envelope").addEventListener("click", () => requestEnvelope());
  $("#sequences").addEventListener("toggle", (e) => {
    const key = e.target.dataset.criterion;
    if (e.target.open) page.openSequences.add(key); else page.openSequences.delete(key);
  }, true);
  let ratioFrame = 0;
  $("#ratios-box").addEventListener("scroll", (e) => {
    page.ratioScroll = e.target.scrollTop;
    if (!ratioFrame) {
      ratioFrame = requestAnimationFrame(() => {
        ratioFrame = 0;
        drawRatioRows();
      });
    }
  });
  $("#add-material").addEventListener("click", () => {
    addMaterial({ name: uniqueName("material"), E1: "", E2: "", nu12: "", G12: "", t: "" });
    edited();
  });
  $("#library").addEventListener("change", (e) => {
    const m = page.library[Number(e.target.value)];
    e.target.value = "";
    if (!m) return;
    const row = { name: uniqueName(m.name.replace(/^library:/, "")) };
    for (const key of MATERIAL_KEYS) row[key] = m[key] === undefined ? "" : String(m[key]);
    addMaterial(row);
    edited();
  });
  $("#add-ply").addEventListener("click", () => {
    const top = $$("#plies tr")[0];
    addPly({ material: top ? $("select", top).value : materialNames()[0], angle: "0", t: "" });
    edited();
  });
  $("#add-load").addEventListener("click", () => {
    addLoad({ name: `case ${$$("#loads tr").length + 1}`, Nx: "0", Ny: "0", Nxy: "0",
              Mx: "0", My: "0", Mxy: "0", dT: "0", dC: "0" });
    edited();
  });
  $("#download-toml").addEventListener("click", () => download(`${baseName()}.toml`, "application/toml", page.toml));
  $("#download-json").addEventListener("click", () => downloadReport("json", "application/json"));
  $("#download-csv").addEventListener("click", () => downloadReport("csv", "text/csv"));
  edited();
}

function uniqueName(base) {
  const names = new Set(materialNames());
  if (!names.has(base)) return base;
  for (let i = 2; ; ++i) if (!names.has(`${base} ${i}`)) return `${base} ${i}`;
}

// From the code to the table, the plies of the last good analysis are the table's rows; from
// the table to the code, the code field keeps what it had.
function switchLayupMode(mode) {
  if (mode === "plies" && !$$("#plies tr").length && page.laminate) {
    for (const p of page.laminate.plies) {
      addPly({ material: p.material, angle: String(p.angle), t: "" });
    }
  }
  setLayupMode(mode);
  edited();
}

start();
