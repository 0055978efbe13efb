/*
 * Loads a player instance's document and copies into the instance what it shows and needs between
 * loads. PlugInLoadDoc picks a reader from the extension of the document name, has Lit or
 * LitArchive fill a cache document, then hands it to the instance and lets CopieTables derive
 * tempo, view, page, titles, protection flags and tables. ABC files and archives also get a member
 * list, whose one-based memberNumber selects what is read. EnsureDocument loads on demand, and
 * ReleaseDocumentIfIdle drops the document once it is neither played nor displayed. The copied
 * fields stay in the instance after the document is closed.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/audio/TempsLecture.h"
#include "engine/files/ArchivePartitions.h"
#include "engine/files/Chargement.h"
#include "engine/files/OrdreLecture.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/layout/Vues.h"
#include "toolkit/drawing/IxelRects.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/GraphicSetupPartition.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/playback/TableTempo.h"
#include "player/GluePlayer.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMultiAbc = 1;
constexpr int16_t kMultiArchive = 2;

// A text cut to the buffer.
void CopieTexte(char* dst, size_t size, const char* src, size_t max = SIZE_MAX) {
  // With size 0, size - 1 would wrap to the largest size_t and the terminator would have no place.
  if (size == 0) return;
  // Three limits meet here: the text's length, the buffer less its terminator, and max. A
  // 200-character title copied with max 119 keeps 119 characters even when the buffer could take
  // more.
  const size_t n = std::min({strnlen(src, size - 1), max});
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// An empty baseLocation leaves localFileName as the whole path. A path longer than the buffer is
// cut but still terminated.
void CheminComplet(const PlayerInstance* p, char* out, size_t size) {
  if (p->baseLocation[0] != 0) std::snprintf(out, size, "%s/%s", p->baseLocation, p->localFileName);
  else std::snprintf(out, size, "%s", p->localFileName);
}

// Reads the file (or tune, or member) into the document; false when the reader fails.
bool Lit(DocumentPartition* doc, const char* path, int32_t kind, int16_t tune) {
  // These kinds have their import defaults reset around the read; the others are read under the
  // current defaults.
  const bool midi = kind == kFichierMidi || kind == kFichierKaraoke || kind == kFichierCmf;
  const bool audio = EstGenreFichierAudio(kind);
  // The user's graphic settings are not those an import starts from: saved, reset, put back.
  GraphicSetup garde{};
  if (midi || audio) {
    garde = *GetGraphicSetupDefaut();
    ResetGraphicSetupDefaut();
  }
  // A reader that reports success but leaves no current score counts as a failure, so callers may
  // use currentScore after true.
  const bool ok = OnLoad(doc, path, tune, false, kind, nullptr, true, false) && doc->currentScore != nullptr;
  // Done before the defaults are put back, so MIDI and audio scores get their setup while the
  // reset ones are in force. The two kinds excluded here keep the setup they were read with.
  if (ok && kind != kFichierPartition && kind != kFichierSauvegarde) InitGraphicSetup(&(*doc->currentScore)->graphicSetup);
  // Runs after a failed read too; otherwise one bad file would leave the user's defaults reset.
  if (midi || audio) *GetGraphicSetupDefaut() = garde;
  return ok;
}

// Whole seconds, the rest dropped: 61999 ms gives 61. A document without a score counts as 0.
int32_t DureeSecondes(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle s = doc->currentScore;
  return TicksEnMillisecondes(s, GetTempsFinPartition(s), 1) / 1000;
}

// Appends one record by growing the handle to exactly n + 1 records, because the count is worked
// out from the handle's size. With two members present, the new one goes in at offset 2 * sizeof.
// The tag is used only when the handle is first made.
bool AjouteMembre(PlayerInstance* p, const EntreeMembrePlayer& m, OSType tag) {
  const int32_t n = NbMembresPlayer(p);
  const int32_t taille = static_cast<int32_t>((n + 1) * sizeof(EntreeMembrePlayer));
  if (p->memberList == nullptr) p->memberList = IxelNewHandleClear(taille, tag);
  else IxelSetHandleSize(p->memberList, taille);
  // The resize gives no result here, so a lack of memory is detected by comparing the size
  // obtained with the size wanted.
  if (p->memberList == nullptr || IxelGetHandleSize(p->memberList) != taille) return false;
  std::memcpy(*p->memberList + n * sizeof(EntreeMembrePlayer), &m, sizeof m);
  return true;
}

// The tunes of an ABC file: a list when it holds more than one.
void ListeMorceauxAbc(PlayerInstance* p, const char* path) {
  // Tunes are counted from 0 by the reader, so reading tune 1 succeeds only if there is a second
  // one. A single-tune file ends up with memberNumber 1 and no list.
  DocumentPartition* essai = CreeDocumentCache();
  if (essai == nullptr) return;
  const bool plusieurs = LoadAbcTune(essai, path, 1);
  FermeDocumentCache(essai);
  p->memberNumber = 1;
  if (!plusieurs) return;
  p->memberListWidthUsed = p->memberListWidth;
  // The number of tunes is not known beforehand: each is loaded whole into its own temporary
  // document for its title and length, until one fails to read or 999 are done.
  for (int16_t n = 0; n < 999; ++n) {
    DocumentPartition* doc = CreeDocumentCache();
    if (doc == nullptr) break;
    const bool ok = LoadAbcTune(doc, path, n);
    if (ok) {
      EntreeMembrePlayer m{};
      // Members are numbered from 1 and tunes from 0, which is why PlugInLoadDoc subtracts 1
      // before it reads.
      m.number = static_cast<int16_t>(n + 1);
      m.seconds = DureeSecondes(doc);
      CopieTexte(m.title, sizeof m.title, doc->fichier.titles[0].text);
      AjouteMembre(p, m, FourCC("pmmA"));
    }
    FermeDocumentCache(doc);
    if (!ok) break;
  }
}

void ListeMembresArchive(PlayerInstance* p, const char* path) {
  // A count of 0 or less skips the loop and leaves the list as it was.
  const int16_t n = ChargeIndexArchive(path);
  for (int16_t i = 0; i < n; ++i) {
    MembreArchive a{};
    if (!LitMembreArchive(i, &a)) continue;
    EntreeMembrePlayer m{};
    m.number = static_cast<int16_t>(i + 1);
    m.seconds = a.duree;
    // The archive's length is unsigned and the member's is signed: 3000000000 would turn negative,
    // so it is capped at 2147483647.
    m.size = static_cast<int32_t>(std::min<uint32_t>(a.longueur, INT32_MAX));
    // A member without a title is listed under its name.
    CopieTexte(m.title, sizeof m.title, a.titre[0] != 0 ? a.titre : a.nom);
    AjouteMembre(p, m, FourCC("pmmB"));
  }
  LibereIndexArchive();
  p->memberNumber = 1;
}

// Expects memberNumber to be at least 1, which PlugInLoadDoc sees to. The index is loaded for this
// one read and released before returning, whether or not the member could be read.
bool LitArchive(PlayerInstance* p, DocumentPartition* doc, const char* path) {
  if (ChargeIndexArchive(path) <= 0) return false;
  const bool ok = ChargeDocumentArchive(doc, static_cast<int16_t>(p->memberNumber - 1)) != 0 && doc->currentScore != nullptr;
  LibereIndexArchive();
  return ok;
}

// What the player shows without the score, copied from it.
void CopieTables(PlayerInstance* p, DocumentPartition* doc) {
  // The score must exist, and p->document must already be doc, since RefreshTempoMaps further down
  // reaches the score through the instance.
  PartitionHandle s = doc->currentScore;
  // The instance's play order, when it reads, is the one the score plays in.
  const size_t ordre = strnlen(p->playOrderText, sizeof p->playOrderText);
  // Set first, so that the end time, duration and play order read below come from the score with
  // this order in place.
  if (ordre > 0) SetOrdreJeuTexte(s, p->playOrderText, static_cast<int32_t>(ordre), nullptr);
  PartitionRecord& r = **s;
  // 0 means no tempo has been chosen yet, so the score's is taken with its fraction dropped. On a
  // later load the value is no longer 0 and is imposed on the fresh score instead.
  if (p->tempo == 0) p->tempo = static_cast<int16_t>(GetTempoPartition(s));
  const float base = GetTempoPartition(s);
  // The comparison is on whole numbers: a score at 120.5 with p->tempo 120 is left alone and keeps
  // its fraction. With p->tempo 90 the score is set to 90, and the marks are adjusted from the old
  // 120.5, which is why base is read before r.tempo changes.
  if (p->tempo > 0 && static_cast<int16_t>(base) != p->tempo) {
    r.tempo = p->tempo;
    AjusteMarquesTempo(s, base);
  }
  p->documentVolume = doc->fichier.postTraitement.Volume;
  // First load only: when a dropped document is loaded again, the view and the metronome state the
  // instance already has are kept.
  if (!p->documentReady) {
    p->viewCount = CountViews(doc);
    p->currentView = p->useRequestedView ? p->requestedView : -1;
    p->metronomeOn = p->metronomeForced ? p->metronomeForcedValue : r.metronomeActif;
  }
  p->documentReady = 1;
  // The view shown, without a redraw; a score's audio tracks stay out of it.
  if (p->currentView >= p->viewCount) p->currentView = -1;
  // The view has to be bounded before this call; -1 stands for no particular view and leaves
  // viewName empty further down.
  OnViewChange(doc, p->currentView, 0);
  if (!p->audioDocument)
    for (int16_t i = 0; i < (*s)->staffCount; ++i)
      if (PorteeHandle st = (*s)->staves[i]; st != nullptr && (*st)->kind == TypePorteeAudio) (*st)->hidden = 1;
  // The page record in dots, at 300 dpi at least.
  p->pageInfo.resolutionV = p->pageInfo.resolutionH = doc->printResolution > 0 ? doc->printResolution : 72;
  p->pageInfo.page = doc->printablePage;
  // The page comes from the first source that gives a non-empty rectangle: the document's
  // printable page, then its paper, then the cache document's page.
  if (EmptyRect(&p->pageInfo.page)) {
    // The document's page as the editor lays it out (its own paper or the printer's), turned
    // as its page setup says, at 576 dpi.
    InfoPapier page{};
    GetRectPageImprimable(doc, &page);
    p->pageInfo.resolutionV = page.resolutionV;
    p->pageInfo.resolutionH = page.resolutionH;
    p->pageInfo.page = page.paper;
  }
  if (EmptyRect(&p->pageInfo.page)) {
    Rect page{};
    GetRectPageDocumentCache(doc, &page, nullptr);
    p->pageInfo.resolutionV = p->pageInfo.resolutionH = 576;
    // 576 is 8 times 72, hence the factor 8: a page 842 high becomes 6736. The 16-bit fields hold
    // 32767 at most, so a side above 4095 is capped.
    p->pageInfo.page = Rect{static_cast<int16_t>(page.top * 8), static_cast<int16_t>(page.left * 8),
                            static_cast<int16_t>(std::min(page.bottom * 8, 32767)),
                            static_cast<int16_t>(std::min(page.right * 8, 32767))};
  }
  NormalisePageInfoPlayer(&p->pageInfo.resolutionV, &p->pageInfo.resolutionH, &p->pageInfo.page);
  // The pages are laid out on that record in the layout's points: its dots taken as points
  // gave pages res/72 times too large, and fewer of them than the document has.
  Rect points = p->pageInfo.page;
  // Back from dots to points: at 300 dpi a width of 2550 becomes 2550 * 72 / 300 = 612. The lower
  // bound of 1 keeps a zero resolution from dividing.
  ScaleRect16(&points, 72.0f / static_cast<float>(std::max<int16_t>(p->pageInfo.resolutionH, 1)));
  // Rectangle and resolution change together, as one is only meaningful with the other; the layout
  // is then invalidated so that pages already laid out on the former rectangle are not reused.
  doc->printablePage = points;
  doc->printResolution = 72;
  InvalideMiseEnPage(doc);
  // Titles.
  CopieTexte(p->title, sizeof p->title, doc->fichier.titles[0].text);
  CopieTexte(p->subtitle, sizeof p->subtitle, doc->fichier.titles[1].text);
  CopieTexte(p->comment, sizeof p->comment, doc->fichier.titles[2].text);
  // The document's name replaces the title when there is none or when displayName asks for it. The
  // two sources have their own length limits, 253 and 119 characters.
  if (p->title[0] == 0 || p->displayName) CopieTexte(p->displayTitle, sizeof p->displayTitle, p->documentName, 253);
  else CopieTexte(p->displayTitle, sizeof p->displayTitle, p->title, 119);
  if (p->currentView < 0) p->viewName[0] = 0;
  else GetNomVue(doc, GetIdVueCourante(doc), p->viewName, static_cast<int32_t>(sizeof p->viewName));
  // The author's protection.
  if (IsImpressionProtegee(doc, false)) p->printDisabled = 1;
  if (IsEditionProtegee(doc, false)) p->transposeDisabled = p->tempoDisabled = 1;
  // Must follow the protection test: an audio document keeps transposition available even when
  // editing is protected, while its tempo stays locked.
  if (p->audioDocument) p->transposeDisabled = 0;
  // Ends and tables.
  p->endTick = GetTempsFinPartition(s);
  p->durationMs = TicksEnMillisecondes(s, p->endTick, 1);
  RefreshTempoMaps(p);
  p->measureCount = r.measureCount;
  // This runs at each load, so the table left by the previous one is released before another takes
  // its place.
  if (p->measureTable != nullptr) p->measureTable = IxelDisposeHandle(p->measureTable);
  if (r.measureTables[0] != nullptr) {
    p->measureTable = IxelHandToHand(r.measureTables[0], FourCC("tem1"));
  }
  if (p->playOrder != nullptr) p->playOrder = IxelDisposeHandle(p->playOrder);
  p->playOrderCount = 0;
  // The handle must really hold playOrderCount entries before the loop reads them.
  if (r.playOrder != nullptr && r.playOrderCount > 0 &&
      IxelGetHandleSize(r.playOrder) >= static_cast<int32_t>(r.playOrderCount * sizeof(EntreeOrdreJeu))) {
    const EntreeOrdreJeu* e = reinterpret_cast<const EntreeOrdreJeu*>(*r.playOrder);
    // An order that plays measures 0, 1, 2 and so on in sequence is not kept: playOrder stays null
    // and its count 0. With 0, 1, 0, 1, 2 the test fails at index 2, where measure 0 is found, and
    // the order is kept.
    bool identite = true;
    for (int32_t i = 0; i < r.playOrderCount && identite; ++i) identite = e[i].mesure == i;
    if (!identite) {
      p->playOrder = IxelHandToHand(r.playOrder, FourCC("tcm1"));
      if (p->playOrder != nullptr) p->playOrderCount = r.playOrderCount;
    }
  }
  CopieTexte(p->mailAddress, sizeof p->mailAddress, doc->fichier.AuthorEmail);
}

}  // namespace

// No counter is stored: the number of members is the handle's byte size divided by the record
// size, and a missing list counts as 0.
int32_t NbMembresPlayer(const PlayerInstance* p) {
  if (p == nullptr || p->memberList == nullptr) return 0;
  return IxelGetHandleSize(p->memberList) / static_cast<int32_t>(sizeof(EntreeMembrePlayer));
}

// The index counts from 0, so callers pass memberNumber - 1; a null instance or an index outside
// the list gives null. The pointer leads into the list's own block, so don't hold it across
// AjouteMembre, which resizes that block.
const EntreeMembrePlayer* MembrePlayer(const PlayerInstance* p, int32_t index) {
  if (index < 0 || index >= NbMembresPlayer(p)) return nullptr;
  return reinterpret_cast<const EntreeMembrePlayer*>(*p->memberList) + index;
}

// The first matching extension decides, and an unknown or null name falls back to
// kFichierPartition. For example "x.abc" gives kFichierAbc with multi 1, "x.voa" gives
// kFichierPartition with multi 2, and "x.vor" gives kFichierPartition with multi 0.
int32_t GenreLecteurPlayer(const char* name, int16_t* multi) {
  if (multi != nullptr) *multi = 0;
  if (name == nullptr) return kFichierPartition;
  struct E {
    const char* ext;
    int32_t kind;
  };
  static const E table[] = {{"xml", kFichierMusicXML}, {"musicxml", kFichierMusicXML},
                            {"mxl", kFichierConteneurMusicXML}, {"mod", kFichierMod},
                            {"s3m", kFichierS3m}, {"mid", kFichierMidi},
                            {"kar", kFichierKaraoke}, {"cmf", kFichierCmf},
                            {"abc", kFichierAbc}, {"voa", kFichierPartition},
                            {"wav", kFichierWav}, {"aif", kFichierAif},
                            {"mp3", kFichierMp3}, {"ogg", kFichierOgg},
                            {"bak", kFichierSauvegarde}};
  for (const E& e : table) {
    if (!HasExtension(name, e.ext)) continue;
    // An archive shares its kind with single native documents, so it is recognised by the
    // extension's text rather than by the kind.
    if (multi != nullptr) *multi = e.kind == kFichierAbc ? kMultiAbc : std::strcmp(e.ext, "voa") == 0 ? kMultiArchive : 0;
    return e.kind;
  }
  return kFichierPartition;
}

// The kind alone can't answer, because an unknown extension also yields kFichierPartition. The
// extensions that share that kind are therefore tested by name.
bool PlayerReadsExtension(const char* name) {
  static const char* const kNatifs[] = {"vor", "mus", "mu3", "mux"};
  if (name == nullptr) return false;
  for (const char* e : kNatifs)
    if (HasExtension(name, e)) return true;
  return GenreLecteurPlayer(name, nullptr) != kFichierPartition || HasExtension(name, "voa");
}

// Raises a page record to 300 dpi and keeps its physical size. The vertical resolution alone
// decides: at 300 or more nothing changes.
void NormalisePageInfoPlayer(int16_t* resolutionV, int16_t* resolutionH, Rect* page) {
  if (resolutionV == nullptr || resolutionH == nullptr || page == nullptr) return;
  if (*resolutionV >= 300) return;
  // At least 1, so a missing or negative resolution can't divide by zero. At 72 dpi a page 792 by
  // 612 becomes 3300 by 2550; the products fit in 32 bits and the results are clamped to 16.
  const int32_t v = std::max<int16_t>(*resolutionV, 1), h = std::max<int16_t>(*resolutionH, 1);
  page->bottom = static_cast<int16_t>(std::clamp<int32_t>(page->bottom * 300 / v, INT16_MIN, INT16_MAX));
  page->right = static_cast<int16_t>(std::clamp<int32_t>(page->right * 300 / h, INT16_MIN, INT16_MAX));
  *resolutionV = *resolutionH = 300;
}

// True for an empty list. The measures 0, 1, 2 pass, while 0, 2, 1 fails at index 1.
bool OrdreJeuIdentite(const int32_t* measures, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (measures[i] != i) return false;
  return true;
}

void LitOptionsDocumentPlayer(PlayerInstance* p, const char* text, size_t length) {
  if (p == nullptr || text == nullptr) return;
  // The length bounds the search for the terminator, so text without one is accepted.
  const std::string s(text, strnlen(text, length));
  if (s.find("key=on") != std::string::npos) p->keyboardAllowed = p->keyboardShown = 1;
  // Tested after "key=on", so it wins when both are present. It hides the keyboard but still
  // allows it; with neither option the fields keep their values.
  if (s.find("key=off") != std::string::npos) {
    p->keyboardAllowed = 1;
    p->keyboardShown = 0;
  }
  // A short decimal number after the key.
  auto nombre = [&](const char* key, int16_t* out) {
    // Only the first occurrence of the key is looked at.
    const size_t at = s.find(key);
    if (at == std::string::npos) return;
    size_t i = at + std::strlen(key);
    int32_t v = 0, chiffres = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && chiffres < 5) v = v * 10 + (s[i++] - '0'), ++chiffres;
    // Five digits at most are taken, so v can't overflow before this test. "fo=3" stores 3, while
    // "fo=x" and "no=40000" leave the field as it was.
    if (chiffres > 0 && v <= INT16_MAX) *out = static_cast<int16_t>(v);
  };
  nombre("fo=", &p->keyboardFirstOctave);
  nombre("no=", &p->keyboardOctaves);
}

void RefreshTempoMaps(PlayerInstance* p) {
  if (p == nullptr) return;
  // The former maps go before the document is tested, so an instance without a score ends with
  // none rather than with outdated ones.
  if (p->tempoMapPlayed != nullptr) p->tempoMapPlayed = IxelDisposeHandle(p->tempoMapPlayed);
  if (p->tempoMap != nullptr) p->tempoMap = IxelDisposeHandle(p->tempoMap);
  if (p->document == nullptr || p->document->currentScore == nullptr) return;
  PartitionHandle s = p->document->currentScore;
  // Both maps built again from the score's marks as they are now.
  LibereCartesTempo(s);
  // The converted times are ignored: the two calls, one for each value of the last argument, are
  // there to have the maps built that are read from the score just below.
  TicksEnMillisecondes(s, 0, 0);
  TicksEnMillisecondes(s, 0, 1);
  if ((*s)->tempoMapPlayed != nullptr) p->tempoMapPlayed = IxelHandToHand((*s)->tempoMapPlayed, FourCC("tvs1"));
  if ((*s)->tempoMap != nullptr) p->tempoMap = IxelHandToHand((*s)->tempoMap, FourCC("tvs2"));
}

// n counts from 0.
bool LoadAbcTune(DocumentPartition* doc, const char* path, int16_t n) { return Lit(doc, path, kFichierAbc, n); }

bool LoadAudioAsScore(DocumentPartition* doc, const char* path) {
  // The extension tested is that of the local path, whereas PlugInLoadDoc chooses by documentName,
  // so an audio document needs a known audio extension on both. Another kind is refused before doc
  // is touched.
  const int32_t kind = GenreLecteurPlayer(path, nullptr);
  if (kind != kFichierWav && kind != kFichierAif && kind != kFichierMp3 && kind != kFichierOgg) return false;
  return Lit(doc, path, kind, -1);
}

// Least form: the document model keeps no option text, so the option parser is not called; no
//   staff is sung.
bool PlugInLoadDoc(PlayerInstance* p) {
  if (p == nullptr) return false;
  char chemin[1300];
  CheminComplet(p, chemin, sizeof chemin);
  // The file whose last load stopped the program is never loaded again.
  if (IsInCrashSafeList(chemin)) return false;
  if (!p->documentAvailable) {
    LogPlayerMessage("%s", "** File not in cache");
    return false;
  }
  LogPlayerMessage("PlugInLoadDoc on %8lx '%s' '%s' %d", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)),
                   p->localFileName, p->documentName, p->memberNumber);
  // Opened only to see that it can be: a file that can't be read ends the load before a document
  // is created.
  FILE* essai = OpenLocalFile(p);
  if (essai == nullptr) return false;
  std::fclose(essai);
  // From here on, each way out passes through DeleteCrashSafeFile, either on the memory failure
  // below or right after the readers. A new early return in between has to call it as well.
  RemoveFromCrashSafeList(chemin);
  DocumentPartition* doc = CreeDocumentCache();
  if (doc == nullptr) {
    DeleteCrashSafeFile();
    LogPlayerMessage("%s", "PlugIn Error : # 54878: Not enough memory.");
    return false;
  }
  // A reload starts from the plain state; the protection test and a successful audio read change
  // these again below.
  p->pageHidden = 0;
  p->pageShown = 1;
  p->audioDocument = 0;
  int16_t multi = 0;
  const int32_t kind = GenreLecteurPlayer(p->documentName, &multi);
  if (kind == kFichierMusicXML || kind == kFichierConteneurMusicXML) LogPlayerMessage("%s", "Loading MusicXML");
  bool ok = false;
  if (multi == kMultiAbc) {
    // The list is built only while it is empty, because building it puts memberNumber back to 1. A
    // reload with a list in place keeps the member that was selected.
    if (NbMembresPlayer(p) == 0) ListeMorceauxAbc(p, chemin);
    if (p->memberNumber <= 0) p->memberNumber = 1;
    ok = LoadAbcTune(doc, chemin, static_cast<int16_t>(p->memberNumber - 1));
    // A file with one tune has no list, so this gives null and the document's title is left as
    // read.
    if (const EntreeMembrePlayer* m = MembrePlayer(p, p->memberNumber - 1)) {
      CopieTexte(doc->title, sizeof doc->title, m->title);
    }
  } else if (multi == kMultiArchive) {
    if (NbMembresPlayer(p) == 0) ListeMembresArchive(p, chemin);
    if (p->memberNumber <= 0) p->memberNumber = 1;
    // The member's own size, which the file-size fallback near the end leaves alone when it is
    // above 0.
    if (const EntreeMembrePlayer* m = MembrePlayer(p, p->memberNumber - 1)) p->documentSize = m->size;
    ok = LitArchive(p, doc, chemin);
  } else {
    const bool audio = EstGenreFichierAudio(kind);
    ok = audio ? LoadAudioAsScore(doc, chemin) : Lit(doc, chemin, kind, -1);
    p->audioDocument = ok && audio;
  }
  DeleteCrashSafeFile();
  // Common settings: the jukebox's volume and the player's post-processing.
  ReglagesPostTraitement& post = doc->fichier.postTraitement;
  post.Volume = GetVolumeJukebox();
  post.DelaySurround = 15;
  post.DepthSurround = 5000;
  post.IsAgc = 1;
  post.AgcDelay = 500;
  if (!ok) {
    LogPlayerMessage("%s", "** Impossible to load file (bad format)");
    // The document has not been given to the instance yet, so it is closed here.
    FermeDocumentCache(doc);
    p->titleShown = 1;
    return false;
  }
  // The instance owns the document from this point and PlugInDisposeDoc closes it. This must
  // precede CopieTables, which needs it for the tempo maps.
  p->document = doc;
  // A native document its author protected against opening is loaded but not shown.
  if (kind == kFichierPartition && multi == 0 && IsOuvertureProtegee(doc, false)) {
    p->pageHidden = 1;
    p->pageShown = 0;
  }
  if (doc->currentScore != nullptr) CopieTables(p, doc);
  CompteParolesPlayer(p);
  // A fresh score: the transpositions asked for are applied now.
  p->transposeApplied = p->instrumentTransposeApplied = 0;
  if (doc->currentScore != nullptr) {
    AppliqueTranspositionPartition(p);
    AppliqueTranspositionInstruments(p);
    // The mixer's entries of this document (built at its first load) reach the fresh copy.
    ConstruitMixeur(p);
    AppliqueMixeur(p);
  }
  // A member of unknown size (a tune) tells the file's.
  if (p->documentSize <= 0 || multi == 0) p->documentSize = std::max<int32_t>(0, GetFileSizeByPath(chemin));
  // The first page is made at once: it counts the pages the toolbar and title line show.
  LiberePagesPlayer(p);
  p->pagePicture = RendPageDocumentCache(doc, 1, 0);
  if (doc->currentScore != nullptr)
    p->pageCount = static_cast<int16_t>(std::clamp<int32_t>(NbEntreesMiseEnPage(doc->currentScore), 0, 9999));
  return true;
}

// Closes the document only. Playback by this instance is stopped first, while the score still
// exists, and the pointer is cleared so that a second call does nothing.
void PlugInDisposeDoc(PlayerInstance* p) {
  if (p == nullptr || p->document == nullptr) return;
  if (GetPlayerJouant() == p) PlugInStop(p, 0);
  FermeDocumentCache(p->document);
  p->document = nullptr;
  LogPlayerMessage("PlugInDisposeDoc '%s'", p->documentName);
}

// A loaded document is used as it is. Failures are not remembered here, so the next call tries to
// load again.
bool EnsureDocument(PlayerInstance* p) {
  if (p == nullptr) return false;
  if (p->document != nullptr) return true;
  return PlugInLoadDoc(p) && p->document != nullptr;
}

namespace {
// What is on screen draws from the document: its title line, toolbar and pages, the mixer's
// rows, the keyboard strip, the lyrics and linear views.
bool DocumentAffiche(const PlayerInstance* p) {
  // A document hidden by its opening protection has pageShown 0, so its page does not keep it
  // loaded; the mixer, keyboard, lyrics or linear view still can.
  return (p->documentReady && p->pageShown) || p->mixerShown || p->keyboardShown || p->lyricsMode || p->linearView;
}
}  // namespace

void ReleaseDocumentIfIdle(PlayerInstance* p) {
  if (p == nullptr || p->busy || p->document == nullptr) return;
  // Brought up to date while the document is still there to be read.
  RecomputeToolbar(p);
  const PartitionHandle score = p->document->currentScore;
  // The score is tested as well as the instance, so a score in play is kept even if this instance
  // is not the one reported as playing.
  if (GetPlayerJouant() == p || (score != nullptr && EstPartitionJouee(score))) return;
  // Kept while the player shows it: its drawing reads the score between operations.
  if (DocumentAffiche(p)) return;
  // The page pictures were rendered from the document, so they go before it does.
  LiberePagesPlayer(p);
  PlugInDisposeDoc(p);
}

// hasLyrics is not cleared when the document is dropped, hence the test that one is loaded.
bool HasLyricsToShow(const PlayerInstance* p) { return p != nullptr && p->document != nullptr && p->hasLyrics; }
