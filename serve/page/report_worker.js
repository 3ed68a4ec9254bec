// The page's requests to the API, made and read off the page's main thread. For a hundred
// plies the analysis report is some 300 kB of JSON: decoding and parsing it on the main
// thread had to wait there behind the frame of the keystroke and the browser's own work on
// the form, and then held up the redraw. Here it is read as soon as it arrives, and what the
// page draws of each load case is gathered into a few arrays, so that the page receives a
// small object and draws at once.
//
// Message in: {id, path, body, criteria}: POST `body` (a laminate file) to `path`; `criteria`
// (the keys of the strength ratios), when given, asks for the analysis's view (below).
// Message out: {id, status, ok, bytes, body}: the answer's status, its length in characters
// and its body parsed (for a refusal, as the server wrote it), or {id, error} when no answer
// came.

self.addEventListener("message", async ({ data: { id, path, body, criteria } }) => {
  try {
    const answer = await fetch(path, { method: "POST", body,
                                       headers: { "Content-Type": "application/toml" } });
    const text = await answer.text();
    const parsed = JSON.parse(text);
    self.postMessage({ id, status: answer.status, ok: answer.ok, bytes: text.length,
                       body: answer.ok && criteria ? view(parsed, criteria) : parsed });
  } catch (e) {
    self.postMessage({ id, error: e.message });
  }
});

const FACES = ["bottom", "middle", "top"];
const SERIES = ["strain_xy", "stress_xy", "strain_12", "stress_12"];

// The report as the page draws it: every number is the report's own, none is computed
// anew. Each load case's plies keep their number, material, angle and faces' heights; their
// faces become
//   faces: {z: [...], strain_xy: [[x], [y], [xy]], stress_xy, strain_12, stress_12}, three
//          entries per ply (bottom, middle, top), bottom ply first;
//   boundaries: the heights of the bottom face and of every ply's top face;
//   lowest: per ply, per criterion of `criteria`, the lowest strength ratio of its faces
//           (null where no face has one).
function view(report, criteria) {
  for (const c of report.load_cases) {
    const faces = { z: [] };
    for (const key of SERIES) faces[key] = [[], [], []];
    const boundaries = [], lowest = [];
    c.plies = c.plies.map((p) => {
      if (!boundaries.length) boundaries.push(p.z_bottom);
      boundaries.push(p.z_top);
      const low = criteria.map(() => null);
      for (const name of FACES) {
        const f = p.faces[name];
        faces.z.push(f.z);
        for (const key of SERIES) for (let i = 0; i < 3; ++i) faces[key][i].push(f[key][i]);
        const ratios = f.strength_ratio;
        if (!ratios) continue;
        criteria.forEach((key, j) => {
          const v = ratios[key];
          if (v !== null && v !== undefined && (low[j] === null || v < low[j])) low[j] = v;
        });
      }
      lowest.push(low);
      return { ply: p.ply, material: p.material, angle: p.angle, z_bottom: p.z_bottom,
               z_top: p.z_top };
    });
    Object.assign(c, { faces, boundaries, lowest });
  }
  return report;
}
