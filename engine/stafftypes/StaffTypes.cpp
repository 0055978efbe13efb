/*
 * Turns a staff's stored layout into screen metrics, places tablature symbols and grace notes
 * vertically, chooses drawing colours and draws time signatures. MajMetriquesEcranPortee fills the
 * cached values that the height and drawing routines read later, so it has to run again after a
 * zoom or layout change. The colour routines share one rule, that a group head draws in palette
 * colour 247, and differ in what may override it. The setters end by changing the current
 * foreground colour, which stays in force for whatever is drawn next.
 */
#include "engine/stafftypes/StaffTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/layout/EntetesMesures.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Clef.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Groupes.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/prefs/GraphicSetup.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"

namespace {

// Clamped before the cast, so a large height at high zoom stops at the 16-bit limit instead of
// wrapping to the opposite sign.
int16_t Ecran16(int32_t points) { return static_cast<int16_t>(std::clamp(DocToScreen(points), -32768, 32767)); }

}  // namespace

// Does nothing for a null or empty handle. The font sizes are set first, then the metrics are
// derived from SymbolDefaultSize, and the tablature's layout operation runs once the staff's own
// values are in place.
void MajMetriquesEcranPortee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  TablatureRecord** tab = GetPartStaffRecord(staff);
  SetViewMusicFontSizes(staff);
  PorteeRecord* s = *staff;
  const int16_t taille = s->fichier.SymbolDefaultSize;
  const int32_t e = taille == 0 ? 0 : DocToScreen(taille);
  const bool plainChant = s->kind == TypePorteePlainChant;
  s->layoutValues[0] = LargeurTeteMusique(static_cast<float>(e));
  // The smaller divisor makes a plainchant line spacing 4/3 of that of another staff with the same
  // symbol size and zoom.
  s->layoutValues[1] = static_cast<float>(GetZoomResolution()) * taille / (plainChant ? 648.0f : 864.0f);
  s->layoutValues[3] = EchelleModelePortee(staff);
  // The line spacing in points, as the base line: the top line lies a few of them above it.
  s->lineSpacing = static_cast<int16_t>(std::lround(s->layoutValues[3]));
  // Integer divisions: a screen size e of 24 gives 3 and 1, and a small e gives 0.
  s->metriquesVue.traitEcranA = static_cast<int16_t>(e / 8);
  s->metriquesVue.traitEcranB = static_cast<int16_t>(e / 15);
  FormesBandePortee& f = s->formesBande;
  f.hauteurEcran = Ecran16(s->staffHeight);
  f.ligneBaseEcran = Ecran16(s->baseLine);
  f.yAccordsEcran = Ecran16(s->fichier.ChordYPosition);
  if (tab != nullptr) {
    (*tab)->screenExtra = Ecran16((*tab)->extraSpace);
    if ((*tab)->ops.slots[OpTabMiseEnPage] != nullptr)
      (*tab)->ops.slots[OpTabMiseEnPage](reinterpret_cast<intptr_t>(staff), 0, 0, 0, 0, 0, 0);
  }
  // The operation above receives the staff itself, so the record is read again through the handle
  // and the chord height is computed a second time, in case either has changed.
  s = *staff;
  s->formesBande.yParolesEcran = Ecran16(s->fichier.LyricsYPosition);
  s->formesBande.yAccordsEcran = Ecran16(s->fichier.ChordYPosition);
}
float GetYTablatureSymboleF(PorteeHandle staff, int32_t, int32_t, EvenementRecord* symbol, int8_t* out) {
  if (out != nullptr) *out = 2;
  if (staff == nullptr || *staff == nullptr || symbol == nullptr) return 0.0f;
  TablatureRecord** tab = GetPartStaffRecord(staff);
  const float decalage = tab != nullptr ? static_cast<float>((*tab)->screenExtra) : 0.0f;
  // A part whose screenScale is not yet positive borrows the staff's own line spacing.
  const float ecart = tab != nullptr && (*tab)->screenScale > 0 ? (*tab)->screenScale : InterligneEcranPortee(staff);
  const float ligne = static_cast<float>(champs_evenement::GetTabLine(*symbol) & 0x0F);
  const float demi = (symbol->flags & EvtHampeBas) ? 0.5f : -0.5f;
  return decalage + static_cast<float>((*staff)->frame.top) + (ligne + demi) * ecart;
}

// The cast drops the fraction, so the result can lie up to one unit from the float version.
int32_t GetYTablatureSymbole(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* symbol, int8_t* out) {
  return static_cast<int32_t>(GetYTablatureSymboleF(staff, time, index, symbol, out));
}

// Counts diatonic steps between the reference note and the written note, each worth half a line
// spacing. Reference 64 is step 5 * 7 + 2 = 37; a note on step 39 gives d = -2, one spacing above
// the base line, since y grows downwards.
float GetYNoteGraceF(PorteeHandle staff, int32_t time, int32_t, EvenementRecord* symbol, int8_t* out) {
  if (staff == nullptr || *staff == nullptr || symbol == nullptr) return 0.0f;
  constexpr int32_t kDiatonique[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  uint8_t kind = 2;
  const int32_t step = DegreNoteEcrite(staff, symbol, time, &kind);
  if (out != nullptr) *out = static_cast<int8_t>(kind);
  // A negative reference would give a negative index into the table, so it counts as 0.
  const int32_t r = std::max<int32_t>(0, GetNoteRefPortee(staff, time));
  const int32_t d = r / 12 * 7 + kDiatonique[r % 12] - step;
  return std::trunc(static_cast<float>(d) * 0.5f * InterligneEcranPortee(staff) + static_cast<float>(YBasePortee(staff)));
}

// The float version is already truncated, so the cast loses nothing here.
int32_t GetYNoteGrace(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* symbol, int8_t* out) {
  return static_cast<int32_t>(GetYNoteGraceF(staff, time, index, symbol, out));
}

// Called when generated staves are deleted or rebuilt: nothing to do.
void PorteesGenereesStub() {}

// The double modulo keeps negative numbers in range: -1 gives 7, and 10 gives 2.
int16_t GetCouleurPorteeIndex(PartitionHandle score, int16_t n) {
  if (score == nullptr) return 0;
  return (*score)->couleursPortees[((n % 8) + 8) % 8];
}

bool PartitionColoriePortees(PartitionHandle score) {
  return score != nullptr && (*score)->couleursSuperposees != 0;
}

namespace {
bool TeteDeGroupe(PorteeHandle staff) { return staff != nullptr && (*staff)->groupRole == 1; }
}  // namespace

void GetCouleurNotesPortee(PorteeHandle staff, RGBColor* out) {
  if (out == nullptr) return;
  if (TeteDeGroupe(staff)) {
    GetPaletteColor(247, out);
    return;
  }
  const CouleurOptionPortee* c = staff != nullptr ? &(*staff)->fichier.SymbolDefaultColor : nullptr;
  *out = c != nullptr && c->enabled ? c->color : RGBColor{0, 0, 0};
}

void SetCouleurNotesPortee(PorteeHandle staff) {
  RGBColor c{};
  GetCouleurNotesPortee(staff, &c);
  RGBForeColor(&c);
}

// The tablature's colour is its caller's; the staff alone decides.
void SetCouleurNotesPorteeTablature(PorteeHandle staff, const RGBColor*) { SetCouleurNotesPortee(staff); }

void SetCouleurDessinPortee(PorteeHandle staff, int16_t paletteIndex) {
  RGBColor c{};
  GetPaletteColor(TeteDeGroupe(staff) ? 247 : paletteIndex, &c);
  RGBForeColor(&c);
}

// A null colour ends in palette colour 247 as well, even when the staff is not a group head.
void SetCouleurGroupeOuRGB(PorteeHandle staff, const RGBColor* color) {
  if (TeteDeGroupe(staff) || color == nullptr) {
    SetCouleurDessinPortee(staff, 247);
    return;
  }
  RGBForeColor(color);
}

void SetCouleurPortee(PorteeHandle staff) { SetCouleurNotesPortee(staff); }

// Bit 0 of the mode turns voice colours on and bit 1 keeps them while printing, so mode 1 colours
// the screen only and mode 3 both. The voice is the distance from the group head: staff 5 under
// head 3 is voice 2, and the head itself is voice 0. On false, out is left untouched, which
// GetCouleurSymbolePortee relies on; out may be null to ask only whether a colour applies.
bool GetCouleurVoixPortee(PorteeHandle staff, RGBColor* out) {
  if (staff == nullptr || *staff == nullptr || (*staff)->groupRole == RoleGroupeAucun) return false;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr || *score == nullptr) return false;
  const uint8_t mode = (*score)->voixEnCouleurs;
  if ((mode & 1) == 0 || ((*score)->printing != 0 && (mode & 2) == 0)) return false;
  const int16_t voix = static_cast<int16_t>((*staff)->index - GetIndexTeteGroupe(score, (*staff)->index));
  if (voix < 0) return false;
  const GraphicSetup* g = GetGraphicSetupCourant();
  if (g == nullptr) return false;
  if (out != nullptr) GetPaletteColor(static_cast<int16_t>(g->VoiceColors[voix % 8] & 0xFF), out);
  return true;
}

// The first matching case wins. Black is stored beforehand as the result when none matches, and
// the voice case has an empty body because its condition already fills out.
void GetCouleurSymbolePortee(PorteeHandle staff, const EvenementRecord& e, RGBColor* out) {
  if (out == nullptr) return;
  *out = RGBColor{0, 0, 0};
  const int16_t c = GetCouleurEvenement(e);
  if (e.marks & kSymboleSelectionne) {
    *out = RGBColor{0, 0, 0xFFFF};
  } else if (e.pitch == HauteurSilence && (e.flags & EvtTeteDecalee)) {
    GetColorByIndex(247, out);
  } else if (c > 0) {
    GetColorByIndex(c, out);
  } else if (GetCouleurVoixPortee(staff, out)) {
  } else if (TeteDeGroupe(staff)) {
    // The head as its stem, flag and beam: a group-head staff draws in grey.
    GetColorByIndex(247, out);
  } else if (staff != nullptr && *staff != nullptr && (*staff)->fichier.SymbolDefaultColor.enabled) {
    *out = (*staff)->fichier.SymbolDefaultColor.color;
  }
}

// A group head with voice colours keeps headColor, so its stems match its heads.
void SetCouleurTraitPortee(PorteeHandle staff, const RGBColor& headColor) {
  if (TeteDeGroupe(staff) && !GetCouleurVoixPortee(staff, nullptr)) PaletteForeColor(247);
  else RGBForeColor(&headColor);
}

namespace {
float LargeurTexteSymboles(const char* texte) {
  float w = 0;
  // The cast to unsigned keeps codes above 127 from turning negative where char is signed.
  for (const char* c = texte; *c != 0; ++c) w += LargeurSymbole(static_cast<uint8_t>(*c));
  return w;
}
}  // namespace

int32_t DessineChiffrageTexte(PorteeHandle staff, int32_t x, int32_t y, int32_t limite, const SignatureMesure* s) {
  char premier[32], second[32];
  const bool symbole = TexteChiffrage(s, premier, second, sizeof premier) != 0;
  EspacementsEntete esp{};
  GetEspacementsEntete(&esp);
  const int32_t apres = DocToScreen(esp.timeTail);
  // The font must be set before the widths are measured.
  PoliceSymboles(staff, TailleMusiquePortee(staff));
  x += DocToScreen(esp.timeLead);
  const float w1 = LargeurTexteSymboles(premier), w2 = LargeurTexteSymboles(second);
  const float w = std::max(w1, w2);
  // The signature is only ever pushed right, up against the limit. With limite 200, w 20 and apres
  // 5, an x of 150 becomes 175, and stacked figures then return 200; an x of 180 stays.
  if (limite > 0 && static_cast<float>(x) < static_cast<float>(limite) - (w + static_cast<float>(apres)))
    x = static_cast<int32_t>(static_cast<float>(limite) - w - static_cast<float>(apres));
  if (symbole) {
    IxelMoveToF(static_cast<float>(x), static_cast<float>(y));
    ChaineSymboles(premier);
    x += static_cast<int32_t>(w1);
  } else {
    const float interligne = InterligneEcranPortee(staff);
    // Both rows are centred on c, so in 12/8 the narrower 8 sits under the middle of the 12.
    const float c = static_cast<float>(x) + w / 2;
    IxelMoveToF(c - w1 / 2, static_cast<float>(y) - interligne);
    ChaineSymboles(premier);
    // Without a second text the first still stands one spacing above y.
    if (second[0] != 0) {
      IxelMoveToF(c - w2 / 2, static_cast<float>(y) + interligne + static_cast<float>(DocToScreen(1)));
      ChaineSymboles(second);
    }
    x += static_cast<int32_t>(w);
  }
  return x + apres;
}

// False for null, and for an actual 4/4 that is displayed in another way or has one of those three
// beam bits clear.
bool EstMesure44(const SignatureMesure* s) {
  return s != nullptr && s->ActualTimeSignatureNumerator == 4 &&
         s->ActualTimeSignatureDenominator == 4 && s->DisplayedTimeSignatureNumerator == 4 &&
         s->DisplayedTimeSignatureNumerator2 == 0 && s->DisplayedTimeSignatureDenominator == 4 &&
         (s->BeamMask[0] & 7) == 7;
}
