/*
 * Keeps the symbol-by-symbol selection and turns it into note lists. The truth is the
 * MarqueSelection bit of each event; the staff's selectedSymbols and the score's selectionKind are
 * summaries of it that let other walks skip whole staves. Code that changes bits must therefore
 * bring the summaries up to date, usually with UpdateSymbolSelectionFlags. The rubber band works
 * by snapshot, restore and toggle at each mouse move, and BuildNoteList writes the marked symbols
 * to a memory stream, staff by staff.
 */
#include "engine/selection/SelectionSymboles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/links/OstLois.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Tablature.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

constexpr int32_t kSignatureNotes = FourCC("Not3");

bool EstSelectionne(PorteeHandle staff, int32_t n) { return (Evts(staff)[n].marks & MarqueSelection) != 0; }

// Gives 0 for a null score or one without staves, so loops bounded by it need no check of their
// own.
int16_t NbPortees(PartitionHandle score) {
  return score != nullptr && (*score)->staves != nullptr ? (*score)->staffCount : 0;
}

// Null for an index out of range, which lets RestoreSymbolSelection skip entries whose staff no
// longer exists.
PorteeHandle Portee(PartitionHandle score, int32_t k) {
  return k >= 0 && k < NbPortees(score) ? (*score)->staves[k] : nullptr;
}

void ApresPortee(PorteeHandle staff) {
  ActualisePorteeApresEdition(staff);
  MarquePorteeModifiee(staff);
}

// One snapshot entry, stored as raw bytes. The writer and the reader both use this struct's size,
// so a change of layout needs no other edit as long as snapshots stay in memory.
struct EntreeInstantane {
  int16_t staff;
  int32_t symbol;
  int32_t value;
  int16_t pitch;
};

}  // namespace

// Rebuilds both summaries from the bits, leaving each staff at its first marked symbol. A single
// marked symbol anywhere puts the score in individual mode; none puts it back in range mode.
void UpdateSymbolSelectionFlags(PartitionHandle score) {
  if (NbPortees(score) <= 0) return;
  bool un = false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    bool porte = false;
    for (int32_t n = 0; n < Nb(staff) && !porte; ++n) porte = EstSelectionne(staff, n);
    (*staff)->selectedSymbols = porte ? 1 : 0;
    un = un || porte;
  }
  (*score)->selectionKind = un ? SelectionEvenements : SelectionPlage;
}

// selectionKind is not touched here, so a caller that wants range mode again has to set it.
void DeselectionneSymboles(PartitionHandle score) {
  if (NbPortees(score) <= 0) return;
  ClearSymbolSelectionBits(score);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) (*(*score)->staves[k])->selectedSymbols = 0;
}

void ClearSymbolSelectionBits(PartitionHandle score) {
  for (int16_t k = 0; k < NbPortees(score); ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int32_t i = 0; i < Nb(staff); ++i) Evts(staff)[i].marks &= static_cast<uint8_t>(~MarqueSelection);
  }
}

// Staves whose selectedSymbols is 0 are skipped, so the summaries must be current. With symbols at
// 480 (length 480) on staff 1 and at 720 (length 960) on staff 3, the results are 1, 3, 480 and
// 1680. Any output pointer may be null.
void GetPositionCollageSymboles(PartitionHandle score, int16_t* first, int16_t* last, int32_t* time, int32_t* end) {
  int16_t a = -1, b = -1;
  int64_t t = -1, e = -1;
  for (int16_t k = 0; k < NbPortees(score); ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!(*staff)->selectedSymbols) continue;
    for (int32_t i = 0; i < Nb(staff); ++i) {
      if (!EstSelectionne(staff, i)) continue;
      if (a < 0) a = k;
      b = k;
      int64_t d = GetDebutEvenement(staff, i);
      if (t < 0 || d < t) t = d;
      // Start plus length is computed in 64 bits and capped at INT32_MAX on the way out, so a very
      // long last symbol cannot wrap to a negative end.
      e = std::max<int64_t>(e, d + Evts(staff)[i].duration);
    }
  }
  if (first) *first = a;
  if (last) *last = b;
  if (time) *time = static_cast<int32_t>(t);
  if (end) *end = static_cast<int32_t>(std::min<int64_t>(e, INT32_MAX));
}

bool PorteeSelectionnableSymboles(PorteeHandle staff) {
  if (staff == nullptr) return false;
  const int32_t kind = (*staff)->kind;
  if (kind == 3 || kind == TypePorteeTempo || kind == TypePorteeAudio) return false;
  if (kind == TypePorteeTablature) {
    TablatureRecord** t = GetPartStaffRecord(staff);
    if (t != nullptr && ((*t)->partKind == 2000 || (*t)->partKind == 3000)) return false;
  }
  return true;
}

// A flip may set the first mark or clear the last one, so the summaries are recounted rather than
// just switched on.
void ToggleSymbolSelection(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  if (doc == nullptr || staff == nullptr || !PorteeSelectionnableSymboles(staff) || n < 0 || n >= Nb(staff)) return;
  PartitionHandle score = (*staff)->score;
  SetSelectionVisible(doc, 0);
  Evts(staff)[n].marks ^= MarqueSelection;
  UpdateSymbolSelectionFlags(score != nullptr ? score : doc->currentScore);
  InvalideZonePartition(doc, 1);
  EngineMetAJourPalettes();
}

// Sets the staff and score summaries on a hit but never clears them, even when the flip removes
// the last mark. A caller that may unselect symbols recounts afterwards, as the rubber band does.
bool ToggleSymbolsInRect(PartitionHandle score, const LongRect* rect) {
  if (rect == nullptr) return false;
  bool bascule = false;
  for (int16_t k = 0; k < NbPortees(score); ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!PorteeSelectionnableSymboles(staff) || (*staff)->groupRole == 1 || (*staff)->ops.rectSymbole == nullptr)
      continue;
    for (int32_t i = 0; i < Nb(staff); ++i) {
      if (Evts(staff)[i].pitch == HauteurSilenceMesure) continue;
      LongRect r{};
      (*staff)->ops.rectSymbole(staff, i, &r, 0);
      // Rectangles that merely share an edge do not meet: a symbol ending at 100 is missed by a
      // band starting at 100. A band of zero width strictly inside a symbol does hit it.
      if (r.left >= rect->right || rect->left >= r.right || r.top >= rect->bottom || rect->top >= r.bottom) continue;
      Evts(staff)[i].marks ^= MarqueSelection;
      (*staff)->selectedSymbols = 1;
      (*score)->selectionKind = SelectionEvenements;
      bascule = true;
    }
  }
  return bascule;
}

bool SelectSymbolsInSelection(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  LongRect bornes{};
  // The bounds are read before the range selection is hidden on the next line. Without bounds
  // nothing is flipped, but the range is hidden all the same.
  const bool plein = GetSelectionBounds(doc, &bornes);
  SetSelectionVisible(doc, 0);
  const bool bascule = plein && ToggleSymbolsInRect(doc->currentScore, &bornes);
  InvalideZonePartition(doc, 1);
  EngineMetAJourPalettes();
  return bascule;
}

// Each move starts again from the snapshot and flips what the band now covers. A symbol already
// selected is thus unselected under the band and comes back when the band shrinks away from it.
void TrackSymbolSelectionRectangle(DocumentPartition* doc, Point mouseStart, int32_t scoreX, int32_t scoreY) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  Handle instantane = SaveSymbolSelection(score);
  // Without a snapshot there is nothing to return to between moves, so the drag stops before
  // anything is changed.
  if (instantane == nullptr) return;
  SetSelectionVisible(doc, 0);
  Point avant = mouseStart;
  for (;;) {
    Point souris = avant;
    if (!StillDownWait(&souris)) break;
    // Waits for a real move, giving playback its idle time meanwhile. If the button is released
    // here, the body still runs once with the last position, and the test at the top of the loop
    // then ends the drag.
    while (souris.h == avant.h && souris.v == avant.v) {
      IdleLecture();
      if (!StillDownWait(&souris)) break;
    }
    avant = souris;
    PointPartition pp{scoreX, scoreY};
    // Horizontal in the high 16 bits, vertical in the low ones. Going through uint16_t keeps the
    // sign of a negative vertical out of the high half: h = 2, v = -1 packs to 0x0002FFFF.
    const int32_t packe = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(souris.h)) << 16) |
                                               static_cast<uint16_t>(souris.v));
    PointToScorePosition32(doc, packe, &pp, false);
    const int32_t x = pp.x, y = pp.y;
    // Ordering the corners lets the band be dragged in any direction from the click.
    const LongRect r{std::min(scoreX, x), std::max(scoreX, x), std::min(scoreY, y), std::max(scoreY, y)};
    RestoreSymbolSelection(score, instantane);
    ToggleSymbolsInRect(score, &r);
    RedessinePartition(doc, 1);
  }
  DisposeSymbolSelection(instantane);
  // The toggles only switch the summaries on, and the restores change bits alone, so a recount is
  // needed once the drag ends.
  UpdateSymbolSelectionFlags(score);
  RedessinePartition(doc, 1);
  EngineMetAJourPalettes();
}

void ClearSymbolSelection(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  // Bits are cleared and staves refreshed only in individual mode, and only on staves that carry
  // marks; range mode and the redraw follow in either case.
  if (EstSelectionEvenements(score)) {
    for (int16_t k = 0; k < NbPortees(score); ++k) {
      PorteeHandle staff = (*score)->staves[k];
      if (!(*staff)->selectedSymbols) continue;
      for (int32_t i = 0; i < Nb(staff); ++i) Evts(staff)[i].marks &= static_cast<uint8_t>(~MarqueSelection);
      (*staff)->selectedSymbols = 0;
      ApresPortee(staff);
    }
  }
  (*score)->selectionKind = SelectionPlage;
  InvalideZonePartition(doc, 1);
}

int32_t CountSelectedSymbols(PorteeHandle staff) {
  if (staff == nullptr || !(*staff)->selectedSymbols) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < Nb(staff); ++i) n += EstSelectionne(staff, i) ? 1 : 0;
  return n;
}

// Marks without removing anything: the events stay until SupprimeSymbolesMarques runs on their
// staves.
void MarkSelectedSymbolsForDeletion(PartitionHandle score) {
  for (int16_t k = 0; k < NbPortees(score); ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!(*staff)->selectedSymbols) continue;
    for (int32_t i = 0; i < Nb(staff); ++i)
      if (EstSelectionne(staff, i)) MarqueSymboleChoisiASupprimer(staff, i);
  }
}

void DeleteSelectedSymbols(PartitionHandle score) {
  if (!EstSelectionEvenements(score)) return;
  (*score)->selectionKind = SelectionPlage;
  for (int16_t k = 0; k < NbPortees(score); ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!(*staff)->selectedSymbols) continue;
    (*staff)->selectedSymbols = 0;
    // The whole staff is marked before the removal, because i would no longer point at the right
    // symbol once events had gone.
    for (int32_t i = 0; i < Nb(staff); ++i)
      if (EstSelectionne(staff, i)) MarqueSymboleChoisiASupprimer(staff, i);
    SupprimeSymbolesMarques(staff);
  }
}

// The drag value has no field of its own in the event record: entries keep 0 there.
Handle SaveSymbolSelection(PartitionHandle score) {
  Handle h = IxelNewHandle(0, FourCC("pets"));
  if (h == nullptr) return nullptr;
  for (int16_t k = 0; k < NbPortees(score); ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int32_t i = 0; i < Nb(staff); ++i) {
      if (!EstSelectionne(staff, i)) continue;
      EntreeInstantane e{k, i, 0, Evts(staff)[i].pitch};
      // A failed append gives up the whole snapshot, since a partial one would lose selected
      // symbols on restore.
      if (IxelPtrAndHand(&e, h, sizeof e) != 0) return IxelDisposeHandle(h);
    }
  }
  return h;
}

// Replaces the current marks with those of the snapshot and puts the saved pitches back. The
// summaries are left as they are, so the caller updates them.
void RestoreSymbolSelection(PartitionHandle score, Handle snapshot) {
  if (snapshot == nullptr) return;
  ClearSymbolSelectionBits(score);
  const int32_t n = IxelGetHandleSize(snapshot) / static_cast<int32_t>(sizeof(EntreeInstantane));
  for (int32_t j = 0; j < n; ++j) {
    EntreeInstantane e;
    // The entry is copied out rather than read in place, as the handle holds plain bytes.
    std::memcpy(&e, *snapshot + j * sizeof(EntreeInstantane), sizeof e);
    PorteeHandle staff = Portee(score, e.staff);
    if (staff == nullptr || e.symbol < 0 || e.symbol >= Nb(staff)) continue;
    EvenementRecord& ev = Evts(staff)[e.symbol];
    ev.marks |= MarqueSelection;
    ev.pitch = static_cast<int8_t>(e.pitch & 0xFF);
  }
}

void DisposeSymbolSelection(Handle snapshot) { IxelDisposeHandle(snapshot); }

// Writes a header with a provisional count, then the notes of each staff in turn. One note is
// always held back, because whether it is chained depends on the symbol that follows. If nothing
// is selected, the list is just the header with a count of 0.
Handle BuildNoteList(PartitionHandle score, uint8_t withRests) {
  Handle h = IxelNewHandle(0, FourCC("SNot"));
  if (h == nullptr) return nullptr;
  OuvreFluxMemoire(h);
  // The version is set before the header, which records it, and the previous one is put back at
  // the end so that other writers are unaffected.
  const int32_t versionAvant = SetWriteVersion(0);
  WriteLong(0);
  WriteLong(kSignatureNotes);
  WriteShort(static_cast<int16_t>(GetWriteVersion()));
  int16_t premiere = -1;
  int32_t debutSel = -1;
  GetSymbolSelectionExtent(score, &premiere, nullptr, &debutSel, nullptr);
  int32_t nombre = 0;
  for (int16_t k = 0; k < NbPortees(score) && premiere >= 0; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!(*staff)->selectedSymbols) continue;
    const int16_t cle = static_cast<int16_t>(k - premiere);
    const bool batterie = (*staff)->kind == TypePorteeBatterie;
    int32_t transpose = 0;
    if (ReglagesGeneraux().AppliqueInstrumentTranspositeurCopieColle)
      transpose = AjouteDecalageInstrument(score, staff, 0);
    bool attente = false;
    NotePressePapiers note{};
    const LoiRecord* loi = nullptr;
    // attendu is where the next symbol would start if there were no gap. It begins at the start of
    // the selection, so a staff entering late gets a leading rest: selection at 960, first symbol
    // at 1440, rest of 480 at offset 0.
    int64_t attendu = debutSel, precedent = -1;
    auto Ecrit = [&]() {
      if (!attente) return;
      EcritNotePressePapiers(staff, &note, loi);
      ++nombre;
      attente = false;
    };
    // Generated rests have no staff or rule behind them, hence the null arguments and the rule
    // number -1. They count in the total like real notes.
    auto Silence = [&](int64_t duree, int64_t debut, bool chaine) {
      NotePressePapiers s{};
      s.porteeRelative = cle;
      s.loi = -1;
      s.decalage = static_cast<int32_t>(std::clamp<int64_t>(debut - debutSel, INT32_MIN, INT32_MAX));
      InitSymbole(&s.symbole, HauteurSilence, static_cast<int32_t>(std::min<int64_t>(duree, INT32_MAX)));
      s.symbole.flags = chaine ? EvtChaine : 0;
      s.symbole.cachedStart = -1;
      EcritNotePressePapiers(nullptr, &s, nullptr);
      ++nombre;
    };
    for (int32_t i = 0; i < Nb(staff); ++i) {
      if (!EstSelectionne(staff, i)) continue;
      const int64_t b = GetDebutEvenement(staff, i);
      if (withRests && b > attendu) {
        Ecrit();
        Silence(b - attendu, attendu, false);
      } else if (attente) {
        // Same start as the held note: both belong to one chord, so the held one is chained. An
        // overlap instead writes a chained rest ahead of the held note: with a note at 0 lasting
        // 960 and the next at 480, that rest lasts 480 and sits at offset 480.
        if (b == precedent)
          note.symbole.flags |= EvtChaine;
        else if (b < attendu)
          Silence(attendu - b, b, true);  // starts inside the previous symbol
        Ecrit();
      }
      const EvenementRecord& ev = Evts(staff)[i];
      note = NotePressePapiers{};
      note.portee = (*staff)->index;
      note.porteeRelative = cle;
      note.batterie = batterie ? 1 : 0;
      note.decalage = static_cast<int32_t>(std::clamp<int64_t>(b - debutSel, INT32_MIN, INT32_MAX));
      note.symbole = ev;
      note.symbole.cachedStart = -1;
      // The chain flag is dropped and set again from the selected symbols alone, since the next
      // member of the original chord may not be selected. The last selected member thus ends up
      // unchained.
      note.symbole.flags = static_cast<uint8_t>(note.symbole.flags & ~EvtChaine);
      const ObjetPortee* slot = GetObjetSymbole(staff, i);
      note.loi = ChercheLoiApplicable(staff, 0, &note.symbole, slot, static_cast<int32_t>(b));
      loi = nullptr;
      // The rule number is checked against the staff's table before use and becomes -1 if it does
      // not fit. loi points into that table, so the table must stay in place until Ecrit has
      // written the note.
      if (note.loi >= 0 && note.loi < (*staff)->ruleCount && (*staff)->rules != nullptr)
        loi = reinterpret_cast<const LoiRecord*>(*(*staff)->rules) + note.loi;
      else
        note.loi = -1;
      note.instrument = loi == nullptr && !batterie ? -1
                                                    : GetNumeroInstrumentSymbole(staff, &note.symbole, slot,
                                                                                 static_cast<int32_t>(b));
      // Transposition applies to notes without a rule; negative pitches are left alone. The result
      // is held within 0..127, so 120 raised by 12 gives 127.
      if (loi == nullptr && ev.pitch >= 0 && transpose != 0)
        note.symbole.pitch = static_cast<int8_t>(std::clamp<int32_t>(ev.pitch + transpose, 0, 127));
      attente = true;
      precedent = b;
      attendu = b + ev.duration;
    }
    // The last note of the staff has no successor to release it, so it is written here.
    Ecrit();
  }
  FermeFluxMemoire();
  SetWriteVersion(versionAvant);
  // The total is known only now, so it replaces the leading zero, high byte first: 258 is stored
  // as 00 00 01 02.
  if (nombre > 0 && IxelGetHandleSize(h) >= 4) {
    auto u = static_cast<uint32_t>(nombre);
    for (int i = 0; i < 4; i++) (*h)[i] = static_cast<char>(u >> (24 - 8 * i));
  }
  return h;
}

Handle BuildNoteListOfSelection(PartitionHandle score) {
  return EstSelectionEvenements(score) ? BuildNoteList(score, 1) : nullptr;
}

void DisposeNoteList(Handle list) { IxelDisposeHandle(list); }

// Does not check the selection mode, unlike BuildNoteListOfSelection. The list is disposed here
// once handed to PutScrap.
void CopySymbolSelectionToScrap(PartitionHandle score) {
  Handle h = BuildNoteList(score, 1);
  if (h == nullptr) return;
  PutScrap(IxelGetHandleSize(h), FourCC("Note"), *h);
  IxelDisposeHandle(h);
}
