#include "jukebox/VorWebDialogue.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/Vues.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/utils/Formatage.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebCommandsDialog.h"
#include "jukebox/VorWebExport.h"
#include "jukebox/VorWebPistes.h"
#include "jukebox/VorWebSettings.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/StringLists.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kVwdDialogue = 6200;
constexpr int16_t kVwdGroupements = 6203;
constexpr int16_t kVwdPlacements = 6205;
constexpr int16_t kVwdTailles = 6202;
constexpr int16_t kVwdMaxListees = 512;
constexpr const char* kVwdFiltreImages = "png,svg,jpg,bmp,pct";
constexpr const char* kVwdPageTest = "temporary_vorweb.html";
constexpr size_t kVwdLimiteCommandes = 2000;

enum : int16_t {
  kVwdOK = 1, kVwdAnnuler = 2, kVwdTest = 3, kVwdCommandes = 4, kVwdPartition = 5, kVwdVues = 6,
  kVwdFond = 7, kVwdBureau = 11, kVwdParoles = 15, kVwdFondParoles = 16, kVwdAudio = 20,
  kVwdMp3 = 21, kVwdOgg = 22, kVwdWav = 23, kVwdQualite = 24, kVwdLegendeListe = 25, kVwdListe = 26,
  kVwdSepare = 27, kVwdLegendeGroupes = 28, kVwdGroupes = 29, kVwdClavier = 30, kVwdMetronome = 31,
  kVwdOriginal = 32, kVwdMxl = 33, kVwdXml = 34, kVwdMidi = 35, kVwdVor = 36, kVwdPdf = 37,
  kVwdZip = 38, kVwdTaille = 39, kVwdUnite = 40, kVwdLegendeFormats = 41
};
constexpr int16_t kVwdSlots[3] = {kVwdFond, kVwdBureau, kVwdFondParoles};

// The open dialog's state: the row drawer reads it.
struct VwdEtat {
  ReglagesVorWeb* r = nullptr;
  DocumentPartition* doc = nullptr;
  ListHandle liste = nullptr;
  std::vector<int16_t> listees;
  bool avancee = false;
  std::string dossierTest;  // the private folder of the test page, empty when none
};
VwdEtat gVwd;
void ResetVorWebDialogue() { gVwd = VwdEtat{}; }
[[maybe_unused]] const bool kVorWebDialogueReset = RegisterStateReset(StateLayer::kUpper, ResetVorWebDialogue);

PartitionHandle VwdPartition(DocumentPartition* doc) { return doc ? doc->currentScore : nullptr; }

uint8_t* VwdChampCopie(ReglagesVorWeb* r, int16_t item) {
  switch (item) {
    case kVwdPartition: return &r->displayScore;
    case kVwdVues: return &r->embedAllViews;
    case kVwdParoles: return &r->displayLyrics;
    case kVwdSepare: return &r->unmerge;
    case kVwdClavier: return &r->seeKeyboard;
    case kVwdMetronome: return &r->metronome;
    case kVwdOriginal: return &r->embedOriginal;
    case kVwdMxl: return &r->embedMXL;
    case kVwdXml: return &r->embedXML;
    case kVwdMidi: return &r->embedMID;
    case kVwdVor: return &r->embedVOR;
    case kVwdPdf: return &r->embedPDF;
    case kVwdZip: return &r->compressData;
    default: return nullptr;
  }
}

// The slot whose four items hold the item, else -1.
int VwdSlot(int16_t item) {
  for (int s = 0; s < 3; ++s)
    if (item >= kVwdSlots[s] && item < kVwdSlots[s] + 4) return s;
  return -1;
}

bool VwdFichierExiste(const char* path) { return path[0] != 0 && FileExists(path); }

void VwdTexte(const Rect* rect, int16_t x, const char* text) {
  MoveTo(static_cast<int16_t>(rect->left + x), static_cast<int16_t>(rect->bottom - 3));
  IxelDrawText(text, 0, static_cast<int16_t>(std::strlen(text)));
}

// A staves-list row: the track, the group mark, the name; grey without audio.
void VwdDessineLigne(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle) {
  if (message != kListDraw || rect == nullptr || gVwd.r == nullptr) return;
  const size_t row = cell & 0xFFFF;
  PartitionHandle score = VwdPartition(gVwd.doc);
  if (score == nullptr || row >= gVwd.listees.size()) return;
  const int16_t i = gVwd.listees[row];
  if (i < 0 || i >= (*score)->staffCount) return;
  PorteeHandle s = (*score)->staves[i];
  EraseRect(rect);
  const RGBColor noir{0, 0, 0}, gris{0x9000, 0x9000, 0x9000};
  RGBForeColor(WantsAudioVorWeb(*gVwd.r) ? &noir : &gris);
  const int16_t t = (*s)->outputTrack;
  std::string piste = GetChaineVorWeb(t <= 0 ? 2 : 1);
  const size_t k = piste.find("%d");
  if (t > 0 && k != std::string::npos) piste.replace(k, 2, std::to_string(t));
  VwdTexte(rect, 2, piste.c_str());
  if (!gVwd.r->unmerge && NbPorteesGroupe(s) > 1) {
    const int16_t milieu = static_cast<int16_t>((rect->top + rect->bottom) / 2);
    Rect rond{static_cast<int16_t>(milieu - 4), static_cast<int16_t>(rect->left + 64), static_cast<int16_t>(milieu + 4),
              static_cast<int16_t>(rect->left + 72)};
    PaintOval(&rond);
  }
  const char* nom = StyledTextPlainPart((*s)->name);
  VwdTexte(rect, 101, nom != nullptr && nom[0] != 0 ? nom : "<...>");
  RGBForeColor(&noir);
  if (selected) InvertRect(rect);
}

void VwdDessineListe(DialogPtr d, int16_t) { DessineListe(d, gVwd.liste); }
void VwdDessineQualite(DialogPtr d, int16_t item) {
  DessinePopupListe6200(d, item, static_cast<int16_t>(gVwd.r ? gVwd.r->exportQuality : 0));
}
void VwdDessineGroupes(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, GetChaineListe(kVwdGroupements, static_cast<int16_t>(gVwd.r ? gVwd.r->autoGroups + 1 : 1)));
}
void VwdDessinePlacement(DialogPtr d, int16_t item) {
  const int s = VwdSlot(item);
  const int32_t mode = s >= 0 && gVwd.r ? gVwd.r->pictures[s].mode : 0;
  DessineItemPopup(d, item, GetChaineListe(kVwdPlacements, static_cast<int16_t>(mode + 1)));
}

// The entry chosen in a pop-up of the list's first `count` entries, from 0; the current one
// when nothing is chosen.
int16_t VwdChoixListe(int16_t listId, int16_t count, int16_t current) {
  FlushEvents(1u << mouseUp, 0);
  const int16_t choix = PopupListeChainesPremieres(listId, static_cast<int16_t>(current + 1), count);
  return choix > 0 ? static_cast<int16_t>(choix - 1) : current;
}

void VwdConstruitListe(DialogPtr d) {
  int16_t idx[kVwdMaxListees];
  const int16_t n = StavesListedVorWeb(gVwd.doc, gVwd.r->unmerge != 0, idx, kVwdMaxListees);
  gVwd.listees.assign(idx, idx + n);
  if (gVwd.liste != nullptr) DisposeListe(&gVwd.liste);
  if (VwdPartition(gVwd.doc) == nullptr) return;
  gVwd.liste = CreeListeItem(d, kVwdListe, VwdDessineListe, VwdDessineLigne, nullptr, nullptr, nullptr);
  if (gVwd.liste == nullptr) return;
  for (int16_t i = 0; i < n; ++i) AjouteListeLigne(gVwd.liste, "");
  LSetDrawingMode(true, gVwd.liste);
}

// A listed staff belongs to a group of several staves.
bool VwdListeAGroupe() {
  PartitionHandle score = VwdPartition(gVwd.doc);
  for (int16_t i : gVwd.listees)
    if (score && NbPorteesGroupe((*score)->staves[i]) > 1) return true;
  return false;
}

void VwdMontreTaille(DialogPtr d) {
  if (VwdPartition(gVwd.doc) == nullptr) {
    SetTexteItem(d, kVwdTaille, "???");
    SetTexteItem(d, kVwdUnite, "");
    return;
  }
  ReglagesVorWeb* r = gVwd.r;
  r->estimatedBytes = static_cast<int32_t>(EstimateSizeVorWeb(r, gVwd.doc, gVwd.doc, r->pagePicture));
  char nombre[64], unite[64];
  FormatByteSize(nombre, sizeof nombre, unite, sizeof unite, static_cast<float>(r->estimatedBytes));
  SetTexteItem(d, kVwdTaille, nombre);
  SetTexteItem(d, kVwdUnite, unite);
  (void)kVwdTailles;
}

void VwdRafraichit(DialogPtr d) {
  ReglagesVorWeb* r = gVwd.r;
  r->pageWanted = 1;
  const bool pistes = CountAudioTracksVorWeb(gVwd.doc) > 0;
  const bool audio = WantsAudioVorWeb(*r);
  SetValItem(d, kVwdPartition, r->displayScore);
  SetValItem(d, kVwdVues, r->embedAllViews);
  SetValItem(d, kVwdParoles, r->displayLyrics);
  SetValItem(d, kVwdAudio, audio ? 1 : 0);
  if (gVwd.avancee) {
    SetValItem(d, kVwdMp3, r->exportMp3);
    SetValItem(d, kVwdOgg, r->exportOgg);
    SetValItem(d, kVwdWav, r->exportWav);
    ActiveItem(d, kVwdOgg, pistes && audio);
    ActiveItem(d, kVwdWav, pistes && audio);
    for (int s = 0; s < 3; ++s) {
      PictureSlotVorWeb& p = r->pictures[s];
      SetValItem(d, kVwdSlots[s], p.flag ? 1 : 0);
      const char* fin = std::strrchr(p.fileName, '/');
      SetTexteItemUTFCoupe(d, static_cast<int16_t>(kVwdSlots[s] + 1),
                           p.flag && VwdFichierExiste(p.fileName) ? (fin ? fin + 1 : p.fileName) : "");
      InvalItem(d, static_cast<int16_t>(kVwdSlots[s] + 2));
    }
  } else {
    SetValItem(d, kVwdMp3, 1);
  }
  ActiveItem(d, kVwdQualite, r->exportMp3 || r->exportOgg);
  ActiveItem(d, kVwdListe, audio);
  ActiveItem(d, kVwdGroupes, audio);
  SetValItem(d, kVwdSepare, r->unmerge);
  ActiveItem(d, kVwdSepare, audio && VwdListeAGroupe());
  ActiveItem(d, kVwdAudio, pistes);
  ActiveItem(d, kVwdMp3, pistes && audio);
  for (int16_t item : {kVwdClavier, kVwdMetronome, kVwdZip, kVwdOriginal, kVwdMxl, kVwdXml, kVwdMidi, kVwdVor, kVwdPdf})
    SetValItem(d, item, *VwdChampCopie(r, item));
  // The player takes no copy of a file of another kind: the export leaves it out.
  if (FileKindVorWeb(gVwd.doc ? gVwd.doc->path : "", nullptr) == FourCC("Unkn")) {
    SetValItem(d, kVwdOriginal, 0);
    ActiveItem(d, kVwdOriginal, 0);
  }
  InvalItem(d, kVwdQualite);
  InvalItem(d, kVwdGroupes);
  if (gVwd.liste != nullptr) InvalItem(d, kVwdListe);
  VwdMontreTaille(d);
}

void VwdOuvre(DialogPtr d, const char* kindName) {
  ReglagesVorWeb* r = gVwd.r;
  DocumentPartition* doc = gVwd.doc;
  if (kindName != nullptr && kindName[0] != 0)
    SetWTitleText(&d->window, GetChaineVorWeb(strcasecmp(kindName, "bin") == 0 ? 3 : 4).c_str());
  else
    MontreItem(d, kVwdTest, false);
  SetDialogDefaultItem(d, kVwdOK);
  SetDialogCancelItem(d, kVwdAnnuler);
  if (VwdPartition(doc) == nullptr) MontreItems(d, false, kVwdLegendeListe, kVwdListe, -1);
  if (!gVwd.avancee) {
    MontreItems(d, false, kVwdLegendeFormats, kVwdMp3, kVwdOgg, kVwdWav, -1);
    for (int16_t first : kVwdSlots) MontreItemsPlage(d, false, first, static_cast<int16_t>(first + 4));
  }
  if (NbPorteesAvecParoles(doc) == 0) MontreItemsPlage(d, false, kVwdParoles, static_cast<int16_t>(kVwdFondParoles + 4));
  if (CountViews(doc) == 0) MontreItem(d, kVwdVues, false);
  if (gVwd.listees.size() < 2) MontreItems(d, false, kVwdLegendeListe, kVwdListe, kVwdLegendeGroupes, kVwdGroupes, -1);
  DefAfficheItem(d, kVwdQualite, VwdDessineQualite);
  DefAfficheItem(d, kVwdGroupes, VwdDessineGroupes);
  for (int16_t first : kVwdSlots) DefAfficheItem(d, static_cast<int16_t>(first + 2), VwdDessinePlacement);
  const char* point = std::strrchr(doc ? doc->path : "", '.');
  const char* slash = std::strrchr(doc ? doc->path : "", '/');
  if (point != nullptr && point[1] != 0 && (slash == nullptr || point > slash)) {
    char ext[64];
    std::snprintf(ext, sizeof ext, "%s", point + 1);
    SetTexteItem(d, kVwdOriginal, StrToUpperNoAccent(ext));
  }
  const OSType kind = FileKindVorWeb(doc ? doc->path : "", nullptr);
  if (kind == FourCC("Fvor")) MontreItem(d, kVwdVor, false);
  if (kind == FourCC("Fmid")) MontreItem(d, kVwdMidi, false);
  if (kind == FourCC("Fmxl")) MontreItem(d, kVwdMxl, false);
  if (kind == FourCC("Fxml")) MontreItem(d, kVwdXml, false);
  if (r->setAsidePicture != nullptr) IxelDisposeHandle(r->setAsidePicture);
  r->setAsidePicture = nullptr;
  r->cachedViewPictureSize = 0;
  CompacteDialogue(d, kVwdDialogue, false, 0, true, 4);
  VwdConstruitListe(d);
}

// The picture chooser into the slot's name; false when cancelled.
bool VwdChoisitImage(PictureSlotVorWeb* slot) {
  char dossier[kSavedFolderSize] = "";
  SaveCurrentFolder(dossier);
  char nom[1024] = "";
  bool ok = RappelsDialogues().demandeFichierOuvrir(nom, static_cast<int32_t>(sizeof nom), kVwdFiltreImages, FourCC("NONE"));
  if (ok) {
    std::string chemin = nom;
    if (nom[0] != '/') {
      char courant[1024] = "";
      GetCurrentDirPath(courant, sizeof courant);
      chemin = std::string(courant) + (courant[0] && courant[std::strlen(courant) - 1] == '/' ? "" : "/") + nom;
    }
    ok = chemin.size() < sizeof slot->fileName;
    if (ok) std::memcpy(slot->fileName, chemin.c_str(), chemin.size() + 1);
  }
  SetCurrentFolder(dossier);
  return ok;
}

void VwdEffaceTest() {
  if (gVwd.dossierTest.empty()) return;
  DeleteFileByPath((gVwd.dossierTest + "/" + kVwdPageTest).c_str());
  RemoveFolder(gVwd.dossierTest.c_str());
  gVwd.dossierTest.clear();
}

// A test page in a private folder, opened by the desktop's application.
void VwdTestePage(DialogPtr d) {
  ActiveItem(d, kVwdTest, 0);
  VwdEffaceTest();
  char dossier[1024];
  bool ok = MakePrivateTemporaryFolder("vorweb", dossier, sizeof dossier);
  if (ok) {
    gVwd.dossierTest = dossier;
    const std::string page = gVwd.dossierTest + "/" + kVwdPageTest;
    ok = ExportVorWebPage(gVwd.r, gVwd.doc, page.c_str());
    if (ok) OpenURL(("file://" + page).c_str());
  }
  if (!ok) IxelCollapse("%s%s", GetChaineVorWeb(8).c_str(), gVwd.r->error);
  ActiveItem(d, kVwdTest, 1);
}

// One click on an item.
void VwdClic(DialogPtr d, int16_t item) {
  ReglagesVorWeb* r = gVwd.r;
  const int s = VwdSlot(item);
  if (uint8_t* champ = VwdChampCopie(r, item)) {
    *champ = *champ ? 0 : 1;
    if (item == kVwdSepare) {
      AssignTracksVorWeb(gVwd.doc, r->autoGroups, r->unmerge != 0);
      VwdConstruitListe(d);
    }
  } else if (s >= 0) {
    PictureSlotVorWeb& p = r->pictures[s];
    const int16_t k = static_cast<int16_t>(item - kVwdSlots[s]);
    if (k == 0) {
      p.flag = p.flag ? 0 : 1;
      if (p.flag && p.fileName[0] == 0 && !VwdChoisitImage(&p)) p.flag = 0;
    } else if (k == 3) {
      if (VwdChoisitImage(&p)) p.flag = 1;
    } else if (k == 2) {
      p.mode = VwdChoixListe(kVwdPlacements, 8, static_cast<int16_t>(p.mode));
    }
  } else if (item == kVwdAudio) {
    const bool etait = WantsAudioVorWeb(*r);
    r->exportMp3 = etait ? 0 : 1;
    r->exportOgg = r->exportWav = 0;
  } else if (item == kVwdMp3 || item == kVwdOgg || item == kVwdWav) {
    r->exportMp3 = item == kVwdMp3;
    r->exportOgg = item == kVwdOgg;
    r->exportWav = item == kVwdWav;
  } else if (item == kVwdQualite) {
    FlushEvents(1u << mouseUp, 0);
    r->exportQuality = ChoisitPopupListe6200(d, kVwdQualite, static_cast<int16_t>(r->exportQuality), gVwd.avancee ? 3 : 1);
  } else if (item == kVwdListe && gVwd.liste != nullptr) {
    Point ou{};
    GetMouse(&ou);
    uint32_t cell = 0;
    if (!TrouveCelluleListe(gVwd.liste, ou, &cell) || (cell & 0xFFFF) >= gVwd.listees.size()) return;
    PorteeHandle staff = (*VwdPartition(gVwd.doc))->staves[gVwd.listees[cell & 0xFFFF]];
    Point global = ou;
    LocalToGlobal(&global);
    FlushEvents(1u << mouseUp, 0);
    const int16_t t = ChooseTrackPopupVorWeb(global, (*staff)->outputTrack);
    if (t != (*staff)->outputTrack) {
      r->autoGroups = 0;
      (*staff)->outputTrack = t;
      gVwd.doc->modified = 1;
    }
  } else if (item == kVwdGroupes) {
    const int16_t mode = VwdChoixListe(kVwdGroupements, 5, r->autoGroups);
    r->autoGroups = mode;
    if (AssignTracksVorWeb(gVwd.doc, mode == 0 ? -1 : mode, r->unmerge != 0)) gVwd.doc->modified = 1;
  } else if (item == kVwdTest) {
    VwdTestePage(d);
  } else if (item == kVwdCommandes) {
    EditPlayerCommands("vorweb_commands.txt", r->commands,
                       static_cast<int32_t>(std::min<size_t>(kVwdLimiteCommandes, sizeof r->commands)));
  }
}

}  // namespace

int16_t StavesListedVorWeb(DocumentPartition* doc, bool unmerge, int16_t* out, int16_t capacity) {
  PartitionHandle score = VwdPartition(doc);
  int16_t n = 0;
  for (int16_t i = 0; score != nullptr && i < (*score)->staffCount && n < capacity; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->kind == TypePorteeTempo || (*s)->origin != 0 || !(*s)->playbackSwitch2) continue;
    if (!unmerge && GetIndexTeteGroupe(score, i) != i) continue;
    out[n++] = i;
  }
  return n;
}

bool VorWebSettingsDialog(ReglagesVorWeb* settings, bool advanced, const char* kindName, const char* setupFile,
                          DocumentPartition* doc) {
  if (settings == nullptr) return false;
  const ReglagesVorWeb copie = *settings;
  const uint8_t modifie = doc ? doc->modified : 0;
  gVwd = VwdEtat{};
  gVwd.r = settings;
  gVwd.doc = doc;
  gVwd.avancee = advanced;
  for (int s = 0; s < 3; ++s) settings->pictures[s].item = kVwdSlots[s];
  if (AssignTracksVorWeb(doc, settings->autoGroups, settings->unmerge != 0) && doc) doc->modified = 1;
  // Grouping 0 over staves that have no track yet puts them on track 1, as choosing it does.
  if (settings->autoGroups == 0 && doc && doc->currentScore && CountAudioTracksVorWeb(doc) == 0 &&
      AssignTracksVorWeb(doc, -1, settings->unmerge != 0))
    doc->modified = 1;
  DialogPtr d = OuvreDialog(kVwdDialogue);
  if (d == nullptr) return false;
  int16_t idx[kVwdMaxListees];
  gVwd.listees.assign(idx, idx + StavesListedVorWeb(doc, settings->unmerge != 0, idx, kVwdMaxListees));
  VwdOuvre(d, kindName);
  VwdRafraichit(d);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kVwdOK || item == kVwdAnnuler) break;
    VwdClic(d, item);
    VwdRafraichit(d);
  }
  const bool ok = item == kVwdOK;
  if (ok) {
    EcritReglagesVorWeb(setupFile, *settings);
  } else {
    if (settings->setAsidePicture != nullptr) IxelDisposeHandle(settings->setAsidePicture);
    *settings = copie;
    settings->setAsidePicture = nullptr;
    settings->cachedViewPictureSize = 0;
    if (doc && !modifie) doc->modified = 0;
  }
  VwdEffaceTest();
  if (gVwd.liste != nullptr) DisposeListe(&gVwd.liste);
  FermeDialog(d);
  gVwd = VwdEtat{};
  return ok;
}

bool VorWebSettingsDialogBlank(ReglagesVorWeb* r, bool advanced, const char* kindName, const char* setupFile) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  if (doc == nullptr) return false;
  doc->currentScore = NouvellePartition(doc);
  std::snprintf(doc->title, sizeof doc->title, "%s", "gabubozo.vor");
  const bool ok = doc->currentScore != nullptr && VorWebSettingsDialog(r, advanced, kindName, setupFile, doc);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  IxelDisposeHandle(doc->views);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  return ok;
}
