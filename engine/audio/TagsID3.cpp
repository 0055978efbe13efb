#include "engine/audio/TagsID3.h"

#include <cstdio>
#include <cstring>

#include "engine/paths/Paths.h"
#include "engine/score/Document.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "toolkit/clock/IxelClock.h"

namespace {

// The code points of UTF-8 text; a malformed byte stands for U+FFFD.
std::vector<uint32_t> PointsDeCode(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    uint32_t v = n == 0 ? c : n == 1 ? c & 0x1F : n == 2 ? c & 0x0F : c & 0x07;
    bool ok = n >= 0 && i + static_cast<size_t>(n) < s.size() + (n == 0 ? 1 : 0);
    for (int k = 1; ok && k <= n; ++k) {
      const uint8_t d = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
      ok = (d >> 6) == 2;
      v = v << 6 | (d & 0x3F);
    }
    if (!ok || v > 0x10FFFF) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(v);
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}

std::string Latin1(const std::string& utf8) {
  std::string out;
  for (uint32_t c : PointsDeCode(utf8)) out.push_back(c < 256 ? static_cast<char>(c) : '?');
  return out;
}

void Met16(std::vector<uint8_t>* out, uint16_t v, bool grosBout) {
  out->push_back(static_cast<uint8_t>(grosBout ? v >> 8 : v));
  out->push_back(static_cast<uint8_t>(grosBout ? v : v >> 8));
}

void Cadre(std::vector<uint8_t>* tag, const char* id, const std::vector<uint8_t>& corps) {
  tag->insert(tag->end(), id, id + 4);
  const uint32_t n = static_cast<uint32_t>(corps.size());
  for (int i = 3; i >= 0; --i) tag->push_back(static_cast<uint8_t>(n >> (8 * i)));
  tag->push_back(0);
  tag->push_back(0);
  tag->insert(tag->end(), corps.begin(), corps.end());
}

void CadreTexte(std::vector<uint8_t>* tag, const char* id, int16_t e, const std::string& texte) {
  std::vector<uint8_t> corps{static_cast<uint8_t>(e)};
  AjouteTexteID3(e, texte, &corps);
  Cadre(tag, id, corps);
}

std::string Titre(const DocumentPartition* doc, int n) {
  const char* t = StyledTextPlainPart(doc->fichier.titles[n].text);
  if (n == 0 && (t == nullptr || t[0] == 0)) t = doc->title;
  return t != nullptr ? t : "";
}

int32_t Annee(const DocumentPartition* doc) {
  DateTimeRec d{};
  SecondsToDate(doc->fichier.CreationDate, &d);
  return d.year;
}

}  // namespace

void AjouteTexteID3(int16_t e, const std::string& utf8, std::vector<uint8_t>* out) {
  if (e == 0) {
    const std::string l = Latin1(utf8);
    out->insert(out->end(), l.begin(), l.end());
    out->push_back(0);
  } else if (e == 1 || e == 2) {
    // Readers take encoding 2 for big-endian UTF-16 without a byte-order mark, as version 2.4
    // defines it: a mark there would show as a character.
    const bool gros = e == 2;
    if (!gros) Met16(out, 0xFEFF, false);
    for (uint32_t c : PointsDeCode(utf8)) {
      if (c >= 0x10000) {
        c -= 0x10000;
        Met16(out, static_cast<uint16_t>(0xD800 | (c >> 10)), gros);
        Met16(out, static_cast<uint16_t>(0xDC00 | (c & 0x3FF)), gros);
      } else {
        Met16(out, static_cast<uint16_t>(c), gros);
      }
    }
    Met16(out, 0, gros);
  } else {
    out->insert(out->end(), utf8.begin(), utf8.end());
    out->push_back(0);
  }
}

std::vector<uint8_t> TagID3(const DocumentPartition* doc, int16_t e) {
  std::vector<uint8_t> tag;
  if (doc == nullptr || e < 0 || e > 3) return tag;
  const uint8_t entete[10] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  tag.insert(tag.end(), entete, entete + 10);
  char annee[16];
  std::snprintf(annee, sizeof annee, "%4d", static_cast<int>(Annee(doc)));
  CadreTexte(&tag, "TYER", e, annee);
  CadreTexte(&tag, "TIT2", e, Titre(doc, 0));
  CadreTexte(&tag, "TCOM", e, Titre(doc, 1));
  CadreTexte(&tag, "TPE1", e, Titre(doc, 1));
  CadreTexte(&tag, "TENC", e, "Vorlane Software");
  std::vector<uint8_t> comm{static_cast<uint8_t>(e), 'e', 'n', 'g'};
  AjouteTexteID3(e, "", &comm);
  AjouteTexteID3(e, Titre(doc, 2), &comm);
  Cadre(&tag, "COMM", comm);
  // The size after the header, as four 7-bit groups.
  const uint32_t n = static_cast<uint32_t>(tag.size() - 10);
  for (int i = 0; i < 4; ++i) tag[6 + static_cast<size_t>(i)] = static_cast<uint8_t>((n >> (7 * (3 - i))) & 0x7F);
  return tag;
}

std::array<uint8_t, 128> TagID3v1(const DocumentPartition* doc) {
  std::array<uint8_t, 128> t{};
  t.fill(' ');
  std::memcpy(t.data(), "TAG", 3);
  auto place = [&t](size_t at, size_t taille, const std::string& utf8) {
    const std::string l = Latin1(utf8);
    std::memcpy(t.data() + at, l.data(), std::min(taille, l.size()));
  };
  char version[64] = "";
  GetVersionApplication(version, sizeof version);
  char annee[16];
  std::snprintf(annee, sizeof annee, "%4d", doc != nullptr ? static_cast<int>(Annee(doc)) : 0);
  if (doc != nullptr) {
    place(3, 30, Titre(doc, 0));
    place(33, 30, Titre(doc, 1));
    place(97, 30, Titre(doc, 2));
  }
  place(63, 30, std::string("Tessaro ") + version);
  place(93, 4, annee);
  t[127] = 255;
  return t;
}
