// Chord symbols of an imported file: each harmony spelled in the program's chord notation, its
// root named as the user names notes, and placed as a chord diagram when it has a frame, else
// written into its staff's chord-name line, or as a free text where the line has no place.
#include <algorithm>
#include <climits>
#include <iterator>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/text/OSTTEXT.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/diagrams/Manches.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"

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
  // As the line is drawn: a blank ends a name, an underscore ends one or stands alone for a
  // column without a name.
  for (const char* p = text; *p; ++p) {
    if (*p == ' ' || *p == '_') {
      if (!word.empty() || *p == '_') words.push_back(word);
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

namespace {

// The chord of the text as the letter names read it; the user's note names back afterwards.
PartieAccord ParseAccordXML(const std::string& text) {
  PartieAccord chord{};
  chord.neck = kNeckDefaut;
  uint8_t& reglage = ReglagesGeneraux().NoteAmericaine;
  const uint8_t avant = reglage;
  if (avant != 0) {
    ParseNomAccord(text.c_str(), nullptr, 0, &chord);
    return chord;
  }
  reglage = 1;
  RemplitNomsNotes();
  ParseNomAccord(text.c_str(), nullptr, 0, &chord);
  reglage = avant;
  RemplitNomsNotes();
  return chord;
}

// ParseAccordXML once a text for the import: the letter names it reads by are the same for
// every symbol.
PartieAccord AccordLuXML(ImportXML* im, const std::string& text) {
  auto f = im->accordsLus.find(text);
  if (f == im->accordsLus.end()) f = im->accordsLus.emplace(text, ParseAccordXML(text)).first;
  return f->second;
}

// The text with its root letter in the user's note names (UTF-8); a root the file spelled
// in its own words is kept.
std::string RacineUtilisateur(const std::string& text, const PartieAccord& chord) {
  static const char kLettres[] = "CDEFGAB";
  if (ReglagesGeneraux().NoteAmericaine != 0 || chord.RootNote > 6 || text.empty() ||
      text[0] != kLettres[chord.RootNote])
    return text;
  char nom[16] = {};
  GetNomNoteDiatonique(nom, chord.RootNote);
  MacRomanToUTF8InPlace(nom);
  return nom[0] != 0 ? nom + text.substr(1) : text;
}

// The neck of a frame of n strings: the staff's when it has them, else the first of the
// table that has them, else the default one.
int32_t NeckFrame(PorteeHandle staff, int32_t n) {
  const int32_t propre = (*staff)->fichier.ChordDiagramNeck;
  if (propre != 0 && GetNbCordesNeck(propre) == n) return propre;
  if (GetNbCordesNeck(kNeckDefaut) == n) return kNeckDefaut;
  for (int32_t i = 0; i < GetNbNecks(); ++i)
    if (const NeckRecord* neck = GetNeck(i); neck != nullptr && neck->stringCount == n) return neck->ID;
  return kNeckDefaut;
}

char Doigt(XMLNode* note) {
  const char* f = XMLGetText(XMLGetChild(note, "fingering", 0));
  return f != nullptr && f[0] > ' ' && f[0] < 0x7F ? f[0] : ' ';
}

// The diagram of a harmony's frame, tied to tick x (its edges in points from there) with its
// bottom y points from the staff's base line (the name stands under the grid); its chord
// registered in the chord list.
void AjouteDiagrammeXML(PorteeHandle staff, XMLNode* frame, const PartieAccord& chord, int32_t x, int32_t y,
                        int32_t shift) {
  const int32_t cordesLues = XMLGetTextInt(XMLGetChild(frame, "frame-strings", 0));
  const int32_t cordes = cordesLues == XML_NO_INT ? 6 : std::clamp(cordesLues, 1, 16);
  int32_t largeur = cordesLues == XML_NO_INT ? 42 : cordes == 5 ? 35 : 7 * cordes;
  const int32_t cases = XMLGetTextInt(XMLGetChild(frame, "frame-frets", 0));
  int32_t hauteur = cases == XML_NO_INT ? 60 : (std::clamp(cases, 1, 40) + 2) * 10;
  const int32_t premiereLue = XMLGetTextInt(XMLGetChild(frame, "first-fret", 0));
  const int32_t premiere = premiereLue == XML_NO_INT ? 1 : std::clamp(premiereLue, 1, 99);
  if (premiere > 9) largeur += 5;
  const float w = XMLGetAttrFloat(frame, "width"), h = XMLGetAttrFloat(frame, "height");
  if (w < 1e20f && w >= 1) largeur = static_cast<int32_t>(std::min(w, 2000.0f));
  if (h < 1e20f && h >= 1) hauteur = static_cast<int32_t>(std::min(h, 2000.0f));
  DiagrammePortee d{};
  d.chord = chord;
  d.chord.neck = NeckFrame(staff, cordes);
  std::memset(d.strings, 'x', sizeof d.strings);
  d.firstCase = static_cast<uint8_t>(premiere);
  d.AfficheNom = 1;
  d.IsFixedScale = 0;
  d.AreaLeft = d.AreaRight = x;
  d.ResteGauche = static_cast<int16_t>(std::clamp(shift, -16000, 16000));
  d.ResteDroite = static_cast<int16_t>(d.ResteGauche + largeur);
  d.AreaBottom = y;
  d.AreaTop = y - hauteur;
  // The frame's notes: a barre's start joined with the next stop on its fret is one dot over
  // both strings, and a note under it takes no dot of its own; an open string takes none.
  struct NoteFrame {
    int32_t corde, cas;
    int32_t barre;  // 0 none, 1 start, 2 stop
    bool ouverte, prise = false;
  };
  std::vector<NoteFrame> notes;
  for (int32_t k = 0; k < 64; ++k) {
    XMLNode* note = XMLGetChild(frame, "frame-note", k);
    if (note == nullptr) break;
    const int32_t s = XMLGetTextInt(XMLGetChild(note, "string", 0));
    const int32_t f = XMLGetTextInt(XMLGetChild(note, "fret", 0));
    if (s == XML_NO_INT || f == XML_NO_INT || s < 1 || f < 0 || f > 99) continue;
    // Strings are counted from the lowest drawn one; a string the grid does not have is left,
    // and so is a fret below the grid's first.
    const int32_t r = cordes - s, c = f - premiere;
    if (r < 0 || r >= 6 || (f != 0 && c < 0)) continue;
    XMLNode* barre = XMLGetChild(note, "barre", 0);
    const char* type = XMLGetAttr(barre, "type");
    d.strings[r] = static_cast<uint8_t>(Doigt(note));
    notes.push_back({r, c, barre == nullptr || type == nullptr ? 0 : std::strcmp(type, "start") == 0 ? 1 : std::strcmp(type, "stop") == 0 ? 2 : 0,
                     f == 0});
  }
  auto ajoute = [&](int32_t c, int32_t de, int32_t a) {
    if (d.NumberOfFingers >= kDoigtsDiagramme) return;
    d.fingers[d.NumberOfFingers++] = DoigtAccord{{static_cast<uint8_t>(c), static_cast<uint8_t>(de), static_cast<uint8_t>(a)}};
  };
  for (size_t i = 0; i < notes.size(); ++i) {
    NoteFrame& debut = notes[i];
    if (debut.barre != 1 || debut.ouverte) continue;
    for (size_t j = i + 1; j < notes.size(); ++j) {
      NoteFrame& fin = notes[j];
      if (fin.barre != 2 || fin.prise || fin.cas != debut.cas) continue;
      ajoute(debut.cas, std::min(debut.corde, fin.corde), std::max(debut.corde, fin.corde));
      debut.prise = fin.prise = true;
      break;
    }
  }
  const int32_t barres = d.NumberOfFingers;
  for (const NoteFrame& n : notes) {
    if (n.prise || n.ouverte) continue;
    bool dessous = false;
    for (int32_t b = 0; b < barres && !dessous; ++b)
      dessous = static_cast<int8_t>(d.fingers[b].bytes[0]) == n.cas && n.corde >= d.fingers[b].bytes[1] &&
                n.corde <= d.fingers[b].bytes[2];
    if (!dessous) ajoute(n.cas, n.corde, n.corde);
  }
  AccordRecord a = CompacteAccord(d);
  d.key = a.key = SignatureAccord(&a);
  const int16_t n = AjouteDiagramme(staff);
  if (n < 0) return;
  Handle liste = GetListeAccords();
  int32_t index = FindAccordParCle(liste, d.key);
  if (index < 0) {
    index = GetNbAccordsAlloue(&liste);
    if (liste != GetListeAccords()) SetListeAccords(liste);
    if (index >= 0) reinterpret_cast<AccordRecord*>(*liste)[index] = a;
  }
  d.ChordNumber = static_cast<int16_t>(std::clamp<int32_t>(index, -1, 9999));
  if (DiagrammePortee* e = GetDiagrammePorteeObjet(staff, n)) *e = d;
}

bool FormatDonne(XMLNode* h) {
  for (const char* a : {"font-family", "font-size", "font-style", "font-weight"})
    if (XMLGetAttr(h, a) != nullptr) return true;
  return false;
}

ImportXML::EntreesAccordsXML& EntreesAccords(ImportXML* im, PorteeHandle staff) {
  for (ImportXML::EntreesAccordsXML& e : im->entreesAccords)
    if (e.staff == staff) return e;
  ImportXML::EntreesAccordsXML& e = im->entreesAccords.emplace_back();
  e.staff = staff;
  e.sur = NbBlocsTexteDeType(staff, BlocTexteAccords) == 0;
  e.nbBlocs = (*staff)->textBlockCount;
  return e;
}

// The bar's chord-line entry, as TrouveEntreeTexteMesure finds it for the bar's first pass.
int16_t EntreeAccordXML(ImportXML* im, PorteeHandle staff, int16_t bar) {
  ImportXML::EntreesAccordsXML& c = EntreesAccords(im, staff);
  if (c.sur && c.nbBlocs != (*staff)->textBlockCount) c.sur = false;
  const SousRecordPortee* ligne = GetSousRecordPortee(staff, BlocTexteAccords);
  if (!c.sur || ligne == nullptr) return TrouveEntreeTexteMesure(staff, BlocTexteAccords, bar, 0);
  PartitionHandle score = (*staff)->score;
  const int64_t milieu = (static_cast<int64_t>(GetTempsDebutMesure(score, bar)) + GetTempsDebutMesure(score, bar + 1)) / 2;
  const int32_t y = GetLignePassageParoles(staff, bar, 0) * ligne->hauteurLigne + 2;
  // The blocks never overlap: only the last one starting at or before the middle may hold it.
  auto it = c.parDebut.upper_bound(static_cast<int32_t>(std::clamp<int64_t>(milieu, INT32_MIN, INT32_MAX)));
  if (it == c.parDebut.begin()) return -1;
  --it;
  const BlocTexte* b = GetBlocTexte(staff, it->second);
  if (b == nullptr || b->type != BlocTexteAccords || b->debut != it->first) {
    c.sur = false;
    return TrouveEntreeTexteMesure(staff, BlocTexteAccords, bar, 0);
  }
  if (milieu > b->fin || y < b->haut || y >= std::max(b->bas, b->haut + 1)) return -1;
  return it->second;
}

// The bar entry `avant` (-1 none) was written as block `ecrit`.
void NoteEntreeAccordXML(ImportXML* im, PorteeHandle staff, int16_t avant, int16_t ecrit) {
  ImportXML::EntreesAccordsXML& c = EntreesAccords(im, staff);
  if (!c.sur) return;
  const BlocTexte* b = GetBlocTexte(staff, ecrit);
  // Appended or rewritten in place: the other blocks keep their indexes.
  if (b == nullptr || b->type != BlocTexteAccords || (avant >= 0 && ecrit != avant)) {
    c.sur = false;
    return;
  }
  if (avant >= 0)
    for (auto it = c.parDebut.begin(); it != c.parDebut.end(); ++it)
      if (it->second == avant) {
        c.parDebut.erase(it);
        break;
      }
  const auto [it, nouveau] = c.parDebut.emplace(b->debut, ecrit);
  const bool avantLibre = it == c.parDebut.begin() || GetBlocTexte(staff, std::prev(it)->second)->fin < b->debut;
  const bool apresLibre = std::next(it) == c.parDebut.end() || std::next(it)->first > b->fin;
  c.sur = nouveau && avantLibre && apresLibre;
  c.nbBlocs = (*staff)->textBlockCount;
}

}  // namespace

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
  const PartieAccord accord = AccordLuXML(im, chord);
  chord = RacineUtilisateur(chord, accord);
  // A chord name holds no blank or underscore: they part the columns of the line.
  std::replace(chord.begin(), chord.end(), ' ', '.');
  std::replace(chord.begin(), chord.end(), '_', '.');
  if (chord.size() > 255) {
    char court[256];
    XMLCopyUtf8(court, sizeof court, chord.c_str());
    chord = court;
  }
  const int32_t tick = im->barNumbers[static_cast<size_t>(ev.measure)].startTick + ev.position;
  PartitionHandle score = (*staff)->score;
  const char* placement = XMLGetAttr(h, "placement");
  int32_t x = tick, y = 0, shift = 0;
  XMLDirectionPosition(im, h, staff, -1, tick, ev.divisions, &x, &y,
                       placement != nullptr && std::strcmp(placement, "below") == 0 ? 0 : 1, &shift);
  const int32_t yPoints = XMLTextHeight(staff, y);
  const bool positionDonnee = XMLGetAttr(h, "default-y") != nullptr || XMLGetAttr(h, "relative-y") != nullptr;
  FormatTexteXML f;
  float rotation = 0;
  FontInfo info{};
  const int16_t taille = XMLChoisitFormatMots(im, h, &f, &rotation, &info);
  const bool format = FormatDonne(h);

  if (XMLNode* frame = XMLGetChild(h, "frame", 0)) {
    if (format) {
      TextStyleRecord& police = (*score)->graphicSetup.ChordDiagramFont;
      police.font = static_cast<int16_t>(f.font);
      police.face = static_cast<uint8_t>(f.style & 0x7F);
      police.size = taille;
    }
    PartieAccord nomme = accord;
    // The diagram's name in the drawing's 8-bit text.
    char roman[256];
    XMLCopyUtf8(roman, sizeof roman, chord.c_str());
    UTF8ToMacRomanInPlace(roman);
    std::memset(nomme.name, 0, sizeof nomme.name);
    std::memcpy(nomme.name, roman, std::min(std::strlen(roman), sizeof nomme.name - 1));
    AjouteDiagrammeXML(staff, frame, nomme, x, yPoints, shift);
    return;
  }

  TextStyleRecord style{};
  const TextStyleRecord* styleLigne = nullptr;
  if (format) {
    LigneTextePortee& l = (*staff)->lignesTexte[1];
    l.style.font = static_cast<int16_t>(f.font);
    l.style.face = static_cast<int16_t>(f.style & 0x7F);
    l.style.size = taille;
    style.font = l.style.font;
    style.face = static_cast<uint8_t>(f.style & 0x7F);
    style.size = taille;
    styleLigne = &style;
  }
  if (GetSousRecordPortee(staff, BlocTexteAccords) == nullptr) {
    // The line shown where the file puts the chord's top, else at its default place above the
    // staff, which grows to hold it.
    (*staff)->secondTextLine = 1;
    (*staff)->fichier.IsChord = 1;
    AjusteYLigneAccords(staff);
    const int32_t haut = (*staff)->baseLine + yPoints - info.ascent;
    if (positionDonnee && haut >= 4) {
      const int16_t zoom = GetZoomResolution();
      SetZoomFromView(score);
      const int32_t ecran = DocToScreen(haut);
      SetZoomResolution(zoom);
      SetYLigneAccords(staff, ecran);
    }
    AjusteHauteurPortee(staff);
  }
  const int32_t bar = GetMesureAtTemps(score, tick);
  // Stays across resets: scratch, written whole at each call before it is read.
  static PositionSyllabe items[kPositionsSyllabesMax];
  const int16_t count = bar >= 0 && bar <= 32767 ? CollectLineItems(items, staff, BlocTexteAccords, static_cast<int16_t>(bar), false) : 0;
  const int32_t at = tick - GetTempsDebutMesure(score, bar);
  int16_t column = -1;
  for (int16_t k = 0; k < count; ++k)
    if (items[k].temps <= at) column = k;
  if (column >= 0) {
    // The bar's entry is looked up once for its text and its rewriting.
    const int16_t entree = EntreeAccordXML(im, staff, static_cast<int16_t>(bar));
    char text[512];
    GetTextBlockPlainIndex(staff, entree, text, nullptr);
    const std::string merged = MergedWords(text, column, chord);
    if (merged.size() <= 509) {
      const int16_t ecrit =
          InsertTextBlockIndex(staff, entree, static_cast<int16_t>(bar), 0, BlocTexteAccords, merged.c_str(), styleLigne);
      if (ecrit >= 0) {
        NoteEntreeAccordXML(im, staff, entree, ecrit);
        return;
      }
    }
  }
  const int16_t n = InsertTextBlockWithFont(staff, chord.c_str(), static_cast<int16_t>(f.font), taille,
                                            static_cast<uint8_t>(f.style), x, static_cast<int16_t>(rotation),
                                            yPoints - info.ascent);
  if (n >= 0 && shift != 0)
    if (BlocTexte* b = GetBlocTexte(staff, n)) b->decalageGauche = b->decalageDroit = static_cast<int16_t>(shift);
}
