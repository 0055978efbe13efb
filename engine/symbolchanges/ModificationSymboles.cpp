/*
 * Applies one set of modification settings to the selected symbols, then to the text blocks and
 * measure actions of the same selection. The settings live in a single global record: callers fill
 * it through the accessor, and its applique switches decide which template values are copied.
 * AppliqueModificationSymboles checks the pitch filter, records an undo step and walks the
 * selection with ModifieSymboleSelection, which filters each event before editing its fields,
 * links, grace notes and marks. Beams are redone and links reconnected once that walk has ended.
 */
#include "engine/symbolchanges/ModificationSymboles.h"

#include <cstdio>
#include <cstring>

#include "engine/score/Ornements.h"
#include "engine/chords/Chords.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/selection/Selection.h"
#include "engine/chords/NotesAccords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ParcoursSelection.h"
#include "engine/files/ActionsMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/links/LigaturesAuto.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/SlotsObjets.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

using acces_evenements::Evts;
namespace ce = champs_evenement;

namespace {

ReglagesModificationSymboles gReglages;

void InitReglagesRun() {
  std::memset(&gReglages, 0, sizeof gReglages);
  gReglages.modeMarques = ModeMarquesModifie;
  gReglages.typeMarque = -1;
  // These two durations must be set before RazReglagesModification runs below, since it carries
  // them over its own clearing of the template object.
  gReglages.objet.GraceNoteStdPlayDuration = 32;
  gReglages.objet.GraceNoteStdDisplayDuration = 32;
  gReglages.dureeCourte = kTicksRonde / 8;
  gReglages.dureeLongue = kTicksNoire;
  gReglages.dernierOnglet = 0;
  InitStyleTexteDefaut(&gReglages.styleMarques);
  gReglages.styleBlocs = gReglages.styleMarques;
  gReglages.styleActions = gReglages.styleMarques;
  RazReglagesModification();
}
[[maybe_unused]] const bool kReglagesReset = RegisterStateReset(StateLayer::kEngine, InitReglagesRun);

bool Dans(int32_t v, int32_t a, int32_t b) { return v >= a && v <= b; }

// The flag indexes the switch array directly with no range check, so pass only the enumerators
// meant for it.
bool Applique(int16_t flag) { return gReglages.applique[flag] != 0; }

// Every active condition must hold. The kind filter comes first: a rest passes only under
// FiltreTous or FiltreSilences, and a note under any other filter needs a nonzero table entry for
// its pitch. The table has 128 entries, so it is indexed only once the pitch is known not to be
// negative.
bool PasseFiltre(const EvenementRecord& e, const uint8_t* table) {
  const ReglagesModificationSymboles& r = gReglages;
  if (r.filtre != FiltreTous) {
    if (e.pitch >= 0) {
      if (r.filtre == FiltreSilences || table == nullptr || table[e.pitch] == 0) return false;
    } else if (e.pitch != HauteurSilence || r.filtre != FiltreSilences) {
      return false;
    }
  }
  // Both ends of the range count: with the starting settings, an eighth note and a quarter note
  // both pass.
  if (Applique(FiltreDuree) && (e.duration < r.dureeCourte || e.duration > r.dureeLongue)) return false;
  if (Applique(FiltreCouleur) && GetCouleurEvenement(e) != r.couleurFiltre) return false;
  // The shape condition tests notes only; a rest is never refused by it.
  if (Applique(FiltreForme) && e.pitch >= 0 && e.style != r.formeFiltre) return false;
  if (Applique(FiltreCoupure) && e.splitOffset == 0) return false;
  return true;
}

// Copies the switched-on fields from the template event into this one. A negative pitch marks an
// event that is not a note, and some fields mean something else there, so several steps test for
// it. It touches the event record alone; links, grace notes and marks are handled by the functions
// below.
void ModifieSymbole(EvenementRecord& e) {
  const ReglagesModificationSymboles& r = gReglages;
  const EvenementRecord& m = r.modele;
  const bool note = e.pitch >= 0;
  if (Applique(ModDelai)) e.startDelay = m.startDelay;
  if (Applique(ModPression)) e.playedLength = m.playedLength;
  if (Applique(ModVelocite)) e.velocity = m.velocity;
  if (Applique(ModLigature)) e.flags = Bit(e.flags, EvtLigature, (m.flags & EvtLigature) != 0);
  if (Applique(ModTypeHampe)) {
    e.stemOverride = m.stemOverride;
    // A template override of 0 leaves the direction bit as it stands; 1 sets it and any other
    // value clears it.
    if (m.stemOverride != 0) e.flags = Bit(e.flags, EvtHampeBas, m.stemOverride == 1);
  }
  // Bit 0x08 has two uses: head inversion on a note, invisibility on a rest. The pitch tests on
  // this step and the next keep one switch from changing the other's meaning.
  if (Applique(ModTeteInversee) && note) e.flags = Bit(e.flags, 0x08, (m.flags & 0x08) != 0);
  if (Applique(ModSilenceInvisible) && e.pitch == HauteurSilence) e.flags = Bit(e.flags, 0x08, r.silenceInvisible != 0);
  if (Applique(ModLiaisonInversee)) e.flags = Bit(e.flags, EvtLiaisonInversee, (m.flags & EvtLiaisonInversee) != 0);
  if (Applique(ModNolet)) {
    uint8_t& d = e.rest[ce::kTupletDrapeaux];
    // The top two bits belong to the event and are kept; the low six come from the settings. With
    // d = 0xC5 and noletDrapeaux = 0x06, the result is 0xC6, whose 0x04 bit then lets the tension
    // be copied.
    d = static_cast<uint8_t>((d & 0xC0) | (r.noletDrapeaux & 0x3F));
    // Zero means no new ratio, so the event's own ratio2 survives.
    if (r.noletHauteur != 0) e.ratio2 = r.noletHauteur;
    if (d & 0x04) e.rest[ce::kTupletTension] = r.noletTension;
  }
  uint8_t a = static_cast<uint8_t>(e.notation);
  const uint8_t ma = static_cast<uint8_t>(m.notation);
  if (Applique(ModPrudence)) a = Bit(a, 0x08, (ma & 0x08) != 0);
  if (Applique(ModAlterationCachee)) a = Bit(a, 0x20, (ma & 0x20) != 0);
  if (Applique(ModParentheses)) a = Bit(a, 0x10, (ma & 0x10) != 0);
  // The low three bits hold the accidental and 0x38 covers the three options set just above, so
  // those must survive: a = 0x2A with ma = 0x05 gives 0x2D.
  if (Applique(ModAlteration)) a = static_cast<uint8_t>((a & 0x38) | (ma & 0x07));
  e.notation = static_cast<int8_t>(a);
  if (Applique(ModCouleur)) SetCouleurEvenement(e, GetCouleurEvenement(m));
  if (Applique(ModHauteurHampe) && note) e.rest[ce::kHauteurHampe] = m.rest[ce::kHauteurHampe];
  if (Applique(ModDecalageAlteration)) SetDecalageAlteration(e, GetDecalageAlteration(m));
  // Runs after the general offset and through the same setter, so on a rest this value wins when
  // both switches are on.
  if (Applique(ModDecalageSilence) && !note) SetDecalageAlteration(e, r.decalageSilence);
  if (Applique(ModFormeTete)) e.style = m.style;
  if (Applique(ModDureeCoupure)) e.splitOffset = m.splitOffset;
  if (note && r.transposition != 0) {
    // Kept within 0..127: a note moved below 0 stays a note.
    int32_t h = e.pitch + r.transposition;
    // Computed in 32 bits before the clamp, as int8_t could not hold the sum: 120 + 12 = 132
    // becomes 127, and 5 - 12 = -7 becomes 0.
    e.pitch = static_cast<int8_t>(h < 0 ? 0 : (h > 127 ? 127 : h));
  }
}

// Gives v the wanted sign and keeps its size. The absolute value is taken in 32 bits, so -128
// becomes 128 and is cut to 127 when positive; the negative side can hold it unchanged.
int8_t Signe(int8_t v, bool positif) {
  const int32_t a = v < 0 ? -v : v;
  return static_cast<int8_t>(positif ? (a > 127 ? 127 : a) : -a);
}
int16_t Signe16(int16_t v, bool positif) {
  const int32_t a = v < 0 ? -v : v;
  return static_cast<int16_t>(positif ? (a > 32767 ? 32767 : a) : -a);
}

// Edits a copy of the link data and stores it back in one call. Nothing happens unless a link of
// the JeuLiaisons set starts on this event and its data can be read.
void ModifieLiaison(PorteeHandle staff, int32_t n) {
  BlocLiaison b{};
  PorteeHandle partner = nullptr;
  if (GetLiaisonDebut(staff, n, &partner, JeuLiaisons) <= 0 || !GetDonneesLiaison(staff, n, &b)) return;
  const BlocLiaison& t = gReglages.objet.liaison;
  if (Applique(ModLiaisonDebutDx)) b.debutDx = t.debutDx;
  if (Applique(ModLiaisonDebutDy)) b.debutDy = t.debutDy;
  if (Applique(ModLiaisonFinDx)) b.finDx = t.finDx;
  if (Applique(ModLiaisonFinDy)) b.finDy = t.finDy;
  if (Applique(ModLiaisonPosition)) b.positionControle = t.positionControle;
  if (Applique(ModLiaisonHauteur)) b.hauteur = t.hauteur;
  if (Applique(ModLiaisonEpaisseur)) b.epaisseur = t.epaisseur;
  if (Applique(ModLiaisonCouleur)) b.couleur = t.couleur;
  if (Applique(ModLiaisonStyle)) b.style = t.style;
  if (Applique(ModLiaisonType)) b.typeLien = t.typeLien;
  if (Applique(ModLiaisonValeur)) b.valeur = t.valeur;
  if (Applique(ModLiaisonParametre)) b.parametreCourbe = t.parametreCourbe;
  // Signs are forced after the template values are copied, so freshly copied offsets and height
  // obey them too. If both switches are on, positive wins.
  if (Applique(ModLiaisonPositif) || Applique(ModLiaisonNegatif)) {
    const bool positif = Applique(ModLiaisonPositif);
    b.debutDy = Signe(b.debutDy, positif);
    b.hauteur = Signe16(b.hauteur, positif);
    b.finDy = Signe(b.finDy, positif);
  }
  SetDonneesLiaison(staff, n, &b);
  // The shape is recalculated only after the edited data is stored, with the direction taken from
  // the sign of the final height.
  if (Applique(ModLiaisonRecalcule)) CalculeFormeLiaison(staff, n, b.hauteur < 0, true);
}

// Same copy, edit and store sequence as ModifieLiaison, for the JeuLigatures set.
void ModifieLigature(PorteeHandle staff, int32_t n) {
  BlocLigature b{};
  PorteeHandle partner = nullptr;
  if (GetLiaisonDebut(staff, n, &partner, JeuLigatures) <= 0 || !GetDonneesLiaison2(staff, n, &b)) return;
  const BlocLigature& t = gReglages.objet.ligature;
  if (Applique(ModLigPosition)) b.positionCoupure = t.positionCoupure;
  if (Applique(ModLigDebut)) b.ligaturesDebut = t.ligaturesDebut;
  if (Applique(ModLigFin)) b.ligaturesFin = t.ligaturesFin;
  if (Applique(ModLigEpaisseur)) b.BeamThickness = t.BeamThickness;
  if (Applique(ModLigEcart)) b.BeamGap = t.BeamGap;
  if (Applique(ModLigOption1)) b.decale = t.decale;
  if (Applique(ModLigOption2)) b.coupureTriolet = t.coupureTriolet;
  SetDonneesLiaison2(staff, n, &b);
}

void ModifieAppogiatures(PorteeHandle staff, int32_t n) {
  // Removal excludes the other grace note settings: the function returns without applying them,
  // even when the event has no object.
  if (Applique(ModAppSupprime)) {
    if (ObjetPortee* o = GetObjetSymbole(staff, n)) {
      EffaceAppogiaturesObjet(o);
      const int16_t slot = Evts(staff)[n].objectSlot;
      // Once the emptied object is released, the event must drop its slot number; -1 is the value
      // that means no object.
      if (LibereObjetSiVide(staff, slot)) Evts(staff)[n].objectSlot = -1;
    }
    return;
  }
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr) return;
  const ObjetPortee& t = gReglages.objet;
  if (Applique(ModAppJeu)) o->GraceNoteStdPlayDuration = t.GraceNoteStdPlayDuration;
  if (Applique(ModAppAffichage)) o->GraceNoteStdDisplayDuration = t.GraceNoteStdDisplayDuration;
  if (Applique(ModAppBarre)) o->IsGraceNoteBeamHorizontal = t.IsGraceNoteBeamHorizontal;
  if (Applique(ModAppLiaison)) o->IsGraceNoteSlur = t.IsGraceNoteSlur;
  if (Applique(ModAppBarree)) o->IsGraceNoteCrossAlone = t.IsGraceNoteCrossAlone;
  if (Applique(ModAppHampesBas)) o->IsGraceNoteStemsDown = t.IsGraceNoteStemsDown;
  if (Applique(ModAppCachees)) o->appogiaturesCachees = t.appogiaturesCachees;
}

bool MarqueTexte(int16_t kind) { return kind == 99 || kind == 100 || kind == 112; }

// Works in two stages: first marks are added or removed according to the mode, then the
// switched-on fields are written to the marks that match typeMarque, where -1 matches every kind.
// Marks added in the first stage are therefore edited by the second.
void ModifieMarques(PorteeHandle staff, int32_t n) {
  const ReglagesModificationSymboles& r = gReglages;
  const MarqueRecord& t = r.marque;
  const int16_t kind = r.typeMarque;
  if (r.modeMarques == ModeMarquesAjoute) {
    if (kind > 0) AjouteMarqueEvenement(staff, n, kind, t.XOffset, t.YOffset, t.Origin, false);
  } else if (r.modeMarques == ModeMarquesSupprime) {
    if (kind == -1) {
      SupprimeToutesMarquesSymbole(staff, n);
    } else if (ObjetPortee* o = GetObjetSymbole(staff, n)) {
      for (int32_t i = 0; i < NbMarques(o->marques);) {
        const MarqueRecord* m = GetMarqueListe(o->marques, i);
        if (m != nullptr && m->Type == kind) {
          SupprimeMarqueSymbole(staff, n, i);
          // Removing a mark may release the whole object, so it is fetched again before the loop
          // reads its list. The index stays put because the next mark has moved into place i.
          o = GetObjetSymbole(staff, n);
          if (o == nullptr) break;
        } else {
          i++;
        }
      }
    }
  }
  bool ligne = false;
  // Relies on the mark switches being numbered without a gap from ModMarqueOrigine to
  // ModMarqueOptions; a new one must go inside that range or it will not trigger the edits on its
  // own.
  for (int16_t f = ModMarqueOrigine; f <= ModMarqueOptions; f++) ligne |= Applique(f);
  // Fetched after the first stage, which may have created or released the object.
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (!ligne || o == nullptr) return;
  bool jouee = false;
  for (int32_t i = 0; i < NbMarques(o->marques); i++) {
    MarqueRecord* m = GetMarqueListe(o->marques, i);
    if (m == nullptr || (kind != -1 && m->Type != kind)) continue;
    if (Applique(ModMarqueOrigine)) m->Origin = t.Origin;
    if (Applique(ModMarqueInvisible)) m->IsInvisible = t.IsInvisible;
    if (Applique(ModMarqueVerrouillee)) m->LockedPosition = t.LockedPosition;
    if (Applique(ModMarqueJouee)) {
      m->IsPlayed = t.IsPlayed;
      jouee = true;
    }
    if (Applique(ModMarqueHampe)) m->AlongStemDirection = t.AlongStemDirection;
    if (Applique(ModMarqueDecalages)) {
      m->XOffset = t.XOffset;
      m->YOffset = t.YOffset;
    }
    if (Applique(ModMarqueDecalagesTab)) {
      m->XOffsetTablature = t.XOffsetTablature;
      m->YOffsetTablature = t.YOffsetTablature;
    }
    if (Applique(ModMarqueStyle)) {
      m->police = r.styleMarques.font;
      m->Size = static_cast<uint8_t>(r.styleMarques.size);
      m->Face = static_cast<int8_t>(r.styleMarques.face);
      const RGBColor c{r.styleMarques.red, r.styleMarques.green, r.styleMarques.blue};
      m->Color = RGBToIndex(&c);
    }
    if (Applique(ModMarqueOptions) && kind != -1 && MarqueTexte(kind)) {
      *m = r.marqueTexte;
      // The whole record has just been replaced, so the kind is put back to the one being edited.
      m->Type = kind;
    }
  }
  // Done once after the loop, since the object's flags depend on its marks taken together.
  if (jouee) RecalculeFlagsObjet(o);
  if (Applique(ModMarqueOptions) && kind != -1) ReporteParametresMarque(staff, n, kind, &r.objet);
}

// True when the two ranges share at least one point, ends included. The last test catches a block
// that encloses the range: block 2..10 against 4..6 has neither end inside it.
bool BlocDansPlage(const BlocTexte& b, int32_t debut, int32_t fin) {
  return Dans(b.debut, debut, fin) || Dans(b.fin, debut, fin) || (b.debut <= debut && b.fin >= debut);
}

// Bit 7 of face is not part of the style. Text blocks ask for it to be kept from the old record,
// measure actions have it cleared.
void StyleVersRecord(const StyleTexte& s, TextStyleRecord* out, bool gardeBit7) {
  const uint8_t bit7 = gardeBit7 ? static_cast<uint8_t>(out->face & 0x80) : 0;
  out->font = s.font;
  out->face = static_cast<uint8_t>((s.face & 0x7F) | bit7);
  out->size = s.size;
  out->red = s.red;
  out->green = s.green;
  out->blue = s.blue;
}

void ModifieBlocsTexte(PartitionHandle score) {
  int16_t first = 0, last = -1;
  GetPorteesSelection(score, &first, &last);
  const int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  for (int16_t k = first; k <= last && k < (*score)->staffCount; k++) {
    if (k < 0) continue;
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr) continue;
    const Handle h = (*staff)->textBlocks;
    const int32_t count = h != nullptr ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(BlocTexte)) : 0;
    // Goes backwards so that deleting block i leaves the indexes still to visit unchanged.
    for (int32_t i = count - 1; i >= 0; i--) {
      BlocTexte* b = GetBlocTexte(staff, static_cast<int16_t>(i));
      if (b == nullptr || !BlocDansPlage(*b, debut, fin)) continue;
      // Deletion takes precedence over restyling, and b must not be used after it.
      if (Applique(ModBlocsSupprime)) DeleteTextBlock(staff, static_cast<int16_t>(i));
      else if (Applique(ModBlocsStyle)) StyleVersRecord(gReglages.styleBlocs, &b->style, true);
    }
    MarquePorteeModifiee(staff);
  }
}

void ModifieActionsMesure(PartitionHandle score) {
  int16_t premiere = 0, derniere = -1;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  // Also backwards because of the deletions. With no action the loop starts at -1 and barActions
  // is never dereferenced.
  for (int16_t i = static_cast<int16_t>(NbActions(score) - 1); i >= 0; i--) {
    // The address is worked out again from the handle on each pass, so no pointer is carried
    // across a deletion.
    ActionMesure* a = reinterpret_cast<ActionMesure*>(*(*score)->barActions) + i;
    if (!Dans(a->Bar, premiere, derniere)) continue;
    if (Applique(ModActionsSupprime)) {
      SupprimeActionMesure(score, i, true);
      continue;
    }
    if (Applique(ModActionsStyle)) StyleVersRecord(gReglages.styleActions, &a->TextStyle, false);
    if (Applique(ModActionsRazDecalages)) a->TextYOffset = a->TextXOffset = 0;
  }
}

// Beams and automatic stems again on the selected staves; stems given a type keep it.
void RefaitLigaturesSelection(PartitionHandle score) {
  int16_t first = 0, last = -1;
  GetPorteesSelection(score, &first, &last);
  for (int16_t k = first < 0 ? 0 : first; k <= last && k < (*score)->staffCount; k++)
    if (PorteeHandle staff = (*score)->staves[k]) {
      LigatureAutoPorteeSure(staff);
      MarquePorteeModifiee(staff);
    }
}

}  // namespace

ReglagesModificationSymboles& ReglagesModification() { return gReglages; }

// Returns the template, switches, filter and transposition to neutral values. The mark mode and
// kind, the duration range and the text styles are left alone, so they last from one use to the
// next.
void RazReglagesModification() {
  ReglagesModificationSymboles& r = gReglages;
  std::memset(&r.modele, 0, sizeof r.modele);
  r.modele.velocity = 64;
  r.modele.notation = 2;
  r.modele.playedLength = 100.0f;
  r.modele.volume = 100;
  // Saved here because the memset and InitObjetPortee would both overwrite them.
  const int16_t jeu = r.objet.GraceNoteStdPlayDuration, affichage = r.objet.GraceNoteStdDisplayDuration;
  std::memset(&r.objet, 0, sizeof r.objet);
  InitObjetPortee(nullptr, &r.objet);
  // The template object must not hold a mark list of its own.
  r.objet.marques = nullptr;
  r.objet.GraceNoteStdPlayDuration = jeu;
  r.objet.GraceNoteStdDisplayDuration = static_cast<uint8_t>(affichage);
  std::memset(&r.marque, 0, sizeof r.marque);
  r.marque.Origin = 16;
  r.marque.AlongStemDirection = 2;
  r.marque.IsPlayed = 1;
  std::memset(r.applique, 0, sizeof r.applique);
  r.silenceInvisible = 0;
  r.decalageSilence = 0;
  r.filtre = FiltreTous;
  r.transposition = 0;
}

// Fills one entry per pitch, nonzero when the filter names it. Null or blank text selects all 128;
// false means the text could not be parsed and the table is not to be used.
bool TableHauteursFiltre(const char* text, uint8_t table[128]) {
  const char* p = text != nullptr ? text : "";
  while (*p == ' ') p++;
  if (*p == 0) {
    std::memset(table, 1, 128);  // an empty filter names every pitch
    return true;
  }
  return ParseEnsembleHauteurs(p, table);
}

// The callback run for each selected symbol; value is the pitch table or null. Returns 1, with
// *changed set, when the event passed the filter, even if no switch altered it, and 0 when it was
// left alone.
int32_t ModifieSymboleSelection(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed != nullptr) *changed = 0;
  if (staff == nullptr || n < 0 || n >= (*staff)->eventCount) return 0;
  if (!PasseFiltre(Evts(staff)[n], static_cast<const uint8_t*>(value))) return 0;
  ModifieSymbole(Evts(staff)[n]);
  // Without an object slot there is no link data to edit.
  if (Evts(staff)[n].objectSlot != -1) {
    ModifieLiaison(staff, n);
    ModifieLigature(staff, n);
  }
  // Event references are taken afresh after the helpers that work on the staff, rather than held
  // across them.
  EvenementRecord& e = Evts(staff)[n];
  if (Applique(RazDecalageTete)) e.shift = 0;
  if (Applique(RazPoints)) {
    // Clears the top two flag bits along with both dot offsets; the other six bits stay.
    e.flags = static_cast<uint8_t>(e.flags & ~0xC0);
    e.rest[ce::kPointDecalageX] = e.rest[ce::kPointDecalageY] = 0;
  }
  ModifieAppogiatures(staff, n);
  DocumentPartition* doc = (*staff)->score != nullptr ? (*(*staff)->score)->document : nullptr;
  // Links are removed after their data was edited, so removal has the last word when both are
  // requested.
  if (Applique(ModLiaisonSupprime) && GetLiaisonDebut(staff, n, nullptr, JeuLiaisons) > 0)
    SupprimeLiaisonSymbole(doc, staff, n, JeuLiaisons);
  if (Applique(ModLigSupprime) && GetLiaisonDebut(staff, n, nullptr, JeuLigatures) > 0)
    SupprimeLiaisonSymbole(doc, staff, n, JeuLigatures);
  ModifieMarques(staff, n);
  if (Applique(ModEchelle)) Evts(staff)[n].volume = gReglages.modele.volume;
  Evts(staff)[n].changed = 1;
  if (changed != nullptr) *changed = 1;
  return 1;
}

bool AppliqueModificationSymboles(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  uint8_t table[128];
  std::memset(table, 1, sizeof table);
  // An unreadable filter is refused as the colour rules are, instead of filtering on part of it.
  if (gReglages.filtre == FiltreHauteurs && !TableHauteursFiltre(gReglages.texteHauteurs, table)) {
    Avertissement(FrontNonFloatingWindow(), 0, "Illegal data");
    return false;
  }
  SetPortDocument(doc);
  EngineRememberUndoStep(doc, 512, 99, 1);
  const bool toute = !SelectionNonVide(score);
  // With nothing selected the whole score is processed. The selection made here has to last until
  // the text blocks and measure actions are done, because they read their range from it; it is
  // cleared afterwards.
  if (toute) SelectionneToutePartition(doc);
  uint8_t change = 0;
  ForEachSelectedSymbol(score, ModifieSymboleSelection, nullptr, table, 1, &change);
  // Needed only when at least one event passed the filter.
  if (change) RefaitLigaturesSelection(score);
  RelieLiaisons(score);
  // The symbol filter does not apply to these two steps: they act on everything of their kind
  // within the selection, even if no symbol passed.
  ModifieBlocsTexte(score);
  ModifieActionsMesure(score);
  if (toute) SetScoreSelection(doc, 0, 0, 0, 0, 0);
  EngineActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 1);
  // True means the settings were run, not that something changed.
  return true;
}
