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

  // LZH unpacking: LZ77 over an 8192-byte window, static Huffman codes rebuilt per block.
  function unpackLZH(src, n) {
    const out = new Uint8Array(n);
    let buffer = 0, count = 0, p = 0;
    function fill() {
      while (count <= 24) {
        const b = p < src.length ? src[p++] : 0;
        buffer = (buffer | (b << (24 - count))) >>> 0;
        count += 8;
      }
    }
    function skip(k) {
      if (k === 0) return;
      buffer = (buffer << k) >>> 0;
      count -= k;
      fill();
    }
    function bits(k) {
      if (k === 0) return 0;
      const v = buffer >>> (32 - k);
      skip(k);
      return v;
    }
    function single(symbol, size) {
      return { table: new Uint16Array(65536).fill(symbol), lengths: new Uint8Array(size) };
    }
    // Canonical codes, shorter first then by symbol; the code space must be filled exactly.
    function table(size, lengths) {
      const perLength = new Uint32Array(18);
      for (let i = 0; i < size; i++) {
        if (lengths[i] > 16) throw new Error("VorWeb: bad table");
        perLength[lengths[i]]++;
      }
      const start = new Uint32Array(18);
      let sum = 0;
      for (let l = 1; l <= 16; l++) {
        start[l] = sum;
        sum += perLength[l] << (16 - l);
      }
      if (sum !== 65536) throw new Error("VorWeb: bad table");
      const t = new Uint16Array(65536);
      for (let s = 0; s < size; s++) {
        const l = lengths[s];
        if (l === 0) continue;
        const span = 1 << (16 - l);
        t.fill(s, start[l], start[l] + span);
        start[l] += span;
      }
      return { table: t, lengths: lengths };
    }
    function decode(t) {
      const s = t.table[buffer >>> 16];
      skip(t.lengths[s]);
      return s;
    }
    function lengthsPT(size, nbit, special) {
      const used = bits(nbit);
      if (used === 0) {
        const s = bits(nbit);
        if (s >= size) throw new Error("VorWeb: bad table");
        return single(s, size);
      }
      if (used > size) throw new Error("VorWeb: bad table");
      const lengths = new Uint8Array(size);
      let i = 0;
      while (i < used) {
        let l = bits(3);
        if (l === 7) {
          while (bits(1) === 1) {
            if (++l > 16) throw new Error("VorWeb: bad table");
          }
        }
        lengths[i++] = l;
        if (i === special) {
          let zeros = bits(2);
          while (zeros-- > 0 && i < used) lengths[i++] = 0;
        }
      }
      return table(size, lengths);
    }
    function lengthsC(t) {
      const used = bits(9);
      if (used === 0) {
        const s = bits(9);
        if (s >= 510) throw new Error("VorWeb: bad table");
        return single(s, 510);
      }
      if (used > 510) throw new Error("VorWeb: bad table");
      const lengths = new Uint8Array(510);
      let i = 0;
      while (i < used) {
        const c = decode(t);
        if (c <= 2) {
          let zeros = c === 0 ? 1 : c === 1 ? bits(4) + 3 : bits(9) + 20;
          while (zeros-- > 0 && i < used) lengths[i++] = 0;
        } else {
          lengths[i++] = c - 2;
        }
      }
      return table(510, lengths);
    }
    fill();
    let made = 0, left = 0, codes = null, positions = null;
    while (made < n) {
      if (left === 0) {
        left = bits(16) || 65536;
        const t = lengthsPT(19, 5, 3);
        codes = lengthsC(t);
        positions = lengthsPT(14, 4, -1);
      }
      left--;
      const c = decode(codes);
      if (c < 256) {
        out[made++] = c;
        continue;
      }
      const k = decode(positions);
      const distance = k === 0 ? 0 : (1 << (k - 1)) + bits(k - 1);
      let from = made - distance - 1;
      for (let length = c - 253; length > 0 && made < n; length--, from++) out[made++] = from >= 0 ? out[from] : 0;
    }
    return out;
  }

  // A packed block: unpacked length, stored length, then the bytes, LZH-packed unless both
  // lengths are equal; null when damaged.
  function packedBlock(b, start, end) {
    if (end - start < 8) return null;
    const n = u32(b, start), m = u32(b, start + 4);
    if (start + 8 + m > end || n > 256 * 1024 * 1024) return null;
    const bytes = b.subarray(start + 8, start + 8 + m);
    if (n === m) return bytes;
    try {
      return unpackLZH(bytes, n);
    } catch (e) {
      return null;
    }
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
        const inner = packedBlock(b, payload, payload + length);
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

  // Bar times of the Synchro section: {bar number: ms of its first pass}.
  function barTimes(rootChunk) {
    const times = {};
    const areaTime = child(child(child(rootChunk, "Synchro"), "Score"), "AreaTime");
    children(areaTime, "Time").forEach(function (t) {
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

  // The Header's player commands "name=value;" as an object.
  function commands(rootChunk) {
    const out = {};
    tagStr(child(rootChunk, "Header"), "commands").split(";").forEach(function (pair) {
      const k = pair.indexOf("=");
      if (k > 0) out[pair.substring(0, k)] = pair.substring(k + 1);
    });
    return out;
  }

  function applyCommands(rootChunk) {
    const c = commands(rootChunk);
    if (/^#[0-9A-Fa-f]{6}$/.test(c.background || "")) document.body.style.background = c.background;
    const heading = document.querySelector("#vorweb-head h1");
    if (c.title && heading) heading.textContent = c.title;
  }

  let current = null;

  // The time in ms of bar n (from 1), shown in the status line and given back; -1 when unknown.
  function clickArea(n) {
    const t = current ? barTimes(current) : {};
    const ms = n > 0 && n in t ? t[n] : -1;
    const status = typeof document !== "undefined" ? document.getElementById("vorweb-status") : null;
    if (status) status.textContent = "Bar " + n + ": " + ms + " ms";
    return ms;
  }

  // A box of the class holding the SVG picture of the chunk.
  function pictureBox(className, svg, alt) {
    const box = document.createElement("div");
    box.className = className;
    const img = document.createElement("img");
    img.alt = alt;
    img.src = URL.createObjectURL(new Blob([svg.bytes], { type: "image/svg+xml" }));
    box.appendChild(img);
    return box;
  }

  function showPages(rootChunk, container) {
    const graphics = child(rootChunk, "Graphics");
    const score = child(graphics, "Score");
    const picture = child(score, "Picture");
    const svg = child(picture, "SvgFile");
    if (!svg) {
      container.textContent = "No picture.";
      return 0;
    }
    const page = pictureBox("vorweb-page", svg, tagStr(score, "name") || "score");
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
      div.addEventListener("click", function () { clickArea(i + 1); });
      page.appendChild(div);
    });
    container.appendChild(page);
    return 1;
  }

  // The lyrics views below the pages: each staff's lyrics picture.
  function showLyrics(rootChunk, container) {
    let n = 0;
    children(child(rootChunk, "Graphics"), "Lyrics").forEach(function (view) {
      const svg = child(child(view, "Picture"), "SvgFile");
      if (!svg) return;
      container.appendChild(pictureBox("vorweb-lyrics", svg, tagStr(view, "name") || "lyrics"));
      ++n;
    });
    return n;
  }

  function start() {
    if (typeof root._varb64 !== "string") return;
    try {
      current = load(root._varb64);
      if (typeof document === "undefined") return;
      applyCommands(current);
      showPages(current, document.getElementById("vorweb-pages"));
      showLyrics(current, document.getElementById("vorweb-pages"));
    } catch (e) {
      if (typeof document !== "undefined") document.getElementById("vorweb-pages").textContent = String(e.message || e);
    }
  }

  const api = { base64ToBytes: base64ToBytes, unpackLZH: unpackLZH, parseChunks: parseChunks, load: load, tagStr: tagStr,
                child: child, children: children, barTimes: barTimes, commands: commands, clickArea: clickArea };
  root.VorWeb = api;
  if (typeof module !== "undefined" && module.exports) module.exports = api;
  start();
})(typeof window !== "undefined" ? window : globalThis);
