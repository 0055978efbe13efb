// What the notes phase of the MusicXML reader hands on: notations, spans (ties, slurs,
// beams), grace notes, directions and octave shifts (the lyrics and the figured bass have files
// of their own).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/chords/Dynamiques.h"
#include "engine/drawing/Nuances.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/EntetesPages.h"
#include "engine/files/ActionsMesures.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Groupes.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/Tablature.h"
#include "engine/text/MarquesTexte.h"
#include "engine/text/MesureTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/score/Document.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/text/IxelFontNames.h"

#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"

namespace {

// Zeroing the whole record lets callers set just the fields they need: Origin, the two offsets,
// the text and AlongStemDirection all start at 0. The usual order is to prepare, then fill in text
// or format, then read the placement, then add with AjouteMarquePrepareeXML.
MarqueRecord MarquePrepareeXML(int16_t kind) {
  MarqueRecord m;
  std::memset(&m, 0, sizeof m);
  m.Type = kind;
  m.IsPlayed = 1;
  return m;
}

// Adds the prepared mark to event n and copies it over the new mark; its index or -1.
int32_t AjouteMarquePrepareeXML(PorteeHandle staff, int32_t n, const MarqueRecord& m) {
  // The mark is first created bare, with its kind alone, then overwritten as a whole by m. If the
  // event's symbol object can't be found, the index is still returned and the mark stays bare.
  const int32_t i = AjouteMarqueEvenement(staff, n, m.Type, 0, 0, 0, false);
  if (i < 0) return -1;
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr) return i;
  if (MarqueRecord* d = GetMarqueListe(o->marques, i)) *d = m;
  return i;
}

// The common path for marks that carry no text. Kind 0 means "no such mark" in the Marque...
// functions below, so callers test for it before coming here.
void PoseMarqueXML(const ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t n, int16_t kind) {
  MarqueRecord m = MarquePrepareeXML(kind);
  XMLReadMarkPlacement(im, element, staff, n, &m);
  AjouteMarquePrepareeXML(staff, n, m);
}

// A null text becomes an empty one, and a text longer than the zone is cut so that its terminator
// still fits.
void TexteMarqueXML(MarqueRecord* m, const char* text) {
  std::snprintf(m->zone.texte, sizeof m->zone.texte, "%s", text != nullptr ? text : "");
}

// Returns 0 for a name it doesn't know, which callers take as "skip". trilleAlteration is the code
// worked out in XMLReadNotations: 1 sharp, 3 flat, 0 natural; other codes, such as 2 for no
// accidental, give the plain trill 31. A tremolo whose text isn't 2, 3 or 4 counts as one stroke,
// 51.
int16_t MarqueOrnement(const XMLNode* c, int32_t trilleAlteration) {
  const std::string& e = c->name;
  if (e == "trill-mark") return trilleAlteration == 1 ? 33 : trilleAlteration == 3 ? 32 : trilleAlteration == 0 ? 34 : 31;
  if (e == "turn") return 29;
  if (e == "delayed-turn") return 30;
  if (e == "mordent") return EgalCasseXML(XMLGetAttr(c, "long"), "yes") ? 39 : 37;
  if (e == "inverted-mordent") return EgalCasseXML(XMLGetAttr(c, "long"), "yes") ? 38 : 36;
  if (e == "tremolo") {
    const int32_t t = XMLGetTextInt(c);
    return t == 2 ? 52 : t == 3 ? 53 : t == 4 ? 54 : 51;
  }
  return 0;
}

// The type attribute picks the variant of strong-accent and staccatissimo: "down" must be written
// out, and a missing type gives the upward one (55 or 101). Unknown names give 0, so the caller
// adds nothing.
int16_t MarqueArticulation(const XMLNode* c) {
  const std::string& e = c->name;
  if (e == "accent") return 94;
  if (e == "strong-accent") return EgalXML(XMLGetAttr(c, "type"), "down") ? 56 : 55;
  if (e == "staccato") return 60;
  if (e == "tenuto") return 59;
  if (e == "detached-legato") return 62;
  if (e == "staccatissimo") return EgalXML(XMLGetAttr(c, "type"), "down") ? 102 : 101;
  if (e == "breath-mark") return 95;
  if (e == "caesura") return 96;
  return 0;
}

// Simple names come from the table; a fingering is accepted only as a single character from 0 to
// 5. Fingering "3" gives 22 + 3 = 25 and "0" gives 22, the same kind as open-string. A longer text
// such as "1-2" gives 0 and no mark.
int16_t MarqueTechnique(const XMLNode* c) {
  static const std::pair<const char*, int16_t> kSimples[] = {{"up-bow", 15},   {"down-bow", 44}, {"harmonic", 20},
                                                             {"open-string", 22}, {"thumb-position", 83},
                                                             {"hammer-on", 1}, {"pull-off", 2},   {"bend", 8},
                                                             {"tap", 16}};
  for (const auto& [nom, k] : kSimples)
    if (c->name == nom) return k;
  if (c->name == "fingering") {
    const char* t = XMLGetText(c);
    if (t != nullptr && t[0] >= '0' && t[0] <= '5' && t[1] == 0) return static_cast<int16_t>(22 + (t[0] - '0'));
  }
  return 0;
}

// Handles fret and string apart from the other children, because their meaning depends on the
// staff: on a staff with a tablature table they set the event's position, elsewhere a string
// number becomes a mark and a fret is dropped. The caller must have checked n, since the event is
// indexed directly.
void LitTechnique(const ImportXML* im, XMLNode* technical, PorteeHandle staff, int32_t n) {
  int16_t bend = 0;
  for (XMLNode* c : technical->children()) {
    if (c->name == "fret" || c->name == "string") {
      const int32_t v = XMLGetTextInt(c);
      if (HasStaffTable(staff)) {
        // The tablature position: the line in the high byte, the fret in the low one.
        if (v == XML_NO_INT) continue;
        EvenementRecord& e = acces_evenements::Evts(staff)[n];
        // The position is worked on as an unsigned value so that masking the high byte doesn't
        // involve the sign. Each branch replaces its own byte and keeps the other, so fret and
        // string can come in either order: string 3 with fret 5 gives 0x0200 | 0x05 = 0x0205, the
        // string being stored from 0.
        uint16_t pos = static_cast<uint16_t>(e.secondLink);
        if (c->name == "fret") pos = static_cast<uint16_t>((pos & 0xFF00) | static_cast<uint8_t>(BorneXML(v, 0, 255)));
        else pos = static_cast<uint16_t>((pos & 0x00FF) | (static_cast<uint8_t>(BorneXML(v - 1, 0, 255)) << 8));
        e.secondLink = static_cast<int16_t>(pos);
        continue;
      }
      // A plain staff keeps no fret; a string number is a mark.
      if (c->name == "fret") continue;
      const char* t = XMLGetText(c);
      if (t == nullptr || t[0] == 0) continue;
      // A string number from 0 to 6 has a kind of its own: "3" gives 87 + 3 = 90. Text that starts
      // with anything else, such as a letter, is kept as written in a mark of kind 112.
      if (t[0] >= '0' && t[0] <= '6') {
        if (v != XML_NO_INT && v >= 0 && v <= 6) PoseMarqueXML(im, c, staff, n, static_cast<int16_t>(87 + v));
      } else {
        MarqueRecord m = MarquePrepareeXML(112);
        TexteMarqueXML(&m, t);
        XMLReadMarkPlacement(im, c, staff, n, &m);
        AjouteMarquePrepareeXML(staff, n, m);
      }
    } else {
      const int16_t k = MarqueTechnique(c);
      if (k == 0) continue;
      if (k == 8) {
        // bend-alter is in semitones and is stored in hundredths, so 1.5 becomes 150. Absent
        // numbers come back as a huge float, hence the comparison with 1e20 here and in the rest
        // of the file; the clamp comes before the cast because the target has 16 bits.
        XMLNode* alter = XMLGetChild(c, "bend-alter", 0);
        const float a = alter != nullptr ? XMLGetTextFloat(alter) : XML_NO_FLOAT;
        if (a < 1e20f) bend = static_cast<int16_t>(std::clamp(a * 100.0f, -32768.0f, 32767.0f));
      }
      PoseMarqueXML(im, c, staff, n, k);
    }
    // bend lives outside the loop, so a mark that follows a bend writes the same amount again
    // instead of clearing it. Before any bend has been read the value written is 0.
    if (ObjetPortee* o = GetObjetSymbole(staff, n)) o->param8_10[0] = bend;
  }
}

}  // namespace

// The result -1 leaves the side open: XMLDirectionPosition then chooses above for a staff with
// sung set and below otherwise.
int32_t XMLPlacementCode(const XMLNode* element) {
  const char* p = XMLGetAttr(element, "placement");
  if (EgalXML(p, "below")) return 0;
  if (EgalXML(p, "above")) return 1;
  return -1;
}

// Fills in the side and the offsets of a prepared mark. Without a placement attribute Origin keeps
// what the caller put there, which XMLAddFermata relies on. The event is read without a range
// check, so n must be valid.
void XMLReadMarkPlacement(const ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t n, MarqueRecord* m) {
  const bool bas = (acces_evenements::Evts(staff)[n].flags & EvtHampeBas) != 0;
  const char* p = XMLGetAttr(element, "placement");
  if (p != nullptr) {
    // For an ordinary mark, above is Origin 0 and any other value is 64. With AlongStemDirection
    // set the code depends on the stem: above is 64 with the stem up and 0 with it down, and the
    // other side is the reverse.
    const bool a = m->AlongStemDirection != 0;
    if (std::strcmp(p, "above") == 0) m->Origin = (a && !bas) ? 64 : 0;
    else m->Origin = (!a || bas) ? 64 : 0;
  }
  const double t = XMLGetTenthsScale(im);
  const float rx = XMLGetAttrFloat(element, "relative-x");
  // Tenths are tripled and scaled, then held to the signed byte of the field. At scale 1 a
  // relative-x of 10 gives 30, while 50 would give 150 and is stored as 127.
  if (rx < 1e20f) m->XOffset = static_cast<int8_t>(BorneXML(static_cast<int64_t>(rx * 3.0 * t), -128, 127));
  const float ry = XMLGetAttrFloat(element, "relative-y");
  if (ry < 1e20f) {
    double y = ry;
    // Needs the final Origin, so the placement has to be settled first. The base is moved by 5
    // tenths when the mark's side and the stem combine this way: with Origin 64, stem up, scale 1
    // and relative-y 10, the offset is (10 - 5) * 3 = 15.
    if (m->Origin == 64 && !bas) y -= 5;
    else if (m->Origin == 0 && bas) y += 5;
    m->YOffset = static_cast<int8_t>(BorneXML(static_cast<int64_t>(y * 3.0 * t), -128, 127));
  }
}

// Does its own check of staff and index, so it can be called with an event that was never made;
// nothing is added then.
void XMLAddFermata(const ImportXML* im, XMLNode* fermata, PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= (*staff)->eventCount) return;
  MarqueRecord m = MarquePrepareeXML(49);
  if (EgalXML(XMLGetAttr(fermata, "type"), "inverted")) {
    // The inverted form gets its Origin before the placement is read, so that 64 is merely the
    // default and an explicit placement attribute still overrides it.
    m.Type = 50;
    m.Origin = 64;
  }
  XMLReadMarkPlacement(im, fermata, staff, n, &m);
  AjouteMarquePrepareeXML(staff, n, m);
}

namespace {

// The kinds of child the notations' reading looks for, one bit each.
enum : uint32_t {
  kNotationOrnements = 1u << 0,
  kNotationTechnique = 1u << 1,
  kNotationArticulations = 1u << 2,
  kNotationPoint = 1u << 3,
  kNotationArpege = 1u << 4,
  kNotationAlteration = 1u << 5,
  kNotationAutre = 1u << 6,
  kNotationNolet = 1u << 7,
  kNotationNuance = 1u << 8,
};

// The kinds among the children, in one pass: a kind's own pass runs only when it is there.
uint32_t SortesNotations(XMLNode* notations) {
  struct Sorte {
    std::string_view nom;
    uint32_t bit;
  };
  // dynamics and wedge share one bit because a single loop in XMLReadNotations handles both, in
  // the order they have in the file.
  static constexpr Sorte kSortes[] = {
      {"ornaments", kNotationOrnements},    {"technical", kNotationTechnique},  {"articulations", kNotationArticulations},
      {"fermata", kNotationPoint},          {"arpeggiate", kNotationArpege},    {"accidental-mark", kNotationAlteration},
      {"other-notation", kNotationAutre},   {"tuplet", kNotationNolet},         {"dynamics", kNotationNuance},
      {"wedge", kNotationNuance}};
  uint32_t b = 0;
  for (XMLNode* c : notations->children()) {
    const std::string_view nom(c->name.data(), c->name.size());
    for (const Sorte& k : kSortes)
      if (nom == k.nom) {
        b |= k.bit;
        break;
      }
  }
  return b;
}

}  // namespace

// Adds everything a notations element hangs on event n. The kinds are read in the fixed order of
// the blocks below, not in file order, so marks of different kinds are added in that order too.
// tupletOpen belongs to the caller and changes only when a tuplet has a start or stop type.
void XMLReadNotations(ImportXML* im, XMLNode* notations, PorteeHandle staff, int32_t n, int32_t tick, int32_t divisions,
                      bool* tupletOpen) {
  // Comes before the check of n: ties and slurs are passed on even when there is no event to carry
  // marks.
  XMLReadTiesAndSlurs(im, notations, staff, n, tick, divisions);
  if (staff == nullptr || n < 0 || n >= (*staff)->eventCount) return;
  const uint32_t sortes = SortesNotations(notations);
  if (sortes & kNotationOrnements) {
    for (XMLNode* c : notations->children()) {
      if (c->name != "ornaments") continue;
      // Code 2 stands for a trill without an accidental. The accidental is searched for first
      // because it is a sibling of the trill-mark and may follow it, yet it decides the trill's
      // kind.
      int32_t trille = 2;
      if (XMLNode* am = XMLGetChild(c, "accidental-mark", 0)) {
        const char* t = XMLGetText(am);
        if (EgalXML(t, "sharp")) trille = 1;
        else if (EgalXML(t, "natural")) trille = 0;
        else if (EgalXML(t, "flat")) trille = 3;
        else if (EgalXML(t, "double-sharp") || EgalXML(t, "sharp-sharp")) trille = 4;
        else if (t != nullptr) trille = XMLExtendedAccidentalCode(t);
      }
      // Children that aren't ornaments of their own, such as the accidental-mark read just above,
      // get kind 0 and are passed over.
      for (XMLNode* o : c->children())
        if (const int16_t k = MarqueOrnement(o, trille)) PoseMarqueXML(im, o, staff, n, k);
    }
  }
  if (sortes & kNotationTechnique)
    for (XMLNode* c : notations->children())
      if (c->name == "technical") LitTechnique(im, c, staff, n);
  if (sortes & kNotationArticulations)
    for (XMLNode* c : notations->children())
      if (c->name == "articulations")
        for (XMLNode* a : c->children())
          if (const int16_t k = MarqueArticulation(a)) PoseMarqueXML(im, a, staff, n, k);
  if (sortes & kNotationPoint)
    for (XMLNode* c : notations->children())
      if (c->name == "fermata") XMLAddFermata(im, c, staff, n);
  if (sortes & kNotationArpege) {
    for (XMLNode* c : notations->children()) {
      if (c->name != "arpeggiate") continue;
      im->arpeggioPlaced = true;
      PoseMarqueXML(im, c, staff, n, 98);
      if (ObjetPortee* o = GetObjetSymbole(staff, n)) {
        // Two fields keep "no direction given" apart from "up": with the attribute absent both are
        // 0. When it is present, "up" in any letter case gives an ascending sign and other values
        // a descending one.
        const char* d = XMLGetAttr(c, "direction");
        o->arpegeSensDonne = d != nullptr ? 1 : 0;
        o->arpegeDescendant = d == nullptr ? 0 : EgalCasseXML(d, "up") ? 0 : 1;
      }
    }
  }
  if (sortes & kNotationAlteration) {
    for (XMLNode* c : notations->children()) {
      // Only accidentals placed directly under notations come here. Those inside ornaments have
      // already chosen the kind of the trill.
      if (c->name != "accidental-mark") continue;
      MarqueRecord m = MarquePrepareeXML(99);
      const char* t = XMLGetText(c);
      const char* signe = "";
      if (EgalXML(t, "sharp")) signe = "#";
      else if (EgalXML(t, "natural")) signe = "n";
      else if (EgalXML(t, "flat")) signe = "b";
      else if (t != nullptr && !EgalXML(t, "double-sharp") && !EgalXML(t, "sharp-sharp")) {
        // Names outside the basic ones are turned into a code and mapped back to the three signs
        // that can be shown: 1 is "#", 3 is "b" and 0 is "n". Other codes leave the text empty.
        const int32_t code = XMLExtendedAccidentalCode(t);
        signe = code == 1 ? "#" : code == 3 ? "b" : code == 0 ? "n" : "";
      }
      TexteMarqueXML(&m, signe);
      XMLReadMarkPlacement(im, c, staff, n, &m);
      AjouteMarquePrepareeXML(staff, n, m);
    }
  }
  if (sortes & kNotationAutre) {
    for (XMLNode* c : notations->children()) {
      if (c->name != "other-notation") continue;
      MarqueRecord m = MarquePrepareeXML(99);
      FormatTexteXML f;
      RGBColor couleur{0, 0, 0};
      float rotation = 0;
      // The format starts from the score's word font, so an element without font attributes looks
      // like the other words. Size and style are then narrowed to the small fields of the mark,
      // the size being clamped to 0 to 255.
      XMLReadTextFormatEx(c, &im->wordFont, &f, &couleur, &rotation);
      m.police = static_cast<int16_t>(f.font);
      m.Size = static_cast<uint8_t>(BorneXML(f.size, 0, 255));
      m.Face = static_cast<int8_t>(f.style);
      const char* col = XMLGetAttr(c, "color");
      // The color index is set only for the "#RRGGBB" and "#AARRGGBB" lengths, 7 and 9 characters.
      // In other cases Color keeps the 0 of the prepared record instead of an index computed for
      // black.
      if (col != nullptr && col[0] == '#' && (std::strlen(col) == 7 || std::strlen(col) == 9)) m.Color = RGBToIndex(&couleur);
      m.Rotation = static_cast<int16_t>(rotation);
      TexteMarqueXML(&m, XMLGetText(c));
      XMLReadMarkPlacement(im, c, staff, n, &m);
      AjouteMarquePrepareeXML(staff, n, m);
    }
  }
  if (XMLNode* t = sortes & kNotationNolet ? XMLGetChild(notations, "tuplet", 0) : nullptr) {
    // Of the two bits in 0x06, 0x02 is a straight bracket and 0x04 another shape. A bracket that
    // isn't "yes", including an absent attribute, clears both, and the other flags of the byte are
    // kept.
    uint8_t& bits = acces_evenements::Evts(staff)[n].rest[champs_evenement::kTupletDrapeaux];
    const char* bracket = XMLGetAttr(t, "bracket");
    if (!EgalXML(bracket, "yes")) {
      bits &= static_cast<uint8_t>(~0x06);
    } else {
      const char* forme = XMLGetAttr(t, "line-shape");
      bits |= (forme == nullptr || std::strcmp(forme, "straight") == 0) ? 0x02 : 0x04;
    }
    const char* type = XMLGetAttr(t, "type");
    if (EgalXML(type, "start")) *tupletOpen = true;
    else if (EgalXML(type, "stop")) *tupletOpen = false;
  }
  if (sortes & kNotationNuance) {
    for (XMLNode* c : notations->children()) {
      // The event's own start is used here, not the tick passed in, so a dynamic or hairpin is
      // tied to where the note really stands in the staff.
      if (c->name == "dynamics")
        XMLAddDynamics(im, c, staff, GetDebutEvenement(staff, n), n, divisions, XMLPlacementCode(c));
      else if (c->name == "wedge")
        XMLAddWedge(im, c, staff, GetDebutEvenement(staff, n), n, divisions, XMLPlacementCode(c));
    }
  }
}

// Collects the begin, continue and end of a beam as pending entries 0, 1 and 2 under one key, and
// builds the beam when the end arrives. Other texts, such as the hooks, add nothing. The 0x40 flag
// is set for any beam element, even one whose note has no event.
void XMLReadBeam(ImportXML* im, XMLNode* beam, int32_t part, XMLNode* note, const XMLNode* voice, PorteeHandle staff,
                 int32_t n) {
  im->flags |= 0x40;
  if (staff == nullptr || n < 0 || n >= (*staff)->eventCount) return;
  const int32_t v = XMLGetTextInt(voice);
  // Voices are numbered from 1 in the file and from 0 here. A missing voice counts as the first,
  // and a number beyond kMaxVoix is held to the last one.
  const int32_t voix = v == XML_NO_INT ? 0 : BorneXML(v, 1, kMaxVoix) - 1;
  const char* number = XMLGetAttr(beam, "number");
  // The key keeps beams of different parts, voices and levels apart while they are open at the
  // same time. Part 2, first voice, beam number 1 gives "2-0-1".
  char cle[256];
  {
    // "part-voice-number", as a formatted key would read.
    char* fin = std::to_chars(cle, cle + 24, part).ptr;
    *fin++ = '-';
    fin = std::to_chars(fin, fin + 12, voix).ptr;
    *fin++ = '-';
    XMLCopieNom(fin, sizeof cle - static_cast<size_t>(fin - cle), number);
  }
  const EvenementRecord ev = acces_evenements::Evts(staff)[n];
  const int32_t tick = GetDebutEvenement(staff, n);
  int32_t divisions = XMLGetAttrInt(note, "curdiv");
  // Without a usable curdiv on the note the entry gets 8, so the divisions stored are always
  // positive.
  if (divisions == XML_NO_INT || divisions <= 0) divisions = 8;
  const char* t = XMLGetText(beam);
  // A beam element without text is treated as a beginning. Entries left under the same key belong
  // to a beam that never ended; they are dropped first, or the end of the new beam would gather
  // their notes as well.
  if (t == nullptr || std::strcmp(t, "begin") == 0) {
    if (XMLPeekPending(im, kListeLigatures, nullptr, -2, cle, nullptr)) {
      XMLWarn("Malformed/nested beam", beam);
      while (XMLPopPending(im, kListeLigatures, nullptr, -2, cle, nullptr)) {
      }
    }
    XMLPushPending(im, kListeLigatures, 0, beam, staff, divisions, tick, &ev, cle);
  } else if (std::strcmp(t, "continue") == 0) {
    // A continuation without a start is reported but still kept, so the notes that follow can be
    // joined at the end.
    if (!XMLPeekPending(im, kListeLigatures, nullptr, -2, cle, nullptr)) XMLWarn("Beam continue w/out start", beam);
    XMLPushPending(im, kListeLigatures, 1, beam, staff, divisions, tick, &ev, cle);
  } else if (std::strcmp(t, "end") == 0) {
    // The last note has to be pending before the beam is resolved, because XMLResolveBeam is given
    // just the key and finds the notes through it.
    XMLPushPending(im, kListeLigatures, 2, beam, staff, divisions, tick, &ev, cle);
    XMLResolveBeam(im, cle);
  }
}

// Accepts six or eight digits with or without the leading "#". When it returns false *out is
// untouched, so callers give the color a default beforehand.
bool XMLParseColor(const char* text, RGBColor* out) {
  if (text == nullptr) return false;
  if (text[0] == '#') ++text;
  const size_t n = std::strlen(text);
  if (n != 6 && n != 8) return false;
  // In the eight-digit form the first pair is the opacity; it is skipped and the last six digits
  // are read.
  const char* p = n == 8 ? text + 2 : text;
  auto chiffre = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
  };
  uint16_t v[3];
  // Multiplying by 257 spreads an 8-bit level over 16 bits so that both ends match: 255 becomes
  // 65535 and 128 becomes 32896. A character that isn't a hexadecimal digit counts as 0.
  for (int k = 0; k < 3; ++k) v[k] = static_cast<uint16_t>((chiffre(p[2 * k]) * 16 + chiffre(p[2 * k + 1])) * 257);
  out->red = v[0];
  out->green = v[1];
  out->blue = v[2];
  return true;
}

// Besides reading the format this leaves the font and size selected in the current port, which
// GetFontInfo needs in order to measure the right face. The size returned, at least 1, is the one
// to draw with, as f keeps the size as read.
int16_t XMLChoisitFormatMots(const ImportXML* im, XMLNode* element, FormatTexteXML* f, float* rotation, FontInfo* info) {
  XMLReadTextFormatEx(element, &im->wordFont, f, nullptr, rotation);
  const int16_t taille = std::max<int16_t>(f->size, 1);
  TextFont(static_cast<int16_t>(f->font));
  TextSize(taille);
  GetFontInfo(info);
  return taille;
}

// Reads the text attributes shared by words, credits and other notations. An attribute that is
// present always wins over defaut, and defaut may be null. color and rotation are optional
// outputs; color is written only when the element gives a readable one, so the caller sets its
// starting value.
void XMLReadTextFormatEx(XMLNode* e, const PoliceXML* defaut, FormatTexteXML* out, RGBColor* color, float* rotation) {
  // Horizontal codes are 0 left, 1 center and -1 right. XMLCreditAlign and the alignment byte of a
  // credit rely on these values.
  auto code = [](const char* v) -> int16_t { return EgalXML(v, "center") ? 1 : EgalXML(v, "right") ? -1 : 0; };
  const char* justify = XMLGetAttr(e, "justify");
  out->justify = code(justify);
  const char* halign = XMLGetAttr(e, "halign");
  // An absent or unknown halign follows justify, so a text that is only justified to the right is
  // also anchored by its right edge.
  out->halign = (EgalXML(halign, "left") || EgalXML(halign, "center") || EgalXML(halign, "right")) ? code(halign) : out->justify;
  const char* valign = XMLGetAttr(e, "valign");
  out->valign = valign == nullptr            ? 0
                : EgalXML(valign, "top")      ? 0
                : EgalXML(valign, "middle")   ? 1
                : EgalXML(valign, "baseline") ? 3
                                              : 2;
  const char* familles = XMLGetAttr(e, "font-family");
  if (familles == nullptr) {
    out->font = defaut != nullptr ? defaut->font : 20;
  } else {
    // With a list of families the first usable name wins, and the default font isn't consulted.
    // "Foo, sans-serif" with no font Foo installed moves on to the second name and gives 13; if no
    // name fits, 20 remains.
    out->font = 20;
    std::string liste(familles);
    size_t debut = 0;
    // The comparison with <= lets a list that ends with a comma reach an empty last name, which
    // stops the search. After a normal last name debut is size + 1 and the loop ends.
    while (debut <= liste.size()) {
      size_t fin = liste.find(',', debut);
      if (fin == std::string::npos) fin = liste.size();
      std::string nom = liste.substr(debut, fin - debut);
      const size_t a = nom.find_first_not_of(" \t"), b = nom.find_last_not_of(" \t");
      nom = a == std::string::npos ? std::string() : nom.substr(a, b - a + 1);
      if (nom.empty()) break;
      int16_t numero = 0;
      if (EgalCasseXML(nom.c_str(), "serif")) {
        out->font = 20;
        break;
      }
      if (EgalCasseXML(nom.c_str(), "sans-serif")) {
        out->font = 13;
        break;
      }
      if (GetFNumExact(nom.c_str(), &numero)) {
        out->font = static_cast<uint16_t>(numero);
        break;
      }
      debut = fin + 1;
    }
  }
  // Bit 128 is set in every style, 1 is bold and 2 is italic. An attribute that is present decides
  // even when its value is "normal", which is how a text gets out of an italic or bold default.
  uint16_t style = 128;
  const char* fs = XMLGetAttr(e, "font-style");
  if (fs != nullptr) {
    if (std::strcmp(fs, "italic") == 0) style |= 2;
  } else if (defaut != nullptr) {
    style |= defaut->style & 2;
  }
  const char* fw = XMLGetAttr(e, "font-weight");
  if (fw != nullptr) {
    if (std::strcmp(fw, "bold") == 0) style |= 1;
  } else if (defaut != nullptr) {
    style |= defaut->style & 1;
  }
  out->style = style;
  const char* taille = XMLGetAttr(e, "font-size");
  // Three cases: no attribute takes the default size or 8, a number keeps its whole part ("12.5"
  // gives 12), and a named size such as "large" gives 9.
  if (taille == nullptr) {
    out->size = defaut != nullptr ? defaut->size : 8;
  } else if (taille[0] >= '0' && taille[0] <= '9') {
    int64_t v = 0;
    // The cap is applied at each digit, so even a very long run of digits can't overflow before
    // the value is narrowed to 16 bits.
    for (const char* c = taille; *c >= '0' && *c <= '9'; ++c) v = std::min<int64_t>(v * 10 + (*c - '0'), 32767);
    out->size = static_cast<int16_t>(v);
  } else {
    out->size = 9;
  }
  if (color != nullptr) {
    const char* c = XMLGetAttr(e, "color");
    if (c != nullptr && c[0] == '#') XMLParseColor(c, color);
  }
  if (rotation != nullptr) {
    // Brings the angle into one positive turn: -90 becomes 270 and 450 becomes 90. Without the
    // attribute the rotation is 0.
    const float r = XMLGetAttrFloat(e, "rotation");
    *rotation = r < 1e20f ? std::fmod(r, 360.0f) : 0.0f;
    if (*rotation < 0) *rotation += 360.0f;
  }
}

void XMLReadTextFormat(XMLNode* element, PoliceXML* out) {
  FormatTexteXML f;
  // No default font is passed, so an element without attributes gives font 20, size 8 and style
  // 128.
  XMLReadTextFormatEx(element, nullptr, &f, nullptr, nullptr);
  out->font = f.font;
  out->style = f.style;
  out->size = f.size;
}

// Turns an element's attributes into a place: *x in ticks, *y in eighths of a staff space growing
// downwards, and *shift, if asked for, in points. HauteurNuance then turns *y into the staff's own
// units. note is -1 when the element hangs on a direction and not on a note.
void XMLDirectionPosition(const ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t note, int32_t tick,
                          int32_t divisions, int32_t* x, int32_t* y, int32_t placement, int32_t* shift) {
  // Without heights from the file the line is 2 above or -6 below. The formula further down makes
  // these y = -(2 + 4) * 8 = -48 and y = -(-6 + 4) * 8 = 16.
  const double base = (placement == 1 || (placement == -1 && (*staff)->sung != 0)) ? 2.0 : -6.0;
  double line = base;
  const float relatifY = XMLGetAttrFloat(element, "relative-y");
  const float defautY = XMLGetAttrFloat(element, "default-y");
  // relative-y takes precedence over default-y. It counts from the note when there is one, else
  // from the default line; default-y replaces the line altogether. Both are in tenths of a space,
  // hence the 0.1.
  if (relatifY < 1e20f) {
    line = relatifY * 0.1 + (note >= 0 ? XMLNoteStaffStep(staff, note) : base);
  } else if (defautY < 1e20f) {
    line = defautY * 0.1;
  }
  *y = static_cast<int32_t>(std::clamp(-(line + 4.0) * 8.0, -1e9, 1e9));
  // The offset belongs to the direction, two levels above a child of direction-type, while a
  // harmony holds its own. Elements in other places, such as dynamics inside notations, have none.
  XMLNode* offset = nullptr;
  if (element->parent() != nullptr && element->parent()->name == "direction-type" && element->parent()->parent() != nullptr)
    offset = XMLGetChild(element->parent()->parent(), "offset", 0);
  else if (element->name == "harmony")
    offset = XMLGetChild(element, "offset", 0);
  double t = tick;
  if (offset != nullptr && divisions > 0) {
    const float o = XMLGetTextFloat(offset);
    // Offsets count in divisions of a quarter note, which is 40320 ticks here: with 4 divisions an
    // offset of 2 moves the element by 20160. The later clamp keeps a negative offset from going
    // before the start of the score.
    if (o < 1e20f) t += o * 40320.0 / divisions;
  }
  *x = static_cast<int32_t>(std::clamp(t, 0.0, 2e9));
  if (shift != nullptr) {
    const float relatifX = XMLGetAttrFloat(element, "relative-x");
    *shift = relatifX < 1e20f ? static_cast<int32_t>(std::clamp(relatifX * 0.6 * XMLStaffScale(im, staff), -32000.0, 32000.0)) : 0;
  }
}

namespace {

// Unlike XMLPlacementCode this takes a fallback, so that a child of a direction inherits the side
// of the direction unless it has its own.
int32_t PlacementXML(const XMLNode* node, int32_t defaut) {
  const char* p = XMLGetAttr(node, "placement");
  if (p != nullptr && std::strcmp(p, "below") == 0) return 0;
  if (p != nullptr && std::strcmp(p, "above") == 0) return 1;
  return defaut;
}

// A height in eighths of a staff space from four spaces below the middle line (growing
// downwards), as the staff's dynamics keep it: points from its base line.
int32_t HauteurNuance(PorteeHandle staff, int32_t y) {
  // For five lines spaced 6 points the zero is (4 - 2) * 6 = 12. The default y of -48 then gives
  // 12 - 36 = -24 and the default 16 gives 12 + 12 = 24, so both sides are equally far from the
  // base line. A staff without lines counts as one with a single line.
  const double interligne = (*staff)->lineSpacing;
  const double zero = (4.0 - std::max<int16_t>((*staff)->lineCount - 1, 0) / 2.0) * interligne;
  return static_cast<int32_t>(std::lround(std::clamp(zero + y / 8.0 * interligne, -1e6, 1e6)));
}

// out must already be terminated. What doesn't fit in room is cut off with space kept for the
// terminator, and a full buffer stays as it is.
void AjouteTexte(char* out, size_t room, const char* more) {
  const size_t n = std::strlen(out);
  if (n + 1 < room) std::strncat(out, more, room - n - 1);
}

}  // namespace

int32_t XMLTextHeight(PorteeHandle staff, int32_t y) { return HauteurNuance(staff, y); }

namespace {

ActionMesure* ActionImport(PartitionHandle score, int32_t index) {
  // Accepts any index, including the -1 of a failed addition, and answers null for one outside the
  // table. The pointer reaches into the block of a handle, so the callers keep the index and fetch
  // the pointer again after adding an action.
  if (index < 0 || index >= NbActions(score)) return nullptr;
  return reinterpret_cast<ActionMesure*>(*(*score)->barActions) + index;
}

// The bar actions of a direction's `sound`: signs, jumps and their targets, in the order of
// the table; the index of the last one made, -1 when none.
int32_t ActionsSon(ImportXML* im, XMLNode* sound, int32_t tick) {
  PartitionHandle score = im->score;
  struct Signe {
    const char* attribut;
    int32_t modele;
    const char* prefixe;
  };
  static const Signe kSignes[] = {{"segno", 11, "SEGN"},    {"coda", 12, "CODA"}, {"dalsegno", 16, "SEGN"},
                                  {"tocoda", 14, "CODA"},   {"dacapo", 15, "CAPO"}, {"fine", 13, "FINE"}};
  int32_t derniere = -1;
  // True only while the attribute just handled was a segno. A coda that directly follows it in the
  // table writes into the same action, so the two attributes together leave one action.
  bool segnoAvant = false;
  for (const Signe& sg : kSignes) {
    const char* valeur = XMLGetAttr(sound, sg.attribut);
    if (valeur == nullptr) continue;
    const bool coda = std::strcmp(sg.attribut, "coda") == 0;
    int32_t i = -1;
    if (coda && segnoAvant) {
      i = derniere;
    } else {
      i = AjouteActionMesureATemps(score, sg.modele, tick, false);
    }
    segnoAvant = false;
    ActionMesure* a = ActionImport(score, i);
    if (a == nullptr) continue;
    a->Text[0] = 0;
    // The label in the file becomes a number, which ties a jump to its sign: segno and dalsegno
    // share one prefix, coda and tocoda another, so equal labels are looked up under the same
    // prefix.
    a->ActionParameter = static_cast<int16_t>(std::clamp(XMLLabelOrdinal(sg.prefixe, valeur), 0, 32767));
    if (sg.modele == 11) {
      a->Action = 7;
      segnoAvant = true;
    } else if (coda) {
      a->Action = 8;
    } else if (sg.modele == 16) {
      a->ActionActivation = 2;
    }
    derniere = i;
  }
  // time-only applies to the last action made by this sound. If none was made, ActionImport
  // answers null and the attribute has no effect.
  const int32_t fois = XMLGetAttrInt(sound, "time-only");
  if (ActionMesure* a = ActionImport(score, derniere); a != nullptr && fois != XML_NO_INT) {
    a->TriggerType = 2;
    a->TriggerParameter = static_cast<int16_t>(std::clamp(fois, -32768, 32767));
  }
  return derniere;
}

// A segno or coda sign of a direction: on the action its `sound` made, else on a new one.
void SigneDirection(ImportXML* im, int32_t* action, int32_t modele, int32_t tick) {
  // A new action's index is stored back through the pointer, so later signs or words of the same
  // direction act on it instead of making another.
  if (ActionImport(im->score, *action) == nullptr) {
    *action = AjouteActionMesureATemps(im->score, modele, tick, false);
    if (ActionMesure* a = ActionImport(im->score, *action)) a->Text[0] = 0;
  }
  ActionMesure* a = ActionImport(im->score, *action);
  if (a == nullptr) return;
  // "$S" and "$C" are the codes for the two signs, and "$N" is added when the action has a number:
  // a coda with parameter 2 is labelled "$C$N", one with parameter 0 just "$C".
  const char* signe = modele == 11 ? "$S" : "$C";
  char texte[8];
  std::snprintf(texte, sizeof texte, "%s%s", signe, a->ActionParameter != 0 ? "$N" : "");
  XMLCopyUtf8(a->Text, sizeof a->Text, texte);
}

// Words naming the action of the direction's `sound`: its label, and for a Da Capo or Dal
// Segno the target it names.
void MotsAction(ActionMesure* a, const char* texte) {
  XMLCopyUtf8(a->Text, sizeof a->Text, texte);
  // Only actions 3 and 5 take a target from their words. "fine" is looked for first: "D.C. al
  // Fine" gives 2 and "D.S. al Coda" gives 1, while words naming neither leave the activation as
  // it was.
  if (a->Action != 3 && a->Action != 5) return;
  if (StrFindNoCaseNoAccent(texte, "fine") != nullptr) a->ActionActivation = 2;
  else if (StrFindNoCaseNoAccent(texte, "coda") != nullptr) a->ActionActivation = 1;
}

}  // namespace

void XMLAddRehearsal(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick) {
  (void)staff;
  const char* texte = XMLGetText(element);
  if (texte == nullptr || texte[0] == 0) return;
  PartitionHandle score = im->score;
  // A mark belongs to a whole bar, so its tick is only used to find the bar. A tick outside the
  // score's bars adds nothing.
  const int32_t bar = GetMesureAtTemps(score, tick);
  if (bar < 0 || bar >= (*score)->measureCount) return;
  // Marks numbered and shown with the file's own texts.
  (*score)->textMarks.automatique = 1;
  (*score)->textMarks.mode = 'N';
  const int32_t i = AjouteCible(score, static_cast<int16_t>(bar), "");
  if (i < 0) return;
  // The name has to be written before the sort, since i points at the new target only until
  // TrieCibles reorders the table. The bars are marked and the texts renumbered afterwards, from
  // the sorted table.
  CopieNomCible(CiblesSaut(score)[i].nom, texte);
  TrieCibles(score);
  MarqueMesuresCibles(score);
  (*score)->targetsChanged = 1;
  RenumeroteMarquesTexte(im->doc);
}

namespace {

// The beat units of a metronome, each with its dots (the first two kept).
struct UnitesMetronome {
  XMLNode* premier = nullptr;
  int32_t n = 0;
  int32_t ticks[2] = {0, 0};
};

// Stops at the per-minute figure, at metronome-note or at a third unit. A null metronome gives an
// empty result with n at 0, so the caller needs no separate case.
UnitesMetronome UnitesDuMetronome(XMLNode* metronome) {
  UnitesMetronome u;
  if (metronome == nullptr) return u;
  int32_t point = 0;  // the next dot's length
  for (XMLNode* c : metronome->children()) {
    if (c->name == "beat-unit") {
      if (u.premier == nullptr) u.premier = c;
      if (u.n == 2) break;
      u.ticks[u.n] = XMLNoteTypeTicks(XMLGetText(c));
      // Each dot adds half of what was added before it. A unit of 40320 gets 20160 for the first
      // dot, 60480 in all, and 10080 for the second, 70560 in all.
      point = u.ticks[u.n] / 2;
      ++u.n;
    } else if (c->name == "beat-unit-dot" && u.n > 0) {
      u.ticks[u.n - 1] += point;
      point /= 2;
    } else if (c->name == "per-minute" || c->name == "metronome-note") {
      break;
    }
  }
  return u;
}

// The speed (ticks a minute) of the latest tempo mark placed at or before the tick, else the
// score's tempo in quarters.
double VitesseEnVigueur(const ImportXML* im, int32_t tick) {
  // Speeds are kept in ticks a minute so that marks with different beat units can be compared: 120
  // quarters are 120 * 40320 = 4838400. The marks needn't be sorted, because the whole list is
  // scanned, and of two at the same tick the later entry wins.
  double v = std::max<int32_t>((*im->score)->tempo, 1) * 40320.0;
  int32_t debut = -1;
  for (const auto& [t, vitesse] : im->tempoMarks)
    if (t <= tick && t >= debut) debut = t, v = vitesse;
  return v;
}

}  // namespace

// Works in stages. A first pass finds the staff, voice, sound and tempo; the sound's actions are
// made next; then each direction-type child is placed; the tempo mark comes last, when all the
// words are known. Words become part of the tempo mark if there is a tempo, else the label of the
// action, else a text of their own.
void XMLApplyDirection(ImportXML* im, const XMLEventRecord& ev) {
  XMLNode* d = ev.element;
  // The tempo element: the last metronome, else a sound with a tempo; the first staff, voice
  // and sound, in the same pass.
  XMLNode* tempoElement = nullptr;
  XMLNode* metronome = nullptr;
  XMLNode* premiers[3] = {nullptr, nullptr, nullptr};
  float soundTempo = XML_NO_FLOAT;
  for (XMLNode* c : d->children()) {
    if (c->name == "sound") {
      if (premiers[2] == nullptr) premiers[2] = c;
      const float t = XMLGetAttrFloat(c, "tempo");
      if (t < 1e20f) {
        soundTempo = t;
        tempoElement = c;
      }
    } else if (c->name == "direction-type") {
      // A later metronome replaces an earlier one, whereas staff, voice and sound keep their first
      // occurrence.
      for (XMLNode* k : c->children())
        if (k->name == "metronome") metronome = k;
    } else if (c->name == "staff" || c->name == "voice") {
      XMLNode*& premier = premiers[c->name == "staff" ? 0 : 1];
      if (premier == nullptr) premier = c;
    }
  }
  const int32_t staffNo = XMLGetTextInt(premiers[0]);
  const int32_t voiceNo = XMLGetTextInt(premiers[1]);
  // Staff and voice are numbered from 1 in the file and from 0 here; absent or smaller numbers
  // give the first.
  PorteeHandle staff = XMLFindStaff(im, ev.part, staffNo == XML_NO_INT ? 0 : std::max(staffNo, 1) - 1,
                                    voiceNo == XML_NO_INT ? 0 : std::max(voiceNo, 1) - 1, -1);
  if (staff == nullptr) return;
  const int32_t placement = PlacementXML(d, -1);
  const int32_t tick = im->barNumbers[static_cast<size_t>(ev.measure)].startTick + ev.position;
  if (metronome != nullptr) tempoElement = metronome;
  int32_t action = -1;
  // Has to run before the children are read, because the segno, coda and words branches attach
  // themselves to the action made here.
  if (XMLNode* sound = premiers[2]) action = ActionsSon(im, sound, tick);
  int32_t placementResolue = 0;
  std::vector<const char*> words;
  for (XMLNode* c : d->children()) {
    if (c->name != "direction-type") continue;
    for (XMLNode* k : c->children()) {
      // The child's own placement wins over that of the direction. placementResolue keeps the side
      // of the last child that set it, and the tempo mark takes that side.
      const int32_t p = PlacementXML(k, placement);
      if (k->name == "metronome") {
        placementResolue = p;
      } else if (k->name == "dynamics") {
        placementResolue = p;
        XMLAddDynamics(im, k, staff, tick, -1, ev.divisions, p);
      } else if (k->name == "wedge") {
        placementResolue = p;
        XMLAddWedge(im, k, staff, tick, -1, ev.divisions, p);
      } else if (k->name == "pedal") {
        placementResolue = p;
        XMLAddPedal(im, k, staff, tick, -1, ev.divisions, p);
      } else if (k->name == "octave-shift") {
        placementResolue = p;
        XMLAddOctaveShift(im, k, staff, tick, -1, ev.divisions, p);
      } else if (k->name == "words") {
        placementResolue = p;
        if (tempoElement != nullptr) {
          const char* t = XMLGetText(k);
          if (t != nullptr) words.push_back(t);
        } else if (ActionMesure* a = ActionImport(im->score, action)) {
          if (const char* t = XMLGetText(k)) MotsAction(a, t);
        } else {
          XMLAddWords(im, k, staff, tick, -1, ev.divisions, p);
        }
      } else if (k->name == "rehearsal") {
        XMLAddRehearsal(im, k, staff, tick);
      } else if (k->name == "segno") {
        SigneDirection(im, &action, 11, tick);
      } else if (k->name == "coda") {
        SigneDirection(im, &action, 12, tick);
      } else if (k->name == "image") {
        XMLImportDirectionImage(im, k, staff, tick, ev.divisions, p);
      }
    }
  }
  if (tempoElement == nullptr) return;
  int32_t x = 0, y = 0, shift = 0;
  XMLDirectionPosition(im, tempoElement, staff, -1, tick, ev.divisions, &x, &y, placementResolue, &shift);
  const int16_t i = AjouteNuance(staff);
  if (i < 0) return;
  NuanceRecord* m = GetNuance(staff, i);
  InitNuance(m, 22);
  m->AreaLeft = x;
  m->AreaRight = x + 20160;
  // The box is as tall as the text it shows, whose base line lies an ascent below its top.
  // Above the staff, without a height from the file, it stands a space clear of the staff's
  // top line (standing on it, the note of "quarter = 120" sits on the line and the notes).
  // Below, it hangs from its line.
  int32_t largeur = 0, hauteurTexte = 0;
  // The style is copied out before it is measured, and the mark is looked up again after the call
  // instead of trusting the earlier pointer.
  const TextStyleRecord style = m->titleStyle;
  MesureTexteStyleRecord("= 120", 5, &style, &largeur, &hauteurTexte, 0);
  m = GetNuance(staff, i);
  const int32_t ecart = (*staff)->lineSpacing;
  // The box is never lower than two staff spaces, even for a small text.
  const int32_t hauteur = std::max(hauteurTexte, 2 * ecart);
  const bool sansHauteur = XMLGetAttrFloat(tempoElement, "default-y") >= 1e20f &&
                           XMLGetAttrFloat(tempoElement, "relative-y") >= 1e20f;
  // Above the staff the bottom edge is fixed and the box grows upwards. The 8 subtracted without a
  // height from the file is one staff space in eighths. Below the staff it is the top edge that is
  // fixed.
  if (placementResolue == 1) {
    m->AreaBottom = HauteurNuance(staff, sansHauteur ? y - 8 : y);
    m->AreaTop = m->AreaBottom - hauteur;
  } else {
    m->AreaTop = HauteurNuance(staff, y);
    m->AreaBottom = m->AreaTop + hauteur;
  }
  m->LeftPixelOffset = m->RightPixelOffset = static_cast<int16_t>(shift);
  m->IsPrinted = 1;
  m->EchelleNuance = 100;
  const UnitesMetronome unites = UnitesDuMetronome(metronome);
  XMLNode* beatUnit = unites.premier;
  // Without a readable beat unit the tempo counts in quarters, 40320 ticks.
  int32_t unite = unites.n > 0 && unites.ticks[0] > 0 ? unites.ticks[0] : 40320;
  float tempo = XML_NO_FLOAT;
  if (metronome != nullptr) tempo = XMLGetTextFloat(XMLGetChild(metronome, "per-minute", 0));
  if (unites.n >= 2 && unites.ticks[0] > 0 && unites.ticks[1] > 0 && tempo >= 1e20f) {
    // A metric modulation: the second unit now lasts what the first lasted; the mark gives the
    // second unit its beats a minute.
    unite = unites.ticks[1];
    // A sound tempo is already in quarters a minute and wins. Otherwise, at 120 quarters (4838400
    // ticks a minute) with a dotted quarter of 60480 equal to a quarter of 40320, the new speed is
    // 40320 * 4838400 / 60480 = 3225600, and dividing by 40320 gives 80 quarters a minute.
    const double vitesse = soundTempo < 1e20f ? soundTempo * 40320.0 : unites.ticks[1] * VitesseEnVigueur(im, tick) / unites.ticks[0];
    tempo = static_cast<float>(vitesse / unite);
  }
  m->TempoReferenceNote = unite;
  // The sound's tempo steps in when the metronome gives no figure, or when there are only words to
  // show.
  if (tempo >= 1e20f || (beatUnit == nullptr && !words.empty() && soundTempo < 1e20f)) tempo = soundTempo;
  SetTempoCentiemes(m, tempo < 1e20f ? tempo : 0.0f);
  // Only a known, positive tempo is recorded, in ticks a minute, for VitesseEnVigueur to find at a
  // later modulation. Directions must therefore be applied before those that depend on them.
  if (tempo < 1e20f && tempo > 0) im->tempoMarks.emplace_back(tick, static_cast<double>(tempo) * unite);
  // Text: the first words before the figure, the last later one after it.
  char text[kTailleTitreNuance] = {};
  const char* avant = words.empty() ? nullptr : words.front();
  const char* apres = words.size() > 1 ? words.back() : nullptr;
  // "$T" stands for the tempo figure within the title. "Allegro" with a metronome gives "Allegro
  // $T"; a sound tempo with words but no beat unit shows just the words, and a tempo without words
  // shows just the figure. Of several words only the first and the last are used.
  if (beatUnit != nullptr || words.empty()) {
    if (avant != nullptr) {
      AjouteTexte(text, sizeof text, avant);
      AjouteTexte(text, sizeof text, " ");
    }
    AjouteTexte(text, sizeof text, "$T");
    if (apres != nullptr) {
      AjouteTexte(text, sizeof text, " ");
      AjouteTexte(text, sizeof text, apres);
    }
  } else {
    AjouteTexte(text, sizeof text, avant);
    AjouteTexte(text, sizeof text, " ");
    if (apres != nullptr) {
      AjouteTexte(text, sizeof text, " ");
      AjouteTexte(text, sizeof text, apres);
    }
  }
  SetTitreNuance(m, text);
}

namespace {

struct NomNuanceXML {
  const char* nom;
  int32_t kind;
};
constexpr NomNuanceXML kNomsNuances[] = {
    {"ppp", 3},     {"pp", 4},     {"p", 5},      {"mp", 6},     {"mf", 7},      {"f", 8},     {"ff", 9},
    {"fff", 10},    {"sf", 11},    {"fz", 12},    {"fp", 13},    {"fpp", 14},    {"sfz", 15},  {"sffz", 16},
    {"sfpp", 17},   {"sfp", 25},   {"pppppp", 26}, {"ppppp", 27}, {"pppp", 28},   {"ffffff", 29}, {"fffff", 30},
    {"ffff", 31},   {"rf", 32},    {"rfz", 33},
};

// The four kinds are 18 and 20 for type "down" over one and two octaves, 19 and 21 for "up".
// XMLApplyOctaveShifts decodes the same numbers, so the two must change together. A size other
// than 15 counts as one octave.
int32_t TypeOctaveXML(XMLNode* start) {
  const bool haut = EgalXML(XMLGetAttr(start, "type"), "up");
  const bool quinze = XMLGetAttrInt(start, "size") == 15;
  return haut ? (quinze ? 21 : 19) : (quinze ? 20 : 18);
}

// An open span (wedge or octave shift) of the element closed by it, with the warning when none.
bool FermeSpanXML(ImportXML* im, int32_t list, XMLNode* element, PorteeHandle staff, const char* message,
                  XMLPendingRecord* out) {
  // The search is limited to the staff as well as the number, so a stop can't close a span opened
  // with the same number on another staff.
  const char* number = XMLGetAttr(element, "number");
  if (!XMLPopPendingOfStaff(im, list, staff, number, out)) {
    XMLWarn(message, element);
    return false;
  }
  return true;
}

void OuvreSpanXML(ImportXML* im, int32_t list, XMLNode* element, PorteeHandle staff, int32_t tick, int32_t note,
                  int32_t divisions) {
  // The note's event is kept with the start so that XMLAddWedge can find the note again by tick
  // and pitch. A span from a direction has note -1 and is stored without an event.
  const EvenementRecord* ev = note >= 0 && note < (*staff)->eventCount ? &acces_evenements::Evts(staff)[note] : nullptr;
  EvenementRecord copie{};
  if (ev != nullptr) copie = *ev;
  const char* number = XMLGetAttr(element, "number");
  XMLPushPending(im, list, 0, element, staff, divisions, tick, ev != nullptr ? &copie : nullptr,
                 number != nullptr ? number : "");
}

}  // namespace

// Child names are joined before the lookup, so separate f and p elements are read as "fp", kind
// 13. A combination outside the table becomes kind 7 with its letters in the title, each behind a
// dollar sign: "ffp" gives "$f$f$p". The box is two staff spaces high, centred on the line.
void XMLAddDynamics(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick, int32_t note, int32_t divisions,
                    int32_t placement) {
  int32_t x = 0, y = 0, shift = 0;
  XMLDirectionPosition(im, element, staff, note, tick, divisions, &x, &y, placement, &shift);
  std::string noms;
  for (XMLNode* c : element->children()) {
    if (c->name == "other-dynamics") continue;
    // A name that would take the joined text past 255 characters is left out whole, not cut.
    if (noms.size() + c->name.size() <= 255) noms += c->name;
  }
  int32_t kind = 7;
  bool connu = false;
  for (const NomNuanceXML& n : kNomsNuances)
    if (noms[0] == n.nom[0] && std::strcmp(noms.c_str(), n.nom) == 0) {
      kind = n.kind, connu = true;
      break;
    }
  const int16_t i = AjouteNuance(staff);
  if (i < 0) return;
  NuanceRecord* m = GetNuance(staff, i);
  InitNuance(m, kind);
  m->IsPrinted = 1;
  m->AreaLeft = x;
  m->AreaRight = x + 20160;
  m->AreaTop = HauteurNuance(staff, y - 8);
  m->AreaBottom = HauteurNuance(staff, y + 8);
  m->LeftPixelOffset = m->RightPixelOffset = static_cast<int16_t>(shift);
  char titre[kTailleTitreNuance] = {};
  if (!connu)
    for (char c : noms) {
      const char paire[3] = {'$', c, 0};
      AjouteTexte(titre, sizeof titre, paire);
    }
  SetTitreNuance(m, titre);
  m->IsPlayed = 1;
  m->StartValue = static_cast<int16_t>(NiveauTypeNuance(kind));
  m->ValeurNuance32 = 0x3FFFFFFF;
  // A mark whose height comes from the defaults is noted with its staff, kind and extent. The
  // hairpins and octave lines below are noted in the same way.
  if (XMLGetAttrFloat(element, "relative-y") >= 1e20f && XMLGetAttrFloat(element, "default-y") >= 1e20f)
    im->nuancesSansPlace.push_back({staff, m->Type, m->AreaLeft, m->AreaRight});
}

namespace {

// Orders the (start, value) entries of the staff's kept dynamics by their start.
bool DebutAvant(const std::pair<int32_t, int32_t>& e, int32_t t) { return e.first < t; }
bool AvantDebut(int32_t t, const std::pair<int32_t, int32_t>& e) { return t < e.first; }

// The staff's kept dynamics, brought up to the ones appended since they were last read.
ImportXML::NiveauxNuancesXML* SuiviNuancesXML(ImportXML* im, PorteeHandle staff) {
  // Keeps two lists per staff sorted by start: marques for the marks of category 1 and niveaux for
  // the levels. Each call reads only the records added since the last one, so importing many
  // dynamics doesn't rescan the staff every time. A record changed after it was read here isn't
  // seen again.
  ImportXML::NiveauxNuancesXML* c = nullptr;
  for (ImportXML::NiveauxNuancesXML& k : im->niveauxNuances)
    if (k.staff == staff) c = &k;
  if (c == nullptr) {
    im->niveauxNuances.emplace_back();
    c = &im->niveauxNuances.back();
    c->staff = staff;
  }
  const int32_t nb = NbNuances(staff);
  // Fewer records than were already read means some were removed and the stored indices no longer
  // fit, so both lists are rebuilt from the start.
  if (nb < c->vus) c->vus = 0, c->niveaux.clear(), c->marques.clear();
  for (; c->vus < nb; ++c->vus) {
    const NuanceRecord& o = *GetNuance(staff, c->vus);
    const int32_t debut = o.AreaLeft;  // the record is packed: its fields are copied
    if (CategorieNuance(o.Type) == 1) {
      std::vector<std::pair<int32_t, int32_t>>& m = c->marques;
      // Records mostly arrive in time order and are appended. One that starts earlier is inserted
      // after those with an equal start, which keeps marks at one tick in the order they were
      // added.
      if (m.empty() || m.back().first <= debut) m.emplace_back(debut, c->vus);
      else m.insert(std::upper_bound(m.begin(), m.end(), debut, AvantDebut), {debut, c->vus});
    }
    if (o.Type < 0 || o.Type > 17 || !o.IsPlayed) continue;
    // A record of category 2 counts with its end value, as that is the level in force once it is
    // over; the others count with their start value.
    const int32_t niveau = CategorieNuance(o.Type) == 2 ? o.EndValue : o.StartValue;
    std::vector<std::pair<int32_t, int32_t>>& v = c->niveaux;
    if (v.empty() || v.back().first < debut) {
      // niveaux holds one entry for each start, and a later record at the same start replaces the
      // value. Past this first test the last start is at or after debut, so lower_bound always
      // finds an element to compare.
      v.emplace_back(debut, niveau);
    } else if (auto f = std::lower_bound(v.begin(), v.end(), debut, DebutAvant); f->first == debut) {
      f->second = niveau;
    } else {
      v.insert(f, {debut, niveau});
    }
  }
  return c;
}

// NiveauNuanceAuTemps for the import: the level of the played dynamic (kinds 0 to 17) that
// starts last at or before the time, the later one of two at one start; -1 without any.
int32_t NiveauAuTempsXML(ImportXML* im, PorteeHandle staff, int32_t time) {
  if (staff == nullptr) return -1;
  const ImportXML::NiveauxNuancesXML* c = SuiviNuancesXML(im, staff);
  // upper_bound gives the first entry after the time, so the one before it is in force. With
  // entries at 0 and 40320, time 20160 takes the first and time 40320 the second; a time before
  // the first entry gives -1.
  auto f = std::upper_bound(c->niveaux.begin(), c->niveaux.end(), time, AvantDebut);
  const int32_t v = f == c->niveaux.begin() ? -1 : std::prev(f)->second;
  return v;
}

}  // namespace

namespace {

// Points a hairpin from `debut` between top and bottom moves right for a dynamic mark that
// starts at the same tick on its line: the mark's glyphs and a gap, after the mark's shift.
int32_t PlaceDynamiqueAuDebut(ImportXML* im, PorteeHandle staff, int32_t debut, int32_t top, int32_t bottom) {
  // Stays 0 when no mark is in the way. The two searches limit the work to marks that start
  // exactly at debut; of these only the ones whose box overlaps the hairpin's height count, and
  // the widest decides. At scale 1 the gap after the glyphs is 2 + 4 = 6 points.
  int32_t place = 0;
  const ImportXML::NiveauxNuancesXML* c = SuiviNuancesXML(im, staff);
  const auto de = std::lower_bound(c->marques.begin(), c->marques.end(), debut, DebutAvant);
  const auto a = std::upper_bound(de, c->marques.end(), debut, AvantDebut);
  for (auto it = de; it != a; ++it) {
    const int32_t k = it->second;
    const NuanceRecord& d = *GetNuance(staff, k);
    if (CategorieNuance(d.Type) != 1 || d.AreaLeft != debut || d.AreaBottom <= top || d.AreaTop >= bottom) continue;
    const float s = EchelleNuancePortee(staff);
    place = std::max<int32_t>(place, d.LeftPixelOffset + static_cast<int32_t>(std::lround(2 * s + 4)) +
                                         LargeurGlyphesNuance(staff, d.Type));
  }
  return place;
}

}  // namespace

void XMLAddWedge(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick, int32_t note, int32_t divisions,
                 int32_t placement) {
  // A hairpin is built when its stop is read, because only then are both ends known. Until then
  // the start waits in the pending list, so one that is never stopped adds nothing.
  if (!EgalXML(XMLGetAttr(element, "type"), "stop")) {
    OuvreSpanXML(im, kListeSoufflets, element, staff, tick, note, divisions);
    return;
  }
  XMLPendingRecord debut;
  if (!FermeSpanXML(im, kListeSoufflets, element, staff, "Wedge inconsistency", &debut)) return;
  // The starting note is looked up again by tick and pitch, not by a remembered index. With no
  // pitch stored the position falls back on the default line.
  const int32_t noteDebut = debut.event.pitch != 0 ? XMLFindEventAt(debut.staff, debut.tick, debut.event.pitch) : -1;
  int32_t x1 = 0, y1 = 0, s1 = 0, x2 = 0, y2 = 0, s2 = 0;
  // The start supplies the height and kind of the hairpin, the stop just its right end and right
  // shift. The start's own placement comes first, and the stop's is used when it has none.
  XMLDirectionPosition(im, debut.element, debut.staff, noteDebut, debut.tick, debut.divisions, &x1, &y1,
                       PlacementXML(debut.element, placement), &s1);
  XMLDirectionPosition(im, element, staff, note, tick, divisions, &x2, &y2, placement, &s2);
  const bool cresc = EgalXML(XMLGetAttr(debut.element, "type"), "crescendo");
  // The opening in points of a staff of 6-point spaces (0.6 per tenth; 12 as a hairpin placed
  // by hand), at the staff's own spacing; the hairpin is centred on its line, as the dynamics.
  const int32_t spread = XMLGetAttrInt(debut.element, "spread");
  // A spread of 15 tenths gives 9 points, which stays 9 on a staff spaced 6 points and becomes 12
  // on one spaced 8. An absent or zero spread gives 12, two spaces.
  const double points = spread != XML_NO_INT && spread != 0 ? std::trunc(spread * 0.6) : 12.0;
  const double ouverture = std::clamp(std::abs(points) * std::max<int16_t>((*staff)->lineSpacing, 1) / 6.0, 1.0, 1000.0);
  const int32_t milieu = HauteurNuance(staff, y1);
  const int32_t v = NiveauAuTempsXML(im, debut.staff, debut.tick);
  const int32_t haut = static_cast<int32_t>(std::lround(milieu - ouverture / 2));
  const int32_t bas = static_cast<int32_t>(std::lround(milieu + ouverture / 2));
  // Read before the hairpin joins the staff's dynamics, as the level above.
  const int32_t place = PlaceDynamiqueAuDebut(im, staff, x1, haut, bas);
  const int16_t i = AjouteNuance(staff);
  if (i < 0) return;
  NuanceRecord* m = GetNuance(staff, i);
  InitNuance(m, cresc ? 1 : 2);
  m->AreaLeft = x1;
  // A stop placed before its start, through an offset for example, gives an empty length instead
  // of a reversed one.
  m->AreaRight = std::max(x2, x1);
  m->AreaTop = haut;
  m->AreaBottom = bas;
  m->LeftPixelOffset = static_cast<int16_t>(std::clamp<int32_t>(std::max(s1, place), -32000, 32000));
  m->RightPixelOffset = static_cast<int16_t>(s2);
  m->IsPrinted = 1;
  m->IsPlayed = 1;
  m->ValeurNuance32 = 0x3FFFFFFF;
  // From a level of 80 a crescendo ends at 100 and a diminuendo at 64. When no level is in force
  // the range is fixed, between 50 and 100. As the hairpin counts with its end value afterwards,
  // the next one starts from there.
  if (v >= 0) {
    m->StartValue = static_cast<int16_t>(std::min(v, 32767));
    m->EndValue = static_cast<int16_t>(std::min<int64_t>(static_cast<int64_t>(v * (cresc ? 1.25 : 0.8)), 32767));
  } else {
    m->StartValue = static_cast<int16_t>(cresc ? 50 : 100);
    m->EndValue = static_cast<int16_t>(cresc ? 100 : 50);
  }
  if (XMLGetAttrFloat(debut.element, "relative-y") >= 1e20f && XMLGetAttrFloat(debut.element, "default-y") >= 1e20f)
    im->nuancesSansPlace.push_back({staff, m->Type, m->AreaLeft, m->AreaRight});
}

void XMLAddOctaveShift(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick, int32_t note,
                       int32_t divisions, int32_t placement) {
  if (!EgalXML(XMLGetAttr(element, "type"), "stop")) {
    OuvreSpanXML(im, kListeOctaves, element, staff, tick, note, divisions);
    return;
  }
  XMLPendingRecord debut;
  if (!FermeSpanXML(im, kListeOctaves, element, staff, "Octave-shift inconsistency", &debut)) return;
  int32_t x1 = 0, y1 = 0;
  // The line's placement is its start's (the start's own, else its direction's).
  const XMLNode* direction = debut.element->parent() != nullptr && debut.element->parent()->name == "direction-type"
                                 ? debut.element->parent()->parent()
                                 : nullptr;
  // An octave line usually stops in another direction, whose placement may differ, so the start's
  // direction is asked first. The stop's placement is used only when the start isn't inside a
  // direction.
  const int32_t placementDebut = direction != nullptr && direction->name == "direction" ? PlacementXML(direction, -1) : placement;
  XMLDirectionPosition(im, debut.element, debut.staff, -1, debut.tick, debut.divisions, &x1, &y1,
                       PlacementXML(debut.element, placementDebut), nullptr);
  const int16_t i = AjouteNuance(staff);
  if (i < 0) return;
  NuanceRecord* m = GetNuance(staff, i);
  InitNuance(m, TypeOctaveXML(debut.element));
  // The extent comes from the ticks themselves and not from the computed x, so an offset moves
  // nothing. The line ends 2 ticks before the stop, but never before its start.
  m->AreaLeft = debut.tick;
  m->AreaRight = std::max(tick - 2, debut.tick);
  m->AreaTop = HauteurNuance(staff, y1);
  m->AreaBottom = HauteurNuance(staff, y1 + 10);
  m->LeftPixelOffset = m->RightPixelOffset = 0;
  m->IsPrinted = 1;
  m->IsPlayed = 1;
  if (XMLGetAttrFloat(debut.element, "relative-y") >= 1e20f && XMLGetAttrFloat(debut.element, "default-y") >= 1e20f)
    im->nuancesSansPlace.push_back({staff, m->Type, m->AreaLeft, m->AreaRight});
}

void XMLAddPedal(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick, int32_t note, int32_t divisions,
                 int32_t placement) {
  // Chooses the side by the same rule as XMLDirectionPosition but works in eighths growing
  // upwards: 48 is (2 + 4) * 8 and -16 is (-6 + 4) * 8. XMLDirectionPosition is still called
  // further down, for the tick and the shift; its height isn't used.
  const bool dessus = placement == 1 || (placement == -1 && (*staff)->sung != 0);
  double g = dessus ? 48 : -16;
  const double h = dessus ? 2 : -6;
  const float ry = XMLGetAttrFloat(element, "relative-y"), dy = XMLGetAttrFloat(element, "default-y");
  if (ry < 1e20f) g = (ry * 0.1 + (note >= 0 ? XMLNoteStaffStep(staff, note) : h) + 4) * 8;
  else if (dy < 1e20f) g = (dy * 0.1 + 4) * 8;
  int32_t x = 0, y = 0, shift = 0;
  XMLDirectionPosition(im, element, staff, note, tick, divisions, &x, &y, placement, &shift);
  const char* type = XMLGetAttr(element, "type");
  const int16_t i = AjouteNuance(staff);
  if (i < 0) return;
  NuanceRecord* m = GetNuance(staff, i);
  // A missing type counts as a start, and anything that isn't a start gets the release kind 24.
  InitNuance(m, type == nullptr || EgalCasseXML(type, "start") ? 23 : 24);
  // The sign is turned because box heights grow downwards. Below the staff, g = -16 gives a top of
  // 6 and a bottom of 22.
  const int32_t haut = static_cast<int32_t>(std::clamp(-(g + 10), -1e6, 1e6));
  m->AreaLeft = x;
  m->AreaRight = x + 20160;
  m->AreaTop = HauteurNuance(staff, haut);
  m->AreaBottom = HauteurNuance(staff, haut + 16);
  m->LeftPixelOffset = m->RightPixelOffset = static_cast<int16_t>(shift);
  m->IsPrinted = 1;
}

void XMLAddWords(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick, int32_t note, int32_t divisions,
                 int32_t placement) {
  const char* texte = XMLGetText(element);
  if (texte == nullptr || texte[0] == 0) return;
  int32_t x = 0, y = 0, shift = 0;
  XMLDirectionPosition(im, element, staff, note, tick, divisions, &x, &y, placement, &shift);
  FormatTexteXML f;
  float rotation = 0;
  FontInfo info{};
  // Must come before the insertion: it measures the font whose ascent is subtracted below, so that
  // the base line of the words, not the top of the block, stands at the height read from the file.
  const int16_t taille = XMLChoisitFormatMots(im, element, &f, &rotation, &info);
  const int16_t n = InsertTextBlockWithFont(staff, texte, static_cast<int16_t>(f.font), taille,
                                            static_cast<uint8_t>(f.style), x, static_cast<int16_t>(rotation),
                                            HauteurNuance(staff, y) - info.ascent);
  if (n >= 0 && shift != 0)
    if (BlocTexte* b = GetBlocTexte(staff, n)) b->decalageGauche = b->decalageDroit = static_cast<int16_t>(shift);
}

// Shifts the pitches and stems of the notes under an octave line by `shift` octaves down.
void XMLShiftStaffOctaves(PartitionHandle score, PorteeHandle staff, const NuanceRecord* object, int32_t shift) {
  // For a staff in a group the shift is applied to each member from the head on, until one isn't
  // joined to the next. The role is set to 0 around the call so that the recursion takes the
  // single-staff path, then restored; without that it would never end.
  if ((*staff)->groupRole != 0) {
    int16_t k = GetIndexTeteGroupe(score, (*staff)->index);
    while (k >= 0 && k < (*score)->staffCount) {
      PorteeHandle p = (*score)->staves[k];
      const int32_t role = (*p)->groupRole;
      (*p)->groupRole = 0;
      XMLShiftStaffOctaves(score, p, object, shift);
      (*p)->groupRole = role;
      if (!(*p)->joinToNext) break;
      ++k;
    }
    return;
  }
  const int32_t a = GetEvenementAtTemps(staff, object->AreaLeft), b = GetEvenementAtTemps(staff, object->AreaRight);
  for (int32_t i = std::max(a, 0); i < std::min(b, (*staff)->eventCount); ++i) {
    EvenementRecord& e = acces_evenements::Evts(staff)[i];
    // Events without a pitch are left alone, and a note the shift would take outside 0 to 127
    // keeps its pitch and its stem.
    if (e.pitch < 1) continue;
    const int32_t p = e.pitch - 12 * shift;
    if (p < 0 || p > 127) continue;
    e.pitch = static_cast<int8_t>(p);
    uint8_t& hampe = e.rest[champs_evenement::kHauteurHampe];
    // The stem height moves with the note, 21 units an octave, in the direction that suits the
    // stem. For shift 1, pitch 72 becomes 60 and a height of 60 becomes 39 with the stem down or
    // 81 with it up. Heights 0 and 21 aren't adjusted.
    if (hampe != 0 && hampe != 21)
      hampe = static_cast<uint8_t>((e.flags & EvtHampeBas) ? hampe - 21 * shift : hampe + 21 * shift);
  }
}

// Goes over the finished octave lines and moves the notes under them. It needs all notes and lines
// in place, and it must run once, since a second call would shift the same notes again.
void XMLApplyOctaveShifts(ImportXML* im) {
  PartitionHandle score = im->score;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    for (int32_t k = 0; k < NbNuances(staff); ++k) {
      const NuanceRecord m = *GetNuance(staff, k);
      if (!m.IsPlayed || m.Type < 18 || m.Type > 21) continue;
      // A positive shift lowers the notes: kind 18 by one octave and 20 by two, while 19 and 21
      // raise them by one and two.
      const int32_t shift = m.Type == 18 ? 1 : m.Type == 20 ? 2 : m.Type == 19 ? -1 : -2;
      XMLShiftStaffOctaves(score, staff, &m, shift);
    }
  }
}

namespace {

TextStyleRecord StyleCreditXML(const FormatTexteXML& f, const RGBColor& c) {
  TextStyleRecord st{};
  st.font = static_cast<int16_t>(f.font);
  // Keeps the bold and italic bits and forces the top bit of the byte, so a bold italic style of
  // 131 gives a face of 0x83.
  st.face = static_cast<uint8_t>((f.style & 0x7F) | 0x80);
  st.size = f.size;
  st.red = c.red;
  st.green = c.green;
  st.blue = c.blue;
  return st;
}

}  // namespace

void XMLCopyUtf8(char* out, size_t room, const char* text) {
  if (room == 0) return;
  // One byte is kept for the terminator. With room 2, the two bytes of "é" don't fit: n starts at
  // 1, lands on a continuation byte, goes back to 0, and the result is empty instead of half a
  // character.
  size_t n = std::min(std::strlen(text != nullptr ? text : ""), room - 1);
  // A cut never splits a character: continuation bytes after the cut are dropped with their lead.
  if (n < std::strlen(text != nullptr ? text : ""))
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  if (n > 0) std::memcpy(out, text, n);
  out[n] = 0;
}

namespace {

// A handle holding the zero-terminated text.
Handle HandleTexteXML(const char* texte) {
  // The terminator is part of the handle's size, so the contents can be read back as a C string.
  // The caller owns the handle, which may be null if memory runs out.
  const size_t n = std::strlen(texte) + 1;
  Handle h = IxelNewHandle(static_cast<int32_t>(n), FourCC("TEXT"));
  if (h != nullptr) std::memcpy(*h, texte, n);
  return h;
}

}  // namespace

// On entry x and y are the anchor point in millimetres, on return the top left corner, with the
// size in w and h. A text 72 points wide measures 25.4 mm, so anchored by its right edge at 190 it
// starts at 164.6.
void XMLCreditAlign(const char* text, const TextStyleRecord& style, int16_t justify, int16_t valign, float* x, float* y,
                    float* w, float* h) {
  int32_t largeur = 0, hauteur = 0;
  MesureTexteStyleRecord(text, static_cast<int32_t>(std::strlen(text)), &style, &largeur, &hauteur, 0);
  // Points to millimetres.
  *w = largeur * 25.4f / 72.0f;
  *h = hauteur * 25.4f / 72.0f;
  if (justify == -1) *x -= *w;
  else if (justify == 1) *x -= *w / 2;
  // 0 leaves the anchor at the top. For 3, the base line, the ascent is taken as 80 percent of the
  // height.
  if (valign == 1) *y -= *h / 2;
  else if (valign == 2) *y -= *h;
  else if (valign == 3) *y -= *h * 0.8f;
}

// Turns each credit into one text object on its page. All its words are joined into one styled
// text, but the first non-empty one gives the position, alignment and style for the whole. A
// credit without words is tried as an image.
void XMLCredits(ImportXML* im) {
  DocumentPartition* doc = im->doc;
  PartitionHandle score = im->score;
  for (XMLNode* credit : XMLSelect(im->tree, "@credit")) {
    XMLNode* typeNode = XMLGetChild(credit, "credit-type", 0);
    const char* type = typeNode != nullptr && XMLGetText(typeNode) != nullptr ? XMLGetText(typeNode) : "";
    XMLNode* reference = nullptr;
    char* texte = nullptr;
    FormatTexteXML f0;
    TextStyleRecord style0{};
    int32_t runs = 0;
    for (XMLNode* w : credit->children()) {
      if (w->name != "credit-words" || XMLGetText(w) == nullptr || XMLGetText(w)[0] == 0) continue;
      FormatTexteXML f;
      RGBColor c{0, 0, 0};
      XMLReadTextFormatEx(w, &im->wordFont, &f, &c, nullptr);
      const TextStyleRecord st = StyleCreditXML(f, c);
      ++runs;
      if (reference == nullptr) {
        reference = w;
        f0 = f;
        style0 = st;
        texte = ReconstruitTexteStyle(XMLGetText(w), &st);
      } else {
        char* suite = ReconstruitTexteStyle(XMLGetText(w), &st);
        if (texte != nullptr && suite != nullptr) {
          // Joining gives a new text, after which the two old ones are released. If it fails, the
          // text gathered so far is kept and just this run is lost.
          char* joint = AppendStyledText(suite, -1, texte, 9999, -1);
          if (joint != nullptr) {
            DisposeTextPtr(texte);
            texte = joint;
          }
        }
        DisposeTextPtr(suite);
      }
    }
    if (reference == nullptr) {
      if (XMLGetChild(credit, "credit-image", 0) != nullptr) XMLImportCreditImage(im, credit);
      continue;
    }
    // The page is sought on the credit, then on its first words, and turned from 1-based to
    // 0-based; without either the credit goes on the first page.
    int32_t page = XMLGetAttrInt(credit, "page");
    if (page == XML_NO_INT) page = XMLGetAttrInt(reference, "page");
    page = page == XML_NO_INT ? 0 : BorneXML(static_cast<int64_t>(page) - 1, 0, 32767);
    float x = 0, y = 0, w = 0, h = 0;
    XMLPagePosition(im, page, reference, &x, &y);
    float rotation = 0;
    RGBColor c{0, 0, 0};
    XMLReadTextFormatEx(reference, &im->wordFont, &f0, &c, &rotation);
    // The plain part is taken from texte, so texte must live until the object has received its
    // contents; it is released on each way out after that.
    const char* plain = StyledTextPlainPart(texte != nullptr ? texte : "");
    XMLCreditAlign(plain, style0, f0.justify, f0.valign, &x, &y, &w, &h);
    const int32_t i = AjouteObjetGraphique(doc, 0);
    ObjetGraphiquePage* o = i >= 0 ? GetObjetGraphique(score, i) : nullptr;
    if (o == nullptr) {
      DisposeTextPtr(texte);
      continue;
    }
    // A single run is kept as plain text in the object's style.
    IxelDisposeHandle(o->data);
    o->data = HandleTexteXML(runs > 1 && texte != nullptr ? texte : plain);
    // The credit type is stored as the object's name, by which XMLCreditsToTitles and
    // XMLDropRunningHeaderCredits later recognise titles.
    XMLCopyUtf8(o->name, sizeof o->name, type);
    o->textStyle = style0;
    // The field is an unsigned byte, so the -1 of right alignment is written as 255.
    o->alignment = static_cast<uint8_t>(f0.justify < 0 ? 255 : f0.justify);
    o->pageNumber = static_cast<int16_t>(page);
    auto dixiemes = [](float mm) { return static_cast<int16_t>(std::clamp(mm * 10.0f, -32768.0f, 32767.0f)); };
    o->frame = Rect{dixiemes(y), dixiemes(x), dixiemes(y + h), dixiemes(x + w)};
    o->rotation = static_cast<int16_t>(rotation);
    DisposeTextPtr(texte);
  }
}

// Moves credits on the first page after the reserved ones into the document's title, composer and
// subtitle fields (0, 1 and 2) and deletes the objects. The credit type decides, and a text equal
// to one of the existing titles also counts, as many files leave the type out.
void XMLCreditsToTitles(ImportXML* im) {
  DocumentPartition* doc = im->doc;
  PartitionHandle score = im->score;
  TitreDocument* titres = doc->fichier.titles;
  const ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  const int32_t premiere = pages != nullptr ? pages[0].ReservedPages : 0;
  // The blocks keep the file's distances from the highest of them, which alone takes the
  // capped offset: each capped on its own, a subtitle would stand on its title.
  bool pris[3] = {false, false, false};
  int32_t hauts[3] = {0, 0, 0};
  int32_t plusHaut = INT32_MAX;
  for (int32_t i = 0; i < NbObjetsGraphiques(score);) {
    ObjetGraphiquePage* o = GetObjetGraphique(score, i);
    if (o == nullptr || o->kind != 0 || o->pageNumber != premiere) {
      ++i;
      continue;
    }
    int32_t champ = -1;
    if (std::strcmp(o->name, "title") == 0) champ = 0;
    else if (std::strcmp(o->name, "subtitle") == 0) champ = 2;
    else if (std::strcmp(o->name, "composer") == 0) champ = 1;
    else {
      const char* texte = o->data != nullptr ? StyledTextPlainPart(reinterpret_cast<const char*>(*o->data)) : "";
      for (int32_t k : {0, 1, 2})
        if (champ < 0 && titres[k].text[0] != 0 && std::strcmp(titres[k].text, texte) == 0) champ = k;
    }
    if (champ < 0) {
      ++i;
      continue;
    }
    XMLTextObjectToTitle(doc, o, &titres[champ]);
    // The top edge must be read before the object is removed. After a removal i isn't advanced,
    // because the next object takes the freed index.
    pris[champ] = true;
    hauts[champ] = o->frame.top;
    plusHaut = std::min<int32_t>(plusHaut, o->frame.top);
    SupprimeObjetGraphique(score, i);
  }
  for (int32_t k = 0; k < 3; ++k) {
    if (!pris[k]) continue;
    for (int32_t other = 0; other < 3; ++other)
      if (pris[other] && hauts[other] == plusHaut) {
        // The highest block keeps its offset and the others are placed relative to it. With tops
        // of 100 and 180 and an offset of 50 for the first, the second gets 50 + (180 - 100) =
        // 130.
        const int32_t v = titres[other].layout[1] + (hauts[k] - plusHaut);
        titres[k].layout[1] = titres[k].layout[3] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
        break;
      }
  }
}

namespace {

// A null or blank text gives an empty string; otherwise just the ends are trimmed and inner
// spacing stays.
std::string SansBlancsXML(const char* t) {
  std::string s = t != nullptr ? t : "";
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The texts the document's running header and footer print on page p (from 0) of `pages`.
std::vector<std::string> TextesBandesPage(DocumentPartition* doc, PartitionHandle score, const PageSetup& principal,
                                          int32_t p, int32_t pages) {
  std::vector<std::string> v;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
  // A page with its own setup uses it, others the main one. The number of reserved pages that
  // defines the first numbered page is still taken from the main setup.
  const PageSetup& ps = e != nullptr && e->pageSetup != nullptr ? *e->pageSetup : principal;
  const int16_t premiere = static_cast<int16_t>(std::clamp<int32_t>(principal.ReservedPages, 0, 99));
  if (p < std::clamp<int32_t>(ps.ReservedPages, 0, 99)) return v;
  const int16_t numero = static_cast<int16_t>(std::min<int32_t>(p + 1, 32767));
  for (const PageHeader* h : {&ps.TopPageHeader, &ps.BottomPageHeader}) {
    // Page numbers count from 1, so with no reserved pages the first page is number 1 and bands
    // barred from the first page are skipped there.
    if (h->DontPrintOnFirstPage && numero <= premiere + 1) continue;
    for (const char* t : {h->LeftTextString, h->MiddleTextString, h->RightTextString}) {
      // The expanded text is allocated by the call, so it is released once its plain part has been
      // copied into s. Texts that are blank after expansion aren't listed.
      char* fait = RemplaceCodesEntete(doc, t, premiere, numero, static_cast<int16_t>(pages), numero, static_cast<int16_t>(pages), 512);
      if (fait == nullptr) continue;
      std::string s = SansBlancsXML(StyledTextPlainPart(fait));
      IxelDisposePtr(fait);
      if (!s.empty()) v.push_back(std::move(s));
    }
  }
  return v;
}

}  // namespace

// Removes credits that repeat what the running header or footer prints on the same page, which
// would otherwise appear twice. Only an exact match after trimming counts, and objects named as
// titles are kept whatever their text.
void XMLDropRunningHeaderCredits(ImportXML* im) {
  DocumentPartition* doc = im->doc;
  PartitionHandle score = im->score;
  PageSetup principal{};
  if (!GetPageSetupDocument(doc, 0, &principal)) return;
  // The page total can appear within the header texts, so it also has to cover pages known so far
  // only from the credits placed on them.
  int32_t pages = NbEntreesTablePages(score);
  for (int32_t i = 0; i < NbObjetsGraphiques(score); ++i)
    if (const ObjetGraphiquePage* o = GetObjetGraphique(score, i); o != nullptr && o->kind == 0)
      pages = std::max<int32_t>(pages, o->pageNumber + 1);
  std::map<int32_t, std::vector<std::string>> bandes;
  for (int32_t i = 0; i < NbObjetsGraphiques(score);) {
    const ObjetGraphiquePage* o = GetObjetGraphique(score, i);
    const bool titre = o != nullptr && (std::strcmp(o->name, "title") == 0 || std::strcmp(o->name, "subtitle") == 0 ||
                                        std::strcmp(o->name, "composer") == 0);
    if (o == nullptr || o->kind != 0 || o->data == nullptr || titre || o->pageNumber < 0) {
      ++i;
      continue;
    }
    // The bands of a page are expanded once and kept, as several credits often share a page.
    auto it = bandes.find(o->pageNumber);
    if (it == bandes.end()) it = bandes.emplace(o->pageNumber, TextesBandesPage(doc, score, principal, o->pageNumber, pages)).first;
    const std::string texte = SansBlancsXML(StyledTextPlainPart(reinterpret_cast<const char*>(*o->data)));
    if (!texte.empty() && std::find(it->second.begin(), it->second.end(), texte) != it->second.end())
      SupprimeObjetGraphique(score, i);
    else
      ++i;
  }
}

// Places the picture named by a credit. The handle with its data belongs to this function until it
// is stored in the object, so it is released if no object can be made.
void XMLImportCreditImage(ImportXML* im, XMLNode* credit) {
  XMLNode* image = XMLGetChild(credit, "credit-image", 0);
  if (image == nullptr) return;
  int32_t w = 0, h = 0;
  Handle png = XMLReadArchivePicture(XMLGetAttr(image, "source"), &w, &h);
  if (png == nullptr) return;
  const int32_t i = AjouteObjetGraphique(im->doc, 1);
  ObjetGraphiquePage* o = i >= 0 ? GetObjetGraphique(im->score, i) : nullptr;
  if (o == nullptr) {
    IxelDisposeHandle(png);
    return;
  }
  const int32_t p = XMLGetAttrInt(credit, "page");
  float x = 0, y = 0;
  XMLPagePosition(im, p == XML_NO_INT ? 1 : p, image, &x, &y);
  // Positions are stored in tenths of a millimetre in 16-bit fields, hence the clamp. With a
  // tenthsScale of 0.2, an image 200 pixels wide takes 200 * 10 * 0.2 = 400, which is 40 mm.
  auto dixiemes = [](double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); };
  o->pageNumber = static_cast<int16_t>(p == XML_NO_INT ? 0 : std::clamp(p - 1, 0, 32767));
  // The pixels count as tenths.
  o->frame = Rect{dixiemes(y * 10.0), dixiemes(x * 10.0), dixiemes(y * 10.0 + h * 10.0 * im->tenthsScale),
                  dixiemes(x * 10.0 + w * 10.0 * im->tenthsScale)};
  // The new object's own data is released before the picture takes its place; from here on the
  // object owns the picture.
  IxelDisposeHandle(o->data);
  o->data = png;
  o->pictureFormat = 3;
}

// Anchors a direction's picture to the staff at a tick, so it moves with the music instead of the
// page. If no object can be made the picture data is released, otherwise the object takes it over.
void XMLImportDirectionImage(ImportXML* im, XMLNode* image, PorteeHandle staff, int32_t tick, int32_t divisions,
                             int32_t placement) {
  int32_t w = 0, h = 0;
  Handle png = XMLReadArchivePicture(XMLGetAttr(image, "source"), &w, &h);
  if (png == nullptr) return;
  int32_t x = 0, y = 0, shift = 0;
  XMLDirectionPosition(im, image, staff, -1, tick, divisions, &x, &y, placement, &shift);
  const int16_t i = AjouteGraphiquePortee(staff);
  ObjetGraphique* o = i >= 0 ? GetGraphiquePortee(staff, i) : nullptr;
  if (o == nullptr) {
    IxelDisposeHandle(png);
    return;
  }
  o->kind = 3;
  o->donnees = png;
  o->left = x;
  // The width is converted at 212 ticks a pixel, so 100 pixels cover 21200 ticks. The sum is made
  // in 64 bits because a large picture late in a score could exceed 32.
  o->right = static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + int64_t{w} * 212, 0, INT32_MAX));
  // The top stands 20 eighths, two and a half spaces, above the line, and four pixels count as one
  // eighth: 80 pixels reach exactly down to the line.
  o->top = HauteurNuance(staff, y - 20);
  o->bottom = HauteurNuance(staff, y - 20 + h / 4);
  o->leftOffset = o->rightOffset = static_cast<int16_t>(shift);
  // Comes last because sorting can move the records, after which o may no longer point at this
  // picture.
  TrieGraphiquesPortee(staff);
}
