// The page's pictures: the stacking sequence to scale (SVG), strains and stresses through the
// thickness and the polar moduli (uPlot, vendor/uplot/). Each chart is made once and then only
// given new data, so that a redraw costs a few milliseconds even for a hundred plies.

/* global uPlot */

export const COLORS = ["#1f77b4", "#d62728", "#2ca02c"];
const SVG = "http://www.w3.org/2000/svg";

// Numbers as the page shows them: six significant digits, an exponent outside [1e-3, 1e6).
export function formatNumber(x) {
  if (x === null || x === undefined) return "\u2013";
  if (x === 0) return "0";
  const a = Math.abs(x);
  if (a >= 1e-3 && a < 1e6) return String(Number(x.toPrecision(6)));
  const [mantissa, exponent] = x.toExponential(5).split("e");
  return `${Number(mantissa)}e${exponent}`;
}

// A colour for a fibre angle: the hue turns once over 180 degrees.
export function angleColor(angle) {
  const a = ((angle % 180) + 180) % 180;
  return `hsl(${Math.round(a * 2)}, 65%, 72%)`;
}

// The plies as bands to scale, the bottom ply at the bottom, z from the midplane. `plies`:
// [{ply, material, angle, z_bottom, z_top}]; `highlight`: ply numbers to mark.
export function drawStacking(svg, plies, highlight = new Set()) {
  const width = 250, height = 560, left = 52, right = 4, top = 8, bottom = 8;
  svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
  svg.dataset.plies = String(plies.length);
  const z0 = plies.length ? plies[0].z_bottom : 0;
  const z1 = plies.length ? plies[plies.length - 1].z_top : 1;
  const scale = (height - top - bottom) / (z1 - z0 || 1);
  const y = (z) => top + (z1 - z) * scale;
  const parts = [];
  for (const p of plies) {
    const y0 = y(p.z_top), h = Math.max(y(p.z_bottom) - y0, 0.5);
    const mark = highlight.has(p.ply) ? ' class="ply fpf"' : ' class="ply"';
    parts.push(`<rect${mark} x="${left}" y="${y0}" width="${width - left - right}" height="${h}"` +
               ` fill="${angleColor(p.angle)}" data-ply="${p.ply}"><title>ply ${p.ply}: ` +
               `${escapeXml(p.material)}, ${p.angle}\u00b0, z ${formatNumber(p.z_bottom)} to ` +
               `${formatNumber(p.z_top)}</title></rect>`);
    if (h >= 11) {
      parts.push(`<text x="${left + 6}" y="${y0 + h / 2 + 4}" class="ply-label">${p.ply}  ` +
                 `${escapeXml(p.material)}  ${p.angle}\u00b0</text>`);
    }
  }
  // z at the faces of the laminate and at the midplane.
  for (const z of [z0, 0, z1]) {
    parts.push(`<text x="${left - 6}" y="${y(z) + 4}" class="axis" text-anchor="end">` +
               `${formatNumber(z)}</text>`);
    parts.push(`<line x1="${left - 4}" x2="${left}" y1="${y(z)}" y2="${y(z)}" class="tick"/>`);
  }
  parts.push(`<text x="8" y="${height / 2}" class="axis">z</text>`);
  svg.innerHTML = parts.join("");
}

function escapeXml(s) {
  return String(s).replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);
}

// One quantity through the thickness: three components against z (vertical, up), a line per
// component joining the faces of each ply (a jump at each interface), the faces as points and
// the ply interfaces as dashed lines.
export class ThroughThickness {
  constructor(container, labels, width = 300, height = 276) {
    this.container = container;
    this.boundaries = [];
    // The interfaces are drawn once into a picture of their own, which every redraw copies
    // while the laminate, the z scale and the plot's box stay: for a hundred plies, stroking
    // the dashed lines again took about half of each chart's redraw in software.
    this.interfaces = document.createElement("canvas");
    this.interfacesDrawn = "";
    const drawBoundaries = (u) => {
      const ctx = u.ctx, picture = this.interfaces;
      const { left, top, width, height } = u.bbox;
      const key = [ctx.canvas.width, ctx.canvas.height, left, top, width, height,
                   u.scales.x.min, u.scales.x.max, ...this.boundaries].join(" ");
      if (key !== this.interfacesDrawn) {
        picture.width = ctx.canvas.width;
        picture.height = ctx.canvas.height;
        const g = picture.getContext("2d");
        g.strokeStyle = "#b0b0b0";
        g.lineWidth = 1;
        g.setLineDash([4, 3]);
        g.beginPath();
        for (const z of this.boundaries) {
          const p = Math.round(u.valToPos(z, "x", true)) + 0.5;
          g.moveTo(left, p);
          g.lineTo(left + width, p);
        }
        g.stroke();
        this.interfacesDrawn = key;
      }
      ctx.drawImage(picture, 0, 0);
    };
    this.plot = new uPlot({
      width, height,
      scales: { x: { time: false, ori: 1, dir: 1 }, y: { ori: 0, dir: 1 } },
      axes: [
        { scale: "x", side: 3, label: "z", size: 56, labelSize: 16 },
        { scale: "y", side: 2, size: 40, space: 56, values: (u, ticks) => ticks.map(formatNumber) },
      ],
      series: [
        { label: "z", value: (u, v) => formatNumber(v) },
        ...labels.map((label, i) => ({
          label, stroke: COLORS[i], width: 1.5,
          // The faces as points where they stand apart; where they would crowd into a band
          // (a hundred plies in the chart's height) the line alone says as much, and drawing
          // hundreds of round markers costs most of a software-painted frame.
          points: { show: (u, s, i0, i1) => (u.bbox.height / devicePixelRatio) / Math.max(i1 - i0, 1) >= 5,
                    size: 4, fill: COLORS[i] },
          value: (u, v) => formatNumber(v),
        })),
      ],
      cursor: { drag: { x: false, y: false } },
      hooks: { drawAxes: [drawBoundaries] },
    }, [[], [], [], []], container);
  }

  // zs: the heights of the faces, bottom ply first (bottom, middle, top of each ply);
  // values: three arrays beside zs; boundaries: the heights of the ply interfaces and faces.
  update(zs, values, boundaries) {
    this.boundaries = boundaries;
    this.container.dataset.plies = String(Math.max(boundaries.length - 1, 0));
    this.container.dataset.points = String(zs.length);
    this.plot.setData([zs, ...values]);
  }
}

// Ex, Ey and Gxy of the laminate along directions 0-180 degrees, drawn round the full circle
// (a modulus along theta + 180 is the one along theta), to one radial scale.
export class PolarPlot {
  constructor(container, size = 320) {
    this.container = container;
    this.radius = 1;
    const drawGrid = (u) => {
      const ctx = u.ctx;
      const cx = u.valToPos(0, "x", true), cy = u.valToPos(0, "y", true);
      const pixels = u.valToPos(this.radius, "x", true) - cx;
      const step = niceStep(this.radius / 4);
      ctx.save();
      ctx.strokeStyle = "#d0d0d0";
      ctx.fillStyle = "#666";
      ctx.font = `${11 * devicePixelRatio}px sans-serif`;
      ctx.lineWidth = 1;
      for (let r = step; r <= this.radius * 1.0001; r += step) {
        const p = (r / this.radius) * pixels;
        ctx.beginPath();
        ctx.arc(cx, cy, p, 0, 2 * Math.PI);
        ctx.stroke();
        ctx.fillText(formatNumber(r), cx + 3, cy - p - 3);
      }
      for (let a = 0; a < 180; a += 30) {
        const t = (a * Math.PI) / 180;
        ctx.beginPath();
        ctx.moveTo(cx - pixels * Math.cos(t), cy + pixels * Math.sin(t));
        ctx.lineTo(cx + pixels * Math.cos(t), cy - pixels * Math.sin(t));
        ctx.stroke();
        ctx.fillText(`${a}\u00b0`, cx + (pixels + 4) * Math.cos(t) - (a > 90 ? 22 : 0),
                     cy - (pixels + 4) * Math.sin(t));
      }
      ctx.restore();
    };
    const series = (label, i) => ({
      label, stroke: COLORS[i], width: 2, points: { show: false },
      paths: uPlot.paths.linear(),
      facets: [{ scale: "x", auto: false }, { scale: "y", auto: false }],
    });
    const range = () => [-this.radius * 1.12, this.radius * 1.12];
    this.plot = new uPlot({
      mode: 2, width: size, height: size,
      scales: { x: { time: false, range }, y: { range } },
      axes: [{ show: false }, { show: false }],
      legend: { show: false },
      cursor: { show: false },
      series: [{}, series("Ex", 0), series("Ey", 1), series("Gxy", 2)],
      hooks: { drawAxes: [drawGrid] },
    }, [null, [[], []], [[], []], [[], []]], container);
  }

  // angles: 0 ... 180 degrees; each of ex, ey, gxy beside them.
  update(angles, ex, ey, gxy) {
    this.radius = Math.max(...ex, ...ey, ...gxy) || 1;
    const curve = (r) => {
      const xs = [], ys = [];
      for (const turn of [0, 180]) {
        for (let i = 0; i < angles.length; ++i) {
          const t = ((angles[i] + turn) * Math.PI) / 180;
          xs.push(r[i] * Math.cos(t));
          ys.push(r[i] * Math.sin(t));
        }
      }
      return [xs, ys];
    };
    this.container.dataset.angles = String(angles.length);
    this.plot.setData([null, curve(ex), curve(ey), curve(gxy)]);
  }
}

function niceStep(x) {
  const p = 10 ** Math.floor(Math.log10(x));
  for (const m of [1, 2, 2.5, 5, 10]) if (m * p >= x) return m * p;
  return 10 * p;
}

// The failure envelope of one criterion in the plane of two resultants: the first-ply and the
// last-ply points (each [a, b], or null where the ray never fails) joined in the order of
// their rays, the axes through the origin and `load` ([a, b] or null) as a point. Each axis
// is drawn to its own extent (its largest magnitude among the points).
export function drawEnvelope(svg, axes, first, last, load) {
  const size = 340, pad = 30, left = 64;  // room on the left for the second axis's labels
  svg.setAttribute("viewBox", `0 0 ${size} ${size}`);
  const points = [...first, ...last, load].filter((p) => p !== null && p !== undefined);
  let ea = 0, eb = 0;
  for (const [a, b] of points) {
    ea = Math.max(ea, Math.abs(a));
    eb = Math.max(eb, Math.abs(b));
  }
  ea = ea * 1.08 || 1;
  eb = eb * 1.08 || 1;
  const x = (a) => left + (a + ea) / (2 * ea) * (size - left - pad);
  const y = (b) => size - pad - (b + eb) / (2 * eb) * (size - 2 * pad);
  const parts = [];
  // Axes through the origin, with their extents.
  parts.push(`<line class="axis-line" x1="${x(-ea)}" x2="${x(ea)}" y1="${y(0)}" y2="${y(0)}"/>`);
  parts.push(`<line class="axis-line" x1="${x(0)}" x2="${x(0)}" y1="${y(-eb)}" y2="${y(eb)}"/>`);
  parts.push(`<text class="axis" x="${x(ea)}" y="${y(0) - 6}" text-anchor="end">${escapeXml(axes[0])}</text>`);
  parts.push(`<text class="axis" x="${x(0) + 6}" y="${y(eb) + 10}">${escapeXml(axes[1])}</text>`);
  for (const v of [-ea / 1.08, ea / 1.08]) {
    parts.push(`<text class="axis" x="${x(v)}" y="${size - pad + 16}" text-anchor="middle">${formatNumber(v)}</text>`);
    parts.push(`<text class="axis" x="${left - 4}" y="${y(v / ea * eb) + 4}" text-anchor="end">${formatNumber(v / ea * eb)}</text>`);
  }
  // A closed line through the points of consecutive rays; a ray that never fails breaks it.
  const outline = (pts, cls) => {
    const runs = [];
    let run = [];
    for (const p of pts) {
      if (p === null) {
        if (run.length) runs.push(run);
        run = [];
      } else {
        run.push(p);
      }
    }
    if (run.length) runs.push(run);
    const closed = runs.length === 1 && pts.every((p) => p !== null);
    for (const r of runs) {
      const d = r.map(([a, b], i) => `${i ? "L" : "M"}${x(a).toFixed(2)},${y(b).toFixed(2)}`).join("");
      parts.push(`<path class="${cls}" d="${d}${closed ? "Z" : ""}"/>`);
    }
  };
  outline(last, "envelope-last");
  outline(first, "envelope-first");
  if (load) {
    parts.push(`<circle class="load-point" cx="${x(load[0])}" cy="${y(load[1])}" r="4"><title>the load case: ` +
               `${escapeXml(axes[0])} ${formatNumber(load[0])}, ${escapeXml(axes[1])} ${formatNumber(load[1])}</title></circle>`);
  }
  svg.innerHTML = parts.join("");
  svg.dataset.first = String(first.filter((p) => p !== null).length);
  svg.dataset.last = String(last.filter((p) => p !== null).length);
}
