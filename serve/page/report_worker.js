// The page's requests to the API, made and read off the page's main thread. For a hundred
// plies the analysis report is some 300 kB of JSON (120 kB in the server's page view):
// decoding and parsing it on the main thread had to wait there behind the frame of the
// keystroke and the browser's own work on the form, and then held up the redraw. Here it is
// read as soon as it arrives, so that the page receives the parsed report and draws at once.
//
// Message in: {id, path, body, criteria}: POST `body` (a laminate file) to `path`; `criteria`
// (the keys of the strength ratios), when given, says that `path` asks for the analysis
// report's page view, which is handed on as view() gives it.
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

// The report as the page draws it, from the server's page view of it (POST
// /api/analyse?view=page, serve/api.h): the report, each of whose load cases gets again its
// plies (number, angle, faces' heights) and
//   faces: {z: [...], strain_xy: [[x], [y], [xy]], stress_xy, strain_12, stress_12}, three
//          entries per ply (bottom, middle, top), bottom ply first;
//   boundaries: the heights of the bottom face and of every ply's top face;
//   lowest: per ply, per criterion of `criteria`, the lowest strength ratio of its faces
//           (null where no face has one).
// Every number is the server's, none is computed anew.
function view({ report, plies }, criteria) {
  report.load_cases.forEach((c, i) => {
    const v = plies[i];
    const { angle, z_bottom: bottom, z_top: top } = v;
    c.plies = angle.map((a, k) => ({ ply: k + 1, angle: a, z_bottom: bottom[k], z_top: top[k] }));
    c.faces = { z: v.z, strain_xy: v.strain_xy, stress_xy: v.stress_xy,
                strain_12: v.strain_12, stress_12: v.stress_12 };
    c.boundaries = angle.length ? [bottom[0], ...top] : [];
    const ratios = criteria.map((key) => v.lowest_ratio?.[key]);
    c.lowest = angle.map((a, k) => ratios.map((r) => r?.[k] ?? null));
  });
  return report;
}
