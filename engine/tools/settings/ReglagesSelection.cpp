/*
 * Clears, copies and pastes the settings entries of the selected staves. Clearing removes key and
 * clef changes bar by bar through the tools of OutilsReglages.h. Copying writes one block per
 * staff: a count, then entries timed from the selection start, with the marks and graphic objects
 * of their slots. Pasting works in two passes: the scrap is first read into BlocLu and EntreeLue
 * records, then bars are split where needed, objects placed and settings changed. Both outcomes
 * must end in Libere, since the records own the graphic data that no staff has taken.
 */
#include "engine/tools/settings/ReglagesSelection.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/tools/settings/CoupeMesure.h"
#include "engine/tools/settings/OutilsReglages.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/layout/Vues.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChangementsReglages.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/SlotsObjets.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/PressePapiersFlux.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Sature;
using presse_papiers_flux::CopieVersPressePapiers;
using presse_papiers_flux::LitPressePapiers;

namespace {

constexpr OSType kTypeReglages = FourCC("Arma");
// Bits of FiltreContenuPressePapiers. With a bit clear, the copy drops the matching flag from the
// entries it writes; the paste looks at the signature bit alone.
constexpr uint16_t kFiltreSignature = 0x0400, kFiltreReglages = 0x0800;
// Block count (4 bytes), length of the copied range (4) and version (2), in the order
// ColleReglages reads them.
constexpr int32_t kEntete = 10;
// The fewest bytes an entry takes in the oldest version read (offset, short clef, flags,
// parameter, option, short key, has-object).
constexpr int32_t kEntreeMin = 4 + 4 + 3 + 11 + 1;
// Scraps from the first version whose entries carry an object slot up to this one.
constexpr int32_t kVersionMin = 2400;
// An entry up to 6 past a bar's start goes on that bar, a later one splits it: with a bar at 1000,
// a time of 1006 stays and 1007 splits.
constexpr int32_t kToleranceDebutMesure = 6;

// The copied, cleared and pasted staves: shown in the view and not an inactive group member.
bool PorteeConcernee(PartitionHandle score, PorteeHandle staff) {
  DocumentPartition* doc = (*score)->document;
  return staff != nullptr && (*staff)->groupRole != 1 && (doc == nullptr || ShouldRedrawView(doc, staff));
}

PorteeHandle PorteeNumero(PartitionHandle score, int32_t i) {
  if ((*score)->staves == nullptr || i < 0 || i >= (*score)->staffCount) return nullptr;
  return (*score)->staves[i];
}

template <typename F>
void PourPorteesSelection(PartitionHandle score, F f) {
  // Both ends are clamped to the existing staves: a last staff of 9 in a score of 4 staves stops
  // at 3.
  const int32_t fin = std::min<int32_t>((*score)->lastSelectedStaff, (*score)->staffCount - 1);
  for (int32_t i = std::max<int32_t>((*score)->firstSelectedStaff, 0); i <= fin; ++i) {
    PorteeHandle s = PorteeNumero(score, i);
    if (PorteeConcernee(score, s)) f(s);
  }
}

// Points into the staff's settings array, or null when the bar has no entry. The pointer holds
// only until that array moves, so use it at once.
const PorteeDescription* Entree(PorteeHandle staff, int16_t m) {
  const int16_t i = GetIndexReglagePorteeMesure(staff, m);
  return i >= 0 ? &reinterpret_cast<const PorteeDescription*>(*(*staff)->settings)[i] : nullptr;
}

const MarqueRecord* Marques(const ObjetPortee* o) {
  return o->marques != nullptr ? reinterpret_cast<const MarqueRecord*>(*o->marques) : nullptr;
}

// Writes the fields in the order LitEntree reads them; changing one side alone misaligns the rest
// of the scrap. The flags are filtered in a local, so the staff's own entry stays as it is.
void EcritEntree(PorteeHandle staff, const PorteeDescription& e, int32_t decalage) {
  WriteLong(decalage);
  WriteClef(&e.clef);
  int32_t flags = e.flags;
  if (!(FiltreContenuPressePapiers & kFiltreSignature)) flags &= ~ReglageSignature;
  if (!(FiltreContenuPressePapiers & kFiltreReglages)) flags &= ~ReglageArmure;
  WriteCar(flags & 0xFF);
  WriteCar(e.parameter & 0xFF);
  WriteCar(e.option & 0xFF);
  WriteArmure(&e.key);
  const ObjetPortee* slot = e.objectSlot >= 0 ? GetSlotPortee(staff, e.objectSlot) : nullptr;
  WriteCar(slot != nullptr ? 1 : 0);
  if (slot == nullptr) return;
  WriteParamEffet(slot);
  const MarqueRecord* m = Marques(slot);
  for (int32_t i = 0, n = NbMarquesObjet(slot); m != nullptr && i < n; ++i) {
    if (m[i].Type != kMarqueGraphique) continue;
    // The paste reads an object for every such mark: a lost one goes as an empty object.
    const ObjetGraphique* g = ChercheGraphiqueParId(staff, m[i].zone.p.idObjet);
    ObjetGraphique vide{};
    WriteObjetGraphique(g != nullptr ? g : &vide);
  }
}

// An entry as read, before anything of the score changes.
struct EntreeLue {
  // Time from the start of the copied range; slightly negative for a bar that starts just before
  // it.
  int32_t decalage = 0;
  ClefRecord clef{};
  int32_t flags = 0, parametre = 0;
  ArmureRecord cle{};
  bool avecObjet = false;
  ObjetPortee objet{};
  std::vector<ObjetGraphique> graphiques;
};

struct BlocLu {
  PorteeHandle portee = nullptr;
  std::vector<EntreeLue> entrees;
};

// Serves after a failed read as well as after the paste. PlaceObjet nulls donnees when a graphic
// moves to a staff, so the graphic data disposed of here is what no staff took over.
void Libere(std::vector<BlocLu>& blocs) {
  for (BlocLu& b : blocs)
    for (EntreeLue& e : b.entrees) {
      if (e.avecObjet) LibereObjetData(&e.objet);
      for (ObjetGraphique& g : e.graphiques) IxelDisposeHandle(g.donnees);
      e.graphiques.clear();
      e.avecObjet = false;
    }
  blocs.clear();
}

// One entry for the staff; false when the data ends inside it or is damaged.
bool LitEntree(PorteeHandle staff, EntreeLue* e) {
  if (OctetsRestantsFlux() < kEntreeMin) return false;
  e->decalage = ReadLong();
  ReadClef(&e->clef);
  e->flags = ReadCar() & 0xFF;
  e->parametre = ReadCar() & 0xFF;
  ReadCar();  // the option word is not pasted
  ReadArmure(&e->cle);
  const int avec = ReadCar();
  if (avec < 0) return false;
  if (avec == 1) {
    ReadParamEffet(staff, &e->objet);
    // Set before the graphics are read, so that Libere frees the object even if one of them fails.
    e->avecObjet = true;
    const MarqueRecord* m = Marques(&e->objet);
    for (int32_t i = 0, n = NbMarquesObjet(&e->objet); m != nullptr && i < n; ++i) {
      if (m[i].Type != kMarqueGraphique) continue;
      ObjetGraphique g{};
      const bool lu = OctetsRestantsFlux() > 0 && ReadObjetGraphique(&g);
      // Stored before the result is tested: a graphic read halfway may already hold data, and
      // Libere reaches it only through this vector.
      e->graphiques.push_back(g);
      if (!lu) return false;
    }
  }
  return !EstLectureEndommagee();
}

// The read entry's object slot placed on the destination staff with its graphic objects
// under fresh ids; -1 for none.
int16_t PlaceObjet(PorteeHandle staff, EntreeLue* e) {
  if (!e->avecObjet) return -1;
  MarqueRecord* m = e->objet.marques != nullptr ? reinterpret_cast<MarqueRecord*>(*e->objet.marques) : nullptr;
  size_t g = 0;
  for (int32_t i = 0, n = NbMarquesObjet(&e->objet); m != nullptr && i < n; ++i) {
    // The graphics were stored in mark order, so g counts graphic marks only: if the second and
    // third marks are graphic, they take graphics 0 and 1. It advances even when the staff cannot
    // take the object, which keeps later marks paired with their own.
    if (m[i].Type != kMarqueGraphique || g >= e->graphiques.size()) continue;
    ObjetGraphique& lu = e->graphiques[g++];
    const int16_t k = AjouteGraphiquePortee(staff);
    ObjetGraphique* dest = k >= 0 ? GetGraphiquePortee(staff, k) : nullptr;
    if (dest == nullptr) {
      // The id read comes from the source staff and could match an unrelated object here.
      m[i].zone.p.idObjet = 0;
      continue;
    }
    *dest = lu;
    lu.donnees = nullptr;  // the staff's object owns the data now
    // Must follow the structure copy, which brought the source's linkId with it.
    dest->linkId = NouvelIdGraphique(staff);
    m[i].zone.p.idObjet = dest->linkId;
  }
  // Comes after the loop, so that the stored object's marks already carry the new ids.
  const int16_t slot = AjouteObjetPortee(staff);
  if (slot >= 0) {
    e->objet.libre = 0;
    SetObjetPortee(staff, slot, &e->objet);
  }
  return slot;
}

}  // namespace

void SupprimeChangementsSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  DocumentPartition* doc = (*score)->document;
  int16_t premiere = 0, derniere = -1;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  const int64_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  PourPorteesSelection(score, [&](PorteeHandle s) {
    // Backwards, because a removal can join the halves of a split bar and renumber the bars after
    // it; the lower numbers still to visit stay right.
    for (int32_t b = derniere; b >= premiere && b > 0; --b) {
      const int64_t t = GetTempsDebutMesure(score, b);
      // A change at the very start of the selection stays. With a selection from 480 to 1920, a
      // change at 481 is kept, while those at 482 and 1920 go.
      if (t <= debut + 1 || t > fin) continue;
      SupprimeChangementArmureMesure(doc, s, static_cast<int16_t>(b));
      SupprimeChangementClefMesure(doc, s, static_cast<int16_t>(b));
    }
  });
}

void CopieReglagesSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  int16_t premiere = 0, derniere = -1;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  const int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  const int32_t version = GetWriteVersion();
  // The entries must be written in the version the header records; the former value is put back at
  // the end for other writers.
  SetWriteVersion(static_cast<uint16_t>(VersionEcriture));
  CopieVersPressePapiers(
      kTypeReglages,
      [&] {
        WriteLong(Sature(static_cast<int64_t>(fin) - debut));
        WriteShort(VersionEcriture);
      },
      [&] {
        int32_t blocs = 0;
        PourPorteesSelection(score, [&](PorteeHandle s) {
          std::vector<int16_t> mesures;
          for (int32_t b = std::max<int32_t>(premiere, 0); b <= derniere; ++b) {
            const int64_t t = GetTempsDebutMesure(score, b);
            // Unlike the clearing, the bar at the selection start counts, even 2 units early: with
            // a start of 480, a bar at 478 is copied with offset -2.
            if (t + 2 >= debut && t <= fin && Entree(s, static_cast<int16_t>(b)) != nullptr)
              mesures.push_back(static_cast<int16_t>(b));
          }
          // Written even when it is 0: the paste matches blocks to staves by position, so a staff
          // without entries must still take its place.
          WriteShort(static_cast<int16_t>(mesures.size()));
          for (int16_t b : mesures)
            EcritEntree(s, *Entree(s, b), Sature(static_cast<int64_t>(GetTempsDebutMesure(score, b)) - debut));
          ++blocs;
        });
        return blocs;
      });
  SetWriteVersion(version);
}

int32_t ColleReglages(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  int32_t taille = 0;
  Handle h = LitPressePapiers(kTypeReglages, &taille);
  if (h == nullptr) return 0;
  if (taille < kEntete) {
    IxelDisposeHandle(h);
    return 0;
  }
  int16_t portee = 0;
  int32_t depart = 0;
  GetPositionDepart(score, &portee, &depart);

  // Everything is read first: a damaged scrap leaves the score as it was.
  std::vector<BlocLu> blocs;
  int32_t longueur = 0;
  bool sain = true;
  OuvreFluxTampon(*h, taille);
  const int32_t annonce = ReadLong();
  longueur = ReadLong();
  const int32_t version = static_cast<uint16_t>(ReadShort());
  // The read version and the damage flag outlive this call. Both are saved, the flag is cleared so
  // that it tells of this scrap's entries only, and both are put back afterwards.
  const int32_t versionAvant = GetReadVersion();
  const bool endommageeAvant = EstLectureEndommagee();
  SetLectureEndommagee(false);
  if (version < kVersionMin || version > static_cast<uint16_t>(VersionEcriture) || annonce < 0) {
    sain = false;
  } else {
    SetReadVersion(version);
    const int32_t nb = std::min<int32_t>(annonce, (*score)->staffCount);
    // Blocks go to successive staves from the paste position down; staves that PorteeConcernee
    // refuses are stepped over without using up a block.
    int32_t p = portee;
    for (int32_t k = 0; k < nb && sain; ++k, ++p) {
      while (p < (*score)->staffCount && !PorteeConcernee(score, PorteeNumero(score, p))) ++p;
      if (p >= (*score)->staffCount) break;  // no staff left: the other blocks stay unread
      if (OctetsRestantsFlux() < 2) {
        sain = false;
        break;
      }
      const int32_t n = static_cast<uint16_t>(ReadShort());
      // Tested before any entry is allocated: 3 entries need at least 69 bytes, so with 60 left
      // the scrap is refused.
      if (n > (*score)->measureCount || static_cast<int64_t>(n) * kEntreeMin > OctetsRestantsFlux()) {
        sain = false;
        break;
      }
      blocs.push_back(BlocLu{PorteeNumero(score, p), {}});
      for (int32_t i = 0; i < n && sain; ++i) {
        blocs.back().entrees.emplace_back();
        sain = LitEntree(blocs.back().portee, &blocs.back().entrees.back());
      }
    }
    SetReadVersion(versionAvant);
  }
  SetLectureEndommagee(endommageeAvant);
  RestaureFlux();
  IxelDisposeHandle(h);
  if (!sain) {
    Libere(blocs);
    return 0;
  }

  DocumentPartition* doc = (*score)->document;
  bool colle = false;
  // The times are recalculated inside this loop because splits made for one staff's block can
  // change the bars the next one looks up.
  for (BlocLu& b : blocs) {
    if (b.entrees.empty()) continue;
    colle = true;
    // The measures' starts and count, for the entries' times.
    RecalculePartition(score, RecalculTemps);
    for (EntreeLue& e : b.entrees) {
      const int32_t t = Sature(static_cast<int64_t>(depart) + e.decalage);
      int32_t m = std::max(GetMesureAtTemps(score, t), 0);
      if (m >= (*score)->measureCount) continue;
      if (static_cast<int64_t>(GetTempsDebutMesure(score, m)) + kToleranceDebutMesure < t) {
        int16_t seconde = static_cast<int16_t>(m);
        CoupeMesureAuTemps(doc, b.portee, t, &seconde);
        m = seconde;
        if (m < 0 || m >= (*score)->measureCount) continue;
      }
      int32_t flags = e.flags;
      // With signatures filtered out, the pasted signature flag is dropped and the bar's current
      // one takes its place.
      if (!(FiltreContenuPressePapiers & kFiltreSignature))
        flags = (flags & ~ReglageSignature) | (GetFlagsPortee(b.portee, m) & ReglageSignature);
      // Placed only once the target bar is settled; done earlier, an entry skipped above would
      // leave an object on the staff that no entry refers to.
      const int16_t slot = PlaceObjet(b.portee, &e);
      ChangeReglagesPorteeMesure(score, b.portee, static_cast<int16_t>(m), &e.cle, &e.clef, flags, e.parametre, slot);
    }
  }
  Libere(blocs);
  // Added in 64 bits, then saturated: a start of 960 and a length of 1920 give 2881.
  return colle ? Sature(static_cast<int64_t>((*score)->selectionStart) + longueur + 1) : 0;
}
