/*
 * Builds ID3 tags from a document's titles, dates and lyrics, and reads them back into the title
 * fields. For writing, TagID3 assembles version 2.3 frames in memory through Cadre and
 * EcritTexteID3 and fills in the total size last; EcritTagID3 sends the result to a file, while
 * TagID3v1 makes the separate fixed 128-byte block. For reading, LitTagsId3 loads the tag from the
 * start of a file, LitTagsId3Octets walks its frames, and only a tag that was accepted changes the
 * document. Text is UTF-8 in memory, and one encoding number from 0 to 3 selects its form in both
 * directions.
 */
#include "engine/audio/TagsID3.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/score/Document.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/paths/VersionApplication.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/files/IxelFiles.h"

namespace {

// The code points of UTF-8 text; a malformed byte stands for U+FFFD.
std::vector<uint32_t> PointsDeCode(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    // n is the number of continuation bytes the lead byte announces, or -1 when the byte cannot
    // start a character.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    uint32_t v = n == 0 ? c : n == 1 ? c & 0x1F : n == 2 ? c & 0x0F : c & 0x07;
    // The whole sequence must lie inside the string before its continuation bytes are read.
    bool ok = n >= 0 && i + static_cast<size_t>(n) < s.size() + (n == 0 ? 1 : 0);
    for (int k = 1; ok && k <= n; ++k) {
      const uint8_t d = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
      ok = (d >> 6) == 2;
      v = v << 6 | (d & 0x3F);
    }
    if (!ok || v > 0x10FFFF) {
      out.push_back(0xFFFD);
      // Only the lead byte is passed over, so the bytes after it are tried afresh: a text ending
      // in E2 82 gives two U+FFFD.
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
  // Code points 0 to 255 have the same values in Latin-1; the others, U+FFFD included, become a
  // question mark.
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
  // Version 2.3 frame sizes are plain big-endian 32-bit numbers, unlike the tag size in the
  // header. The size leaves out the ten header bytes, and the two zeros that follow are the flags.
  for (int i = 3; i >= 0; --i) tag->push_back(static_cast<uint8_t>(n >> (8 * i)));
  tag->push_back(0);
  tag->push_back(0);
  tag->insert(tag->end(), corps.begin(), corps.end());
}

void CadreTexte(std::vector<uint8_t>* tag, const char* id, int16_t e, const std::string& texte) {
  std::vector<uint8_t> corps{static_cast<uint8_t>(e)};
  EcritTexteID3(e, texte, &corps);
  Cadre(tag, id, corps);
}

std::string Titre(const DocumentPartition* doc, int n) {
  const char* t = StyledTextPlainPart(doc->fichier.titles[n].text);
  // Only the main title has a fallback; an empty composer or comment stays empty.
  if (n == 0 && (t == nullptr || t[0] == 0)) t = doc->title;
  return t != nullptr ? t : "";
}

int32_t Annee(const DocumentPartition* doc) {
  DateTimeRec d{};
  SecondsToDate(doc->fichier.CreationDate, &d);
  return d.year;
}

}  // namespace

void EcritTexteID3(int16_t e, const std::string& utf8, std::vector<uint8_t>* out) {
  if (e == 0) {
    const std::string l = Latin1(utf8);
    out->insert(out->end(), l.begin(), l.end());
    out->push_back(0);
  } else if (e == 1 || e == 2) {
    // Readers take encoding 2 for big-endian UTF-16 without a byte-order mark, as version 2.4
    // defines it: a mark there would show as a character.
    const bool gros = e == 2;
    // The mark goes before each text, even an empty one, which becomes FF FE 00 00.
    if (!gros) Met16(out, 0xFEFF, false);
    for (uint32_t c : PointsDeCode(utf8)) {
      if (c >= 0x10000) {
        // Surrogate pair: U+1F600 less 0x10000 is 0xF600, giving D83D then DE00.
        c -= 0x10000;
        Met16(out, static_cast<uint16_t>(0xD800 | (c >> 10)), gros);
        Met16(out, static_cast<uint16_t>(0xDC00 | (c & 0x3FF)), gros);
      } else {
        Met16(out, static_cast<uint16_t>(c), gros);
      }
    }
    // UTF-16 texts end in two zero bytes, the other encodings in one. LitTexteId3 relies on this
    // to find the next text in a frame.
    Met16(out, 0, gros);
  } else {
    out->insert(out->end(), utf8.begin(), utf8.end());
    out->push_back(0);
  }
}

// Drops bracketed parts, nested ones included, and trims spaces: "[a[b]c]la=" becomes "la". A
// closing bracket without an opening one is kept, while an opening one never closed drops the
// rest.
std::string NettoieSyllabeID3(const std::string& syllabe) {
  std::string r;
  int crochets = 0;
  for (char c : syllabe) {
    if (c == '[') {
      ++crochets;
      continue;
    }
    if (c == ']' && crochets > 0) {
      --crochets;
      continue;
    }
    if (crochets > 0) continue;
    const auto u = static_cast<unsigned char>(c);
    // Replaced by spaces before the trim, so that such characters at either end disappear too.
    r.push_back((u >= 10 && u <= 31) || c == '=' || c == '^' ? ' ' : c);
  }
  const size_t a = r.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return r.substr(a, r.find_last_not_of(' ') - a + 1);
}

std::vector<uint8_t> TagID3(const DocumentPartition* doc, int16_t e, const ParolesID3* paroles) {
  std::vector<uint8_t> tag;
  // An empty vector means no tag can be made; EcritTagID3 then writes nothing and still reports
  // success.
  if (doc == nullptr || e < 0 || e > 3) return tag;
  // The header, then room for the frames (a range insert into the empty vector draws a false
  // overflow warning from the compiler).
  tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  tag.reserve(4096);
  char annee[16];
  std::snprintf(annee, sizeof annee, "%4d", static_cast<int>(Annee(doc)));
  CadreTexte(&tag, "TYER", e, annee);
  CadreTexte(&tag, "TIT2", e, Titre(doc, 0));
  CadreTexte(&tag, "TCOM", e, Titre(doc, 1));
  CadreTexte(&tag, "TPE1", e, Titre(doc, 1));
  CadreTexte(&tag, "TENC", e, "Vorlane Software");
  std::vector<uint8_t> comm{static_cast<uint8_t>(e), 'e', 'n', 'g'};
  // A comment frame holds two texts, a description and the comment. The empty description must
  // still be written with its terminator, or the comment would be taken for it.
  EcritTexteID3(e, "", &comm);
  EcritTexteID3(e, Titre(doc, 2), &comm);
  Cadre(&tag, "COMM", comm);
  // The address link frame: the text alone, in ISO-8859-1, without encoding byte or end.
  const std::string web(doc->fichier.AuthorWebPage, strnlen(doc->fichier.AuthorWebPage, sizeof doc->fichier.AuthorWebPage));
  if (!web.empty()) {
    const std::string l = Latin1(web);
    Cadre(&tag, "WOAR", std::vector<uint8_t>(l.begin(), l.end()));
  }
  const std::string album(doc->fichier.AlbumName, strnlen(doc->fichier.AlbumName, sizeof doc->fichier.AlbumName));
  if (!album.empty()) CadreTexte(&tag, "TALB", e, album);
  if (paroles != nullptr && paroles->synchro) {
    // Milliseconds (2), lyrics (1), the descriptor, then each syllable and its time.
    std::vector<uint8_t> sylt{static_cast<uint8_t>(e), 'e', 'n', 'g', 2, 1};
    EcritTexteID3(e, "SyncLyrics", &sylt);
    for (const SyllabeId3& y : paroles->syllabes) {
      EcritTexteID3(e, y.texte, &sylt);
      // Each time is four big-endian bytes straight after the syllable's terminator, the layout
      // the SYLT branch of LitTagsId3Octets reads.
      for (int i = 3; i >= 0; --i) sylt.push_back(static_cast<uint8_t>(y.ms >> (8 * i)));
    }
    Cadre(&tag, "SYLT", sylt);
  }
  if (paroles != nullptr && paroles->brut) {
    std::string texte = paroles->texte;
    std::replace(texte.begin(), texte.end(), '\r', '\n');
    std::vector<uint8_t> uslt{static_cast<uint8_t>(e), 'e', 'n', 'g'};
    EcritTexteID3(e, "RawLyrics", &uslt);
    EcritTexteID3(e, texte, &uslt);
    Cadre(&tag, "USLT", uslt);
  }
  // The size after the header, as four 7-bit groups.
  const uint32_t n = static_cast<uint32_t>(tag.size() - 10);
  // Done last because it needs the final length. A size of 300 becomes 0, 0, 2, 44, since 2 * 128
  // + 44 = 300; Synchrosafe does the reverse.
  for (int i = 0; i < 4; ++i) tag[6 + static_cast<size_t>(i)] = static_cast<uint8_t>((n >> (7 * (3 - i))) & 0x7F);
  return tag;
}

bool EcritTagID3(std::FILE* file, const DocumentPartition* doc, int16_t encoding, const ParolesID3* lyrics) {
  if (file == nullptr) return false;
  const std::vector<uint8_t> tag = TagID3(doc, encoding, lyrics);
  return tag.empty() || std::fwrite(tag.data(), 1, tag.size(), file) == tag.size();
}

// Each field sits at a fixed offset, filled up with spaces. Without a document the title, artist
// and comment stay blank and the year is 0.
std::array<uint8_t, 128> TagID3v1(const DocumentPartition* doc) {
  std::array<uint8_t, 128> t{};
  t.fill(' ');
  std::memcpy(t.data(), "TAG", 3);
  auto place = [&t](size_t at, size_t taille, const std::string& utf8) {
    const std::string l = Latin1(utf8);
    // Longer texts are cut at the field's width, so none runs into the next field. Cutting after
    // the Latin-1 conversion is harmless, as each character is one byte there.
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
  // Genre 255 means that none is set.
  t[127] = 255;
  return t;
}

namespace {

void AjouteUtf8(std::string* out, uint32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// One text of the bytes [p, fin) in an encoding as UTF-8, up to its terminator; *suite gets
// where the next text starts.
std::string LitTexteId3(const uint8_t* p, const uint8_t* fin, int e, const uint8_t** suite) {
  std::string out;
  if (e == 1 || e == 2) {
    bool gros = e == 2;
    // The mark decides the byte order and is not part of the text. Without one, encoding 1 is read
    // as little-endian.
    if (e == 1 && fin - p >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
      gros = p[0] == 0xFE;
      p += 2;
    }
    while (fin - p >= 2) {
      uint32_t c = gros ? static_cast<uint32_t>(p[0] << 8 | p[1]) : static_cast<uint32_t>(p[1] << 8 | p[0]);
      p += 2;
      if (c == 0) break;
      if (c >= 0xD800 && c < 0xDC00 && fin - p >= 2) {
        const uint32_t d = gros ? static_cast<uint32_t>(p[0] << 8 | p[1]) : static_cast<uint32_t>(p[1] << 8 | p[0]);
        // The second unit is consumed only when it completes a pair; otherwise it stays to be read
        // as a character of its own. D83D DE00 gives 0x1F600.
        if (d >= 0xDC00 && d < 0xE000) {
          c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
          p += 2;
        }
      }
      AjouteUtf8(&out, c);
    }
  } else {
    while (p < fin && *p != 0) {
      // UTF-8 bytes pass unchanged; in encoding 0 each byte is a code point, so E9 becomes C3 A9.
      if (e == 3)
        out.push_back(static_cast<char>(*p));
      else
        AjouteUtf8(&out, *p);
      ++p;
    }
    // Steps over the terminator if there is one. A text that runs to the end leaves the next start
    // at fin, where a further read gives an empty text.
    if (p < fin) ++p;
  }
  if (suite != nullptr) *suite = p;
  return out;
}

uint32_t Synchrosafe(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] & 0x7F) << 21 | static_cast<uint32_t>(p[1] & 0x7F) << 14 |
         static_cast<uint32_t>(p[2] & 0x7F) << 7 | (p[3] & 0x7F);
}
uint32_t Grand32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

TagsLus LitTagsId3Octets(const uint8_t* data, size_t size) {
  TagsLus t;
  if (data == nullptr || size < 10 || std::memcmp(data, "ID3", 3) != 0) return t;
  const int version = data[3];
  // Only versions 2.3 and 2.4 are read; a 2.2 tag is passed over whole.
  if (version != 3 && version != 4) return t;
  // The declared size is capped by the bytes at hand, so a tag cut short still gives the frames
  // that are complete.
  const uint64_t taille = std::min<uint64_t>(Synchrosafe(data + 6), size - 10);
  if (taille == 0) return t;
  const uint8_t* p = data + 10;
  const uint8_t* fin = p + taille;
  if (data[5] & 0x40) {
    // The extended header: its size counts itself in version 2.4, not in 2.3.
    if (fin - p < 4) return t;
    // A version 2.3 size of 6 therefore skips 10 bytes, its own four included.
    const uint64_t n = version == 4 ? Synchrosafe(p) : static_cast<uint64_t>(Grand32(p)) + 4;
    if (n > static_cast<uint64_t>(fin - p)) return t;
    p += n;
  }
  // A zero where a frame name should start marks the padding that fills the rest of the tag.
  while (fin - p >= 10 && p[0] != 0) {
    char id[5] = {static_cast<char>(p[0]), static_cast<char>(p[1]), static_cast<char>(p[2]), static_cast<char>(p[3]), 0};
    // Frame sizes use 7-bit groups in version 2.4 and plain 32-bit numbers in 2.3.
    const uint64_t n = version == 4 ? Synchrosafe(p + 4) : Grand32(p + 4);
    p += 10;
    // A frame's size is bounded by what is left of the tag.
    if (n > static_cast<uint64_t>(fin - p)) break;
    const uint8_t* corps = p;
    const uint8_t* finCorps = p + n;
    // Moved on before the body is examined, so that each continue below goes to the next frame.
    p = finCorps;
    if (n < 1) continue;
    const int e = corps[0];
    // The first body byte is taken as the encoding. Frames that have none, such as a web address
    // starting with a letter, are dropped here.
    if (e > 3) continue;
    if (std::strcmp(id, "TIT2") == 0) {
      t.titre = LitTexteId3(corps + 1, finCorps, e, nullptr);
    } else if (std::strcmp(id, "TCOM") == 0 || (std::strcmp(id, "TPE1") == 0 && t.compositeur.empty())) {
      t.compositeur = LitTexteId3(corps + 1, finCorps, e, nullptr);
    } else if (std::strcmp(id, "COMM") == 0 && n >= 4) {
      // Language, then a description, then the comment: only the comment is kept.
      const uint8_t* suite = nullptr;
      LitTexteId3(corps + 4, finCorps, e, &suite);
      t.commentaire = LitTexteId3(suite, finCorps, e, nullptr);
    } else if (std::strcmp(id, "SYLT") == 0 && n >= 6) {
      // Language, time-stamp format, content type, descriptor, then syllables and times.
      ParolesSynchroId3 s;
      s.format = corps[4];
      const uint8_t* q = nullptr;
      s.descripteur = LitTexteId3(corps + 6, std::min(finCorps, corps + 6 + 255), e, &q);
      // Only times in milliseconds are decoded; with another format the entry is kept with its
      // descriptor and no syllables.
      if (s.format == 2)
        while (q != nullptr && finCorps - q > 0) {
          const uint8_t* apres = nullptr;
          SyllabeId3 y;
          y.texte = LitTexteId3(q, std::min(finCorps, q + 255), e, &apres);
          // A last syllable without its four time bytes is dropped. Each completed round moves q
          // on by at least four bytes, so the loop ends.
          if (finCorps - apres < 4) break;
          y.ms = Grand32(apres);
          q = apres + 4;
          s.syllabes.push_back(std::move(y));
        }
      t.synchro.push_back(std::move(s));
    } else if (std::strcmp(id, "USLT") == 0 && n >= 4) {
      const uint8_t* suite = nullptr;
      LitTexteId3(corps + 4, finCorps, e, &suite);
      t.paroles.push_back(LitTexteId3(suite, finCorps, e, nullptr));
    }
  }
  // Set even when no known frame was found, or when the walk stopped at an oversized frame; the
  // frames before it are kept.
  t.lu = true;
  return t;
}

bool LitTagsId3(DocumentPartition* doc, const char* path, TagsLus* tags) {
  if (doc == nullptr || path == nullptr) return false;
  FILE* f = OpenFileByPathAlt(path, "rb");
  if (f == nullptr) return false;
  uint8_t tete[10];
  std::vector<uint8_t> octets;
  if (std::fread(tete, 1, 10, f) == 10 && std::memcmp(tete, "ID3", 3) == 0) {
    const uint32_t n = Synchrosafe(tete + 6);
    octets.assign(tete, tete + 10);
    octets.resize(10 + static_cast<size_t>(n));
    // The buffer is first sized for the declared length, then shrunk to what was really read, so a
    // short file leaves no false zero bytes at the end.
    octets.resize(10 + std::fread(octets.data() + 10, 1, n, f));
  }
  std::fclose(f);
  const TagsLus t = LitTagsId3Octets(octets.data(), octets.size());
  // A file without a readable tag leaves both the document and *tags untouched.
  if (!t.lu) return false;
  auto pose = [](char* champ, size_t taille, const std::string& texte) {
    // A text missing from the tag keeps the document's own value. Longer ones are cut to the field
    // with a terminating zero, and the "%s" keeps percent signs in the text from acting as
    // formats.
    if (!texte.empty()) std::snprintf(champ, taille, "%s", texte.c_str());
  };
  pose(doc->fichier.titles[0].text, sizeof doc->fichier.titles[0].text, t.titre);
  pose(doc->fichier.titles[1].text, sizeof doc->fichier.titles[1].text, t.compositeur);
  pose(doc->fichier.titles[2].text, sizeof doc->fichier.titles[2].text, t.commentaire);
  if (tags != nullptr) *tags = t;
  return true;
}
