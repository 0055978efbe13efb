/*
 * Writes an open score as VorWeb data, a tree of named lists sent through the current output
 * stream, either to a file of its own or as base64 text inside an HTML page. VweEcritDonnees
 * brackets the work: it estimates the size, points the stream at the file, lays the score out as
 * pages, writes the root list, then puts stream and view back. WriteVorWebContent sets the order
 * of the lists, whose callbacks receive a small context struct through a void pointer. The output
 * stream is shared state, so the MIDI and audio copies, which go through files, set it aside and
 * restore it. The size estimate prepares the document in the same way and undoes its changes
 * itself.
 */
#include "jukebox/VorWebExport.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio/TempsLecture.h"
#include "engine/files/EcritureNative.h"
#include "engine/files/PagesSVG.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/AnnotationRecord.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/audio/EcrituresCompressees.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Vues.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Portee.h"
#include "engine/editing/LignesParoles.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/dialoghelpers/DoubleProgression.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/synth/Synthe.h"
#include "formats/archives/ArchivesZip.h"
#include "formats/audio/RenduAudio.h"
#include "formats/export/ExportGraphique.h"
#include "formats/midi/FichiersMidi.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/MetronomeWeb.h"
#include "jukebox/VorWebAnnotations.h"
#include "jukebox/VorWebChunks.h"
#include "jukebox/VorWebImages.h"
#include "jukebox/VorWebZones.h"
#include "jukebox/VorWebPistes.h"
#include "jukebox/VorWebSettings.h"
#include "jukebox/VorWebSynchro.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelHtmlText.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

constexpr const char* kVweVersion = "0.0.3";
constexpr const char* kVweHoteDefaut = "www.tessaro.app";

// Stands in until SetMaxEmbedMinutes gives a positive number, and again when it is given zero or
// less.
constexpr int32_t kVweMinutesDefaut = 45;

std::string gVweHote = kVweHoteDefaut;
// When not empty, this folder replaces the user and data folders in the search for support files.
std::string gVweDossierSupport;
int32_t gVweMinutesMax = kVweMinutesDefaut;
void ResetVorWebExport() {
  gVweHote = kVweHoteDefaut;
  gVweDossierSupport.clear();
  gVweMinutesMax = kVweMinutesDefaut;
}
// The registration is a side effect of initialising this constant; its value is not read, hence
// maybe_unused.
[[maybe_unused]] const bool kVorWebExportReset = RegisterStateReset(StateLayer::kUpper, ResetVorWebExport);

// Read in both directions: FileKindVorWeb looks up the extension, VweTexteGenre the kind. Several
// extensions share Fvor, and as their rows carry the same text, the first match is good for any of
// them. "Tune.BAK" thus gives Fvor and "vor".
const struct {
  const char* ext;
  OSType kind;
  const char* text;
} kVweGenres[] = {{"brt", FourCC("Fbrt"), "brt"}, {"vor", FourCC("Fvor"), "vor"}, {"bak", FourCC("Fvor"), "vor"},
                  {"mus", FourCC("Fvor"), "vor"}, {"mu3", FourCC("Fvor"), "vor"}, {"mid", FourCC("Fmid"), "mid"},
                  {"xml", FourCC("Fxml"), "xml"}, {"mxl", FourCC("Fmxl"), "mxl"}, {"pdf", FourCC("Fpdf"), "pdf"},
                  {"mp3", FourCC("Fmp3"), "mp3"}, {"ogg", FourCC("Fogg"), "ogg"}, {"wav", FourCC("Fwav"), "wav"}};

// Borrowed pointers handed through the void* of WriteListVorWeb; the struct sits on the stack of
// the function that starts the lists.
struct VweContexte {
  DocumentPartition* doc;
  ReglagesVorWeb* settings;
};

// Takes what follows the last slash, or the whole path when there is none.
std::string VweNomFichier(const DocumentPartition* doc) {
  const char* slash = std::strrchr(doc->path, '/');
  return slash ? slash + 1 : doc->path;
}

// The first title of the score when it has text, otherwise the file name, so that a page is not
// left untitled for want of a title.
std::string VweTitre(const DocumentPartition* doc) {
  const char* t = StyledTextPlainPart(doc->fichier.titles[0].text);
  return t && t[0] ? t : VweNomFichier(doc);
}


// Like the other callbacks with a void* p, it recovers the context type by a static_cast. The
// pointer passed to WriteListVorWeb must therefore be of exactly the type its callback expects.
bool VweHeader(void* p) {
  auto* c = static_cast<VweContexte*>(p);
  return WriteGeneralFieldsVorWeb(c->doc, c->settings);
}

bool VwePicture(void* p) {
  auto* c = static_cast<VweContexte*>(p);
  return WritePagePictureVorWeb(c->doc, c->settings);
}

bool VweFond(VweContexte* c, int slot) {
  // A lambda without captures is needed to convert to a plain function pointer, so the slot
  // travels with the context in this local struct.
  struct Fond {
    VweContexte* c;
    int slot;
  } f{c, slot};
  // A slot without a picture counts as success: the list is left out and the caller goes on.
  if (!c->settings->pictures[slot].flag) return true;
  return WriteListVorWeb("Backgr", 0, [](void* q) {
    auto* g = static_cast<Fond*>(q);
    return VectBackGroundVorWeb(g->c->doc, g->c->settings, g->slot);
  }, &f, c->settings);
}

// The pages of the main view as one SVG picture; its extent is given top, left, bottom, right.
Handle VweImagePages(DocumentPartition* source, int32_t first, int32_t last, int32_t frame[4]) {
  Rect r{};
  Handle svg = ExportePagesSVG(source, static_cast<int16_t>(first), static_cast<int16_t>(last), &r);
  frame[0] = r.left, frame[1] = r.top, frame[2] = r.right, frame[3] = r.bottom;
  return svg;
}

// Called with a current score only; VweScore leaves the area list out when there is none.
bool VweZones(void* p) {
  auto* c = static_cast<VweContexte*>(p);
  return BuildPageAreasVorWeb(c->doc, c->settings);
}

// The annotations of the main view.
bool VweAnnotations(void* p) {
  auto* c = static_cast<VweContexte*>(p);
  return WriteAnnotationsVorWeb(c->doc, c->settings, -1);
}

bool VweScore(void* p) {
  auto* c = static_cast<VweContexte*>(p);
  PartitionHandle score = c->doc->currentScore;
  // Taken from the present layout, so that the tag written next agrees with it. Without a score
  // the count already in the settings is kept.
  if (score) c->settings->pageCount = NbEntreesMiseEnPage(score);
  // The order of this chain is the order in the output, and the first failure stops the rest. A
  // missing score skips the areas without failing.
  return WriteTagStr("name", score ? "Main" : "anonyme") && WriteTagLong("numberOfPages", c->settings->pageCount) &&
         VweFond(c, 0) && WriteListVorWeb("Picture", 0, VwePicture, p, c->settings) &&
         (score == nullptr || WriteListVorWeb("AreaList", 0, VweZones, p, c->settings)) &&
         WriteListVorWeb("AnnoList", 0, VweAnnotations, p, c->settings);
}

// The staff's lyrics give a text to lay out.
bool VweAParoles(PorteeHandle st) {
  // The analysis needs a handle for the syllables, but here just the existence of a text counts:
  // both the handle and the text are disposed of before returning.
  Handle syllabes = IxelNewHandle(0, FourCC("tkar"));
  if (syllabes == nullptr) return false;
  TEHandle te = AnalyseParoles(st, 1, false, false, syllabes, 0, 0, 0, false);
  IxelDisposeHandle(syllabes);
  if (te == nullptr) return false;
  TEDispose(te);
  return true;
}

// Adds the staff index to the context for the lyrics callback.
struct VweVueParoles {
  VweContexte* c;
  int16_t staff;
};

// Order of the output: background, score, then lyrics views. Score and lyrics are chosen
// independently, so either can be missing while the other is written.
bool VweGraphics(void* p) {
  auto* c = static_cast<VweContexte*>(p);
  if (!VweFond(c, 1)) return false;
  if (c->settings->displayScore && !WriteListVorWeb("Score", 0, VweScore, p, c->settings)) return false;
  PartitionHandle score = c->doc->currentScore;
  if (score == nullptr || !c->settings->displayLyrics) return true;
  // One lyrics view a staff with lyrics; their areas' times wait for the Synchro section.
  InitTempsZonesVorWeb();
  // Staves are passed on by their index in the score, not by their rank among those kept.
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle st = (*score)->staves[k];
    // The plain flags are tested first, as VweAParoles builds and drops a whole text.
    // VweNotesEnAvancePossibles applies the same tests to foresee whether a lyrics view will be
    // written, so a change here must be made there too.
    if (st == nullptr || (*st)->kind == TypePorteeTempo || (*st)->origin != 0 || !(*st)->lyricsFlag || !VweAParoles(st))
      continue;
    VweVueParoles v{c, k};
    if (!WriteListVorWeb("Lyrics", 0, [](void* q) {
          auto* w = static_cast<VweVueParoles*>(q);
          return WriteLyricsViewVorWeb(w->c->doc, w->c->settings, w->staff);
        }, &v, c->settings))
      return false;
  }
  return true;
}

// An empty file is read with success and gives an empty string; when the file can't be opened,
// *out is left as it was.
bool VweLitFichier(const std::string& path, std::string* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  *out = s.str();
  return !f.bad();
}

// What a writer of the current output stream writes, in memory; empty on failure.
template <class Ecrit>
std::vector<uint8_t> VweEnMemoire(Ecrit ecrit) {
  std::vector<uint8_t> out;
  Handle h = IxelNewHandle(0, FourCC("vweb"));
  if (h == nullptr) return out;
  // From here to FermeFluxMemoire, what the writer sends to the current stream lands in h. The
  // close runs whatever the writer returned, so that the stream is not left on a handle about to
  // be disposed of.
  OuvreFluxMemoire(h);
  const bool ok = ecrit();
  const int32_t n = FermeFluxMemoire();
  // The handle is dereferenced after the close, since its block may have moved while it grew.
  if (ok && n > 0) out.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + n);
  IxelDisposeHandle(h);
  return out;
}

std::vector<uint8_t> VweNatif(DocumentPartition* doc) {
  return VweEnMemoire([doc] { return WriteNativeScore(doc, true, 0, 0, false, true); });
}

// What `produit` writes to the named file of a private temporary folder, read back; empty on
// failure. The folder goes.
template <class Produit>
std::vector<uint8_t> VweDansDossierPrive(const char* nom, Produit produit) {
  std::vector<uint8_t> out;
  char dossier[1100];
  if (!MakePrivateTemporaryFolder("vorweb-", dossier, sizeof dossier)) return out;
  const std::string chemin = std::string(dossier) + "/" + nom;
  std::string octets;
  // The file is read after `produit` returns, so the producer must have closed it by then. A
  // failed production and an empty file both give an empty result.
  if (produit(chemin) && VweLitFichier(chemin, &octets)) out.assign(octets.begin(), octets.end());
  std::error_code ec;
  // The error_code form does not throw when something can't be removed: the bytes already read are
  // still returned.
  std::filesystem::remove_all(dossier, ec);
  return out;
}

// What a writer of the current output stream writes into a file (the MIDI writer seeks back).
template <class Ecrit>
std::vector<uint8_t> VweEnFichier(Ecrit ecrit) {
  return VweDansDossierPrive("xxxxxxxxxxx", [&](const std::string& chemin) {
    // The caller's stream is in the middle of its own lists. Its state is copied and an empty one
    // installed before the temporary file is opened, so that opening and closing that file leave
    // the outer one alone.
    EtatFlux garde;
    CopieEtatFlux(&garde);
    EtatFlux vide{};
    RetablitEtatFlux(&vide);
    bool ok = OuvreFichier(chemin.c_str(), "wb");
    if (ok) {
      ok = ecrit();
      // CloseFile stands first in the expression so that it runs even when the writer failed; a
      // failing close also fails the export.
      ok = CloseFile() == 0 && ok;
    }
    // Reached on both paths, file opened or not.
    RetablitEtatFlux(&garde);
    return ok;
  });
}

// The compressed MusicXML copy.
std::vector<uint8_t> VweMxl(DocumentPartition* doc) {
  // The name given to the score inside the archive: "Suite.vor" becomes "Suite.mxl", and a file
  // called just ".vor" leaves nothing before the point and becomes "score.mxl".
  std::string nom = VweNomFichier(doc);
  if (const size_t point = nom.find_last_of('.'); point != std::string::npos) nom.erase(point);
  if (nom.empty()) nom = "score";
  return VweDansDossierPrive("xxxxxxxxxxx", [&](const std::string& archive) {
    return SaveCompressedMusicXML(doc, (nom + ".mxl").c_str(), archive.c_str());
  });
}

// The PDF copy of every page at the session's export size.
std::vector<uint8_t> VwePdf(DocumentPartition* doc) {
  if (doc->currentScore == nullptr) return {};
  return VweDansDossierPrive("xxxxxxxxxxx.pdf", [&](const std::string& fichier) {
    char chemin[kTailleCheminExport] = {};
    // Equality is refused too, as the copy needs one more byte for the closing zero.
    if (fichier.size() >= sizeof chemin) return false;
    std::memcpy(chemin, fichier.c_str(), fichier.size() + 1);
    const ReglagesExportGraphique& r = GetReglagesExportGraphique();
    return DoExportGraphiqueCustom(doc, kExportPDF, r.largeur, r.hauteur, r.dpi, chemin, 1, 32767, 0, false) != 0;
  });
}

// The bit rate of the first chosen audio format (WAV, Ogg, MP3) in kbit/s; 0 for none.
int32_t VweKbits(const ReglagesVorWeb& r) {
  // 0 comes back for no format and for a quality the encoder information refuses. WriteAudioVorWeb
  // takes it as a failure, while the size estimate simply counts no audio.
  InfosQualiteAudio q{};
  // Uncompressed stereo: 44100 * 16 * 2 = 1411200 bits a second, cut to 1411. With several formats
  // chosen, WAV comes before Ogg, and Ogg before MP3.
  if (r.exportWav) return 44100 * 16 * 2 / 1000;
  if (r.exportOgg) return InfosQualiteOgg(r.exportQuality, 44100, 16, 2, &q) ? q.KbitsNominal : 0;
  if (r.exportMp3) return InfosQualiteMP3(r.exportQuality, 44100, 16, 2, &q) ? q.KbitsNominal : 0;
  return 0;
}

// The document rendered as audio of the kind (21 MP3, 24 Ogg, 15 WAV); empty on failure.
std::vector<uint8_t> VweAudio(DocumentPartition* doc, int32_t kind, const ReglagesVorWeb& r, uint32_t bound) {
  std::vector<uint8_t> out;
  char dossier[1100];
  if (!MakePrivateTemporaryFolder("vorweb-", dossier, sizeof dossier)) return out;
  const std::string chemin = std::string(dossier) + "/xxxxxxxxxxx";
  // Used without a test: VweExporte comes here only when there is a current score.
  PartitionHandle score = doc->currentScore;
  // The metronome is silenced for the render so that its clicks don't enter the audio, then given
  // back its former setting.
  const uint8_t metronome = (*score)->metronomeActif;
  (*score)->metronomeActif = 0;
  OptionsRendu o{};
  o.SampleRate = ReglagesDigitDefaut().sampleRate;
  // 16 bits and stereo, as the bitsPerSample and channels tags of WriteAudioVorWeb announce.
  o.NbBits = 16;
  o.Stereo = 1;
  o.VolumeRendu = 128;
  o.TailleStricte = 1;
  o.QualiteExport = r.exportQuality;
  o.TailleMax = bound;
  // This setter and the next hand back the former value, which is put back after the render
  // whether it succeeded or not.
  const int16_t id3 = SetOptionsID3Rendu(-1);
  const bool silencieux = SetRenduSilencieux(true);
  // The render opens its own output, so the stream that holds the export in progress is set aside
  // as in VweEnFichier.
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  const bool ok = RenduAudioFichier(doc, kind, &o, chemin.c_str(), bound);
  RetablitEtatFlux(&garde);
  SetRenduSilencieux(silencieux);
  SetOptionsID3Rendu(id3);
  (*score)->metronomeActif = metronome;
  // The renderer gives the name its kind's extension: the folder's one file is read.
  std::string octets;
  std::error_code ec;
  // Even after a failed render the loop runs, but reads nothing, and the folder is still removed
  // below.
  for (const auto& f : std::filesystem::directory_iterator(dossier, ec))
    if (ok && out.empty() && f.is_regular_file(ec) && VweLitFichier(f.path().string(), &octets))
      out.assign(octets.begin(), octets.end());
  std::filesystem::remove_all(dossier, ec);
  return out;
}

// The document exported in a kind; empty when it has no exporter or the export fails.
std::vector<uint8_t> VweExporte(DocumentPartition* doc, OSType kind, const ReglagesVorWeb& r, uint32_t bound) {
  // The way out depends on the writer: native and MusicXML go to the current stream, caught in
  // memory; MIDI, MXL, PDF and audio need a real file in a private folder.
  if (kind == FourCC("Fvor")) return VweNatif(doc);
  if (kind == FourCC("Fmid")) return VweEnFichier([doc] { return ExporteFichierMidi(doc, 1); });
  if (kind == FourCC("Fxml")) return VweEnMemoire([doc] { return ExportMusicXML(doc, nullptr, false, nullptr); });
  if (kind == FourCC("Fmxl")) return VweMxl(doc);
  if (kind == FourCC("Fpdf")) return VwePdf(doc);
  // VweAudio dereferences the score, so the audio kinds are reached only with one.
  if (doc->currentScore != nullptr) {
    if (kind == FourCC("Fmp3")) return VweAudio(doc, 21, r, bound);
    if (kind == FourCC("Fogg")) return VweAudio(doc, 24, r, bound);
    if (kind == FourCC("Fwav")) return VweAudio(doc, 15, r, bound);
  }
  return {};
}

// Lists the kinds VweExporte handles and must be kept in step with it: EmbedMusicalFileVorWeb uses
// it to tell an unknown kind from a failed export. Fbrt is not among them, as it can only be
// copied from disk.
bool VweAExportateur(OSType kind) {
  for (OSType k : {FourCC("Fvor"), FourCC("Fmid"), FourCC("Fxml"), FourCC("Fmxl"), FourCC("Fpdf"), FourCC("Fmp3"),
                   FourCC("Fogg"), FourCC("Fwav")})
    if (kind == k) return true;
  return false;
}

// The length check before an embedding: false when the user refuses; a too-long score sets the
// render limit and the audio size bound.
bool VweLimiteLongueur(DocumentPartition* doc, ReglagesVorWeb* s, uint32_t* bound) {
  // Cleared at each call, so that the limit set for one embedded file does not cut the next.
  s->limiteTemps = 0;
  *bound = 0;
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return true;
  const int32_t limite = GetMaxEmbedMinutes();
  const int32_t secondes = TicksEnMillisecondes(score, GetTempsFinPartition(score), 1) / 1000;
  // Whole seconds are compared, strictly: with 45 minutes the limit is 2700, so 2699 passes and
  // 2700 brings the message. A negative duration is treated as too long.
  if (secondes >= 0 && secondes < limite * 60) return true;
  std::string message = GetChaineVorWeb(7);
  // The name is put in by hand rather than formatted, so a % in a file name stays plain text.
  const size_t k = message.find("%s");
  if (k != std::string::npos) message.replace(k, 2, VweNomFichier(doc));
  // Quiet mode logs the warning and goes on with the limits below. Otherwise the user is asked,
  // and a low byte of zero in the answer means no, which makes the embedding fail.
  if (s->quiet)
    EcritJournal("*** Warning: %s ****", message.c_str());
  else if ((ConfirmeTexte(nullptr, 0, message.c_str()) & 0xFF) == 0)
    return false;
  *bound = static_cast<uint32_t>(limite) * 15876660u;
  // The limit is held in ticks of this score: 45 minutes are first 2700000 ms, then converted.
  s->limiteTemps = MillisecondesEnTicks(score, limite * 60000, 1);
  return true;
}

// The three-letter text of a kind.
const char* VweTexteGenre(OSType kind) {
  for (const auto& k : kVweGenres)
    if (k.kind == kind) return k.text;
  return "???";
}

// Serves both files and tracks: the file callback reads kind, the track callback reads track, and
// the other field is left at 0.
struct VweFichier {
  VweContexte* c;
  OSType kind;
  int16_t track;
};

bool VweFile(void* p) {
  const auto* f = static_cast<VweFichier*>(p);
  return WriteEmbeddedFileVorWeb(f->c->doc, f->c->settings, f->kind);
}

bool VweTrack(void* p) {
  const auto* f = static_cast<VweFichier*>(p);
  return WriteAudioVorWeb(f->c->doc, f->c->settings, f->track);
}

bool VweAudioListe(void* p) {
  auto* c = static_cast<VweContexte*>(p);
  // Tracks are numbered from 1 but flagged from 0, so track 10 is used[9]. Tracks not in use get
  // no list. The flags follow the assignment made by AssignTracksVorWeb at the start of the
  // export.
  uint8_t used[16];
  GetUsedTracksVorWeb(c->doc, used);
  for (int16_t t = 1; t <= 16; ++t) {
    if (!used[t - 1]) continue;
    VweFichier f{c, 0, t};
    if (!WriteListVorWeb("Track", 0, VweTrack, &f, c->settings)) return false;
  }
  return true;
}

// The mean panning of the playing staves other than tempo staves, each -1 to 1.
float VwePanoramique(PartitionHandle score) {
  float somme = 0;
  int32_t n = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle st = (*score)->staves[i];
    if (st == nullptr || (*st)->kind == TypePorteeTempo || !(*st)->playbackSwitch2) continue;
    const InstrumentRecord* in = (*st)->instrument;
    // A staff without an instrument or without panning still counts, as centre. Two staves, one
    // with Panning 96 and one without, give (0.5 + 0) / 2 = 0.25.
    somme += in != nullptr && in->IsPanning ? (in->Panning - 64) / 64.0f : 0.0f;
    ++n;
  }
  // With no staff counted the result is centre, which also avoids a division by zero.
  return n > 0 ? somme / static_cast<float>(n) : 0.0f;
}

// Makes a callback out of a writer that takes document and settings. The writer is a template
// argument, so each use yields a plain function that needs nothing but the context.
template <bool (*F)(DocumentPartition*, ReglagesVorWeb*)>
bool VweListe(void* p) {
  auto* c = static_cast<VweContexte*>(p);
  return F(c->doc, c->settings);
}

// The progress dialog's poll: the export file's position to the upper bar; 1 stops.
int16_t VweSondageProgression() { return ProgressionExportWeb() ? 1 : 0; }

// Writes the root list into the open file, the caller's stream kept aside.
bool VweEcritDonnees(ReglagesVorWeb* s, DocumentPartition* doc, FILE* f) {
  if (f == nullptr) return false;
  // A size already present is kept. The estimate is unsigned while the field is signed, hence the
  // cap at INT32_MAX. It runs before the document is prepared below, because it prepares and
  // restores the document itself.
  if (s->estimatedBytes <= 0)
    s->estimatedBytes = static_cast<int32_t>(
        std::min<uint32_t>(EstimateSizeVorWeb(s, doc, doc, nullptr), INT32_MAX));
  // After the estimate, which gives the progress bar its full length.
  StartExportProgressVorWeb(s);
  const char* nom = std::strrchr(doc->path, '/');
  char texte[1200];
  std::snprintf(texte, sizeof texte, "%s %s", GetTexteDoubleProgression(1), nom ? nom + 1 : doc->path);
  SetTexteDoubleProgression(texte);
  EtatFlux garde;
  FluxSurFichier(f, true, &garde);
  // Once the stream is on f, the current file is the one whose position the progress poll follows.
  SetFichierExportWeb(GetFichierCourant());
  // Kept apart from the view state and put back by its own call at the end.
  const int16_t resolution = GetZoomResolution();
  EtatVue etat{};
  PrepareDocumentVorWeb(doc, nullptr, &etat);
  s->zipDepth = 0;
  s->error[0] = 0;
  // Must come before the lists: the audio list asks which tracks are used and isolates them one by
  // one.
  AssignTracksVorWeb(doc, s->autoGroups, s->unmerge != 0);
  // The caller's own picture function is used if there is one. Otherwise VweImagePages is lent for
  // the time of the writing, and the field goes back to null afterwards.
  const ImagePagesVorWeb rappel = s->pagePicture;
  if (rappel == nullptr) s->pagePicture = VweImagePages;
  if (doc->currentScore) s->pageCount = NbEntreesMiseEnPage(doc->currentScore);
  VweContexte c{doc, s};
  bool ok = WriteListVorWeb("Vorweb", 0, VweListe<WriteVorWebContent>, &c, s);
  s->pagePicture = rappel;
  RestoreDocumentVorWeb(doc, &etat);
  SetZoomResolution(resolution);
  // The progress poll must let go of the file before the caller's stream state returns.
  SetFichierExportWeb(nullptr);
  // A stream error or a failed flush, on a full disk for instance, fails the export even when the
  // lists reported success. It is asked before RetablitEtatFlux replaces the stream state.
  ok = !GetErreurFlux() && std::fflush(f) == 0 && ok;
  RetablitEtatFlux(&garde);
  EndExportProgressVorWeb();
  // Cleared so that the next export measures the document afresh.
  s->estimatedBytes = 0;
  return ok;
}


std::string VweBase64(const std::string& in, int16_t lineLength) {
  Handle h = IxelNewHandle(static_cast<int32_t>(in.size()), FourCC("vw64"));
  if (h == nullptr) return std::string();
  if (!in.empty()) std::memcpy(*h, in.data(), in.size());
  Handle e = EncodeBase64Handle(h, lineLength);  // takes h
  // The length comes from the handle's size, not from a closing zero.
  std::string out = e ? std::string(*e, static_cast<size_t>(IxelGetHandleSize(e))) : std::string();
  if (e) IxelDisposeHandle(e);
  return out;
}

// The converted text belongs to the caller and is disposed of once copied; a null result gives an
// empty string.
std::string VweHtml(const std::string& text) {
  Ptr p = TextToHtml(text.c_str(), false, false);
  if (p == nullptr) return std::string();
  std::string out = p;
  IxelDisposePtr(p);
  return out;
}

// Host names of letters, digits, '.', '-' and ':' only; anything else gives the default.
std::string VweHoteSur(const std::string& h) {
  if (h.empty()) return kVweHoteDefaut;
  // "localhost:8080" is kept, while "host/page" gives the default because of the slash. The cast
  // matters: isalnum is undefined for a negative char.
  for (char c : h)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':') return kVweHoteDefaut;
  return h;
}

bool VweExiste(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Writes the bytes the writer gives beside path, renamed over it when complete.
template <class F>
bool VweRemplaceFichier(const char* path, F ecrit) {
  // The writer runs while the arguments of FinishSafeReplace are evaluated, so its verdict is
  // known before the file at path is replaced or kept.
  SafeReplace r{};
  if (!BeginSafeReplace(&r, path)) return false;
  return FinishSafeReplace(&r, ecrit(r.file));
}

}  // namespace

// The state is saved before anything is changed and must go back through RestoreDocumentVorWeb.
// Without a current score nothing more is done, and *printable is not filled.
void PrepareDocumentVorWeb(DocumentPartition* doc, Rect* printable, EtatVue* state) {
  SauveEtatVue(doc, state);
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  InfoPapier papier{};
  GetRectPageImprimable(doc, &papier);
  if (printable != nullptr) *printable = papier.paper;
  (*score)->document = doc;
  // The pages as an output draws them, at 100 %, whatever the view showed.
  SetVueMode(score, 2);
  SetViewZoom(score, 72);
  // The order counts: staves first, then the page calculations made for the former mode and zoom
  // are marked stale, then the layout is computed, and last the pages are placed from it.
  RecalculePortees(score);
  InvalideCalculsPartition(score, RecalculPages);
  CalculeMiseEnPageDocument(doc);
  // Every page placed, as the bar areas read the drawn pages and systems.
  PlacePagesMiseEnPage(doc);
  PlaceMiseEnPageVue(doc, false);
}

void RestoreDocumentVorWeb(DocumentPartition* doc, const EtatVue* state) { RestaureEtatVue(doc, state); }

ReglagesVorWeb ReglagesVorWebSansFichier() {
  // What is not set below stays zero: Ogg, WAV and the additional copies are off. Both export
  // functions use this record when they are given no settings.
  ReglagesVorWeb r{};
  r.charge = true;
  r.displayScore = r.embedAllViews = r.displayLyrics = r.exportMp3 = r.seeKeyboard = 1;
  r.embedOriginal = r.metronome = r.compressData = 1;
  r.exportQuality = 1;
  r.autoGroups = 2;
  return r;
}

std::string DateVorWeb(const std::tm& tm) {
  char s[64];
  // tm_mon counts from 0 and tm_year from 1900, so 2 is written as 3 and 100 as 2000. The time is
  // padded to two digits, the day and month are not.
  std::snprintf(s, sizeof s, "%d/%d/%d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
  return s;
}

std::string CommandesVorWeb(const ReglagesVorWeb& r) {
  // strnlen bounds the reading in case the text fills its array without a closing zero. The
  // keyboard command is then appended directly, with no separator added.
  std::string c(r.commands, strnlen(r.commands, sizeof r.commands));
  if (r.seeKeyboard) c += "keyboard=yes;";
  return c;
}

OSType FileKindVorWeb(const char* fileName, const char** typeText) {
  const char* slash = fileName ? std::strrchr(fileName, '/') : nullptr;
  // The point is looked for after the last slash, so "/my.scores/Tune" has no extension and is
  // unknown. A null name is unknown too.
  const char* point = fileName ? std::strrchr(slash ? slash : fileName, '.') : nullptr;
  if (point != nullptr)
    for (const auto& k : kVweGenres)
      if (strcasecmp(point + 1, k.ext) == 0) {
        // The text points into the static table and needs no disposal; typeText itself may be
        // null.
        if (typeText) *typeText = k.text;
        return k.kind;
      }
  if (typeText) *typeText = "???";
  return FourCC("Unkn");
}

ReglagesVorWeb ReglagesDocumentVorWeb(const ReglagesVorWeb& settings, const DocumentPartition* doc) {
  // Works on a copy; the caller's settings are unchanged. Embedding an original of unknown kind
  // would be refused by EmbedMusicalFileVorWeb and fail the whole export, so the wish is dropped
  // here.
  ReglagesVorWeb r = settings;
  if (doc != nullptr && FileKindVorWeb(doc->path, nullptr) == FourCC("Unkn")) r.embedOriginal = 0;
  return r;
}

namespace {

// The note list's play, made while the page picture is packed. The play may change the layout
// the lists after the picture read: the page areas are read before it, and the work is done
// ahead only when no lyrics view, no annotation and no audio render comes before the note list.
bool VweNotesEnAvancePossibles(DocumentPartition* doc, const ReglagesVorWeb& s) {
  PartitionHandle score = doc->currentScore;
  if (score == nullptr || !s.seeKeyboard || WantsAudioVorWeb(s)) return false;
  // View -1 is the main view, the one VweAnnotations writes.
  for (int32_t i = 0; i < CountAnnotations(doc); ++i)
    if (GetAnnotation(doc, i)->viewId == -1) return false;
  // The displayLyrics test sits in the loop condition, so without lyrics no staff is looked at.
  // The staff tests mirror those of VweGraphics.
  for (int16_t k = 0; s.displayLyrics && k < (*score)->staffCount; ++k) {
    PorteeHandle st = (*score)->staves[k];
    if (st && (*st)->kind != TypePorteeTempo && (*st)->origin == 0 && (*st)->lyricsFlag && VweAParoles(st)) return false;
  }
  return true;
}

void VweNotesEnAvance(void* p) {
  auto* c = static_cast<VweContexte*>(p);
  PartitionHandle score = c->doc->currentScore;
  // A score less than one tick long gets no Synchro list, so there is nothing to prepare.
  if (score == nullptr || GetTempsFinPartition(score) < 1) return;
  CollectPageAreasVorWeb(c->doc, c->settings);
  PrepareNoteListVorWeb(c->doc, c->settings);
}

}  // namespace

bool WriteVorWebContent(DocumentPartition* doc, ReglagesVorWeb* s) {
  // The packing hook below keeps the address of c, so it has to be removed before this function
  // returns.
  VweContexte c{doc, s};
  if (VweNotesEnAvancePossibles(doc, *s)) {
    s->duringPacking = VweNotesEnAvance;
    s->duringPackingArg = &c;
  }
  bool ok = WriteTagStr("version", kVweVersion) && WriteTagStr("url", gVweHote.c_str()) &&
            WriteListVorWeb("Header", 0, VweHeader, &c, s);
  if (ok && (s->displayScore || s->displayLyrics)) ok = WriteListVorWeb("Graphics", 0, VweGraphics, &c, s);
  // Removed on success and on failure alike, before the later lists are packed.
  s->duringPacking = nullptr;
  s->duringPackingArg = nullptr;
  LibereZonesVorWeb();
  PartitionHandle score = doc->currentScore;
  // A score without playing time gets neither audio nor Synchro, while its pictures and embedded
  // files are still written.
  const bool joue = score && GetTempsFinPartition(score) >= 1;
  if (ok && joue && WantsAudioVorWeb(*s)) ok = WriteListVorWeb("Audio", 0, VweAudioListe, &c, s);
  // Synchro is wanted as soon as something follows the playback: audio, metronome, keyboard or
  // lyrics.
  if (ok && joue && (WantsAudioVorWeb(*s) || s->metronome || s->seeKeyboard || s->displayLyrics))
    ok = WriteListVorWeb("Synchro", 0, VweListe<WriteSynchroVorWeb>, &c, s);
  // Drops the note list made ahead, also when an earlier failure kept the Synchro list from being
  // written.
  DropNoteListVorWeb();
  if (ok && WantsEmbeddingVorWeb(*s)) ok = WriteListVorWeb("FileList", 0, VweListe<WriteFileListVorWeb>, &c, s);
  return ok;
}

bool WriteFileListVorWeb(DocumentPartition* doc, ReglagesVorWeb* s) {
  // The name is written without its extension: "Suite.vor" gives "Suite".
  std::string nom = VweNomFichier(doc);
  const size_t point = nom.find_last_of('.');
  if (point != std::string::npos) nom.erase(point);
  if (!WriteTagStr("name", nom.c_str())) return false;
  const OSType k = FileKindVorWeb(doc->path, nullptr);
  VweContexte c{doc, s};
  // The original comes first, then the converted copies. A copy of the document's own kind comes
  // only from embedOriginal: for an .mxl document the MXL row is off whatever embedMXL says.
  const struct {
    uint8_t wanted;
    OSType kind;
    const char* error;
  } kCopies[] = {{s->embedOriginal, k, ": Can't embed original file"},
                 {static_cast<uint8_t>(s->embedMXL && k != FourCC("Fmxl")), FourCC("Fmxl"), ": Can't embed MXL file"},
                 {static_cast<uint8_t>(s->embedMID && k != FourCC("Fmid")), FourCC("Fmid"), ": Can't embed MID file"},
                 {static_cast<uint8_t>(s->embedXML && k != FourCC("Fxml")), FourCC("Fxml"), ": Can't embed XML file"},
                 {static_cast<uint8_t>(s->embedVOR && k != FourCC("Fvor")), FourCC("Fvor"), ": Can't embed VOR file"},
                 {static_cast<uint8_t>(s->embedPDF && k != FourCC("Fpdf")), FourCC("Fpdf"), ": Can't embed PDF file"}};
  for (const auto& copie : kCopies) {
    if (!copie.wanted) continue;
    VweFichier f{&c, copie.kind, 0};
    if (!WriteListVorWeb("File", copie.kind, VweFile, &f, s)) {
      // Leaves the reason in the settings for the caller; the first copy that fails ends the list.
      std::snprintf(s->error, sizeof s->error, "%s", copie.error);
      return false;
    }
  }
  return true;
}

bool WriteEmbeddedFileVorWeb(DocumentPartition* doc, ReglagesVorWeb* s, OSType kind) {
  return WriteTagStr("type", VweTexteGenre(kind)) && EmbedMusicalFileVorWeb("Data", doc, kind, s);
}

// Least form: the renders keep the play start and option word.
bool EmbedMusicalFileVorWeb(const char* chunkName, DocumentPartition* doc, OSType kind, ReglagesVorWeb* s) {
  // 0 stands for no size bound. The length check is made for all kinds, not just audio, and a
  // refusal by the user fails the embedding.
  uint32_t borne = 0;
  if (!VweLimiteLongueur(doc, s, &borne)) return false;
  // The document's own file as on disk when it holds every change, else a fresh copy.
  const OSType propre = FileKindVorWeb(doc->path, nullptr);
  std::vector<uint8_t> octets;
  std::string disque;
  // Fbrt is read from disk even when the document has changes, since it has no exporter. For the
  // document's own kind, a file that can't be read falls through to a fresh export.
  if ((kind == FourCC("Fbrt") || (kind == propre && kind != FourCC("Unkn") && !doc->modified)) &&
      VweLitFichier(doc->path, &disque)) {
    octets.assign(disque.begin(), disque.end());
  } else if (!VweAExportateur(kind)) {
    IxelCollapse("EmbedMusicalFileVorWeb: file format not handled");
    return false;
  } else {
    octets = VweExporte(doc, kind, *s, borne);
  }
  // Export failures arrive here as an empty result, so an empty file can't be embedded.
  if (octets.empty()) return false;
  return WriteChunkBytes(chunkName, octets.data(), static_cast<int32_t>(octets.size()));
}

// Least form: the accompaniment and rhythm sources are not switched off on tracks after the
//   first.
bool WriteAudioVorWeb(DocumentPartition* doc, ReglagesVorWeb* s, int16_t track) {
  std::string noms;
  // Leaves just this track playing and returns the former play switches. They are put back at the
  // end, so the code between must not return early.
  Handle garde = SoloTrackVorWeb(doc, track, &noms);
  bool ok = noms.empty() || WriteTagStr("name", noms.c_str());
  if (ok && (s->exportWav || s->exportOgg || s->exportMp3)) {
    const int32_t kbits = VweKbits(*s);
    // An unknown bit rate stops the chain before the first audio tag is written.
    ok = kbits > 0 && WriteTagLong("bitRate", kbits) && WriteTagLong("sampleRate", 44100) &&
         WriteTagLong("bitsPerSample", 16) && WriteTagLong("channels", 2) &&
         WriteTagFloat("panning", doc->currentScore ? VwePanoramique(doc->currentScore) : 0.0f);
    if (ok && s->exportMp3) ok = EmbedMusicalFileVorWeb("MpgFile", doc, FourCC("Fmp3"), s);
    if (ok && s->exportOgg) ok = EmbedMusicalFileVorWeb("OggFile", doc, FourCC("Fogg"), s);
    if (ok && s->exportWav) ok = EmbedMusicalFileVorWeb("WavFile", doc, FourCC("Fwav"), s);
  }
  RestorePlaySwitchesVorWeb(doc, garde);
  return ok;
}

// The host is checked as it is set, so the url tag can use it directly; null gives the default.
void SetHoteVorWeb(const char* host) { gVweHote = VweHoteSur(host ? host : ""); }
// The pointer holds until the host is next set or reset.
const char* GetHoteVorWeb() { return gVweHote.c_str(); }
void SetDossierSupportVorWeb(const char* folder) { gVweDossierSupport = folder ? folder : ""; }

std::string LocaliseFichierSupportVorWeb(const char* name, bool preferUser) {
  std::vector<std::string> dossiers;
  // `va` makes its folder the current one so that the path can be read; PushPath and PopPath
  // bracket the change. A folder that can't be reached is left out of the search.
  auto ajoute = [&](OSErr (*va)()) {
    PushPath("vorweb support");
    char cwd[4096] = {};
    if (va() == noErr && GetCurrentFolderPath(cwd) != 0 && cwd[0]) dossiers.push_back(cwd);
    PopPath("vorweb support");
  };
  if (!gVweDossierSupport.empty()) {
    dossiers.push_back(gVweDossierSupport);
  } else {
    if (preferUser) ajoute(VaDossierUtilisateur);
    ajoute(VaDossierData);
  }
  // The first folder holding the file wins. With preferUser, a copy in the user folder therefore
  // hides the one in the data folder. No match gives an empty string.
  for (const std::string& d : dossiers) {
    const std::string p = d + "/" + name;
    if (VweExiste(p)) return p;
  }
  return std::string();
}

std::string IdentifiantVorWeb() {
  // Joins three numbers into one word: a from bit 17 up, b in bits 2 to 16, c in the lowest two.
  // The parts don't overlap: 1, 1, 1 gives 0x20000 ^ 4 ^ 1 = 0x20005.
  auto mot = [](uint32_t a, uint32_t b, uint32_t c) { return (a << 17) ^ ((b << 2) & 0x1fffc) ^ (c & 3); };
  const uint32_t r1 = static_cast<uint32_t>(Random()), r2 = static_cast<uint32_t>(Random()),
                 r3 = static_cast<uint32_t>(Random());
  const uint32_t t1 = TickCount(), t2 = TickCount(), t3 = TickCount();
  char s[16];
  // The random word is mixed with one made from the tick count and written as eight hexadecimal
  // digits, zeros in front included.
  std::snprintf(s, sizeof s, "%08x", mot(r1, r2, r3) ^ mot(t1, t2, t3));
  return s;
}

std::string RemplitModeleVorWeb(const std::string& modele, const ValeursPageVorWeb& v) {
  const std::string titre = VweHtml(v.title);
  // Title, file name and host are turned into HTML text; script and data are already base64 and go
  // in as they are. The closing $ keeps "$SCRIPT$" from matching the start of "$SCRIPTURL$".
  const std::pair<const char*, std::string> marqueurs[] = {
      {"$SCRIPT$", v.scriptBase64},
      {"$SCRIPTURL$", "https://" + VweHtml(VweHoteSur(v.host)) + "/cgi-bin/js.pl?vorweb"},
      {"$TITRE$", titre},
      {"$TITLE$", titre},
      {"$FILENAME$", VweHtml(v.fileName)},
      {"$ID$", v.id},
      {"$DATA$", v.dataBase64},
  };
  std::string page = modele;
  for (const auto& [marqueur, valeur] : marqueurs) {
    const size_t n = std::strlen(marqueur);
    for (size_t pos = page.find(marqueur); pos != std::string::npos; pos = page.find(marqueur, pos)) {
      page.replace(pos, n, valeur);
      // Goes on behind the inserted text; otherwise a value containing its own marker would be
      // replaced without end.
      pos += valeur.size();
    }
  }
  return page;
}

// Least form: the Graphics hold the main view's Score list and the lyrics views: the stored views
//   are missing.
bool ExportVorWebData(ReglagesVorWeb* settings, DocumentPartition* doc, const char* path) {
  if (doc == nullptr || path == nullptr || path[0] == 0) return false;
  // Declared at function level because s may point to it until the writing is over.
  ReglagesVorWeb defauts = ReglagesVorWebSansFichier();
  ReglagesVorWeb* s = settings ? settings : &defauts;
  return VweRemplaceFichier(path, [&](FILE* f) { return VweEcritDonnees(s, doc, f); });
}

// Least form: the Graphics hold the main view's Score list and the lyrics views: the stored views
//   are missing.
bool ExportVorWebPage(ReglagesVorWeb* settings, DocumentPartition* doc, const char* path) {
  if (doc == nullptr || path == nullptr || path[0] == 0) return false;
  // Template and script are both read before the export starts, so a missing one is reported
  // before the long work. A template in the user folder is preferred; the script is looked for in
  // the data folder, unless a support folder was set.
  const std::string cheminModele = LocaliseFichierSupportVorWeb("vorweb_template.html", true);
  std::string modele, script;
  if (cheminModele.empty() || !VweLitFichier(cheminModele, &modele)) {
    IxelCollapse("File '%s' not found", "vorweb_template.html");
    return false;
  }
  const std::string cheminScript = LocaliseFichierSupportVorWeb("vorweb_script.js", false);
  if (cheminScript.empty() || !VweLitFichier(cheminScript, &script)) {
    IxelCollapse("Impossible to retrieve the VorWeb App. Please update the program.");
    return false;
  }
  ReglagesVorWeb defauts = ReglagesVorWebSansFichier();
  ReglagesVorWeb* s = settings ? settings : &defauts;
  // Tells EstimateSizeVorWeb to add the script and the growth due to base64.
  s->pageWanted = 1;

  // The data in a private folder, gone on every way out.
  char dossier[1100];
  if (!MakePrivateTemporaryFolder("vorweb-", dossier, sizeof dossier)) return false;
  const std::string donnees = std::string(dossier) + "/temporary_vorweb.vorweb";
  std::string octets;
  // Creation is exclusive: it fails if the name already exists.
  FILE* f = CreateFileExclusive(donnees.c_str());
  bool ok = f != nullptr && VweEcritDonnees(s, doc, f);
  // fclose stands first so that the file is closed even after a failed export. Its own failure
  // counts too, as buffered bytes may be written only then.
  if (f != nullptr) ok = std::fclose(f) == 0 && ok;
  ok = ok && VweLitFichier(donnees, &octets);
  std::error_code ec;
  std::filesystem::remove_all(dossier, ec);
  s->pageWanted = 0;
  if (!ok) return false;

  ValeursPageVorWeb v;
  v.scriptBase64 = VweBase64(script, 76);
  v.host = gVweHote;
  v.title = VweTitre(doc);
  v.fileName = VweNomFichier(doc);
  v.id = IdentifiantVorWeb();
  v.dataBase64 = VweBase64(octets, 0);
  // The whole page is put together in memory, then written in one go; a short write counts as
  // failure.
  const std::string page = RemplitModeleVorWeb(modele, v);

  return VweRemplaceFichier(path, [&](FILE* out) { return std::fwrite(page.data(), 1, page.size(), out) == page.size(); });
}

void StartExportProgressVorWeb(ReglagesVorWeb* settings) {
  // Without settings the length is given as 0. The dialog stays open until
  // EndExportProgressVorWeb.
  OuvreDoubleProgression(0, VweSondageProgression, settings ? settings->estimatedBytes : 0);
}

void EndExportProgressVorWeb() { FermeDoubleProgression(); }

void SetMaxEmbedMinutes(int32_t minutes) { gVweMinutesMax = minutes > 0 ? minutes : kVweMinutesDefaut; }
int32_t GetMaxEmbedMinutes() { return gVweMinutesMax; }


uint32_t EstimateSizeVorWeb(ReglagesVorWeb* settings, DocumentPartition* doc, DocumentPartition* source,
                            ImagePagesVorWeb pagePicture) {
  if (settings == nullptr || doc == nullptr) return 0;
  const ReglagesVorWeb& r = *settings;
  PartitionHandle score = doc->currentScore;
  const double pistes = score ? CountAudioTracksVorWeb(doc) : 1;
  // Assumed ratios after compression, for pictures and for lists. They apply where IsChunkZipped
  // says that the chunk is packed.
  const double zipImages = r.compressData ? 0.12 : 1.0, zipListes = r.compressData ? 0.22 : 1.0;
  const int16_t resolution = GetZoomResolution();
  EtatVue etat{};
  PrepareDocumentVorWeb(doc, nullptr, &etat);
  const int16_t vue = doc->currentView;
  if (score && vue >= 0) {
    // The estimate is made on the main view, -1. The switch can change the current score, so the
    // pointer is read again; the former view is put back before returning.
    OnViewChange(doc, -1, 0);
    score = doc->currentScore;
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
    settings->pageCount = NbEntreesMiseEnPage(score);
  } else if (score && settings->pageCount <= 0) {
    settings->pageCount = NbEntreesMiseEnPage(score);
  }
  const int32_t pages = settings->pageCount;
  std::error_code ec;
  const auto taille = std::filesystem::file_size(doc->path, ec);
  // A document without a readable file counts as 0 bytes.
  const double fichier = ec ? 0.0 : static_cast<double>(taille);
  const double secondes = score ? TicksEnMillisecondes(score, GetTempsFinPartition(score), 1) / 1000.0 : 0.0;
  const double vues = r.embedAllViews ? std::max<int16_t>(CountViews(doc), 0) : 1;
  double total = 0;
  if (r.displayScore) {
    double image = 0;
    if (pagePicture != nullptr) {
      // Rendering pages is slow, so the size found once is kept in the settings and used again.
      if (settings->cachedViewPictureSize > 0) {
        image = settings->cachedViewPictureSize;
      } else if (pages > 0) {
        // At most 20 pages are rendered; more are counted in proportion.
        int32_t cadre[4] = {};
        Handle h = pagePicture(source ? source : doc, 1, std::min(pages, 20), cadre);
        const double n = h ? IxelGetHandleSize(h) : 0;
        if (h) IxelDisposeHandle(h);
        // 50 pages whose first 20 take 1000000 bytes count as 50 * 1000000 / 20 = 2500000.
        image = pages < 20 ? n : pages * n / 20.0;
        settings->cachedViewPictureSize = static_cast<int32_t>(std::min(image, 2e9));
      }
    } else {
      // Without a picture function nothing is rendered, and 100 KB a page is assumed.
      image = pages * 102400.0;
    }
    total += (vues + 1) * image * (IsChunkZipped("Picture", 0) ? zipImages : 1.0);
  }
  // 128 is 1024 / 8, from kbit to bytes. One minute of one WAV track gives 60 * 1411 * 128 =
  // 10836480 bytes.
  total += pistes * secondes * VweKbits(r) * 128.0;
  if (r.seeKeyboard && score) {
    double notes = 0;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle st = (*score)->staves[i];
      if ((*st)->kind == TypePorteeTempo || (*st)->origin != 0 || !(*st)->playbackSwitch2) continue;
      const auto* e = reinterpret_cast<const EvenementRecord*>(*(*st)->events);
      for (int32_t k = 0; e && k < (*st)->eventCount; ++k) notes += e[k].pitch >= 0 ? 1 : 0;
    }
    // 80 bytes for each event with a pitch of 0 or more: 1000 of them count as 80000, or 17600
    // when the list is packed.
    total += notes * 80 * (IsChunkZipped("NoteList", 0) ? zipListes : 1.0);
  }
  if (r.metronome) total += secondes * 54 * (IsChunkZipped("Metronom", 0) ? zipListes : 1.0);
  const OSType k = FileKindVorWeb(doc->path, nullptr);
  if (r.embedOriginal) total += fichier * (IsChunkZipped("File", k) ? zipListes : 1.0);
  // For a native document the copies are guessed as multiples of its file size: a packed MIDI copy
  // counts for 2 * 0.25, half the file. For other kinds only the native copy is counted.
  if (k == FourCC("Fvor")) {
    if (r.embedMXL) total += fichier;
    if (r.embedXML) total += r.compressData ? fichier : 26 * fichier;
    if (r.embedMID) total += 2 * fichier * (r.compressData ? 0.25 : 1.0);
    if (r.embedPDF) total += 8 * fichier;
  } else if (r.embedVOR) {
    total += fichier;
  }
  if (r.displayLyrics) total += 30000.0 * NbPorteesAvecParoles(doc) * (IsChunkZipped("Lyrics", 0) ? zipListes : 1.0);
  if (r.pageWanted) {
    std::string script;
    const std::string chemin = LocaliseFichierSupportVorWeb("vorweb_script.js", false);
    if (!chemin.empty() && VweLitFichier(chemin, &script)) total += static_cast<double>(script.size());
    // Base64 writes four characters for three bytes, and both the script and the data go through
    // it.
    total *= 4.0 / 3.0;
  }
  if (score && vue >= 0) {
    // Undone in reverse order: first the view, then the state saved by PrepareDocumentVorWeb, then
    // the zoom resolution.
    OnViewChange(doc, vue, 0);
    InvalideCalculsPartition(doc->currentScore, RecalculHorizontal | RecalculPages | RecalculTemps);
  }
  RestoreDocumentVorWeb(doc, &etat);
  SetZoomResolution(resolution);
  // Clamped before the cast, because converting a double outside the range of uint32_t is
  // undefined.
  return static_cast<uint32_t>(std::clamp(total, 0.0, 4294967295.0));
}
