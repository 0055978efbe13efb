#include "app/editing/DeplacementSymboles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "workspace/Workspace.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/DessinPictures.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/DecalageX.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/OptionsSaisie.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/tools/EvenementsAuPoint.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/sound/IxelBeep.h"

using acces_evenements::Evts;

namespace {

constexpr int16_t kCurseurDeplacement = 24;
constexpr int16_t kCouleurJauge = 33;
constexpr int16_t kCouleurTick = 205;
constexpr int16_t kCouleurLignesSupplementaires = 247;
constexpr int16_t kCouleurAccordJoint = 235;
constexpr int16_t kCouleurDeplace = 249;
constexpr int16_t kCodeSilenceFantome = -2;

bool Valide(PorteeHandle staff, int32_t n) {
  return staff != nullptr && *staff != nullptr && (*staff)->events != nullptr && n >= 0 && n < (*staff)->eventCount;
}

bool EstNote(const EvenementRecord& e) { return e.pitch >= 0; }
bool EstSilence(const EvenementRecord& e) { return e.pitch == HauteurSilence; }

float DemiInterligne(PorteeHandle staff) {
  const float e = (*staff)->metriquesVue.echelle / 2;
  return e > 0 ? e : 3.0f;
}

// Half a staff space at the screen spacing, the one of the staff kind's vertical positions.
float DemiInterligneEcran(PorteeHandle staff) {
  const float e = InterlignePortee(*staff) / 2;
  return e > 0 ? e : DemiInterligne(staff);
}

// Half a staff space in window pixels: the page view draws its staves at the screen spacing,
// the scrolled views at the view's.
float DemiInterligneFenetre(DocumentPartition* doc, PorteeHandle staff) {
  return IsDocVueMode1(doc) ? DemiInterligneEcran(staff) : DemiInterligne(staff);
}

int32_t LargeurTete(PorteeHandle staff) {
  const int32_t w = static_cast<int32_t>(LargeurTetePortee(*staff));
  return w > 0 ? w : 8;
}

// Half the band's room each side of the head: a line spacing and a half.
int32_t DemiBande(PorteeHandle staff) {
  const float ls = InterlignePortee(*staff);
  return std::max(static_cast<int32_t>(std::lround(1.5f * ls)), 4);
}

// The pitch the staff kind gives at the symbol's time for the window point m, less the grip dy
// (view units); -2 without one, or off the staff's lines in the page views.
bool VuePages(DocumentPartition* doc) { return IsDocVueMode1(doc) || IsVueModePage(doc); }

// The window point's row in the staff's band, from the band's top (view units); false off the
// staff's lines in the page views, where the staff is drawn scaled and offset on its system and
// the mouse is read on its line there.
bool YDansBande(DocumentPartition* doc, PorteeHandle staff, Point m, int32_t* y) {
  *y = m.v - (*staff)->frame.top;
  if (!VuePages(doc)) return true;
  PointPartition p{-1, -1};
  WindowPointToStaffPoint(doc, staff, PackePointFenetre(m.h, m.v), &p, 2);
  if (p.x == -1 && p.y == -1) return false;
  *y = p.y - (*staff)->metriquesVue.bande.top;
  return true;
}

int32_t HauteurAuY(DocumentPartition* doc, PorteeHandle staff, int32_t temps, Point m, int32_t dy,
                   EvenementRecord* copie) {
  if ((*staff)->ops.hauteurDepuisY == nullptr) return -2;
  int32_t y = 0;
  if (!YDansBande(doc, staff, m, &y)) return -2;
  // A step takes the positions from its own up to the next one: the head's place is aimed at
  // the middle of its step, so that a pixel either way keeps the pitch.
  const int32_t quart = static_cast<int32_t>(std::lround(DemiInterligne(staff) / 2));
  return (*staff)->ops.hauteurDepuisY(staff, y - dy - quart, temps, 0, copie, true);
}

// A rest's vertical offset (points upwards) once the mouse has gone from the press c to the
// window point m: the offset it had, moved by the mouse's travel; false off the staff.
bool DecalageSilenceAuY(DocumentPartition* doc, PorteeHandle staff, Point c, Point m, int8_t avant, int8_t* decalage) {
  int32_t yClic = 0, y = 0;
  if (!YDansBande(doc, staff, c, &yClic) || !YDansBande(doc, staff, m, &y)) return false;
  // The page views read the rows in view units.
  const float ecran = VuePages(doc) ? DemiInterligneEcran(staff) / DemiInterligne(staff) : 1.0f;
  const int32_t pixels = static_cast<int32_t>(std::lround(static_cast<float>(yClic - y) * ecran));
  *decalage = static_cast<int8_t>(std::clamp<int32_t>(avant + ScreenToDoc(pixels), -127, 127));
  return true;
}

// The time the drag pictures' head centred at the score x lands at on the staff: the click's
// time, except that inside a rest it is the rest's start (a click's middle of a rest only
// places an insertion after it).
int32_t TempsDepot(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y) {
  const int32_t t = GetTempsClicPortee(doc, staff, x, y, nullptr);
  for (int32_t j = 0; j < (*staff)->eventCount; ++j) {
    const int32_t debut = GetDebutEvenement(staff, j);
    if (debut >= t) break;
    if (EstSilence(Evts(staff)[j]) && t < debut + Evts(staff)[j].duration) return debut;
  }
  return t;
}

// The drag pictures of a selection: per staff, its selected symbols drawn where they stand,
// with the window place of each (head's left and row), the rows they reach, and the rows of
// the staff's outer lines there.
struct ImageDeplacement {
  PorteeHandle portee = nullptr;
  PicHandle image = nullptr;
  std::vector<Point> places;
  int32_t haut = INT32_MAX, bas = INT32_MIN;
  int32_t ligneHaute = 0, ligneBasse = 0, tete = 8;
  float interligne = 6;
};
struct ImagesDeplacement {
  std::vector<ImageDeplacement> images;
  DocumentPartition* doc = nullptr;
  bool ouverte = false;  // the last staff's picture is being recorded
};
ImagesDeplacement gImages;

// Half a staff space in window pixels for the staff's moves: its picture's, measured while the
// staff stood drawn on its system, else the window's own.
float DemiPasImages(DocumentPartition* doc, PorteeHandle staff) {
  for (const ImageDeplacement& i : gImages.images)
    if (i.portee == staff && !i.places.empty() && i.interligne >= 1) return i.interligne / 2;
  return DemiInterligneFenetre(doc, staff);
}

void LibereImagesDeplacement() {
  if (gImages.ouverte) EndPictureRecording();
  for (ImageDeplacement& i : gImages.images)
    if (i.image != nullptr) KillPicture(i.image);
  gImages = ImagesDeplacement{};
}
[[maybe_unused]] const bool kImagesReset = RegisterStateReset(StateLayer::kUpper, LibereImagesDeplacement);

// Same joined group: both staves have one head and the group is joined.
bool MemeGroupe(PorteeHandle a, PorteeHandle b) {
  if (a == b) return true;
  PorteeHandle ta = GetTeteGroupePortee(a), tb = GetTeteGroupePortee(b);
  return ta != nullptr && ta == tb && NbPorteesGroupe(ta) > 1;
}

bool DansCadre(PorteeHandle staff, Point p) {
  const Rect& f = (*staff)->frame;
  return p.v >= f.top && p.v < f.bottom;
}

// The individually selected marks of every staff, with the pitches of the selected symbols,
// put aside and back.
struct MarqueSauvee {
  uint8_t marque;
  int8_t pitch, notation;
};
struct SelectionIndividuelle {
  std::vector<std::vector<MarqueSauvee>> marques;
};

SelectionIndividuelle SauveSelectionIndividuelle(PartitionHandle score) {
  SelectionIndividuelle s;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle p = (*score)->staves[k];
    std::vector<MarqueSauvee> m;
    for (int32_t n = 0; n < (*p)->eventCount; ++n) {
      const EvenementRecord& e = Evts(p)[n];
      m.push_back({static_cast<uint8_t>(e.marks & MarqueSelection), e.pitch, e.notation});
    }
    s.marques.push_back(std::move(m));
  }
  return s;
}

void RestaureSelectionIndividuelle(PartitionHandle score, const SelectionIndividuelle& s) {
  for (int16_t k = 0; k < (*score)->staffCount && k < static_cast<int16_t>(s.marques.size()); ++k) {
    PorteeHandle p = (*score)->staves[k];
    const std::vector<MarqueSauvee>& m = s.marques[k];
    for (int32_t n = 0; n < (*p)->eventCount && n < static_cast<int32_t>(m.size()); ++n) {
      EvenementRecord& e = Evts(p)[n];
      e.marks = static_cast<uint8_t>((e.marks & ~MarqueSelection) | m[n].marque);
      // A selection that followed the pitch gesture goes back with it.
      if (m[n].marque) {
        e.pitch = m[n].pitch;
        e.notation = m[n].notation;
      }
    }
  }
  UpdateSymbolSelectionFlags(score);
}

// Selects the notes of the chain of ties from `premier` on its staff, alone.
void SelectionneChaineTenues(PartitionHandle score, PorteeHandle staff, int32_t premier) {
  DeselectionneSymboles(score);
  int32_t n = premier;
  for (int32_t pas = 0; Valide(staff, n) && pas < (*staff)->eventCount; ++pas) {
    Evts(staff)[n].marks |= MarqueSelection;
    if (!EstTenueVersSuivante(staff, n)) break;
    PorteeHandle partenaire = nullptr;
    const int32_t id = GetLiaisonDebut(staff, n, &partenaire, JeuLiaisons);
    n = ChercheLiaisonFin(staff, id, staff, JeuLiaisons);
  }
  UpdateSymbolSelectionFlags(score);
}

void Rafraichit(DocumentPartition* doc, PorteeHandle staff) {
  RedessineApresEditionPortee(doc, staff, 1);
  EngineMarkPartSungDirty(staff);
  EngineActiveDocument(doc, staff);
  InvalideZonePartition(doc, 1);
}

// The staff kind's own edit action on the symbol.
void GesteTypePortee(DocumentPartition* doc, PorteeHandle staff, int32_t index, Point point) {
  RememberUndoStepForPart(staff, 31);
  EvenementRecord copie = Evts(staff)[index];
  (*staff)->ops.menuSymbole(staff, point.h, point.v, index, 2, &copie, nullptr, nullptr, true);
  if (Valide(staff, index) && EstNote(copie)) Evts(staff)[index] = copie;
  Rafraichit(doc, staff);
}

int32_t Borne(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }

// The staff under the window point: in the page view the staff line of the layout there (the
// staves' frames hold the last system drawn), -1 when none; in the scrolled views by the frames.
int16_t PorteeSousSouris(DocumentPartition* doc, Point m) {
  if (!IsDocVueMode1(doc)) return GetIndexPorteeSousY(doc, m.h, m.v);
  PositionMiseEnPage pos{};
  if (!GetPositionPage(doc, PackePointFenetre(m.h, m.v), &pos, 3) || pos.staffLine < 0) return -1;
  return pos.ligne.staff;
}

// The score x under a window point.
int32_t XScore(DocumentPartition* doc, Point m) {
  PointPartition p{m.h, -1};
  WindowXToScoreX(doc, PackePointFenetre(m.h, m.v), &p);
  return p.x;
}

// Event n of `cible` takes a copy of slot `slot` of `source` (nothing for -1).
void CopieSlot(PorteeHandle source, int16_t slot, PorteeHandle cible, int32_t n) {
  ObjetPortee o{};
  if (slot < 0 || !Valide(cible, n) || !GetObjetPortee(source, slot, &o)) return;
  const int16_t nouveau = GetOuCreeObjetSymbole(cible, n);
  if (nouveau >= 0) {
    SetObjetPortee(cible, nouveau, &o);
    if (ObjetPortee* s = GetSlotPortee(cible, nouveau)) s->proprietaire = n;
  }
  LibereObjetData(&o);
}

struct SymboleDeplace {
  int16_t portee;
  int32_t debut;
  EvenementRecord symbole;  // its slot detached from it when the move keeps the staff
};

// The chord of event n: its first and last index (members are chained to the next).
void BornesAccord(PorteeHandle staff, int32_t n, int32_t* premier, int32_t* dernier) {
  *premier = std::max(GetDebutAccord(staff, n), 0);
  *dernier = *premier;
  while (*dernier + 1 < (*staff)->eventCount && (Evts(staff)[*dernier].flags & EvtChaine)) ++*dernier;
}

// Takes the selected notes out of their places, leaving the time they took: a chord keeps
// its other notes; a note alone, or a chord wholly selected, leaves a rest of its length.
void VideNotesSelectionnees(PorteeHandle p) {
  bool marque = false;
  for (int32_t n = 0; n < (*p)->eventCount; ++n) {
    if (!(Evts(p)[n].marks & MarqueSelection) || !EstNote(Evts(p)[n])) continue;
    int32_t premier = 0, dernier = 0;
    BornesAccord(p, n, &premier, &dernier);
    bool reste = false;
    for (int32_t j = premier; j <= dernier; ++j)
      reste = reste || !(Evts(p)[j].marks & MarqueSelection) || !EstNote(Evts(p)[j]);
    for (int32_t j = premier; j <= dernier; ++j) {
      EvenementRecord& e = Evts(p)[j];
      if (!(e.marks & MarqueSelection) || !EstNote(e)) continue;
      if (!reste && j == premier) {
        EvenementRecord silence;
        InitSymbole(&silence, HauteurSilence, e.duration);
        silence.flags = static_cast<uint8_t>(e.flags & EvtChaine);
        e = silence;
      } else {
        e.objectSlot = -1;
        e.marks = static_cast<uint8_t>((e.marks | MarqueASupprimer) & ~MarqueSelection);
        marque = true;
      }
    }
    n = dernier;
  }
  if (marque) SupprimeSymbolesMarques(p);
}

// The rest a moved note left at `debut`, when a measure rest of its measure follows it, goes as
// the note's deletion would have gone: that measure rest takes its time, nothing else moves.
void RendAuSilenceMesure(PorteeHandle p, int32_t debut) {
  for (int32_t i = 0; i + 1 < (*p)->eventCount; ++i) {
    if (GetDebutEvenement(p, i) != debut) continue;
    const EvenementRecord& e = Evts(p)[i];
    if (!EstSilence(e) || (e.flags & EvtChaine) || (i > 0 && (Evts(p)[i - 1].flags & EvtChaine))) return;
    PartitionHandle score = (*p)->score;
    if (Evts(p)[i + 1].pitch == HauteurSilenceMesure &&
        GetMesureAtTemps(score, GetDebutEvenement(p, i + 1)) == GetMesureAtTemps(score, debut))
      SupprimeSymboleBrut(p, i);
    return;
  }
}

// Moves every individually selected note by dk staves, dt ticks and `pas` staff positions:
// the notes leave rests where they stood, then join what stands at their new times (a chord
// starting there, or a rest or note split at it), so nothing else moves in time. When any
// note is refused the staves are put back from a copy of them, so the move is whole or
// nothing; false then.
bool DeplaceSelection(PartitionHandle score, int16_t dk, int32_t dt, int32_t pas) {
  PartitionHandle copie = DupliquePartition(score, ContenuPortees);
  if (copie == nullptr) return false;
  std::vector<SymboleDeplace> liste;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle p = (*score)->staves[k];
    if (!(*p)->selectedSymbols) continue;
    for (int32_t n = 0; n < (*p)->eventCount; ++n) {
      const EvenementRecord& e = Evts(p)[n];
      if ((e.marks & MarqueSelection) && EstNote(e)) liste.push_back({k, GetDebutEvenement(p, n), e});
    }
  }
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle p = (*score)->staves[k];
    if (!(*p)->selectedSymbols) continue;
    VideNotesSelectionnees(p);
    for (int32_t n = 0; n < (*p)->eventCount; ++n) Evts(p)[n].marks &= static_cast<uint8_t>(~MarqueSelection);
    (*p)->selectedSymbols = 0;
  }
  bool ok = true;
  for (const SymboleDeplace& d : liste) {
    const int32_t k = d.portee + dk;
    const int64_t t = static_cast<int64_t>(d.debut) + dt;
    PorteeHandle cible = k >= 0 && k < (*score)->staffCount ? (*score)->staves[k] : nullptr;
    if (cible == nullptr || (*cible)->kind == TypePorteeTempo || t < 0 || t > INT32_MAX) {
      ok = false;
      break;
    }
    EvenementRecord r = d.symbole;
    r.marks = static_cast<uint8_t>(r.marks & ~MarqueSelection & ~MarqueASupprimer);
    r.flags = static_cast<uint8_t>(r.flags & ~EvtChaine);
    r.cachedStart = -1;
    r.objectSlot = -1;
    r.changed = 1;
    const int32_t n = AjouteNoteAuTemps(cible, &r, static_cast<int32_t>(t), false);
    if (!Valide(cible, n)) {
      ok = false;
      break;
    }
    if (dk == 0) Evts(cible)[n].objectSlot = d.symbole.objectSlot;
    else CopieSlot((*score)->staves[d.portee], d.symbole.objectSlot, cible, n);
    int32_t p = pas;
    DecaleHauteurSymbole(cible, n, &p, nullptr);
    Evts(cible)[n].marks |= MarqueSelection;
    // The chord it joined takes its place in pitch order and one stem direction.
    const int32_t trie = TrieNotesAccord(cible, n, false);
    CalculeHampesAccord(cible, std::max(GetDebutAccord(cible, Valide(cible, trie) ? trie : n), 0), 0);
    (*cible)->selectedSymbols = 1;
  }
  if (ok) {
    for (const SymboleDeplace& d : liste) {
      if (dk != 0 && d.symbole.objectSlot >= 0) MarqueObjetLibre((*score)->staves[d.portee], d.symbole.objectSlot);
      RendAuSilenceMesure((*score)->staves[d.portee], d.debut);
    }
    for (int16_t k = 0; k < (*score)->staffCount; ++k) RenumeroteObjetsPortee((*score)->staves[k]);
    UpdateSymbolSelectionFlags(score);
  } else {
    LibereContenuPartition(score, ContenuPortees);
    TransfereContenuPartition(copie, score, ContenuPortees);
  }
  LiberePartition(copie);
  return ok;
}

}  // namespace

int32_t SetDecalageSilence(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr || !EstSilence(Evts(staff)[n])) return 0;
  SetDecalageAlteration(Evts(staff)[n], *static_cast<int8_t*>(value));
  if (changed) *changed = 1;
  return 1;
}

int32_t DecaleHauteurSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr || !EstNote(Evts(staff)[n])) return 0;
  const int32_t pas = *static_cast<int32_t*>(value);
  if (pas == 0 || (*staff)->ops.positionPoints == nullptr || (*staff)->ops.hauteurDepuisY == nullptr) return 0;
  const int32_t temps = GetDebutEvenement(staff, n);
  EvenementRecord copie = Evts(staff)[n];
  // The staff kind's view position and its pitch at a view position share the view spacing:
  // taken as one unit per staff position for the lookup, the step is exact in every view (the
  // page view's staves are not laid out in view units while the mouse moves).
  const float echelle = (*staff)->metriquesVue.echelle;
  (*staff)->metriquesVue.echelle = 2;
  const int32_t y = (*staff)->ops.positionPoints(staff, temps, n, &copie, nullptr);
  const int32_t hauteur = (*staff)->ops.hauteurDepuisY(staff, y - pas, temps, 0, &copie, true);
  (*staff)->metriquesVue.echelle = echelle;
  if (hauteur < 0) return 0;
  Evts(staff)[n].pitch = copie.pitch;
  Evts(staff)[n].notation = copie.notation;
  Evts(staff)[n].changed = 1;
  if (changed) *changed = 1;
  return 1;
}

int32_t EnregistreImageSymbole(PorteeHandle staff, int32_t n, void*, uint8_t* changed) {
  if (changed != nullptr) *changed = 0;
  if (gImages.doc == nullptr) return 0;
  if (gImages.images.empty() || gImages.images.back().portee != staff) {
    if (gImages.ouverte) EndPictureRecording();
    ImageDeplacement i;
    i.portee = staff;
    const Rect bornes{-2000, -2000, 2000, 2000};
    i.image = StartPicture(&bornes);
    gImages.ouverte = i.image != nullptr;
    gImages.images.push_back(i);
  }
  ImageDeplacement& i = gImages.images.back();
  if (!gImages.ouverte) return 0;
  const PlaceEvenement place = DessineEvenementEnPlace(gImages.doc, staff, n);
  if (!place.dessine) return 0;
  i.haut = std::min(i.haut, place.y);
  i.bas = std::max(i.bas, place.y);
  i.places.push_back(Point{static_cast<int16_t>(place.y), static_cast<int16_t>(place.x)});
  i.tete = LargeurTete(staff);
  // The staff's outer lines where the symbol stands, from its reference line.
  i.interligne = 2 * DemiInterligneFenetre(gImages.doc, staff);
  const PorteeRecord* r = *staff;
  const int32_t base = place.cadre.top + r->formesBande.ligneBaseEcran;
  const int32_t intervalles = r->lineSpacing > 0 ? (r->baseLine - GetYLigneHautePortee(staff)) / r->lineSpacing : 4;
  i.ligneBasse = base;
  i.ligneHaute = base - static_cast<int32_t>(std::lround(intervalles * i.interligne));
  return 1;
}

void PrepareImagesSelection(PartitionHandle score, Point) {
  LibereImagesDeplacement();
  if (score == nullptr || !EstSelectionEvenements(score)) return;
  gImages.doc = (*score)->document;
  ForEachSelectedSymbol(score, EnregistreImageSymbole, nullptr, nullptr, 0, nullptr);
  if (gImages.ouverte) EndPictureRecording();
  gImages.ouverte = false;
}

namespace {

// The drag picture of a symbol dragged alone: it drawn where it stands.
void PrepareImageSymbole(DocumentPartition* doc, PorteeHandle staff, int32_t index) {
  LibereImagesDeplacement();
  gImages.doc = doc;
  EnregistreImageSymbole(staff, index, nullptr, nullptr);
  if (gImages.ouverte) EndPictureRecording();
  gImages.ouverte = false;
}

// Ledger lines from the staff's outer line out to the head's row y, over the columns a..b: one
// per line spacing the head reaches, none for a head in the space next to the outer line.
void LignesSupplementaires(int32_t ligne, int32_t y, float pas, int32_t a, int32_t b) {
  if (pas < 2) return;
  const int32_t demiPas = static_cast<int32_t>(std::lround(2.0f * static_cast<float>(std::abs(y - ligne)) / pas));
  const float sens = y < ligne ? -1.0f : 1.0f;
  for (int32_t k = 1; k <= demiPas / 2; ++k) {
    const float v = static_cast<float>(ligne) + sens * static_cast<float>(k) * pas;
    MoveTo(static_cast<int16_t>(a - 3), static_cast<int16_t>(std::lround(v)));
    LineTo(static_cast<int16_t>(b + 3), static_cast<int16_t>(std::lround(v)));
  }
}

// The drag pictures at the mouse, moved by (dh, dv) with dv in whole staff positions, with
// the ledger lines they need.
void DessineImagesDeplacement(int32_t dh, int32_t dv) {
  for (const ImageDeplacement& i : gImages.images) {
    if (i.image == nullptr || i.haut > i.bas) continue;
    const int32_t demi = std::max<int32_t>(1, static_cast<int32_t>(std::lround(i.interligne / 2)));
    const int32_t v = static_cast<int32_t>(std::lround(static_cast<float>(dv) / demi)) * demi;
    const Rect r{static_cast<int16_t>(-2000 + v), static_cast<int16_t>(-2000 + dh), static_cast<int16_t>(2000 + v),
                 static_cast<int16_t>(2000 + dh)};
    DrawPicture(i.image, &r);
    if (i.haut + v >= i.ligneHaute && i.bas + v <= i.ligneBasse) continue;
    PaletteForeColor(kCouleurLignesSupplementaires);
    for (Point p : i.places) {
      const int32_t y = p.v + v, a = p.h + dh, b = p.h + dh + i.tete;
      if (y < i.ligneHaute) LignesSupplementaires(i.ligneHaute, y, i.interligne, a, b);
      if (y > i.ligneBasse) LignesSupplementaires(i.ligneBasse, y, i.interligne, a, b);
    }
    ForeColor(kBlackColor);
  }
}

// A "+" beside the mouse when the drop time is the start of a symbol of the staff (a ghost
// rest aside): the dropped symbol joins its chord.
void DessineAccordJoint(PorteeHandle cible, int32_t temps, Point m) {
  if (cible == nullptr || temps < 0) return;
  for (int32_t k = 0; k < (*cible)->eventCount; ++k) {
    if (Evts(cible)[k].pitch == kCodeSilenceFantome || GetDebutEvenement(cible, k) != temps) continue;
    TextFont(3);
    TextFace(1);
    TextSize(20);
    PaletteForeColor(kCouleurAccordJoint);
    MoveToDrawCString(static_cast<int16_t>(m.h + 10), static_cast<int16_t>(m.v - 6), "+");
    TextFace(0);
    ForeColor(kBlackColor);
    return;
  }
}

}  // namespace

void DessineJaugeDecalage(DocumentPartition*, int32_t y, int32_t left, int32_t right, int32_t current) {
  if (right <= left) return;
  ForeColor(kCouleurJauge);
  const int16_t v = static_cast<int16_t>(y), l = static_cast<int16_t>(left), r = static_cast<int16_t>(right);
  MoveTo(l, v);
  LineTo(r, v);
  for (int16_t d : {int16_t(-1), int16_t(1)}) {
    MoveTo(static_cast<int16_t>(l + 6), static_cast<int16_t>(v + 6 * d));
    LineTo(l, v);
    MoveTo(static_cast<int16_t>(r - 6), static_cast<int16_t>(v + 6 * d));
    LineTo(r, v);
  }
  const int32_t x = left + (Borne(current, -100, 100) + 100) * (right - left) / 200;
  RGBColor gris{};
  GetPaletteColor(kCouleurTick, &gris);
  RGBForeColor(&gris);
  MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(v - 8));
  LineTo(static_cast<int16_t>(x), static_cast<int16_t>(v + 8));
  ForeColor(33);
}

// The symbol at index, as it was before the drag (avant, at time temps), moved to the time
// depot of its staff; a refusal is shown at the drop point.
static void DeplaceSymboleAuTemps(DocumentPartition* doc, Point point, PorteeHandle staff, int32_t index,
                                  const EvenementRecord& avant, int32_t temps, int32_t depot) {
  // The drop is followed through the symbol under it, which the deletion may move; a
  // measure rest keeps the time (taking the duration off the drop, as the staff closing
  // up would ask, puts a lone note back where it was).
  int32_t sous = -1, dansSous = 0;
  for (int32_t j = 0; j < (*staff)->eventCount && depot > temps; ++j) {
    const int32_t debut = GetDebutEvenement(staff, j), duree = Evts(staff)[j].duration;
    if (j != index && debut <= depot && depot < debut + std::max(duree, 1) &&
        Evts(staff)[j].pitch != HauteurSilenceMesure) {
      sous = j > index ? j - 1 : j;
      dansSous = depot - debut;
      break;
    }
  }
  // The slot is kept out of the deletion and given to the symbol at its new place.
  const int16_t slot = avant.objectSlot;
  Evts(staff)[index].objectSlot = -1;
  EvenementRecord r = avant;
  r.objectSlot = -1;
  if (!SupprimeSymboleBrut(staff, index)) {
    Evts(staff)[index].objectSlot = slot;
    return;
  }
  if (Valide(staff, sous)) depot = GetDebutEvenement(staff, sous) + dansSous;
  int32_t n = InsereSymboleAuTemps(staff, &r, depot, false, true, 0);
  if (n < 0) {
    // Back where it was.
    n = InsereSymboleAuTemps(staff, &r, temps, false, true, 0);
    SignaleInsertionImpossible(doc, point);
  }
  if (Valide(staff, n)) Evts(staff)[n].objectSlot = slot;
  else if (slot >= 0) MarqueObjetLibre(staff, slot);
  RenumeroteObjetsPortee(staff);
}

// The symbol at index, as it was before the drag, dropped on another staff at the score x and
// the window point m less the grip dy (view units).
static void DeposeSymboleSurPortee(DocumentPartition* doc, PorteeHandle staff, int32_t index, PorteeHandle cible,
                                   const EvenementRecord& avant, int32_t xDepot, Point m, int32_t dy) {
  EvenementRecord r = avant;
  r.objectSlot = -1;
  // The target staff's point under the mouse, as a click there reads it.
  PointPartition p{-1, -1};
  WindowPointToStaffPoint(doc, cible, PackePointFenetre(m.h, m.v), &p, 2);
  const int32_t n = p.x == -1 && p.y == -1 ? -1
                                           : InsereSymboleAuPoint(doc, cible, xDepot, p.y - dy, &r, 0, true,
                                                                  EstNote(avant), false, false);
  // The symbol leaves its staff only once it stands on the other one, with a copy of its slot.
  if (n >= 0 && Valide(staff, index)) {
    CopieSlot(staff, avant.objectSlot, cible, n);
    SupprimeSymboleBrut(staff, index);
  } else if (n < 0) {
    SysBeep(1);
  }
}

void DeplaceSymboleSouris(DocumentPartition* doc, int16_t, PorteeHandle staff, int32_t index, Point point, int32_t,
                          const LongRect* itemRect, bool useStaffKind) {
  if (doc == nullptr || !Valide(staff, index) || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // Slot 10 of the plain kinds is the symbol's popup menu: only the piano roll drags by it.
  if (useStaffKind && (*staff)->kind == TypePorteePianoRoll && (*staff)->ops.menuSymbole != nullptr) {
    GesteTypePortee(doc, staff, index, point);
    return;
  }
  const EvenementRecord avant = Evts(staff)[index];
  EvenementRecord copie = avant;
  copie.shift = 0;
  const int32_t temps = GetDebutEvenement(staff, index);
  const int32_t xSymbole = GetXEvenement(staff, index);

  // The grip: where the mouse holds the item.
  const int32_t dy = itemRect != nullptr ? point.v - (itemRect->top + itemRect->bottom) / 2 : 0;
  int32_t dx = point.h - xSymbole;
  const int32_t kind = (*staff)->kind;
  if ((kind == TypePorteeBatterie || kind == TypePorteePianoRoll) && itemRect != nullptr) dx = point.h - itemRect->left;
  if (avant.flags & EvtTeteDecalee) dx += LargeurTete(staff);
  // The mouse is tracked in window coordinates: the click's window y, and the score x of the
  // window's left edge.
  const int32_t vClic = point.v - (*staff)->metriquesVue.bande.top + (*staff)->frame.top;
  const int32_t origineX = XScore(doc, Point{static_cast<int16_t>(vClic), 0});

  bool selectionne = (avant.marks & MarqueSelection) != 0 && EstSelectionEvenements(score);
  // A note of a chain of ties takes the whole chain along, as a selection of its own.
  SelectionIndividuelle initiale;
  bool chaine = false;
  if (!selectionne && EstNote(avant)) {
    const int32_t premier = DebutChaineTenues(staff, index);
    if (premier >= 0) {
      initiale = SauveSelectionIndividuelle(score);
      SelectionneChaineTenues(score, staff, premier);
      selectionne = chaine = true;
    }
  }
  const SelectionIndividuelle selection = SauveSelectionIndividuelle(score);
  // The press in window coordinates: where the pictures and the vertical step start from. The
  // page views' score position does not give it: the mouse is read there.
  Point clicFenetre{static_cast<int16_t>(vClic), static_cast<int16_t>(point.h - origineX)};
  if (IsDocVueMode1(doc) || IsVueModePage(doc)) GetMouse(&clicFenetre);
  if (selectionne) PrepareImagesSelection(score, clicFenetre);
  else PrepareImageSymbole(doc, staff, index);
  const float demiPas = DemiPasImages(doc, staff);

  RememberUndoStepForPart(staff, 23);
  LibelleAnnulationEvenement(staff, index);

  // The band in which a vertical drag stays a pitch change.
  const int32_t bandeGauche = xSymbole - DemiBande(staff), bandeDroite = xSymbole + 2 * DemiBande(staff);
  const bool ecoute = ReglagesGeneraux().EchoNoteDeplacee != 0;
  bool mouvement = false, lateral = false, modifie = false;
  int32_t derniereJouee = EstNote(avant) ? avant.pitch : -1000;
  int32_t decalage = 0, pasSelection = 0;
  PorteeHandle cible = staff;
  const bool clicSurPortee = DansCadre(staff, Point{static_cast<int16_t>(vClic), point.h});
  // The pictures' time is the one under the dragged head's centre: a head they cover joins.
  const int32_t centreTete = LargeurTete(staff) / 2;
  Point m = point;
  SetCurseurNum(kCurseurDeplacement);
  while (StillDownWait(&m)) {
    if (ecoute && EstNote(copie) && copie.pitch != derniereJouee) {
      if (!modifie) EcouteAccord(staff, index);
      else EcouteSymbole(staff, index, &copie, nullptr);
      derniereJouee = copie.pitch;
    }
    lateral = IsOptionDown() && !GetOptionSansDecalage();
    DefilementAutomatique(doc, (static_cast<int32_t>(m.v) << 16) | static_cast<uint16_t>(m.h), 1, 1);

    cible = staff;
    if (clicSurPortee) {
      const int16_t sous = PorteeSousSouris(doc, m);
      if (sous >= 0 && sous < (*score)->staffCount && !MemeGroupe((*score)->staves[sous], staff))
        cible = (*score)->staves[sous];
    }
    const int32_t y = m.v - dy;
    const int32_t xm = XScore(doc, m);
    if (!mouvement && EstSilence(avant) && cible == staff && !lateral) {
      int8_t offset = 0;
      if (DecalageSilenceAuY(doc, staff, clicFenetre, m, GetDecalageAlteration(avant), &offset)) {
        SetDecalageAlteration(copie, offset);
        SetDecalageAlteration(Evts(staff)[index], offset);
        modifie = true;
        InvalideZonePartition(doc, 1);
      }
      continue;
    }
    if (lateral && !mouvement) {
      // Measured from the unshifted place: the room depends on the shift in force.
      SetDecalageXAccord(staff, index, 0);
      decalage = Borne(CalculeDecalageX(staff, index, xm - point.h), -100, 100);
      SetDecalageXAccord(staff, index, static_cast<int8_t>(decalage));
      modifie = true;
      RedessinePartition(doc, 1);
      DessineJaugeDecalage(doc, (*staff)->frame.top, bandeGauche - 40 - origineX, bandeDroite + 40 - origineX, decalage);
      continue;
    }
    const int32_t x = xm - dx;
    if (!mouvement && cible == staff && kind == TypePorteeNotation && x >= bandeGauche && x <= bandeDroite) {
      const int32_t avantPas = copie.pitch;
      if (HauteurAuY(doc, staff, temps, m, dy, &copie) >= 0 && copie.pitch != avantPas) {
        modifie = true;
        if (selectionne) {
          // Every selected symbol follows by the same number of staff positions.
          const int32_t total = static_cast<int32_t>(std::lround((clicFenetre.v - m.v) / demiPas));
          int32_t pas = total - pasSelection;
          ForEachSelectedSymbol(score, DecaleHauteurSymbole, nullptr, &pas, 0, nullptr);
          pasSelection = total;
        } else {
          // Drawn at the pitch under the mouse while the button is held.
          Evts(staff)[index].pitch = copie.pitch;
          Evts(staff)[index].notation = copie.notation;
        }
        RedessinePartition(doc, 1);
      }
      continue;
    }
    if (!mouvement) {
      // The gesture becomes a move for good.
      mouvement = true;
      Evts(staff)[index] = avant;
      RestaureSelectionIndividuelle(score, selection);
      SetDecalageXAccord(staff, index, avant.shift);
      // Alone, the symbol stays drawn at its place in the moving colour (the record as before
      // gives its own back), its copy following the mouse.
      if (!selectionne) SetCouleurEvenement(Evts(staff)[index], kCouleurDeplace);
    }
    RedessinePartition(doc, 1);
    DessineImagesDeplacement(m.h - clicFenetre.h, m.v - clicFenetre.v);
    if (selectionne) DessineAccordJoint(cible, TempsDepot(doc, cible, x + centreTete, y), m);
  }
  TrackUntilRelease();
  LibereImagesDeplacement();
  ForeColor(33);

  if (!mouvement) {
    if (!selectionne && EstNote(avant) && Valide(staff, index)) {
      Evts(staff)[index].pitch = copie.pitch;
      Evts(staff)[index].notation = copie.notation;
      if (copie.pitch != avant.pitch) Evts(staff)[index].changed = 1;
    }
    RelieLiaisons(score);
    if (ReglagesGeneraux().EchoNotePosee && EstNote(copie) && modifie) EcouteAccord(staff, index);
    TrieNotesAccord(staff, index, false);
    if (chaine) RestaureSelectionIndividuelle(score, initiale);
    Rafraichit(doc, staff);
    return;
  }

  // A move: the record as before, then one document step.
  if (Valide(staff, index)) Evts(staff)[index] = avant;
  RestaureSelectionIndividuelle(score, selection);
  RememberUndoStep(doc, ContenuPortees, 23, 0);
  LibelleAnnulationEvenement(staff, index);
  DebutBlocageMaj(score);
  const int32_t xDepot = XScore(doc, m) - dx, yDepot = m.v - dy;
  const int16_t indexPortee = (*staff)->index;
  if (selectionne) {
    const int32_t depot = TempsDepot(doc, cible, xDepot + centreTete, yDepot);
    const int32_t pas =
        cible == staff ? static_cast<int32_t>(std::lround((clicFenetre.v - m.v) / demiPas)) : 0;
    if (!DeplaceSelection(score, static_cast<int16_t>((*cible)->index - indexPortee), std::max(depot, 0) - temps, pas))
      SysBeep(1);
    // The staves may have been put back from a copy: the handles are read again.
    staff = (*score)->staves[indexPortee];
    cible = staff;
  } else if (cible == staff) {
    int32_t depot = std::max(GetTempsClicPortee(doc, staff, xDepot, yDepot, nullptr), 0);
    const bool memeTemps = kind == TypePorteeBatterie || lateral;
    if (memeTemps) {
      EvenementRecord r = avant;
      if (EstNote(avant) && HauteurAuY(doc, staff, temps, m, dy, &r) >= 0) Evts(staff)[index] = r;
      if (lateral && !GetOptionSansDecalage()) SetDecalageXAccord(staff, index, static_cast<int8_t>(decalage));
    } else if (depot != temps) {
      DeplaceSymboleAuTemps(doc, m, staff, index, avant, temps, depot);
    }
  } else {
    DeposeSymboleSurPortee(doc, staff, index, cible, avant, xDepot, m, dy);
    RelieLiaisons(score);
  }
  FinBlocageMaj(score);
  if (ReglagesGeneraux().EchoNotePosee && EstNote(avant)) EcouteSymbole(staff, -1, &avant, nullptr);
  RedessineApresEditionPortee(doc, staff, 1);
  if (cible != staff) RedessineApresEditionPortee(doc, cible, 1);
  RelieLiaisons(score);
  AjusteNbMesures(score, true);
  // The chain's marks go; an earlier selection of symbols is not found again after a move.
  if (chaine) DeselectionneSymboles(score);
  EngineMarkPartSungDirty(staff);
  EngineActiveDocument(doc, staff);
}
