// Small TrueType files assembled table by table, for the reader's and converters' tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"

namespace fonttest {

using Bytes = std::vector<uint8_t>;

inline void U16(Bytes* b, uint32_t v) {
  b->push_back(static_cast<uint8_t>(v >> 8));
  b->push_back(static_cast<uint8_t>(v));
}
inline void U32(Bytes* b, uint32_t v) {
  U16(b, v >> 16);
  U16(b, v & 0xFFFF);
}

struct NameRecord {
  uint16_t platform, encoding, id;
  std::string text;  // stored as UTF-16BE for platforms 0 and 3 (encoding 1), else as bytes
};

inline Bytes NameTable(const std::vector<NameRecord>& records) {
  Bytes strings, t;
  U16(&t, 0);
  U16(&t, static_cast<uint32_t>(records.size()));
  U16(&t, static_cast<uint32_t>(6 + 12 * records.size()));
  for (const auto& r : records) {
    const size_t at = strings.size();
    const bool wide = r.platform == 0 || (r.platform == 3 && r.encoding == 1);
    for (unsigned char c : r.text) {
      if (wide) strings.push_back(0);
      strings.push_back(c);
    }
    U16(&t, r.platform), U16(&t, r.encoding), U16(&t, 0), U16(&t, r.id);
    U16(&t, static_cast<uint32_t>(strings.size() - at)), U16(&t, static_cast<uint32_t>(at));
  }
  t.insert(t.end(), strings.begin(), strings.end());
  return t;
}

// The names every converted font needs, in Macintosh records.
inline std::vector<NameRecord> PlainNames(const std::string& family = "Test Sans") {
  return {{1, 0, 1, family}, {1, 0, 2, "Regular"}, {1, 0, 4, family + " Regular"}, {1, 0, 5, "Version 1.0"},
          {1, 0, 6, "TestSans-Regular"}};
}

// A segment of a format 4 map: codes start..end, glyph = code + delta (rangeGlyphs empty) or
// the glyph array entry + delta.
struct Segment {
  uint16_t start, end;
  int16_t delta;
  std::vector<uint16_t> rangeGlyphs;
};

inline Bytes Format4(std::vector<Segment> segments) {
  segments.push_back({0xFFFF, 0xFFFF, 1, {}});
  const uint32_t n = static_cast<uint32_t>(segments.size());
  Bytes s;
  U16(&s, 4), U16(&s, 0), U16(&s, 0), U16(&s, 2 * n), U16(&s, 0), U16(&s, 0), U16(&s, 0);
  for (const auto& g : segments) U16(&s, g.end);
  U16(&s, 0);
  for (const auto& g : segments) U16(&s, g.start);
  for (const auto& g : segments) U16(&s, static_cast<uint16_t>(g.delta));
  // Glyph arrays follow the range offsets, in segment order.
  uint32_t arrayAt = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const auto& g = segments[i];
    if (g.rangeGlyphs.empty()) {
      U16(&s, 0);
    } else {
      U16(&s, 2 * (n - i) + 2 * arrayAt);
      arrayAt += static_cast<uint32_t>(g.rangeGlyphs.size());
    }
  }
  for (const auto& g : segments)
    for (uint16_t v : g.rangeGlyphs) U16(&s, v);
  s[2] = static_cast<uint8_t>(s.size() >> 8), s[3] = static_cast<uint8_t>(s.size());
  return s;
}

// A cmap of one subtable per (platform, encoding, bytes).
struct Subtable {
  uint16_t platform, encoding;
  Bytes bytes;
};
inline Bytes CmapTable(const std::vector<Subtable>& subtables) {
  Bytes t;
  U16(&t, 0), U16(&t, static_cast<uint32_t>(subtables.size()));
  uint32_t at = static_cast<uint32_t>(4 + 8 * subtables.size());
  for (const auto& s : subtables) {
    U16(&t, s.platform), U16(&t, s.encoding), U32(&t, at);
    at += static_cast<uint32_t>(s.bytes.size());
  }
  for (const auto& s : subtables) t.insert(t.end(), s.bytes.begin(), s.bytes.end());
  return t;
}

// A simple glyph: contours of (x, y, on-curve) points, coordinates as 16-bit deltas.
struct Pt {
  int x, y;
  bool on;
};
inline Bytes SimpleGlyph(const std::vector<std::vector<Pt>>& contours) {
  Bytes g;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (const auto& c : contours)
    for (const auto& p : c) {
      if (first) minX = maxX = p.x, minY = maxY = p.y, first = false;
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  U16(&g, static_cast<uint32_t>(contours.size()));
  U16(&g, static_cast<uint16_t>(minX)), U16(&g, static_cast<uint16_t>(minY));
  U16(&g, static_cast<uint16_t>(maxX)), U16(&g, static_cast<uint16_t>(maxY));
  uint32_t total = 0;
  for (const auto& c : contours) U16(&g, (total += static_cast<uint32_t>(c.size())) - 1);
  U16(&g, 0);  // no instructions
  for (const auto& c : contours)
    for (const auto& p : c) g.push_back(p.on ? 1 : 0);
  int last = 0;
  for (const auto& c : contours)
    for (const auto& p : c) U16(&g, static_cast<uint16_t>(p.x - last)), last = p.x;
  last = 0;
  for (const auto& c : contours)
    for (const auto& p : c) U16(&g, static_cast<uint16_t>(p.y - last)), last = p.y;
  if (g.size() % 2) g.push_back(0);
  return g;
}

struct Font {
  std::map<std::string, Bytes> tables;
  uint16_t claimedTables = 0;  // a table count other than the real one

  // glyf and loca (32-bit offsets) from the glyphs, hmtx with one advance each.
  void SetGlyphs(const std::vector<Bytes>& glyphs, const std::vector<uint16_t>& advances) {
    Bytes glyf, loca, hmtx;
    for (const auto& g : glyphs) {
      U32(&loca, static_cast<uint32_t>(glyf.size()));
      glyf.insert(glyf.end(), g.begin(), g.end());
    }
    U32(&loca, static_cast<uint32_t>(glyf.size()));
    for (uint16_t a : advances) U16(&hmtx, a), U16(&hmtx, 0);
    tables["glyf"] = glyf, tables["loca"] = loca, tables["hmtx"] = hmtx;
    tables["hhea"][34] = static_cast<uint8_t>(advances.size() >> 8);
    tables["hhea"][35] = static_cast<uint8_t>(advances.size());
  }

  Bytes Build() const {
    const uint32_t n = claimedTables ? claimedTables : static_cast<uint32_t>(tables.size());
    uint32_t selector = 0;
    while ((2u << selector) <= n) ++selector;
    Bytes out;
    U32(&out, 0x00010000), U16(&out, n), U16(&out, 16u << selector), U16(&out, selector),
        U16(&out, n * 16 - (16u << selector));
    uint32_t at = 12 + 16 * n;
    Bytes body;
    uint32_t written = 0;
    for (const auto& [tag, bytes] : tables) {
      out.insert(out.end(), tag.begin(), tag.end());
      U32(&out, 0), U32(&out, at + static_cast<uint32_t>(body.size())), U32(&out, static_cast<uint32_t>(bytes.size()));
      body.insert(body.end(), bytes.begin(), bytes.end());
      while (body.size() % 4) body.push_back(0);
      ++written;
    }
    for (; written < n; ++written) {  // entries of tables nobody reads
      out.insert(out.end(), {'z', 'z', 'z', static_cast<uint8_t>('a' + written % 26)});
      U32(&out, 0), U32(&out, at), U32(&out, 0);
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
};

// A font of the given glyphs (glyph 0 first), codes mapped by the segments, and names.
inline Font MakeFont(const std::vector<Bytes>& glyphs, const std::vector<Segment>& segments,
                     const std::vector<NameRecord>& names = PlainNames()) {
  Font f;
  Bytes head(54, 0);
  head[18] = 0x04;  // 1024 units per em
  head[51] = 1;     // 32-bit loca
  f.tables["head"] = head;
  f.tables["hhea"] = Bytes(36, 0);
  f.tables["hhea"][4] = 3, f.tables["hhea"][5] = 0x20;  // ascent 800
  f.tables["post"] = Bytes(32, 0);
  f.tables["name"] = NameTable(names);
  f.tables["cmap"] = CmapTable({{3, 1, Format4(segments)}});
  std::vector<uint16_t> advances(glyphs.size(), 600);
  f.SetGlyphs(glyphs, advances);
  return f;
}

inline std::string Write(const std::string& path, const Bytes& bytes) {
  testsupport::WriteFile(path, testsupport::Bytes(bytes.begin(), bytes.end()));
  return path;
}

}  // namespace fonttest
