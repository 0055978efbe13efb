// The MusicXML reader: the driver and its phases (parts, skeleton, measure attributes,
// notes and rests) over the element tree.
#include "formats/musicxml/ImportMusicXML.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/dynamics/Dynamics.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/instruments/Instruments.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/devices/CartesMidi.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/drawing/Offscreens.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/Metrique.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/OrdreLecture.h"
#include "engine/files/Reprises.h"
#include "engine/language/Messages.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/links/OstLois.h"
#include "engine/score/Armure.h"
#include "engine/score/Ornements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/Tablature.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Document.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// 40320 is 2 to the 7th times 315, so a quarter divides without remainder down to its 128th part,
// and by 3, 5, 7 and 9. Common tuplets therefore fall on whole ticks. kTicksRondeXML is four of
// these, and the two must change together with the tables of XMLNoteTypeTicks and
// XMLSignatureFromLength.
constexpr int32_t kTicksNoire = 40320;
constexpr int32_t kTicksRondeXML = 161280;
constexpr int32_t kMaxPorteesImport = 1024;
constexpr int16_t kListeEtapesXML = 1210;

// A MusicXML duration under the divisions, in ticks (rounded, computed wide).
int32_t TicksXML(int32_t duree, int32_t divisions) {
  // Divisions of zero or less would divide by zero or turn the sign, so such a duration counts for
  // nothing.
  if (divisions <= 0) return 0;
  // Doubling the numerator and adding the divisions with the sign of the duration rounds halves
  // away from zero. A duration of 1 under 256 divisions is 157.5 ticks: (80640 + 256) / 512 gives
  // 158, and a duration of -1 gives -158. The 64-bit product is needed because a large duration
  // times 80640 leaves 32 bits.
  const int64_t v = (static_cast<int64_t>(duree) * kTicksNoire * 2 + (duree >= 0 ? divisions : -divisions)) /
                    (2 * static_cast<int64_t>(divisions));
  // The bound of 2 to the 28th leaves room to add one such length to a position already bounded
  // the same way, as CreeCadres does, without overflowing 32 bits.
  return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 28), 1 << 28));
}

// Replaces the first "%s" alone: "@part<id=%s>" with "P1" becomes "@part<id=P1>". A null id is
// written as nothing, which XMLImportParts relies on, since it builds its path before it tests the
// id.
std::string CheminAvecId(const char* format, const char* id) {
  std::string s(format);
  const size_t p = s.find("%s");
  if (p != std::string::npos) s.replace(p, 2, id ? id : "");
  return s;
}

// The import phase's text of list 1210 in the progress window.
void TexteEtapeXML(int16_t n) { SetTexteProgression(GetChaineListe(kListeEtapesXML, n), 0); }

}  // namespace

// ---- Parts ----------------------------------------------------------------------------

void XMLNoteMultipleRest(ImportXML* im, int32_t count) {
  // Zero stands for "none met yet", so the first count is taken whatever it is and later ones only
  // when smaller: 8, then 4, then 6 leaves 4. A count of zero would read as unset again, and
  // NoteNumeroMesure passes positive counts only.
  if (im->layout.minMultipleRest == 0 || count < im->layout.minMultipleRest) im->layout.minMultipleRest = count;
}

// Swapping with an empty temporary gives the vector's memory back, where clear() would keep its
// capacity.
void XMLFreeInstrumentIds(ImportXML* im) { std::vector<std::pair<std::string, int16_t>>().swap(im->instrumentIds); }

namespace {

// The parse follower's marks of the names it follows.
enum MarqueSuiviXML : uint8_t {
  // The marks start at 1 and run in the order of kNomsSuivisXML: the name at index i answers to
  // mark i + 1. A name added to one list needs its place in the other, or SuitElementXML takes one
  // element for another.
  kSuiviMesure = 1, kSuiviNote, kSuiviAttributs, kSuiviStyleMesure, kSuiviStaves, kSuiviPauses, kSuiviPortee, kSuiviVoix
};
constexpr const char* kNomsSuivisXML[] = {"measure", "note", "attributes", "measure-style", "staves", "multiple-rest",
                                          "staff", "voice"};
// SuitElementXML stores the voice counted from zero, so sixteen voices are 0 to 15 and fill half a
// byte. A larger kMaxVoix would spill into the half that belongs to the neighbouring staff.
static_assert(kMaxVoix <= 16, "a voice is kept in 4 bits");

// The element's number as XMLGetTextInt reads it, one or two digits at once.
int32_t EntierCourtXML(const XMLNode* n) {
  // This runs for the staff and voice of each note, so the usual "1" or "12" is decoded without a
  // general conversion. Text that is null, signed, spaced or longer than two digits goes to
  // XMLGetTextInt, whose XML_NO_INT then passes through to the caller.
  const char* t = n->text;
  if (t != nullptr && t[0] >= '0' && t[0] <= '9') {
    if (t[1] == 0) return t[0] - '0';
    if (t[1] >= '0' && t[1] <= '9' && t[2] == 0) return (t[0] - '0') * 10 + (t[1] - '0');
  }
  return XMLGetTextInt(n);
}

// The measure's record, made in its place by the element's index when it is new.
ResumeMesureXML& ResumeAFaire(ImportXML* im, uint32_t index) {
  // The records stay sorted by element index, because ResumeLu searches them by halves. Measures
  // mostly come in rising order, so appending or reusing the last record is tried first, and the
  // search with an insertion in the middle serves an index that comes late. A later insertion can
  // move the records, so the reference returned must be used before the next call.
  std::vector<ResumeMesureXML>& v = im->resumesMesures;
  if (v.empty() || v.back().index < index) {
    v.emplace_back().index = index;
    return v.back();
  }
  if (v.back().index == index) return v.back();
  auto it = std::lower_bound(v.begin(), v.end(), index, [](const ResumeMesureXML& r, uint32_t i) { return r.index < i; });
  if (it == v.end() || it->index != index) {
    it = v.insert(it, ResumeMesureXML{});
    it->index = index;
  }
  return *it;
}

// What the parse gathered of the measure of that element index.
const ResumeMesureXML& ResumeLu(const ImportXML* im, uint32_t index) {
  // Stays across resets: an empty constant.
  static const ResumeMesureXML kVide{};
  // A measure in which the parse found no followed element has no record. It reads as the empty
  // constant, whose flags say that nothing was read, so XMLImportParts needs no separate case for
  // it.
  const std::vector<ResumeMesureXML>& v = im->resumesMesures;
  auto it = std::lower_bound(v.begin(), v.end(), index, [](const ResumeMesureXML& r, uint32_t i) { return r.index < i; });
  return it != v.end() && it->index == index ? *it : kVide;
}

// A note's staff and voice go to every measure above it that "@note" reaches it from (no note
// between them); a measure's first `attributes/staves` and
// `attributes/measure-style/multiple-rest` to it, as the parts phase reads them.
void SuitElementXML(void* data, const XMLNode* node, uint8_t mark, const uint8_t* marks, const uint32_t* slots,
                    size_t depth) {
  // Called as an element closes, so a note's staff and voice arrive before the note itself and
  // have to be held until then. `marks` and `slots` describe the open elements above, the parent
  // being at depth - 1. A slot is the element's index plus 2, hence the subtraction wherever a
  // record is looked up.
  ImportXML* im = static_cast<ImportXML*>(data);
  // True when the element `recul` levels above carries the mark. The depth test comes first, since
  // the subtraction is unsigned and would wrap near the root.
  auto au = [&](size_t recul, uint8_t m) { return depth >= recul && marks[depth - recul] == m; };
  if (mark == kSuiviStaves || mark == kSuiviPauses) {
    const bool staves = mark == kSuiviStaves;
    // The distance up to the measure: `measure/attributes/staves` has it two levels above,
    // `measure/attributes/measure-style/multiple-rest` three. Each level between is tested as
    // well, so an element of the same name elsewhere is passed over.
    const size_t mesure = staves ? 2 : 3;
    if (!(staves ? au(1, kSuiviAttributs) : au(1, kSuiviStyleMesure) && au(2, kSuiviAttributs)) || !au(mesure, kSuiviMesure))
      return;
    ResumeMesureXML& r = ResumeAFaire(im, slots[depth - mesure] - 2);
    // The flag is raised before the text is read, so the first element counts even when its text
    // is no number. The value is then XML_NO_INT with the flag set, and a later element does not
    // replace it.
    bool& lu = staves ? r.stavesLu : r.multipleRestLu;
    if (lu) return;
    lu = true;
    (staves ? r.staves : r.multipleRest) = XMLGetTextInt(node);
    return;
  }
  // A note's first `staff` and `voice` children, kept by the note's depth until it closes.
  std::vector<ImportXML::NoteSuivie>& notes = im->notesSuivies;
  if (mark == kSuiviPortee || mark == kSuiviVoix) {
    if (!au(1, kSuiviNote)) return;
    // The entries are indexed by the depth of the note. One entry per depth is enough, because two
    // notes at the same depth cannot be open at once.
    if (notes.size() < depth) notes.resize(depth);
    ImportXML::NoteSuivie& n = notes[depth - 1];
    // A different slot means that the entry belongs to an earlier note of the same depth. It is
    // started afresh, or that note's staff or voice would pass to this one.
    if (n.slot != slots[depth - 1]) n = ImportXML::NoteSuivie{slots[depth - 1]};
    bool& lu = mark == kSuiviPortee ? n.staffLu : n.voiceLu;
    if (!lu) (mark == kSuiviPortee ? n.staff : n.voice) = EntierCourtXML(node);
    lu = true;
    return;
  }
  if (mark != kSuiviNote) return;
  // A note with neither staff nor voice never touched the entry at its depth, which may still hold
  // an earlier note's values. Comparing the slot rules those out.
  const bool lue = depth < notes.size() && notes[depth].slot == node->index + 2;
  const int32_t s = lue && notes[depth].staffLu ? notes[depth].staff : XML_NO_INT;
  const int32_t v = lue && notes[depth].voiceLu ? notes[depth].voice : XML_NO_INT;
  // A note that names no staff belongs to the first. The index is bounded here because it selects
  // a place in `voix`, while plusHautePortee takes the number as written and is bounded later in
  // XMLImportParts.
  const int32_t si = s == XML_NO_INT ? 0 : BorneXML(s, 1, kMaxPorteesPartie) - 1;
  // Climbs from the note's parent towards the root and stops at an enclosing note. More than one
  // measure can be met on the way, and each receives the values.
  for (size_t k = depth; k-- > 0 && marks[k] != kSuiviNote;) {
    if (marks[k] != kSuiviMesure) continue;
    ResumeMesureXML& r = ResumeAFaire(im, slots[k] - 2);
    if (s != XML_NO_INT) r.plusHautePortee = std::max(r.plusHautePortee, s);
    if (v == XML_NO_INT) continue;
    // Two staves share a byte, the odd-numbered one in the low half. Staff 2 has index 1, so byte
    // 0 shifted by 4: voice 2 is kept there as 1 and the byte becomes 0x10. The highest voice met
    // wins, and a half left at zero reads as one voice.
    uint8_t& octet = r.voix[static_cast<size_t>(si) / 2];
    const int32_t decalage = 4 * (si % 2);
    const int32_t ancienne = (octet >> decalage) & 0x0F;
    const int32_t nouvelle = std::max(ancienne, BorneXML(v, 1, kMaxVoix) - 1);
    octet = static_cast<uint8_t>((octet & ~(0x0F << decalage)) | (nouvelle << decalage));
  }
}

// Appends a bar-number record by the rule of the first part and the later ones.
void NoteNumeroMesure(ImportXML* im, XMLNode* mesure, const ResumeMesureXML& resume, int32_t j) {
  // `j` is the measure's place in its part. While the first part is read the table grows with `j`,
  // so its measures are appended even when two bear the same number. For a later part the place
  // mostly exists already, and a record is added only for a number that the table does not hold
  // yet.
  const char* numero = XMLGetAttr(mesure, "number");
  const bool implicite = EgalCasseXML(XMLGetAttr(mesure, "implicit"), "yes");
  const int32_t rest = resume.multipleRestLu ? static_cast<int16_t>(resume.multipleRest) : 0;
  // Stands before the early returns, so that a rest in a later part counts towards the smallest
  // multiple rest even when the measure itself adds no record.
  if (resume.multipleRestLu && rest > 0) XMLNoteMultipleRest(im, rest);
  std::vector<BarNumberRecord>& t = im->barNumbers;
  const int32_t n = static_cast<int32_t>(t.size());
  if (numero != nullptr && std::strlen(numero) > 19) return;  // cannot be kept: skipped
  if (j < n) {
    if (numero == nullptr) return;
    if (std::strcmp(t[static_cast<size_t>(j)].number, numero) == 0 && t[static_cast<size_t>(j)].implicit == implicite)
      return;
    // The number may stand at another place when a part has more or fewer measures than the first.
    // The whole table is searched before a record is added, which keeps the parts sharing records
    // by number.
    for (const BarNumberRecord& r : t)
      if (std::strcmp(r.number, numero) == 0) return;
  } else if (j > n) {
    return;
  }
  // The table may hold twice as many records as bars can be made. CreeMesures and
  // AppliqueEvenements both cut at kMaxMesuresImport, so records beyond that produce no bar.
  if (static_cast<int32_t>(t.size()) >= kMaxMesuresImport * 2) return;
  BarNumberRecord r{};
  if (numero != nullptr) std::snprintf(r.number, sizeof r.number, "%s", numero);
  r.implicit = implicite ? 1 : 0;
  r.ordinal = j;
  r.multipleRest = static_cast<int16_t>(rest == XML_NO_INT ? 0 : rest);
  t.push_back(r);
}

// One instrument slot for a `score-instrument` (null: the part's default, numbered n) with
// the MIDI settings of its `midi-instrument`; the slot's index, -1 when none could be made.
int16_t XMLImportInstrument(ImportXML* im, XMLNode* si, int32_t transposition, int32_t n) {
  // The settings are applied in an order that matters: channel, program and drum note come first,
  // because the instrument number at the end is worked out from them. The reference `r` points
  // into the slot array, which moves as slots are added, so no slot may be created while it is in
  // use.
  PartitionHandle score = im->score;
  const char* id = XMLGetAttr(si, "id");
  char nom[80];
  if (si != nullptr && id != nullptr) {
    std::snprintf(nom, sizeof nom, "%.79s", XMLGetText(XMLGetChild(si, "instrument-name", 0)) ? XMLGetText(XMLGetChild(si, "instrument-name", 0)) : "");
  } else {
    std::snprintf(nom, sizeof nom, "def %d", n);
  }
  const int16_t slot = CreeInstrumentNumero(score, 0, nom, FourCC("obsn"));
  // XMLImportParts keeps the -1 in its list of instruments. Staves are still made for it, without
  // volume, pan or instrument pointer.
  if (slot < 0) return -1;
  InstrumentRecord& r = (*score)->instruments[slot];
  r.transposition = static_cast<int16_t>(BorneXML(transposition, -127, 127));
  if (si != nullptr && id != nullptr) {
    // The `midi-instrument` is not inside the `score-instrument` but beside it, so it is looked up
    // from the parent by the shared id.
    XMLNode* midi = XMLGetChild(si->parent(), CheminAvecId("midi-instrument<id=%s>", id).c_str(), 0);
    auto entier = [&](const char* nomEnfant) { return TexteEntierEnfant(midi, nomEnfant); };
    const int32_t canal = entier("midi-channel"), banque = entier("midi-bank"), programme = entier("midi-program");
    const int32_t volume = entier("midi-volume"), volume2 = entier("volume"), pan = entier("midi-panning"),
                  pan2 = entier("pan"), unpitched = entier("midi-unpitched"), iddigit = entier("iddigit"),
                  elevation = entier("elevation");
    // MusicXML counts channels from 1 and the record from 0: 10 becomes 9. Zero and below give 0,
    // and values above 16 give 15.
    if (canal != XML_NO_INT) r.canal = static_cast<int16_t>(canal <= 0 ? 0 : canal <= 16 ? canal - 1 : 15);
    // Banks also count from 1, so 1 is stored as 0, and 0 is passed over without setting the flag.
    // 16383 is the largest value a MIDI bank select can carry in its two 7-bit halves.
    if (banque != XML_NO_INT && banque - 1 >= 0) {
      r.IsMidiBankChange = 1;
      r.MidiBankChange = static_cast<int16_t>(std::min(banque - 1, 16383));
    }
    if (programme != XML_NO_INT) r.programme = static_cast<int16_t>(BorneXML(programme - 1, 0, 127));
    if (volume != XML_NO_INT) {
      r.IsVolume = 1;
      r.Volume = static_cast<int16_t>(BorneXML(volume, 0, 127));
    }
    // `volume` is a percentage, where `midi-volume` is already on the MIDI scale: 80 gives 80 *
    // 127 / 100 = 101. It is read second, so it replaces `midi-volume` when both are present. The
    // first bound keeps the product inside 32 bits.
    if (volume2 != XML_NO_INT) {
      r.IsVolume = 1;
      r.Volume = static_cast<int16_t>(BorneXML(BorneXML(volume2, 0, 1000) * 127 / 100, 0, 127));
    }
    // Angles from -90 to 90 become 0 to 126: straight ahead is (0 + 90) * 7 / 10 = 63. `pan` comes
    // after `midi-panning` in the list and so has the last word.
    for (int32_t pp : {pan, pan2})
      if (pp != XML_NO_INT) {
        r.IsPanning = 1;
        r.Panning = static_cast<int16_t>(BorneXML((BorneXML(pp, -1000, 1000) + 90) * 7 / 10, 0, 127));
      }
    // The same idea over a full turn: -180 gives 0, 0 gives 180 * 35 / 100 = 63, and 180 gives
    // 126.
    if (elevation != XML_NO_INT) {
      r.IsElevation = 1;
      r.Elevation = static_cast<int16_t>(BorneXML((BorneXML(elevation, -1000, 1000) + 180) * 35 / 100, 0, 126));
    }
    if (unpitched != XML_NO_INT) {
      r.batterie = 1;
      r.noteBatterie = static_cast<int16_t>(BorneXML(unpitched - 1, 0, 127));
    }
    // An explicit non-zero `iddigit` decides the number by itself. Otherwise channel index 9, the
    // percussion channel of General MIDI, takes the number from the program and drum note, and
    // other channels take it from the program and bank, with bank 0 when none was given.
    if (iddigit != XML_NO_INT && iddigit != 0) r.numero = iddigit;
    else if (r.canal == 9) r.numero = NumeroInstrumentPercussion(r.programme, r.noteBatterie);
    else r.numero = NumeroInstrumentProgramme(r.programme, r.IsMidiBankChange ? r.MidiBankChange : 0);
    if (r.numero >= 20000) r.batterie = 1;
    // Records which slot an id stands for. The part's default instrument has no id and is filed
    // under a made-up one such as "default 3". The table lasts until XMLFreeInstrumentIds, after
    // the notes are in.
    im->instrumentIds.push_back({id, slot});
  } else {
    im->instrumentIds.push_back({"default " + std::to_string(n), slot});
  }
  return slot;
}

// Bar numbers as engraved scores print them: once per system, above the score's top staff. The
// first part's first `measure-numbering` asks for every measure ("measure") or none ("none").
void NumerotationImportee(ImportXML* im) {
  PartitionHandle score = im->score;
  // With no parts the request is null, which counts as neither word: the top staff gets numbers
  // with startPage 1. "measure" changes startPage to 0, and "none" leaves type 0 on the top staff
  // too.
  const char* demande =
      im->partNodes.empty() ? nullptr : XMLGetText(XMLSelectFirst(im->partNodes.front().second, "measure/print/@measure-numbering"));
  const bool aucune = EgalCasseXML(demande, "none");
  const bool chaqueMesure = EgalCasseXML(demande, "measure");
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    ReglagesNumerotationMesures& r = (*(*score)->staves[k])->barNumbering;
    r.type = k == 0 && !aucune ? 1 : 0;
    r.startPage = chaqueMesure ? 0 : 1;
    r.placeToPlace = 1;
  }
}

// Pitch class of a step letter: A to G give 9, 11, 0, 2, 4, 5, 7; another letter `autre`.
int32_t ClasseDegreXML(const char* step, int32_t autre) {
  // Capital letters alone are recognised. The caller chooses the fallback: XMLReadAmbitus passes
  // 9, an A, and XMLReadStaffTuning 0, a C.
  static const int32_t classes[7] = {9, 11, 0, 2, 4, 5, 7};
  if (step == nullptr || step[0] < 'A' || step[0] > 'G') return autre;
  return classes[step[0] - 'A'];
}

}  // namespace

AmbitusXML XMLReadAmbitus(XMLNode* ambitus) {
  AmbitusXML r;
  if (ambitus == nullptr) return r;
  // Gives a MIDI pitch: C in octave 4 is 0 + 12 * (4 + 1) = 60. Without an octave 48 is added,
  // which is octave 3. A missing end gives -1, below the bounded range, and that is how `valid`
  // tells whether both ends were there.
  auto hauteur = [](XMLNode* n) {
    if (n == nullptr) return -1;
    const int32_t octave = TexteEntierEnfant(n, "octave");
    const int32_t h = ClasseDegreXML(XMLGetText(XMLGetChild(n, "step", 0)), 9) +
                      (octave == XML_NO_INT ? 48 : 12 * (BorneXML(octave, -1, 9) + 1));
    return BorneXML(h, 0, 127);
  };
  r.low = hauteur(XMLGetChild(ambitus, "lowpitch", 0));
  r.high = hauteur(XMLGetChild(ambitus, "highpitch", 0));
  r.valid = r.low >= 0 && r.high >= 0;
  return r;
}

AccordageXML XMLReadStaffTuning(XMLNode* details) {
  AccordageXML r;
  // `details` must not be null. XMLImportParts calls this inside its test for the element, and for
  // tablature staves only.
  for (XMLNode* c : details->children()) {
    if (c->name != "staff-tuning") continue;
    r.given = true;
    const int32_t ligne = XMLGetAttrInt(c, "line") - 1;
    if (ligne < 0 || ligne >= kCordesAccordageImport) continue;
    const int32_t octave = TexteEntierEnfant(c, "tuning-octave");
    const float alter = XMLGetTextFloat(XMLGetChild(c, "tuning-alter", 0));
    // The sum follows MIDI numbering: E in octave 2 is 4 + 12 * 2 + 12 = 40. The octave defaults
    // to 3, and an absent alteration, which reads as kNonDefiniXML, counts as 0. Alterations are
    // bounded to an octave either way before rounding.
    const int32_t h = ClasseDegreXML(XMLGetText(XMLGetChild(c, "tuning-step", 0)), 0) +
                      12 * (octave == XML_NO_INT ? 3 : BorneXML(octave, -1, 9)) +
                      (alter < kNonDefiniXML ? static_cast<int32_t>(std::lround(std::clamp(alter, -12.0f, 12.0f))) : 0) + 12;
    r.pitch[ligne] = BorneXML(h, 0, 127);
    r.highest = std::max(r.highest, ligne);
  }
  return r;
}

// The tuning becomes the staff's custom tuning: the first string is the highest line.
void XMLApplyStaffTuning(PorteeHandle staff, const AccordageXML& a) {
  TablatureRecord** t = GetPartStaffRecord(staff);
  if (t == nullptr) return;
  (*t)->tuningKind = kAccordagePersonnalise;
  (*t)->tuningStrings = static_cast<int16_t>(a.highest + 1);
  (*t)->stringCount = (*t)->tuningStrings;
  // The file numbers lines from the bottom and the record counts strings from the top, so the
  // order is turned round. With six lines `highest` is 5: string 0 takes pitch[5], string 5 takes
  // pitch[0], and the places after them are marked unused with -1.
  for (int32_t k = 0; k < kCordesAccordageImport; ++k)
    (*t)->tuningPitch[k] = static_cast<int16_t>(k <= a.highest ? a.pitch[a.highest - k] : -1);
}

namespace {

bool XMLImportParts(ImportXML* im) {
  PartitionHandle score = im->score;
  // The staves of the new score go first, so that staff indices start at 0 with the first part. A
  // tree without a part list then leaves the score without staves and still counts as success,
  // since false is kept for a stop by the user.
  SupprimeToutesPortees(score);
  XMLNodeList listes = XMLSelect(im->tree, "@part-list");
  if (listes.empty()) return true;
  TexteEtapeXML(2);  // "MusicXML: Extracting parts."
  XMLNode* liste = listes.front();
  SetMaxProgression(static_cast<int32_t>(liste->children().size()), 0);
  int32_t p = 0;
  bool avertie = false;
  size_t suivant = 0;
  for (XMLNode* sp : liste->children()) {
    const size_t i = suivant++;
    if (AvanceProgression(static_cast<int32_t>(i), 0)) return false;
    if (sp->name != "score-part") continue;
    const char* id = XMLGetAttr(sp, "id");
    XMLNodeList parts = XMLSelect(im->tree, CheminAvecId("@part<id=%s>", id).c_str());
    // A `score-part` without its `part` makes no staff but still uses up a number. `p` therefore
    // stays the rank among the `score-part` elements, and the later phases can match events and
    // staves by it.
    if (id == nullptr || parts.empty()) {
      ++p;
      continue;
    }
    XMLNode* part = parts.front();
    im->partNodes.push_back({p, part});
    XMLNodeList mesures = XMLSelectFrom(part, "@measure");
    int32_t nbPortees = 1;
    // Voices of each staff, from what the parse gathered of each measure's notes.
    std::vector<int32_t> voix(kMaxPorteesPartie, 1);
    for (size_t j = 0; j < mesures.size(); ++j) {
      // The parse has already gathered the staves and voices, so the notes are not visited again
      // here. That saves a second pass over the largest portion of the tree.
      const ResumeMesureXML& r = ResumeLu(im, mesures[j]->index);
      NoteNumeroMesure(im, mesures[j], r, static_cast<int32_t>(j));
      if (r.stavesLu && r.staves != XML_NO_INT) nbPortees = std::max(nbPortees, r.staves);
      nbPortees = std::max(nbPortees, r.plusHautePortee);
      // Undoes the packing of SuitElementXML: byte b holds staves 2b and 2b + 1, low half first.
      // 0x10 in byte 0 gives the second staff 1 + 1 = 2 voices. A zero byte means one voice on
      // both staves, the starting value, and is skipped.
      for (size_t b = 0; b < std::size(r.voix); ++b)
        if (r.voix[b] != 0)
          for (size_t h = 0; h < 2; ++h) voix[2 * b + h] = std::max(voix[2 * b + h], 1 + ((r.voix[b] >> (4 * h)) & 0x0F));
    }
    nbPortees = BorneXML(nbPortees, 1, kMaxPorteesPartie);
    XMLNode* nomPartie = XMLGetChild(sp, "part-name", 0);
    const char* nom = XMLGetText(nomPartie);
    const bool nomVisible = !EgalXML(XMLGetAttr(nomPartie, "print-object"), "no");
    const char* abrege = XMLGetText(XMLGetChild(sp, "part-abbreviation", 0));
    if (abrege == nullptr) abrege = " ";
    // The part's instruments, each with the part's first transposition.
    const int32_t chromatique = XMLGetTextInt(XMLSelectFirst(part, "measure/attributes/transpose/@chromatic"));
    std::vector<int16_t> instruments;
    for (XMLNode* si : sp->children())
      if (si->name == "score-instrument")
        instruments.push_back(XMLImportInstrument(im, si, chromatique == XML_NO_INT ? 0 : chromatique, 0));
    // A part that declares no instrument still needs one to make its staves, since the loop below
    // runs once per instrument. Its name carries the element's place in the part list.
    if (instruments.empty()) instruments.push_back(XMLImportInstrument(im, nullptr, 0, static_cast<int32_t>(i)));
    // Staff kind from the first clef; lines and size from the first measure's staff details.
    const char* signe = XMLGetText(XMLSelectFirst(part, "measure/attributes/clef/@sign"));
    const int32_t kind = EgalCasseXML(signe, "TAB")          ? TypePorteeTablature
                         : EgalCasseXML(signe, "Percussion") ? TypePorteeSansArmure
                                                             : TypePorteeNotation;
    int32_t lignes = 5;
    float taille = 100;
    AccordageXML accordage;
    // The first measure's details hold for the whole part here: lines, size and tuning are applied
    // to the staves as they are made. The number of lines may be 0, a staff drawn without lines.
    if (XMLNode* details = mesures.empty() ? nullptr : XMLMeasureAttribute(mesures.front(), nullptr, "staff-details")) {
      if (EgalXML(XMLGetAttr(details, "print-object"), "no")) im->doc->showHiddenStaves = 1;
      const int32_t l = TexteEntierEnfant(details, "staff-lines");
      if (l != XML_NO_INT) lignes = BorneXML(l, 0, 16);
      const float t = XMLGetTextFloat(XMLGetChild(details, "staff-size", 0));
      if (t < kNonDefiniXML && t > 0) taille = std::min(t, 1000.0f);
      if (kind == TypePorteeTablature) accordage = XMLReadStaffTuning(details);
    }
    const AmbitusXML ambitus = XMLReadAmbitus(XMLGetChild(sp, "ambitus", 0));
    // The program's own figured-bass settings of the part, each replacing the staff's default.
    int32_t reglagesBasse[4];
    bool basseDonnee = false;
    {
      const char* noms[4] = {"figured_bass_play_mode", "figured_bass_nohole_mode", "figured_bass_arpeggio_speed",
                             "figured_bass_start_delay"};
      for (int t = 0; t < 4; ++t) {
        // XML_NO_INT is kept in the array as the mark of a setting that was not given, so that the
        // writing loop further down leaves that field at the staff's default.
        reglagesBasse[t] = TexteEntierEnfant(sp, noms[t]);
        if (reglagesBasse[t] != XML_NO_INT) basseDonnee = true;
      }
    }
    const int16_t premiere = (*score)->staffCount;
    // One staff is made per MusicXML staff, voice and instrument, in that nesting. A part with one
    // staff, two voices and two instruments gives four staves, all chained behind the first. The
    // staff map follows the same order.
    for (int32_t s = 0; s < nbPortees; ++s) {
      PorteeHandle tete = nullptr, derniere = nullptr;
      for (int32_t k = 0; k < voix[static_cast<size_t>(s)]; ++k) {
      for (int16_t instrument : instruments) {
        // The warning is printed once for the import. The break leaves the innermost loop alone,
        // but the count no longer falls, so later rounds stop at the same test and the remaining
        // parts get no staves.
        if ((*score)->staffCount >= kMaxPorteesImport) {
          if (!avertie) std::printf("MusicXML: more than %d staves, the further parts are left out\n", kMaxPorteesImport);
          avertie = true;
          break;
        }
        PorteeHandle staff = CreePorteeAvecClef(score, kind, ClefSol, false);
        if (staff == nullptr) break;
        if (kind == TypePorteeSansArmure) InitPercussionPortee(staff, 0, 0);
        if (HasStaffTable(staff)) {
          InitStylesTablature(staff);
          if (accordage.given) {
            XMLApplyStaffTuning(staff, accordage);
            AjusteHauteurPortee(staff);
          }
        }
        // The part, staff and voice the staff stands for.
        if ((*staff)->collection == nullptr) (*staff)->collection = NewCollection();
        if ((*staff)->collection != nullptr) {
          // The three numbers count from zero. They are stored with the staff itself, so they
          // outlast the staff map, which is released at the end of the import.
          const int32_t ids[3] = {p, s, k};
          const OSType noms[3] = {FourCC("part"), FourCC("staf"), FourCC("voic")};
          for (int t = 0; t < 3; ++t) AddCollectionItem((*staff)->collection, FourCC("XML "), static_cast<int32_t>(noms[t]), 4, &ids[t]);
        }
        // Lines and height in tenths.
        if (lignes < 2) {
          XMLSetStaffHeight(im, p, s + 1, XMLStaffHeightOf(lignes, taille));
          for (int16_t l = -5; l <= 10; ++l) SetLigneVisiblePortee(staff, l, l == 2 && lignes == 1);
          if (lignes == 1) (*staff)->fichier.LowerBarlineLimit = (*staff)->fichier.UpperBarlineLimit = 2;
        } else {
          XMLSetStaffHeight(im, p, s + 1, XMLStaffHeightOf(lignes, taille));
          // Lines count from 0 at the edge of the staff: with six, 0 to 5 are shown and the upper
          // bar line limit becomes 5. Five lines keep the limits a new staff comes with.
          for (int16_t l = -5; l <= 10; ++l) SetLigneVisiblePortee(staff, l, l >= 0 && l < lignes);
          if (lignes != 5) {
            (*staff)->fichier.LowerBarlineLimit = 0;
            (*staff)->fichier.UpperBarlineLimit = static_cast<int16_t>(lignes - 1);
          }
        }
        char texte[220];
        std::snprintf(texte, sizeof texte, "%.199s", nom ? nom : "");
        // The name is cut to 199 characters, which leaves 20 places in the buffer for the voice
        // suffix. The second voice of "Piano" becomes "Piano-2", and the first keeps the plain
        // name.
        if (k > 0) std::snprintf(texte + std::strlen(texte), 20, "-%d", k + 1);
        SetNomPortee(staff, texte);
        (*staff)->fichier.TitlePrintMode = nomVisible ? 2 : 0;
        std::snprintf((*staff)->shortName, sizeof (*staff)->shortName, "%.199s", abrege);
        if (k > 0 && abrege[0] != 0)
          std::snprintf((*staff)->shortName + std::strlen((*staff)->shortName), 20, "-%d", k + 1);
        if (basseDonnee) {
          ReglagesBasseChiffree& b = (*staff)->basseChiffree;
          int16_t* champs[4] = {&b.style, &b.retourBasse, &b.vitesseArpege, &b.delaiDebut};
          for (int t = 0; t < 4; ++t)
            if (reglagesBasse[t] != XML_NO_INT) *champs[t] = static_cast<int16_t>(BorneXML(reglagesBasse[t], -32768, 32767));
          b.propres = 1;
        }
        (*staff)->instrumentIndex = instrument;
        // The index can be -1 when no slot could be made. Volume and pan are copied only if the
        // file gave them, so a staff otherwise keeps its own defaults.
        if (instrument >= 0 && instrument < (*score)->instrumentCount) {
          const InstrumentRecord& ir = (*score)->instruments[instrument];
          if (ir.IsVolume) (*staff)->volume = ir.Volume;
          if (ir.IsPanning) (*staff)->pan = ir.Panning;
        }
        // This map is what the later phases use to go from a part and staff number to the staves.
        // Several entries share a part and index when there are several voices or instruments, so
        // searches walk the whole map rather than stop at the first.
        im->staffMap.push_back(XMLStaffMapEntry{p, s, k, instrument, staff});
        // The voices of one MusicXML staff are chained staves drawn on one band. The head keeps
        // role 0 (a head of role 2 is drawn without its notes); the others are active members.
        if (tete == nullptr) {
          tete = staff;
        } else {
          (*tete)->joinToNext = 1;
          (*staff)->groupRole = 2;
          (*staff)->joinToNext = 1;
        }
        // Remembers the end of the chain, which needs two things afterwards: the part's range, and
        // its joinToNext cleared.
        derniere = staff;
      }
      // The part's range goes on the last staff of each voice.
      if (derniere != nullptr) {
        (*derniere)->rangeFlag = ambitus.valid ? 1 : 0;
        if (ambitus.valid) {
          (*derniere)->rangeLow = static_cast<int16_t>(ambitus.low);
          (*derniere)->rangeHigh = static_cast<int16_t>(ambitus.high);
          (*score)->hasRanges = 1;
        }
      }
      }
      // Each added member was linked onwards as it was made. The last link has to be cut, or this
      // staff would run on into the next staff of the part, or into the next part.
      if (derniere != nullptr) (*derniere)->joinToNext = 0;
    }
    const int16_t derniere = static_cast<int16_t>((*score)->staffCount - 1);
    if (nbPortees != 1 && derniere > premiere) {
      // The group shows the part's name in place of its staves.
      const PorteeRecord* p0 = *(*score)->staves[premiere];
      const std::string nomGroupe = nomVisible ? p0->name : "", courtGroupe = nomVisible ? p0->shortName : "";
      // NiveauGroupePortees picks the level for this span of staves. The staves' own titles are
      // hidden only when the group was really made; on failure the part still shows a name.
      if (AjouteGroupePortees(score, 0, 1, premiere, derniere, NiveauGroupePortees(score, nullptr, premiere, derniere), nomGroupe.c_str(), courtGroupe.c_str()) >= 0)
        for (int16_t k = premiere; k <= derniere; ++k) (*(*score)->staves[k])->fichier.TitlePrintMode = 0;
    }
    ++p;
  }
  // The slots moved as they were added: every staff points into the final array.
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeRecord* st = *(*score)->staves[k];
    if (st->instrumentIndex >= 0 && st->instrumentIndex < (*score)->instrumentCount)
      st->instrument = &(*score)->instruments[st->instrumentIndex];
  }
  // Runs once the staves stand, since it gives settings to them all and treats the first as the
  // top of the system.
  NumerotationImportee(im);
  return true;
}

// ---- Measure attributes ---------------------------------------------------------------

// The grouping mask of the numerator, through an aligned buffer (the record is packed).
void MasqueGroupement(int32_t numerateur, SignatureMesure* t) {
  uint16_t masque[8] = {};
  CalculeMasqueGroupement(numerateur, masque);
  std::memcpy(t->BeamMask, masque, sizeof masque);
}

void XMLParseTime(XMLNode* time, SignatureMesure* t) {
  *t = SignatureMesure{};
  // "common" and "cut" settle the matter alone: 4/4 and 2/2, flagged as abbreviated, without
  // reading the children.
  const char* symbole = XMLGetAttr(time, "symbol");
  if (EgalCasseXML(symbole, "common") || EgalCasseXML(symbole, "cut")) {
    const int16_t n = EgalCasseXML(symbole, "common") ? 4 : 2;
    t->ActualTimeSignatureNumerator = n;
    t->ActualTimeSignatureDenominator = n;
    t->DisplayedTimeSignatureNumerator = n;
    t->DisplayedTimeSignatureDenominator = n;
    t->IsAbbreviatedTimeSignature = 1;
    MasqueGroupement(n, t);
    return;
  }
  const bool montreDenominateur = !EgalCasseXML(symbole, "single-number");
  int32_t premier = XML_NO_INT, second = 0, denominateur = XML_NO_INT;
  for (XMLNode* c : time->children()) {
    const char* tx = XMLGetText(c);
    if (tx == nullptr) continue;
    if (c->name == "beats") {
      bool ok;
      // An additive signature can come as one `beats` of "3+2" or as two `beats` elements, and
      // both end as 3 and 2. Over 8 this gives an actual numerator of 5, with 3 and 2 kept apart
      // for display. A second `beats` is read only while no second term is known.
      if (premier == XML_NO_INT) {
        const char* plus = std::strchr(tx, '+');
        premier = XMLLitEntier(tx, &ok);
        if (plus != nullptr) second = XMLLitEntier(plus + 1, &ok);
        if (!ok) second = 0;
      } else if (second == 0) {
        second = XMLLitEntier(tx, &ok);
        if (!ok) second = 0;
      }
    } else if (c->name == "beat-type" && denominateur == XML_NO_INT) {
      denominateur = XMLGetTextInt(c);
    }
  }
  // Whatever cannot be read falls back to 4, so the lengths worked out from this record do not
  // divide by zero.
  if (premier == XML_NO_INT || premier <= 0) premier = 4;
  const bool denominateurDonne = denominateur != XML_NO_INT && denominateur > 0;
  if (!denominateurDonne) denominateur = 4;
  premier = BorneXML(premier, 1, 999);
  second = BorneXML(second, 0, 999);
  denominateur = BorneXML(denominateur, 1, 128);
  const int32_t n = second > 0 ? premier + second : premier;
  t->ActualTimeSignatureNumerator = static_cast<int16_t>(n);
  t->ActualTimeSignatureDenominator = static_cast<int16_t>(denominateur);
  t->DisplayedTimeSignatureNumerator = static_cast<int16_t>(premier);
  t->DisplayedTimeSignatureNumerator2 = static_cast<int16_t>(second);
  // The actual denominator is kept for the length, while -1 in the displayed one stands for "not
  // shown": either the symbol is "single-number" or the file gave no usable denominator.
  // XMLBarAtTick tests for a positive value for this reason.
  t->DisplayedTimeSignatureDenominator = static_cast<int16_t>(montreDenominateur && denominateurDonne ? denominateur : -1);
  MasqueGroupement(n, t);
}

// Tonic step and alteration of a traditional key, by fifths and mode.
void ToniqueFifths(int32_t fifths, bool mineur, ArmureRecord* key) {
  struct T {
    uint8_t degre;
    int8_t alteration;
  };
  // Indexed by fifths + 7. Degrees count from 0 for C, and the alteration is 1 for a sharp and 3
  // for a flat. Three flats sit at index 4: {2, 3} in major, E flat, and {0, 0} in the minor
  // table, C.
  static const T majeur[15] = {{0, 3}, {4, 3}, {1, 3}, {5, 3}, {2, 3}, {6, 3}, {3, 0}, {0, 0},
                               {4, 0}, {1, 0}, {5, 0}, {2, 0}, {6, 0}, {3, 1}, {0, 1}};
  static const T mineurs[15] = {{5, 3}, {2, 3}, {6, 3}, {3, 0}, {0, 0}, {4, 0}, {1, 0}, {5, 0},
                                {2, 0}, {6, 0}, {3, 1}, {0, 1}, {4, 1}, {1, 1}, {5, 1}};
  if (fifths < -7 || fifths > 7) {
    key->toniqueDegre = 0;
    key->toniqueAlteration = 0;
    return;
  }
  const T& t = (mineur ? mineurs : majeur)[fifths + 7];
  key->toniqueDegre = t.degre;
  key->toniqueAlteration = t.alteration;
}

void LitArmure(XMLNode* k, ArmureRecord* key) {
  std::memset(key, 0, sizeof *key);
  const int32_t annule = TexteEntierEnfant(k, "cancel");
  key->cancel = annule != XML_NO_INT && annule != 0 ? 1 : 0;
  const char* mode = XMLGetText(XMLGetChild(k, "mode", 0));
  key->mode = ModeMajeur;
  if (EgalCasseXML(mode, "minor")) {
    key->mode = ModeMineur;
  } else if (mode != nullptr && !EgalCasseXML(mode, "major")) {
    key->mode = ModeMicrotonal;
    std::snprintf(key->nom, sizeof key->nom, "%s", mode);
  }
  int32_t fifths = TexteEntierEnfant(k, "fifths");
  if (fifths == XML_NO_INT) fifths = 0;
  // The degrees of a traditional key, from its number in the fifteen built-in keys.
  ArmureRecord base;
  // The built-in keys number the sharps 0 to 7 and go on with the flats from 8: one flat is 7 + 1
  // = 8, seven flats are 14. Values beyond seven either way take key 0.
  const int32_t numero = fifths >= 0 && fifths <= 7 ? fifths : (fifths < 0 && fifths >= -7 ? 7 - fifths : 0);
  InitArmure(static_cast<int16_t>(numero), key->mode == ModeMineur ? ModeMineur : ModeMajeur, &base);
  std::memcpy(key->degres, base.degres, sizeof key->degres);
  key->relativeDisplay = base.relativeDisplay;
  ToniqueFifths(fifths, key->mode == ModeMineur, key);
  // Non-traditional keys: steps with their alterations or accidentals.
  int32_t degre = -1;
  // 2 marks a step whose alteration has not been set yet. `key-alter` fills it only while it
  // stands at 2, so an accidental read earlier for the same step is not undone.
  int32_t attente = 2;
  int32_t code = 2;
  float alter = 0;
  bool nonTraditionnelle = false;
  // A step's alteration and accidental come after it as siblings, so a step can be written only
  // when the next one begins or the children end. That is why it is called both in the loop and
  // after it. A degree of -1, meaning no step yet or an unknown letter, is dropped.
  auto stocke = [&]() {
    if (degre < 0) return;
    key->degres[degre] = static_cast<uint8_t>(attente);
    if (attente == DegreExplicite) {
      key->explicites[degre].symbole = code;
      // An alteration of 0.5 becomes 50 cents. The bound keeps the product within the 16-bit
      // field.
      key->explicites[degre].cents = static_cast<int16_t>(std::clamp(alter * 100.0f, -32000.0f, 32000.0f));
    }
  };
  for (XMLNode* c : k->children()) {
    const char* tx = XMLGetText(c);
    if (c->name == "key-step") {
      // The first `key-step` wipes the degrees copied from the built-in key, so that a key spelled
      // by steps contains just those steps. The flag keeps the later ones from wiping their
      // predecessors.
      if (!nonTraditionnelle) std::memset(key->degres, 0, 7);
      nonTraditionnelle = true;
      stocke();
      static const int8_t pas[7] = {5, 6, 0, 1, 2, 3, 4};  // A to G
      // Clearing bit 0x20 turns a small ASCII letter into its capital, so "a" and "A" are the same
      // step.
      const char l = tx ? static_cast<char>(*tx & ~0x20) : 0;
      degre = l >= 'A' && l <= 'G' ? pas[l - 'A'] : -1;
      attente = 2;
    } else if (c->name == "key-alter" && tx != nullptr) {
      bool ok;
      alter = XMLLitReel(tx, &ok);
      if (!ok) alter = 0;
      if (attente == 2) {
        const long r = std::lround(alter);
        attente = r == 0 ? 0 : r == 1 ? 1 : r == 2 ? 4 : r == -1 ? 3 : r == -2 ? 5 : 2;
      }
    } else if (c->name == "key-accidental" && tx != nullptr) {
      attente = DegreExplicite;
      code = XMLAccidentalCode(tx);
    }
  }
  stocke();
}

void LitClef(XMLNode* c, bool auMilieu, ClefRecord* clef) {
  const char* signe = XMLGetText(XMLGetChild(c, "sign", 0));
  int32_t ligne = TexteEntierEnfant(c, "line");
  int32_t type = ClefSol, decalage = 0;
  if (EgalCasseXML(signe, "F")) {
    type = ClefFa;
    decalage = ligne == XML_NO_INT ? 0 : ligne - 4;
  } else if (EgalCasseXML(signe, "C")) {
    type = ClefUt;
    decalage = ligne == XML_NO_INT ? 0 : ligne - 3;
  } else if (EgalCasseXML(signe, "G")) {
    decalage = ligne == XML_NO_INT ? 0 : ligne - 2;
  }
  int32_t octave = TexteEntierEnfant(c, "clef-octave-change");
  *clef = ClefRecord{};
  clef->type = type;
  clef->lineOffset = static_cast<int8_t>(BorneXML(decalage, -4, 4));
  clef->octaveOffset = static_cast<int8_t>(octave == XML_NO_INT ? 0 : BorneXML(octave, -3, 3));
  // Worked out from the type and both offsets, so it has to follow them.
  clef->baseNote = GetHauteurClef(clef);
  // A clef that changes inside a measure is drawn at three quarters of the size.
  clef->scale = auMilieu ? 75 : 100;
}

// The bar that starts at the tick: a bar the tick falls inside is split there into two, the
// second uncounted, each with the signature of its length.
int16_t XMLBarAtTick(ImportXML* im, int32_t tick) {
  // Events at one tick call this one after the other. The first may split the bar, and the next
  // ones then find a bar starting exactly there and get it back at once. A tick outside the score
  // gives a negative result, on which the callers skip the element.
  PartitionHandle score = im->score;
  const int32_t m = GetMesureAtTemps(score, tick);
  if (m < 0 || m >= (*score)->measureCount) return static_cast<int16_t>(m < 0 ? m : -1);
  const int32_t debut = GetTempsDebutMesure(score, m);
  if (tick == debut) return static_cast<int16_t>(m);
  // When the score already holds its maximum of bars it cannot be split, and the change lands at
  // the start of the bar that contains the tick.
  if (tick < debut || (*score)->measureCount >= kMaxMesuresImport) return static_cast<int16_t>(m);
  const int32_t suivant = GetTempsDebutMesure(score, m + 1);
  if (suivant <= tick) return static_cast<int16_t>(m);
  SignatureMesure courante, premiere, seconde;
  GetSignatureMesure(score, m, &courante);
  // Keeping the shown denominator makes the two parts read naturally: a 4/4 bar cut after one
  // quarter becomes 40320 / 40320 = 1/4 and 120960 / 40320 = 3/4, rather than the coarsest unit
  // that fits.
  const int32_t prefere = courante.DisplayedTimeSignatureDenominator > 0 ? courante.DisplayedTimeSignatureDenominator : 0;
  XMLSignatureFromLength(tick - debut, prefere, &premiere);
  XMLSignatureFromLength(suivant - tick, prefere, &seconde);
  const int16_t b = static_cast<int16_t>(m + 1);
  // The bar after the split shows its signature only if it did before: the inserted part's own
  // length is no change of signature that a reader sees.
  const MesureRecord* apres = b < (*score)->measureCount ? SetLargeurMesure(score, b, GetLargeurMesureStockee(score, b)) : nullptr;
  const uint8_t signatureApres = apres != nullptr ? apres->IsDisplayedTimeSignature : 0;
  InsereEntreesMesures(score, b, 1, true, &seconde);
  AppliqueAuxPortees(score, nullptr, b, 0, 7);
  AjouteActionMesureType(score, 5, b, true, false);
  // The second part is no measure of its own to a reader. Left uncounted, it does not push the
  // printed numbers after it.
  SetMesureNonComptee(score, b, 1);
  // The two parts stay on one system, their notes not split at the bar line between them.
  if (MesureRecord* r = SetLargeurMesure(score, static_cast<int16_t>(m), GetLargeurMesureStockee(score, static_cast<int16_t>(m)))) {
    r->notesNonCoupees = 1;
    r->IsEndOfLine = 0;
    r->DontBreakLine = 1;
    r->IsEndOfPage = 0;
  }
  SetEspaceFinMesure(score, static_cast<int16_t>(m), 0);
  SetDecalageNotesMesure(score, b, 0);
  // Only the actual length shrinks to the first part. The displayed numbers in `courante` stay, so
  // a 4/4 bar still shows 4/4 although it now lasts one quarter.
  courante.ActualTimeSignatureNumerator = premiere.ActualTimeSignatureNumerator;
  courante.ActualTimeSignatureDenominator = premiere.ActualTimeSignatureDenominator;
  ChangeSignatureMesure(score, static_cast<int16_t>(m), &courante, 1, false);
  const int16_t suite = static_cast<int16_t>(b + 1);
  if (suite < (*score)->measureCount)
    if (MesureRecord* r = SetLargeurMesure(score, suite, GetLargeurMesureStockee(score, suite))) r->IsDisplayedTimeSignature = signatureApres;
  // An ordinal is a bar index, so the records after the split move by one. The gap this leaves is
  // what AppliqueBarre later uses to find the last part of a split measure.
  for (BarNumberRecord& r : im->barNumbers)
    if (r.ordinal > m) ++r.ordinal;
  // Bar start times come from this recalculation. The next event looks its bar up by tick and
  // would land in the wrong one without it.
  InvalideCalculsPartition(score, RecalculTemps);
  RecalculePartition(score, RecalculTemps);
  return b;
}

}  // namespace

void XMLMarkSettingChanges(PartitionHandle score, PorteeHandle staff, int16_t bar, int32_t which) {
  if (bar <= 0) return;
  // Stays across resets: the time of the last progress turn.
  const int16_t avant = static_cast<int16_t>(bar - 1);
  // Compares the bar with the one before and raises the display setting where they differ; it does
  // not lower one already set. `which` is a sum of 1 for the clef, 2 for the key and 4 for the
  // signature. The first two belong to a staff and need one, while the signature may come with a
  // null staff.
  if ((which & 1) && staff != nullptr) {
    ClefRecord a, b;
    GetClefPortee(staff, avant, &a);
    GetClefPortee(staff, bar, &b);
    if (!EgaliteClefs(&a, &b)) SetParamReglageMesure(score, staff, bar, 1, 1);
  }
  if ((which & 2) && staff != nullptr) {
    ArmureRecord a, b;
    GetArmurePortee(staff, avant, &a);
    GetArmurePortee(staff, bar, &b);
    if (!EgaliteArmures(&a, &b)) SetParamReglageMesure(score, staff, bar, 2, 2);
  }
  if (which & 4) {
    SignatureMesure a, b;
    GetSignatureMesure(score, avant, &a);
    GetSignatureMesure(score, bar, &b);
    // Only the displayed values are compared. The halves of a split bar differ in actual length,
    // and that must not bring up a new signature.
    if (a.DisplayedTimeSignatureNumerator != b.DisplayedTimeSignatureNumerator ||
        a.DisplayedTimeSignatureNumerator2 != b.DisplayedTimeSignatureNumerator2 ||
        a.DisplayedTimeSignatureDenominator != b.DisplayedTimeSignatureDenominator ||
        a.IsAbbreviatedTimeSignature != b.IsAbbreviatedTimeSignature)
      SetParamReglageMesure(score, staff, bar, 4, 4);
  }
}

namespace {

void XMLApplyAttributes(ImportXML* im, const XMLEventRecord& ev) {
  PartitionHandle score = im->score;
  // Converts a place in the file's measure into score time. It must not go through bar indices,
  // because earlier splits have shifted those while start ticks stay put.
  const int32_t tick = im->barNumbers[static_cast<size_t>(ev.measure)].startTick + ev.position;
  for (XMLNode* c : ev.element->children()) {
    if (c->name == "key") {
      const int16_t bar = XMLBarAtTick(im, tick);
      if (bar < 0) continue;
      ArmureRecord key;
      LitArmure(c, &key);
      for (const XMLStaffMapEntry& e : im->staffMap)
        if (e.part == ev.part) {
          AppliqueAuxPortees(score, e.staff, bar, 2, 2);
          ChangeArmurePortee(score, e.staff, bar, &key, 0);
          XMLMarkSettingChanges(score, e.staff, bar, 2);
        }
    } else if (c->name == "clef") {
      if (XMLGetChild(c, "sign", 0) == nullptr) continue;
      const int16_t bar = XMLBarAtTick(im, tick);
      if (bar < 0) continue;
      int32_t numero = XMLGetAttrInt(c, "number");
      // The clef's number counts the part's staves from 1, and a clef without one belongs to the
      // first. Every voice of that staff gets it, since they share one band.
      const int32_t s = numero == XML_NO_INT ? 0 : BorneXML(numero, 1, kMaxPorteesPartie) - 1;
      ClefRecord clef;
      LitClef(c, ev.position != 0, &clef);
      for (const XMLStaffMapEntry& e : im->staffMap)
        if (e.part == ev.part && e.index == s) {
          ChangeClefPortee(score, e.staff, bar, &clef, 0);
          AppliqueAuxPortees(score, e.staff, bar, 1, 1);
          XMLMarkSettingChanges(score, e.staff, bar, 1);
        }
    } else if (c->name == "transpose") {
      const int32_t chromatic = TexteEntierEnfant(c, "chromatic"), octave = TexteEntierEnfant(c, "octave-change");
      // Adds both portions in semitones: a chromatic of -2 with an octave change of -1 gives -14.
      // The value belongs to the instrument, not to a moment, so a later `transpose` in the part
      // replaces it from the beginning.
      const int32_t t = (chromatic == XML_NO_INT ? 0 : BorneXML(chromatic, -127, 127)) +
                        12 * (octave == XML_NO_INT ? 0 : BorneXML(octave, -10, 10));
      for (const XMLStaffMapEntry& e : im->staffMap) {
        if (e.part != ev.part || e.index != 0) continue;
        const int16_t n = (*e.staff)->instrumentIndex;
        if (n >= 0 && n < (*score)->instrumentCount) (*score)->instruments[n].transposition = static_cast<int16_t>(BorneXML(t, -127, 127));
      }
    } else if (c->name == "time") {
      const int16_t bar = XMLBarAtTick(im, tick);
      if (bar < 0) continue;
      SignatureMesure t, courante;
      XMLParseTime(c, &t);
      GetSignatureMesure(score, bar, &courante);
      // Compares the bar's real length with that of the signature. When they agree the signature
      // is taken whole. A pickup of one quarter under 4/4 gives 40320 against 161280: then the
      // displayed numbers alone change and the bar keeps its length.
      if (courante.ActualTimeSignatureDenominator > 0 &&
          MulDivRound(courante.ActualTimeSignatureNumerator, kTicksRondeXML, courante.ActualTimeSignatureDenominator) ==
              MulDivRound(t.ActualTimeSignatureNumerator, kTicksRondeXML, t.ActualTimeSignatureDenominator)) {
        // The file gives no beaming flags: the bar keeps its tuplet beaming and beams eighths by
        // four as a built signature does.
        const uint8_t nolets = courante.IsBeamedTuplets;
        courante = t;
        courante.IsBeamedTuplets = nolets;
        courante.IsBeamEighthsByFour = EstMesure44(&courante) ? 1 : 0;
      } else {
        courante.DisplayedTimeSignatureNumerator = t.DisplayedTimeSignatureNumerator;
        courante.DisplayedTimeSignatureNumerator2 = t.DisplayedTimeSignatureNumerator2;
        courante.DisplayedTimeSignatureDenominator = t.DisplayedTimeSignatureDenominator;
      }
      courante.IsAbbreviatedTimeSignature = t.IsAbbreviatedTimeSignature;
      ChangeSignatureMesure(score, bar, &courante, 1, false);
      AppliqueAuxPortees(score, nullptr, bar, 4, 4);
      XMLMarkSettingChanges(score, nullptr, bar, 4);
    }
  }
}

// ---- Skeleton -------------------------------------------------------------------------

int32_t IndexMesure(const ImportXML* im, XMLNode* mesure, int32_t m) {
  const char* numero = XMLGetAttr(mesure, "number");
  if (numero == nullptr) return im->barNumbers.empty() ? -1 : 0;
  // The place `m` goes along with the number, as parts normally agree on both. A negative result
  // makes CreeCadres leave the measure out.
  return XMLFindMeasureIndex(im->barNumbers, m, numero);
}

// The children a note's lengths come from, each the first of its name, and its dots, in one pass.
struct EnfantsDuree {
  XMLNode *duration = nullptr, *type = nullptr, *timeModification = nullptr, *rest = nullptr, *chord = nullptr;
  int32_t dots = 0;
};

EnfantsDuree LitEnfantsDuree(XMLNode* note) {
  EnfantsDuree r;
  // Keeps the first child of each name and ignores repeats, as a lookup by name and rank 0 would.
  auto garde = [](XMLNode** place, XMLNode* n) {
    if (*place == nullptr) *place = n;
  };
  for (XMLNode* c : note->children()) {
    const char* d = c->name.data();
    // Choosing by length first leaves at most two comparisons per child, and it guarantees that
    // memcmp has enough bytes to read.
    switch (c->name.size()) {
      case 3:
        if (std::memcmp(d, "dot", 3) == 0) ++r.dots;
        break;
      case 4:
        if (std::memcmp(d, "type", 4) == 0) garde(&r.type, c);
        else if (std::memcmp(d, "rest", 4) == 0) garde(&r.rest, c);
        break;
      case 5:
        if (std::memcmp(d, "chord", 5) == 0) garde(&r.chord, c);
        break;
      case 8:
        if (std::memcmp(d, "duration", 8) == 0) garde(&r.duration, c);
        break;
      case 17:
        if (std::memcmp(d, "time-modification", 17) == 0) garde(&r.timeModification, c);
        break;
      default:
        break;
    }
  }
  return r;
}

void DureesNote(XMLNode* note, int32_t divisions, int32_t* K, int32_t* dernier, BarNumberRecord* entree) {
  // Leaves its results on the note as attributes: `tspos` and `tsdur` for place and length,
  // `curdiv` for the divisions in force, and where they apply `tstuplet` and `tsdispdur`. `K` is
  // the running position in the measure and `dernier` the length of the last note that moved it.
  const EnfantsDuree en = LitEnfantsDuree(note);
  const int32_t d = XMLGetTextInt(en.duration);
  const int32_t dur = d == XML_NO_INT || d < 0 ? 0 : TicksXML(d, divisions);
  int32_t tsdur = dur;
  XMLNode* type = en.type;
  if (type != nullptr) {
    int64_t t = XMLNoteTypeTicks(XMLGetText(type));
    int64_t ajout = t;
    // Each dot adds half of the previous addition: a quarter with two dots is 40320 + 20160 +
    // 10080 = 70560.
    for (int32_t k = 0; k < en.dots; ++k) {
      ajout /= 2;
      t += ajout;
    }
    XMLNode* tm = en.timeModification;
    if (tm != nullptr) {
      int32_t actual = TexteEntierEnfant(tm, "actual-notes");
      int32_t normal = TexteEntierEnfant(tm, "normal-notes");
      if (actual == XML_NO_INT || actual <= 0) actual = 3;
      if (normal == XML_NO_INT || normal <= 0) normal = 2;
      actual = std::min(actual, 9999);
      normal = std::min(normal, 9999);
      // An eighth in a triplet is 20160 * 2 / 3 = 13440, and the ratio is kept as 2 + 100 * 3 =
      // 302. Missing or unusable counts are read as three in the time of two.
      t = t * normal / actual;
      XMLSetAttrInt(note, "tstuplet", normal + 100 * actual);
    }
    int32_t N = static_cast<int32_t>(std::min<int64_t>(t, 1 << 28));
    // The written type is preferred to `duration`, which may be rounded by coarse divisions. The
    // exception is a whole rest whose duration differs: in 3/4 it stands for the full measure, so
    // 120960 is used and not 161280.
    if (dur != 0 && N != 0) {
      if (dur != N && en.rest != nullptr && N == kTicksRondeXML) N = dur;
      tsdur = N;
    } else if (dur == 0 && N != 0) {
      // A note without a duration, as grace notes are, takes no time: `tsdur` stays 0 and the
      // written length is handed on separately for display.
      XMLSetAttrInt(note, "tsdispdur", N);
    }
  }
  XMLSetAttrInt(note, "tsdur", tsdur);
  if (en.chord != nullptr) {
    // A chord member starts where the previous note did, which is the current position less that
    // note's length. It does not move `K`, so a member longer than the main note has to extend the
    // measure itself.
    const int32_t pos = std::max(*K - *dernier, 0);
    XMLSetAttrInt(note, "tspos", pos);
    entree->length = std::max(entree->length, pos + tsdur);
  } else {
    XMLSetAttrInt(note, "tspos", *K);
    *dernier = tsdur;
    *K += tsdur;
  }
  XMLSetAttrInt(note, "curdiv", divisions);
}

// False when the user stops the import.
bool CreeCadres(ImportXML* im) {
  TexteEtapeXML(3);  // "MusicXML: Creating frames."
  SetMaxProgression(static_cast<int32_t>(im->partNodes.size()), 0);
  int32_t k = 0;
  for (const auto& [p, part] : im->partNodes) {
    if (AvanceProgression(k++, 0)) return false;
    // Divisions hold until they change, across measures but within one part, so each part starts
    // again from this default.
    int32_t divisions = 16;
    XMLNodeList mesures = XMLSelectFrom(part, "@measure");
    for (size_t m = 0; m < mesures.size(); ++m) {
      XMLNode* mesure = mesures[m];
      const int32_t idx = IndexMesure(im, mesure, static_cast<int32_t>(m));
      if (idx < 0) continue;
      // Parts that share a measure number share this record. Its length therefore ends as that of
      // the longest part.
      BarNumberRecord& e = im->barNumbers[static_cast<size_t>(idx)];
      int32_t K = 0, dernier = 0, nbTime = 0;
      const float largeur = XMLGetAttrFloat(mesure, "width");
      if (largeur < kNonDefiniXML) im->flags |= 0x01;
      SetLargeurMesureXML(im, idx, largeur);
      for (XMLNode* c : mesure->children()) {
        const std::string& n = c->name;
        if (n == "note") {
          DureesNote(c, divisions, &K, &dernier, &e);
        } else if (n == "attributes") {
          // The event goes in before the new divisions are read, and so carries those in force up
          // to it.
          im->events.push_back(XMLEventRecord{1, p, idx, K, divisions, c});
          const int32_t dv = TexteEntierEnfant(c, "divisions");
          if (dv != XML_NO_INT && dv > 0) divisions = dv;
          XMLNode* time = XMLGetChild(c, "time", 0);
          if (time != nullptr) {
            SignatureMesure t;
            XMLParseTime(time, &t);
            const int32_t longueur = MulDivRound(kTicksRondeXML, t.ActualTimeSignatureNumerator, t.ActualTimeSignatureDenominator);
            // The first `time` gives the measure its signature. A further one in the same measure
            // is passed to the next record, whose length it fills only if nothing has done so yet.
            if (nbTime == 0) {
              e.timeSigLength = longueur;
              e.beatType = t.ActualTimeSignatureDenominator;
            } else if (static_cast<size_t>(idx) + 1 < im->barNumbers.size()) {
              BarNumberRecord& suivante = im->barNumbers[static_cast<size_t>(idx) + 1];
              if (suivante.timeSigLength == 0) suivante.timeSigLength = longueur;
              suivante.beatType = t.ActualTimeSignatureDenominator;
            }
            ++nbTime;
          }
        } else if (n == "direction" || n == "harmony" || n == "figured-bass" || n == "print" || n == "sound" ||
                   n == "barline" || n == "grouping") {
          // The index in this list is the event's kind, and AppliqueEvenements tests these numbers
          // literally. Reordering the names would send events to the wrong handler. "attributes"
          // keeps its place at 1 although its branch is above.
          static const char* const kNoms[] = {"direction", "attributes", "harmony", "figured-bass",
                                              "print",     "sound",      "barline", "grouping"};
          int32_t kind = 0;
          for (int32_t i = 0; i < 8; ++i)
            if (n == kNoms[i]) kind = i;
          im->events.push_back(XMLEventRecord{kind, p, idx, K, divisions, c});
        } else if (n == "forward" || n == "backup") {
          const int32_t d = TexteEntierEnfant(c, "duration");
          // `backup` goes back to write another voice over the same time. Going back past the
          // start stops at 0.
          if (d != XML_NO_INT && d > 0) K += (n == "forward" ? 1 : -1) * TicksXML(d, divisions);
          K = std::clamp(K, 0, 1 << 28);
        }
        // Taken after each child, so the furthest position reached is kept even when a `backup`
        // follows.
        e.length = std::max(e.length, K);
      }
    }
  }
  return true;
}

void NormaliseMesures(ImportXML* im) {
  // Goes through the records once in order, since a start time depends on the lengths before it
  // and a missing signature or beat type on the last one known.
  int32_t debut = 0, beat = 0, p = 0, signature = 0;
  for (size_t i = 0; i < im->barNumbers.size(); ++i) {
    BarNumberRecord& e = im->barNumbers[i];
    e.startTick = debut;
    // An empty measure takes the length of the signature in force, not of a pickup before it.
    if (e.timeSigLength == 0) e.timeSigLength = signature;
    signature = e.timeSigLength;
    if (e.beatType == 0) e.beatType = static_cast<int16_t>(beat);
    beat = e.beatType;
    // Rounds up to a multiple of 1260 ticks, a 128th note, the smallest unit
    // XMLSignatureFromLength can express: 40321 becomes 41580. Rounding down could leave the last
    // note outside its bar.
    if (e.length % 1260 != 0) e.length += 1260 - e.length % 1260;
    // An empty measure takes its signature's length, failing that the length of the measure
    // before, and a first one without either lasts a whole note. A length of zero would give two
    // bars the same start.
    if (e.length == 0) e.length = e.timeSigLength;
    if (e.length == 0) e.length = i > 0 ? im->barNumbers[i - 1].length : kTicksRondeXML;
    // Turns the count at the first measure into a mark on those it covers: a rest of 4 leaves 0
    // there and 1 on the three that follow. A new count met meanwhile replaces the remainder.
    if (e.multipleRest != 0) {
      p = e.multipleRest - 1;
      e.multipleRest = 0;
    } else if (p > 0) {
      e.multipleRest = 1;
      --p;
    }
    // Summed in 64 bits and capped at 2 to the 30th, so a very long file stops advancing instead
    // of wrapping to negative times.
    debut = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(debut) + e.length, 1 << 30));
  }
}

// False when the user stops the import.
bool CreeMesures(ImportXML* im) {
  PartitionHandle score = im->score;
  ArmureRecord cle;
  InitArmureDefaut(&cle);
  ChangeArmurePortee(score, nullptr, 0, &cle, 0);
  SupprimeEntreesMesures(score, 0, (*score)->measureCount);
  const int32_t limite = std::min<int32_t>(static_cast<int32_t>(im->barNumbers.size()), kMaxMesuresImport);
  // Without measures there is nothing to insert, and the last remaining bar goes too.
  if (limite == 0) {
    TexteEtapeXML(5);  // "MusicXML: Set invisible bars."
    SetMaxProgression(0, 0);
    if ((*score)->measureCount > 0) SupprimeEntreesMesures(score, 0, 1);
    return true;
  }
  TexteEtapeXML(4);  // "MusicXML: Creating bars."
  SetMaxProgression(limite, 0);
  int32_t L = 0;
  for (int32_t j = 1; j <= limite; ++j) {
    if (j % 100 == 0 && AvanceProgression(j, 0)) return false;
    // Neighbouring measures of equal length are inserted together. Eight of 4/4 followed by one of
    // 3/4 give an insertion of 8 bars at 0 and one of 1 bar at 8. At `j == limite` the test fails
    // without looking at a record, which flushes the last run.
    if (j < limite && im->barNumbers[static_cast<size_t>(j)].length == im->barNumbers[static_cast<size_t>(L)].length)
      continue;
    SignatureMesure sig;
    XMLSignatureFromLength(im->barNumbers[static_cast<size_t>(L)].length,
                           im->barNumbers[static_cast<size_t>(L)].beatType, &sig);
    InsereEntreesMesures(score, static_cast<int16_t>(L), static_cast<int16_t>(j - L), true, &sig);
    AppliqueAuxPortees(score, nullptr, static_cast<int16_t>(L), 0, 7);
    // Implicit measures, such as pickups, take no bar number.
    for (int32_t b = L; b < j; ++b)
      if (im->barNumbers[static_cast<size_t>(b)].implicit) SetMesureNonComptee(score, static_cast<int16_t>(b), 1);
    L = j;
  }
  // The bars' times and flags are brought up to date before the loops below read them.
  InvalideCalculsPartition(score, RecalculTemps);
  RecalculePartition(score, RecalculTemps);
  TexteEtapeXML(5);  // "MusicXML: Set invisible bars."
  SetMaxProgression(limite, 0);
  // A bar whose flags have none of the three bits already reads as cleared: no setting is
  // written there.
  for (int32_t j = 0; j < limite; ++j) {
    if (j % 100 == 0 && AvanceProgression(j, 0)) return false;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle s = (*score)->staves[i];
      if (IsPorteeNormale(s) && (GetFlagsPortee(s, j) & 7) != 0) AppliqueAuxPortees(score, s, static_cast<int16_t>(j), 0, 7);
    }
  }
  // The first bar shows its clef and key whether the file names them or not, as every system
  // start draws them: the layout keeps room for them there.
  for (int16_t i = 0; i < (*score)->staffCount && limite > 0; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (IsPorteeNormale(s)) AppliqueAuxPortees(score, s, 0, ReglageClef | ReglageArmure, ReglageClef | ReglageArmure);
  }
  // The bar left from the emptied table.
  if ((*score)->measureCount > limite) SupprimeEntreesMesures(score, static_cast<int16_t>(limite), 1);
  InvalideCalculsPartition(score, RecalculTemps);
  RecalculePartition(score, RecalculTemps);
  return true;
}

// The bar actions of a `barline`.
void AppliqueBarre(ImportXML* im, const XMLEventRecord& ev) {
  PartitionHandle score = im->score;
  const BarNumberRecord& e = im->barNumbers[static_cast<size_t>(ev.measure)];
  const char* location = XMLGetAttr(ev.element, "location");
  int32_t bar;
  bool debut = true;
  // A right bar line belongs to the end of the measure, which may since have been split. If this
  // measure's ordinal is 5 and the next one's is 7, bars 5 and 6 are its parts, and the action
  // goes to the end of bar 6.
  if (EgalCasseXML(location, "right")) {
    bar = GetMesureAtTemps(score, e.startTick);
    if (static_cast<size_t>(ev.measure) + 1 < im->barNumbers.size() &&
        im->barNumbers[static_cast<size_t>(ev.measure) + 1].ordinal > e.ordinal + 1)
      bar = im->barNumbers[static_cast<size_t>(ev.measure) + 1].ordinal - 1;
    debut = false;
  } else if (EgalCasseXML(location, "left")) {
    bar = GetMesureAtTemps(score, e.startTick);
  } else {
    bar = GetMesureAtTemps(score, e.startTick + ev.position);
  }
  if (bar < 0 || bar >= (*score)->measureCount) return;
  // The pointer leads into the score's array of actions. Another call can add to that array, so
  // the fields are filled before the next action is placed. It is null when the action could not
  // be added.
  auto pose = [&](int32_t modele) {
    const int32_t i = AjouteActionMesureType(score, modele, bar, debut, false);
    return i >= 0 ? reinterpret_cast<ActionMesure*>(*(*score)->barActions) + i : nullptr;
  };
  for (XMLNode* c : ev.element->children()) {
    const char* tx = XMLGetText(c);
    if (c->name == "bar-style") {
      struct S {
        const char* nom;
        int32_t modele;
      };
      // Gives the action model for each style. A name that is not listed, "regular" for instance,
      // adds no action and leaves an ordinary bar line.
      static const S kStyles[] = {{"light-heavy", 2}, {"heavy-light", 1}, {"light-light", 6}, {"dotted", 8},
                                  {"dashed", 8},      {"heavy", 7},       {"heavy-heavy", 7}, {"none", 0}};
      for (const S& st : kStyles)
        if (EgalCasseXML(tx, st.nom)) {
          pose(st.modele);
          break;
        }
    } else if (c->name == "segno") {
      pose(11);
    } else if (c->name == "coda") {
      pose(12);
    } else if (c->name == "ending") {
      const char* type = XMLGetAttr(c, "type");
      if (EgalXML(type, "start")) {
        ActionMesure* a = pose(9);
        if (a == nullptr) continue;
        std::memset(a->TriggerMask, 0, sizeof a->TriggerMask);
        a->TriggerType = 3;
        const char* numeros = XMLGetAttr(c, "number");
        // Reads a comma-separated list: "1,2" sets the first two places of the mask. Numbers
        // outside 1 to 15 are passed over and the reading goes on after the next comma.
        for (const char* q = numeros; q != nullptr && *q != 0;) {
          bool ok;
          const int32_t n = XMLLitEntier(q, &ok);
          if (ok && n >= 1 && n <= 15) a->TriggerMask[n - 1] = 1;
          q = std::strchr(q, ',');
          if (q != nullptr) ++q;
        }
      } else if (EgalXML(type, "stop")) {
        pose(10);
      }
    } else if (c->name == "repeat") {
      const char* sens = XMLGetAttr(c, "direction");
      // A `repeat` without a direction counts as an opening one.
      if (sens == nullptr || EgalCasseXML(sens, "forward")) {
        pose(3);
        continue;
      }
      ActionMesure* a = pose(4);
      int32_t times = XMLGetAttrInt(c, "times");
      if (times == XML_NO_INT) times = 1;
      // `times` counts the passages and the parameter the returns, one fewer: 3 gives 2 with the
      // text "x$P", and 2 gives 1 without text. An absent value counts as 1, leaving the model's
      // own setting alone.
      const int32_t n = BorneXML(times, 1, 1000) - 1;
      if (a != nullptr && n > 0) {
        a->TriggerParameter = static_cast<int16_t>(n);
        std::snprintf(a->Text, sizeof a->Text, "%s", n == 1 ? "" : "x$P");
      }
    }
  }
}

// False when the user stops the import (the event at hand is still applied).
bool AppliqueEvenements(ImportXML* im) {
  // The events of one part, measure and position were made in the order of their elements:
  // the stable sort keeps it without reading the elements.
  std::stable_sort(im->events.begin(), im->events.end(), [](const XMLEventRecord& a, const XMLEventRecord& b) {
    if (a.measure != b.measure) return a.measure < b.measure;
    if (a.position != b.position) return a.position < b.position;
    return a.part < b.part;
  });
  // Set back to 0 after the loop. A stop ends the loop through `arret` and not by a return, so
  // that line is reached in that case too.
  SetMasqueRecalculs(im->score, 3);
  TexteEtapeXML(6);  // "MusicXML: Applying events."
  SetMaxProgression(static_cast<int32_t>(im->events.size()), 0);
  const int32_t limite = std::min<int32_t>(static_cast<int32_t>(im->barNumbers.size()), kMaxMesuresImport);
  bool arret = false;
  // The events come in time order, far apart in the tree: their elements are asked for early.
  constexpr size_t kAvance[3] = {24, 12, 6};
  const size_t nb = im->events.size();
  for (size_t i = 0; i < nb && !arret; ++i) {
    for (int etape = 0; etape < 3; ++etape)
      if (i + kAvance[etape] < nb) XMLPrefetch(im->events[i + kAvance[etape]].element, etape);
    const XMLEventRecord& ev = im->events[i];
    if (i % 100 == 0) arret = AvanceProgression(static_cast<int32_t>(i), 0);
    // Measures past the limit have records but no bars, so their events have nowhere to go.
    if (ev.measure >= limite) continue;
    const int32_t tick = im->barNumbers[static_cast<size_t>(ev.measure)].startTick + ev.position;
    if (ev.kind == 0) {
      XMLApplyDirection(im, ev);
    } else if (ev.kind == 2) {
      XMLApplyChordSymbol(im, ev);
    } else if (ev.kind == 1) {
      XMLApplyAttributes(im, ev);
    } else if (ev.kind == 6) {
      AppliqueBarre(im, ev);
    } else if (ev.kind == 4) {
      XMLApplyPrint(im, ev);
    } else if (ev.kind == 3) {
      XMLCollectFiguredBass(im, ev, tick);
    } else if (ev.kind == 5 && tick == 0) {
      const float tempo = XMLGetAttrFloat(ev.element, "tempo");
      if (tempo < 1e20f && tempo >= 10) (*im->score)->tempo = static_cast<int16_t>(std::min(tempo, 300.0f));
    }
  }
  SetMasqueRecalculs(im->score, 0);
  return !arret;
}

// The bar-number records, kept by the score as its collection's 'bnum' items 0, 1, ...
void GardeNumerosMesures(ImportXML* im) {
  PartitionRecord* p = *im->score;
  if (p->properties[0] == nullptr) p->properties[0] = NewCollection();
  if (p->properties[0] == nullptr) return;
  // Stored under the record's index, which GetOrdinalMesureFichier looks up as n - 1. On a failure
  // the loop ends, so the stored items have no gap among them.
  for (size_t i = 0; i < im->barNumbers.size(); ++i) {
    const BarNumberRecord& r = im->barNumbers[i];
    BarNumberStored g{};
    std::memcpy(g.number, r.number, sizeof g.number);
    g.implicit = r.implicit;
    g.ordinal = r.ordinal;
    g.startTick = r.startTick;
    g.length = r.length;
    g.timeSigLength = r.timeSigLength;
    g.beatType = r.beatType;
    g.multipleRest = r.multipleRest;
    if (AddCollectionItem(p->properties[0], FourCC("bnum"), static_cast<int32_t>(i), sizeof g, &g) != noErr) break;
  }
}

int32_t LargeurTextePoints(const char* texte, size_t taille, const TextStyleRecord& style) {
  // The field may be filled to its end without a closing zero, hence the bounded length. The
  // measure is taken in the current port at the current zoom: PlaceNomsPortees sets both
  // beforehand, and the result is in points only because of that.
  const size_t n = strnlen(texte, taille);
  if (n == 0) return 0;
  SetTextFontSizeFace(nullptr, style.font, style.size > 0 ? style.size : 12, style.face & 0x7F);
  return TextWidth(texte, 0, static_cast<int16_t>(std::min<size_t>(n, 32767)));
}

// Room for the staff and group names left of the systems, as the drawing places them: a
// group's title stands left of its staves' names, and the systems are indented ('G') so that
// the names stay on the paper.
void PlaceNomsPortees(ImportXML* im) {
  DocumentPartition* doc = im->doc;
  PartitionHandle score = im->score;
  const int16_t n = (*score)->staffCount;
  if (n <= 0) return;
  GrafPtr avant = nullptr;
  // The port and the zoom are borrowed for measuring text and handed back below, before the first
  // return that follows.
  GetPort(&avant);
  if (GrafPtr partage = GetOffscreenPartage()) SetPort(partage);
  const int16_t zoom = SetZoomResolution(72);
  // Points from the staves' left edge to the left of each staff's name and signs.
  std::vector<int32_t> gauche(static_cast<size_t>(n), 0);
  int32_t besoin = 0;
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    const ReglagesFichierPortee& f = (*staff)->fichier;
    const int16_t signes = LargeurSignesGroupes(score, nullptr, 0, i, i);
    int32_t w = 0;
    if (f.TitlePrintMode != 0) {
      // The long name stands on the first system and the short one on others, so the wider of the
      // two decides.
      w = LargeurTextePoints((*staff)->name, sizeof((*staff)->name), f.titleStyle);
      w = std::max(w, LargeurTextePoints((*staff)->shortName, sizeof((*staff)->shortName), f.shortTitleStyle));
    }
    gauche[static_cast<size_t>(i)] = (signes > 0 ? signes : 2) + w;
    besoin = std::max(besoin, gauche[static_cast<size_t>(i)]);
  }
  for (int16_t k = 0; GetGroupePortees(score, k) != nullptr; ++k) {
    GroupePortees* g = GetGroupePortees(score, k);
    int32_t noms = 0;
    for (int16_t i = std::max<int16_t>(g->StaffBegin, 0); i <= std::min<int16_t>(g->StaffEnd, n - 1); ++i)
      noms = std::max(noms, gauche[static_cast<size_t>(i)]);
    // The title's right edge: the sign's left less 6 points, plus its offset.
    const int32_t signe = (g->Symbol == SigneAccolade ? 10 : 4) + g->HorizontalOffset + 6;
    auto place = [&](const char* titre, size_t taille, const StyleTexte& st, int16_t* decalage) {
      TextStyleRecord style{};
      style.font = st.font;
      style.face = static_cast<uint8_t>(st.face);
      style.size = st.size;
      const int32_t w = LargeurTextePoints(titre, taille, style);
      if (w == 0) return;
      // Moves a title left of the names when they would meet, unless it already has an offset. For
      // a brace with no horizontal offset, `signe` is 16; names 40 points wide give 16 - 40 - 4 =
      // -28, and the room needed is then 16 + 28 plus the title's width.
      if (*decalage == 0 && noms + 4 > signe) *decalage = static_cast<int16_t>(std::max(signe - noms - 4, -32000));
      besoin = std::max(besoin, signe - *decalage + w);
    };
    place(g->Title, sizeof g->Title, g->TitleStyle, &g->TitleXOffset);
    place(g->ShortTitle, sizeof g->ShortTitle, g->ShortTitleStyle, &g->ShortTitleXOffset);
  }
  SetZoomResolution(zoom);
  SetPort(avant);
  const ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  // 254 tenths of a millimetre make an inch of 72 points, so a margin of 150 is 42 points. Names
  // that need 60 then ask for an indent of 60 + 4 - 42 = 22, and when the margin is wide enough no
  // indent is written.
  const int32_t marge = pages != nullptr ? pages[0].LeftMargin * 72 / 254 : 0;
  const int32_t retrait = besoin + 4 - marge;
  if (retrait <= 0 || (*score)->measureCount <= 0) return;
  for (int16_t i = 0; i < n; ++i)
    SetMeasureEventValue((*score)->staves[i], 'G', 0, static_cast<int16_t>((*score)->measureCount - 1),
                         std::min(retrait, 32000));
}

// The epilogue, after every attempt: breaks, widths, beaming and staff heights by what the
// file gave.
void FinImport(ImportXML* im) {
  PartitionHandle score = im->score;
  // The flags tell which layout facts the file supplied. Breaks that did not come from it are
  // cleared, and without its systems the bars also return to the plain width of 1000.
  for (int16_t m = 0; m < (*score)->measureCount; ++m) {
    MesureRecord* r = SetLargeurMesure(score, m, GetLargeurMesureStockee(score, m));
    if (r == nullptr) continue;
    if (!(im->flags & 0x08)) r->IsEndOfPage = 0;
    if (!(im->flags & 0x10)) {
      r->IsEndOfLine = 0;
      SetLargeurMesure(score, m, 1000);
    }
  }
  if (!(im->flags & 0x10)) (*score)->engraverSettings.adapteEchelle = 1;
  const uint32_t beams = im->flags & 0x60;
  // With both bits set the beams are left as read. With neither, the whole score is beamed by the
  // first function, and with 0x40 alone by the second. Both work on the selection, so everything
  // is selected first and the selection reset afterwards.
  if (beams != 0x60 && (*score)->staffCount > 0) {
    SelectionneToutePartition(im->doc);
    if (beams == 0) LigatureAutoZoneSelection(score);
    else if (beams == 0x40) LigatureAutoSelection(score, 1);
    SetScoreSelection(im->doc, 1, 0, 0, 0, 0, 0);
  }
  // A mark the file did not place stands clear of the staff and its notes: the first of its
  // staff's dynamics of its kind and extent. A mark moves by its own staff's notes alone: the
  // marks go staff by staff (in the order their staves first come, each staff's in their
  // order), so that one staff's index of its dynamics and its events are at hand at a time.
  {
    const std::vector<ImportXML::NuanceSansPlace>& marques = im->nuancesSansPlace;
    // Groups the marks by staff with a counting sort, which keeps the order within a staff and
    // takes time in proportion to the marks.
    std::vector<uint32_t> rangs(marques.size());
    std::vector<size_t> debuts;  // marks per staff rank, then each rank's first place
    {
      std::unordered_map<PorteeHandle, uint32_t> rangPortee;
      for (size_t k = 0; k < marques.size(); ++k) {
        const uint32_t r = rangPortee.try_emplace(marques[k].staff, static_cast<uint32_t>(rangPortee.size())).first->second;
        rangs[k] = r;
        if (r == debuts.size()) debuts.push_back(0);
        ++debuts[r];
      }
    }
    // Replaces the counts by starting places: 3, 2 and 4 marks become 0, 3 and 5. The next loop
    // advances each place as it files a mark there.
    for (size_t r = 0, place = 0; r < debuts.size(); ++r) place += std::exchange(debuts[r], place);
    std::vector<uint32_t> ordre(marques.size());
    for (size_t k = 0; k < marques.size(); ++k) ordre[debuts[rangs[k]]++] = static_cast<uint32_t>(k);
    struct Entree {
      int32_t type, gauche, droite, index;
      bool operator<(const Entree& b) const {
        return std::tie(type, gauche, droite, index) < std::tie(b.type, b.gauche, b.droite, b.index);
      }
    };
    std::vector<Entree> premieres;  // the staff's dynamics by kind, extent and index
    PorteeHandle indexee = nullptr;
    // The marks move by the notes and change no measure, key or clef: the notes' places look
    // each measure up once.
    const LotArmures armures;
    for (const uint32_t k : ordre) {
      const ImportXML::NuanceSansPlace& p = marques[k];
      // The sorted list belongs to one staff and is rebuilt when the staff changes. Thanks to the
      // grouping above this happens once per staff.
      if (p.staff != indexee) {
        indexee = p.staff;
        premieres.clear();
        for (int32_t i = 0, n = NbNuances(p.staff); i < n; ++i) {
          const NuanceRecord* m = GetNuance(p.staff, i);
          premieres.push_back({m->Type, m->AreaLeft, m->AreaRight, i});  // packed fields
        }
        std::sort(premieres.begin(), premieres.end());
      }
      // INT32_MIN sorts before any real index, so the search lands on the first dynamic of that
      // kind and extent. The equality test after it passes over a mark whose dynamic is no longer
      // there.
      const Entree cle{p.kind, p.debut, p.fin, INT32_MIN};
      const auto t = std::lower_bound(premieres.begin(), premieres.end(), cle);
      if (t != premieres.end() && t->type == p.kind && t->gauche == p.debut && t->droite == p.fin)
        EcarteNuanceDesNotes(score, p.staff, t->index);
    }
  }
  if (!(im->flags & 0x04)) {
    for (const char lettre : {'H', 'B', 'A', 'T', 'P', 'L', 'N', 'M', 'G', 'D'}) EffaceValeursItemsMesure(score, lettre);
    CalculeLargeurNomsPortees(im->doc);
    // Fitting the staves' heights changes no measure, key or clef.
    const LotArmures armures;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) AjusteHauteurPorteeAuContenu((*score)->staves[i], true, true);
  }
  // Must come after the block above, which erases the 'G' values among others: these are the very
  // indents written here.
  PlaceNomsPortees(im);
  // The widths changed above: the layout follows them before the score is shown.
  InvalideCalculsPartition(score, 7);
  RecalculePartition(score, 7);
}

// The `played-measures` text ("1-8,5-12", shown bar numbers) as the score's explicit play
// order, in bar indices.
void OrdreJoueXML(PartitionHandle score, const std::string& texte) {
  // The text is first stored as shown numbers, then converted to bar indices. If the conversion
  // fails the first form stays in place, since the old handle is released only once the new one
  // exists.
  if (!SetOrdreJeuTexte(score, texte.data(), static_cast<int32_t>(texte.size()), nullptr)) return;
  Handle indices = OrdreJeuDepuisNumeros(score, (*score)->playOrder);
  if (indices == nullptr) return;
  IxelDisposeHandle((*score)->playOrder);
  (*score)->playOrder = indices;
  (*score)->playOrderCount = static_cast<int16_t>(IxelGetHandleSize(indices) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
  (*score)->playOrderValue = 1;
}

// The pages the file asks for: 1 + its page breaks + its blank pages; when that is more than
// one and the layout gives another count, the document scale that gives it is searched.
void AjustePagesDemandees(ImportXML* im) {
  PartitionHandle score = im->score;
  // One blank page and two page breaks ask for 1 + 1 + 2 = 4 pages. A file with no breaks and no
  // blank pages asks for nothing, and its scale is left alone.
  int32_t voulues = 1 + im->reservedPages;
  for (int16_t m = 0; m < (*score)->measureCount; ++m)
    if (const MesureRecord* r = SetLargeurMesure(score, m, GetLargeurMesureStockee(score, m)); r != nullptr && r->IsEndOfPage)
      ++voulues;
  TexteEtapeXML(13);  // "MusicXML: Computing document scale."
  if (voulues <= 1 || voulues == NbEntreesMiseEnPage(score)) return;
  PageSetup ps;
  ReglagesPageDocument* pages = GetReglagesPageDocument(im->doc);
  if (pages == nullptr || !GetPageSetupDocument(im->doc, 0, &ps)) return;
  AjusteEchellePages(im->doc, false, &ps, voulues);
  // The scale is kept in two places, the page setup and the page view. Both are written so that
  // the layout and the display agree.
  pages[0].Scale = ps.Scale;
  im->doc->metriquesPages.echellePage = ps.Scale;
}

DureesImportXML gDurees{};
[[maybe_unused]] const bool kImportMusicXMLDureesReset =
    RegisterStateReset(StateLayer::kUpper, [] { gDurees = DureesImportXML{}; });

// Seconds since the last call (the first call starts the clock).
double Tour() {
  // Stays across resets: the time of the last progress turn.
  static std::chrono::steady_clock::time_point avant = std::chrono::steady_clock::now();
  // Keeps its clock between calls, so a reading covers whatever ran since the previous one, in
  // this import or an earlier one.
  const auto maintenant = std::chrono::steady_clock::now();
  const double s = std::chrono::duration<double>(maintenant - avant).count();
  avant = maintenant;
  return s;
}

}  // namespace

const DureesImportXML& GetDureesImportXML() { return gDurees; }

int16_t GetOrdinalMesureFichier(PartitionHandle score, int16_t n) {
  // `n` counts the file's measures from 1 and the result counts bars the same way. If one bar
  // before the seventh measure was split, its stored ordinal is 7 and the result 8. Without a
  // stored record `n` itself is the answer.
  if (score == nullptr || (*score)->properties[0] == nullptr) return n;
  BarNumberStored g{};
  int32_t taille = sizeof g;
  if (GetCollectionItem((*score)->properties[0], FourCC("bnum"), n - 1, &taille, &g) != noErr) return n;
  return static_cast<int16_t>(std::clamp(g.ordinal + 1, -32768, 32767));
}

int32_t XMLNoteTypeTicks(const char* type) {
  struct T {
    const char* nom;
    int32_t ticks;
  };
  // Each value is half of the one before, with the quarter equal to kTicksNoire. A type outside
  // the list is taken as a 128th.
  static const T kTypes[] = {{"long", 645120}, {"breve", 322560}, {"whole", 161280}, {"half", 80640},
                             {"quarter", 40320}, {"eighth", 20160}, {"16th", 10080},  {"32nd", 5040},
                             {"64th", 2520},    {"128th", 1260},   {"256th", 630}};
  for (const T& t : kTypes)
    if (EgalCasseXML(type, t.nom)) return t.ticks;
  return 1260;
}

void XMLSignatureFromLength(int32_t longueur, int32_t prefere, SignatureMesure* out) {
  int32_t n = 0, d = 0;
  // The caller's denominator is tried first, so 161280 ticks with 4 give 4/4, where the search
  // below would settle on 2/2. It is used only if its unit divides the length exactly.
  if (prefere > 0 && prefere <= 128 && kTicksRondeXML % prefere == 0 && longueur % (kTicksRondeXML / prefere) == 0) {
    n = longueur / (kTicksRondeXML / prefere);
    d = prefere;
  } else {
    static const int32_t kUnites[] = {80640, 40320, 20160, 10080, 5040, 2520};
    static const int32_t kDenominateurs[] = {2, 4, 8, 16, 32, 64};
    // Takes the largest unit that fits: 60480 is no multiple of a half or a quarter but is three
    // eighths, hence 3/8. What fits none of them is counted in 128ths, rounded up.
    for (int i = 0; i < 6 && d == 0; ++i)
      if (longueur % kUnites[i] == 0) {
        n = longueur / kUnites[i];
        d = kDenominateurs[i];
      }
    if (d == 0) {
      n = (longueur + 1259) / 1260;
      d = 128;
    }
  }
  // Halving both keeps the length nearly the same while the numerator comes down to 128. An odd
  // numerator loses its half on the way.
  while (n > 128 && d > 1) {
    n /= 2;
    d /= 2;
  }
  n = BorneXML(n, 1, 128);
  ConstruitSignature(n, d, out);
}

bool XMLCompareEventRecords(const XMLEventRecord& a, const XMLEventRecord& b) {
  // The order of AppliqueEvenements with the element's index as a last criterion, which makes it
  // complete even for a sort that is not stable.
  if (a.measure != b.measure) return a.measure < b.measure;
  if (a.position != b.position) return a.position < b.position;
  if (a.part != b.part) return a.part < b.part;
  return a.element->index < b.element->index;
}

// The document's page setups copied into its second record, marked as filled.
void CopieReglagesPageImport(DocumentPartition* doc) {
  if (GetReglagesPageDocument(doc) == nullptr) return;
  // The copy is made before the old one is released, so a failure leaves the earlier record and
  // its mark as they were.
  Handle copie = IxelHandToHand(doc->fichier.pageSetups, FourCC("pgst"));
  if (copie == nullptr) return;
  IxelDisposeHandle(doc->fichier.pageSetupsCopy);
  doc->fichier.pageSetupsCopy = copie;
  doc->fichier.pageSetupsCopied = 1;
}

// The skeleton of the score: the frames, the bars and the measure-level events in time order,
// then the credits, the page setup and the page pictures; false when the user stops it.
bool ProcessFiguredBass(ImportXML* im) {
  // The program's own count of blank pages before the music.
  const XMLNodeList rp = XMLSelect(im->tree, "@reserved-pages");
  const int32_t reservees = rp.empty() ? XML_NO_INT : XMLGetTextInt(rp.front());
  if (reservees != XML_NO_INT) im->reservedPages = static_cast<int16_t>(BorneXML(reservees, 0, 99));
  if (!CreeCadres(im)) return false;
  NormaliseMesures(im);
  if (!CreeMesures(im) || !AppliqueEvenements(im)) return false;
  // The events point at tree elements and are of no use once applied. Their memory is given back
  // before the notes are added.
  im->events.clear();
  im->events.shrink_to_fit();
  XMLCredits(im);
  InvalideCalculsPartition(im->score, RecalculTemps);
  RecalculePartition(im->score, RecalculTemps);
  const auto debutPages = std::chrono::steady_clock::now();
  XMLPageSetup(im);
  XMLCreditsToTitles(im);
  // The page setup is applied again because the line above may have turned credits into titles
  // since the first time.
  XMLPageSetup(im);
  XMLDropRunningHeaderCredits(im);
  gDurees.miseEnPage = std::chrono::duration<double>(std::chrono::steady_clock::now() - debutPages).count();
  XMLImportPictures(im);
  XMLImportPageGraphics(im);
  if (im->reservedPages > 0)
    if (ReglagesPageDocument* pages = GetReglagesPageDocument(im->doc))
      pages[0].ReservedPages = static_cast<uint8_t>(im->reservedPages);
  return true;
}

bool ImportMusicXML(DocumentPartition* doc, const char* bytes, size_t size) {
  if (doc == nullptr) return false;
  if (doc->currentScore == nullptr && NouvellePartition(doc) == nullptr) return false;
  ImportXML im;
  XMLClearWarnings();
  im.doc = doc;
  im.score = doc->currentScore;
  im.stavesBefore = (*im.score)->staffCount;
  // From here to the matching restorations no path returns, so these settings, the slur settings
  // and the port come back even when the parse fails or the user stops.
  const bool preservation = SetPreservationObjets(false);
  const bool couleAuto = GetAjusteCouleAutomatiques();
  SetAjusteCouleAutomatiques(true);
  uint32_t maintenant = 0;
  GetDateTime(&maintenant);
  doc->fichier.CreationDate = doc->fichier.ModificationDate = maintenant;
  doc->currentView = -1;
  doc->showHiddenStaves = doc->hiddenStavesOption = 0;
  for (int t = 0; t < 3; ++t) doc->fichier.titles[t].text[0] = 0;
  GrafPtr portAvant = nullptr;
  GetPort(&portAvant);
  ReglagesLiaisons reglagesLiaisons;
  SauveReglagesLiaisons(&reglagesLiaisons);
  if (GrafPtr partage = GetOffscreenPartage()) SetPort(partage);
  // The new score's instrument slots are freed, last first, before the metronome's are made.
  for (int16_t s = static_cast<int16_t>((*im.score)->instrumentCount - 1); s >= 0 && (*im.score)->instruments != nullptr; --s) {
    InstrumentRecord& r = (*im.score)->instruments[s];
    if (!r.enService) continue;
    ResetInstrumentSon(&r);
    r.enService = 0;
  }
  AddMetronomeInstrument(im.score);
  (*im.score)->tempo = 80;
  SetVueMode(im.score, 0);
  DebutProgression(0, 0, 0);
  TexteEtapeXML(1);  // "Browsing MusicXML tree."
  char erreur[520];
  gDurees = DureesImportXML{};
  // The result is thrown away: the call restarts the clock, or the time since the previous import
  // would count as parsing.
  Tour();
  XMLSuiviAnalyse suivi;
  suivi.names = kNomsSuivisXML;
  suivi.count = std::size(kNomsSuivisXML);
  // SuitElementXML runs during the parse and fills `im` through this pointer, so the measure
  // summaries are ready when the tree is.
  suivi.closed = SuitElementXML;
  suivi.data = &im;
  im.tree = XMLParseTree(bytes != nullptr ? bytes : "", size, nullptr, erreur, sizeof erreur, true, &suivi);
  gDurees.parse = Tour();
  bool ok = im.tree != nullptr;
  std::string ordre;
  if (!ok) {
    if (erreur[0] != 0) IxelCollapse("%s", erreur);
  } else {
    // The page view scale is the main page setup's Scale, as the native reader sets it: the
    // layout below spaces the bars at it.
    if (const ReglagesPageDocument* pages = GetReglagesPageDocument(doc)) doc->metriquesPages.echellePage = pages[0].Scale;
    XMLResetAppearance(&im);
    XMLResetLayoutState(&im, true);
    InitReglagesGraveurPartition(im.score);
    (*im.score)->engraverSettings.paroles = 22;
    (*im.score)->engraverSettings.adapteEchelle = 1;
    // Identification and defaults are read before the parts, which work on the document and score
    // they set up.
    XMLReadIdentification(&im);
    XMLReadDefaults(&im);
    ok = XMLImportParts(&im);
    // XMLImportParts was the last reader of the summaries, and the followed notes served the parse
    // alone.
    std::vector<ResumeMesureXML>().swap(im.resumesMesures);
    std::vector<ImportXML::NoteSuivie>().swap(im.notesSuivies);
    gDurees.parties = Tour();
    if (ok) {
      ok = ProcessFiguredBass(&im);
    }
    // The program's own explicit play order, applied once the bars are final (read before the
    // notes phase gives the parts' memory back).
    const XMLNodeList pm = XMLSelect(im.tree, "@played-measures");
    XMLNode* joues = pm.empty() ? nullptr : pm.front();
    // Copied into a string of its own, because the tree is freed well before OrdreJoueXML uses the
    // text.
    if (XMLGetText(joues) != nullptr) ordre = XMLGetText(joues);
    if (ok) {
      gDurees.squelette = Tour();
      TexteEtapeXML(7);  // "MusicXML: Adding notes and lyrics."
      XMLAddNotesAndLyrics(&im);
      AppliqueTranspositionVoix(doc);
      for (int16_t i = 0; XMLStavesMayHoldArpeggio(&im) && i < (*im.score)->staffCount; ++i)
        RecalculeArpegesPortee((*im.score)->staves[i]);
      gDurees.notes = Tour();
    }
    // From here on, element pointers kept in `im`, the parts' nodes among them, lead nowhere and
    // must not be followed.
    XMLFreeTree(im.tree);
    im.tree = nullptr;
    XMLFreeLabels();
    XMLFreeInstrumentIds(&im);
  }
  // A stopped import keeps what was built, without the finishing steps.
  if (ok) {
    // Stored after the events, when the splits have given the ordinals their last shift.
    GardeNumerosMesures(&im);
    TexteEtapeXML(8);  // "MusicXML: Adjusting bars."
    AjusteNbMesures(im.score, true);
    InvalideCalculsPartition(im.score, 7);
    RecalculePartition(im.score, 7);
    XMLResetLayoutState(&im, false);
    // The general view lists the document's staves by id: entries kept from before the import
    // name staves that are gone, and would hide the new staves' texts.
    if (NbEntreesPorteesVue(&doc->generalView) > 0) ConstruitEntreesPorteesVue(doc, -1);
    TexteEtapeXML(9);  // "MusicXML: Processing lyrics."
    XMLCompleteLyrics(doc);
    TexteEtapeXML(10);  // "MusicXML: Processing dynamics."
    XMLPlaceDynamics(doc);
    XMLApplyAppearance(&im);
    RecalculeMesures(im.score);
    CopieReglagesPageImport(doc);
    XMLFitStaffTexts(doc);
    XMLPlaceChordDiagrams(doc);
    TexteEtapeXML(11);  // "MusicXML: Adjusting slurs."
    AjusteLiaisonsAutomatiques(im.score);
    TexteEtapeXML(12);  // "MusicXML: Adjusting dynamics."
    LibereTamponsPortees(im.score);
    MajPassagesTextesPartition(im.score);
    CalculeOrdreLecture(im.score);
    // Shown bar numbers are turned into indices here, so the bars must have their final count and
    // numbering.
    if (!ordre.empty()) OrdreJoueXML(im.score, ordre);
    AjustePagesDemandees(&im);
  }
  SetPort(portAvant);
  SetAjusteCouleAutomatiques(couleAuto);
  RestaureReglagesLiaisons(&reglagesLiaisons);
  SetPreservationObjets(preservation);
  FinProgression(0);
  gDurees.attentesMax = im.pendingPeak;
  // Runs after a stop or a failed parse as well, so it works from the score and the flags and not
  // from the tree.
  FinImport(&im);
  if (ok) XMLLiftChordDiagrams(doc);
  // The file's systems become lines once the names have their room, before the pages are
  // counted again, and again at the scale found.
  if (ok && !im.systemBars.empty()) {
    const auto debutLignes = std::chrono::steady_clock::now();
    XMLFitSystemWidths(&im);
    const ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
    // The page fit can change the scale, and the system widths depend on it. The old value is kept
    // to see whether the widths must be fitted a second time.
    const float echelle = pages != nullptr ? pages[0].Scale : 0;
    AjustePagesDemandees(&im);
    if (pages != nullptr && pages[0].Scale != echelle) XMLFitSystemWidths(&im);
    gDurees.lignes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debutLignes).count();
  }
  // The plain widths undid the lyric bars' widening (a file without systems of its own):
  // the syllables get their room again.
  if (ok && !(im.flags & 0x10) && im.systemBars.empty()) AjusteMesuresParolesPartition(im.score);
  // The map holds staff handles for the phases above, so it goes last.
  XMLFreeStaffMap(&im);
  gDurees.fin = Tour();
  return ok;
}
