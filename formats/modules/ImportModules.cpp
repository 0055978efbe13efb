// MOD and S3M modules into scores. The file is taken whole into memory and every length,
// pointer and count is checked against its bytes before anything of that size is allocated.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/modules/FichiersModules.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace modules {
namespace {

constexpr const char* kErreurLecture = "Lecture d'octet impossible\n";
constexpr uint32_t kTaux22050 = 1445068800u;  // 22050 Hz in 16.16
constexpr int32_t kRangees = 64;
// The last time a score holds: a longer song is cut there.
constexpr int64_t kFinMaxModule = INT32_MAX / 2;

// The file's bytes; reads past the end set `court`.
struct Octets {
  std::vector<uint8_t> v;
  bool court = false;
  int32_t u8(size_t at) {
    if (at >= v.size()) {
      court = true;
      return 0;
    }
    return v[at];
  }
  int32_t be16(size_t at) { return u8(at) << 8 | u8(at + 1); }
  int32_t le16(size_t at) { return u8(at) | u8(at + 1) << 8; }
  uint32_t le32(size_t at) { return static_cast<uint32_t>(le16(at)) | static_cast<uint32_t>(le16(at + 2)) << 16; }
  bool tient(size_t at, size_t n) const { return at <= v.size() && n <= v.size() - at; }
};

Octets LitOctetsModule() { return Octets{LitFluxEntier()}; }

// One channel's running note.
struct Canal {
  int32_t hauteur = -1;  // MOD: the period; S3M: the note number
  int32_t volume = 0, pic = 0;
  int32_t lignes = 0;     // rows of the current note
  uint16_t commande = 0;  // the row's command word
  int32_t debutBoucle = 0, compteur = 0;
  int32_t delai = 0, coupe = 0;
  int32_t debut = 0, fin = -1;  // rows from the song's start
  int32_t echantillon = 0;
};

// The loop state of the walk.
struct Boucle {
  int32_t marque = -1;
  int32_t canal = -1;
};

void RemetCompteurs(std::vector<Canal>& canaux, Boucle* b) {
  for (Canal& c : canaux) c.compteur = 0;
  b->marque = -1;
  b->canal = -1;
}

// The pattern loop at a row: the row play goes on at, -1 for none. `parametreFin` answers x of a
// loop end (0 when the command is none), `estSaut` whether the command is a pattern break.
template <typename FinBoucle, typename EstSaut>
int32_t PasBoucle(std::vector<Canal>& canaux, int32_t ligne, Boucle* b, FinBoucle parametreFin, EstSaut estSaut) {
  if (b->marque != -1 && b->marque != ligne) return -1;
  const int32_t n = static_cast<int32_t>(canaux.size());
  int32_t depart = 0;
  for (int32_t c = n - 1; c >= 0; --c)
    if (estSaut(canaux[static_cast<size_t>(c)].commande)) {
      depart = c;
      break;
    }
  int32_t trouve = -1;
  for (int32_t c = depart; c < n && trouve < 0; ++c)
    if (parametreFin(canaux[static_cast<size_t>(c)].commande) != 0) trouve = c;
  if (trouve < 0) return -1;
  const bool active = b->canal >= 0;
  if (!active) {
    b->canal = trouve;
    b->marque = ligne;
  }
  Canal& k = canaux[static_cast<size_t>(b->canal)];
  const int32_t x = parametreFin(k.commande);
  if (k.compteur != x) {
    ++k.compteur;
    return k.debutBoucle;
  }
  for (int32_t c = b->canal + 1; c < n; ++c) {
    Canal& s = canaux[static_cast<size_t>(c)];
    if (parametreFin(s.commande) != 0) {
      b->canal = c;
      ++s.compteur;
      return s.debutBoucle;
    }
  }
  RemetCompteurs(canaux, b);
  return -1;
}

// A cleared score made current in place of the document's one; null after the collapse report.
PartitionHandle NouvellePartitionModule(DocumentPartition* doc) {
  float echelle = 1.0f;
  if (doc->currentScore != nullptr) {
    echelle = (*doc->currentScore)->viewScale;
    SupprimePartitionDuDocument(doc, doc->currentScore);
  }
  PartitionHandle score = NouvellePartition(doc);
  if (score == nullptr) {
    IxelCollapse("Plus de place memoire");
    return nullptr;
  }
  (*score)->viewScale = echelle;
  doc->currentScore = score;
  SelectPartitionDocument(doc, 0);
  AffichePorteeTempo(doc, false);
  return score;
}

// A plain 8-bit sample block: unsigned data, loop points and frame count (one more repeating the
// last sample when the loop reaches it).
Handle BlocEchantillon(const uint8_t* donnees, int32_t longueur, uint32_t taux, int8_t cle, int32_t debutBoucle,
                       int32_t finBoucle, bool signe) {
  const bool extra = finBoucle > 0 && finBoucle >= longueur - 1;
  const int32_t n = longueur + (extra ? 1 : 0);
  Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(EnteteEchantillon)) + n, FourCC("T231"));
  if (h == nullptr) return nullptr;
  EnteteEchantillon e{};
  e.flags = 0;
  e.bits = 8;
  e.rate = taux;
  e.octetA = cle;
  e.octetB = 127;
  e.valeurs[0] = debutBoucle;
  e.valeurs[1] = finBoucle;
  e.valeurs[2] = n;
  std::memcpy(*h, &e, sizeof e);
  uint8_t* d = reinterpret_cast<uint8_t*>(*h) + sizeof e;
  for (int32_t i = 0; i < longueur; ++i) d[i] = static_cast<uint8_t>(signe ? donnees[i] ^ 0x80 : donnees[i]);
  if (extra && longueur > 0) d[longueur] = d[longueur - 1];
  return h;
}

// The block converted to 8 bits at 22050 Hz, the converted one in its place; on failure the
// block stays with the rate 22050 Hz.
Handle Convertit22050(Handle bloc) {
  Handle c = CvtBuffDugit(bloc, 8, kTaux22050, 0);
  if (c != nullptr) {
    IxelDisposeHandle(bloc);
    return c;
  }
  reinterpret_cast<EnteteEchantillon*>(*bloc)->rate = kTaux22050;
  return bloc;
}

// An instrument slot playing the block on the internal synthesizer; -1 when no slot.
int16_t InstrumentModule(PartitionHandle score, const std::string& nom, Handle bloc) {
  const int16_t n = AllocInstrumentSlot(score);
  if (n < 0) {
    IxelDisposeHandle(bloc);
    return -1;
  }
  SetNomInstrument(score, n, nom.c_str());
  InstrumentRecord& r = (*score)->instruments[n];
  r.valeur = 0;
  r.source = FourCC("obsn");
  r.IsPanning = 1;
  r.Panning = 64;
  r.enService = 1;
  r.IsCustomInstrument = 1;
  SonsNumeriques& s = r.sons;
  s.IsCustomDigitalSounds = 1;
  s.present = 1;
  s.modele.reference = -1;
  for (ZoneTemplate& z : s.modele.zones) {
    z = ZoneTemplate{};
    z.sampleId = -1;
    z.AttackSpeed = 9999;
    z.DecaySpeed = 0;
    z.ReleaseSpeed = 5000;
    z.IsInfiniteLoop = 1;
    z.AttackSize = 0;
  }
  if (bloc != nullptr) {
    s.modele.zones[0].sampleId = 0;
    s.modele.NumberOfDigitalSounds = 1;
    s.echantillons[0] = bloc;
  }
  return n;
}

PorteeHandle PorteeModule(PartitionHandle score, int16_t instrument, const std::string& nom, size_t longueurNom) {
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  if (staff == nullptr) return nullptr;
  SetNomPortee(staff, nom.substr(0, longueurNom).c_str());
  (*staff)->instrumentIndex = instrument;
  return staff;
}

void Termine(DocumentPartition* doc, bool recalcule) {
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return;
  if (recalcule) {
    InvalideCalculsPartition(score, 4);
    RecalculePartition(score, 4);
    AjusteNbMesures(score, true);
  }
  AjusteLargeursMesures(score, 500, 3000);
}

bool Erreur(DocumentPartition* doc, const char* message, bool recalcule) {
  Avertissement(nullptr, 0, message);
  Termine(doc, recalcule);
  return false;
}

std::string NomOuDefaut(const char* nom, int32_t numero) {
  std::string s(nom);
  if (s.empty()) s = "Instr" + std::to_string(numero);
  return s;
}

// ---- The pattern walk both formats share

// One cell of a pattern.
struct Cellule {
  int16_t instrument = 0, hauteur = 0;  // MOD: the sample and the period; S3M: the instrument and the note
  uint16_t commande = 0;                // the command word
  int16_t volume = -1;                  // the volume column, -1 for none
};

// Patterns of 64 rows by `canaux` cells.
struct Motifs {
  int32_t canaux = 0;
  std::vector<Cellule> cellules;
  void Dimensionne(int32_t nombre, int32_t n) {
    canaux = n;
    cellules.assign(static_cast<size_t>(nombre) * kRangees * static_cast<size_t>(n), Cellule{});
  }
  Cellule& at(int32_t motif, int32_t rangee, int32_t canal) {
    return cellules[(static_cast<size_t>(motif) * kRangees + static_cast<size_t>(rangee)) * static_cast<size_t>(canaux) +
                    static_cast<size_t>(canal)];
  }
};

// What the walk asks of a format. A command reader answers its parameter, -1 when the word is
// not that command (finBoucle: the loop count, 0 for none).
struct Lecteur {
  // The pattern at position `p` of the order list, which it may move past skipped entries; -1
  // ends the song, -2 cuts it (the held notes are dropped).
  std::function<int32_t(int32_t& p)> motif;
  std::function<int32_t(int32_t numero)> volume;  // a sample's own volume, -1 for none
  std::function<void(Canal&, int32_t rangee)> effets;  // the channel's command, set in `commande`
  std::function<void(const std::vector<Canal>&)> tempo;
  std::function<bool(Canal&)> emet;  // false stops the walk
  int32_t positions = 0;             // entries of the order list
  int32_t (*finBoucle)(uint16_t) = nullptr;
  int32_t (*saut)(uint16_t) = nullptr;   // position jump
  int32_t (*casse)(uint16_t) = nullptr;  // pattern break
  int32_t (*delai)(uint16_t) = nullptr;  // pattern delay
};

// The parameter of the last channel's command `lit` reads, and its channel; -1 for none.
int32_t DerniereCommande(const std::vector<Canal>& canaux, int32_t (*lit)(uint16_t)) {
  for (size_t c = canaux.size(); c-- > 0;) {
    const int32_t x = lit(canaux[c].commande);
    if (x >= 0) return x;
  }
  return -1;
}

// One row of every channel: a new sample or pitch ends the channel's note. False when the format
// refused a note.
bool LigneCanaux(Motifs& motifs, int32_t m, int32_t r, std::vector<Canal>& canal, const Lecteur& l) {
  for (int32_t c = 0; c < motifs.canaux; ++c) {
    const Cellule& x = motifs.at(m, r, c);
    Canal& k = canal[static_cast<size_t>(c)];
    const bool autre = x.instrument != 0 && x.instrument != k.echantillon;
    if (autre || x.hauteur != 0) {
      if (!l.emet(k)) return false;
      if (x.instrument != 0) {
        k.echantillon = x.instrument;
        const int32_t v = l.volume(k.echantillon);
        if (v >= 0) k.volume = v;
      }
      if (x.hauteur != 0) k.hauteur = x.hauteur;
      k.debut += k.lignes;
      k.lignes = k.pic = k.delai = k.coupe = 0;
      k.fin = -1;
    }
    if (x.volume != -1) k.volume = x.volume;
    k.commande = x.commande;
    l.effets(k, r);
    ++k.lignes;
    k.pic = std::max(k.pic, k.volume);
    if (k.volume != 0) k.fin = k.debut + k.lignes;
  }
  return true;
}

// Where play goes after row `r` of position `p`: a position jump, a pattern break, a pattern
// loop or the next row. False when the song ends.
bool RangeeSuivante(std::vector<Canal>& canal, Boucle* boucle, int32_t retour, const Lecteur& l, int32_t* p, int32_t* r) {
  const int32_t saut = DerniereCommande(canal, l.saut);
  if (saut > *p) {
    RemetCompteurs(canal, boucle);
    if (saut >= l.positions) return false;
    *p = saut;
    *r = 0;
    return true;
  }
  if (boucle->canal < 0) {
    const int32_t casse = DerniereCommande(canal, l.casse);
    if (casse >= 0) {
      RemetCompteurs(canal, boucle);
      ++*p;
      *r = casse > 63 ? 0 : casse;
      return true;
    }
  }
  if (retour >= 0) {
    *r = retour;
    return true;
  }
  if (++*r >= kRangees) {
    *r = 0;
    ++*p;
    for (Canal& k : canal) k.compteur = 0;
  }
  return true;
}

// Plays the song through from its first position, following loops, jumps and breaks; each note
// a channel ends goes to the format's `emet`, the held ones at the end too unless the walk
// stopped or the song was cut.
void ParcourtChanson(Motifs& motifs, const Lecteur& l) {
  std::vector<Canal> canal(static_cast<size_t>(motifs.canaux));
  Boucle boucle;
  int32_t p = 0, r = 0;
  for (;;) {
    const int32_t m = l.motif(p);
    if (m == -2) return;
    if (m < 0) break;
    if (!LigneCanaux(motifs, m, r, canal, l)) return;
    l.tempo(canal);
    const int32_t delai = DerniereCommande(canal, l.delai);
    if (delai >= 0)
      for (Canal& k : canal) k.lignes += delai;
    const int32_t retour =
        PasBoucle(canal, r, &boucle, l.finBoucle, [&l](uint16_t mot) { return l.casse(mot) >= 0; });
    if (!RangeeSuivante(canal, &boucle, retour, l, &p, &r)) break;
  }
  for (Canal& k : canal) l.emet(k);
}

// ---- MOD

const int16_t kPeriodes[] = {1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 907,
                             856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480, 453,
                             428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240, 226,
                             214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120, 113,
                             107,  101,  95,   90,   85,   80,   75,   71,   67,   63,   60,  56,
                             53,   50,   47,   45,   42,   40,   37,   35,   33,   31,   30,  28};

struct EchantillonMod {
  char nom[23];
  int32_t numero;
  int32_t longueur;
  int32_t finetune;
  int32_t volume;
  int32_t debutBoucle, longueurBoucle;
  const uint8_t* donnees;
  PorteeHandle staff;
};

// The channel count of a 31-sample signature (4 when none matches).
int32_t CanauxSignature(const char sig[4]) {
  const std::string s(sig, 4);
  if (s == "M.K." || s == "M!K!" || s == "FLT4") return 4;
  if (s == "FLT8") return 8;
  for (int32_t n = 4; n <= 9; ++n)
    if (s == std::to_string(n) + "CHN") return n;
  for (int32_t n = 10; n <= 64; ++n)
    if (s == std::to_string(n) + "CH") return n;
  return 0;
}

int32_t Commande(uint16_t mot) { return mot >> 8 & 0xF; }
int32_t Parametre(uint16_t mot) { return mot & 0xFF; }
bool EstEtendue(uint16_t mot, int32_t sous) { return Commande(mot) == 0xE && (Parametre(mot) >> 4) == sous; }

// A MOD file's layout and contents, the sample data pointing into its bytes.
struct ModuleMod {
  int32_t canaux = 4;
  int32_t nbEchantillons = 15;
  bool signe = false;                  // a 31-sample signature was found
  std::vector<EchantillonMod> echantillons;  // the kept ones (more than 2 bytes)
  std::vector<int32_t> longueurs;            // every header's length in bytes, dropped ones too
  std::vector<int32_t> ordre;                // the song's positions
  int32_t nbMotifs = 0;
  Motifs motifs;
};

void LitEchantillonsMod(Octets& f, ModuleMod* mod) {
  for (int32_t i = 0; i < mod->nbEchantillons; ++i) {
    const size_t at = 20 + 30 * static_cast<size_t>(i);
    EchantillonMod e{};
    std::memcpy(e.nom, f.v.data() + at, 22);
    e.nom[22] = 0;
    e.numero = i + 1;
    e.longueur = f.be16(at + 22) * 2;
    const int32_t ft = f.u8(at + 24) & 0xF;
    e.finetune = ft > 7 ? ft - 16 : ft;
    e.volume = f.u8(at + 25);
    e.debutBoucle = f.be16(at + 26) * 2;
    e.longueurBoucle = f.be16(at + 28) * 2;
    if (e.longueurBoucle < 3) e.longueurBoucle = 0;
    e.debutBoucle = std::min(e.debutBoucle, e.longueur);
    e.longueurBoucle = std::min(e.longueurBoucle, e.longueur - e.debutBoucle);
    if (e.longueurBoucle == 0) e.debutBoucle = 0;
    mod->longueurs.push_back(e.longueur);
    if (e.longueur > 2) mod->echantillons.push_back(e);
  }
}

void LitOrdreMod(Octets& f, ModuleMod* mod) {
  const size_t ordres = 20 + 30 * static_cast<size_t>(mod->nbEchantillons);
  const int32_t longueurChanson = f.u8(ordres);
  mod->ordre.assign(static_cast<size_t>(longueurChanson), 0);
  int32_t plusGrand = 0;
  for (int32_t i = 0; i < 128; ++i) {
    const int32_t p = f.u8(ordres + 2 + static_cast<size_t>(i));
    if (i < longueurChanson) mod->ordre[static_cast<size_t>(i)] = p;
    plusGrand = std::max(plusGrand, p);
  }
  mod->nbMotifs = plusGrand + 1;
}

// The patterns, then the sample data, each checked before it is taken; false when the file is
// short.
bool LitMotifsEtDonneesMod(Octets& f, ModuleMod* mod) {
  const size_t debutMotifs = mod->signe ? 1084 : 600;
  const size_t tailleMotifs = static_cast<size_t>(mod->nbMotifs) * kRangees * static_cast<size_t>(mod->canaux) * 4;
  if (!f.tient(debutMotifs, tailleMotifs)) return false;
  mod->motifs.Dimensionne(mod->nbMotifs, mod->canaux);
  std::vector<Cellule>& cellules = mod->motifs.cellules;
  for (size_t k = 0; k < cellules.size(); ++k) {
    const uint8_t* b = f.v.data() + debutMotifs + 4 * k;
    cellules[k].instrument = static_cast<int16_t>((b[0] & 0xF0) | b[2] >> 4);
    cellules[k].hauteur = static_cast<int16_t>((b[0] & 0x0F) << 8 | b[1]);
    cellules[k].commande = static_cast<uint16_t>((b[2] & 0x0F) << 8 | b[3]);
  }
  size_t pos = debutMotifs + tailleMotifs;
  std::vector<const uint8_t*> donnees(static_cast<size_t>(mod->nbEchantillons) + 1, nullptr);
  for (int32_t i = 0; i < mod->nbEchantillons; ++i) {
    const size_t n = static_cast<size_t>(mod->longueurs[static_cast<size_t>(i)]);
    if (n <= 2) {
      // A dropped sample's bytes are passed over, so the next ones are read at their place.
      pos += std::min(n, f.v.size() - std::min(pos, f.v.size()));
      continue;
    }
    if (!f.tient(pos, n)) return false;
    donnees[static_cast<size_t>(i) + 1] = f.v.data() + pos;
    pos += n;
  }
  for (EchantillonMod& e : mod->echantillons) e.donnees = donnees[static_cast<size_t>(e.numero)];
  return true;
}

// The row divisor: 2 when the tempo commands reach beyond what one row per sixteenth holds.
int32_t DiviseurMod(ModuleMod& mod) {
  int32_t vitesse = 6, tempo = 125, plusGrandTempo = 0;
  auto scanne = [&](const Cellule& c) {
    if (Commande(c.commande) != 0xF || Parametre(c.commande) == 0) return;
    if (Parametre(c.commande) <= 32) vitesse = Parametre(c.commande);
    else tempo = Parametre(c.commande);
    plusGrandTempo = std::max(plusGrandTempo, tempo * 6 / vitesse);
  };
  if (!mod.ordre.empty())
    for (int32_t c = 0; c < mod.canaux; ++c) scanne(mod.motifs.at(mod.ordre[0], 0, c));
  for (const int32_t motif : mod.ordre)
    for (int32_t r = 0; r < kRangees; ++r)
      for (int32_t c = 0; c < mod.canaux; ++c) scanne(mod.motifs.at(motif, r, c));
  return plusGrandTempo > 831 ? 2 : 1;
}

void InstrumentsMod(PartitionHandle score, ModuleMod* mod) {
  for (EchantillonMod& e : mod->echantillons) {
    const std::string nom = NomOuDefaut(e.nom, e.numero);
    uint32_t taux = kTaux22050;
    if (e.finetune != 0) taux = static_cast<uint32_t>(1445068800.0 * std::pow(1.007246412, e.finetune));
    Handle bloc = BlocEchantillon(e.donnees, e.longueur, taux, 77, e.debutBoucle, e.debutBoucle + e.longueurBoucle, true);
    if (bloc != nullptr && e.finetune != 0) bloc = Convertit22050(bloc);
    const int16_t slot = InstrumentModule(score, nom, bloc);
    e.staff = slot >= 0 ? PorteeModule(score, slot, nom, 255) : nullptr;
  }
}

// The channel's note commands: cut, delay, loop start, volume and volume slide.
void EffetsMod(Canal& k, int32_t rangee) {
  const int32_t prm = Parametre(k.commande);
  if (EstEtendue(k.commande, 0xC)) k.coupe = prm & 0xF;
  if (EstEtendue(k.commande, 0xD)) k.delai = prm & 0xF;
  if (EstEtendue(k.commande, 0x6) && (prm & 0xF) == 0) k.debutBoucle = rangee;
  if (Commande(k.commande) == 0xC) k.volume = prm;
  if (Commande(k.commande) == 0xA) {
    if (prm >> 4 != 0) k.volume = std::min(64, k.volume + (prm >> 4) * 64 / 13);
    else k.volume = std::max(0, k.volume - (prm & 0xF) * 64 / 13);
  }
}

// The song walked into the score's staves and tempo marks.
void ParcourtMod(PartitionHandle score, ModuleMod& mod, int32_t diviseur) {
  int32_t vitesse = 6, tempo = 125;
  (*score)->tempo = 125;
  auto dansListe = [&](int32_t numero) -> EchantillonMod* {
    for (EchantillonMod& e : mod.echantillons)
      if (e.numero == numero) return &e;
    return nullptr;
  };
  bool refuse = false;
  Lecteur l;
  l.positions = static_cast<int32_t>(mod.ordre.size());
  l.motif = [&](int32_t& p) { return p < l.positions ? mod.ordre[static_cast<size_t>(p)] : -1; };
  l.volume = [&](int32_t numero) {
    const EchantillonMod* e = dansListe(numero);
    return e != nullptr ? e->volume : -1;
  };
  l.effets = EffetsMod;
  l.tempo = [&](const std::vector<Canal>& canal) {
    for (size_t c = canal.size(); c-- > 0;) {
      const Canal& k = canal[c];
      if (Commande(k.commande) != 0xF) continue;
      const int32_t prm = Parametre(k.commande);
      if (prm != 0) {
        if (prm <= 32) vitesse = prm;
        else tempo = prm;
        const int32_t valeur = tempo * 6 / vitesse;
        const int32_t t = MulDivRound(k.debut, 645120, 64 * diviseur);
        if (t == 0) (*score)->tempo = static_cast<int16_t>(std::clamp(valeur, 1, 32767));
        else if (t > 0 && t <= kFinMaxModule) AjouteNuanceAuTemps(score, nullptr, t, static_cast<float>(valeur));
      }
      break;
    }
  };
  l.emet = [&](Canal& k) {
    EchantillonMod* e = dansListe(k.echantillon);
    if (refuse || e == nullptr || e->staff == nullptr || k.fin <= k.debut) return !refuse;
    if (!AjouteNoteModule(e->staff, k.debut, HauteurPeriodeMod(k.hauteur), k.pic, k.lignes, k.fin - k.debut, k.delai,
                          k.coupe, diviseur))
      refuse = true;
    return !refuse;
  };
  l.finBoucle = [](uint16_t m) { return EstEtendue(m, 0x6) ? Parametre(m) & 0xF : 0; };
  l.saut = [](uint16_t m) { return Commande(m) == 0xB ? Parametre(m) : -1; };
  l.casse = [](uint16_t m) { return Commande(m) == 0xD ? Parametre(m) : -1; };
  l.delai = [](uint16_t m) { return EstEtendue(m, 0xE) ? Parametre(m) & 0xF : -1; };
  ParcourtChanson(mod.motifs, l);
}

}  // namespace
}  // namespace modules

int32_t HauteurPeriodeMod(int32_t period) {
  if (period < 28) return 35;
  for (int32_t i = 0; i < 72; ++i)
    if (modules::kPeriodes[i] <= period) return 36 + i;
  return 35;
}

bool AjouteNoteModule(PorteeRecord** staff, int32_t startRow, int32_t pitch, int32_t peak, int32_t rows,
                      int32_t audibleRows, int32_t delay, int32_t cut, int32_t divisor) {
  if (staff == nullptr || rows <= 0 || pitch < 0 || pitch > 127) return false;
  const int32_t debut = MulDivRound(startRow, 645120, 64 * divisor);
  const int32_t duree = MulDivRound(rows, 645120, 64 * divisor);
  // A song longer than a score holds ends at the score's last time: its later notes are left out.
  if (debut < 0 || static_cast<int64_t>(debut) + duree > modules::kFinMaxModule) return true;
  EvenementRecord e;
  InitSymbole(&e, pitch, duree);
  float joue = static_cast<float>(audibleRows * 100 / rows);
  if (cut != 0) joue *= static_cast<float>(cut + 1) / static_cast<float>(rows * 16);
  e.playedLength = joue;
  if (delay != 0) e.startDelay = static_cast<float>((delay * 4 + 4) / divisor);
  e.velocity = static_cast<uint8_t>(peak < 64 ? std::max(peak, 0) * 2 : 127);
  return AjouteNoteAuTemps(staff, &e, debut, true) >= 0;
}

bool EstFichierMod(const char* name) {
  if (name == nullptr) return false;
  const char* base = std::strrchr(name, '/');
  base = base != nullptr ? base + 1 : name;
  return HasExtension(name, "mod") || strncasecmp(base, "mod.", 4) == 0;
}

bool EstFichierS3M(const char* name) { return name != nullptr && HasExtension(name, "s3m"); }

bool LitFichierMod(DocumentPartition* doc) {
  using namespace modules;
  if (doc == nullptr) return false;
  Octets f = LitOctetsModule();
  // Signature and layout.
  if (!f.tient(1080, 4)) return Erreur(doc, kErreurLecture, false);
  char sig[4];
  std::memcpy(sig, f.v.data() + 1080, 4);
  const int32_t canauxSig = CanauxSignature(sig);
  ModuleMod mod;
  mod.signe = canauxSig > 0;
  mod.nbEchantillons = mod.signe ? 31 : 15;
  mod.canaux = mod.signe ? canauxSig : 4;
  LitEchantillonsMod(f, &mod);
  LitOrdreMod(f, &mod);
  if (f.court) return Erreur(doc, kErreurLecture, false);
  if (!LitMotifsEtDonneesMod(f, &mod)) return Erreur(doc, kErreurLecture, false);
  const int32_t diviseur = DiviseurMod(mod);
  PartitionHandle score = NouvellePartitionModule(doc);
  if (score == nullptr) {
    Termine(doc, false);
    return false;
  }
  InstrumentsMod(score, &mod);
  ParcourtMod(score, mod, diviseur);
  AddMetronomeInstrument(score);
  Termine(doc, true);
  return true;
}

namespace modules {
namespace {

// ---- S3M

struct EchantillonS3M {
  int32_t flags = 0;
  std::string nom, fichier;
  int32_t type = 0;
  int32_t numero = 0;
  uint32_t longueur = 0, c4 = 0;
  int32_t volume = 0;
  uint32_t debutBoucle = 0, finBoucle = 0;
  std::vector<uint8_t> donnees;
  bool vide = false;
  PorteeHandle staff = nullptr;
};

constexpr int32_t kCanauxS3M = 32;

int32_t LettreS3M(uint16_t mot) { return mot & 0xFF; }
int32_t InfoS3M(uint16_t mot) { return mot >> 8; }
constexpr int32_t Lettre(char c) { return c - 'A' + 1; }

std::string Texte(Octets& f, size_t at, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    const int32_t c = f.u8(at + i);
    if (c == 0) break;
    s += static_cast<char>(c);
  }
  return s;
}

// An S3M file's layout and contents.
struct ModuleS3M {
  int32_t nbOrdres = 0, nbInstruments = 0, nbMotifs = 0, format = 0;
  std::vector<int32_t> ordre;
  std::vector<EchantillonS3M> echantillons;
  Motifs motifs;
};

// One instrument's header at `at` and its sample data; null when it is read, else the refusal.
const char* LitInstrumentS3M(Octets& f, size_t at, int32_t numero, EchantillonS3M* sortie) {
  if (!f.tient(at, 80)) return kErreurLecture;
  EchantillonS3M& e = *sortie;
  e.type = f.u8(at);
  if (e.type >= 2) return "Les instruments 'adlib' ne sont pas reconnus\n";
  e.numero = numero;
  e.fichier = Texte(f, at + 1, 12);
  const size_t donnees = (static_cast<size_t>(f.u8(at + 13)) << 16 | static_cast<size_t>(f.le16(at + 14))) * 16;
  e.longueur = f.le32(at + 16);
  e.debutBoucle = f.le32(at + 20);
  e.finBoucle = f.le32(at + 24);
  e.volume = f.u8(at + 28);
  if (f.u8(at + 30) != 0) return "Les instruments compress_s ne sont pas reconnus\n";
  e.flags = f.u8(at + 31);
  e.c4 = f.le32(at + 32);
  e.nom = Texte(f, at + 48, 28);
  if (e.flags == 0) e.debutBoucle = e.finBoucle = 0;
  if (std::memcmp(f.v.data() + at + 76, "SCRS", 4) == 0 && e.longueur != 0) {
    const bool stereo = e.flags == 2;
    const size_t n = e.longueur;
    if (!f.tient(donnees, n) || (stereo && !f.tient(donnees + n, n))) return kErreurLecture;
    e.donnees.assign(f.v.begin() + static_cast<std::ptrdiff_t>(donnees),
                     f.v.begin() + static_cast<std::ptrdiff_t>(donnees + n));
    if (stereo)
      for (size_t k = 0; k < n; ++k) e.donnees[k] = static_cast<uint8_t>((e.donnees[k] + f.v[donnees + n + k]) / 2);
  } else {
    e.vide = true;
  }
  // Loop points within the sample.
  e.finBoucle = std::min(e.finBoucle, e.longueur);
  e.debutBoucle = std::min(e.debutBoucle, e.finBoucle);
  return nullptr;
}

// The instruments, only the sampled ones with data kept; null when read, else the refusal.
const char* LitInstrumentsS3M(Octets& f, ModuleS3M* s3m) {
  const size_t pointeurs = 96 + static_cast<size_t>(s3m->nbOrdres);
  for (int32_t i = 0; i < s3m->nbInstruments; ++i) {
    const size_t at = static_cast<size_t>(f.le16(pointeurs + 2 * static_cast<size_t>(i))) * 16;
    EchantillonS3M e;
    if (const char* refus = LitInstrumentS3M(f, at, i + 1, &e)) return refus;
    s3m->echantillons.push_back(std::move(e));
  }
  std::erase_if(s3m->echantillons, [](const EchantillonS3M& e) { return e.type == 0 || e.vide; });
  if (s3m->format == 1)
    for (EchantillonS3M& e : s3m->echantillons)
      for (uint8_t& b : e.donnees) b = static_cast<uint8_t>(b + 128);
  return nullptr;
}

// The packed patterns; false when the file is short.
bool LitMotifsS3M(Octets& f, ModuleS3M* s3m) {
  const size_t pointeursMotifs = 96 + static_cast<size_t>(s3m->nbOrdres) + 2 * static_cast<size_t>(s3m->nbInstruments);
  s3m->motifs.Dimensionne(s3m->nbMotifs, kCanauxS3M);
  for (int32_t m = 0; m < s3m->nbMotifs; ++m) {
    const size_t pp = static_cast<size_t>(f.le16(pointeursMotifs + 2 * static_cast<size_t>(m)));
    // A null parapointer is an empty pattern.
    if (pp == 0) continue;
    size_t at = pp * 16 + 2;
    for (int32_t r = 0; r < kRangees; ++r) {
      for (;;) {
        const int32_t w = f.u8(at++);
        if (f.court) return false;
        if (w == 0) break;
        Cellule& c = s3m->motifs.at(m, r, w & 31);
        if (w & 0x20) {
          const int32_t note = f.u8(at++);
          const int32_t instrument = f.u8(at++);
          if (note == 254) {
            c.hauteur = 254;
            c.instrument = 100;
          } else {
            c.hauteur = static_cast<int16_t>((note >> 4) * 12 + 12 + (note & 0xF));
            c.instrument = static_cast<int16_t>(instrument);
          }
        }
        if (w & 0x40) c.volume = static_cast<int16_t>(f.u8(at++));
        if (w & 0x80) {
          const int32_t cmd = f.u8(at++);
          const int32_t info = f.u8(at++);
          c.commande = static_cast<uint16_t>(cmd | info << 8);
        }
        if (f.court) return false;
      }
    }
  }
  return true;
}

// The speed and tempo commands of the row, from the last channel; true when one was found.
bool TempoS3M(const std::vector<Canal>& canal, int32_t* vitesse, int32_t* tempo) {
  bool a = false, t = false;
  for (size_t c = canal.size(); c-- > 0;) {
    const uint16_t mot = canal[c].commande;
    if (!a && LettreS3M(mot) == Lettre('A') && InfoS3M(mot) != 0) {
      *vitesse = InfoS3M(mot);
      a = true;
    }
    if (!t && LettreS3M(mot) == Lettre('T') && InfoS3M(mot) >= 32) {
      *tempo = InfoS3M(mot);
      t = true;
    }
  }
  return a || t;
}

// The row divisor: 2 when the tempo commands reach beyond what one row per sixteenth holds.
int32_t DiviseurS3M(ModuleS3M& s3m, int32_t vitesse, int32_t tempo) {
  int32_t plusGrand = 0;
  std::vector<Canal> ligne(kCanauxS3M);
  for (int32_t p = 0; p < s3m.nbOrdres && s3m.ordre[static_cast<size_t>(p)] != 255; ++p) {
    const int32_t m = s3m.ordre[static_cast<size_t>(p)];
    if (m == 254 || m >= s3m.nbMotifs) continue;
    for (int32_t r = 0; r < kRangees; ++r) {
      for (int32_t c = 0; c < kCanauxS3M; ++c) ligne[static_cast<size_t>(c)].commande = s3m.motifs.at(m, r, c).commande;
      if (TempoS3M(ligne, &vitesse, &tempo)) {
        const int32_t valeur = tempo * 6 / vitesse;
        if (valeur >= 31) plusGrand = std::max(plusGrand, valeur);
      }
    }
  }
  return plusGrand > 831 ? 2 : 1;
}

void InstrumentsS3M(PartitionHandle score, ModuleS3M* s3m) {
  for (EchantillonS3M& e : s3m->echantillons) {
    const std::string nom = NomOuDefaut(e.nom.c_str(), e.numero);
    const uint32_t c4 = e.c4 != 0 ? e.c4 : 8363;
    const double k = 60.0 + 12.0 * std::log2(22050.0 / static_cast<double>(c4));
    const double entier = std::floor(k);
    const double fraction = k - entier;
    const uint32_t taux = static_cast<uint32_t>(1445068800.0 / (1.0 + fraction * 0.05946931));
    const int8_t cle = static_cast<int8_t>(std::clamp(entier, 0.0, 127.0));
    Handle bloc = BlocEchantillon(e.donnees.data(), static_cast<int32_t>(e.donnees.size()), taux, cle,
                                  static_cast<int32_t>(e.debutBoucle), static_cast<int32_t>(e.finBoucle), false);
    if (bloc != nullptr) bloc = Convertit22050(bloc);
    const int16_t slot = InstrumentModule(score, nom, bloc);
    e.staff = slot >= 0 ? PorteeModule(score, slot, nom, 49) : nullptr;
  }
}

// The song walked into the score's staves and tempo marks.
void ParcourtS3M(PartitionHandle score, ModuleS3M& s3m, int32_t diviseur, int32_t volumeGlobal, int32_t vitesse,
                 int32_t tempo) {
  auto dansListe = [&](int32_t numero) -> EchantillonS3M* {
    for (EchantillonS3M& e : s3m.echantillons)
      if (e.numero == numero) return &e;
    return nullptr;
  };
  Lecteur l;
  l.positions = s3m.nbOrdres;
  l.motif = [&](int32_t& p) {
    while (p < s3m.nbOrdres && s3m.ordre[static_cast<size_t>(p)] == 254) ++p;
    if (p >= s3m.nbOrdres || s3m.ordre[static_cast<size_t>(p)] == 255) return -1;
    const int32_t m = s3m.ordre[static_cast<size_t>(p)];
    return m >= s3m.nbMotifs ? -2 : m;
  };
  l.volume = [&](int32_t numero) {
    const EchantillonS3M* e = dansListe(numero);
    return e != nullptr ? e->volume : -1;
  };
  l.effets = [&](Canal& k, int32_t rangee) {
    if (LettreS3M(k.commande) == Lettre('S') && InfoS3M(k.commande) == 0xB0) k.debutBoucle = rangee;
    if (LettreS3M(k.commande) == Lettre('V') && InfoS3M(k.commande) <= 64) volumeGlobal = InfoS3M(k.commande);
  };
  l.tempo = [&](const std::vector<Canal>& canal) {
    const bool change = TempoS3M(canal, &vitesse, &tempo);
    const int64_t quand = (static_cast<int64_t>(canal[0].debut) + canal[0].lignes) * 10080 / diviseur;
    if (change && quand >= 0 && quand <= kFinMaxModule)
      AjouteNuanceAuTemps(score, nullptr, static_cast<int32_t>(quand), static_cast<float>(tempo * 6 / vitesse));
  };
  l.emet = [&](Canal& k) {
    EchantillonS3M* e = dansListe(k.echantillon);
    if (e == nullptr || e->staff == nullptr || k.fin <= k.debut || k.lignes <= 0) return true;
    if (k.hauteur < 0 || k.hauteur >= 128) return true;
    const int32_t v = volumeGlobal * k.pic / 64;
    const int64_t debut = static_cast<int64_t>(k.debut) * 10080 / diviseur;
    const int64_t duree = static_cast<int64_t>(k.lignes) * 645120 / (64 * diviseur);
    if (debut < 0 || debut + duree > kFinMaxModule) return true;
    EvenementRecord ev;
    InitSymbole(&ev, k.hauteur, static_cast<int32_t>(duree));
    ev.playedLength = static_cast<float>((k.fin - k.debut) * 100 / k.lignes);
    ev.velocity = static_cast<uint8_t>(v >= 64 ? 127 : std::max(v, 0) * 2);
    AjouteNoteAuTemps(e->staff, &ev, static_cast<int32_t>(debut), true);
    return true;
  };
  l.finBoucle = [](uint16_t mot) {
    return LettreS3M(mot) == Lettre('S') && InfoS3M(mot) >> 4 == 0xB ? InfoS3M(mot) & 0xF : 0;
  };
  l.saut = [](uint16_t mot) { return LettreS3M(mot) == Lettre('B') ? InfoS3M(mot) : -1; };
  l.casse = [](uint16_t mot) { return LettreS3M(mot) == Lettre('C') ? InfoS3M(mot) : -1; };
  l.delai = [](uint16_t mot) {
    return LettreS3M(mot) == Lettre('S') && InfoS3M(mot) >> 4 == 0xE ? InfoS3M(mot) & 0xF : -1;
  };
  ParcourtChanson(s3m.motifs, l);
}

}  // namespace
}  // namespace modules

bool LitFichierS3M(DocumentPartition* doc) {
  using namespace modules;
  if (doc == nullptr) return false;
  Octets f = LitOctetsModule();
  if (!f.tient(44, 4) || std::memcmp(f.v.data() + 44, "SCRM", 4) != 0)
    return Erreur(doc, "Contenu non conforme aux fichiers S3M\n", false);
  ModuleS3M s3m;
  s3m.nbOrdres = f.le16(32);
  s3m.nbInstruments = f.le16(34);
  s3m.nbMotifs = f.le16(36);
  s3m.format = f.le16(42);
  if (!f.tient(96, static_cast<size_t>(s3m.nbOrdres) + 2 * static_cast<size_t>(s3m.nbInstruments) +
                       2 * static_cast<size_t>(s3m.nbMotifs)))
    return Erreur(doc, kErreurLecture, false);
  s3m.ordre.resize(static_cast<size_t>(s3m.nbOrdres));
  for (int32_t i = 0; i < s3m.nbOrdres; ++i) s3m.ordre[static_cast<size_t>(i)] = f.u8(96 + static_cast<size_t>(i));
  if (const char* refus = LitInstrumentsS3M(f, &s3m)) return Erreur(doc, refus, false);
  if (!LitMotifsS3M(f, &s3m)) return Erreur(doc, kErreurLecture, false);
  const int32_t volumeGlobal = f.u8(48);
  int32_t vitesse = f.u8(49);
  if (vitesse == 0) vitesse = 6;
  const int32_t tempo = f.u8(50);
  const int32_t tempoInitial = std::max(31, tempo * 6 / vitesse);
  const int32_t diviseur = DiviseurS3M(s3m, vitesse, tempo);
  PartitionHandle score = NouvellePartitionModule(doc);
  if (score == nullptr) {
    Termine(doc, false);
    return false;
  }
  InstrumentsS3M(score, &s3m);
  (*score)->tempo = static_cast<int16_t>(std::min(tempoInitial, 32767));
  ParcourtS3M(score, s3m, diviseur, volumeGlobal, vitesse, tempo);
  AddMetronomeInstrument(score);
  Termine(doc, true);
  return true;
}

namespace modules {
namespace {

bool LecteurModule(DocumentPartition* doc, const char* path, bool s3m) {
  return LitFichierAPart(path, [&] { return s3m ? LitFichierS3M(doc) : LitFichierMod(doc); });
}

bool LecteurMod(DocumentPartition* doc, const char* path, int16_t, bool) { return LecteurModule(doc, path, false); }
bool LecteurS3M(DocumentPartition* doc, const char* path, int16_t, bool) { return LecteurModule(doc, path, true); }

}  // namespace
}  // namespace modules

void InstalleFichiersModules() {
  InstalleLecteurFormat(kFichierMod, EstFichierMod, modules::LecteurMod);
  InstalleLecteurFormat(kFichierS3m, EstFichierS3M, modules::LecteurS3M);
}
