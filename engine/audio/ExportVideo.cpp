/*
 * Keeps the video export settings in the global gVideo and moves them to and from a text file of
 * keys and values. Loading takes the file into a string, then into a handle that the Cfg reader
 * walks, filling a record that already holds the defaults, so an absent key keeps its default.
 * Saving builds the text through the Cfg writer and swaps it in for the old file. The Cfg routines
 * work on one current handle, so each user here installs its own and puts the previous one back.
 */
#include "engine/audio/ExportVideo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

constexpr const char* kFichierVideo = "ExportVideo.cfg";
// The largest settings file read: far above what the writer makes.
constexpr long kTailleMaxFichierVideo = 1 << 20;

// A sizeX of 0 marks the record as not filled in yet: see ReglagesVideo.
ReglagesExportVideo gVideo;

// Cuts the text to size - 1 bytes and ends it with a zero. A null text gives an empty string.
void CopieTexteVideo(char* out, size_t size, const char* text) {
  if (size == 0) return;
  const size_t n = text != nullptr ? std::min(std::strlen(text), size - 1) : 0;
  if (n > 0) std::memcpy(out, text, n);
  out[n] = 0;
}

// Keeps the low byte only, so a stored 256 reads as 0.
uint8_t OctetVideo() { return static_cast<uint8_t>(CfgLitShort() & 0xFF); }

// The key's value into the record; false at the section's end.
bool LitCleVideo(const char* cle, ReglagesExportVideo* r, int* avant, int* apres) {
  auto est = [cle](const char* k) { return std::strcmp(cle, k) == 0; };
  if (est("Fin")) return false;
  char texte[1024];
  if (est("sourceFileFormat")) CfgLitChaine(r->sourceFileFormat, sizeof r->sourceFileFormat);
  else if (est("destFileFormat")) CfgLitChaine(r->destFileFormat, sizeof r->destFileFormat);
  else if (est("isInfos")) r->isInfos = OctetVideo();
  else if (est("couleurFondGenerique")) CfgLitRGB(&r->couleurFond);
  else if (est("imageFondGenerique")) CfgLitChemin(r->imageFond, sizeof r->imageFond);
  else if (est("imageFitFrame")) r->imageFitFrame = OctetVideo();
  else if (est("imageRespectRatio")) r->imageRespectRatio = OctetVideo();
  else if (est("imageScale")) r->imageScale = CfgLitFloat();
  else if (est("imageXOffset")) r->imageXOffset = CfgLitFloat();
  else if (est("imageYOffset")) r->imageYOffset = CfgLitFloat();
  else if (est("couleurTexteGenerique")) CfgLitRGB(&r->couleurTexte);
  else if (est("ombreTexteGenerique")) r->ombreTexte = OctetVideo();
  else if (est("couleurOmbreTexteGenerique")) CfgLitRGB(&r->couleurOmbre);
  else if (est("textDuration")) r->textDuration = CfgLitFloat();
  else if (est("fps")) r->fps = CfgLitFloat();
  else if (est("use_window_size")) r->useWindowSize = OctetVideo();
  else if (est("size_x_video")) r->sizeX = CfgLitShort();
  else if (est("size_y_video")) r->sizeY = CfgLitShort();
  else if (est("addAudioTrack")) r->addAudioTrack = OctetVideo();
  else if (est("modeExportVideo")) r->mode = CfgLitEntier();
  else if (est("invertVideo")) r->invertVideo = OctetVideo();
  else if (est("colorSymbols")) r->colorSymbols = OctetVideo();
  else if (est("openResult")) r->openResult = OctetVideo();
  else if (est("createLogs")) r->createLogs = OctetVideo();
  else if (est("multiProcesseur")) r->multiProcesseur = OctetVideo();
  else if (est("fadeDuration")) r->fadeDuration = CfgLitFloat();
  else if (est("crossFadeDuration")) r->crossFadeDuration = CfgLitFloat();
  else if (est("lyricsAddStaff")) r->lyricsAddStaff = OctetVideo();
  else if (est("lyricsTextScale")) r->lyricsTextScale = CfgLitFloat();
  else if (est("lyricsStaffIndex")) r->lyricsStaffIndex = CfgLitShort();
  else if (est("debutStrBefore") || est("debutStrAfter")) {
    const bool premier = est("debutStrBefore");
    int* n = premier ? avant : apres;
    char mot[64];
    // Stops at finStr or when no word is left, so an unclosed section cannot loop forever.
    while (CfgLitMot(mot, sizeof mot) && std::strcmp(mot, "finStr") != 0) {
      if (std::strcmp(mot, "str") != 0) continue;
      // The text is read even when there is no slot left for it, so that the reader moves past it.
      CfgLitChaine(texte, 256);
      // At most three texts of each kind.
      if (*n < 3) CopieTexteVideo(premier ? r->avant[*n] : r->apres[*n], kTexteGeneriqueTaille, texte);
    }
    // Counted per section, not per str: the second debutStrBefore arrives with 1 and fills
    // avant[1], and a fourth is read but not kept.
    ++*n;
  } else if (est("textStyleGenerique_font")) {
    CfgLitChaine(texte, 256);
    // The file holds the font's name, turned back into a number here. An empty name keeps the
    // number already in the record.
    int16_t numero = r->police;
    if (texte[0] != 0) GetFNum(texte, &numero);
    r->police = numero;
  }
  return true;
}

bool LitFichierVideo(const char* path, std::string* out) {
  FILE* f = path != nullptr ? OpenFileExact(path, "rb") : nullptr;
  if (f == nullptr) return false;
  char buffer[8192];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    out->append(buffer, n);
    // Checked after each append, so a file of exactly 1 MiB still passes. On refusal out holds a
    // partial text, which LitReglagesVideo discards.
    if (out->size() > static_cast<size_t>(kTailleMaxFichierVideo)) {
      ok = false;
      break;
    }
  }
  std::fclose(f);
  return ok;
}

// Each key must be spelled as in LitCleVideo and written in the form that its reader there
// expects, so a new setting needs a line in both. taille and charge are not written, and a loaded
// record has their defaults. Returns an empty string when no handle can be had.
std::string TexteReglagesVideo(const ReglagesExportVideo& r) {
  Handle h = IxelNewHandle(0, FourCC("vcfg"));
  if (h == nullptr) return {};
  Handle avant = CfgOuvreHandle(h);
  CfgDebutSection("Debut");
  CfgEcritChaine("sourceFileFormat", r.sourceFileFormat);
  CfgEcritChaine("destFileFormat", r.destFileFormat);
  CfgEcritEntier("isInfos", r.isInfos);
  CfgEcritRGB("couleurFondGenerique", &r.couleurFond);
  CfgEcritChemin("imageFondGenerique", r.imageFond);
  CfgEcritEntier("imageFitFrame", r.imageFitFrame);
  CfgEcritEntier("imageRespectRatio", r.imageRespectRatio);
  CfgEcritFloat("imageScale", r.imageScale);
  CfgEcritFloat("imageXOffset", r.imageXOffset);
  CfgEcritFloat("imageYOffset", r.imageYOffset);
  CfgEcritRGB("couleurTexteGenerique", &r.couleurTexte);
  CfgEcritEntier("ombreTexteGenerique", r.ombreTexte);
  CfgEcritRGB("couleurOmbreTexteGenerique", &r.couleurOmbre);
  CfgEcritFloat("textDuration", r.textDuration);
  CfgEcritFloat("fps", r.fps);
  CfgEcritEntier("use_window_size", r.useWindowSize);
  CfgEcritEntier("size_x_video", r.sizeX);
  CfgEcritEntier("size_y_video", r.sizeY);
  CfgEcritEntier("addAudioTrack", r.addAudioTrack);
  CfgEcritLong("modeExportVideo", r.mode);
  CfgEcritEntier("invertVideo", r.invertVideo);
  CfgEcritEntier("colorSymbols", r.colorSymbols);
  CfgEcritEntier("openResult", r.openResult);
  CfgEcritEntier("createLogs", r.createLogs);
  CfgEcritEntier("multiProcesseur", r.multiProcesseur);
  CfgEcritFloat("fadeDuration", r.fadeDuration);
  CfgEcritFloat("crossFadeDuration", r.crossFadeDuration);
  CfgEcritEntier("lyricsAddStaff", r.lyricsAddStaff);
  CfgEcritFloat("lyricsTextScale", r.lyricsTextScale);
  CfgEcritEntier("lyricsStaffIndex", r.lyricsStaffIndex);
  // All three sections are written, even for empty texts, because the reader places them by order.
  // Skipping an empty first one would move the second into its slot.
  for (int i = 0; i < 3; ++i) {
    CfgDebutSection("debutStrBefore");
    CfgEcritChaine("str", r.avant[i]);
    CfgFinSection("finStr");
  }
  for (int i = 0; i < 3; ++i) {
    CfgDebutSection("debutStrAfter");
    CfgEcritChaine("str", r.apres[i]);
    CfgFinSection("finStr");
  }
  char police[256] = "";
  GetFontName(r.police, police);
  CfgEcritChaine("textStyleGenerique_font", police);
  CfgFinSection("Fin");
  CfgEcritCar('\n');
  // The previous handle is put back before this one is disposed of, so the Cfg routines are not
  // left on freed memory.
  CfgOuvreHandle(avant);
  std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return texte;
}

}  // namespace

// Clears the whole record first, so fields not named below take the structure's own initial
// values. The non-zero sizeX also marks the record as filled.
void DefautsReglagesVideo(ReglagesExportVideo* r) {
  if (r == nullptr) return;
  *r = ReglagesExportVideo{};
  r->charge = 1;
  r->mode = kExportPartition;
  CopieTexteVideo(r->destFileFormat, sizeof r->destFileFormat, "mp4");
  CopieTexteVideo(r->sourceFileFormat, sizeof r->sourceFileFormat, "png");
  r->openResult = 1;
  r->multiProcesseur = 1;
  r->couleurTexte = RGBColor{0, 0, 0x8000};
  r->ombreTexte = 1;
  r->couleurOmbre = RGBColor{0xF000, 0, 0};
  r->couleurFond = RGBColor{0xFFFF, 0xFFFF, 0xE000};
  r->isInfos = 1;
  r->imageScale = 1.0f;
  r->addAudioTrack = 1;
  r->colorSymbols = 1;
  r->lyricsAddStaff = 1;
  r->lyricsTextScale = 2.0f;
  r->police = 20;
  r->taille = 24;
  r->textDuration = 2.0f;
  r->crossFadeDuration = 1.0f;
  r->fadeDuration = 2.0f;
  r->useWindowSize = 1;
  r->sizeX = 640;
  r->sizeY = 480;
  r->fps = 25.0f;
}

// Brings the values into range in place. Loading does not call it, so values read from a file are
// unchecked until it has run.
void VerifieReglagesVideo(ReglagesExportVideo* r) {
  if (r == nullptr) return;
  // Written as a negated test so that NaN, which fails every comparison, is replaced as well.
  if (!(r->textDuration <= 16)) r->textDuration = 16;
  if (!(r->fadeDuration <= 16)) r->fadeDuration = 16;
  if (r->textDuration < 0) r->textDuration = 0;
  if (r->fadeDuration < 0) r->fadeDuration = 0;
  // Out of range gives the default, not the nearest bound: 20 becomes 1 here, while a textDuration
  // of 20 becomes 16.
  if (!(r->crossFadeDuration >= 0) || r->crossFadeDuration > 16) r->crossFadeDuration = 1;
  // Text in the background's colour would be invisible. Inverting the red bits always changes the
  // value: 0xFFFF becomes 0.
  if (r->couleurTexte.red == r->couleurFond.red && r->couleurTexte.green == r->couleurFond.green &&
      r->couleurTexte.blue == r->couleurFond.blue)
    r->couleurTexte.red = static_cast<uint16_t>(~r->couleurTexte.red);
  if (!(r->fps >= 2 && r->fps <= 200)) r->fps = 25;
  if (r->sizeX < 32) r->sizeX = 32;
  if (r->sizeY < 32) r->sizeY = 32;
  // Relies on the valid modes lying between kExportPartition and kExportParoles.
  if (r->mode < kExportPartition || r->mode > kExportParoles) r->mode = kExportPartition;
  if (!(r->imageScale > 0 && r->imageScale <= 100)) r->imageScale = 1;
  // Terminated first, since strchr below reads up to the zero.
  r->destFileFormat[sizeof r->destFileFormat - 1] = 0;
  if (r->destFileFormat[0] == 0 || std::strchr(r->destFileFormat, '/') != nullptr)
    CopieTexteVideo(r->destFileFormat, sizeof r->destFileFormat, "mp4");
}

bool LitTexteReglagesVideo(const char* text, int32_t size, ReglagesExportVideo* r) {
  if (r == nullptr) return false;
  // Done before any check, so with a non-null r the record is usable even when false is returned.
  DefautsReglagesVideo(r);
  if (text == nullptr || size <= 0) return false;
  Handle h = IxelNewHandle(size, FourCC("vcfg"));
  if (h == nullptr) return false;
  // The size rules here, so text needs no final zero.
  std::memcpy(*h, text, static_cast<size_t>(size));
  Handle avant = CfgOuvreHandle(h);
  bool lu = false;
  if (CfgChercheCle("Debut", nullptr)) {
    lu = true;
    int nAvant = 0, nApres = 0;
    char cle[64];
    // The condition does all the work. It ends at the Fin key or when the words run out, and a
    // text cut short keeps what was read up to there.
    while (CfgLitMot(cle, sizeof cle) && LitCleVideo(cle, r, &nAvant, &nApres)) {
    }
  }
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
  // Set even without a Debut section: the record then holds defaults, and only the result tells
  // the difference.
  r->charge = 1;
  return lu;
}

bool LitReglagesVideo(const char* path, ReglagesExportVideo* r) {
  std::string texte;
  if (r == nullptr) return false;
  if (!LitFichierVideo(path, &texte)) {
    DefautsReglagesVideo(r);
    return false;
  }
  // The limit in LitFichierVideo keeps the size well within an int32_t.
  return LitTexteReglagesVideo(texte.data(), static_cast<int32_t>(texte.size()), r);
}

bool EcritReglagesVideo(const char* path, const ReglagesExportVideo& r) {
  const std::string texte = TexteReglagesVideo(r);
  SafeReplace s{};
  // An empty text means that building it failed, so the existing file is left untouched.
  if (texte.empty() || path == nullptr || !BeginSafeReplace(&s, path)) return false;
  const bool ok = std::fwrite(texte.data(), 1, texte.size(), s.file) == texte.size();
  // FinishSafeReplace has to stand first: with ok in front, a failed write would skip it and leave
  // the replacement open.
  return FinishSafeReplace(&s, ok) && ok;
}

bool ChargeReglagesVideo() {
  PushPath("ChargeReglagesVideo");
  // The file name is relative, so the user folder must be current. PushPath and PopPath bracket
  // the change of folder.
  const bool ok = VaDossierUtilisateur() == noErr && LitReglagesVideo(kFichierVideo, &gVideo);
  // Covers the case where the folder was not reached and LitReglagesVideo never ran. Either way,
  // unsaved changes in gVideo are lost.
  if (!ok) DefautsReglagesVideo(&gVideo);
  PopPath("ChargeReglagesVideo");
  return ok;
}

bool SauveReglagesVideo() {
  PushPath("SauveReglagesVideo");
  // Goes through ReglagesVideo() so that a record not yet filled is saved with the defaults, not
  // with zeros.
  const bool ok = VaDossierUtilisateur() == noErr && EcritReglagesVideo(kFichierVideo, ReglagesVideo());
  PopPath("SauveReglagesVideo");
  return ok;
}

int32_t ResetReglagesVideo() {
  DefautsReglagesVideo(&gVideo);
  // Must follow the defaults, which set charge to 1.
  gVideo.charge = 0;
  return 0;
}

// Returns the shared record itself, so edits take effect at once. Setting sizeX to 0 through it
// makes the next call replace all the settings with the defaults.
ReglagesExportVideo& ReglagesVideo() {
  if (gVideo.sizeX == 0) DefautsReglagesVideo(&gVideo);
  return gVideo;
}

namespace {
// Registered during static initialisation. The lambda drops the int32_t that ResetReglagesVideo
// returns.
[[maybe_unused]] const bool kReglagesVideoReset = RegisterStateReset(StateLayer::kEngine, [] { ResetReglagesVideo(); });
}  // namespace
