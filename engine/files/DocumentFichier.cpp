#include "engine/files/DocumentFichier.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/files/ChainesFichier.h"
#include "engine/files/Chargement.h"
#include "engine/files/EcritureNative.h"
#include "engine/files/OrdreLecture.h"
#include "engine/files/PartitionFichier.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/playback/Playback.h"
#include "engine/files/VuesFichier.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/links/ScoreLinks.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/language/Messages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/paths/VersionApplication.h"
#include "engine/playback/TableTempo.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/MetriquesLocales.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelOffscreenStore.h"
#include "engine/layout/ApercuPage.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/render/IxelAlpha.h"

using enregistrements::CompteAccepte;
using enregistrements::Depuis;
using Champs = enregistrements::Parcours;
using enregistrements::EcritOctet;
using enregistrements::Octet;

namespace {

// Stays across resets: installed once by the shell.
bool (*gLecteur)(DocumentPartition*, FILE*) = nullptr;
const char* const kLecteur = "LitDocumentPartition";
constexpr uint8_t kSignatureChaine[9] = {0x0A, 'O', 0x0D, 'S', 0x0A, 0x0D, 'T', 0xFF, 'I'};
constexpr int16_t kMarqueApercu = 0x1562;
constexpr int32_t kMaxImageFond = 64 << 20;
constexpr int kNbListeGenerale = 11;

constexpr int64_t kEcartUtilisationMax = 179999;

int64_t HorlogeParDefaut() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
}

// The usage counters of the run, in milliseconds.
struct EtatTempsUtilisation {
  int64_t executionMs = 0;  // running total up to the last activity
  int64_t utilisationMs = 0;
  int64_t dernier = 0;      // the clock at the last activity, 0 before the first
  int64_t (*horloge)() = HorlogeParDefaut;
};
EtatTempsUtilisation gTemps;

int64_t HorlogeMs() { return gTemps.horloge(); }

// The toolkit clock, so that a fixed date holds for saves too.
uint32_t Maintenant() {
  uint32_t secondes = 0;
  GetDateTime(&secondes);
  return secondes;
}

// The page view options and the paper rectangles.
void ParcourtPapier(const Champs& c, ChampsFichierDocument& f) {
  for (uint8_t* x : {&f.pageToggle, &f.IsDisplayControlHandles, &f.PaperMode}) c.b(*x);
  c.rect(f.paper[0]);
  c.rect(f.paper[1]);
  c.b(f.IsKeepFirstPageAside);
  c.b(f.IsRelatePageTwoByTwo);
}

void DefautsPage(ReglagesPageDocument* r) {
  std::memset(r, 0, sizeof *r);
  r->Scale = 1.0f;
  r->LeftMargin = r->TopMargin = r->RightMargin = r->BottomMargin = 36;
  r->FirstBar = 1;
  r->LastBar = 9999;
  r->NumberOfColumns = 0;  // a chord grid chooses its columns
  r->clefFlags = 1;     // RepeatClef
  r->justifyFlags = 1;  // JustifyGroup
  for (TroisTextes* t : {&r->BottomPageHeader, &r->TopPageHeader})
    for (TextStyleRecord& st : t->styles) st.size = 12;
}

// The fields a page setup's defaults set, into the stored record; the others (the packed
// option bytes among them) keep what the record holds.
void DefautsReglagesPage(ReglagesPageDocument* r, uint32_t kind) {
  PageSetup p;
  InitReglagesPage(&p, kind);
  r->Scale = p.Scale;
  r->LeftMargin = p.LeftMargin;
  r->TopMargin = p.TopMargin;
  r->RightMargin = p.RightMargin;
  r->BottomMargin = p.BottomMargin;
  r->FirstGroupOffset = p.FirstGroupOffset;
  r->DistanceBetweenGroup = p.DistanceBetweenGroup;
  const PageHeader* entetes[2] = {&p.BottomPageHeader, &p.TopPageHeader};
  TroisTextes* stockes[2] = {&r->BottomPageHeader, &r->TopPageHeader};
  for (int k = 0; k < 2; ++k) {
    const char* textes[3] = {entetes[k]->LeftTextString, entetes[k]->MiddleTextString, entetes[k]->RightTextString};
    const TextStyle* styles[3] = {&entetes[k]->LeftTextStyle, &entetes[k]->MiddleTextStyle, &entetes[k]->RightTextStyle};
    for (int i = 0; i < 3; ++i) {
      std::memcpy(stockes[k]->texts[i], textes[i], sizeof stockes[k]->texts[i]);
      const TextStyle& st = *styles[i];
      stockes[k]->styles[i] = TextStyleRecord{st.font, st.face, st.size, st.color.red, st.color.green, st.color.blue,
                                              st.lineSpacing};
    }
  }
  r->FirstBar = p.FirstBar;
  r->LastBar = p.LastBar;
  r->InfosOnFirstPage = p.InfosOnFirstPage;
  r->addFlags = 0;
  r->AddChordGrid = p.AddChordGrid;
  r->PrintRuler = p.PrintRuler;
  r->PrintChordGrid = p.PrintChordGrid;
  r->PrintRythmsMatrix = p.PrintRythmsMatrix;
  r->PrintAccompanimentsMatrix = p.PrintAccompanimentsMatrix;
  r->DontCutStaffGroup = p.DontCutStaffGroup;
  r->JustifyBars = p.JustifyBars;
  r->NumberOfMultiRestBar = static_cast<uint8_t>(p.NumberOfMultiRestBar);
  r->JumpAndTargetOnAllStaves = p.JumpAndTargetOnAllStaves;
  r->clefFlags = static_cast<uint8_t>((p.RepeatClef & 1) | (p.ClefOnPreviousLine & 1) << 1);
  r->justifyFlags = static_cast<uint8_t>((p.JustifyGroup & 1) | (p.JustifyGroupButNotLastPage & 1) << 1);
}

// The kinds of the stored page setups, in order.
constexpr uint32_t kTypesReglagesPage[kNbReglagesPage] = {0, 1, 2, 3, 5};

void ParcourtPage(const Champs& c, ReglagesPageDocument* r) {
  const int32_t v = GetReadVersion();
  if (c.ecrit) {
    WriteFloat(r->Scale);
  } else if (v >= 2048) {
    r->Scale = ReadFloat();
  } else {
    r->Scale = static_cast<float>(ReadShort()) / 100.0f;
  }
  for (int16_t* x : {&r->LeftMargin, &r->TopMargin, &r->RightMargin, &r->BottomMargin, &r->FirstBar, &r->LastBar})
    c.s(*x);
  for (uint8_t* x : {&r->InfosOnFirstPage, &r->addFlags, &r->AddChordGrid, &r->PrintRuler, &r->PrintChordGrid,
                     &r->PrintRythmsMatrix, &r->PrintAccompanimentsMatrix, &r->DontCutStaffGroup, &r->JustifyBars})
    c.b(*x);
  if (Depuis(c.ecrit, 1808)) c.b(r->multiFlags);
  if (Depuis(c.ecrit, 1856)) {
    for (uint8_t* x : {&r->JumpAndTargetOnAllStaves, &r->clefFlags, &r->emptyStaffFlags, &r->justifyFlags,
                       &r->groupFlags})
      c.b(*x);
    if (Depuis(c.ecrit, 2336)) c.b(r->ReservedPages);
    else r->ReservedPages = 0;
    c.b(r->NumberOfMultiRestBar);
    c.s(r->DistanceBetweenGroup);
    if (c.ecrit) {
      WriteTroisTextes(&r->BottomPageHeader);
      WriteTroisTextes(&r->TopPageHeader);
    } else {
      ReadTroisTextes(&r->BottomPageHeader);
      ReadTroisTextes(&r->TopPageHeader);
      if (v < 1872) r->TopPageHeader.values[0] = static_cast<int16_t>(r->TopPageHeader.values[0] - 92);
    }
  }
  if (Depuis(c.ecrit, 1299)) c.s(r->FirstGroupOffset);
  if (Depuis(c.ecrit, 2369)) {
    int16_t o = static_cast<int16_t>(r->PaperOrientation);
    c.s(o);
    r->PaperOrientation = o;
    c.b(r->NumberOfColumns);
    c.zeros(15);
  }
  if (!c.ecrit) {
    if (r->FirstBar <= 0) r->FirstBar = 1;
    if (r->LastBar < r->FirstBar) r->LastBar = r->FirstBar;
  }
}

void ParcourtLecture(const Champs& c, ChampsFichierDocument* f) {
  const int32_t v = GetReadVersion();
  ReglagesPostTraitement& r = f->postTraitement;
  if (!c.ecrit && v < 1584) {
    SkipBytes(9);
    r.Volume = ReadShort();
    SkipBytes(8);
  } else {
    c.s(r.Volume);
  }
  c.b(r.IsReverb);
  c.s(r.DelayReverb);
  c.s(r.DepthReverb);
  c.b(r.IsSurround);
  c.s(r.DelaySurround);
  c.s(r.DepthSurround);
  c.b(r.IsNoiseRed);
  c.s(r.NoiseRedDepth);
  c.b(r.IsBassBoost);
  c.s(r.BassBoostFreq);
  c.s(r.BassBoostDepth);
  c.b(r.IsAgc);
  c.s(r.AgcDelay);
  // The equalizer levels are not stored: they follow the other settings.
  if (!c.ecrit) EgaliseurParDefaut(&r);
  c.zeros(!c.ecrit && v < 1584 ? 48 : 32);
}

// The place of the document's shown window on the screen (its content); without one, the
// rectangle the document was read with.
Rect RectFenetreEcran(DocumentPartition* doc) {
  const DocumentPartition* head = doc->groupHead != nullptr ? doc->groupHead : doc;
  if (head->window == nullptr || !head->window->window.visible) return doc->fichier.window;
  Rect r{};
  GetWindowContentRect(&head->window->window, &r);
  return r;
}

void EcritDocumentDebut(DocumentPartition* doc) {
  const Champs c{true};
  ChampsFichierDocument& f = doc->fichier;
  EcritOctet(3);
  EcritOctet(2);
  WriteShort(f.soundBank);
  for (const TitreDocument& t : f.titles) WriteTitre(&t);
  EcritVuesDocument(doc);
  for (uint8_t& p : f.protection) c.b(p);
  // A derived key follows the code when the first of these four bytes is 1.
  const bool cle = f.protectionIterations > 0;
  EcritOctet(cle ? 1 : 0);
  WriteZeros(3);
  WriteLong(cle ? 0 : f.protectionCode);
  if (cle) {
    for (uint8_t& x : f.protectionSalt) c.b(x);
    WriteLong(f.protectionIterations);
    for (uint8_t& x : f.protectionKey) c.b(x);
  }
  for (int32_t& x : f.values) c.l(x);
  WriteString(f.AuthorWebPage);
  WriteString(f.AuthorEmail);
  if (Depuis(true, 39264)) WriteString(f.AlbumName);
  for (uint8_t* x : {&f.tempoStaffShown, &f.IsRulerDisplayed, &f.IsChordGridDisplayed, &f.IsRythmMatrixDisplayed})
    c.b(*x);
  ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  for (int i = 0; i < kNbReglagesPage; ++i) {
    ReglagesPageDocument r;
    if (pages) r = pages[i];
    else DefautsPage(&r);
    WritePageSetup(&r);
    pages = GetReglagesPageDocument(doc);
  }
  ChampsFichierDocument papier = f;  // only the paper fields are written from the copy
  if (f.PaperMode == 0) Rappels().papierImprimante(&papier.paper[0], &papier.paper[1]);
  ParcourtPapier(c, papier);
  f.window = RectFenetreEcran(doc);
  c.rect(f.window);
  c.b(f.graphicFramesHidden);
  EcritOctet(f.graphicMode);
  c.b(f.clavierPremiereOctave);
  c.s(f.clavierCible);
  doc->writerVersion = GetVersionApplicationCode();
  WriteShort(static_cast<int16_t>(doc->writerVersion));
  c.b(f.IsAccompaniementsMatrixDisplayed);
  WriteZeros(10);
  WriteShort(doc->scoreCount);
  WriteShort(GetIndexPartitionDocument(doc, doc->currentScore));
}

// The reader's message n about the document's file, named by its file name; always false.
const char* NomDocument(const DocumentPartition* doc) {
  const char* nom = std::strrchr(doc->path, '/');
  return nom != nullptr ? nom + 1 : doc->path;
}

bool Alerte(bool alerts, int16_t n, const DocumentPartition* doc) {
  if (!alerts) return false;
  Rappels().alerte(n, NomDocument(doc));
  return false;
}

// The first report of a reader while a score file is read with alerts: kept, not shown, so
// that the file is refused by one message holding its name and the report.
struct RapportLecture {
  char texte[512];
  bool montre;
};
RapportLecture gRapport = {};
[[maybe_unused]] const bool kDocumentFichierRapportReset =
    RegisterStateReset(StateLayer::kEngine, [] { gRapport = RapportLecture{}; });
void GardeRapportLecture(const char* message) {
  if (gRapport.texte[0] == 0 && message != nullptr) std::snprintf(gRapport.texte, sizeof gRapport.texte, "%s", message);
}

// Message 276 (the damaged file refused) with the reader's report below it.
bool AlerteEndommage(bool alerts, const DocumentPartition* doc) {
  if (!alerts) return false;
  if (gRapport.texte[0] == 0) return Alerte(alerts, 276, doc);
  char texte[1024];
  std::snprintf(texte, sizeof texte, FormatMessage(276, "s", "The file \"%s\" is damaged: it was not opened."),
                NomDocument(doc));
  const size_t n = std::strlen(texte);
  std::snprintf(texte + n, sizeof texte - n, "\n%s", gRapport.texte);
  Rappels().avertissement(texte);
  gRapport.montre = true;
  return false;
}

// The first part of the document record; false when the load must stop.
bool LitDocumentDebut(DocumentPartition* doc, bool alerts, int16_t* nbPartitions, int16_t* courante) {
  const Champs c{false};
  const int32_t v = GetReadVersion();
  ChampsFichierDocument& f = doc->fichier;
  InitReglagesPageDocument(doc);
  f.origin = v >= 1936 ? Octet() : 0;
  f.product = v >= 1936 ? Octet() : 0;
  f.soundBank = v >= 2065 ? ReadShort() : -1;
  if (v >= 1856) {
    for (TitreDocument& t : f.titles)
      if (!ReadTitre(&t)) return false;
  } else {
    for (TitreDocument& t : f.titles) {
      std::memset(&t, 0, sizeof t);
      if (!ReadString(t.text, sizeof t.text)) return false;
      ReadTextStyle(&t.style);
    }
  }
  if (!LitVuesDocument(doc)) return false;
  if (v >= 1297) {
    for (uint8_t& p : f.protection) p = Octet();
    const bool cle = Octet() == 1;
    SkipBytes(3);
    f.protectionCode = ReadLong();
    f.protectionIterations = 0;
    if (cle) {
      for (uint8_t& x : f.protectionSalt) x = Octet();
      f.protectionIterations = ReadLong();
      for (uint8_t& x : f.protectionKey) x = Octet();
    }
  } else {
    std::memset(f.protection, 0, sizeof f.protection);
    f.protection[0] = Octet();
    if (f.protection[0]) {
      f.protection[1] = 1;
      f.protectionCode = ReadLong();
    }
  }
  if (f.protection[0] && f.protection[1] && alerts) {
    const auto demande = Rappels().motDePasse;
    if (demande ? !demande(doc, f.protectionCode) : !DemandeMotDePasseDocument(doc)) return false;
  }
  if (v < 1856) {
    int8_t places[3] = {1, 0, -1};
    if (ReadShort() == kMarqueApercu) {
      SkipBytes(2);
      for (int8_t& p : places) p = static_cast<int8_t>(Octet());
    }
    // Stored in the order Title, Remarks, Composer.
    f.titles[0].placement = places[0];
    f.titles[2].placement = places[1];
    f.titles[1].placement = places[2];
    SkipBytes(3);
  }
  if (v < 768) SkipBytes(6);
  if (v >= 2048) {
    for (int32_t& x : f.values) x = ReadLong();
    if (!ReadString(f.AuthorWebPage, sizeof f.AuthorWebPage) || !ReadString(f.AuthorEmail, sizeof f.AuthorEmail))
      return CompteAccepte(-1, 0, 0, kLecteur);
  }
  if (v >= 39264 && !ReadString(f.AlbumName, sizeof f.AlbumName)) return CompteAccepte(-1, 0, 0, kLecteur);
  for (uint8_t* x : {&f.tempoStaffShown, &f.IsRulerDisplayed, &f.IsChordGridDisplayed, &f.IsRythmMatrixDisplayed})
    c.b(*x);
  ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  if (pages == nullptr) return false;
  if (v >= 1297) {
    for (int i = 0; i < kNbReglagesPage; ++i) {
      ReglagesPageDocument r;
      ReadPageSetup(&r);
      GetReglagesPageDocument(doc)[i] = r;
    }
  } else {
    SkipBytes(3);
    if (v >= 515) SkipBytes(8);
    if (v >= 1281) {
      GetReglagesPageDocument(doc)[0].Scale = static_cast<float>(ReadShort()) / 100.0f;
      SkipBytes(16);
    }
  }
  doc->metriquesPages.echellePage = GetReglagesPageDocument(doc)[0].Scale;
  if (v >= 1872) {
    ParcourtPapier(c, f);
    doc->pageDimensions = f.pageToggle != 0 ? 1 : 0;  // the page toggle is the dimension lines' option
    if (v < 38449 && f.PaperMode == 0) {
      Rect papier, page;
      if (Rappels().papierImprimante(&papier, &page)) f.paper[0] = papier, f.paper[1] = page;
    }
  }
  c.rect(f.window);
  if (v >= 1920) {
    c.b(f.graphicFramesHidden);
    f.graphicMode = Octet();
    c.b(f.clavierPremiereOctave);
    c.s(f.clavierCible);
    if (f.clavierPremiereOctave == 0) {
      f.clavierPremiereOctave = 3;
      f.clavierCible = -1;
    }
    doc->writerVersion = static_cast<uint16_t>(ReadShort());
    c.b(f.IsAccompaniementsMatrixDisplayed);
    SkipBytes(10);
  }
  if ((f.product == 1 && doc->writerVersion >= 760) || (f.product == 2 && doc->writerVersion >= 960))
    SetEcrivainAncien(false);
  *nbPartitions = 1;
  *courante = 0;
  if (v >= 513) {
    *nbPartitions = ReadShort();
    *courante = ReadShort();
    if (v >= 514 && v < 768) SkipBytes(32);
  }
  if (*nbPartitions < 1 || *courante < 0 || *courante >= *nbPartitions) return false;
  // Each score record takes some bytes: a count beyond what is left is damage.
  if (!CompteAccepte(*nbPartitions, kMaxPartitionsDocument, 40, kLecteur)) return false;
  return !EstLectureEndommagee();
}

// Departs from keying a side history by the file name and its tick stamp alone: behind the
// closing tag, where readers of the file stop, a file with a side history keeps the random
// id and save count the history file must also carry, so that copies of the file and
// same-named scores never take a history that is not theirs.
constexpr char kMarqueHistorique[4] = {'U', 'H', 'I', 'D'};

void EcritMarqueHistorique(const ChampsFichierDocument& f) {
  uint8_t octets[16];
  std::memcpy(octets, kMarqueHistorique, 4);
  for (int i = 0; i < 8; ++i) octets[4 + i] = static_cast<uint8_t>(f.historyId >> (56 - 8 * i));
  for (int i = 0; i < 4; ++i) octets[12 + i] = static_cast<uint8_t>(f.historySaves >> (24 - 8 * i));
  WriteBlock(octets, sizeof octets);
}

// A file without the mark (or cut short) has no id: no side history is taken for it.
void LitMarqueHistorique(ChampsFichierDocument* f) {
  uint8_t octets[16];
  f->historyId = 0;
  f->historySaves = 0;
  for (uint8_t& o : octets) {
    const int c = ReadCar();
    if (c < 0) return;
    o = static_cast<uint8_t>(c);
  }
  if (std::memcmp(octets, kMarqueHistorique, 4) != 0) return;
  for (int i = 0; i < 8; ++i) f->historyId = (f->historyId << 8) | octets[4 + i];
  for (int i = 0; i < 4; ++i) f->historySaves = (f->historySaves << 8) | octets[12 + i];
}

bool EcritDocumentFin(DocumentPartition* doc, bool historique) {
  const Champs c{true};
  ChampsFichierDocument& f = doc->fichier;
  c.b(f.IsDisplayComments);
  EcritOctet(1);
  f.ModificationDate = Maintenant();
  if (f.CreationDate == 0) f.CreationDate = f.ModificationDate;
  WriteLong(static_cast<int32_t>(f.CreationDate));
  WriteLong(static_cast<int32_t>(f.timeSpentMs / 1000));
  WriteLong(static_cast<int32_t>(f.ModificationDate));
  WriteShort(f.openCount);
  WriteShort(static_cast<int16_t>(f.backgroundFormat));
  const int32_t n = f.backgroundPicture ? IxelGetHandleSize(f.backgroundPicture) : 0;
  WriteLong(n);
  if (n > 0) WriteBlock(*f.backgroundPicture, n);
  WriteLong(f.mark == -1 ? -1 : f.mark == 1 ? 1 : 0);
  ParcourtLecture(c, &f);
  if (GetWriteVersion() > 38447) {
    WriteShort(kNbListeGenerale);
    for (int16_t& x : f.generalList) c.s(x);
  }
  if (GetWriteVersion() > 39215) {
    WriteLong(f.lastValue);
    int16_t mode = historique && GetWriteVersion() > 39231 ? f.undoMode : 0;
    if (mode == 1 && Rappels().ecritHistorique == nullptr) mode = 0;
    WriteShort(mode);
    if (mode == 1) return Rappels().ecritHistorique(doc);
  }
  return true;
}

bool LitDocumentFin(DocumentPartition* doc, bool quiet) {
  const Champs c{false};
  const int32_t v = GetReadVersion();
  ChampsFichierDocument& f = doc->fichier;
  c.b(f.IsDisplayComments);
  if (v < 1297) SkipBytes(4);
  if (Octet() == 1) {
    f.CreationDate = static_cast<uint32_t>(ReadLong());
    f.timeSpentMs = static_cast<int64_t>(static_cast<uint32_t>(ReadLong())) * 1000;
    f.ModificationDate = static_cast<uint32_t>(ReadLong());
    f.openCount = static_cast<int16_t>(ReadShort() + 1);
  } else {
    f.CreationDate = Maintenant();
    f.timeSpentMs = 0;
    f.openCount = 1;
  }
  f.backgroundPicture = IxelDisposeHandle(f.backgroundPicture);
  if (v > 1792) {
    f.backgroundFormat = ReadShort();
    const int32_t n = ReadLong();
    if (!CompteAccepte(n, kMaxImageFond, 1, kLecteur)) return false;
    if (n > 0) {
      f.backgroundPicture = IxelNewHandle(n, FourCC("fond"));
      if (f.backgroundPicture == nullptr || !ReadBlock(*f.backgroundPicture, n)) return false;
    }
  }
  f.mark = ReadLong();
  if (v > 800) ParcourtLecture(c, &f);
  std::memset(f.generalList, 0, sizeof f.generalList);
  if (v >= 2404) {
    const int16_t k = ReadShort();
    if (!CompteAccepte(k, 0x7FFF, 2, kLecteur)) return false;
    for (int16_t i = 0; i < k; ++i) {
      const int16_t x = ReadShort();
      if (i < kNbListeGenerale) f.generalList[i] = x;
    }
  }
  if (v < 768) SkipBytes(56);
  if (v >= 39216) {
    f.lastValue = ReadLong();
    f.undoMode = ReadShort();
    if (f.undoMode == 1) {
      // Without its reader the history cannot be skipped: what follows would be misread.
      if (Rappels().litHistorique == nullptr) return CompteAccepte(-1, 0, 0, kLecteur);
      if (!Rappels().litHistorique(doc, quiet)) return CompteAccepte(-1, 0, 0, kLecteur);
    }
  } else {
    f.undoMode = 0;
  }
  return !EstLectureEndommagee();
}

// Files before 768 keep their measure count in the chord grid; ranges past it go.
void ConvertitAvant768(PartitionHandle score) {
  for (Handle list : {(*score)->rangeList0, (*score)->rangeList1})
    if (list != nullptr) RecalculeHauteurPlages(list);
  const int16_t n = (*score)->chordGrid ? (*score)->chordGridCount : 0;
  if (n <= 0) return;
  (*score)->measureCount = n;
  for (Handle list : {(*score)->rangeList0, (*score)->rangeList1})
    if (list != nullptr) EffaceIntervallePlages(list, n, 8000);
  RecalculePartition(score, 0xFFFF);
}

// Reads the scores into the document, replacing the empty one it starts with.
bool LitPartitions(DocumentPartition* doc, int16_t n) {
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  const bool graphiques = GetReadVersion() > 513;
  for (int16_t i = 0; i < n; ++i) {
    PartitionHandle score = NouvellePartitionChargement(doc);
    if (score == nullptr) {
      IxelCollapse("Plus de place memoire");
      return false;
    }
    (*score)->document = doc;
    doc->currentScore = score;
    doc->currentIndex = i;
    ReadPartition(doc, score, graphiques);
    InvalideCalculsPartition(score, 0xFFFF);
    if (GetReadVersion() < 768) ConvertitAvant768(score);
    ConvertitPorteeTempoAncienne(score);
    LibereTableTempoPartition(score);
    ConstruitTableTempo(score);
    RecalculePartition(score, 0xFFFF);
    RecalculeMesures(score);  // play order and lyric lines
    // The local metrics once per kind and measure, inside the score as read; the old lyric-line
    // masks become hidden lyric lines.
    BorneLocalMetrics(score);
    Observateurs().convertitLignesParolesMetriques(score);
    for (int16_t k = 0; (*score)->staves != nullptr && k < (*score)->staffCount; ++k)
      RemoveLocalMetricKind((*score)->staves[k], kMetriqueLignesParoles);
    // The file keeps no pass of a lyric block: its row gives it back, as after an edit.
    MajPassagesTextesPartition(score);
    CalculeNbLignesParoles(score);
    // A damaged score record leaves the stream misaligned: the scores after it are not read.
    if (EstLectureEndommagee()) break;
  }
  return true;
}

}  // namespace

void WriteTitre(const TitreDocument* t) {
  WriteString(t->text);
  WriteTextStyle(&t->style);
  EcritOctet(t->placement);
  for (int i = 0; i < 4; ++i) WriteShort(t->layout[i]);
  if (GetWriteVersion() >= 2336) WriteShort(t->layout[4]);
}

bool ReadTitre(TitreDocument* t) {
  std::memset(t, 0, sizeof *t);
  if (!ReadStringNormalisee(t->text, sizeof t->text)) return CompteAccepte(-1, 0, 0, kLecteur);
  ReadTextStyle(&t->style);
  t->placement = static_cast<int8_t>(Octet());
  for (int i = 0; i < 4; ++i) t->layout[i] = ReadShort();
  if (GetReadVersion() >= 2336) t->layout[4] = ReadShort();
  VerifieConversionTexte(t->text, t->layout[4]);
  return true;
}

void WritePageSetup(const ReglagesPageDocument* setup) {
  ReglagesPageDocument r = *setup;
  ParcourtPage(Champs{true}, &r);
}

void ReadPageSetup(ReglagesPageDocument* setup) {
  DefautsPage(setup);
  ParcourtPage(Champs{false}, setup);
}

namespace {

// The stored texts and styles of a header or footer (the stored option bytes are carried
// without a meaning given to them).
void CopieTexteEntete(const TroisTextes& stored, PageHeader* h) {
  char* texts[3] = {h->LeftTextString, h->MiddleTextString, h->RightTextString};
  TextStyle* styles[3] = {&h->LeftTextStyle, &h->MiddleTextStyle, &h->RightTextStyle};
  for (int i = 0; i < 3; ++i) {
    std::memcpy(texts[i], stored.texts[i], sizeof stored.texts[i]);
    texts[i][sizeof stored.texts[i] - 1] = 0;
    const TextStyleRecord& st = stored.styles[i];
    *styles[i] = TextStyle{st.font, st.face, st.size, RGBColor{st.red, st.green, st.blue}, st.spacing};
  }
}

}  // namespace

bool GetPageSetupDocument(DocumentPartition* doc, int32_t kind, PageSetup* out) {
  // The fifth record is the lyrics-and-diagrams setup, kind 5 (there is no kind 4): the kind
  // was taken as the record's index, so that setup was never read.
  const int32_t index = kind == 5 ? 4 : kind;
  if (out == nullptr || kind < 0 || kind == 4 || index >= kNbReglagesPage) return false;
  const ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  if (pages == nullptr) return false;
  const ReglagesPageDocument& r = pages[index];
  PageSetup p{};
  p.kind = static_cast<uint32_t>(kind);
  p.Scale = r.Scale;
  p.LeftMargin = r.LeftMargin;
  p.TopMargin = r.TopMargin;
  p.RightMargin = r.RightMargin;
  p.BottomMargin = r.BottomMargin;
  p.FirstGroupOffset = r.FirstGroupOffset;
  p.DistanceBetweenGroup = r.DistanceBetweenGroup;
  CopieTexteEntete(r.BottomPageHeader, &p.BottomPageHeader);
  CopieTexteEntete(r.TopPageHeader, &p.TopPageHeader);
  p.BottomPageHeader.kind = 1;
  for (PageHeader* h : {&p.BottomPageHeader, &p.TopPageHeader}) {
    h->LeftMargin = h->RightMargin = 100;
    h->VerticalMargin = 50;
  }
  p.FirstBar = r.FirstBar;
  p.LastBar = r.LastBar;
  p.InfosOnFirstPage = r.InfosOnFirstPage;
  p.AddLyrics = r.addFlags & 1;
  p.AddChordDiagrams = (r.addFlags >> 1) & 1;
  p.AddStavesChordGrid = (r.addFlags >> 2) & 1;
  p.AddChordGrid = r.AddChordGrid;
  p.PrintRuler = r.PrintRuler;
  p.PrintChordGrid = r.PrintChordGrid;
  p.PrintRythmsMatrix = r.PrintRythmsMatrix;
  p.PrintAccompanimentsMatrix = r.PrintAccompanimentsMatrix;
  p.DontCutStaffGroup = r.DontCutStaffGroup;
  p.JustifyBars = r.JustifyBars;
  p.multiRest = r.multiFlags & 3;
  p.NumberOfMultiRestBar = r.NumberOfMultiRestBar;
  p.JumpAndTargetOnAllStaves = r.JumpAndTargetOnAllStaves;
  p.RepeatClef = r.clefFlags & 1;
  p.ClefOnPreviousLine = (r.clefFlags >> 1) & 1;
  p.RemoveEmptyStaves = r.emptyStaffFlags & 1;
  p.EmptyStavesOnFirstGroup = (r.emptyStaffFlags >> 1) & 1;
  p.JustifyGroup = r.justifyFlags & 1;
  p.JustifyGroupButNotLastPage = (r.justifyFlags >> 1) & 1;
  p.RemoveEmptyGroups = r.groupFlags & 1;
  p.JustifyLastSystem = (r.groupFlags >> 1) & 1;
  p.SwapLeftRightMargin = (r.groupFlags >> 2) & 1;
  p.ReservedPages = r.ReservedPages;
  p.PaperOrientation = r.PaperOrientation;
  p.NumberOfColumns = r.NumberOfColumns;
  *out = p;
  return true;
}

bool SetPageSetupDocument(DocumentPartition* doc, int32_t kind, const PageSetup* setup) {
  const int32_t index = kind == 5 ? 4 : kind;
  if (setup == nullptr || kind < 0 || kind == 4 || index >= kNbReglagesPage) return false;
  ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  if (pages == nullptr) return false;
  ReglagesPageDocument& r = pages[index];
  r.Scale = setup->Scale;
  r.LeftMargin = setup->LeftMargin;
  r.TopMargin = setup->TopMargin;
  r.RightMargin = setup->RightMargin;
  r.BottomMargin = setup->BottomMargin;
  r.FirstGroupOffset = setup->FirstGroupOffset;
  r.DistanceBetweenGroup = setup->DistanceBetweenGroup;
  const PageHeader* entetes[2] = {&setup->BottomPageHeader, &setup->TopPageHeader};
  TroisTextes* stockes[2] = {&r.BottomPageHeader, &r.TopPageHeader};
  for (int k = 0; k < 2; ++k) {
    const char* textes[3] = {entetes[k]->LeftTextString, entetes[k]->MiddleTextString, entetes[k]->RightTextString};
    const TextStyle* styles[3] = {&entetes[k]->LeftTextStyle, &entetes[k]->MiddleTextStyle, &entetes[k]->RightTextStyle};
    for (int i = 0; i < 3; ++i) {
      std::memcpy(stockes[k]->texts[i], textes[i], sizeof stockes[k]->texts[i]);
      stockes[k]->texts[i][sizeof stockes[k]->texts[i] - 1] = 0;
      const TextStyle& st = *styles[i];
      stockes[k]->styles[i] = TextStyleRecord{st.font, st.face, st.size, st.color.red, st.color.green, st.color.blue,
                                              st.lineSpacing};
    }
  }
  r.FirstBar = setup->FirstBar;
  r.LastBar = setup->LastBar;
  r.InfosOnFirstPage = setup->InfosOnFirstPage;
  r.addFlags = static_cast<uint8_t>((setup->AddLyrics & 1) | (setup->AddChordDiagrams & 1) << 1 |
                                    (setup->AddStavesChordGrid & 1) << 2);
  r.AddChordGrid = setup->AddChordGrid;
  r.PrintRuler = setup->PrintRuler;
  r.PrintChordGrid = setup->PrintChordGrid;
  r.PrintRythmsMatrix = setup->PrintRythmsMatrix;
  r.PrintAccompanimentsMatrix = setup->PrintAccompanimentsMatrix;
  r.DontCutStaffGroup = setup->DontCutStaffGroup;
  r.JustifyBars = setup->JustifyBars;
  r.multiFlags = setup->multiRest & 3;
  r.JumpAndTargetOnAllStaves = setup->JumpAndTargetOnAllStaves;
  r.clefFlags = static_cast<uint8_t>((setup->RepeatClef & 1) | (setup->ClefOnPreviousLine & 1) << 1);
  r.emptyStaffFlags = static_cast<uint8_t>((setup->RemoveEmptyStaves & 1) | (setup->EmptyStavesOnFirstGroup & 1) << 1);
  r.justifyFlags = static_cast<uint8_t>((setup->JustifyGroup & 1) | (setup->JustifyGroupButNotLastPage & 1) << 1);
  r.groupFlags = static_cast<uint8_t>((setup->RemoveEmptyGroups & 1) | (setup->JustifyLastSystem & 1) << 1 |
                                      (setup->SwapLeftRightMargin & 1) << 2);
  r.ReservedPages = static_cast<uint8_t>(std::clamp<int16_t>(setup->ReservedPages, 0, 255));
  r.NumberOfMultiRestBar = static_cast<uint8_t>(std::clamp<int16_t>(setup->NumberOfMultiRestBar, 0, 255));
  r.PaperOrientation = setup->PaperOrientation;
  r.NumberOfColumns = static_cast<uint8_t>(std::clamp<int16_t>(setup->NumberOfColumns, 0, 255));
  return true;
}

ReglagesPageDocument* GetReglagesPageDocument(DocumentPartition* doc) {
  if (doc == nullptr) return nullptr;
  Handle& h = doc->fichier.pageSetups;
  if (h == nullptr) {
    h = IxelNewHandleClear(kNbReglagesPage * static_cast<int32_t>(sizeof(ReglagesPageDocument)), FourCC("pgst"));
    if (h == nullptr) return nullptr;
    for (int i = 0; i < kNbReglagesPage; ++i) DefautsPage(reinterpret_cast<ReglagesPageDocument*>(*h) + i);
  }
  return reinterpret_cast<ReglagesPageDocument*>(*h);
}

void InitReglagesPageDocument(DocumentPartition* doc) {
  ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  if (pages == nullptr) return;
  for (int i = 0; i < kNbReglagesPage; ++i) DefautsReglagesPage(&pages[i], kTypesReglagesPage[i]);
  // Title, composer text and remarks: centred, right-aligned, left-aligned.
  struct Defaut {
    int16_t size;
    int8_t placement;
    int16_t y;
  };
  static constexpr Defaut kTitres[3] = {{24, 1, 80}, {16, -1, 180}, {16, 0, 180}};
  for (int i = 0; i < 3; ++i) {
    TitreDocument& t = doc->fichier.titles[i];
    t.style = TextStyleRecord{20, 0, kTitres[i].size, 0, 0, 0, 0};
    t.placement = kTitres[i].placement;
    t.layout[0] = t.layout[2] = 0;
    t.layout[1] = t.layout[3] = kTitres[i].y;
  }
}

// Least form: the chord-grid heights, the conversions of old files after the score loop (below
//   1552, 1840, 2128, 2304: `ConvertitAvant1552`, `ConvertitAvant1840`, `ConvertitAvant2128`,
//   `ConvertitAvant2304`; below 2304 only the dynamics reminders are made), the lyrics question
//   336 below 1280 and the Shift-key dynamics conversion are missing.
namespace {

bool LitDocumentLu(DocumentPartition* doc, bool quiet, bool alerts, bool fitWindow) {
  SetLectureEndommagee(false);
  SetEcrivainAncien(true);
  doc->fichier.damaged = 0;
  int32_t v = static_cast<uint16_t>(ReadShort());
  if (v == 0) v = kVersionCourante;
  else if (v == 0x9400) v = 0x0940;
  if (v > kVersionCourante) return Alerte(alerts, 261, doc);
  SetReadVersion(v);
  doc->fichier.versionRead = v;
  const bool motsExacts = v == kVersionCourante || v == 0x0940;  // the words 0 and 0x9400
  if (motsExacts || v >= 803) {
    uint8_t chaine[9];
    if (!ReadBlock(chaine, 9) || std::memcmp(chaine, kSignatureChaine, 9) != 0) return Alerte(alerts, 331, doc);
  }
  if (v >= 801 || motsExacts) {
    if (Octet() != 0) SetLZW(true);
  }
  if (v >= 39264) {
    if (ReadShort() != kMarqueApercu) return false;
    const int32_t n = ReadLong();
    if (!CompteAccepte(n, 0x7FFFFFFF, 1, kLecteur)) return false;
    SkipBytes(n);
  }
  int16_t n = 0, courante = 0;
  bool ok = LitDocumentDebut(doc, alerts, &n, &courante);
  // The views read stay out of the document while its staves are read: a staff inserted
  // would move the staves of their groups.
  Handle vues = doc->views;
  doc->views = nullptr;
  ok = ok && LitPartitions(doc, n);
  LibereListeVues(doc->views);
  doc->views = vues;
  // Past a damaged record the stream is misaligned: nothing more is read, and the file is
  // refused as for a missing end mark, never opened half read.
  bool endommage = EstLectureEndommagee();
  if (ok && !endommage) endommage = !LitDocumentFin(doc, quiet) || EstLectureEndommagee();
  if (ok) {
    if (courante < doc->scoreCount) {
      doc->currentIndex = courante;
      doc->currentScore = doc->scores[courante];
    }
    EntretientVuesApresLecture(doc);
    if (!endommage) {
      char fin[4] = {};
      for (char& ch : fin) ch = static_cast<char>(ReadCar());
      endommage = std::memcmp(fin, "OSTI", 4) != 0;
      if (!endommage && doc->fichier.undoMode == 2) LitMarqueHistorique(&doc->fichier);
    }
    if (endommage) ok = AlerteEndommage(alerts, doc);
  }
  if (ok) {
    if (v < 2304)
      for (int16_t i = 0; i < doc->scoreCount; ++i) EngineAjouteRappelsNuances(doc->scores[i]);
    AffichePorteeTempo(doc, doc->fichier.tempoStaffShown != 0);
    for (int16_t i = 0; i < doc->scoreCount; ++i) PlaceMarquesPartition(doc->scores[i]);
    const Rect& w = doc->fichier.window;
    const bool rectangle = w.right > w.left && w.bottom > w.top;
    if (rectangle && IsRestaurePositionsFenetres()) Rappels().placeFenetre(doc, &w);
    else if (!rectangle && fitWindow) Rappels().placeFenetre(doc, nullptr);
    doc->fichier.usageClockMs = HorlogeMs();
  }
  if (!ok || endommage) doc->fichier.damaged = 1;
  SetLectureEndommagee(false);
  return ok;
}

}  // namespace

// Least form: the chord-grid heights, the conversions of old files after the score loop (below
//   1552, 1840, 2128, 2304: `ConvertitAvant1552`, `ConvertitAvant1840`, `ConvertitAvant2128`,
//   `ConvertitAvant2304`; below 2304 only the dynamics reminders are made), the lyrics question 336
//   below 1280 and the Shift-key dynamics conversion are missing.
bool LitDocumentPartition(DocumentPartition* doc, bool quiet, bool alerts, bool fitWindow) {
  if (!alerts) return LitDocumentLu(doc, quiet, alerts, fitWindow);
  const IxelAppHooks avant = IxelHooks();
  IxelAppHooks garde = avant;
  garde.collapse = GardeRapportLecture;
  gRapport = RapportLecture{};
  InstallIxelHooks(garde);
  const bool ok = LitDocumentLu(doc, quiet, alerts, fitWindow);
  const bool endommage = doc->fichier.damaged != 0;
  InstallIxelHooks(avant);
  // A report the refusal did not show: of the damage with the file's name, else as it came.
  if (gRapport.texte[0] != 0 && !gRapport.montre) {
    if (endommage) AlerteEndommage(alerts, doc);
    else avant.collapse(gRapport.texte);
  }
  gRapport = RapportLecture{};
  return ok;
}

bool LitFichierPartition(DocumentPartition* doc, bool quiet, bool alerts, bool fitWindow) {
  if (doc == nullptr) return false;
  if (gLecteur != nullptr) return gLecteur(doc, GetFichierCourant());
  SetStatutConversion(0);
  char sig[4] = {};
  for (char& ch : sig) ch = static_cast<char>(ReadCar());
  if (std::memcmp(sig, "OSTI", 4) != 0 && std::memcmp(sig, "EXPO", 4) != 0) return Alerte(alerts, 443, doc);
  return LitDocumentPartition(doc, quiet, alerts, fitWindow);
}

bool LitFichierPartitionDepuis(DocumentPartition* doc, FILE* file, int32_t quiet, int32_t alerts) {
  if (doc == nullptr || file == nullptr) return false;
  if (gLecteur != nullptr) return gLecteur(doc, file);
  if (file == GetFichierCourant()) return LitFichierPartition(doc, quiet != 0, alerts != 0, true);
  EtatFlux garde;
  FluxSurFichier(file, false, &garde);
  const bool ok = LitFichierPartition(doc, quiet != 0, alerts != 0, true);
  SetLZW(false);
  RetablitEtatFlux(&garde);
  return ok;
}

void SetLecteurPartition(bool (*reader)(DocumentPartition*, FILE*)) { gLecteur = reader; }

// Least form: each view's staff appearance blocks and score appearance block are written as read
//   (empty for views made since: the model has no appearance blocks).
bool WriteNativeScore(DocumentPartition* doc, bool exportVariant, int16_t audioCoding, int32_t version,
                      bool confirm, bool keepUndo) {
  if (doc == nullptr || doc->scoreCount < 1 || doc->scores == nullptr) return false;
  CompteTempsUtilisation(doc);
  if (version == 0) version = kVersionCourante;
  if (confirm && version != kVersionCourante && !doc->fichier.olderVersionAccepted) {
    if (!Rappels().question(659, nullptr)) return false;
    doc->fichier.olderVersionAccepted = 1;
  }
  // The generated staves are made again once written: the file keeps their sources.
  std::vector<PartitionHandle> copies;
  for (int16_t i = 0; i < doc->scoreCount; ++i)
    if (RetirePorteesGenereesEcriture(doc->scores[i])) copies.push_back(doc->scores[i]);
  // Staves are numbered as a load numbers them, so that the file reads back as written.
  PartitionHandle courante = doc->currentScore;
  for (int16_t i = 0; i < doc->scoreCount; ++i) {
    doc->currentScore = doc->scores[i];
    RenumeroteIdsPortees(doc);
  }
  doc->currentScore = courante;
  // Unreferenced linked graphic objects go; references become list positions.
  RenumeroteGraphiquesPartition(doc->currentScore, true);
  const int32_t avant = SetWriteVersion(version);
  bool lzw = audioCoding == 1 || audioCoding == 2 || audioCoding == 3;
  if (audioCoding == 0 && IsCompacteSave()) {
    lzw = true;
    audioCoding = 3;
  }
  WriteBlock(exportVariant ? "EXPO" : "OSTI", 4);
  WriteShort(static_cast<int16_t>(version));
  WriteBlock(kSignatureChaine, 9);
  EcritOctet(lzw ? 1 : 0);
  if (lzw) SetLZW(true);
  if (GetWriteVersion() >= 39264) {
    WriteShort(kMarqueApercu);
    Handle apercu = MakeNativePreview(doc, 256);
    const int32_t n = apercu ? IxelGetHandleSize(apercu) : 0;
    WriteLong(n);
    if (n > 0) WriteBlock(*apercu, n);
    IxelDisposeHandle(apercu);
  }
  // Each user neck is embedded once in the file.
  RazNecksEcrits();
  const int16_t vue = DebutEcritureVues(doc);
  EcritDocumentDebut(doc);
  bool ok = true;
  for (int16_t i = 0; i < doc->scoreCount; ++i)
    if (!WritePartition(doc->scores[i], exportVariant, audioCoding)) ok = false;
  if (!EcritDocumentFin(doc, keepUndo)) ok = false;
  FinEcritureVues(doc, vue);
  WriteBlock("OSTI", 4);
  if (keepUndo && GetWriteVersion() > 39231 && doc->fichier.undoMode == 2) EcritMarqueHistorique(doc->fichier);
  SetWriteVersion(avant);
  ok = ok && !GetErreurFlux();
  for (PartitionHandle score : copies) FinBlocageMaj(score);
  if (ok) doc->fichier.damaged = 0;
  return ok;
}

PortRecord* ReadScorePreviewPicture(const char* path) {
  Handle block = ReadNativePreview(path);
  if (block == nullptr) return nullptr;
  PortRecord* picture = LoadOffscreenFromHandle(block);
  IxelDisposeHandle(block);
  return picture;
}

int64_t CompteTempsUtilisation(DocumentPartition* doc) {
  const int64_t maintenant = HorlogeMs();
  if (doc != nullptr) {
    const int64_t ecart = maintenant - doc->fichier.usageClockMs;
    if (doc->fichier.usageClockMs != 0 && ecart >= 0 && ecart <= kEcartUtilisationMax) doc->fichier.timeSpentMs += ecart;
    doc->fichier.usageClockMs = maintenant;
  }
  const int64_t ecart = gTemps.dernier != 0 && maintenant > gTemps.dernier ? maintenant - gTemps.dernier : 0;
  if (ecart <= kEcartUtilisationMax) gTemps.utilisationMs += ecart;
  gTemps.executionMs += ecart;
  gTemps.dernier = maintenant;
  return maintenant;
}

void GetTempsCumules(uint32_t* running, uint32_t* use) {
  // Before the first activity no time runs.
  const int64_t depuis = gTemps.dernier != 0 ? HorlogeMs() - gTemps.dernier : 0;
  if (running) *running = static_cast<uint32_t>((gTemps.executionMs + (depuis > 0 ? depuis : 0)) / 1000);
  if (use) *use = static_cast<uint32_t>(gTemps.utilisationMs / 1000);
}

void SetTempsCumules(uint32_t running, uint32_t use) {
  gTemps.executionMs = static_cast<int64_t>(running) * 1000;
  gTemps.utilisationMs = static_cast<int64_t>(use) * 1000;
  // The running time goes on from here.
  if (gTemps.dernier != 0) gTemps.dernier = HorlogeMs();
}

void SetCompteursTemps(int64_t runningMs, int64_t useMs) {
  gTemps.executionMs = runningMs;
  gTemps.utilisationMs = useMs;
}

void SetHorlogeUtilisation(int64_t (*clock)()) { gTemps.horloge = clock ? clock : HorlogeParDefaut; }

int32_t ResetTempsUtilisation() {
  gTemps = EtatTempsUtilisation{};
  return 0;
}

namespace {

bool gApercuNatif = true;
[[maybe_unused]] const bool kApercuNatifReset = RegisterStateReset(StateLayer::kEngine, [] { gApercuNatif = true; });

// A measure table's bytes and count; absent when there was no table.
struct TableGardee {
  std::vector<char> octets;
  int16_t nombre = 0;
  bool presente = false;
};

TableGardee GardeTable(Handle table, int16_t count) {
  TableGardee t{{}, count, table != nullptr};
  if (table != nullptr) t.octets.assign(*table, *table + IxelGetHandleSize(table));
  return t;
}

// Puts the bytes back into the table, the same handle when it still exists.
void RemetTable(Handle* table, int16_t* count, const TableGardee& t) {
  *count = t.nombre;
  if (!t.presente) {
    *table = IxelDisposeHandle(*table);
    return;
  }
  const int32_t n = static_cast<int32_t>(t.octets.size());
  if (*table == nullptr) *table = IxelNewHandle(0, FourCC("pvm1"));
  if (*table == nullptr) return;
  IxelSetHandleSize(*table, n);
  if (IxelGetHandleSize(*table) == n && n > 0) std::memcpy(**table, t.octets.data(), static_cast<size_t>(n));
}

// What drawing the printed page changes in the document: the score's view fields and
// measure table, the views' measure tables and the printable page.
struct EtatAvantApercu {
  int32_t mode = 0;
  int16_t zoom = 0, resolutionPage = 0, defile = 0, vue = 0, vueRetenue = 0, resolutionImpression = 0;
  int16_t enTete = 0;
  float zoomPage = 0, echelle = 0, echelleDefile = 0, echelleDocument = 0;
  Rect page{};
  TableGardee mesures;
  std::vector<TableGardee> vues;  // the general view first
};

EtatAvantApercu GardeEtatApercu(DocumentPartition* doc) {
  const PartitionRecord& p = **doc->currentScore;
  EtatAvantApercu e;
  e.mode = p.viewKind;
  e.zoom = p.resolutionH;
  e.resolutionPage = p.resolutionV;
  e.defile = p.scrollZoom;
  e.zoomPage = p.resolution;
  e.echelle = p.viewScale;
  e.echelleDefile = p.scrollScale;
  e.echelleDocument = doc->documentScale;
  e.enTete = p.widestHeader;
  e.vue = doc->currentView;
  e.vueRetenue = doc->rememberedView;
  e.page = doc->printablePage;
  e.resolutionImpression = doc->printResolution;
  e.mesures = GardeTable(p.measureTables[0], p.measureTableCount);
  for (int16_t i = -1; i < CountViews(doc); ++i)
    if (const VueRecord* v = GetViewRecord(doc, i)) e.vues.push_back(GardeTable(v->barTable, v->barCount));
  return e;
}

void RemetEtatApercu(DocumentPartition* doc, const EtatAvantApercu& e) {
  PartitionRecord* p = *doc->currentScore;
  p->viewKind = e.mode;
  p->resolutionH = e.zoom;
  p->resolutionV = e.resolutionPage;
  p->scrollZoom = e.defile;
  p->resolution = e.zoomPage;
  p->viewScale = e.echelle;
  p->scrollScale = e.echelleDefile;
  doc->documentScale = e.echelleDocument;
  p->widestHeader = e.enTete;
  doc->currentView = e.vue;
  doc->rememberedView = e.vueRetenue;
  doc->printablePage = e.page;
  doc->printResolution = e.resolutionImpression;
  RemetTable(&p->measureTables[0], &p->measureTableCount, e.mesures);
  size_t k = 0;
  for (int16_t i = -1; i < CountViews(doc) && k < e.vues.size(); ++i)
    if (VueRecord* v = GetViewRecord(doc, i)) RemetTable(&v->barTable, &v->barCount, e.vues[k++]);
  // The layout is made again for the view when it is next drawn.
  InvalideCalculsPartition(doc->currentScore, RecalculHorizontal | RecalculPages);
}

}  // namespace

bool SetApercuNatif(bool on) {
  const bool avant = gApercuNatif;
  gApercuNatif = on;
  return avant;
}

Handle MakeNativePreview(DocumentPartition* doc, int16_t size) {
  if (!gApercuNatif || doc == nullptr || size <= 0 || doc->currentScore == nullptr || *doc->currentScore == nullptr)
    return nullptr;
  GrafPtr port = nullptr;
  GetPort(&port);
  const Rect cadre{0, 0, size, size};
  PortRecord* image = NewAlphaOffscreen(&cadre);
  if (image == nullptr) return nullptr;
  AlphaFillRect(image, &cadre, 0, 0, 0, 0, 2);
  if (doc->window != nullptr) SetPortDialogPort(doc->window);
  InfoPapier papier{};
  GetRectPageImprimable(doc, &papier);
  // Without a page there is nothing to show.
  if (EmptyRect(&papier.paper)) {
    DisposePort(image);
    SetPort(port);
    return nullptr;
  }
  // The page of the view shown is drawn; the document is put back as it was, so that the
  // save goes on writing what it would have written without the preview.
  const EtatAvantApercu avant = GardeEtatApercu(doc);
  // Drawn from the page view: the score view's way to the page view would switch views.
  if ((*doc->currentScore)->viewKind == 0) (*doc->currentScore)->viewKind = 1;
  const int16_t entrees =
      static_cast<int16_t>(std::clamp<int32_t>(NbEntreesMiseEnPage(doc->currentScore), 1, 9999));
  CreatePagePreview(doc, nullptr, &papier, DessinePageVueImprimee, ReglagesPrincipaux, 1, entrees);
  RemetEtatApercu(doc, avant);
  PicHandle picture = reinterpret_cast<PicHandle>(GetPagePreviewPicture());
  Handle resultat = nullptr;
  const float w = static_cast<float>(papier.paper.right - papier.paper.left);
  const float h = static_cast<float>(papier.paper.bottom - papier.paper.top);
  if (picture != nullptr && w > 0 && h > 0) {
    const float r = w / h;
    Rect dessin{};
    if (w > h) {
      const int16_t t = static_cast<int16_t>((size - size / r) / 2);
      dessin = Rect{t, 0, static_cast<int16_t>(t + size / r), size};
    } else {
      const int16_t l = static_cast<int16_t>((1 - r) * size / 2);
      dessin = Rect{0, l, size, static_cast<int16_t>(l + size * r)};
    }
    SetPort(image);
    // Opaque pens: the channel takes what is drawn.
    image->foreAlpha = 255;
    image->backAlpha = 255;
    ForeColor(33);  // black
    BackColor(30);  // white
    EraseRect(&dessin);
    // The page is opaque white: drawing leaves the channel as it is.
    AlphaFillRect(image, &dessin, 255, 255, 255, 100, 2);
    DrawPictureUnicodeText(picture, &dessin, nullptr);
    RGBForeColor24(0x808080);
    FrameRect(&dessin);
    resultat = SaveOffscreenToHandle(image, 1);
  }
  FreePagePreview();
  DisposePort(image);
  SetPort(port);
  return resultat;
}

namespace {

// Runs lire on the file's signature and version (0 stands for the current one) with a fresh
// stream state, and puts the caller's back after; nothing when the file does not open.
template <typename F>
void AvecEnteteFichier(const char* path, F lire) {
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  if (OuvreFichier(path, "rb")) {
    char sig[4] = {};
    for (char& ch : sig) ch = static_cast<char>(ReadCar());
    int32_t v = static_cast<uint16_t>(ReadShort());
    if (v == 0) v = kVersionCourante;
    lire(sig, v);
    CloseFile();
  }
  RetablitEtatFlux(&garde);
}

}  // namespace

bool LitTitreFichier(const char* path, char* title, int32_t size) {
  if (title == nullptr || size <= 0) return false;
  title[0] = 0;
  if (path == nullptr) return false;
  bool ok = false;
  AvecEnteteFichier(path, [&](const char* sig, int32_t v) {
    const bool natif = std::memcmp(sig, "OSTI", 4) == 0;
    if (!(natif || std::memcmp(sig, "Staf", 4) == 0) || v > kVersionCourante) return;
    const int32_t avant = SetReadVersion(v);
    bool suite = true;
    if (natif) {
      if (v >= 803) SkipBytes(9);
      if (v >= 801 && Octet() != 0) SetLZW(true);
      if (v >= 39264) {
        const int32_t n = ReadShort() == kMarqueApercu ? ReadLong() : -1;
        suite = n >= 0 && n <= OctetsRestantsFlux();
        if (suite) SkipBytes(n);
      }
      if (suite && v >= 1936) SkipBytes(2);  // origin and product
      if (suite && v >= 2065) ReadShort();   // sound bank
    } else if (Octet() != 0) {
      SetLZW(true);
    }
    if (suite) ok = natif && v < 1856 ? ReadString(title, size) : ReadStringNormalisee(title, size);
    if (!ok || GetErreurFlux()) {
      ok = false;
      title[0] = 0;
    }
    SetReadVersion(avant);
  });
  return ok;
}

Handle ReadNativePreview(const char* path) {
  if (path == nullptr) return nullptr;
  Handle h = nullptr;
  AvecEnteteFichier(path, [&](const char* sig, int32_t v) {
    if (std::memcmp(sig, "OSTI", 4) != 0 || v < 39264 || v > kVersionCourante) return;
    const int32_t avant = SetReadVersion(v);
    SkipBytes(9);
    if (Octet() != 0) SetLZW(true);
    int32_t n = 0;
    if (ReadShort() == kMarqueApercu) n = ReadLong();
    if (n > 0 && n <= OctetsRestantsFlux()) {
      h = IxelNewHandle(n, FourCC("sdat"));
      if (h != nullptr && !ReadBlock(*h, n)) h = IxelDisposeHandle(h);
    }
    SetReadVersion(avant);
  });
  return h;
}
