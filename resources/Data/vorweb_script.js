// Small player for VorWeb pages: decodes the page's data (_varb64), walks its chunk tree and
// shows the page pictures of the main view with their bar areas.
(function (root) {
  "use strict";

  const HEADER = 13;

  function base64ToBytes(text) {
    const bin = atob(text.replace(/\s+/g, ""));
    const out = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
    return out;
  }

  function u32(b, p) {
    return ((b[p] << 24) >>> 0) + (b[p + 1] << 16) + (b[p + 2] << 8) + b[p + 3];
  }

  function s32(b, p) {
    return u32(b, p) | 0;
  }

  function text(b, start, end) {
    return new TextDecoder("utf-8").decode(b.subarray(start, end));
  }

  // A packed block as it is stored (unpacked length equal to stored length); null when
  // the bytes are LZH-packed.
  function storedBlock(b, start, end) {
    if (end - start < 8) return null;
    const n = u32(b, start), m = u32(b, start + 4);
    if (n !== m || start + 8 + m > end) return null;
    return b.subarray(start + 8, start + 8 + m);
  }

  // The chunks of bytes as {type, kind, bytes, children}; a chunk past the end stops the walk.
  function parseChunks(b, start, end, depth) {
    const list = [];
    let p = start;
    depth = depth || 0;
    while (end - p >= HEADER && depth < 64) {
      let n = 0;
      while (n < 8 && b[p + n] !== 0) n++;
      const type = text(b, p, p + n);
      const kind = b[p + 8];
      const length = u32(b, p + 9);
      const payload = p + HEADER;
      if (payload + length > end) break;
      const chunk = { type: type, kind: kind, bytes: b.subarray(payload, payload + length), children: null };
      if (kind === 1) chunk.children = parseChunks(b, payload, payload + length, depth + 1);
      if (kind === 2) {
        const inner = storedBlock(b, payload, payload + length);
        chunk.children = inner ? parseChunks(inner, 0, inner.length, depth + 1) : null;
      }
      if (type.startsWith("Tag") && length >= 2) {
        const k = (chunk.bytes[0] << 8) + chunk.bytes[1];
        chunk.name = text(chunk.bytes, 2, 2 + k);
        chunk.value = chunk.bytes.subarray(2 + k);
      }
      list.push(chunk);
      p = payload + length;
    }
    return list;
  }

  function child(chunk, type) {
    return chunk && chunk.children ? chunk.children.find(function (c) { return c.type === type; }) || null : null;
  }

  function children(chunk, type) {
    return chunk && chunk.children ? chunk.children.filter(function (c) { return c.type === type; }) : [];
  }

  function tagStr(chunk, name) {
    const c = chunk && chunk.children ? chunk.children.find(function (x) { return x.type === "TagStr" && x.name === name; }) : null;
    return c ? text(c.value, 0, c.value.length) : "";
  }

  function ints(chunk) {
    const out = [];
    for (let p = 0; p + 4 <= chunk.bytes.length; p += 4) out.push(s32(chunk.bytes, p));
    return out;
  }

  // Bar times from the Synchro section's "Time" chunks: {bar number: ms}.
  function barTimes(rootChunk) {
    const times = {};
    const synchro = child(rootChunk, "Synchro");
    children(synchro, "Time").forEach(function (t) {
      const v = ints(t);
      if (!(v[0] in times)) times[v[0]] = v[1];
    });
    return times;
  }

  function load(b64) {
    const bytes = base64ToBytes(b64);
    const top = parseChunks(bytes, 0, bytes.length, 0);
    const rootChunk = top.find(function (c) { return c.type === "Vorweb"; }) || null;
    if (!rootChunk || !rootChunk.children) throw new Error("VorWeb: no data");
    return rootChunk;
  }

  let current = null;

  // The time in ms of bar n, shown in the status line and given back; -1 when unknown.
  function clickArea(n) {
    const t = current ? barTimes(current) : {};
    const ms = n in t ? t[n] : -1;
    const status = typeof document !== "undefined" ? document.getElementById("vorweb-status") : null;
    if (status) status.textContent = "Bar " + (n + 1) + ": " + ms + " ms";
    return ms;
  }

  function showPages(rootChunk, container) {
    const graphics = child(rootChunk, "Graphics");
    const score = child(graphics, "Score");
    const picture = child(score, "Picture");
    const svg = child(picture, "SvgFile");
    if (!svg) {
      container.textContent = picture && picture.kind === 2 ? "This page needs a newer player." : "No picture.";
      return 0;
    }
    const page = document.createElement("div");
    page.className = "vorweb-page";
    const img = document.createElement("img");
    img.alt = tagStr(score, "name") || "score";
    img.src = URL.createObjectURL(new Blob([svg.bytes], { type: "image/svg+xml" }));
    page.appendChild(img);
    const frame = child(picture, "Frame");
    const f = frame ? ints(frame) : [0, 0, 0, 0];
    const width = f[2] - f[0], height = f[3] - f[1];
    const areas = child(score, "AreaList");
    children(areas, "Area").forEach(function (area, i) {
      const r = child(area, "Frame");
      if (!r || width <= 0 || height <= 0) return;
      const a = ints(r);
      const div = document.createElement("div");
      div.className = "vorweb-area";
      div.style.left = (100 * (a[0] - f[0]) / width) + "%";
      div.style.top = (100 * (a[1] - f[1]) / height) + "%";
      div.style.width = (100 * (a[2] - a[0]) / width) + "%";
      div.style.height = (100 * (a[3] - a[1]) / height) + "%";
      div.addEventListener("click", function () { clickArea(i); });
      page.appendChild(div);
    });
    container.appendChild(page);
    return 1;
  }

  function start() {
    if (typeof root._varb64 !== "string" || typeof document === "undefined") return;
    const container = document.getElementById("vorweb-pages");
    try {
      current = load(root._varb64);
      showPages(current, container);
    } catch (e) {
      container.textContent = String(e.message || e);
    }
  }

  const api = { base64ToBytes: base64ToBytes, parseChunks: parseChunks, load: load, tagStr: tagStr,
                child: child, children: children, barTimes: barTimes, clickArea: clickArea };
  root.VorWeb = api;
  if (typeof module !== "undefined" && module.exports) module.exports = api;
  start();
})(typeof window !== "undefined" ? window : globalThis);
