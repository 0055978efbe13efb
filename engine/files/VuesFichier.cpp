/*
 * Stores the document's views in the score file and rebuilds them on load, and does the same for
 * the lists and single views that undo keeps. A view has two forms: the VueFichier read from the
 * stream and the VueRecord the document works with. LitVue fills the first, VersVueRecord moves
 * most of its handles into the second, and EcritVue writes the second, taking the stored
 * appearance blocks from the first when there is one. A document keeps both lists in the same
 * order; for undo the VueFichier is freed at once. A load of the document's views is completed by
 * EntretientVuesApresLecture.
 */
#include "engine/files/VuesFichier.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/files/ChainesFichier.h"
#include "engine/files/GroupesFichier.h"
#include "engine/files/PartitionFichier.h"
#include "engine/layout/Vues.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TableMesures.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/stream/FluxMemoire.h"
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

// Writing cannot fail here. A failed read is turned into a rejected count of -1, so that a bad
// string is reported the same way as a bad count.
bool Chaine(const Champs& c, char* buffer, int32_t size, bool normalise = false) {
  if (c.ecrit) {
    WriteString(buffer);
    return true;
  }
  const bool ok = normalise ? ReadStringNormalisee(buffer, size) : ReadString(buffer, size);
  return ok || CompteAccepte(-1, 0, 0, kLecteur);
}

// Takes the size from the array itself, so the read limit follows the field when its length
// changes.
template <int32_t N>
bool Chaine(const Champs& c, char (&buffer)[N], bool normalise = false) {
  return Chaine(c, buffer, N, normalise);
}

void Octets(const Champs& c, uint8_t* p, int n) {
  for (int i = 0; i < n; ++i) c.b(p[i]);
}

// The conversion value is stored after the text it belongs to, so the check has to wait until both
// are read.
bool ParcourtTexte(const Champs& c, TexteReglagesVue& t) {
  if (!Chaine(c, t.text, true)) return false;
  c.s(t.x);
  c.s(t.y);
  c.style(t.style);
  c.s(t.conversion);
  if (!c.ecrit) VerifieConversionTexte(t.text, t.conversion);
  return true;
}

// One walk serves both directions, c.ecrit choosing between them, so the order of these calls is
// the file format. Fields may be changed while writing, which is why WriteReglagesVue passes a
// copy. When reading, the record must come in zeroed: fields that older files lack are not
// touched.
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
  // The stored value is read to keep the stream in step, then replaced.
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
  // Three flags share a byte at bits 0, 2 and 4: options {1, 0, 1} give 1 + 16 = 17, which unpacks
  // to 1, 0, 1. When reading, the byte packed here is replaced by the stored one.
  uint8_t drapeaux = static_cast<uint8_t>((r.options[0] & 1) | (r.options[1] & 1) << 2 | (r.options[2] & 1) << 4);
  c.b(drapeaux);
  r.options[0] = drapeaux & 1;
  r.options[1] = drapeaux >> 2 & 1;
  r.options[2] = drapeaux >> 4 & 1;
  c.zeros(1);
  Octets(c, r.octets6, 3);
  if (Depuis(c.ecrit, 2400)) {
    Octets(c, r.optionsCouleur, 7);
    // Only the low byte is kept: a value of 300 is stored, and left in the record, as 44.
    uint8_t x = static_cast<uint8_t>(r.valeur7);
    c.b(x);
    r.valeur7 = x;
    // Written as 0; a file that holds another value here turns the first colour option on.
    uint8_t palette = 0;
    c.b(palette);
    if (palette != 0) r.optionsCouleur[0] = 1;
    c.zeros(30);
  } else {
    // The older form has one byte for all seven colour options: a stored 1 sets each of them to 1.
    // valeur7 has no byte there and stays 0.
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
  // Bit 1 is inverted: it is set when optionOtee is 0. With optionPosee 1 and optionOtee 0 the
  // byte is 3; a stored 0 reads back as optionPosee 0 and optionOtee 1.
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
  // The single field reads above report nothing, so damage met along the way is picked up here in
  // one test.
  return !EstLectureEndommagee();
}

// The position handles live inside the entries, so they have to go before the block that holds
// them.
void LibereEntrees(Handle entrees) {
  if (entrees == nullptr) return;
  const int32_t n = IxelGetHandleSize(entrees) / static_cast<int32_t>(sizeof(EntreeVue));
  for (int32_t i = 0; i < n; ++i) IxelDisposeHandle(reinterpret_cast<EntreeVue*>(*entrees)[i].positions);
  IxelDisposeHandle(entrees);
}

// Frees what the record still holds. After VersVueRecord has run to its end that is the entries,
// without their positions, and the appearance block; the bar table and groups have moved to the
// VueRecord.
void LibereVue(VueFichier* v) {
  LibereEntrees(v->entrees);
  v->entrees = nullptr;
  v->mesures = IxelDisposeHandle(v->mesures);
  v->apparence = IxelDisposeHandle(v->apparence);
  v->groupes = IxelDisposeHandle(v->groupes);
}

// A 16-bit count, then 8 bytes for each position (2 + 2 + 4): three positions take 2 + 24 = 26
// bytes. A null handle is written as a count of 0, which LitPositions turns back into null.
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
  // The 8 is the stored size of one position, so a count too large for the stream is refused
  // before anything is allocated.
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

// The stored staff appearance block of the staff in the view as read, null when none.
const ReglagesVue* ReglagesLus(const VueFichier* lu, int32_t staffId) {
  // The pointer returned points into the entries handle and is good only while that handle stays
  // unchanged; EcritVue copies the block straight away.
  if (lu == nullptr || lu->entrees == nullptr) return nullptr;
  const int32_t n = IxelGetHandleSize(lu->entrees) / static_cast<int32_t>(sizeof(EntreeVue));
  const EntreeVue* e = reinterpret_cast<EntreeVue*>(*lu->entrees);
  for (int32_t i = 0; i < n; ++i)
    if (e[i].id == staffId) return &e[i].reglages;
  return nullptr;
}

// The view as read from the file with that id, null when none.
const VueFichier* VueLue(const DocumentPartition* doc, int32_t id) {
  const int16_t n = NbVuesFichier(doc->fichier.viewRecords);
  const VueFichier* v = n > 0 ? reinterpret_cast<VueFichier*>(*doc->fichier.viewRecords) : nullptr;
  for (int16_t i = 0; i < n; ++i)
    if (v[i].id == id) return v + i;
  return nullptr;
}

// Writes one view; the blocks the model keeps no record of (each staff entry's appearance
// block and the score appearance block) come from `lu`, the view as read, when there is one.
void EcritVue(DocumentPartition* doc, const VueRecord* v, const VueFichier* lu) {
  // The order here has to match LitVue field for field, reserved bytes included. doc and lu are
  // both null for undo snapshots, which then get empty appearance blocks.
  WriteLong(v->id);
  WriteString(v->name);
  // The position in this table is the position in the file, and VersVueRecord has the same table
  // for the way back. A flag swapped in one of them only would load into the wrong field.
  const uint8_t drapeaux[kDrapeauxVue] = {v->DisplayTempo, v->DisplayDynamics, v->DisplayText,
                                          v->SpecificPageSetup, v->SpecificEngraver, v->SpecificScoreAppearance,
                                          v->SpecificFinePosition, v->SpecificStaffAppearance,
                                          v->SpecificConcertMode, v->SpecificPartGroup, v->ownTitles};
  WriteBlock(drapeaux, kDrapeauxVue);
  WriteZeros(16);
  const int16_t n = NbEntreesPorteesVue(v);
  WriteShort(n);
  for (int16_t i = 0; i < n; ++i) {
    const EntreePorteeVue e = reinterpret_cast<EntreePorteeVue*>(*v->staffEntries)[i];
    WriteLong(e.staffId);
    EcritPositions(e.finePositions);
    const ReglagesVue* stocke = ReglagesLus(lu, e.staffId);
    const ReglagesVue r = stocke ? *stocke : ReglagesVueVide();
    WriteReglagesVue(&r);
  }
  // The view's own page setup comes first, provided its handle has exactly the expected size, then
  // the first page setup of the document; with neither, zeros are written so that the block keeps
  // its length.
  ReglagesPageDocument page{};
  if (v->pageSetup && IxelGetHandleSize(v->pageSetup) == static_cast<int32_t>(sizeof page))
    page = *reinterpret_cast<ReglagesPageDocument*>(*v->pageSetup);
  else if (const ReglagesPageDocument* p = doc != nullptr ? GetReglagesPageDocument(doc) : nullptr)
    page = p[0];
  WritePageSetup(&page);
  // A table that cannot hold barCount bars is dropped whole rather than cut: a count of 12 with
  // room for 10 writes 0 bars. A negative count also becomes 0.
  int16_t m = v->barTable ? v->barCount : 0;
  if (m > 0 && IxelGetHandleSize(v->barTable) < m * static_cast<int32_t>(sizeof(MesureRecord))) m = 0;
  if (m < 0) m = 0;
  WriteShort(m);
  EcritTableMesures(v->barTable, m);
  EcritReglagesGraveur(&v->engraver);
  EcritBlocLong(lu ? lu->apparence : nullptr);
  enregistrements::EcritOctet(v->concertMode);
  EcritGroupesPortees(v->staffGroups);
  for (const TitreDocument& t : v->titles) WriteTitre(&t);
  WriteZeros(16);
}

// Reads one view into a cleared record; what it holds is freed by the caller on failure.
bool LitVue(VueFichier* v) {
  // The record must come in cleared, because the caller frees whatever handles it finds in it
  // after a failure at any step.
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
    // The positions go into the list before the settings are read: if that read fails, the caller
    // finds them there and frees them.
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
  // A null groups handle also means a view without groups, so failure is told by the damage state
  // and not by the handle.
  if (EstLectureEndommagee()) return false;
  for (TitreDocument& t : v->titres)
    if (!ReadTitre(&t)) return false;
  SkipBytes(16);
  return !EstLectureEndommagee();
}

// The view read becomes a view of the document: its staff list (never null), fine positions,
// page setup, bar table and groups pass to the record; the view read keeps the appearance
// blocks. False when memory runs out.
bool VersVueRecord(VueFichier* lu, VueRecord* v) {
  // Each handle passed on is set to null in lu, so that one owner is left and freeing both records
  // releases it once. On an early return the handles not yet moved are still in lu.
  v->id = lu->id;
  // A name that fills its buffer without a terminator, or is longer than the record's field, is
  // cut to fit and terminated.
  const size_t longueur = strnlen(lu->nom, sizeof v->name - 1);
  std::memcpy(v->name, lu->nom, longueur);
  v->name[longueur] = 0;
  uint8_t* drapeaux[kDrapeauxVue] = {&v->DisplayTempo, &v->DisplayDynamics, &v->DisplayText,
                                     &v->SpecificPageSetup, &v->SpecificEngraver, &v->SpecificScoreAppearance,
                                     &v->SpecificFinePosition, &v->SpecificStaffAppearance,
                                     &v->SpecificConcertMode, &v->SpecificPartGroup, &v->ownTitles};
  for (int i = 0; i < kDrapeauxVue; ++i) *drapeaux[i] = lu->drapeaux[i];
  const int32_t n = lu->entrees ? IxelGetHandleSize(lu->entrees) / static_cast<int32_t>(sizeof(EntreeVue)) : 0;
  v->staffEntries = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(EntreePorteeVue)), FourCC("tvue"));
  if (v->staffEntries == nullptr) return false;
  for (int32_t i = 0; i < n; ++i) {
    EntreeVue& e = reinterpret_cast<EntreeVue*>(*lu->entrees)[i];
    EntreePorteeVue& d = reinterpret_cast<EntreePorteeVue*>(*v->staffEntries)[i];
    d.staffId = e.id;
    d.finePositions = e.positions;
    e.positions = nullptr;
  }
  v->pageSetup = IxelNewHandle(static_cast<int32_t>(sizeof lu->page), FourCC("pgst"));
  if (v->pageSetup == nullptr) return false;
  *reinterpret_cast<ReglagesPageDocument*>(*v->pageSetup) = lu->page;
  v->barCount = lu->mesures ? lu->nbMesures : 0;
  v->barTable = lu->mesures;
  lu->mesures = nullptr;
  v->engraver = lu->graveur;
  v->concertMode = lu->modeConcert;
  v->staffGroups = lu->groupes;
  lu->groupes = nullptr;
  static_assert(sizeof v->titles == sizeof lu->titres);
  std::memcpy(v->titles, lu->titres, sizeof v->titles);
  return true;
}

// Both lists keep their first n records (the rest are freed); a list left empty goes.
void GardeVues(DocumentPartition* doc, int16_t n, int16_t lus) {
  // Contents are freed before the lists shrink, while the handles can still be reached. If the
  // third of five views fails, n is 2 and lus is 5: records 2 to 4 are released, those not yet
  // read being all zeros. With lus at 0 neither list is dereferenced, so one of them may be null.
  for (int16_t i = n; i < lus; ++i) {
    LibereContenuVue(reinterpret_cast<VueRecord*>(*doc->views) + i);
    LibereVue(reinterpret_cast<VueFichier*>(*doc->fichier.viewRecords) + i);
  }
  if (n == 0) {
    doc->views = IxelDisposeHandle(doc->views);
    doc->fichier.viewRecords = IxelDisposeHandle(doc->fichier.viewRecords);
    return;
  }
  IxelSetHandleSize(doc->views, n * static_cast<int32_t>(sizeof(VueRecord)));
  IxelSetHandleSize(doc->fichier.viewRecords, n * static_cast<int32_t>(sizeof(VueFichier)));
}

// The result lies between -1 (no view in the list) and n - 1: with three views 7 becomes 2 and -5
// becomes -1, and with an empty list 0 becomes -1.
int16_t BorneIndexVue(int16_t index, int16_t n) {
  if (index < -1) return -1;
  return index >= n ? static_cast<int16_t>(n - 1) : index;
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

ReglagesVue ReglagesVueVide() {
  ReglagesVue r{};
  // The value a read always leaves in this field, so that the empty block compares equal after a
  // round trip.
  r.valeurEtiquette = -2;
  for (TextStyleRecord& s : r.styles) s.size = 12;
  for (TexteReglagesVue& t : r.textes) t.style.size = 12;
  r.style4.size = 12;
  return r;
}

int16_t NbVuesFichier(Handle views) {
  return views ? static_cast<int16_t>(IxelGetHandleSize(views) / static_cast<int32_t>(sizeof(VueFichier))) : 0;
}

void LibereVuesFichier(Handle views) {
  const int16_t n = NbVuesFichier(views);
  for (int16_t i = 0; i < n; ++i) LibereVue(reinterpret_cast<VueFichier*>(*views) + i);
  IxelDisposeHandle(views);
}

void EcritVuesDocument(DocumentPartition* doc) {
  WriteLong(doc->idCounter);
  WriteShort(doc->fichier.viewIndex);
  WriteLong(doc->generalView.id);
  WriteZeros(16);
  const int16_t n = CountViews(doc);
  WriteShort(n);
  for (int16_t i = 0; i < n; ++i) {
    const VueRecord* v = reinterpret_cast<VueRecord*>(*doc->views) + i;
    EcritVue(doc, v, VueLue(doc, v->id));
  }
}

bool LitVuesDocument(DocumentPartition* doc) {
  ChampsFichierDocument& f = doc->fichier;
  // The former views go before the version test, so a file without a views block does not leave
  // those of an earlier load behind.
  LibereVuesFichier(f.viewRecords);
  f.viewRecords = nullptr;
  LibereListeVues(doc->views);
  doc->views = nullptr;
  f.viewIndex = -1;
  doc->currentView = doc->rememberedView = -1;
  if (GetReadVersion() < 2368) return true;
  doc->idCounter = ReadLong();
  f.viewIndex = ReadShort();
  doc->generalView.id = ReadLong();
  SkipBytes(16);
  // Counts are checked against the bytes left: a negative or oversized one is damage.
  const int16_t n = ReadShort();
  if (!CompteAccepte(n, kMaxVues, 60, kLecteur)) return false;
  if (n == 0) return true;
  doc->views = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(VueRecord)), FourCC("vue "));
  f.viewRecords = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(VueFichier)), FourCC("vue "));
  if (doc->views == nullptr || f.viewRecords == nullptr) {
    GardeVues(doc, 0, 0);
    return false;
  }
  for (int16_t i = 0; i < n; ++i) {
    VueFichier lu{};
    VueRecord v{};
    bool ok = LitVue(&lu);
    // The conversion runs even when LitVue failed. What was read in part is then split between lu
    // and v, and both are put in their lists before the test, where GardeVues can free them.
    ok = VersVueRecord(&lu, &v) && ok;
    reinterpret_cast<VueFichier*>(*f.viewRecords)[i] = lu;
    reinterpret_cast<VueRecord*>(*doc->views)[i] = v;
    if (!ok) {
      // The views read whole stay with the document.
      GardeVues(doc, i, n);
      return false;
    }
  }
  return true;
}

void EcritListeVues(Handle views) {
  const int32_t n = views != nullptr ? IxelGetHandleSize(views) / static_cast<int32_t>(sizeof(VueRecord)) : 0;
  // The count and the loop share the limit that LitListeVues accepts, so a longer list is cut to
  // 1000 views and can still be read back.
  WriteShort(static_cast<int16_t>(std::min<int32_t>(n, kMaxVues)));
  for (int32_t i = 0; i < n && i < kMaxVues; ++i) EcritVue(nullptr, reinterpret_cast<VueRecord*>(*views) + i, nullptr);
}

Handle LitListeVues() {
  const int16_t n = ReadShort();
  if (!CompteAccepte(n, kMaxVues, 60, kLecteur)) return nullptr;
  Handle liste = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(VueRecord)), FourCC("vue "));
  if (liste == nullptr) return nullptr;
  for (int16_t i = 0; i < n; ++i) {
    VueFichier lu{};
    VueRecord v{};
    bool ok = LitVue(&lu);
    ok = VersVueRecord(&lu, &v) && ok;
    // Undo keeps no view as read: this frees the appearance blocks and anything VersVueRecord did
    // not take over.
    LibereVue(&lu);
    reinterpret_cast<VueRecord*>(*liste)[i] = v;
    if (!ok) {
      LibereListeVues(liste);
      return nullptr;
    }
  }
  return liste;
}

void WriteVue(const VueRecord* view) {
  if (view != nullptr) EcritVue(nullptr, view, nullptr);
}

Handle ReadVue() {
  Handle liste = IxelNewHandleClear(static_cast<int32_t>(sizeof(VueRecord)), FourCC("vue "));
  if (liste == nullptr) return nullptr;
  VueFichier lu{};
  VueRecord v{};
  bool ok = LitVue(&lu);
  ok = VersVueRecord(&lu, &v) && ok;
  LibereVue(&lu);
  *reinterpret_cast<VueRecord*>(*liste) = v;
  if (!ok) {
    LibereListeVues(liste);
    return nullptr;
  }
  return liste;
}

void EntretientVuesApresLecture(DocumentPartition* doc) {
  const int16_t n = CountViews(doc);
  RenumeroteIdsVues(doc);
  // The views as read follow the new ids (both lists are in the same order).
  if (NbVuesFichier(doc->fichier.viewRecords) == n)
    for (int16_t i = 0; i < n; ++i)
      reinterpret_cast<VueFichier*>(*doc->fichier.viewRecords)[i].id = reinterpret_cast<VueRecord*>(*doc->views)[i].id;
  PurgeEntreesPorteesVues(doc);
  // The appearance the views keep starts as the score's and the staves' own.
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; i < n && score != nullptr; ++i) {
    VueRecord* v = reinterpret_cast<VueRecord*>(*doc->views) + i;
    SauveApparence(score, &v->appearance);
    for (int16_t k = 0; k < NbEntreesPorteesVue(v); ++k) {
      EntreePorteeVue* e = reinterpret_cast<EntreePorteeVue*>(*v->staffEntries) + k;
      if (PorteeHandle staff = TrouvePorteeParId(doc, e->staffId)) SauveApparencePortee(staff, &e->appearance);
    }
  }
  InitVueGenerale(doc);
  // A damaged or edited index is kept within the list.
  const int16_t index = BorneIndexVue(doc->fichier.viewIndex, CountViews(doc));
  doc->fichier.viewIndex = index;
  // The view mode the file stores for the score (the score is not shown yet).
  if (score != nullptr && (IsVueMode1(score) || (*score)->fichier.viewMode == 1)) {
    // An index of -1 names no view of the list, so no view change is made.
    if (index >= 0) OnViewChange(doc, index, 0);
  } else {
    doc->rememberedView = index;
  }
}

int16_t DebutEcritureVues(DocumentPartition* doc) {
  // The index is worked out before the change to the general view, while currentView still tells
  // which view is shown. With view 2 shown, viewIndex becomes 2, the general view is brought up
  // and 2 is returned for FinEcritureVues.
  const int16_t courante = doc->currentView;
  const bool page = IsVueMode1(doc->currentScore) || courante >= 0;
  doc->fichier.viewIndex = page ? std::max<int16_t>(courante, -1) : doc->rememberedView;
  doc->fichier.viewIndex = BorneIndexVue(doc->fichier.viewIndex, CountViews(doc));
  if (courante >= 0) OnViewChange(doc, -1, 0);
  return courante;
}

void FinEcritureVues(DocumentPartition* doc, int16_t courante) {
  // A value of -1 means DebutEcritureVues changed no view, so there is none to bring back.
  if (courante >= 0) OnViewChange(doc, courante, 0);
}
