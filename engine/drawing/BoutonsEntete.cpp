/*
 * Builds and paints the header column at the side of a staff. GetBoutonsEntete turns the staff's
 * kind, switches and button level into an ordered list of picture ids, and DessineBoutonsEntete
 * stacks those pictures as squares from the top of the column, so list order is screen order.
 * DessineIconesEntete works apart from that list and puts icons at the column's right edge, level
 * with the bands they mark. The drawing functions use the current port; RedessineBoutonsEntete
 * selects the document's port and clip itself before it draws. Nothing is kept between calls.
 */
#include "engine/drawing/BoutonsEntete.h"

#include <algorithm>

#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Groupes.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "engine/score/Document.h"
#include "engine/score/LigneTextePortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// Band icons.
constexpr int16_t kIconePortee = 96, kIconeParoles = 124, kIconeAccords = 125, kIconeNumeros = 126,
                  kIconeTablature = 127;
// Header buttons.
constexpr int16_t kBoutonMenu = 500, kBoutonMuet = 501, kBoutonJoue = 502, kBoutonCourbe = 503,
                  kBoutonVelocites = 504, kBoutonInstrument = 505, kBoutonTablature = 506,
                  kBoutonNomGroupe = 507, kBoutonLois = 508, kBoutonReglagesInstrument = 509,
                  kBoutonJeu = 510, kBoutonNom = 512;
// The longest list is the one for level 5: name, menu and mute, one curve button, then two pairs,
// 3 + 1 + 2 + 2 = 8. A further button needs a larger value, since the local arrays have this size.
constexpr int16_t kMaxBoutons = 8;

bool Valide(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and
// throw the shape to the other side.
int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32767, 32767)); }

DocumentPartition* DocumentDe(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  return score != nullptr && *score != nullptr ? (*score)->document : nullptr;
}

// Being in a group is not enough: the staff must also be joined to the next one and be the staff
// that GetTeteGroupePortee gives back for itself.
bool EstTeteGroupe(PorteeHandle staff) {
  return (*staff)->groupRole != RoleGroupeAucun && (*staff)->joinToNext != 0 && GetTeteGroupePortee(staff) == staff;
}

// The tablature's height in screen units, 0 without its callback.
int32_t HauteurTablature(PorteeHandle staff, TablatureRecord** tab) {
  // The record is dereferenced unchecked, so the caller must have a non-null tab.
  const OpTablature op = (*tab)->ops.slots[OpTabHauteurEcran];
  return op != nullptr ? static_cast<int32_t>(op(reinterpret_cast<intptr_t>(staff), 1, 0, 0, 0, 0, 0)) : 0;
}

// Icon id centred on the height y, its left at the header column's right edge.
void Icone(PorteeHandle staff, int16_t id, int16_t x, int32_t y) {
  // Clipping to the staff's own frame keeps an icon near the top or bottom edge from spilling onto
  // the neighbouring staff.
  RgnHandle avant = PushClipRect(&(*staff)->frame);
  DessineIcone32(id, x, S16(y - 4));
  PopClip(avant);
}

// The curve the staff shows: 0 none or an effect's curve, 1 the velocities, 2 the played timing.
int32_t CourbeAffichee(PorteeHandle staff) { return (*staff)->outputMode; }

}  // namespace

// Levels 1 to 3 add to one another, while the last pair needs exactly 5, so level 4 gives the same
// list as level 3. For example an ungrouped staff of an ordinary kind at level 2, with
// playbackSwitch1 off and outputMode 0, gives 512, 500, 501, 503. A level below 1 gives 0 and
// leaves ids untouched.
int16_t GetBoutonsEntete(PorteeHandle staff, int16_t* ids, int16_t max) {
  if (!Valide(staff) || ids == nullptr) return 0;
  int16_t liste[kMaxBoutons];
  int16_t n = 0;
  const PorteeRecord& s = **staff;
  const int16_t niveau = s.headerButtonLevel;
  if (niveau >= 1) {
    if (s.kind != TypePorteeBatterie && s.kind != TypePorteeType3 && s.kind != TypePorteeAudio)
      liste[n++] = s.groupRole != RoleGroupeAucun ? kBoutonNomGroupe : kBoutonNom;
    liste[n++] = kBoutonMenu;
    liste[n++] = s.playbackSwitch1 ? kBoutonJoue : kBoutonMuet;
  }
  if (niveau >= 2) {
    const int32_t courbe = CourbeAffichee(staff);
    liste[n++] = courbe == 0 ? kBoutonCourbe : courbe == 1 ? kBoutonVelocites : kBoutonJeu;
  }
  if (niveau >= 3) {
    liste[n++] = kBoutonInstrument;
    liste[n++] = kBoutonTablature;
  }
  if (niveau == 5) {
    liste[n++] = kBoutonLois;
    liste[n++] = kBoutonReglagesInstrument;
  }
  // The list is built locally first, so a short ids array loses the lowest buttons and is not
  // overrun.
  n = std::min(n, max);
  std::copy(liste, liste + n, ids);
  return n;
}

void DessineIconesEntete(PorteeHandle staff, int16_t viewIndex) {
  if (!Valide(staff) || !(*staff)->headerIcons) return;
  Rect colonne{};
  GetRectEntetePortee(DocumentDe(staff), staff, viewIndex != 0, &colonne);
  const int16_t x = colonne.right;
  const int32_t haut = (*staff)->frame.top;
  TablatureRecord** tab = GetPartStaffRecord(staff);
  // A staff of the tablature kind gets the staff icon only when its record exists and has bit 0x02
  // set; other kinds get it regardless.
  const bool portee = (*staff)->kind != TypePorteeTablature || (tab != nullptr && ((*tab)->flags & 0x02) != 0);
  if (portee) Icone(staff, kIconePortee, x, haut + (*staff)->formesBande.ligneBaseEcran);
  if (tab != nullptr) Icone(staff, kIconeTablature, x, haut + (*tab)->screenExtra + HauteurTablature(staff, tab));
  if ((*staff)->barNumbering.type != 0)
    Icone(staff, kIconeNumeros, x, haut + DocToScreen((*staff)->barNumbering.yPosition));
  DessineIconeChantEntete(staff, viewIndex);
}

// The headerIcons switch is not tested here, so a direct call draws these icons even when
// DessineIconesEntete would draw nothing.
void DessineIconeChantEntete(PorteeHandle staff, int16_t viewIndex) {
  if (!Valide(staff) || EstTeteGroupe(staff)) return;
  Rect colonne{};
  GetRectEntetePortee(DocumentDe(staff), staff, viewIndex != 0, &colonne);
  const int16_t x = colonne.right;
  const int32_t haut = (*staff)->frame.top;
  if ((*staff)->lyricsFlag) Icone(staff, kIconeParoles, x, haut + (*staff)->formesBande.yParolesEcran);
  if ((*staff)->fichier.IsChord) {
    // The offset is worked out in document units and then scaled: two lines of height 12 give 12 *
    // 2 - 4 = 20 units below the chord position.
    const LigneTextePortee& l = (*staff)->lignesTexte[1];
    Icone(staff, kIconeAccords, x,
          haut + (*staff)->formesBande.yAccordsEcran + DocToScreen(l.hauteurLigne * l.nbLignes - 4));
  }
}

void DessineBoutonsEntete(DocumentPartition* doc, PorteeHandle staff, int16_t viewIndex, uint16_t tint) {
  if (!Valide(staff)) return;
  // Dark mode is off for the whole drawing; both ways out below must put the old value back.
  const uint16_t sombre = SetDarkModeActive(0);
  Rect colonne{};
  GetRectEntetePortee(doc, staff, viewIndex != 0, &colonne);
  if (EmptyRect(&colonne)) {
    SetDarkModeActive(sombre);
    return;
  }
  // The pen comes back as it was: the staves drawn after the column go on from it.
  PenState plume{};
  GetPenState(&plume);
  RgnHandle avant = PushClipRect(&colonne);
  const int16_t s = HauteurIconeEntete();
  int16_t ids[kMaxBoutons];
  const int16_t n = GetBoutonsEntete(staff, ids, kMaxBoutons);
  // The square steps down by its own side: from top 100 with side 16, four buttons start at 100,
  // 116, 132 and 148, and the plain face starts at 164. Buttons beyond the column's foot are cut
  // by the clip.
  Rect carre{colonne.top, colonne.left, S16(colonne.top + s), S16(colonne.left + s)};
  for (int16_t i = 0; i < n; i++) {
    DessineBoutonTranslucide(&carre, ids[i], false, true, tint);
    OffsetRect(&carre, 0, s);
  }
  // The empty face below the last button, then a two-unit gap before the next staff.
  const Rect fond{carre.top, colonne.left, S16(colonne.bottom - 2), colonne.right};
  if (fond.bottom > fond.top) DessineBoutonTranslucide(&fond, 0, false, true, tint);
  const Rect marge{S16(std::max<int32_t>(colonne.top, colonne.bottom - 2)), colonne.left, colonne.bottom, colonne.right};
  PaletteBackColor(205);
  EraseRect(&marge);
  BackColor(kWhiteColor);
  ForeColor(kBlackColor);
  // The top line comes last, because the button faces painted before it start at the same height
  // and would cover it.
  MoveTo(colonne.left, colonne.top);
  LineTo(S16(colonne.right - 1), colonne.top);
  PopClip(avant);
  SetPenState(&plume);
  SetDarkModeActive(sombre);
}

void RedessineBoutonsEntete(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || !Valide(staff)) return;
  PartitionHandle score = doc->currentScore;
  if (!IsPoigneesAffichees(score)) return;
  // The page views have no header column.
  if (score == nullptr || IsVueMode1(score) || IsPartitionVueModePage(score)) return;
  IxelDrawLogAppend("RedessineBoutonsEntete %d", (*staff)->index);
  GrafPtr port = nullptr;
  GetPort(&port);
  SetPortDocument(doc);
  RgnHandle avant = ClipZonePartition(doc, 2 | 8);
  DessineBoutonsEntete(doc, staff, 0, 0);
  // The clip goes back while the document's port is still current, as a clip belongs to its port.
  RestaureClip(avant);
  SetPort(port);
}
