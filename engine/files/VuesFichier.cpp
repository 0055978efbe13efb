#include "engine/files/VuesFichier.h"

#include <cstring>
#include <initializer_list>

#include "engine/files/ChampsFlux.h"
#include "engine/files/EnregistrementsInternal.h"
#include "engine/files/FluxMemoire.h"
#include "engine/files/GroupesFichier.h"
#include "engine/files/PartitionFichier.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/TableMesures.h"
#include "toolkit/memory/IxelMemory.h"

using enregistrements::CompteAccepte;
using enregistrements::Depuis;
using Champs = enregistrements::Parcours;

namespace {

const char* const kLecteur = "LitVues";
constexpr int16_t kMaxVues = 1000;
constexpr int16_t kMaxEntreesVue = 2000;

// A 16-bit value kept in a 32-bit field.
void Court32(const Champs& c, int32_t& v) {
  int16_t x = static_cast<int16_t>(v);
  c.s(x);
  v = x;
}

bool Chaine(const Champs& c, char* buffer, int32_t size, bool normalise = false) {
  if (c.ecrit) {
    WriteString(buffer);
    return true;
  }
  const bool ok = normalise ? ReadStringNormalisee(buffer, size) : ReadString(buffer, size);
  return ok || CompteAccepte(-1, 0, 0, kLecteur);
}

template <int32_t N>
bool Chaine(const Champs& c, char (&buffer)[N], bool normalise = false) {
  return Chaine(c, buffer, N, normalise);
}

void Octets(const Champs& c, uint8_t* p, int n) {
  for (int i = 0; i < n; ++i) c.b(p[i]);
}

bool ParcourtTexte(const Champs& c, TexteReglagesVue& t) {
  if (!Chaine(c, t.text, true)) return false;
  c.s(t.x);
  c.s(t.y);
  c.style(t.style);
  c.s(t.conversion);
  if (!c.ecrit) VerifieConversionTexte(t.text, t.conversion);
  return true;
}

bool ParcourtReglages(const Champs& c, ReglagesVue& r) {
  c.s(r.valeurs1[0]);
  c.s(r.valeurs1[1]);
  Court32(c, r.valeur1);
  if (!Chaine(c, r.nom)) return false;
  for (TextStyleRecord& s : r.styles) c.style(s);
  c.b(r.octet1);
  c.s(r.valeur2);
  Octets(c, r.octets2, 3);
  c.s(r.valeur3);
  if (!Chaine(c, r.etiquette)) return false;
  c.s(r.valeurEtiquette);
  if (!c.ecrit) r.valeurEtiquette = -2;
  for (TexteReglagesVue& t : r.textes)
    if (!ParcourtTexte(c, t)) return false;
  Octets(c, r.octets3, 2);
  Court32(c, r.valeur4);
  c.s(r.valeur5);
  c.b(r.couleurs[0]);
  c.b(r.couleurs[1]);
  c.b(r.octet4);
  c.zeros(1);
  c.b(r.couleurs[2]);
  c.s(r.valeur6);
  Octets(c, r.octets5, 3);
  uint8_t drapeaux = static_cast<uint8_t>((r.options[0] & 1) | (r.options[1] & 1) << 2 | (r.options[2] & 1) << 4);
  c.b(drapeaux);
  r.options[0] = drapeaux & 1;
  r.options[1] = drapeaux >> 2 & 1;
  r.options[2] = drapeaux >> 4 & 1;
  c.zeros(1);
  Octets(c, r.octets6, 3);
  if (Depuis(c.ecrit, 2400)) {
    Octets(c, r.optionsCouleur, 7);
    uint8_t x = static_cast<uint8_t>(r.valeur7);
    c.b(x);
    r.valeur7 = x;
    uint8_t palette = 0;
    c.b(palette);
    if (palette != 0) r.optionsCouleur[0] = 1;
    c.zeros(30);
  } else {
    uint8_t x = 0;
    c.b(x);
    std::memset(r.optionsCouleur, x, sizeof r.optionsCouleur);
  }
  c.s(r.valeur8);
  Octets(c, r.octets7, 2);
  Octets(c, r.octets8, 16);
  c.s(r.valeurs9[0]);
  c.s(r.valeurs9[1]);
  Octets(c, r.octets9, 2);
  uint8_t bascules = static_cast<uint8_t>((r.optionPosee & 1) | (r.optionOtee ? 0 : 2));
  c.b(bascules);
  r.optionPosee = bascules & 1;
  r.optionOtee = (bascules & 2) ? 0 : 1;
  Octets(c, r.octets10, 6);
  c.style(r.style4);
  c.s(r.valeurs10[0]);
  c.s(r.valeurs10[1]);
  c.b(r.octets11[0]);
  c.b(r.octets11[1]);
  c.s(r.valeurs10[2]);
  Octets(c, r.octets11 + 2, 3);
  c.s(r.valeurs10[3]);
  if (Depuis(c.ecrit, 39216)) {
    for (int i = 0; i < 4; ++i) {
      c.b(r.octetsCouleur[i]);
      if (c.ecrit) WriteCouleurComplete(&r.couleursCompletes[i]);
      else ReadCouleurComplete(&r.couleursCompletes[i]);
    }
  }
  return !EstLectureEndommagee();
}

void LibereEntrees(Handle entrees) {
  if (entrees == nullptr) return;
  const int32_t n = IxelGetHandleSize(entrees) / static_cast<int32_t>(sizeof(EntreeVue));
  for (int32_t i = 0; i < n; ++i) IxelDisposeHandle(reinterpret_cast<EntreeVue*>(*entrees)[i].positions);
  IxelDisposeHandle(entrees);
}

void LibereVue(VueFichier* v) {
  LibereEntrees(v->entrees);
  v->entrees = nullptr;
  v->mesures = IxelDisposeHandle(v->mesures);
  v->apparence = IxelDisposeHandle(v->apparence);
  v->groupes = IxelDisposeHandle(v->groupes);
}

void EcritPositions(Handle h) {
  const int32_t n = h ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(PositionFineVue)) : 0;
  WriteShort(static_cast<int16_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const PositionFineVue p = reinterpret_cast<PositionFineVue*>(*h)[i];
    WriteShort(p.a);
    WriteShort(p.b);
    WriteLong(p.c);
  }
}

bool LitPositions(Handle* out) {
  *out = nullptr;
  const int16_t n = ReadShort();
  if (!CompteAccepte(n, 0x7FFF, 8, kLecteur)) return false;
  if (n == 0) return true;
  Handle h = IxelNewHandle(n * static_cast<int32_t>(sizeof(PositionFineVue)), FourCC("evth"));
  if (h == nullptr) return false;
  for (int16_t i = 0; i < n; ++i) {
    PositionFineVue p;
    p.a = ReadShort();
    p.b = ReadShort();
    p.c = ReadLong();
    reinterpret_cast<PositionFineVue*>(*h)[i] = p;
  }
  *out = h;
  return true;
}

void EcritVue(const VueFichier* vue) {
  VueFichier v = *vue;
  WriteLong(v.id);
  WriteString(v.nom);
  WriteBlock(v.drapeaux, kDrapeauxVue);
  WriteZeros(16);
  const int32_t n = v.entrees ? IxelGetHandleSize(v.entrees) / static_cast<int32_t>(sizeof(EntreeVue)) : 0;
  WriteShort(static_cast<int16_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const EntreeVue& e = reinterpret_cast<EntreeVue*>(*v.entrees)[i];
    WriteLong(e.id);
    EcritPositions(e.positions);
    WriteReglagesVue(&reinterpret_cast<EntreeVue*>(*v.entrees)[i].reglages);
  }
  WritePageSetup(&v.page);
  const int16_t m = v.mesures ? v.nbMesures : 0;
  WriteShort(m);
  EcritTableMesures(v.mesures, m);
  EcritReglagesGraveur(&v.graveur);
  EcritBlocLong(v.apparence);
  enregistrements::EcritOctet(v.modeConcert);
  EcritGroupesPortees(v.groupes);
  for (const TitreDocument& t : v.titres) WriteTitre(&t);
  WriteZeros(16);
}

// Reads one view into a cleared record; what it holds is freed by the caller on failure.
bool LitVue(VueFichier* v) {
  v->id = ReadLong();
  if (!ReadString(v->nom, sizeof v->nom) || !ReadBlock(v->drapeaux, kDrapeauxVue))
    return CompteAccepte(-1, 0, 0, kLecteur);
  SkipBytes(16);
  const int16_t n = ReadShort();
  if (!CompteAccepte(n, kMaxEntreesVue, 40, kLecteur)) return false;
  v->entrees = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(EntreeVue)), FourCC("tvue"));
  if (v->entrees == nullptr) return false;
  for (int16_t i = 0; i < n; ++i) {
    EntreeVue e{};
    e.id = ReadLong();
    if (!LitPositions(&e.positions)) return false;
    reinterpret_cast<EntreeVue*>(*v->entrees)[i].positions = e.positions;
    if (!LitReglagesVue(&e.reglages)) return false;
    reinterpret_cast<EntreeVue*>(*v->entrees)[i] = e;
  }
  ReadPageSetup(&v->page);
  const int16_t m = ReadShort();
  if (!CompteAccepte(m, kMaxMesuresPartition, 10, kLecteur)) return false;
  if (m > 0) {
    v->mesures = LitTableMesures(m, FourCC("telt"));
    if (v->mesures == nullptr) return false;
    v->nbMesures = m;
  }
  LitReglagesGraveur(&v->graveur);
  if (!LitBlocLong(&v->apparence, FourCC("appa"))) return false;
  v->modeConcert = static_cast<uint8_t>(ReadCar());
  v->groupes = LitGroupesPortees(nullptr);
  if (EstLectureEndommagee()) return false;
  for (TitreDocument& t : v->titres)
    if (!ReadTitre(&t)) return false;
  SkipBytes(16);
  return !EstLectureEndommagee();
}

}  // namespace

void WriteReglagesVue(const ReglagesVue* r) {
  ReglagesVue copie = *r;
  ParcourtReglages(Champs{true}, copie);
}

bool LitReglagesVue(ReglagesVue* r) {
  std::memset(r, 0, sizeof *r);
  return ParcourtReglages(Champs{false}, *r);
}

int16_t NbVuesFichier(Handle views) {
  return views ? static_cast<int16_t>(IxelGetHandleSize(views) / static_cast<int32_t>(sizeof(VueFichier))) : 0;
}

void LibereVuesFichier(Handle views) {
  const int16_t n = NbVuesFichier(views);
  for (int16_t i = 0; i < n; ++i) LibereVue(reinterpret_cast<VueFichier*>(*views) + i);
  IxelDisposeHandle(views);
}

void EcritVues(DocumentPartition* doc) {
  ChampsFichierDocument& f = doc->fichier;
  WriteLong(f.viewCounter);
  WriteShort(f.viewIndex);
  WriteLong(f.viewValue);
  WriteZeros(16);
  const int16_t n = NbVuesFichier(f.viewRecords);
  WriteShort(n);
  for (int16_t i = 0; i < n; ++i) EcritVue(reinterpret_cast<VueFichier*>(*doc->fichier.viewRecords) + i);
}

bool LitVues(DocumentPartition* doc) {
  ChampsFichierDocument& f = doc->fichier;
  LibereVuesFichier(f.viewRecords);
  f.viewRecords = nullptr;
  f.viewIndex = -1;
  if (GetReadVersion() < 2368) return true;
  f.viewCounter = ReadLong();
  f.viewIndex = ReadShort();
  f.viewValue = ReadLong();
  SkipBytes(16);
  const int16_t n = ReadShort();
  if (!CompteAccepte(n, kMaxVues, 60, kLecteur)) return false;
  if (n == 0) return true;
  Handle h = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(VueFichier)), FourCC("vue "));
  if (h == nullptr) return false;
  doc->fichier.viewRecords = h;
  for (int16_t i = 0; i < n; ++i) {
    VueFichier v{};
    const bool ok = LitVue(&v);
    reinterpret_cast<VueFichier*>(*h)[i] = v;
    if (!ok) return false;
  }
  return true;
}
