#include "formats/export/ExportVideo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/drawing/Drawing.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/hooks/Hooks.h"
#include "engine/language/Language.h"
#include "engine/layout/Layout.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/Prefs.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Score.h"
#include "engine/text/Text.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "formats/audio/RenduAudio.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/movie/IxelMovie.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

constexpr int16_t kDialogueVideo = 1185;
constexpr int32_t kOwnerVideo = 1185;
// Messages of the export (list 1001 from 500 on).
enum : int16_t {
  kMsgSonRendu = 753,        // the sound track rendered
  kMsgEncodage = 648,        // encoding the movie
  kMsgPisteSon = 649,        // rendering the sound track
  kMsgEchec = 650,           // the export failed
  kMsgSortieEncodeur = 754,  // show the encoder's output?
  kMsgEncodeurAbsent = 711,
  kMsgAideEncodeur = 712,
  kMsgLocaliseEncodeur = 713,
  kMsgVersionInconnue = 714,
  kMsgEncodeurAncien = 715,
  kMsgImages = 717,
  kMsgEncodeurEnCours = 718,
  kMsgDefauts = 724,
  kMsgImageRatee = 750,
  kMsgDestination = 751,
};
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemDefauts = 3,
  kItemApercu = 4,
  kItemCharge = 5,
  kItemSauve = 6,
  kItemVersion = 7,
  kItemTailleFenetre = 9,
  kItemLargeur = 11,
  kItemHauteur = 13,
  kItemFps = 14,
  kItemInfos = 15,
  kItemAvant = 18,
  kItemSon = 21,
  kItemInverse = 22,
  kItemCouleurs = 23,
  kItemAjouteParoles = 24,
  kItemApres = 27,
  kItemAjuste = 34,
  kItemProportions = 35,
  kItemChoisitImage = 41,
  kItemSansImage = 42,
  kItemFondu = 45,
  kItemDureeTexte = 46,
  kItemEnchaine = 47,
  kItemMultiProc = 48,
  kItemOuvre = 49,
  kItemLog = 50,
};

const RappelsExportVideo kDefauts{
    [](char*, size_t) { return false; },
    [](char*, size_t) { return false; },
    [](const char*) { return false; },
    [](const char*, const char*) {},
    [](char*, size_t) { return false; },
    [](char*, size_t) { return false; },
    [](char*, size_t) { return false; },
};
RappelsExportVideo gRappels = kDefauts;
bool gArret = false;

void Reset() {
  gRappels = kDefauts;
  gArret = false;
}
[[maybe_unused]] const bool kExportVideoReset = RegisterStateReset(StateLayer::kUpper, Reset);

std::string Texte(int16_t n, const char* defaut) {
  const char* t = GetChaineMessage(n);
  return t != nullptr && t[0] != 0 ? t : defaut;
}

std::string Remplace(const std::string& format, const char* value) {
  std::string s = format;
  const size_t at = s.find("%s");
  if (at != std::string::npos) s.replace(at, 2, value);
  return s;
}

void RemplitCouleur(PortRecord* port, const RGBColor& c) {
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(port);
  Rect r{0, 0, static_cast<int16_t>(GetPortLogicalHeight(port)), static_cast<int16_t>(GetPortLogicalWidth(port))};
  RGBForeColor(&c);
  PaintRect(&r);
  SetPort(avant);
}

// The text centred in the frame, shrunk until it fits, with its shadow.
void DessineTexteCentre(const ReglagesExportVideo* r, PortRecord* port, const char* text) {
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(port);
  const int16_t w = GetPortLogicalWidth(port), h = GetPortLogicalHeight(port);
  const int16_t margeH = static_cast<int16_t>(h / 32), margeV = static_cast<int16_t>(w / 32);
  TextFont(r->police);
  TextFace(r->style);
  float taille = h / 8.0f;
  for (; taille > 8; taille *= 0.8f) {
    TextSize(taille);
    if (CStringWidth(text) <= w - 2 * margeH) break;
  }
  TextSize(std::max(8.0f, taille));
  FontInfo fi{};
  GetFontInfo(&fi);
  const int16_t x = static_cast<int16_t>((w - CStringWidth(text)) / 2);
  const int16_t y = static_cast<int16_t>(margeV / 2 + (h + fi.ascent - fi.descent) / 2);
  if (r->ombreTexte) {
    RGBForeColor(&r->couleurOmbre);
    MoveToDrawCString(x, y, text);
  }
  const int16_t decale = r->ombreTexte ? static_cast<int16_t>(taille / 20) : 0;
  RGBForeColor(&r->couleurTexte);
  MoveToDrawCString(static_cast<int16_t>(x - decale), static_cast<int16_t>(y - decale), text);
  SetPort(avant);
}

// The background picture over the frame: fitted (one factor for both sides with the ratio
// kept), scaled, centred, moved by its offsets and kept a tenth inside; false without one.
bool DessineImageFondVideo(const ReglagesExportVideo* r, PortRecord* frame) {
  if (r->imageFond[0] == 0) return false;
  FILE* f = OpenFileExact(r->imageFond, "rb");
  if (f == nullptr) return false;
  std::vector<uint8_t> octets;
  uint8_t tampon[65536];
  size_t n;
  while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0 && octets.size() < (64u << 20))
    octets.insert(octets.end(), tampon, tampon + n);
  std::fclose(f);
  int32_t w = 0, h = 0;
  uint8_t* rgba = DecodeImageFile(octets.data(), octets.size(), nullptr, &w, &h);
  if (rgba == nullptr || w <= 0 || h <= 0) {
    std::free(rgba);
    return false;
  }
  const int32_t W = frame->deviceWidth, H = frame->deviceHeight;
  double fx = 1, fy = 1;
  if (r->imageFitFrame) {
    fx = static_cast<double>(W) / w;
    fy = static_cast<double>(H) / h;
    if (r->imageRespectRatio) fx = fy = std::min(fx, fy);
  }
  const double sw = w * fx * r->imageScale, sh = h * fy * r->imageScale;
  double x = (W - sw) / 2 + r->imageXOffset * sw, y = (H - sh) / 2 + r->imageYOffset * sh;
  x = std::clamp(x, -0.9 * sw, W - 0.1 * sw);
  y = std::clamp(y, -0.9 * sh, H - 0.1 * sh);
  std::vector<uint8_t> px(static_cast<size_t>(W) * H * 4);
  ReadPortBGRA(frame, px.data());
  for (int32_t dy = std::max(0, static_cast<int32_t>(y)); dy < std::min<double>(H, y + sh); ++dy) {
    const int32_t sy = std::clamp(static_cast<int32_t>((dy - y) / sh * h), 0, h - 1);
    for (int32_t dx = std::max(0, static_cast<int32_t>(x)); dx < std::min<double>(W, x + sw); ++dx) {
      const int32_t sx = std::clamp(static_cast<int32_t>((dx - x) / sw * w), 0, w - 1);
      const uint8_t* src = rgba + (static_cast<size_t>(sy) * w + sx) * 4;
      uint8_t* dst = &px[(static_cast<size_t>(dy) * W + dx) * 4];
      const int a = src[3];
      for (int k = 0; k < 3; ++k) dst[k] = static_cast<uint8_t>((src[2 - k] * a + dst[k] * (255 - a)) / 255);
    }
  }
  WritePortBGRA(frame, px.data());
  std::free(rgba);
  return true;
}

// Seconds of the score's music (ticks to the end).
double SecondesPartition(PartitionHandle score, int32_t ticks) { return TicksEnMillisecondes(score, ticks, 1) / 1000.0; }

// The frame's background: its colour, then the picture when one is set.
void FondVideo(const ReglagesExportVideo* r, PortRecord* frame) {
  RemplitCouleur(frame, r->couleurFond);
  DessineImageFondVideo(r, frame);
}

// The chord grid of the score in the frame inset by a twentieth of its width, the bar and
// beat played at that play time marked.
void DessineGrilleVideo(const ReglagesExportVideo* r, PortRecord* frame, PartitionHandle score, int32_t ticks) {
  FondVideo(r, frame);
  const int16_t w = GetPortLogicalWidth(frame), h = GetPortLogicalHeight(frame), marge = static_cast<int16_t>(w / 20);
  const Rect zone{marge, marge, static_cast<int16_t>(h - marge), static_cast<int16_t>(w - marge)};
  MiseEnPageGrilleRecord grille{};
  if (MiseEnPageGrille("", score, &grille, 1, INT32_MAX, 0, r->invertVideo != 0, true, &zone))
    SurligneGrille(score, &grille, MapTemps(score, ticks));
}

// The play-order position of a play time, the bar it plays and its pass.
void MesureJouee(PartitionHandle score, int32_t ticks, int32_t* position, int16_t* bar, int16_t* pass) {
  int32_t decalage = 0;
  *position = std::max<int32_t>(0, MapTempsIndex(score, ticks, &decalage));
  const int32_t m = GetMesureOrdreJeu(score, *position);
  *bar = static_cast<int16_t>(std::max<int32_t>(m, 0));
  int16_t n = 0;
  for (int32_t j = 0; j < *position; ++j)
    if (GetMesureOrdreJeu(score, j) == m) ++n;
  *pass = n;
}

// The plain lyrics of a bar's pass (UTF-8), line ends as blanks.
std::string ParolesMesure(PorteeHandle staff, int16_t bar, int16_t pass) {
  char texte[1024];
  GetTexteEntreeTexteMesure(staff, BlocTexteParoles, bar, pass, texte, sizeof texte, kCharsetUTF8);
  std::string s = texte;
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// One line centred at the baseline y, shrunk until it fits the width less margins.
void LigneCentreeVideo(const std::string& text, int16_t w, int16_t y, float size, const RGBColor& colour) {
  if (text.empty()) return;
  for (; size > 8 && IxelUTF8StringWidth(text.c_str()) > w - w / 16; size *= 0.9f) TextSize(size);
  TextSize(std::max(8.0f, size));
  const float largeur = IxelUTF8StringWidth(text.c_str());
  RGBForeColor(&colour);
  MoveTo(static_cast<int16_t>((w - largeur) / 2), y);
  IxelDrawUTF8String(text.c_str());
}

// The lyrics display: the bar being sung and the next bar with lyrics below it, on the
// background, in the title screens' font scaled by the lyrics text scale.
void DessineParolesVideo(const ReglagesExportVideo* r, PortRecord* frame, PartitionHandle score, PorteeHandle staff,
                         int32_t ticks) {
  FondVideo(r, frame);
  if (staff == nullptr) return;
  int32_t position = 0;
  int16_t bar = 0, pass = 0;
  MesureJouee(score, ticks, &position, &bar, &pass);
  const std::string courante = ParolesMesure(staff, bar, pass);
  std::string suivante;
  for (int32_t j = position + 1; j < position + 16 && suivante.empty(); ++j) {
    const int32_t m = GetMesureOrdreJeu(score, j);
    if (m < 0) break;
    int16_t n = 0;
    for (int32_t k = 0; k < j; ++k)
      if (GetMesureOrdreJeu(score, k) == m) ++n;
    suivante = ParolesMesure(staff, static_cast<int16_t>(m), n);
  }
  const int16_t w = GetPortLogicalWidth(frame), h = GetPortLogicalHeight(frame);
  const float taille = h / 20.0f * std::clamp(r->lyricsTextScale, 0.25f, 8.0f);
  TextFont(r->police);
  TextFace(0);
  // The next line in the text colour halfway to the background.
  const RGBColor& t = r->couleurTexte;
  const RGBColor& f = r->couleurFond;
  const RGBColor pale{static_cast<uint16_t>((t.red + f.red) / 2), static_cast<uint16_t>((t.green + f.green) / 2),
                      static_cast<uint16_t>((t.blue + f.blue) / 2)};
  LigneCentreeVideo(courante, w, static_cast<int16_t>(h * 9 / 20), taille, t);
  LigneCentreeVideo(suivante, w, static_cast<int16_t>(h * 13 / 20), taille * 0.8f, pale);
}

// The staves whose lyrics line is on, in score order.
std::vector<PorteeHandle> PorteesParoles(PartitionHandle score) {
  std::vector<PorteeHandle> v;
  for (int16_t i = 0; score != nullptr && i < (*score)->staffCount; ++i)
    if (PorteeHandle s = (*score)->staves[i]; s != nullptr && (*s)->lyricsFlag != 0) v.push_back(s);
  return v;
}

struct Sauvegardes {
  uint8_t showResult;
};

}  // namespace

void InstalleRappelsExportVideo(const RappelsExportVideo& r) {
  gRappels.nomFichier = r.nomFichier != nullptr ? r.nomFichier : kDefauts.nomFichier;
  gRappels.localiseFichier = r.localiseFichier != nullptr ? r.localiseFichier : kDefauts.localiseFichier;
  gRappels.ouvre = r.ouvre != nullptr ? r.ouvre : kDefauts.ouvre;
  gRappels.montreTexte = r.montreTexte != nullptr ? r.montreTexte : kDefauts.montreTexte;
  gRappels.fichierReglages = r.fichierReglages != nullptr ? r.fichierReglages : kDefauts.fichierReglages;
  gRappels.nomReglages = r.nomReglages != nullptr ? r.nomReglages : kDefauts.nomReglages;
  gRappels.fichierImage = r.fichierImage != nullptr ? r.fichierImage : kDefauts.fichierImage;
}

void ResetExportVideo() { Reset(); }

void TailleFilmZone(const Rect* zone, int16_t* width, int16_t* height) {
  *width = static_cast<int16_t>((zone->right + 1) / 2 * 2);
  *height = static_cast<int16_t>((zone->bottom + 1) / 2 * 2);
}

Boolean ProgressionVideo(int32_t count) {
  if (gArret) return false;
  if (AvanceProgression(count % 100, kOwnerVideo) || UserAbortRequested()) gArret = true;
  return !gArret;
}

int16_t VerifieEncodeurVideo(bool silent) {
  char version[256];
  char chemin[1024] = "";
  GetPrefString("Video", "Encoder", "", chemin, sizeof chemin);
  if (chemin[0] != 0) SetEncodeurFilm(chemin);
  if (GetVersionFFmpeg(version) != 0) {
    if (silent) return 0;
    if (!ConfirmeMessage(kMsgEncodeurAbsent)) {
      AvertissementStr(kMsgAideEncodeur);
      gRappels.ouvre(LangueProgramme == 0 ? "https://tessaro.example/fr/aide/encodeur-video.html"
                                          : "https://tessaro.example/en/help/video-encoder.html");
    }
    AvertissementStr(kMsgLocaliseEncodeur);
    char choisi[1024];
    std::snprintf(choisi, sizeof choisi, "%s", chemin);
    if (!gRappels.localiseFichier(choisi, sizeof choisi)) return 0;
    SetPrefString("Video", "Encoder", choisi);
    SetEncodeurFilm(choisi);
    if (GetVersionFFmpeg(version) != 0) return 0;
  }
  // A development build ("N-...") counts as recent.
  if (version[0] > '8') {
    if (!silent) Avertissement(nullptr, 0, Remplace(Texte(kMsgVersionInconnue, "Unknown encoder version %s."), version).c_str());
  } else if (version[0] >= '0' && version[0] <= '3') {
    if (silent) return 0;
    if (!ConfirmeMessage(kMsgEncodeurAncien)) {
      AvertissementStr(kMsgAideEncodeur);
      return 0;
    }
  }
  std::printf("*** Name : %s version %s\n", "ffmpeg", version);
  std::fflush(stdout);
  return 1;
}

int32_t TextesGenerique(const ReglagesExportVideo* r, DocumentPartition* doc, float position, char out[6][1100]) {
  std::vector<const char*> sources;
  if (position == 0) {
    if (r->isInfos && doc != nullptr) {
      const TitreDocument* t = doc->fichier.titles;
      for (int k : {1, 0, 2}) sources.push_back(t[k].text);
    }
    for (const auto& s : r->avant) sources.push_back(s);
  } else {
    for (const auto& s : r->apres) sources.push_back(s);
  }
  const int16_t pages = doc != nullptr ? std::max<int16_t>(1, GetNbPagesVue(doc->currentView)) : 1;
  int32_t n = 0;
  for (const char* s : sources) {
    if (s == nullptr || s[0] == 0 || n >= 6) continue;
    char* etendu = RemplaceCodesEntete(doc, s, 1, 1, pages, 1, pages, 1100);
    std::snprintf(out[n], 1100, "%s", etendu != nullptr ? etendu : s);
    if (etendu != nullptr) IxelDisposePtr(etendu);
    for (char* p = out[n]; *p; ++p)
      if (*p == '\r' || *p == '\n') *p = ' ';
    if (out[n][0] != 0) ++n;
  }
  return n;
}

float CreeGenerique(const ReglagesExportVideo* r, DocumentPartition* doc, MovieRecord* movie, int32_t track,
                    PortRecord* frame, float position) {
  char textes[6][1100];
  const int32_t n = TextesGenerique(r, doc, position, textes);
  const bool apres = position < 0;
  float pos = apres ? FinPisteFilm(movie, track) : position;
  if (n == 0) return pos;
  if (apres && r->crossFadeDuration > 0) AjouteTransition(movie, track, kTransitionEnchainement, nullptr, r->crossFadeDuration);
  for (int32_t i = 0; i < n; ++i) {
    const bool bord = (!apres && i == 0) || (apres && i == n - 1);
    const float longueur = r->textDuration + r->crossFadeDuration + (bord ? r->fadeDuration : r->crossFadeDuration);
    if (longueur <= 0) continue;
    std::printf("posTempsDebut= %f\n", static_cast<double>(pos));
    RemplitCouleur(frame, r->couleurFond);
    DessineImageFondVideo(r, frame);
    DessineTexteCentre(r, frame, textes[i]);
    const int32_t clip = AjouteClipImage(movie, track, 100, 0, -1, longueur);
    if (clip < 0 || AjouteImageClip(movie, track, clip, frame, 0, 0) == 0) break;
    if (r->crossFadeDuration > 0 && !(apres && i == n - 1))
      AjouteTransition(movie, track, kTransitionEnchainement, nullptr, r->crossFadeDuration);
    pos += longueur - r->crossFadeDuration;
  }
  return pos;
}

bool AjouteTexteFilm(MovieRecord* movie, int32_t track, int16_t x1, int16_t y1, int16_t x2, int16_t y2, float start,
                     float duration, const char* text, int16_t face, int16_t size, int16_t colourIndex,
                     int16_t opacity) {
  if (movie == nullptr || text == nullptr) return false;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  PortRecord* mesure = NewOffscreenPort(8, 8, 32, 1);
  if (mesure == nullptr) return false;
  SetPort(mesure);
  TextFont(20);
  TextFace(face);
  TextSize(size);
  FontInfo fi{};
  GetFontInfo(&fi);
  const int16_t w = static_cast<int16_t>(std::max<int16_t>(1, CStringWidth(text)));
  const int16_t h = static_cast<int16_t>(std::max(1, fi.ascent + fi.descent));
  SetPort(avant);
  DisposeOffscreenPort(mesure);
  // White on black gives the coverage; the text's colour is drawn on black with it as alpha.
  PortRecord* masque = NewOffscreenPort(w, h, 32, 1);
  PortRecord* image = NewOffscreenPort(w, h, 32, 1);
  bool ok = false;
  if (masque != nullptr && image != nullptr) {
    for (PortRecord* p : {masque, image}) {
      RemplitCouleur(p, RGBColor{0, 0, 0});
      SetPort(p);
      TextFont(20);
      TextFace(face);
      TextSize(size);
      RGBColor c{0xFFFF, 0xFFFF, 0xFFFF};
      if (p == image) Index2Color(colourIndex, &c);
      RGBForeColor(&c);
      MoveToDrawCString(0, fi.ascent, text);
    }
    SetPort(avant);
    EnableAlphaChannel(image);
    const size_t taille = static_cast<size_t>(image->deviceWidth) * image->deviceHeight * 4;
    std::vector<uint8_t> m(taille), px(taille);
    ReadPortBGRA(masque, m.data());
    ReadPortBGRA(image, px.data());
    for (size_t i = 0; i < taille; i += 4) px[i + 3] = static_cast<uint8_t>((m[i] * 11 + m[i + 1] * 59 + m[i + 2] * 30) / 100);
    WritePortBGRA(image, px.data());
    const int32_t clip = AjouteClipImage(movie, track, opacity, kFilmInterpolePositions, start, duration);
    ok = clip >= 0 && AjouteImageClip(movie, track, clip, image, x1, y1 - fi.ascent) > 0;
    if (ok && (x2 != x1 || y2 != y1)) ok = AjouteImageClip(movie, track, clip, image, x2, y2 - fi.ascent) > 0;
  }
  SetPort(avant);
  if (masque != nullptr) DisposeOffscreenPort(masque);
  if (image != nullptr) DisposeOffscreenPort(image);
  return ok;
}

bool AjoutePisteSonVideo(DocumentPartition* doc, MovieRecord* movie, int32_t track, float preview, float start) {
  if (doc == nullptr || movie == nullptr) return false;
  const std::string chemin = std::string(movie->folder) + "SoundTrackExported.wav";
  OptionsRendu o{};
  o.SampleRate = 0xAC440000u;
  o.NbBits = 16;
  o.Stereo = 1;
  o.VolumeRendu = doc->fichier.postTraitement.Volume;
  o.TailleStricte = 1;
  o.QualiteExport = 2;
  const uint32_t max = preview > 0 ? static_cast<uint32_t>(preview * 88200 * 2) : 0;
  const uint8_t montre = ReglagesGeneraux().ShowResultFile;
  ReglagesGeneraux().ShowResultFile = 0;
  const bool silencieux = SetRenduSilencieux(true);
  const bool ok = RenduAudioFichier(doc, 15, &o, chemin.c_str(), max);
  SetRenduSilencieux(silencieux);
  ReglagesGeneraux().ShowResultFile = montre;
  bool ajoute = false;
  if (ok) {
    SetTexteProgression(Texte(kMsgSonRendu, "Sound track rendered").c_str(), kOwnerVideo);
    ajoute = AjouteClipSon(movie, track, chemin.c_str(), start, -1, 100) >= 0;
  }
  std::remove(chemin.c_str());
  return ajoute;
}

// Least form: display mode 2 draws the bar being sung and the next one as text on the frame,
//   without the player's display and its added lyrics staff; with use_window_size off the movie
//   takes the set size but the window is not resized to it.
bool ExporteVideoDocument(DocumentPartition* doc, ReglagesExportVideo* r, const char* destination, float preview) {
  if (doc == nullptr || doc->currentScore == nullptr || r == nullptr || destination == nullptr) return false;
  FILE* essai = OpenFileExact(destination, "wb");
  if (essai == nullptr) {
    Avertissement(nullptr, 0, Remplace(Texte(kMsgDestination, "The movie cannot be written to \"%s\"."), destination).c_str());
    return false;
  }
  std::fclose(essai);
  std::remove(destination);
  if (r->createLogs) {
    char dossier[1024] = "";
    GetCurrentDirPath(dossier, sizeof dossier);
    DebutLogFilm((std::string(dossier) + "/MovieExportLog.txt").c_str(), 0, false);
  }
  LogFilm(5, "Preview =%hd", static_cast<int16_t>(preview));
  if (IsExportGraphiqueProtege(doc, true)) {
    DebutLogFilm(nullptr, -1, false);
    return false;
  }
  // Only an encoder this program started is ever stopped, never another program's.
  if (EncodeurFilmEnCours() && ConfirmeMessage(kMsgEncodeurEnCours)) ArreteEncodeurFilm(5000);
  VerifieReglagesVideo(r);
  PartitionHandle score = doc->currentScore;
  // No play start and no played range for the time of the export: the frames and the sound
  // both follow the whole score.
  const int16_t departAvant = (*score)->playStartMeasure, passeAvant = (*score)->playStartPass;
  const uint8_t plageAvant = (*score)->playbackOptions[OptionModePlageLecture];
  (*score)->playStartMeasure = -1;
  (*score)->playStartPass = -1;
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  auto restaureDepart = [&] {
    (*score)->playStartMeasure = departAvant;
    (*score)->playStartPass = passeAvant;
    (*score)->playbackOptions[OptionModePlageLecture] = plageAvant;
  };
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  int16_t largeur = 0, hauteur = 0;
  TailleFilmZone(&zone, &largeur, &hauteur);
  if (!r->useWindowSize) {
    largeur = static_cast<int16_t>((r->sizeX + 1) / 2 * 2);
    hauteur = static_cast<int16_t>((r->sizeY + 1) / 2 * 2);
  }
  largeur = std::max<int16_t>(largeur, 32);
  hauteur = std::max<int16_t>(hauteur, 32);
  LogFilm(5, "*** Creating movie %dx%d", largeur, hauteur);
  PortRecord* frame = NewOffscreenPort(largeur, hauteur, 32, 1);
  MovieRecord* movie = frame != nullptr ? NouveauFilm(largeur, hauteur, r->fps) : nullptr;
  if (movie == nullptr) {
    if (frame != nullptr) DisposeOffscreenPort(frame);
    restaureDepart();
    DebutLogFilm(nullptr, -1, false);
    return false;
  }
  gArret = false;
  const int32_t images = AjoutePisteFilm(movie, kPisteFilmImage);
  const double debut = SecondesPartition(score, GetTempsDepartJeu(score));
  double fin = SecondesPartition(score, GetTempsFinPartition(score));
  if (preview > 0) fin = debut + std::min<double>(preview, fin - debut);
  const RGBColor noir{0, 0, 0};
  if (r->fadeDuration > 0) AjouteTransition(movie, images, kTransitionDepuisCouleur, &noir, r->fadeDuration);
  float position = CreeGenerique(r, doc, movie, images, frame, 0);
  if (r->fadeDuration > 0 && NbPistesFilm(movie) > 0 && position > 0)
    AjouteTransition(movie, images, kTransitionVersCouleur, &noir, r->fadeDuration);
  position = FinPisteFilm(movie, images);
  bool ok = true;
  if (r->addAudioTrack) {
    LogFilm(5, "*** Creating audio track at %.2f secs", static_cast<double>(position));
    const int32_t son = AjoutePisteFilm(movie, kPisteFilmSon);
    DebutProgression(0, 100, kOwnerVideo);
    SetTexteProgression(Texte(kMsgPisteSon, "Rendering the sound track...").c_str(), kOwnerVideo);
    ok = AjoutePisteSonVideo(doc, movie, son, preview, position);
    FinProgression(kOwnerVideo);
  }
  if (ok) {
    DebutProgression(0, static_cast<int32_t>(fin * 1000), kOwnerVideo);
    SetTexteProgression(Texte(kMsgImages, "Creating the frames...").c_str(), kOwnerVideo);
    LogFilm(5, "*** Creating score frames for %.2f seconds", fin);
    const int32_t clip = AjouteClipImage(movie, images, 100, 0, position, static_cast<float>(fin - debut));
    const uint8_t suivi = SetEtatDefilement(doc, 1);
    // The document draws into the frame while the frames are made.
    PortRecord* portAvant = doc->portDessin;
    const int32_t positionAvant = doc->positionLectureTenue;
    doc->portDessin = frame;
    // The played symbols take the play's own colour.
    const int16_t couleurAvant = GetCouleurNotesJouees();
    SetCouleurNotesJouees(r->colorSymbols ? ReglagesGeneraux().CouleurNoteJouee : 0);
    const int32_t mode = r->mode;
    PorteeHandle paroles = nullptr;
    if (mode == kExportParoles) {
      const std::vector<PorteeHandle> v = PorteesParoles(score);
      if (!v.empty()) paroles = v[static_cast<size_t>(std::clamp<int32_t>(r->lyricsStaffIndex, 0, static_cast<int32_t>(v.size()) - 1))];
    }
    if (mode == kExportGrilleAccords) CalculeGrilleAccords(score);
    for (double t = debut; ok && clip >= 0 && t < fin; t += 1.0 / r->fps) {
      const int32_t ticks = MillisecondesEnTicks(score, static_cast<int32_t>(t * 1000), 1);
      // Every drawing of the step goes into the frame, none into the window or a dialog.
      GrafPtr portCourant = nullptr;
      GetPort(&portCourant);
      SetPort(frame);
      if (mode == kExportGrilleAccords) {
        DessineGrilleVideo(r, frame, score, ticks);
      } else if (mode == kExportParoles) {
        DessineParolesVideo(r, frame, score, paroles, ticks);
      } else {
        DeplacePositionLecture(doc, r->colorSymbols, ticks);
        RemplitCouleur(frame, RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
        DrawScoreView(doc, frame, &zone);
        if (r->colorSymbols) MajNotesJouees(doc, frame, ticks, 0);
        DessineCurseurLecture(doc, ticks, &zone);
      }
      SetPort(portCourant);
      if (AjouteImageClip(movie, images, clip, frame, 0, 0) == 0) {
        AvertissementStr(kMsgImageRatee);
        ok = false;
      }
      if (AvanceProgression(static_cast<int32_t>(t * 1000), kOwnerVideo) || UserAbortRequested()) ok = false;
    }
    // The cursor and the played notes are forgotten in the frame; the held position returns.
    GrafPtr portCourant = nullptr;
    GetPort(&portCourant);
    SetPort(frame);
    EffaceCurseurLectureDoc(doc);
    SetPort(portCourant);
    doc->portDessin = portAvant;
    doc->positionLectureTenue = positionAvant;
    SetCouleurNotesJouees(couleurAvant);
    SetEtatDefilement(doc, suivi);
    OublieNotesJouees(doc);
    FinProgression(kOwnerVideo);
    if (ok) CreeGenerique(r, doc, movie, images, frame, -1);
  }
  if (ok) {
    const int32_t label = AjoutePisteFilm(movie, kPisteFilmImage);
    const float duree = DureeFilm(movie);
    for (float depart : {0.0f, std::max(0.0f, duree - 4)}) {
      AjouteTransition(movie, label, kTransitionApparition, nullptr, 1);
      AjouteTexteFilm(movie, label, 8, static_cast<int16_t>(hauteur - 12), 8, static_cast<int16_t>(hauteur - 12), depart,
                      4, "Created by Tessaro", 0, 24, 235, 60);
      AjouteTransition(movie, label, kTransitionDisparition, nullptr, 1);
    }
  }
  int16_t resultat = -43;
  if (ok) {
    DebutProgression(0, 100, kOwnerVideo);
    SetTexteProgression(Texte(kMsgEncodage, "Encoding the movie...").c_str(), kOwnerVideo);
    Handle log = IxelNewHandleClear(0, FourCC("TEXT"));
    resultat = IxelMovieGenerate(movie, destination, log, r->multiProcesseur ? 0 : 1, ProgressionVideo);
    FinProgression(kOwnerVideo);
    if (resultat != 0 && resultat != -2 && log != nullptr) {
      std::string sortie(*log, static_cast<size_t>(IxelGetHandleSize(log)));
      while (!sortie.empty() && sortie.back() == 0) sortie.pop_back();
      const std::string fin200 = sortie.size() > 200 ? sortie.substr(sortie.size() - 200) : sortie;
      const std::string question =
          "ffmpeg error = " + fin200 + "\n" + Texte(kMsgSortieEncodeur, "Show the encoder's whole output?");
      if (ConfirmeTexte(nullptr, 0, question.c_str()) & 0xFF) gRappels.montreTexte("Ffmpeg error", sortie.c_str());
    }
    IxelDisposeHandle(log);
    std::remove((std::string(destination) + ".txt").c_str());
  }
  LibereFilm(movie);
  IxelDisposePtr(reinterpret_cast<Ptr>(movie));
  DisposeOffscreenPort(frame);
  restaureDepart();
  // The window draws itself again at its next update, not into whatever port is current.
  InvalideZonePartition(doc, 15);
  DebutLogFilm(nullptr, -1, false);
  return resultat == 0;
}

// Least form: items 8 (display mode), 16 (font), 17 (header codes), 25 and 26 (lyrics staff and
//   scale), 30 to 33 (colours, title preview), 37, 39 and 40 (picture scale and offsets) and 43
//   (show the picture) are not built: the dialog edits the size, rate, title texts, durations,
//   switches and the background picture.
int16_t DialogueExportVideo(DocumentPartition* doc, ReglagesExportVideo* r, bool hasTitles) {
  DialogPtr d = OuvreDialog(kDialogueVideo);
  if (d == nullptr) return kItemAnnuler;
  SetDialogDefaultItem(d, kItemOK);
  SetDialogCancelItem(d, kItemAnnuler);
  char version[256];
  const std::string v = GetVersionFFmpeg(version) == 0 ? std::string("ffmpeg vers ") + version : "ffmpeg not found";
  SetTexteItem(d, kItemVersion, v.c_str());
  char image[780] = "";
  auto remplit = [&] {
    SetValItem(d, kItemTailleFenetre, r->useWindowSize);
    SetValTexteItem(d, kItemLargeur, r->sizeX);
    SetValTexteItem(d, kItemHauteur, r->sizeY);
    SetFloatTexteItem(d, kItemFps, r->fps);
    SetValItem(d, kItemInfos, r->isInfos);
    for (int i = 0; i < 3; ++i) {
      SetTexteItem(d, static_cast<int16_t>(kItemAvant + i), r->avant[i]);
      SetTexteItem(d, static_cast<int16_t>(kItemApres + i), r->apres[i]);
    }
    SetValItem(d, kItemSon, r->addAudioTrack);
    SetValItem(d, kItemInverse, r->invertVideo);
    SetValItem(d, kItemCouleurs, r->colorSymbols);
    SetValItem(d, kItemAjouteParoles, r->lyricsAddStaff);
    SetFloatTexteItem(d, kItemFondu, r->fadeDuration);
    SetFloatTexteItem(d, kItemDureeTexte, r->textDuration);
    SetFloatTexteItem(d, kItemEnchaine, r->crossFadeDuration);
    SetValItem(d, kItemMultiProc, r->multiProcesseur);
    SetValItem(d, kItemOuvre, r->openResult);
    SetValItem(d, kItemLog, r->createLogs);
    SetValItem(d, kItemAjuste, r->imageFitFrame);
    SetValItem(d, kItemProportions, r->imageRespectRatio);
    std::snprintf(image, sizeof image, "%s", r->imageFond);
    ActiveItem(d, kItemLargeur, !r->useWindowSize);
    ActiveItem(d, kItemHauteur, !r->useWindowSize);
    ActiveItem(d, kItemInfos, hasTitles);
    ActiveItem(d, kItemDureeTexte, hasTitles);
  };
  remplit();
  // The items into a settings record.
  auto lit = [&](ReglagesExportVideo* out) {
    char texte[256];
    out->useWindowSize = static_cast<uint8_t>(GetValItem(d, kItemTailleFenetre) != 0);
    GetTexteItem(d, kItemLargeur, texte);
    out->sizeX = static_cast<int16_t>(std::clamp(std::atoi(texte), 0, 8192));
    GetTexteItem(d, kItemHauteur, texte);
    out->sizeY = static_cast<int16_t>(std::clamp(std::atoi(texte), 0, 8192));
    out->fps = GetFloatTexteItem(d, kItemFps);
    out->isInfos = static_cast<uint8_t>(GetValItem(d, kItemInfos) != 0);
    for (int i = 0; i < 3; ++i) {
      GetTexteItem(d, static_cast<int16_t>(kItemAvant + i), out->avant[i], 256);
      GetTexteItem(d, static_cast<int16_t>(kItemApres + i), out->apres[i], 256);
    }
    out->addAudioTrack = static_cast<uint8_t>(GetValItem(d, kItemSon) != 0);
    out->invertVideo = static_cast<uint8_t>(GetValItem(d, kItemInverse) != 0);
    out->colorSymbols = static_cast<uint8_t>(GetValItem(d, kItemCouleurs) != 0);
    out->lyricsAddStaff = static_cast<uint8_t>(GetValItem(d, kItemAjouteParoles) != 0);
    out->fadeDuration = GetFloatTexteItem(d, kItemFondu);
    out->textDuration = GetFloatTexteItem(d, kItemDureeTexte);
    out->crossFadeDuration = GetFloatTexteItem(d, kItemEnchaine);
    out->multiProcesseur = static_cast<uint8_t>(GetValItem(d, kItemMultiProc) != 0);
    out->openResult = static_cast<uint8_t>(GetValItem(d, kItemOuvre) != 0);
    out->createLogs = static_cast<uint8_t>(GetValItem(d, kItemLog) != 0);
    out->imageFitFrame = static_cast<uint8_t>(GetValItem(d, kItemAjuste) != 0);
    out->imageRespectRatio = static_cast<uint8_t>(GetValItem(d, kItemProportions) != 0);
    std::snprintf(out->imageFond, sizeof out->imageFond, "%s", image);
  };
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kItemAnnuler) {
      item = kItemAnnuler;
      break;
    }
    if (item == kItemDefauts) {
      if (ConfirmeMessage(kMsgDefauts)) {
        DefautsReglagesVideo(r);
        remplit();
      }
      continue;
    }
    if (item == kItemTailleFenetre || item == kItemInfos || item == kItemSon || item == kItemInverse ||
        item == kItemCouleurs || item == kItemAjouteParoles || item == kItemMultiProc || item == kItemOuvre ||
        item == kItemLog || item == kItemAjuste || item == kItemProportions) {
      InverseValItem(d, item);
      if (item == kItemTailleFenetre) {
        const bool fenetre = GetValItem(d, kItemTailleFenetre) != 0;
        ActiveItem(d, kItemLargeur, !fenetre);
        ActiveItem(d, kItemHauteur, !fenetre);
      }
      continue;
    }
    if (item == kItemChoisitImage) {
      char chemin[1024] = "";
      if (gRappels.fichierImage(chemin, sizeof chemin) && std::strlen(chemin) < sizeof image)
        std::memcpy(image, chemin, std::strlen(chemin) + 1);
      continue;
    }
    if (item == kItemSansImage) {
      image[0] = 0;
      continue;
    }
    if (item == kItemApercu) {
      // Four seconds (sixteen with Shift) into a private folder, then the desktop's player.
      ReglagesExportVideo essai = *r;
      lit(&essai);
      VerifieReglagesVideo(&essai);
      char dossier[1024];
      if (MakePrivateTemporaryFolder("preview", dossier, sizeof dossier)) {
        const std::string film = std::string(dossier) + "/preview.mp4";
        if (ExporteVideoDocument(doc, &essai, film.c_str(), (GetCurrentKeyModifiers() & shiftKey) ? 16 : 4))
          gRappels.ouvre(film.c_str());
      }
      continue;
    }
    if (item == kItemCharge) {
      char chemin[1024] = "";
      if (!gRappels.fichierReglages(chemin, sizeof chemin)) continue;
      ReglagesExportVideo lu{};
      if (!LitReglagesVideo(chemin, &lu)) {
        IxelCollapse("Can't load file '%s'", chemin);
        continue;
      }
      *r = lu;
      remplit();
      continue;
    }
    if (item == kItemSauve) {
      char nom[1024] = "MySetup.export_video_cfg";
      ReglagesExportVideo copie = *r;
      lit(&copie);
      if (gRappels.nomReglages(nom, sizeof nom)) {
        std::string chemin = nom;
        if (nom[0] != '/') {
          char dossier[1024] = "";
          GetCurrentDirPath(dossier, sizeof dossier);
          chemin = std::string(dossier) + "/" + nom;
        }
        if (chemin.find('.', chemin.rfind('/') + 1) == std::string::npos) chemin += ".export_video_cfg";
        EcritReglagesVideo(chemin.c_str(), copie);
      }
      continue;
    }
    if (item != kItemOK) continue;
    lit(r);
    VerifieReglagesVideo(r);
    break;
  }
  FermeDialog(d);
  return item;
}

bool ExporteVideo(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  if (VerifieEncodeurVideo(false) == 0) return false;
  ReglagesExportVideo& r = ReglagesVideo();
  if (!r.charge) ChargeReglagesVideo();
  const TitreDocument* t = doc->fichier.titles;
  const bool titres = t[0].text[0] != 0 || t[1].text[0] != 0 || t[2].text[0] != 0;
  if (DialogueExportVideo(doc, &r, titres) != kItemOK) return false;
  SauveReglagesVideo();
  const char* source = doc->path[0] != 0 ? doc->path : "Anonyme";
  const char* barre = std::strrchr(source, '/');
  std::string nom = barre != nullptr ? barre + 1 : source;
  const size_t point = nom.rfind('.');
  if (point != std::string::npos && point > 0) nom.resize(point);
  nom += std::string(".") + r.destFileFormat;
  char choisi[1024];
  std::snprintf(choisi, sizeof choisi, "%s", nom.c_str());
  if (!gRappels.nomFichier(choisi, sizeof choisi)) return false;
  std::string fichier = choisi;
  const char* slash = std::strrchr(choisi, '/');
  if (std::strchr(slash != nullptr ? slash : choisi, '.') == nullptr) fichier += ".mp4";
  if (fichier[0] != '/') {
    char dossier[1024] = "";
    GetCurrentDirPath(dossier, sizeof dossier);
    fichier = std::string(dossier) + "/" + fichier;
  }
  SauveReglagesVideo();
  const bool ok = ExporteVideoDocument(doc, &r, fichier.c_str(), -1);
  if (ok) {
    const size_t p = fichier.rfind('.');
    if (p != std::string::npos) std::snprintf(r.destFileFormat, sizeof r.destFileFormat, "%s", fichier.c_str() + p + 1);
    SauveReglagesVideo();
    if (r.openResult) gRappels.ouvre(fichier.c_str());
  } else if (!gArret) {
    AvertissementStr(kMsgEchec);
  }
  return ok;
}
