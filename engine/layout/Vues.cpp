/*
 * Keeps a document's views and switches between them. The score and the document hold the state of
 * the view being shown; a VueRecord holds the stored state of a view, with its own copies of staff
 * entries, bar table, staff groups and page setup. Changing view stores the live state in the view
 * left, passes the categories that view does not keep to the general view, then loads the new
 * view, taking what it does not keep from the general one. The general view lives in the document
 * and has index -1; the others are records packed in the `views` block, so a pointer into it is
 * good until the block is resized. Staff entries refer to staves by id, while staff groups refer
 * to them by index and must follow each insertion, move or deletion.
 */
#include "engine/layout/Vues.h"

#include <cstring>
#include <string>

#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/PageLayout.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/Partition.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/StringLists.h"

namespace {

constexpr int16_t kListeNomsVues = 1114;
constexpr int16_t kMenuVues = 1012;
constexpr int16_t kMessageNomVue = 590;
constexpr int16_t kPremierItemVue = 7;    // first view name of menu 1012

// Each default does nothing, so the calls through gRappels need no null test before a module has
// installed its own.
const RappelsVues kDefauts = {
    .supprimeContenuVue = [](DocumentPartition*, int32_t) {},
    .dessineTextesCaches = [](DocumentPartition*, PorteeHandle, PorteeHandle, const Rect*, int32_t, int32_t,
                              int32_t) {},
    .hauteursParoles = [](PorteeHandle) {},
    .majTitreFenetre = [](DocumentPartition*) {},
    .reformeLiaisons = [](DocumentPartition*) {},
    .dialogueVues = [](DocumentPartition*) {},
};
// Stays across resets: installed once by the shell.
RappelsVues gRappels = kDefauts;

// The blocks carry no count: the number of records is the block's size divided by one of these
// sizes, so a resize is also what changes the count.
constexpr int32_t kTailleVue = static_cast<int32_t>(sizeof(VueRecord));
constexpr int32_t kTailleEntree = static_cast<int32_t>(sizeof(EntreePorteeVue));
constexpr int32_t kTailleMesure = static_cast<int32_t>(sizeof(MesureRecord));
constexpr int32_t kTailleGroupe = static_cast<int32_t>(sizeof(GroupePortees));

// Points straight into the block. Fetch it again after anything that resizes or replaces the list.
VueRecord* Vues(Handle list) { return list ? reinterpret_cast<VueRecord*>(*list) : nullptr; }

EntreePorteeVue* Entrees(const VueRecord* v) {
  return v && v->staffEntries ? reinterpret_cast<EntreePorteeVue*>(*v->staffEntries) : nullptr;
}

PartitionHandle Score(DocumentPartition* doc) { return doc ? doc->currentScore : nullptr; }

int16_t NbPortees(PartitionHandle score) {
  return score && *score && (*score)->staves ? (*score)->staffCount : 0;
}

// The flag of category k (0 to 7, in the order of the record).
uint8_t Garde(const VueRecord* v, int16_t k) {
  // A category outside the list counts as not kept, which sends RestaureCategories to the general
  // view.
  switch (k) {
    case CategorieVuePage: return v->SpecificPageSetup;
    case CategorieVueGraveur: return v->SpecificEngraver;
    case CategorieVueApparence: return v->SpecificScoreAppearance;
    case CategorieVuePositions: return v->SpecificFinePosition;
    case CategorieVuePortees: return v->SpecificStaffAppearance;
    case CategorieVueConcert: return v->SpecificConcertMode;
    case CategorieVueGroupes: return v->SpecificPartGroup;
    case CategorieVueTitres: return v->ownTitles;
    default: return 0;
  }
}

void GardeTout(VueRecord* v) {
  v->SpecificPageSetup = v->SpecificEngraver = v->SpecificScoreAppearance = 1;
  v->SpecificFinePosition = v->SpecificStaffAppearance = v->SpecificConcertMode = 1;
  v->SpecificPartGroup = v->ownTitles = 1;
}

void Copie(char* out, int32_t size, const char* text) {
  if (out == nullptr || size <= 0) return;
  // Cuts the text to size - 1 bytes and always ends it: with size 4, "abcdef" becomes "abc".
  size_t n = strnlen(text, static_cast<size_t>(size - 1));
  std::memcpy(out, text, n);
  out[n] = 0;
}

Handle Remplace(Handle old, Handle copy) {
  // The old block goes even when the copy is null, so a failed copy leaves the field null. The
  // copy is made while the arguments are evaluated, before the old block is freed, and the two
  // must be different blocks.
  IxelDisposeHandle(old);
  return copy;
}

// The document's main page setup (the first record of its page setups).
int32_t TaillePage(DocumentPartition* doc) {
  Handle h = doc->fichier.pageSetups;
  return h ? IxelGetHandleSize(h) / kNbReglagesPage : 0;
}

void SauvePage(DocumentPartition* doc, VueRecord* v) {
  // Stores the first page setup record alone. A document without page setups leaves the view with
  // none, and its earlier block is freed.
  int32_t taille = TaillePage(doc);
  Handle copie = taille > 0 ? IxelNewHandle(taille, FourCC("pgst")) : nullptr;
  if (copie) BlockMove(*doc->fichier.pageSetups, *copie, taille);
  v->pageSetup = Remplace(v->pageSetup, copie);
}

void RestaurePage(DocumentPartition* doc, const VueRecord* v) {
  int32_t taille = TaillePage(doc);
  // The block is copied back just when its size is that of one record of the document; otherwise
  // the document keeps its page setup.
  if (v->pageSetup && taille > 0 && IxelGetHandleSize(v->pageSetup) == taille)
    BlockMove(*v->pageSetup, *doc->fichier.pageSetups, taille);
}

}  // namespace

// Least form: the model has no appearance blocks yet: the score appearance a view keeps is the
//   score's display flags, staff colours and ambitus settings, the staff appearance the staff's two
//   names, text styles, display options and bar numbering.
void SauveApparence(PartitionHandle score, ApparencePartition* a) {
  // Must cover the same fields as RestaureApparence: a field restored but not saved here would
  // overwrite the score with a stale value.
  const PartitionRecord& p = **score;
  a->displayFlags = p.displayFlags;
  a->couleursSuperposees = p.couleursSuperposees;
  // The array is copied by the size of the destination, here and in the restore, so both records
  // must declare it with the same length.
  std::memcpy(a->couleursPortees, p.couleursPortees, sizeof a->couleursPortees);
  a->ambitusEnabled = p.fichier.IsAmbitusEnabled;
  a->ambitusWidth = p.ambitusWidth;
  a->ambitusLineStyle = p.ambitusLineStyle;
  a->ambitusLineThickness = p.ambitusLineThickness;
  a->ambitusHalfGap = p.ambitusHalfGap;
}

// Least form: the model has no appearance blocks yet: the score appearance a view keeps is the
//   score's display flags, staff colours and ambitus settings, the staff appearance the staff's two
//   names, text styles, display options and bar numbering.
void RestaureApparence(PartitionHandle score, const ApparencePartition* a) {
  PartitionRecord& p = **score;
  p.displayFlags = a->displayFlags;
  p.couleursSuperposees = a->couleursSuperposees;
  std::memcpy(p.couleursPortees, a->couleursPortees, sizeof p.couleursPortees);
  p.fichier.IsAmbitusEnabled = a->ambitusEnabled;
  p.ambitusWidth = a->ambitusWidth;
  p.ambitusLineStyle = a->ambitusLineStyle;
  p.ambitusLineThickness = a->ambitusLineThickness;
  p.ambitusHalfGap = a->ambitusHalfGap;
}

// Least form: the model has no appearance blocks yet: the score appearance a view keeps is the
//   score's display flags, staff colours and ambitus settings, the staff appearance the staff's two
//   names, text styles, display options and bar numbering.
void SauveApparencePortee(PorteeHandle staff, ApparencePortee* a) {
  const PorteeRecord& s = **staff;
  // Fixed-size copies of whole arrays: the bytes after a name's end are carried along too.
  std::memcpy(a->name, s.name, sizeof a->name);
  std::memcpy(a->shortName, s.shortName, sizeof a->shortName);
  std::memcpy(a->textStyles, s.textStyles, sizeof a->textStyles);
  a->displayOptions = s.displayOptions;
  a->barNumbering = s.barNumbering;
}

// Least form: the model has no appearance blocks yet: the score appearance a view keeps is the
//   score's display flags, staff colours and ambitus settings, the staff appearance the staff's two
//   names, text styles, display options and bar numbering.
void RestaureApparencePortee(PorteeHandle staff, const ApparencePortee* a) {
  PorteeRecord& s = **staff;
  std::memcpy(s.name, a->name, sizeof s.name);
  // Ends the name whatever the stored bytes are, so that a full array is still a valid string. The
  // short name gets the same treatment.
  s.name[sizeof s.name - 1] = 0;
  std::memcpy(s.shortName, a->shortName, sizeof s.shortName);
  s.shortName[sizeof s.shortName - 1] = 0;
  std::memcpy(s.textStyles, a->textStyles, sizeof s.textStyles);
  s.displayOptions = a->displayOptions;
  s.barNumbering = a->barNumbering;
}

namespace {

void SauveTitres(DocumentPartition* doc, VueRecord* v) {
  std::memcpy(v->titles, doc->fichier.titles, sizeof v->titles);
}

// The entry of the staff whose id is id in v, -1 when none.
int16_t EntreeParId(const VueRecord* v, int32_t id) {
  const EntreePorteeVue* e = Entrees(v);
  int16_t n = NbEntreesPorteesVue(v);
  // An id of 0 stands for no id and finds nothing, so staves not yet numbered are not confused
  // with each other.
  for (int16_t i = 0; id != 0 && i < n; ++i)
    if (e[i].staffId == id) return i;
  return -1;
}

// Runs pas(index, last) on the first and the last staff index of every staves group of the
// general view and of every view.
template <typename F>
void PourChaqueGroupeVue(DocumentPartition* doc, F pas) {
  // `pas` gets a reference into the block and changes the index in place, so it must not resize or
  // free the groups. The score's own live groups are not visited.
  if (doc == nullptr) return;
  auto groupes = [&](VueRecord* v) {
    if (v->staffGroups == nullptr) return;
    int32_t n = IxelGetHandleSize(v->staffGroups) / kTailleGroupe;
    GroupePortees* g = reinterpret_cast<GroupePortees*>(*v->staffGroups);
    for (int32_t i = 0; i < n; ++i) {
      pas(g[i].StaffBegin, false);
      pas(g[i].StaffEnd, true);
    }
  };
  groupes(&doc->generalView);
  int16_t n = CountViews(doc);
  for (int16_t i = 0; i < n; ++i) groupes(Vues(doc->views) + i);
}

// Staff entries are made for group heads; the other staves of a group follow their head.
bool EstTete(PorteeHandle staff) { return GetTeteGroupePortee(staff) == staff; }

}  // namespace

void InstalleRappelsVues(const RappelsVues& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
TableHooks TableRappelsVues() { return {"RappelsVues", &gRappels, &kDefauts, sizeof(RappelsVues)}; }

// ---- Identity and lookup

int16_t GetCurrentViewIndex(DocumentPartition* doc) { return doc ? doc->currentView : -1; }

int16_t NbVuesListe(Handle list) {
  return list ? static_cast<int16_t>(IxelGetHandleSize(list) / kTailleVue) : 0;
}

int16_t CountViews(DocumentPartition* doc) { return doc ? NbVuesListe(doc->views) : 0; }

VueRecord* GetViewRecord(DocumentPartition* doc, int16_t n) {
  if (doc == nullptr) return nullptr;
  // An index outside the list (-1, -2 or past the end) gives the general view, so callers for whom
  // that would be wrong test the index first.
  if (n < 0 || n >= CountViews(doc)) return &doc->generalView;
  return Vues(doc->views) + n;
}

VueRecord* GetVueCourante(DocumentPartition* doc) { return doc ? GetViewRecord(doc, doc->currentView) : nullptr; }

int32_t GetIdVueCourante(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentView < 0) return 0;
  return GetViewRecord(doc, doc->currentView)->id;
}

int16_t GetIndexVueParId(DocumentPartition* doc, int32_t id) {
  // -1 is the general view and -2 means not found. In a document without views every id other than
  // -1 gives -2.
  if (id == -1) return -1;
  if (doc == nullptr || CountViews(doc) == 0) return -2;
  if (id == doc->generalView.id) return -1;
  int16_t n = CountViews(doc);
  for (int16_t i = 0; i < n; ++i)
    if (Vues(doc->views)[i].id == id) return i;
  return -2;
}

bool IsVueCouranteParId(DocumentPartition* doc, int32_t id) {
  return doc != nullptr && GetIndexVueParId(doc, id) == doc->currentView;
}

int32_t RenumeroteIdsVues(DocumentPartition* doc) {
  if (doc == nullptr) return 0;
  // Repeated ids, and those equal to the general view's, are set to 0, then every 0 gets a new
  // number above the highest one kept. With general id 5 and views 5, 7, 7 the result is 8, 7, 9,
  // and 9 is returned.
  int32_t haut = doc->generalView.id > 0 ? doc->generalView.id : 0;
  int16_t n = CountViews(doc);
  VueRecord* v = Vues(doc->views);
  for (int16_t i = 0; i < n; ++i) {
    if (v[i].id == doc->generalView.id) v[i].id = 0;
    for (int16_t j = static_cast<int16_t>(i + 1); j < n; ++j)
      if (v[i].id != 0 && v[j].id == v[i].id) v[j].id = 0;
    if (v[i].id > haut) haut = v[i].id;
  }
  // A second pass, because the highest id is known once all views have been read; numbering
  // earlier could take an id that a later view holds.
  for (int16_t i = 0; i < n; ++i)
    if (v[i].id == 0) v[i].id = ++haut;
  if (doc->idCounter < haut) doc->idCounter = haut;  // later ids stay unique
  return haut;
}

PorteeHandle TrouvePorteeParId(DocumentPartition* doc, int32_t id) {
  PartitionHandle score = Score(doc);
  for (int16_t i = 0; id != 0 && i < NbPortees(score); ++i)
    if ((*(*score)->staves[i])->id == id) return (*score)->staves[i];
  return nullptr;
}

// ---- Names and choice

void GetNomVueStandard(int16_t n, char* out, int32_t size) {
  // The buffer is sized for the string list call, and Copie then cuts the text to the caller's
  // size.
  char texte[766] = "";  // GetIndStringUTF8's size
  GetIndStringUTF8(texte, kListeNomsVues, n);
  Copie(out, size, texte);
}

void GetNomVue(DocumentPartition* doc, int32_t id, char* out, int32_t size) {
  // Ids 0 to -3 name standard choices and not views of the list; 1 - id is their place in the
  // string list, so -2 reads string 3.
  if (id <= 0 && id >= -3) {
    GetNomVueStandard(static_cast<int16_t>(1 - id), out, size);
    return;
  }
  int16_t i = GetIndexVueParId(doc, id);
  Copie(out, size, i >= 0 ? Vues(doc->views)[i].name : "???");
}

namespace {

// Appends an item whose text is taken as it stands (no menu metacharacters).
void AjouteItem(MenuRef menu, const char* text) {
  AppendMenuItemTextUTF8(menu, " ");
  SetMenuItemTextUTF8(menu, CountMenuItems(menu), text);
}

// The length is bounded by the array, in case the name fills it without a final zero.
std::string NomVue(const VueRecord* v) { return std::string(v->name, strnlen(v->name, sizeof v->name)); }

}  // namespace

int32_t ChoisitVueMenu(DocumentPartition* doc, int32_t currentId) {
  MenuRef menu = NewMenu(kMenuChoixVue, "");
  if (menu == nullptr) return currentId;
  // Items 1 to 4 stand for the ids 0, -1, -2 and -3, and the document's views follow from item 5.
  for (int16_t k = 0; k < 4; ++k) {
    char nom[256];
    GetNomVueStandard(static_cast<int16_t>(k + 1), nom, sizeof nom);
    AjouteItem(menu, nom);
    if (currentId == -k) CheckItem(menu, static_cast<int16_t>(k + 1), true);
  }
  int16_t n = CountViews(doc);
  for (int16_t i = 0; i < n; ++i) {
    const VueRecord* v = Vues(doc->views) + i;
    AjouteItem(menu, NomVue(v).c_str());
    if (v->id == currentId) CheckItem(menu, static_cast<int16_t>(i + 5), true);
  }
  Point souris{};
  GetMouse(&souris);
  int32_t choix = PopUpMenuSelect(menu, souris.v, souris.h, 1);
  DisposeMenu(menu);
  // The item number is in the low half of the result. Choosing nothing gives item 0, which falls
  // through to returning currentId.
  int16_t item = static_cast<int16_t>(choix & 0xFFFF);
  // The inverse of the order above: item 3 gives id -2.
  if (item >= 1 && item <= 4) return 1 - item;
  if (item >= 5 && item - 5 < n) return Vues(doc->views)[item - 5].id;
  return currentId;
}

// ---- Lists and records

void LibereEntreesPorteesVue(VueRecord* v) {
  if (v == nullptr) return;
  EntreePorteeVue* e = Entrees(v);
  int16_t n = NbEntreesPorteesVue(v);
  // Each entry owns its fine positions, which have to be freed while the entries can still be
  // read.
  for (int16_t i = 0; i < n; ++i) e[i].finePositions = IxelDisposeHandle(e[i].finePositions);
  v->staffEntries = IxelDisposeHandle(v->staffEntries);
}

void LibereTableMesuresVue(VueRecord* v) {
  if (v == nullptr) return;
  v->barTable = IxelDisposeHandle(v->barTable);
}

void LibereGroupesVue(VueRecord* v) {
  if (v == nullptr) return;
  v->staffGroups = IxelDisposeHandle(v->staffGroups);
}

// Frees the blocks a record owns and leaves the record itself, which may sit in the document or
// inside a list.
void LibereContenuVue(VueRecord* v) {
  if (v == nullptr) return;
  LibereEntreesPorteesVue(v);
  LibereTableMesuresVue(v);
  LibereGroupesVue(v);
  v->pageSetup = IxelDisposeHandle(v->pageSetup);
}

// As GetViewRecord decides, an index outside the list empties the general view.
void LibereContenuVueIndex(DocumentPartition* doc, int16_t n) { LibereContenuVue(GetViewRecord(doc, n)); }

void SupprimeVueListe(Handle list, int16_t n) {
  int16_t count = NbVuesListe(list);
  if (n < 0 || n >= count) return;
  VueRecord* v = Vues(list);
  // The record's blocks go first, since the shift below overwrites their handles. Deleting view 1
  // of 4 then moves two records down. The document's current index is left to the caller.
  LibereContenuVue(v + n);
  BlockMove(v + n + 1, v + n, (count - n - 1) * kTailleVue);
  IxelSetHandleSize(list, (count - 1) * kTailleVue);
}

void SupprimeContenuVue(DocumentPartition* doc, int32_t id) {
  // An id of 0 would name every view's objects.
  if (doc != nullptr && id != 0) gRappels.supprimeContenuVue(doc, id);
}

void SupprimeVue(DocumentPartition* doc, int16_t n) {
  if (doc == nullptr || n < 0 || n >= CountViews(doc)) return;
  // Comes first because the id is read from the record that the next call removes.
  SupprimeContenuVue(doc, Vues(doc->views)[n].id);
  SupprimeVueListe(doc->views, n);
}

void LibereListeVues(Handle list) {
  int16_t n = NbVuesListe(list);
  // The list itself goes after the contents of its records; the caller's handle is dead afterwards
  // and has to be cleared.
  for (int16_t i = 0; i < n; ++i) LibereContenuVue(Vues(list) + i);
  IxelDisposeHandle(list);
}

// The general view's blocks go too: the document is being freed.
void LibereVuesDocument(DocumentPartition* doc) {
  if (doc == nullptr) return;
  LibereContenuVue(&doc->generalView);
  LibereListeVues(doc->views);
  // With no list the number of views is 0, and the index -2 matches neither the general view nor a
  // listed one, so the next view change does not try to save into it.
  doc->views = nullptr;
  doc->currentView = -2;
}

// For a record that was just copied byte by byte and still shares its handles with the source:
// each is replaced by a copy of its own. Without this, freeing one record would leave the other
// with dead handles.
void DupliqueContenuVue(VueRecord* v) {
  if (v == nullptr) return;
  if (v->staffEntries) {
    Handle copie = IxelHandToHand(v->staffEntries, FourCC("dtp2"));
    v->staffEntries = copie;
    EntreePorteeVue* e = Entrees(v);
    int16_t n = NbEntreesPorteesVue(v);
    // The copied entries still hold the source's fine positions, so these are copied one level
    // deeper. If the entries could not be copied, the count is 0 and the loop does nothing.
    for (int16_t i = 0; i < n; ++i) e[i].finePositions = IxelHandToHand(e[i].finePositions, FourCC("dtp1"));
  }
  v->barTable = IxelHandToHand(v->barTable, FourCC("DVue"));
  if (v->barTable == nullptr) v->barCount = 0;
  v->staffGroups = IxelHandToHand(v->staffGroups, FourCC("DVu2"));
  v->pageSetup = IxelHandToHand(v->pageSetup, FourCC("pgst"));
}

Handle CopieListeVues(Handle list) {
  // A missing list is copied as an empty one, not as null.
  if (list == nullptr) return IxelNewHandle(0, FourCC("vues"));
  Handle copie = IxelHandToHand(list, FourCC("DVs1"));
  int16_t n = NbVuesListe(copie);
  for (int16_t i = 0; i < n; ++i) DupliqueContenuVue(Vues(copie) + i);
  return copie;
}

Handle DupliqueListeVues(DocumentPartition* doc) { return doc ? CopieListeVues(doc->views) : nullptr; }

// ---- Staff entries

int16_t NbEntreesPorteesVue(const VueRecord* v) {
  if (v == nullptr || v->staffEntries == nullptr) return 0;
  return static_cast<int16_t>(IxelGetHandleSize(v->staffEntries) / kTailleEntree);
}

int16_t NbEntreesPorteesVueIndex(DocumentPartition* doc, int16_t n) {
  return NbEntreesPorteesVue(GetViewRecord(doc, n));
}

void AjouteEntreePorteeVue(DocumentPartition* doc, int16_t n, PorteeHandle staff) {
  VueRecord* v = GetViewRecord(doc, n);
  if (v == nullptr || staff == nullptr) return;
  if (v->staffEntries == nullptr) v->staffEntries = IxelNewHandleClear(0, FourCC("tvue"));
  if (v->staffEntries == nullptr) return;
  int16_t count = NbEntreesPorteesVue(v);
  IxelSetHandleSize(v->staffEntries, (count + 1) * kTailleEntree);
  // The count is read back from the block's size: if it has not grown, memory ran out and the list
  // stays as it was.
  if (NbEntreesPorteesVue(v) != count + 1) return;
  // The entry finds its staff by id, so a staff without one is numbered here.
  if ((*staff)->id == 0) (*staff)->id = NouvelIdDocument(doc);
  // Taken after the resize, which may have moved the block. The new room is cleared before it is
  // filled.
  EntreePorteeVue& e = Entrees(v)[count];
  std::memset(&e, 0, sizeof e);
  e.staffId = (*staff)->id;
  // The entry gets its own copy of the staff's event table, so later edits to the staff do not
  // reach the stored view.
  e.finePositions = IxelHandToHand((*staff)->eventTable, FourCC("apdv"));
  SauveApparencePortee(staff, &e.appearance);
}

void TrieEntreesPorteesVue(DocumentPartition* doc, int16_t n) {
  VueRecord* v = GetViewRecord(doc, n);
  int16_t count = NbEntreesPorteesVue(v);
  if (count < 2) return;
  PartitionHandle score = Score(doc);
  // The sort key is the staff's present index in the score, or -1 when its id is no longer found.
  auto place = [&](const EntreePorteeVue& e) {
    PorteeHandle s = TrouvePorteeParId(doc, e.staffId);
    return s ? GetIndexPortee(score, s) : int16_t{-1};
  };
  // An insertion sort: entries of missing staves compare equal to every other.
  EntreePorteeVue* e = Entrees(v);
  // Staves at 2, 0, 1 come out as 0, 1, 2. An entry of a missing staff neither moves nor lets
  // others pass: 2, missing, 0 stays as it is. The entries are moved whole, so each handle keeps a
  // single owner.
  for (int16_t i = 1; i < count; ++i) {
    EntreePorteeVue courante = e[i];
    int16_t p = place(courante);
    int16_t j = i;
    while (j > 0 && p >= 0) {
      int16_t q = place(e[j - 1]);
      if (q < 0 || q <= p) break;
      e[j] = e[j - 1];
      --j;
    }
    e[j] = courante;
  }
}

bool SupprimeEntreePorteeVue(VueRecord* v, int16_t i) {
  int16_t count = NbEntreesPorteesVue(v);
  // An index of -1 is allowed and does nothing, so the result of EntreeParId can be passed
  // straight in.
  if (i < 0 || i >= count) return false;
  EntreePorteeVue* e = Entrees(v);
  IxelDisposeHandle(e[i].finePositions);
  BlockMove(e + i + 1, e + i, (count - i - 1) * kTailleEntree);
  IxelSetHandleSize(v->staffEntries, (count - 1) * kTailleEntree);
  // True when the entry removed was the last one, which leaves the view without staves.
  return count == 1;
}

bool SupprimeEntreePorteeVueIndex(DocumentPartition* doc, int16_t n, int16_t i) {
  return SupprimeEntreePorteeVue(GetViewRecord(doc, n), i);
}

int16_t TrouveEntreePorteeVue(DocumentPartition* doc, int16_t n, PorteeHandle staff) {
  VueRecord* v = GetViewRecord(doc, n);
  // An index past the list is refused here, because GetViewRecord would answer with the general
  // view.
  if (v == nullptr || staff == nullptr || n >= CountViews(doc)) return -1;
  // The entries name group heads, so any other staff is looked up through its head.
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr) tete = staff;
  // In a document without views the general view may have no entries: the score then decides, and
  // the result is the staff's index and not an entry's. It serves as a test for being at least 0.
  if (n < 0 && NbEntreesPorteesVue(v) == 0) {
    if (n != -1 || CountViews(doc) != 0) return -1;
    PartitionHandle score = (*staff)->score;
    int16_t i = GetIndexPortee(score, staff);
    return IsPorteeAffichee(score, i) ? i : int16_t{-1};
  }
  return EntreeParId(v, (*tete)->id);
}

int16_t TrouveEntreePartieVue(DocumentPartition* doc, PorteeHandle part) {
  return TrouveEntreePorteeVue(doc, GetCurrentViewIndex(doc), part);
}

bool IsPartieDansVue(DocumentPartition* doc, PorteeHandle part) { return TrouveEntreePartieVue(doc, part) >= 0; }

void AppliqueEntreesPorteesVue(DocumentPartition* doc, int16_t n) {
  VueRecord* v = GetViewRecord(doc, n);
  PartitionHandle score = Score(doc);
  if (v == nullptr || v->staffEntries == nullptr || score == nullptr) return;
  // The layout is recomputed only when a staff changes (views that share it keep it).
  bool change = false;
  auto montre = [&](PorteeHandle staff, bool shown) {
    // Compared before the staff is changed, so that a view showing the same staves does not cost a
    // new layout.
    if (((*staff)->hidden == 0) != shown) change = true;
    SetPorteeAffichee(staff, shown ? 1 : 0);
  };
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (!EstTete(staff)) {
      // A staff that is not a head takes the state of the one before it, already set in this pass;
      // the loop therefore has to run upwards.
      if (i > 0) montre(staff, (*(*score)->staves[i - 1])->hidden == 0);
      continue;
    }
    int16_t k = EntreeParId(v, (*staff)->id);
    // A staff without an entry is hidden, and its positions and appearance are left alone.
    montre(staff, k >= 0);
    if (k < 0) continue;
    const EntreePorteeVue& e = Entrees(v)[k];
    // The staff receives a copy, since the view keeps its own block for the next time it is shown.
    if (v->SpecificFinePosition) {
      (*staff)->eventTable = Remplace((*staff)->eventTable, IxelHandToHand(e.finePositions, FourCC("avp1")));
      change = true;
    }
    if (v->SpecificStaffAppearance) {
      // A local copy, so that nothing below reads the entry through a pointer into the block.
      ApparencePortee a = Entrees(v)[k].appearance;
      RestaureApparencePortee(staff, &a);
      gRappels.hauteursParoles(staff);
      change = true;
    }
  }
  if (!change) return;
  Observateurs().lignesParolesACompter(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
}

void ConstruitEntreesPorteesVue(DocumentPartition* doc, int16_t n) {
  VueRecord* v = GetViewRecord(doc, n);
  if (v == nullptr) return;
  // The old entries are thrown away and rebuilt from the staves now visible, with their present
  // positions and appearance. The score must therefore be showing the view in question.
  LibereEntreesPorteesVue(v);
  v->staffEntries = IxelNewHandleClear(0, FourCC("tvue"));
  PartitionHandle score = Score(doc);
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (EstTete(staff) && IsPorteeVisibleDansVue(score, staff)) AjouteEntreePorteeVue(doc, n, staff);
  }
}

VueRecord* AjoutePorteeVueDefaut(PartitionHandle score, PorteeHandle staff) {
  DocumentPartition* doc = score != nullptr && *score != nullptr ? (*score)->document : nullptr;
  if (doc == nullptr || staff == nullptr) return nullptr;
  const int16_t n = doc->currentView;
  ConstruitEntreesPorteesVue(doc, n);
  // A staff added while a listed view is shown is also given to the general view, unless it has it
  // already.
  if (n >= 0 && TrouveEntreePorteeVue(doc, -1, staff) < 0) AjouteEntreePorteeVue(doc, -1, staff);
  return GetViewRecord(doc, n);
}

bool RetirePorteeDesVues(PartitionHandle score, int16_t index) {
  DocumentPartition* doc = score && *score ? (*score)->document : nullptr;
  if (doc == nullptr || index < 0 || index >= NbPortees(score)) return false;
  // The id is read through the staff's index, so the call has to come before the staff leaves the
  // score.
  int32_t id = (*(*score)->staves[index])->id;
  SupprimeEntreePorteeVue(&doc->generalView, EntreeParId(&doc->generalView, id));
  bool videe = false;
  int16_t n = CountViews(doc);
  for (int16_t i = 0; i < n; ++i) {
    VueRecord* v = Vues(doc->views) + i;
    if (SupprimeEntreePorteeVue(v, EntreeParId(v, id))) videe = true;
  }
  // Tells that a listed view has lost its last staff; the general view does not count.
  return videe;
}

void PurgeEntreesPorteesVues(DocumentPartition* doc) {
  int16_t n = CountViews(doc);
  for (int16_t i = 0; i < n; ++i) {
    VueRecord* v = Vues(doc->views) + i;
    // Runs backwards, because a removal shifts the entries after it and a forward loop would skip
    // one.
    for (int16_t k = static_cast<int16_t>(NbEntreesPorteesVue(v) - 1); k >= 0; --k)
      if (TrouvePorteeParId(doc, Entrees(v)[k].staffId) == nullptr) SupprimeEntreePorteeVue(v, k);
  }
}

bool ExisteVueSansPortee(DocumentPartition* doc) {
  int16_t n = CountViews(doc);
  for (int16_t i = 0; i < n; ++i)
    if (NbEntreesPorteesVue(Vues(doc->views) + i) == 0) return true;
  return false;
}

void SupprimeVuesSansPortee(DocumentPartition* doc) {
  if (doc == nullptr) return;
  // From the last view to the first, so that the indexes still to be visited stay valid. With view
  // 3 shown, removing view 1 makes the current index 2; removing view 0 while it is shown gives
  // -1, the general view.
  for (int16_t i = static_cast<int16_t>(CountViews(doc) - 1); i >= 0; --i) {
    if (NbEntreesPorteesVue(Vues(doc->views) + i) != 0) continue;
    SupprimeVue(doc, i);
    // The current index also moves down when an earlier view goes, so that it keeps naming
    // the view shown.
    if (doc->currentView >= i) --doc->currentView;
  }
  gRappels.majTitreFenetre(doc);
}

void RecalculeVueCourante(DocumentPartition* doc, int16_t n) {
  VueRecord* v = GetViewRecord(doc, n);
  // A view that has no entry block is left without one and not filled.
  if (v != nullptr && v->staffEntries != nullptr) ConstruitEntreesPorteesVue(doc, n);
}

// ---- State transfer

void SauveTableMesuresVue(DocumentPartition* doc, int16_t n) {
  VueRecord* v = GetViewRecord(doc, n);
  PartitionHandle score = Score(doc);
  if (v == nullptr || score == nullptr) return;
  Handle table = (*score)->measureTables[0];
  v->barTable = Remplace(v->barTable, IxelHandToHand(table, FourCC("pvm1")));
  // The count follows the copy: when there is none it becomes 0, so it never describes a missing
  // table.
  v->barCount = v->barTable ? (*score)->measureTableCount : int16_t{0};
}

void RestaureTableMesuresVue(DocumentPartition* doc, int16_t n) {
  VueRecord* v = GetViewRecord(doc, n);
  PartitionHandle score = Score(doc);
  if (v == nullptr || score == nullptr) return;
  Handle copie = IxelHandToHand(v->barTable, FourCC("apVM"));
  if (v->barTable != nullptr && copie == nullptr) return;  // out of memory: the score keeps its table
  (*score)->measureTables[0] = Remplace((*score)->measureTables[0], copie);
  (*score)->measureTableCount = copie ? v->barCount : int16_t{0};
}

void SynchroniseTablesMesuresVues(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || (*score)->measureTables[0] == nullptr) return;
  // The score's table sets the number of measures for the views not shown, each of which keeps its
  // other settings for the measures it already has.
  int32_t nb = IxelGetHandleSize((*score)->measureTables[0]) / kTailleMesure;
  auto synchronise = [&](VueRecord* v) {
    if (v->barTable == nullptr) v->barTable = IxelNewHandle(0, FourCC("pvm1"));
    if (v->barTable == nullptr) return;
    int32_t avant = IxelGetHandleSize(v->barTable) / kTailleMesure;
    IxelSetHandleSize(v->barTable, nb * kTailleMesure);
    // When the table cannot grow it goes back to its old size and this view is skipped, so its
    // table and count still agree.
    if (IxelGetHandleSize(v->barTable) != nb * kTailleMesure) {
      IxelSetHandleSize(v->barTable, avant * kTailleMesure);
      return;
    }
    // Both addresses are read after the resize, which may have moved the block.
    const MesureRecord* s = reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0]);
    MesureRecord* t = reinterpret_cast<MesureRecord*>(*v->barTable);
    // Measures the view did not have are copied whole. From 10 measures to 12, numbers 10 and 11
    // are copied and the signature step below runs on all 12; when the table shrinks this loop
    // does nothing.
    for (int32_t i = avant; i < nb; ++i) t[i] = s[i];
    // The musical part: the flag after the stretch setting, and the time signature up to the margins.
    for (int32_t i = 0; i < nb; ++i) {
      t[i].IsDisplayedTimeSignature = s[i].IsDisplayedTimeSignature;
      t[i].signature = s[i].signature;
    }
    v->barCount = static_cast<int16_t>(nb);
  };
  // The view being shown is left out, since its table is the score's own and is stored when the
  // view is left.
  if (doc->currentView >= 0) synchronise(&doc->generalView);
  int16_t n = CountViews(doc);
  for (int16_t i = 0; i < n; ++i)
    if (i != doc->currentView) synchronise(Vues(doc->views) + i);
}

void SauveGroupesVue(DocumentPartition* doc, int16_t n) {
  VueRecord* v = GetViewRecord(doc, n);
  PartitionHandle score = Score(doc);
  // A view that does not keep its groups is not touched; the shared groups go to the general view
  // in PartageAvecVueGenerale.
  if (v == nullptr || score == nullptr || !v->SpecificPartGroup) return;
  v->staffGroups = Remplace(v->staffGroups, IxelHandToHand((*score)->staffGroups, FourCC("dPG1")));
}

void RestaureGroupesVue(DocumentPartition* doc, int16_t n) {
  VueRecord* v = GetViewRecord(doc, n);
  PartitionHandle score = Score(doc);
  if (v == nullptr || score == nullptr) return;
  // The score's groups are freed first, then replaced by a copy, so that the view still owns its
  // block.
  LibereGroupesPortees(score);
  (*score)->staffGroups = IxelHandToHand(v->staffGroups, FourCC("avPG"));
}

void VuesPorteeSupprimee(DocumentPartition* doc, int16_t index) {
  // Deleting staff 2 turns a group 2 to 4 into 2 to 3, and a group 0 to 2 into 0 to 1.
  PourChaqueGroupeVue(doc, [&](int16_t& d, bool last) {
    // A first staff above the deleted one, a last staff on or above it, moves down (never below 0).
    if ((d > index || (last && d == index)) && d > 0) --d;
  });
}

void VuesPorteeInseree(DocumentPartition* doc, int16_t index) {
  // Inserting at 2 turns a group 1 to 3 into 1 to 4, and a group 2 to 3 into 3 to 4.
  PourChaqueGroupeVue(doc, [&](int16_t& d, bool) {
    if (d >= index) ++d;
  });
}

void VuesPorteeDeplacee(DocumentPartition* doc, int16_t from, int16_t to) {
  // Each index is treated as if the staff were taken out and then put in at `to`, which is thus
  // its index after the move. From 1 to 3: 1 becomes 3, 2 becomes 1, 3 becomes 2, and 4 stays.
  PourChaqueGroupeVue(doc, [&](int16_t& d, bool) {
    if (d == from) {
      d = to;
      return;
    }
    int16_t e = d > from ? static_cast<int16_t>(d - 1) : d;
    d = e >= to ? static_cast<int16_t>(e + 1) : e;
  });
}

void SauveVue(DocumentPartition* doc, int16_t n) {
  VueRecord* v = GetViewRecord(doc, n);
  PartitionHandle score = Score(doc);
  if (v == nullptr) return;
  // Stores the live state whichever categories the view keeps, apart from the groups, which are
  // tested in SauveGroupesVue. What is not kept is simply not read back by RestaureCategories.
  SauvePage(doc, v);
  if (score != nullptr) {
    v->engraver = (*score)->engraverSettings;
    SauveApparence(score, &v->appearance);
    v->concertMode = (*score)->fichier.soundingPitch;
  }
  ConstruitEntreesPorteesVue(doc, n);
  SauveTableMesuresVue(doc, n);
  SauveGroupesVue(doc, n);
  SauveTitres(doc, v);
}

namespace {

// A real view that keeps only some categories: the others are the shared state, which goes
// to the general view.
void PartageAvecVueGenerale(DocumentPartition* doc, const VueRecord* v) {
  VueRecord* g = &doc->generalView;
  PartitionHandle score = Score(doc);
  // The page setup goes to the general view; its bar table stays as it is (the restore
  // takes the table from the general view, so bar widths edited in the view stay there).
  if (!v->SpecificPageSetup) SauvePage(doc, g);
  if (score != nullptr) {
    if (!v->SpecificEngraver) g->engraver = (*score)->engraverSettings;
    if (!v->SpecificScoreAppearance) SauveApparence(score, &g->appearance);
    if (!v->SpecificConcertMode) g->concertMode = (*score)->fichier.soundingPitch;
    for (int16_t i = 0; i < NbPortees(score); ++i) {
      PorteeHandle staff = (*score)->staves[i];
      // Just the group heads that the general view also lists are updated; a staff shown by this
      // view alone has no entry there.
      int16_t k = EstTete(staff) ? EntreeParId(g, (*staff)->id) : int16_t{-1};
      if (k < 0) continue;
      EntreePorteeVue& e = Entrees(g)[k];
      if (!v->SpecificFinePosition)
        e.finePositions = Remplace(e.finePositions, IxelHandToHand((*staff)->eventTable, FourCC("apdv")));
      if (!v->SpecificStaffAppearance) SauveApparencePortee(staff, &Entrees(g)[k].appearance);
    }
    if (!v->SpecificPartGroup && g->SpecificPartGroup)
      g->staffGroups = Remplace(g->staffGroups, IxelHandToHand((*score)->staffGroups, FourCC("dPG1")));
  }
  if (!v->ownTitles) SauveTitres(doc, g);
}

// Category by category from the view when it keeps it, else from the general view; a category
// the general view does not keep either stays as it is.
void RestaureCategories(DocumentPartition* doc, int16_t n) {
  VueRecord* g = &doc->generalView;
  const VueRecord* v = GetViewRecord(doc, n);
  PartitionHandle score = Score(doc);
  // Chooses the record a category is read from. A view that keeps its titles but not its page
  // setup gives the titles itself and takes the page from the general view; null means the live
  // state stays.
  auto source = [&](int16_t k) -> const VueRecord* {
    if (n >= 0 && Garde(v, k)) return v;
    return Garde(g, k) ? g : nullptr;
  };
  // The bar table travels with the page setup. Once it is replaced, the measures have to be
  // numbered again and the layout invalidated.
  if (const VueRecord* s = source(CategorieVuePage)) {
    RestaurePage(doc, s);
    // A view that never stored a bar table leaves the score's.
    if (score != nullptr && s->barTable != nullptr) {
      RestaureTableMesuresVue(doc, s == g ? int16_t{-1} : n);
      RenumeroteMesures(score);
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
    }
  }
  if (score != nullptr) {
    if (const VueRecord* s = source(CategorieVueGraveur)) (*score)->engraverSettings = s->engraver;
    if (const VueRecord* s = source(CategorieVueApparence)) RestaureApparence(score, &s->appearance);
    if (const VueRecord* s = source(CategorieVueConcert)) (*score)->fichier.soundingPitch = s->concertMode;
    // RestaureGroupesVue takes an index, so the chosen record is turned back into -1 or n.
    if (source(CategorieVueGroupes) != nullptr) RestaureGroupesVue(doc, source(CategorieVueGroupes) == g ? -1 : n);
  }
  if (const VueRecord* s = source(CategorieVueTitres)) std::memcpy(doc->fichier.titles, s->titles, sizeof s->titles);
}

}  // namespace

void OnViewChange(DocumentPartition* doc, int16_t n, int16_t refresh) {
  if (doc == nullptr) return;
  int16_t courante = doc->currentView;
  // An index past the last view means the general view, which is what lets the menu step beyond
  // the end.
  if (n >= CountViews(doc)) n = -1;
  // Showing the view already shown, without a refresh, changes nothing (and keeps the layout).
  if (n == courante && !refresh) return;
  PartitionHandle score = Score(doc);
  // Holds back updates until finBlocageMaj at the end of the function; no return may come between
  // the two.
  if (score != nullptr) Observateurs().debutBlocageMaj(score);
  // Without views the general view is the only state: saving it only to restore it would
  // change nothing.
  bool vues = CountViews(doc) > 0;
  // Has to run while the score still shows the view being left. An index of -2 names no view and
  // is not saved.
  if (vues && courante >= -1) SauveVue(doc, courante);
  if (courante >= 0 && courante < CountViews(doc)) PartageAvecVueGenerale(doc, GetViewRecord(doc, courante));
  doc->currentView = n;
  if (vues) {
    // The staves come first, with their positions and appearance, then the remaining categories.
    AppliqueEntreesPorteesVue(doc, n);
    RestaureCategories(doc, n);
  }
  if (score != nullptr) Observateurs().lectureARafraichir(score);
  // Without a refresh the state changes but window, title and palettes do not, which suits callers
  // that switch for a moment and switch back.
  if (refresh) {
    EngineMetAJourPalettes();
    gRappels.majTitreFenetre(doc);
    RedessineDocument(doc);
    if (score != nullptr) SetVueMode(score, (*score)->viewKind);
    gRappels.reformeLiaisons(doc);
    RecalculeDocument(doc);
  }
  if (score != nullptr) Observateurs().finBlocageMaj(score);
}

void InitVueGenerale(DocumentPartition* doc) {
  if (doc == nullptr) return;
  int16_t avant = doc->currentView;
  // Set directly and not through OnViewChange, so that the live state is stored as the general
  // view before any other view is loaded again.
  doc->currentView = -1;
  doc->rememberedView = -1;
  bool silencieux = BeginQuietUpdate();
  VueRecord* g = &doc->generalView;
  if (g->id == 0) g->id = NouvelIdDocument(doc);
  GardeTout(g);
  SauveVue(doc, -1);
  if (avant >= 0 && avant < CountViews(doc)) OnViewChange(doc, avant, 0);
  // Ended just when BeginQuietUpdate answered false, so a quiet period opened by a caller goes on.
  if (!silencieux) EndQuietUpdate();
}

int16_t NouvelleVue(DocumentPartition* doc) {
  if (doc == nullptr) return -1;
  // The new view starts as a copy of the general view's state, which therefore has to exist.
  if (doc->generalView.id == 0) InitVueGenerale(doc);
  if (doc->views == nullptr) doc->views = IxelNewHandleClear(0, FourCC("vue "));
  if (doc->views == nullptr) return -1;
  int16_t k = CountViews(doc);
  int16_t avant = doc->currentView;
  // Zeroed, so its handles are null and the copy into the list shares no block with anything.
  VueRecord v{};
  v.id = NouvelIdDocument(doc);
  v.DisplayTempo = v.DisplayDynamics = v.DisplayText = 1;
  GardeTout(&v);
  // Brings up the general view, whose state SauveVue then stores in the new record.
  OnViewChange(doc, -1, 0);
  IxelSetHandleSize(doc->views, (k + 1) * kTailleVue);
  // When the list did not grow, the view shown before is brought back and no index is given.
  if (CountViews(doc) != k + 1) {
    OnViewChange(doc, avant, 0);
    return -1;
  }
  Vues(doc->views)[k] = v;
  SauveVue(doc, k);
  // The new view starts without staves, and the caller adds them. Until then
  // SupprimeVuesSansPortee would delete it.
  LibereEntreesPorteesVue(Vues(doc->views) + k);
  OnViewChange(doc, avant, 0);
  return k;
}

// ---- Menu and titles

void MajMenuVues(DocumentPartition* doc) {
  MenuRef menu = GetMenuHandle(kMenuVues);
  if (menu == nullptr) return;
  // The separator before the view names stands only while there are names after it.
  while (CountMenuItems(menu) >= kPremierItemVue - 1) DeleteMenuItem(menu, CountMenuItems(menu));
  int16_t courante = doc ? doc->currentView : -1;
  CheckItem(menu, 3, courante < 0);
  int16_t n = CountViews(doc);
  if (n > 0) AppendMenu(menu, "-");
  for (int16_t i = 0; i < n; ++i) {
    AjouteItem(menu, NomVue(Vues(doc->views) + i).c_str());
    CheckItem(menu, CountMenuItems(menu), i == courante);
  }
  // Items 4 and 5 step to the previous and the next view, so they need at least one.
  for (int16_t item : {4, 5}) n > 0 ? EnableMenuItem(menu, item) : DisableMenuItem(menu, item);
}

void CommandeMenuVues(DocumentPartition* doc, int16_t item) {
  if (doc == nullptr) return;
  if (doc->currentScore != nullptr && GetVueMode(doc->currentScore) == 0) BasculeVueMode1(doc);
  int16_t n = CountViews(doc);
  int16_t courante = doc->currentView;
  switch (item) {
    case 1: gRappels.dialogueVues(doc->groupHead ? doc->groupHead : doc); return;
    case 3:
    case 6: OnViewChange(doc, -1, 1); return;
    // With three views, item 4 goes from the general view to 2, 1, 0 and back to the general view.
    // Item 5 goes 0, 1, 2 and then asks for 3, which OnViewChange turns into the general view.
    case 4: OnViewChange(doc, courante < 0 ? static_cast<int16_t>(n - 1) : static_cast<int16_t>(courante - 1), 1); return;
    case 5: OnViewChange(doc, courante < 0 ? int16_t{0} : static_cast<int16_t>(courante + 1), 1); return;
    default:
      if (item >= kPremierItemVue) OnViewChange(doc, static_cast<int16_t>(item - kPremierItemVue), 1);
      return;
  }
}

bool TitreDialogueVue(DocumentPartition* doc, int16_t category, char* out, int32_t size) {
  if (out != nullptr && size > 0) out[0] = 0;
  if (doc == nullptr || doc->currentView < 0 || doc->currentView >= CountViews(doc)) return false;
  const VueRecord* v = GetVueCourante(doc);
  // Categories 0 to 7 give a title when the view keeps them; a negative one gives none, and a
  // larger one is not tested.
  if (category <= 7 && (category < 0 || !Garde(v, category))) return false;
  // The name takes the place of the message's one "%s" ("%%" stands for "%"); a message
  // with any other conversion is not used, the name alone is.
  const char* modele = Observateurs().chaineMessage(kMessageNomVue);
  std::string gabarit = modele ? modele : "";
  std::string texte, nom = NomVue(v);
  int conversions = 0;
  bool conforme = true;
  // The message is read by hand and never passed to a formatting call. For a view named Solo,
  // "View %s (100%%)" gives "View Solo (100%)", while a message with "%d", a second "%s" or a lone
  // "%" at the end gives "Solo".
  for (size_t i = 0; i < gabarit.size(); ++i) {
    if (gabarit[i] != '%') {
      texte += gabarit[i];
    } else if (i + 1 < gabarit.size() && gabarit[i + 1] == '%') {
      texte += '%';
      ++i;
    } else if (i + 1 < gabarit.size() && gabarit[i + 1] == 's' && conversions == 0) {
      texte += nom;
      ++conversions;
      ++i;
    } else {
      conforme = false;
      break;
    }
  }
  if (!conforme || conversions != 1) texte = nom;
  Copie(out, size, texte.c_str());
  return true;
}

void TitreAvecNomVue(char* title, int32_t size, DocumentPartition* doc, int16_t category) {
  char texte[512];
  if (title == nullptr || size <= 0 || !TitreDialogueVue(doc, category, texte, sizeof texte)) return;
  // The text is added in place to what fits: a title of 10 bytes in a buffer of 16 leaves room for
  // 5 more and the final zero. A title that already fills the buffer is just ended.
  size_t l = strnlen(title, static_cast<size_t>(size - 1));
  Copie(title + l, static_cast<int32_t>(static_cast<size_t>(size) - l), texte);
}

void NommeAnnulationAvecVue(DocumentPartition* doc, int16_t category) {
  char texte[512];
  if (!TitreDialogueVue(doc, category, texte, sizeof texte)) return;
  // 64 bytes at most, cut before a UTF-8 continuation byte.
  size_t l = std::strlen(texte);
  // If byte 64 continues a character, the cut moves back to that character's first byte: a
  // two-byte character at 63 and 64 is dropped whole and 63 bytes remain.
  if (l > 64) {
    l = 64;
    while (l > 0 && (static_cast<unsigned char>(texte[l]) & 0xC0) == 0x80) --l;
    texte[l] = 0;
  }
  EngineSetDetailEtape(doc, texte);
}

bool ShouldRedrawView(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || staff == nullptr) return false;
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr) tete = staff;
  PartitionHandle score = (*tete)->score;
  // Without views the score alone says whether the staff is displayed.
  if (CountViews(doc) == 0) return IsPorteeAffichee(score, GetIndexPortee(score, tete));
  // In mode 0 each staff is redrawn whatever the view lists, except during a quiet update, when
  // the entries decide.
  if (GetVueMode(score) == 0 && !IsQuietUpdate()) return true;
  return TrouveEntreePorteeVue(doc, doc->currentView, tete) >= 0;
}

// ---- View-dependent content

bool IsIdVueVisible(DocumentPartition* doc, PorteeHandle staff, int32_t viewId, bool textBlock) {
  if (viewId == 0) return true;
  // A score of no document, or an index past the views, shows the general view.
  int16_t courante = doc ? doc->currentView : -1;
  if (courante >= CountViews(doc)) courante = -1;
  switch (viewId) {
    case -1: return courante == -1;
    case -2:
      // For a text block, -2 means wherever its staff is shown. For other objects it matches just
      // when the current index is itself -2.
      if (!textBlock) return courante == -2;
      if (doc == nullptr) return staff != nullptr && (*staff)->hidden == 0;
      return doc != nullptr && staff != nullptr && TrouveEntreePorteeVue(doc, courante, staff) >= 0;
    case -3: return courante >= 0;
    default: {
      if (doc == nullptr) return false;
      int16_t i = GetIndexVueParId(doc, viewId);
      // An id that names no view is shown only when no view is current, that is at index -2.
      return i == -2 ? courante == -2 : i == courante;
    }
  }
}

// Least form: draws the hidden staves' texts only; their tempo marks and dynamics are not drawn
//   (dynamics carry no category, placement or display fields yet).
int32_t DessineObjetsPorteesCachees(PorteeHandle staff, const Rect* window, int32_t xOrigin, int32_t first,
                                    int32_t last) {
  PartitionHandle score = staff ? (*staff)->score : nullptr;
  DocumentPartition* doc = score ? (*score)->document : nullptr;
  if (doc == nullptr || doc->views == nullptr || doc->currentView == -1) return 1;
  const VueRecord* v = GetVueCourante(doc);
  if (!v->DisplayTempo && !v->DisplayDynamics && !v->DisplayText) return 1;
  // Goes on just for the staff of the view's first entry, so the hidden staves' texts are drawn
  // once and not again with each staff of the view.
  if (NbEntreesPorteesVue(v) == 0 || Entrees(v)[0].staffId != (*staff)->id) return 1;
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle h = (*score)->staves[i];
    PorteeHandle tete = GetTeteGroupePortee(h);
    // Tested through the group head, because a staff that is not a head has no entry of its own
    // even when it is shown.
    if (EntreeParId(v, (*(tete ? tete : h))->id) >= 0) continue;  // shown by the view (S's own group too)
    if (v->DisplayText) gRappels.dessineTextesCaches(doc, h, staff, window, xOrigin, first, last);
  }
  return 1;
}
