/*
 * Chooses text blocks of a score and colours, copies, deletes or pastes them. With a time
 * selection the chosen blocks are those of the selected staves that meet the range, otherwise
 * those flagged as selected. Copy writes times and staves relative to the start of the selection,
 * and paste adds its own start position to them. Reading goes through one shared reader that must
 * be opened first, gives one block per call and closes itself at the end or on a damaged block.
 */
#include "engine/selection/TextesPressePapiers.h"

#include <algorithm>
#include <cstring>

#include "engine/links/ScoreLinks.h"
#include "engine/selection/Selection.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/PressePapiersFlux.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr OSType kTypeTextes = FourCC("TXTS");
constexpr int32_t kMarqueur = static_cast<int32_t>(0xCAFEDECA);
constexpr int32_t kEntete = 10;
// Least bytes of one block: staff, the block's four positions, style and count, selected, pass.
constexpr int32_t kBlocMin = 2 + 16 + 13 + 2 + 1 + 2;

// An empty range or a negative first staff means no time selection, and the blocks' own selected
// flags decide instead.
bool SelectionTemps(PartitionHandle score) {
  return (*score)->selectionStart < (*score)->selectionEnd && (*score)->firstSelectedStaff >= 0;
}

// A last staff below the first counts as the first alone: first 3 and last -1 select staff 3.
bool PorteeSelectionnee(PartitionHandle score, int16_t k) {
  return k >= (*score)->firstSelectedStaff && k <= std::max((*score)->lastSelectedStaff, (*score)->firstSelectedStaff);
}

// The range is half open, but a block ending exactly on its start still meets it: for 100 to 200,
// a block 50 to 100 is met and one 200 to 250 is not.
bool Rencontre(const BlocTexte* b, int32_t debut, int32_t fin) {
  return (b->debut >= debut && b->debut < fin) || (b->fin >= debut && b->fin < fin) ||
         (b->debut < debut && b->fin >= debut);
}

// Whether block i of staff k is taken by copy, cut and the colour change.
bool BlocChoisi(PartitionHandle score, int16_t k, const BlocTexte* b, bool masque) {
  if (!SelectionTemps(score)) return b->selectionne != 0;
  if (!PorteeSelectionnee(score, k)) return false;
  const int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  if (!masque) return Rencontre(b, debut, fin);
  if (static_cast<int64_t>(fin) - debut <= 1) return false;
  // Types 0, 1 and 2 are tested against filter bits 0x02, 0x04 and 0x08; other types are refused
  // here.
  if (b->type < 0 || b->type > 2 || !(FiltreContenuPressePapiers & (0x02 << b->type))) return false;
  // The range loses two units at each side, so 100 to 200 is tested as 102 to 198 and a block 100
  // to 101 is left out.
  return Rencontre(b, debut + 2, fin - 3 + 1);
}

// Goes from the last block to the first, so that the callback may delete the block it is given
// without shifting those still to come.
template <typename Each>
void PourBlocsChoisis(PartitionHandle score, bool masque, Each each) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int16_t i = static_cast<int16_t>((*staff)->textBlockCount - 1); i >= 0; --i) {
      const BlocTexte* b = GetBlocTexte(staff, i);
      if (b != nullptr && BlocChoisi(score, k, b, masque)) each(k, staff, i);
    }
  }
}

void InvalideBloc(PartitionHandle score, PorteeHandle staff, int16_t n) {
  InvalideBlocTexte((*score)->document, staff, n);
}

bool AvecLigneParoles(PorteeHandle staff) { return (*staff)->lyricsFlag != 0; }

int32_t HauteurLigneParoles(PorteeHandle staff) {
  SousRecordPortee* ligne = GetSousRecordPortee(staff, BlocTexteParoles);
  return ligne != nullptr ? ligne->hauteurLigne : 0;
}

int16_t MesureDe(PorteeHandle staff, int32_t t) {
  return static_cast<int16_t>(std::clamp<int32_t>(GetMesureAtTemps((*staff)->score, t), 0, INT16_MAX));
}

// The reader of the clipboard's blocks.
using Lecteur = presse_papiers_flux::LecteurEntrees;
// Shared by all the reading functions, so opening a new reading ends the one in progress.
Lecteur gLecteur;

}  // namespace

bool SelectionContientTextes(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  bool trouve = false;
  PourBlocsChoisis(score, false, [&](int16_t, PorteeHandle, int16_t) { trouve = true; });
  return trouve;
}

void ChangeCouleurTextesSelection(PartitionHandle score, int16_t colour) {
  RGBColor rgb{};
  GetPaletteColor(colour, &rgb);
  const int32_t zoom = GetZoomResolution();
  SetZoomResolution(72);
  PourBlocsChoisis(score, false, [&](int16_t, PorteeHandle staff, int16_t i) {
    BlocTexte* b = GetBlocTexte(staff, i);
    b->style.red = rgb.red;
    b->style.green = rgb.green;
    b->style.blue = rgb.blue;
    // The colours inside the text change only with a time selection; for blocks picked one by one,
    // only the block's own style takes the colour.
    if (SelectionTemps(score)) ColoreTexteStyle(b->texte, &rgb);
    InvalideBloc(score, staff, i);
  });
  SetZoomResolution(zoom);
}

void CopieTextesSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  int16_t origine = 0;
  int32_t temps = 0;
  GetDebutSelectionObjets(score, &origine, &temps);
  presse_papiers_flux::CopieVersPressePapiers(
      kTypeTextes,
      [&] {
        WriteLong(kMarqueur);
        WriteShort(static_cast<int16_t>(GetWriteVersion()));
      },
      [&] {
        int32_t n = 0;
        for (int16_t k = 0; k < (*score)->staffCount; ++k) {
          PorteeHandle staff = (*score)->staves[k];
          for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
            const BlocTexte* b = GetBlocTexte(staff, i);
            if (b == nullptr || !BlocChoisi(score, k, b, true)) continue;
            // The changes below are made on a copy, so the score keeps its block; the text handle
            // is shared with that block and must not be disposed here.
            BlocTexte copie = *b;
            int16_t passage = copie.passage;
            if (copie.type == BlocTexteParoles) {
              if (AvecLigneParoles(staff)) {
                const int32_t h = HauteurLigneParoles(staff);
                const int32_t ligne = copie.haut < 0 ? 0 : (h != 0 ? copie.haut / h : copie.haut);
                passage = GetPassageLigneParoles(staff, MesureDe(staff, copie.debut),
                                                 static_cast<int16_t>(std::min<int32_t>(ligne, INT16_MAX)));
              } else {
                copie.type = BlocTexteLibre;
              }
            }
            copie.debut -= temps;
            copie.fin -= temps;
            // A staff above the origin gets offset 0, not a negative one, which the paste would
            // skip.
            WriteShort(k >= origine ? NbPorteesAffichees(score, origine, k) : 0);
            WriteBlocTexte(&copie);
            // The selected byte and the pass follow the block in this order; LitTexteSuivant takes
            // a block without these three bytes as damaged.
            WriteCar(copie.selectionne);
            WriteShort(passage);
            ++n;
          }
        }
        return n;
      });
}

void SupprimeTextesSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) EngineMarkPartSungDirty((*score)->staves[k]);
  PourBlocsChoisis(score, true, [&](int16_t, PorteeHandle staff, int16_t i) {
    // Comes before the deletion, after which index i names another block or none.
    InvalideBloc(score, staff, i);
    DeleteTextBlock(staff, i);
  });
}

void FermeLectureTextesPressePapiers() {
  gLecteur.data = IxelDisposeHandle(gLecteur.data);
  gLecteur = Lecteur{};
}
namespace {
[[maybe_unused]] const bool kLecteurTextesReset =
    RegisterStateReset(StateLayer::kEngine, FermeLectureTextesPressePapiers);
}  // namespace

int32_t OuvreLectureTextesPressePapiers() {
  FermeLectureTextesPressePapiers();
  if (presse_papiers_flux::OuvreLecteurEntrees(&gLecteur, kTypeTextes, kEntete, kEntete, kBlocMin, kMarqueur, false) ==
      0)
    FermeLectureTextesPressePapiers();
  return gLecteur.count;
}

Handle LitTexteSuivant(int16_t* staffOffset, BlocTexte* block) {
  if (gLecteur.data == nullptr || block == nullptr) return nullptr;
  if (gLecteur.lus >= gLecteur.count || gLecteur.position >= gLecteur.taille) {
    FermeLectureTextesPressePapiers();
    return nullptr;
  }
  // The read version and the stream are set for this one block only, and both are put back before
  // the damaged-block return as well.
  const int32_t versionAvant = GetReadVersion();
  SetReadVersion(gLecteur.version);
  OuvreFluxTampon(*gLecteur.data + gLecteur.position, gLecteur.taille - gLecteur.position);
  const int16_t portee = ReadShort();
  Handle texte = ReadBlocTexte(block);
  // A block cut short leaves less than its selected byte and pass.
  const bool complet = texte != nullptr && OctetsRestantsFlux() >= 3;
  const int c = complet ? ReadCar() : -1;
  const int16_t passage = complet ? ReadShort() : 0;
  // Taken before the stream is restored. The stream began at this block, so the position is the
  // block's length and moves the reader to the next one.
  const int32_t lu = GetPos();
  RestaureFlux();
  SetReadVersion(versionAvant);
  if (!complet) {
    IxelDisposeHandle(texte);
    FermeLectureTextesPressePapiers();
    return nullptr;
  }
  block->selectionne = static_cast<uint8_t>(c);
  block->passage = passage;
  if (staffOffset != nullptr) *staffOffset = portee;
  gLecteur.position += lu;
  ++gLecteur.lus;
  return texte;
}

int32_t NbTextesPressePapiers() {
  int32_t n = OuvreLectureTextesPressePapiers();
  FermeLectureTextesPressePapiers();
  return n;
}

void ColleTextes(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  if (OuvreLectureTextesPressePapiers() <= 0) return;
  int16_t portee = 0;
  int32_t temps = 0;
  GetPositionDepart(score, &portee, &temps);
  int16_t decalage = 0;
  BlocTexte b{};
  while (Handle texte = LitTexteSuivant(&decalage, &b)) {
    const int16_t k = decalage >= 0 ? GetIndexNiemePorteeAffichee(score, portee, decalage) : -1;
    // A block whose staff does not exist in this score is dropped, and the paste goes on with the
    // next one.
    if (k < 0 || k >= (*score)->staffCount) {
      IxelDisposeHandle(texte);
      continue;
    }
    PorteeHandle staff = (*score)->staves[k];
    // The sums are made in 64 bits and clamped: 2147483000 plus 1000 stops at INT32_MAX instead of
    // wrapping. The end is never placed before the start.
    b.debut = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(b.debut) + temps, -2, INT32_MAX));
    b.fin = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(b.fin) + temps, b.debut, INT32_MAX));
    if (b.type == BlocTexteParoles) {
      if (AvecLigneParoles(staff)) {
        const int32_t h = HauteurLigneParoles(staff);
        const int16_t ligne = GetLignePassageParoles(staff, MesureDe(staff, b.debut), b.passage);
        const int32_t hauteur = b.bas - b.haut;
        b.haut = std::max<int32_t>(ligne, 0) * h;
        b.bas = b.haut + hauteur;
      } else {
        b.type = BlocTexteLibre;
      }
    }
    b.texte = nullptr;
    int16_t n = SetTextBlock(staff, -1, &b, *texte);
    IxelDisposeHandle(texte);
    if (n >= 0) InvalideBloc(score, staff, n);
  }
}
