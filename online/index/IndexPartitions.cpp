// The index record of a score ('drel', big-endian chunks through the current stream).
#include "online/index/IndexPartitions.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/audio/TempsLecture.h"
#include "engine/editing/LignesParoles.h"
#include "online/search/VignetteRecherche.h"
#include "toolkit/drawing/IxelPorts.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/stream/ChampsFlux.h"
#include "online/recherche/ResultatsRecherche.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

using acces_evenements::Evts;

constexpr int32_t kCoteVignette = 220;

void Tag(const char* t) { WriteBlock(t, 4); }

// A chunk: tag, 32-bit size of what follows, the bytes.
void Bloc(const char* tag, const std::string& contenu) {
  Tag(tag);
  WriteLong(static_cast<int32_t>(contenu.size()));
  WriteBlock(contenu.data(), static_cast<int32_t>(contenu.size()));
}

std::string Long(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(v) >> (24 - 8 * i));
  return s;
}
std::string Court(int16_t v) {
  return std::string{static_cast<char>(static_cast<uint16_t>(v) >> 8), static_cast<char>(v & 0xFF)};
}
// A 32-bit length and the text.
std::string Texte(const std::string& t) { return Long(static_cast<int32_t>(t.size())) + t; }
std::string TextePlain(const char* t) { return t == nullptr ? std::string() : std::string(StyledTextPlainPart(t)); }

bool Indexee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr || (*staff)->eventCount <= 0 || (*staff)->events == nullptr) return false;
  const int32_t k = (*staff)->kind;
  return k != TypePorteeBatterie && k != TypePorteeTempo && k != TypePorteeSansArmure;
}

// The text of lyric line `line` as the lyrics assembly gives it; empty without the line.
std::string LigneParoles(PorteeHandle staff, int16_t line) {
  TEHandle te = AnalyseParoles(staff, line, false, false, nullptr, 0, 0, 0, false);
  if (te == nullptr) return {};
  std::string r;
  if (Handle h = TEGetText(te)) r.assign(*h, static_cast<size_t>(std::max(0, IxelGetHandleSize(h))));
  TEDispose(te);
  return r;
}

// Least form: the 'Slan' chunk holds 0: staves keep no lyrics language yet (the singing voice
//   detects none).
std::string EnregistrementPortee(PartitionHandle score, int16_t index) {
  PorteeHandle staff = (*score)->staves[index];
  std::string r;
  auto bloc = [&](const char* tag, const std::string& contenu) {
    r.append(tag, 4);
    r += Long(static_cast<int32_t>(contenu.size()));
    r += contenu;
  };
  bloc("Sind", Court(index));
  bloc("Stan", Texte(TextePlain((*staff)->name)));
  const InstrumentRecord* instrument = (*staff)->instrument;
  bloc("Sins", Long(instrument != nullptr ? instrument->numero : 0));
  const std::vector<uint8_t> paires = PairesPortee(staff);
  bloc("Symb", Long(static_cast<int32_t>(paires.size() / 2)) + std::string(paires.begin(), paires.end()));
  bloc("Slan", Court(0));
  const std::string paroles = LigneParoles(staff, 1);
  if (!paroles.empty()) bloc("Slyr", Texte(paroles));
  const std::string accords = LigneParoles(staff, 2);
  if (!accords.empty()) bloc("Schr", Texte(accords));
  bloc("Send", "");
  return r;
}

}  // namespace

bool AjouteOctet(Handle h, uint8_t value) {
  if (h == nullptr) return false;
  const int32_t n = IxelGetHandleSize(h);
  IxelSetHandleSize(h, n + 1);
  if (IxelGetHandleSize(h) != n + 1) return false;
  (*h)[n] = static_cast<char>(value);
  return true;
}

uint8_t OctetDuree(int32_t ticks) { return static_cast<uint8_t>(std::clamp(ticks / 630, 0, 255)); }

bool DureeNoteLiee(PorteeHandle staff, std::vector<int32_t>* durees, int32_t n, int16_t* code, int32_t* duree) {
  if (staff == nullptr || durees == nullptr || duree == nullptr || n < 0 || n >= static_cast<int32_t>(durees->size()))
    return false;
  const EvenementRecord& e = Evts(staff)[n];
  if (code != nullptr) *code = static_cast<int16_t>(e.pitch < 0 ? 1 : e.pitch + 2);
  *duree += (*durees)[static_cast<size_t>(n)];
  // Each tie is followed once: a damaged chain cannot loop.
  int32_t courant = n;
  for (size_t pas = 0; pas < durees->size() && EstTenueVersSuivante(staff, courant); ++pas) {
    PorteeHandle partenaire = nullptr;
    const int32_t id = GetLiaisonDebut(staff, courant, &partenaire, JeuLiaisons);
    const int32_t fin = ChercheLiaisonFin(staff, id, staff, JeuLiaisons);
    if (fin <= courant || fin >= static_cast<int32_t>(durees->size())) break;
    *duree += (*durees)[static_cast<size_t>(fin)];
    (*durees)[static_cast<size_t>(fin)] = 0;
    courant = fin;
  }
  return *duree > 0;
}

int16_t LitPasAccord(PorteeHandle staff, std::vector<int32_t>* durees, int32_t* n, int16_t* code, int32_t* duree) {
  if (staff == nullptr || durees == nullptr || n == nullptr || code == nullptr || duree == nullptr) return 0;
  const int32_t nb = static_cast<int32_t>(durees->size());
  *code = 0;
  *duree = 500000;
  int32_t i = *n;
  if (i < 0 || i >= nb) return 0;
  for (; i < nb; ++i) {
    if ((*durees)[static_cast<size_t>(i)] == 0) {
      *n = i + 1;
      return 0;
    }
    int16_t c = 0;
    int32_t d = 0;
    DureeNoteLiee(staff, durees, i, &c, &d);
    *code = std::max(*code, c);
    *duree = std::min(*duree, d);
    if (!(Evts(staff)[i].flags & EvtChaine)) break;
  }
  *n = i + 1;
  return 1;
}

bool NoteSuivanteSelection(PorteeHandle staff, std::vector<int32_t>* durees, int32_t* n, int16_t* pitch,
                           int32_t* duration) {
  if (staff == nullptr || durees == nullptr || n == nullptr || pitch == nullptr || duration == nullptr) return false;
  const int32_t nb = std::min(static_cast<int32_t>(durees->size()), (*staff)->eventCount);
  while (*n >= 0 && *n < nb) {
    const EvenementRecord& e = Evts(staff)[*n];
    if ((*durees)[static_cast<size_t>(*n)] == 0 && e.duration > 0) {
      // A chord whose duration a tie took: passed over whole.
      while (*n < nb && (Evts(staff)[*n].flags & EvtChaine)) ++*n;
      ++*n;
      continue;
    }
    if (e.pitch < HauteurSilenceMesure || e.duration <= 0) {
      ++*n;
      continue;
    }
    if (LitPasAccord(staff, durees, n, pitch, duration)) return true;
  }
  return false;
}

std::vector<uint8_t> PairesPortee(PorteeHandle staff) {
  std::vector<uint8_t> r;
  if (!Indexee(staff)) return r;
  PartitionHandle score = (*staff)->score;
  const int32_t nb = (*staff)->eventCount;
  // The staff's durations, copied: counting a tie clears its later notes' entries here only.
  std::vector<int32_t> durees(static_cast<size_t>(nb));
  for (int32_t i = 0; i < nb; ++i) durees[static_cast<size_t>(i)] = Evts(staff)[i].duration;
  int32_t mesure = 0;
  for (int32_t n = 0; n < nb;) {
    const int32_t debut = n;
    // A note whose duration a tie took gives no pair of its own.
    if (durees[static_cast<size_t>(n)] == 0 && Evts(staff)[n].duration > 0) {
      while (n < nb && (Evts(staff)[n].flags & EvtChaine)) ++n;
      ++n;
      continue;
    }
    int16_t code = 0;
    int32_t duree = 0;
    if (!LitPasAccord(staff, &durees, &n, &code, &duree)) break;
    const int32_t m = score != nullptr ? std::max(0, GetMesureAtTemps(score, GetDebutEvenement(staff, debut))) : 0;
    if (m > mesure) {
      r.push_back(0);
      r.push_back(0);
      mesure = m;
    }
    r.push_back(static_cast<uint8_t>(std::clamp<int32_t>(code, 0, 255)));
    r.push_back(OctetDuree(duree));
  }
  return r;
}

int32_t QualitePartition(PartitionHandle score, int16_t kind) {
  if (score == nullptr || *score == nullptr) return 0;
  int32_t q = kind == 1 ? 200 : kind == 26 ? 150 : kind == 5 ? 100 : 0;
  q += 20 * (*score)->staffCount + 2 * (*score)->measureCount;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr || *s == nullptr) continue;
    if ((*s)->lyricsFlag) q += 10;
    if ((*s)->fichier.IsDrawChordName) q += 5;
    const InstrumentRecord* instrument = (*s)->instrument;
    if (instrument != nullptr && instrument->Panning != 64 && instrument->Volume != 0) q += 10;
  }
  return q;
}

bool ApercuPremierePage(DocumentPartition* doc, void*, PageIndex* page) {
  if (page == nullptr) return false;
  int16_t penalite = 0;
  PortRecord* port = CreeImageApercuDocument(doc, &penalite);
  if (port == nullptr) return false;
  const bool ok = GrisDuPort(port, &page->pixels, &page->largeur, &page->hauteur);
  page->penalite = penalite;
  DisposeOffscreenPort(port);
  return ok;
}

std::vector<uint8_t> ReduitImage(const PageIndex& page, int32_t cote, int32_t* largeur, int32_t* hauteur) {
  *largeur = *hauteur = 0;
  const int32_t w = page.largeur, h = page.hauteur;
  if (w <= 0 || h <= 0 || cote <= 0 || page.pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return {};
  const int32_t lw = w >= h ? cote : std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(w) * cote / h));
  const int32_t lh = h > w ? cote : std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(h) * cote / w));
  std::vector<uint8_t> r(static_cast<size_t>(lw) * static_cast<size_t>(lh));
  for (int32_t y = 0; y < lh; ++y) {
    const int32_t y0 = static_cast<int32_t>(static_cast<int64_t>(y) * h / lh);
    const int32_t y1 = std::max(y0 + 1, static_cast<int32_t>(static_cast<int64_t>(y + 1) * h / lh));
    for (int32_t x = 0; x < lw; ++x) {
      const int32_t x0 = static_cast<int32_t>(static_cast<int64_t>(x) * w / lw);
      const int32_t x1 = std::max(x0 + 1, static_cast<int32_t>(static_cast<int64_t>(x + 1) * w / lw));
      int64_t somme = 0;
      for (int32_t yy = y0; yy < y1; ++yy)
        for (int32_t xx = x0; xx < x1; ++xx) somme += page.pixels[static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx)];
      r[static_cast<size_t>(y) * static_cast<size_t>(lw) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(somme / (static_cast<int64_t>(y1 - y0) * (x1 - x0)));
    }
  }
  *largeur = lw;
  *hauteur = lh;
  return r;
}

int16_t IndexePartition(DocumentPartition* doc, const char* name, int16_t kind, int16_t tuneIndex,
                        RappelPageIndex page, void* data) {
  if (doc == nullptr || doc->currentScore == nullptr || *doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  const std::string nom = name != nullptr ? name : "";
  Tag("drel");
  WriteLong(256);
  WriteShort(kind);
  Bloc("Fnam", Texte(nom));
  Bloc("IAbc", Court(tuneIndex));
  const ChampsFichierDocument& f = doc->fichier;
  Bloc("Finf", Texte(TextePlain(f.titles[0].text)) + Texte(TextePlain(f.titles[1].text)) +
                   Texte(TextePlain(f.titles[2].text)));
  std::string objets;
  for (int32_t i = 0; i < NbObjetsGraphiques(score); ++i) {
    const ObjetGraphiquePage* o = GetObjetGraphique(score, i);
    if (o == nullptr || o->kind != ObjetTexte || o->data == nullptr) continue;
    const int32_t taille = IxelGetHandleSize(o->data);
    const std::string brut(*o->data, static_cast<size_t>(std::max(0, taille)));
    objets += TextePlain(brut.c_str());
    objets += ' ';
  }
  Bloc("Fobj", Texte(objets));
  const int32_t ms = TicksEnMillisecondes(score, GetTempsFinPartition(score), 1);
  const int16_t secondes = static_cast<int16_t>(std::clamp(ms / 1000, 0, 32767));
  Bloc("Dure", Court(secondes));
  PageIndex image;
  int32_t lv = 0, hv = 0;
  std::vector<uint8_t> vignette;
  if (page != nullptr && page(doc, data, &image)) {
    vignette = ReduitImage(image, kCoteVignette, &lv, &hv);
    if (!vignette.empty()) Bloc("Pict", std::string(vignette.begin(), vignette.end()));
  }
  std::string portees;
  int16_t nb = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    if (!Indexee((*score)->staves[i])) continue;
    portees += EnregistrementPortee(score, i);
    ++nb;
  }
  Tag("Stav");
  WriteLong(static_cast<int32_t>(2 + portees.size()));
  WriteShort(nb);
  WriteBlock(portees.data(), static_cast<int32_t>(portees.size()));
  const int32_t qualite = std::clamp(QualitePartition(score, kind) - 5 * image.penalite, 0, 1000);
  Bloc("Qual", Court(static_cast<int16_t>(qualite)));
  Tag("drel");
  ResultatTraite r;
  r.nom = nom;
  r.titre = TextePlain(f.titles[0].text);
  r.genre = kind;
  r.qualite = static_cast<int16_t>(qualite);
  r.secondes = secondes;
  r.taille = nom.empty() ? -1 : GetFileSizeByPath(nom.c_str());
  r.vignette = vignette;
  r.largeurVignette = lv;
  r.hauteurVignette = hv;
  r.quand = static_cast<int64_t>(std::time(nullptr));
  AjouteResultatRecherche(r);
  return 1;
}

namespace {

constexpr int32_t kFichierIndex = 1006;
// Stays across resets: the writer installed before this one, chained once at start-up.
int32_t (*gAutreEcrivain)(DocumentPartition*, int32_t) = nullptr;

int32_t EcritFluxIndex(DocumentPartition* doc, int32_t kind) {
  if (kind != kFichierIndex) return gAutreEcrivain != nullptr ? gAutreEcrivain(doc, kind) : -1;
  return IndexePartition(doc, "", 1, -1, nullptr, nullptr) == 1 ? 1 : 0;
}

}  // namespace

void InstalleIndexPartitions() {
  const TableHooks table = TableRappelsSauvegarde();
  const auto* current = static_cast<const RappelsSauvegarde*>(table.courante);
  if (current->ecritFlux == EcritFluxIndex) return;
  gAutreEcrivain = current->ecritFlux;
  RappelsSauvegarde r = *current;
  r.ecritFlux = EcritFluxIndex;
  InstalleRappelsSauvegarde(r);
}
