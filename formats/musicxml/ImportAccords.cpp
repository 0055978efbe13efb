// Chord symbols of an imported file: each harmony spelled in the program's chord notation and
// written into its staff's chord-name line, or as a free text where the line has no place.
#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/text/Text.h"
#include "engine/tools/lyrics/SyllabesPortee.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/encodings/IxelEncodingCodes.h"

namespace {

int32_t KindCode(const char* text) {
  static const char* const kKinds[] = {"major",           "minor",           "augmented",        "diminished",
                                       "dominant",        "major-seventh",   "minor-seventh",    "diminished-seventh",
                                       "augmented-seventh", "half-diminished", "major-minor",      "major-sixth",
                                       "minor-sixth",     "dominant-ninth",  "major-ninth",      "minor-ninth",
                                       "dominant-11th",   "major-11th",      "minor-11th",       "dominant-13th",
                                       "major-13th",      "minor-13th",      "suspended-second", "suspended-fourth"};
  if (text == nullptr) return 0;
  for (int32_t k = 0; k < 24; ++k)
    if (strcasecmp(text, kKinds[k]) == 0) return k + 1;
  return 0;
}

void AppendAlter(std::string* s, int32_t alter) {
  if (alter == 1) *s += '#';
  else if (alter == -1) *s += 'b';
}

// The suffix of a degree table: quality, seventh and extensions, fifth, suspension, added
// degrees; a degree once spelled is marked consumed (-10).
std::string Suffix(int16_t t[14]) {
  constexpr int16_t kDone = -10, kAbsent = -9;
  std::string s;
  bool skipToFifth = false;
  if (t[3] == -1) {
    if (t[5] == -1 && t[7] == -2) {
      s += "dim7";
      t[3] = t[5] = t[7] = kDone;
    } else if (t[5] == -1) {
      s += "dim";
      t[5] = kDone;
    } else {
      s += "m";
    }
    t[3] = kDone;
  }
  if (t[7] == -1) {
    if (t[9] != 0) {
      s += "7";
      t[7] = kDone;
    } else if (t[11] != 0) {
      s += "9";
      t[7] = t[9] = kDone;
      skipToFifth = true;
    } else if (t[13] != 0) {
      s += "11";
      t[7] = t[9] = t[11] = kDone;
      skipToFifth = true;
    } else {
      s += "13";
      t[7] = t[9] = t[11] = t[13] = kDone;
      skipToFifth = true;
    }
  } else if (t[7] == kAbsent) {
    if (t[6] == 0) {
      s += "6";
      t[6] = kDone;
    }
    if (t[9] >= -8) s += "Add";
  } else if (t[7] == 0) {
    s += "M7";
    t[7] = kDone;
  }
  if (!skipToFifth && t[9] >= -1 && t[9] <= 1) {
    s += t[9] == -1 ? "-9" : t[9] == 1 ? "+9" : !s.empty() && s.back() == '7' ? "/9" : "9";
    t[9] = kDone;
  }
  if (t[5] == -1 || t[5] == 1 || t[5] == kAbsent) {
    s += t[5] == -1 ? "-5" : t[5] == 1 ? "+5" : "Omit5";
    t[5] = kDone;
  }
  if (t[3] == kAbsent) {
    s += "Sus";
    if (t[2] == 0 || t[2] == -1) {
      s += t[2] == 0 ? "2" : "-2";
      t[2] = kDone;
    } else if (t[4] == 0) {
      s += "4";
      t[4] = kDone;
    }
  }
  for (int k = 4; k <= 13; ++k) {
    if (k == 5 || t[k] < -8) continue;
    s += "Add";
    if (t[k] >= -1 && t[k] <= 1) {
      if (t[k] != 0) s += t[k] == -1 ? '-' : '+';
      s += std::to_string(k);
    }
    t[k] = kDone;
  }
  return s;
}

// The chord-line text of the bar with the word of the column replaced by the chord.
std::string MergedWords(const char* text, int16_t column, const std::string& chord) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ' || *p == '_') {
      words.push_back(word);
      word.clear();
    } else {
      word += *p;
    }
  }
  if (!word.empty()) words.push_back(word);
  while (static_cast<int16_t>(words.size()) <= column) words.emplace_back();
  words[static_cast<size_t>(column)] = chord;
  std::string out;
  for (size_t k = 0; k < words.size(); ++k) {
    if (k > 0) out += ' ';
    out += words[k].empty() ? std::string("_") : words[k];
  }
  return out;
}

}  // namespace

std::string XMLChordSymbolText(XMLNode* harmony) {
  std::string text;
  XMLNode* root = XMLGetChild(harmony, "root", 0);
  if (root == nullptr) {
    text = "C";
  } else {
    XMLNode* step = XMLGetChild(root, "root-step", 0);
    const char* shown = XMLGetAttr(step, "text");
    const char* letter = shown != nullptr ? shown : XMLGetText(step);
    text = letter != nullptr ? letter : "";
    const int32_t alter = XMLGetTextInt(XMLGetChild(root, "root-alter", 0));
    if (alter != XML_NO_INT) AppendAlter(&text, alter);
  }
  XMLNode* kind = XMLGetChild(harmony, "kind", 0);
  const char* kindText = XMLGetAttr(kind, "text");
  if (kindText != nullptr && kindText[0] != 0) return text + kindText;
  ExportChordRecord r{};
  r.kind = KindCode(XMLGetText(kind));
  int slot = 0;
  for (int32_t n = 0; slot < 8; ++n) {
    XMLNode* d = XMLGetChild(harmony, "degree", n);
    if (d == nullptr) break;
    const int32_t value = XMLGetTextInt(XMLGetChild(d, "degree-value", 0));
    if (value != XML_NO_INT && value >= -32768 && value <= 32767) {
      const int32_t alter = XMLGetTextInt(XMLGetChild(d, "degree-alter", 0));
      const char* type = XMLGetText(XMLGetChild(d, "degree-type", 0));
      r.degrees[slot].degree = static_cast<int16_t>(value);
      r.degrees[slot].alter = static_cast<int16_t>(alter != XML_NO_INT ? std::clamp(alter, -2, 2) : 0);
      r.degrees[slot].type = type != nullptr && std::strcmp(type, "alter") == 0      ? 1
                             : type != nullptr && std::strcmp(type, "subtract") == 0 ? 2
                                                                                     : 0;
    }
    ++slot;
  }
  int16_t table[14];
  ChordDegreeTable(&r, table);
  text += Suffix(table);
  if (XMLNode* bass = XMLGetChild(harmony, "bass", 0)) {
    const char* step = XMLGetText(XMLGetChild(bass, "bass-step", 0));
    text += "/";
    text += step != nullptr ? step : "";
    const int32_t alter = XMLGetTextInt(XMLGetChild(bass, "bass-alter", 0));
    if (alter != XML_NO_INT) AppendAlter(&text, alter);
  }
  return text;
}

// Least form: a frame adds no chord diagram (the chord name goes to the chord-name line like any
//   other), the root keeps its American name whatever the user's note names, and the harmony's
//   text format and position are not read.
void XMLApplyChordSymbol(ImportXML* im, const XMLEventRecord& ev) {
  XMLNode* h = ev.element;
  if (im == nullptr || h == nullptr || ev.measure < 0 || static_cast<size_t>(ev.measure) >= im->barNumbers.size()) return;
  const int32_t staffNo = XMLGetTextInt(XMLGetChild(h, "staff", 0));
  const int32_t voiceNo = XMLGetTextInt(XMLGetChild(h, "voice", 0));
  PorteeHandle staff = XMLFindStaff(im, ev.part, staffNo == XML_NO_INT || staffNo < 1 ? 0 : staffNo - 1,
                                    voiceNo == XML_NO_INT || voiceNo < 1 ? 0 : voiceNo - 1, -1);
  if (staff == nullptr) return;
  std::string chord = XMLChordSymbolText(h);
  if (chord.empty()) return;
  // A chord name holds no blank or underscore: they part the columns of the line.
  std::replace(chord.begin(), chord.end(), ' ', '.');
  std::replace(chord.begin(), chord.end(), '_', '.');
  if (chord.size() > 255) chord.resize(255);
  const int32_t tick = im->barNumbers[static_cast<size_t>(ev.measure)].startTick + ev.position;
  PartitionHandle score = (*staff)->score;
  if (GetSousRecordPortee(staff, BlocTexteAccords) == nullptr) {
    // The line shown at its default place above the staff, which grows to hold it.
    (*staff)->secondTextLine = 1;
    (*staff)->fichier.IsChord = 1;
    AjusteYLigneAccords(staff);
    AjusteHauteurPortee(staff);
  }
  const int32_t bar = GetMesureAtTemps(score, tick);
  static PositionSyllabe items[kPositionsSyllabesMax];
  const int16_t count = bar >= 0 && bar <= 32767 ? CollectLineItems(items, staff, BlocTexteAccords, static_cast<int16_t>(bar), false) : 0;
  const int32_t at = tick - GetTempsDebutMesure(score, bar);
  int16_t column = -1;
  for (int16_t k = 0; k < count; ++k)
    if (items[k].temps <= at) column = k;
  if (column >= 0) {
    char text[512];
    GetTexteEntreeTexteMesure(staff, BlocTexteAccords, static_cast<int16_t>(bar), 0, text, sizeof text, kCharsetUTF8);
    const std::string merged = MergedWords(text, column, chord);
    if (merged.size() <= 509) {
      if (InsertTextBlock(staff, static_cast<int16_t>(bar), 0, BlocTexteAccords, merged.c_str(), nullptr) >= 0) return;
    }
  }
  InsertTextBlockWithFont(staff, chord.c_str(), 0, 12, 0, tick, 0, -16);
}
