// The analysis report as the page draws it (the page and report_worker.js both read answers),
// from the server's page view of it (POST
// /api/analyse?view=page, serve/api.h): the report, each of whose load cases gets again its
// plies (number, angle, faces' heights) and
//   faces: {z: [...], strain_xy: [[x], [y], [xy]], stress_xy, strain_12, stress_12}, three
//          entries per ply (bottom, middle, top), bottom ply first;
//   boundaries: the heights of the bottom face and of every ply's top face;
//   lowest: per ply, per criterion of `criteria`, the lowest strength ratio of its faces
//           (null where no face has one).
// Every number is the server's, none is computed anew.
export function view({ report, plies }, criteria) {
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
