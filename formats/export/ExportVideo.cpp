/*
 * Turns a score into a movie file: it draws the music frame by frame into an offscreen, adds title
 * screens and a rendered sound track, and hands the result to an ffmpeg encoder. ExporteVideo
 * leads the way: it checks the encoder, runs the settings dialog, asks for a file name and calls
 * ExporteVideoDocument, which the dialog's short preview also uses. During an export the document
 * itself is changed (play start, selection, view, drawing port), so each way out after those
 * changes must put the old values back. The dialog edits a working copy that its drawing
 * procedures reach through gDlg, and only OK copies it back. Shell services such as file choosers
 * go through the installed table gRappels.
 */
#include "formats/export/ExportVideo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/ExportVideo.h"
#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/dialogs/common/EditeurTexte.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/EntetesPages.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/DessinPages.h"
#include "engine/playback/KitLecture.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Portee.h"
#include "engine/diagrams/GrilleCalcul.h"
#include "engine/diagrams/PagesGrille.h"
#include "formats/audio/RenduAudio.h"
#include "toolkit/core/IxelFunctionTables.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/fontchooser/IxelFontChooser.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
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
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/movie/IxelMovie.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

constexpr int16_t kDialogueVideo = 1185;
// Owner number passed to the progress calls of the export and of ProgressionVideo, so that one
// progress display is opened, advanced and closed under the same number.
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
// Item numbers of the dialog, which must match its resource. kItemAvant and kItemApres each begin
// a run of three text items, 18 to 20 and 27 to 29, reached as the base plus 0 to 2.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemDefauts = 3,
  kItemApercu = 4,
  kItemCharge = 5,
  kItemSauve = 6,
  kItemVersion = 7,
  kItemMode = 8,
  kItemTailleFenetre = 9,
  kItemLargeur = 11,
  kItemHauteur = 13,
  kItemFps = 14,
  kItemInfos = 15,
  kItemPolice = 16,
  kItemCodes = 17,
  kItemAvant = 18,
  kItemSon = 21,
  kItemInverse = 22,
  kItemCouleurs = 23,
  kItemAjouteParoles = 24,
  kItemPorteeParoles = 25,
  kItemTailleParoles = 26,
  kItemApres = 27,
  kItemCouleurFond = 30,
  kItemCouleurTexte = 31,
  kItemCouleurOmbre = 32,
  kItemApercuTitre = 33,
  kItemAjuste = 34,
  kItemProportions = 35,
  kItemEchelle = 37,
  kItemDecalageX = 39,
  kItemDecalageY = 40,
  kItemChoisitImage = 41,
  kItemSansImage = 42,
  kItemMontreImage = 43,
  kItemEtiquetteParoles = 61,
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
    [](const char* path) { return IxelRevealInFileManager(path) != 0; },
    [](DocumentPartition*, int16_t, int16_t, int16_t*, int16_t*) { return false; },
    [](DocumentPartition*, int16_t, int16_t, float) {},
};
RappelsExportVideo gRappels = kDefauts;
// Set by ProgressionVideo when the user stops the encoding and cleared by ExporteVideoDocument
// before its frames are made. ExporteVideo reads it afterwards to stay silent about a failure that
// was a stop.
bool gArret = false;

void Reset() {
  gRappels = kDefauts;
  gArret = false;
}
// The constant exists for its initialiser, which registers Reset while static objects are built.
// No other code reads it.
[[maybe_unused]] const bool kExportVideoReset = RegisterStateReset(StateLayer::kUpper, Reset);

// The message, or the default when the list gives null or an empty text. The result is a string of
// its own, so it stays valid when another message is fetched.
std::string Texte(int16_t n, const char* defaut) {
  const char* t = GetChaineMessage(n);
  return t != nullptr && t[0] != 0 ? t : defaut;
}

// Puts the value in place of the first %s only. The text is never run through a printf format
// here, so a percent sign inside a path is kept as it is.
std::string Remplace(const std::string& format, const char* value) {
  std::string s = format;
  const size_t at = s.find("%s");
  if (at != std::string::npos) s.replace(at, 2, value);
  return s;
}

// Paints the whole port in one colour and gives the caller its current port back. The port keeps
// this colour as its foreground, so whoever draws next must set its own.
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
  // The size starts at an eighth of the frame's height and loses a fifth per try: in a frame 720
  // high, 90, then 72, then 57.6, until the width fits. A text still too wide near size 8 is drawn
  // at 8 anyway.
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
  // With a shadow, the shadow holds the centred place and the text moves up and left by a
  // twentieth of its size, 4 pixels at size 90. The shadow is drawn first so that the text covers
  // it.
  const int16_t decale = r->ombreTexte ? static_cast<int16_t>(taille / 20) : 0;
  RGBForeColor(&r->couleurTexte);
  MoveToDrawCString(static_cast<int16_t>(x - decale), static_cast<int16_t>(y - decale), text);
  SetPort(avant);
}

// The background picture's pixels (RGBA, freed by the caller); null without one.
uint8_t* LitImageFondVideo(const ReglagesExportVideo* r, int32_t* w, int32_t* h) {
  if (r->imageFond[0] == 0) return nullptr;
  FILE* f = OpenFileExact(r->imageFond, "rb");
  if (f == nullptr) return nullptr;
  std::vector<uint8_t> octets;
  uint8_t tampon[65536];
  size_t n;
  // Reading stops once 64 MB have been gathered, which bounds the memory a huge file can take.
  while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0 && octets.size() < (64u << 20))
    octets.insert(octets.end(), tampon, tampon + n);
  std::fclose(f);
  uint8_t* rgba = DecodeImageFile(octets.data(), octets.size(), nullptr, w, h);
  // A decoded picture without a positive width and height counts as none. The callers divide by
  // these sides, so a zero must not reach them.
  if (rgba != nullptr && (*w <= 0 || *h <= 0)) {
    std::free(rgba);
    return nullptr;
  }
  return rgba;
}

// The picture's size in a frame of W x H: fitted (one factor for both sides with the ratio
// kept), then scaled.
void TailleEchelleImageFond(const ReglagesExportVideo* r, int32_t w, int32_t h, int32_t W, int32_t H, double* sw,
                            double* sh) {
  // A 400 x 300 picture in a 1280 x 720 frame gives the factors 3.2 and 2.4. With the ratio kept
  // both become 2.4 and the picture is 960 x 720, which a scale of 0.5 turns into 480 x 360.
  // Without the ratio it is stretched to the frame, and without fitting only the scale applies.
  double fx = 1, fy = 1;
  if (r->imageFitFrame) {
    fx = static_cast<double>(W) / w;
    fy = static_cast<double>(H) / h;
    if (r->imageRespectRatio) fx = fy = std::min(fx, fy);
  }
  *sw = w * fx * r->imageScale;
  *sh = h * fy * r->imageScale;
}

// Finds the drawn size by decoding the whole picture and dropping its pixels, so it costs as much
// as a load and is better kept out of loops. On false the two outputs are left untouched.
bool TailleImageFondVideo(const ReglagesExportVideo* r, int32_t W, int32_t H, int32_t* sw, int32_t* sh) {
  int32_t w = 0, h = 0;
  uint8_t* rgba = LitImageFondVideo(r, &w, &h);
  if (rgba == nullptr) return false;
  std::free(rgba);
  double x = 0, y = 0;
  TailleEchelleImageFond(r, w, h, W, H, &x, &y);
  *sw = static_cast<int32_t>(x);
  *sh = static_cast<int32_t>(y);
  return true;
}

// The background picture over the frame: fitted, scaled, centred, moved by its offsets and
// kept a tenth inside; false without one.
bool DessineImageFondVideo(const ReglagesExportVideo* r, PortRecord* frame) {
  int32_t w = 0, h = 0;
  uint8_t* rgba = LitImageFondVideo(r, &w, &h);
  if (rgba == nullptr) return false;
  // The device size is used because the pixels are read and written directly, not through drawing
  // calls in logical units.
  const int32_t W = frame->deviceWidth, H = frame->deviceHeight;
  double sw = 0, sh = 0;
  TailleEchelleImageFond(r, w, h, W, H, &sw, &sh);
  // An offset is a fraction of the scaled picture, not of the frame. With a frame 1000 wide and a
  // picture 500 wide, an offset of 0.5 moves the left edge from 250 to 500.
  double x = (W - sw) / 2 + r->imageXOffset * sw, y = (H - sh) / 2 + r->imageYOffset * sh;
  // For the same 500-pixel picture the left edge stays between -450 and 950, so 50 pixels always
  // remain in the frame and a picture dragged too far can still be seen.
  x = std::clamp(x, -0.9 * sw, W - 0.1 * sw);
  y = std::clamp(y, -0.9 * sh, H - 0.1 * sh);
  std::vector<uint8_t> px(static_cast<size_t>(W) * H * 4);
  ReadPortBGRA(frame, px.data());
  // The rows and columns run only over the part of the picture inside the frame, so each index
  // into px stays in range even when the picture is larger than the frame or partly outside it.
  for (int32_t dy = std::max(0, static_cast<int32_t>(y)); dy < std::min<double>(H, y + sh); ++dy) {
    // Nearest source row for this frame row. When y has a fraction the first row lies slightly
    // above the picture and gives a negative value, and rounding can reach h at the other end,
    // hence the clamp.
    const int32_t sy = std::clamp(static_cast<int32_t>((dy - y) / sh * h), 0, h - 1);
    for (int32_t dx = std::max(0, static_cast<int32_t>(x)); dx < std::min<double>(W, x + sw); ++dx) {
      const int32_t sx = std::clamp(static_cast<int32_t>((dx - x) / sw * w), 0, w - 1);
      const uint8_t* src = rgba + (static_cast<size_t>(sy) * w + sx) * 4;
      uint8_t* dst = &px[(static_cast<size_t>(dy) * W + dx) * 4];
      const int a = src[3];
      // The decoder gives red first and the port blue first, so channel k reads source byte 2 - k.
      // Alpha 128 with 200 over 100 gives (200 * 128 + 100 * 127) / 255 = 150. The frame's own
      // fourth byte is not changed.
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
  // A Rect is written top, left, bottom, right, so the height comes before the width here.
  const Rect zone{marge, marge, static_cast<int16_t>(h - marge), static_cast<int16_t>(w - marge)};
  MiseEnPageGrilleRecord grille{};
  if (MiseEnPageGrille("", score, nullptr, &grille, 1, INT32_MAX, 0, r->invertVideo != 0, true, &zone))
    SurligneGrille(score, nullptr, &grille, MapTemps(score, ticks), r->invertVideo != 0 ? nullptr : &r->couleurFond);
}

// The play-order position of a play time, the bar it plays and its pass.
void MesureJouee(PartitionHandle score, int32_t ticks, int32_t* position, int16_t* bar, int16_t* pass) {
  int32_t decalage = 0;
  *position = std::max<int32_t>(0, MapTempsIndex(score, ticks, &decalage));
  // The same bar comes up several times in the play order when there are repeats. For an order of
  // bars 0, 1, 0, 1, 2, position 2 is bar 0 with pass 1, because one earlier position already
  // played it. Passes count from 0.
  const int32_t m = GetMesureOrdreJeu(score, *position);
  *bar = static_cast<int16_t>(std::max<int32_t>(m, 0));
  int16_t n = 0;
  for (int32_t j = 0; j < *position; ++j)
    if (GetMesureOrdreJeu(score, j) == m) ++n;
  *pass = n;
}

// The plain lyrics of a bar's pass (UTF-8), line ends as blanks.
std::string ParolesMesure(PorteeHandle staff, int16_t bar, int16_t pass) {
  // The lyrics are fetched in UTF-8 because LigneCentreeVideo measures and draws UTF-8. Trailing
  // blanks go too, so a bar holding only blanks or line ends gives an empty string and is passed
  // over as having no lyrics.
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
  // Measured again once the final size is set, since the centring depends on the width at that
  // size.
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
  // Without a staff with lyrics the frame still gets its background, so the movie keeps its
  // frames.
  if (staff == nullptr) return;
  int32_t position = 0;
  int16_t bar = 0, pass = 0;
  MesureJouee(score, ticks, &position, &bar, &pass);
  const std::string courante = ParolesMesure(staff, bar, pass);
  std::string suivante;
  // Looks at up to fifteen positions after the current one for lyrics, so a short instrumental
  // passage still announces the line that follows it. A negative bar number marks the end of the
  // play order and ends the search.
  for (int32_t j = position + 1; j < position + 16 && suivante.empty(); ++j) {
    const int32_t m = GetMesureOrdreJeu(score, j);
    if (m < 0) break;
    int16_t n = 0;
    // The pass is counted for the later position too, so that a repeated bar announces the verse
    // sung that time and not the current one.
    for (int32_t k = 0; k < j; ++k)
      if (GetMesureOrdreJeu(score, k) == m) ++n;
    suivante = ParolesMesure(staff, static_cast<int16_t>(m), n);
  }
  const int16_t w = GetPortLogicalWidth(frame), h = GetPortLogicalHeight(frame);
  // In a frame 720 high the size is 36 at a scale of 1. The sung line then has its baseline at 324
  // and the next line, at size 28.8, at 468.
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
  // An index into this list counts only staves with lyrics. If staves 0, 2 and 5 have them, index
  // 1 is staff 2. The lyrics staff setting and its popup both use this numbering, not the score's.
  std::vector<PorteeHandle> v;
  for (int16_t i = 0; score != nullptr && i < (*score)->staffCount; ++i)
    if (PorteeHandle s = (*score)->staves[i]; s != nullptr && (*s)->lyricsFlag != 0) v.push_back(s);
  return v;
}

struct Sauvegardes {
  uint8_t showResult;
};

}  // namespace

void InstalleRappelsExportVideo(const RappelsExportVideo& r) { InstalleTableHooks(gRappels, r, kDefauts); }

void ResetExportVideo() { Reset(); }

void ZoneFilmDocument(DocumentPartition* doc, Rect* zone) {
  ZonePartition(doc, 15, zone);
  // The page view's area has no end: the movie shows the window's view.
  if (zone->right >= 32000 || zone->bottom >= 32000) *zone = doc->rectVue;
}

// Rounds the right and bottom edges up to even numbers, 641 to 642 while 640 stays, since common
// video formats store colour at half resolution and need even sides. The size is taken from the
// origin, not from the area's left and top.
void TailleFilmZone(const Rect* zone, int16_t* width, int16_t* height) {
  *width = static_cast<int16_t>((zone->right + 1) / 2 * 2);
  *height = static_cast<int16_t>((zone->bottom + 1) / 2 * 2);
}

// Passed to the encoder run as its progress call: false asks it to stop. Once a stop is noted each
// later call answers false at once, without asking the user again.
Boolean ProgressionVideo(int32_t count) {
  if (gArret) return false;
  // The encoder's count has no known end, so the bar, opened from 0 to 100, starts over at each
  // hundred: 250 shows as 50.
  if (AvanceProgression(count % 100, kOwnerVideo) || UserAbortRequested()) gArret = true;
  return !gArret;
}

// Gives 1 when an encoder can be used and 0 otherwise. The silent form asks and shows nothing and
// gives 0 where the other form would question the user.
int16_t VerifieEncodeurVideo(bool silent) {
  char version[256];
  char chemin[1024] = "";
  GetPrefString("Video", "Encoder", "", chemin, sizeof chemin);
  // The stored path is set before the version is asked for, because GetVersionFFmpeg would
  // otherwise test another program than the one the user located earlier. A result other than 0
  // means that no version was obtained.
  if (chemin[0] != 0) SetEncodeurFilm(chemin);
  if (GetVersionFFmpeg(version) != 0) {
    if (silent) return 0;
    // Declining shows the help and opens its page, but does not end the check: the user can still
    // locate the program in the next step.
    if (!ConfirmeMessage(kMsgEncodeurAbsent)) {
      AvertissementStr(kMsgAideEncodeur);
      gRappels.ouvre(LangueProgramme == 0 ? "https://tessaro.example/fr/aide/encodeur-video.html"
                                          : "https://tessaro.example/en/help/video-encoder.html");
    }
    AvertissementStr(kMsgLocaliseEncodeur);
    char choisi[1024];
    std::snprintf(choisi, sizeof choisi, "%s", chemin);
    if (!gRappels.localiseFichier(choisi, sizeof choisi)) return 0;
    // The choice is stored before it is tested, so it is also the one tried at the next export.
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

// Collects the title texts of one end of the movie and gives their number, at most 6. Position 0
// means the opening: the document's titles when wanted, then the three texts before. Any other
// position means the three texts after.
int32_t TextesGenerique(const ReglagesExportVideo* r, DocumentPartition* doc, float position, char out[6][1100]) {
  std::vector<const char*> sources;
  if (position == 0) {
    if (r->isInfos && doc != nullptr) {
      const TitreDocument* t = doc->fichier.titles;
      // The second title comes first, then the first and the third. This order is the order of the
      // screens.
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
    // Replaces the header codes in the text. The result belongs to this function and is disposed
    // of after the copy; when it is null the text is used as typed.
    char* etendu = RemplaceCodesEntete(doc, s, 1, 1, pages, 1, pages, 1100);
    std::snprintf(out[n], 1100, "%s", etendu != nullptr ? etendu : s);
    if (etendu != nullptr) IxelDisposePtr(etendu);
    for (char* p = out[n]; *p; ++p)
      if (*p == '\r' || *p == '\n') *p = ' ';
    // The row is kept only if something is left after the codes were replaced. Otherwise n stays
    // and the next source overwrites the row, so the filled rows have no gaps.
    if (out[n][0] != 0) ++n;
  }
  return n;
}

// Adds one still clip per title text and gives the time that follows them. A negative position
// asks for the closing screens, which start at the present end of the track, so those must be
// added after the score's frames.
float CreeGenerique(const ReglagesExportVideo* r, DocumentPartition* doc, MovieRecord* movie, int32_t track,
                    PortRecord* frame, float position) {
  char textes[6][1100];
  const int32_t n = TextesGenerique(r, doc, position, textes);
  const bool apres = position < 0;
  float pos = apres ? FinPisteFilm(movie, track) : position;
  if (n == 0) return pos;
  // Joins the last picture of the music to the first closing screen, so it has to be added before
  // that screen's clip.
  if (apres && r->crossFadeDuration > 0) AjouteTransition(movie, track, kTransitionEnchainement, nullptr, r->crossFadeDuration);
  for (int32_t i = 0; i < n; ++i) {
    // The very first opening screen and the very last closing screen carry the movie's fade, so
    // they last longer by the fade; the others make room for a second cross-fade instead.
    const bool bord = (!apres && i == 0) || (apres && i == n - 1);
    // With a text time of 3, a cross-fade of 1 and a fade of 2, the first opening screen lasts 3 +
    // 1 + 2 = 6 seconds and the second 3 + 1 + 1 = 5.
    const float longueur = r->textDuration + r->crossFadeDuration + (bord ? r->fadeDuration : r->crossFadeDuration);
    if (longueur <= 0) continue;
    std::printf("posTempsDebut= %f\n", static_cast<double>(pos));
    RemplitCouleur(frame, r->couleurFond);
    DessineImageFondVideo(r, frame);
    DessineTexteCentre(r, frame, textes[i]);
    const int32_t clip = AjouteClipImage(movie, track, 100, 0, -1, longueur);
    if (clip < 0 || AjouteImageClip(movie, track, clip, frame, 0, 0) == 0) break;
    // No cross-fade after the last closing screen, as nothing follows it.
    if (r->crossFadeDuration > 0 && !(apres && i == n - 1))
      AjouteTransition(movie, track, kTransitionEnchainement, nullptr, r->crossFadeDuration);
    // Neighbouring screens overlap by the cross-fade, so the time advances by the length less that
    // overlap. In the example above it goes from 0 to 5 and then to 9.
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
  // The size of the text is needed to make its images, so it is measured first in a tiny port that
  // is thrown away.
  PortRecord* mesure = NewOffscreenPort(8, 8, 32, 1);
  if (mesure == nullptr) return false;
  SetPort(mesure);
  TextFont(20);
  TextFace(face);
  TextSize(size);
  FontInfo fi{};
  GetFontInfo(&fi);
  // At least one pixel each way, so an empty text still asks for a port with a real size.
  const int16_t w = static_cast<int16_t>(std::max<int16_t>(1, CStringWidth(text)));
  const int16_t h = static_cast<int16_t>(std::max(1, fi.ascent + fi.descent));
  SetPort(avant);
  DisposeOffscreenPort(mesure);
  // White on black gives the coverage; the text's colour is drawn on black with it as alpha.
  PortRecord* masque = NewOffscreenPort(w, h, 32, 1);
  PortRecord* image = NewOffscreenPort(w, h, 32, 1);
  bool ok = false;
  if (masque != nullptr && image != nullptr) {
    // The two images get the same font, face, size and position, which makes each pixel of the
    // mask match the same pixel of the coloured image.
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
    // Brightness of the mask pixel, blue first: white gives 255, black 0, and the smoothed edge of
    // a letter something between. It becomes the alpha of the coloured image.
    for (size_t i = 0; i < taille; i += 4) px[i + 3] = static_cast<uint8_t>((m[i] * 11 + m[i + 1] * 59 + m[i + 2] * 30) / 100);
    WritePortBGRA(image, px.data());
    const int32_t clip = AjouteClipImage(movie, track, opacity, kFilmInterpolePositions, start, duration);
    // The given y is the text's baseline while an image is placed by its top, hence the ascent
    // taken off.
    ok = clip >= 0 && AjouteImageClip(movie, track, clip, image, x1, y1 - fi.ascent) > 0;
    // A second position is added only when it differs from the first. The clip was made with
    // interpolated positions, so the text then travels from one to the other during its time.
    if (ok && (x2 != x1 || y2 != y1)) ok = AjouteImageClip(movie, track, clip, image, x2, y2 - fi.ascent) > 0;
  }
  // The caller's port comes back before the offscreens go, so that the current port is never one
  // that has been disposed of. Either offscreen may be null when only one could be made.
  SetPort(avant);
  if (masque != nullptr) DisposeOffscreenPort(masque);
  if (image != nullptr) DisposeOffscreenPort(image);
  return ok;
}

bool AjoutePisteSonVideo(DocumentPartition* doc, MovieRecord* movie, int32_t track, float preview, float start) {
  if (doc == nullptr || movie == nullptr) return false;
  // The sound is rendered into the movie's own folder under a fixed name, and that file is removed
  // again whatever the outcome.
  const std::string chemin = std::string(movie->folder) + "SoundTrackExported.wav";
  OptionsRendu o{};
  o.SampleRate = 0xAC440000u;
  o.NbBits = 16;
  o.Stereo = 1;
  o.VolumeRendu = doc->fichier.postTraitement.Volume;
  o.TailleStricte = 1;
  o.QualiteExport = 2;
  // Only a positive preview sets a limit; for a whole movie 0 is passed.
  const uint32_t max = preview > 0 ? static_cast<uint32_t>(preview * 88200 * 2) : 0;
  // Showing the result file is a general setting that would bring up this temporary file, so it is
  // off during the rendering. It and the silent mode get their old values back before the result
  // is looked at.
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
//   without the player's display and its added lyrics staff.
bool ExporteVideoDocument(DocumentPartition* doc, ReglagesExportVideo* r, const char* destination, float preview) {
  if (doc == nullptr || doc->currentScore == nullptr || r == nullptr || destination == nullptr) return false;
  // Opening the destination for writing and removing it again finds a path that cannot be written
  // before any long rendering starts.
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
  // A protected document ends the export here, before anything in it has been changed, so only the
  // log has to be closed.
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
  // Neither the selection nor the editing frames' handles show in the movie.
  const uint8_t selectionAvant = (*score)->selectionShown, poigneesAvant = doc->showGraphicFrames;
  (*score)->selectionShown = 0;
  doc->showGraphicFrames = 0;
  auto restaureDepart = [&] {
    (*score)->selectionShown = selectionAvant;
    doc->showGraphicFrames = poigneesAvant;
    (*score)->playStartMeasure = departAvant;
    (*score)->playStartPass = passeAvant;
    (*score)->playbackOptions[OptionModePlageLecture] = plageAvant;
  };
  // With a set size the window takes it, its scroll bars around it, for the time of the export;
  // a document without a window gives its view that size.
  const Rect vueAvant = doc->rectVue;
  // The zoom of the view's kind, which a view fitted to the window's width changes.
  const float zoomAvant = IsVueMode1(score)               ? (*score)->resolution
                          : IsPartitionVueModePage(score) ? static_cast<float>((*score)->resolutionH)
                                                          : static_cast<float>((*score)->scrollZoom);
  int16_t largeurFenetre = 0, hauteurFenetre = 0;
  bool retaillee = false;
  if (!r->useWindowSize) {
    retaillee = gRappels.retailleFenetre(doc, static_cast<int16_t>(r->sizeX + 16), static_cast<int16_t>(r->sizeY + 16),
                                         &largeurFenetre, &hauteurFenetre);
    if (!retaillee) {
      // A view is never made smaller than 32 pixels each way, counted from its own left and top.
      doc->rectVue.right = static_cast<int16_t>(std::max<int32_t>(r->sizeX, doc->rectVue.left + 32));
      doc->rectVue.bottom = static_cast<int16_t>(std::max<int32_t>(r->sizeY, doc->rectVue.top + 32));
    }
  }
  // Undoes the view and then the play state. The window is given its size and zoom back only if
  // the shell resized it, while the view rectangle is always set again.
  auto restaureVue = [&] {
    if (retaillee) gRappels.restaureFenetre(doc, largeurFenetre, hauteurFenetre, zoomAvant);
    doc->rectVue = vueAvant;
    restaureDepart();
  };
  Rect zone{};
  ZoneFilmDocument(doc, &zone);
  int16_t largeur = 0, hauteur = 0;
  TailleFilmZone(&zone, &largeur, &hauteur);
  // Very small areas are raised to 32 pixels, which is even, so the rounding done just before
  // still holds.
  largeur = std::max<int16_t>(largeur, 32);
  hauteur = std::max<int16_t>(hauteur, 32);
  LogFilm(5, "*** Creating movie %dx%d", largeur, hauteur);
  PortRecord* frame = NewOffscreenPort(largeur, hauteur, 32, 1);
  MovieRecord* movie = frame != nullptr ? NouveauFilm(largeur, hauteur, r->fps) : nullptr;
  if (movie == nullptr) {
    if (frame != nullptr) DisposeOffscreenPort(frame);
    restaureVue();
    DebutLogFilm(nullptr, -1, false);
    return false;
  }
  gArret = false;
  const int32_t images = AjoutePisteFilm(movie, kPisteFilmImage);
  const double debut = SecondesPartition(score, GetTempsDepartJeu(score));
  double fin = SecondesPartition(score, GetTempsFinPartition(score));
  // The preview length is counted from the first played moment and never goes past the end. For
  // music from 2 to 60 seconds, a preview of 4 ends at 2 + min(4, 58) = 6.
  if (preview > 0) fin = debut + std::min<double>(preview, fin - debut);
  const RGBColor noir{0, 0, 0};
  if (r->fadeDuration > 0) AjouteTransition(movie, images, kTransitionDepuisCouleur, &noir, r->fadeDuration);
  float position = CreeGenerique(r, doc, movie, images, frame, 0);
  if (r->fadeDuration > 0 && NbPistesFilm(movie) > 0 && position > 0)
    AjouteTransition(movie, images, kTransitionVersCouleur, &noir, r->fadeDuration);
  // The music begins where the opening screens really end on the track. The sound track and the
  // clip of frames both start at this time, which keeps them together.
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
    // Gives the scrolling state found before, which is put back after the last frame.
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
      // The stored index may come from a score with more lyrics staves, so it is brought into the
      // list; index 5 with two staves takes the second.
      if (!v.empty()) paroles = v[static_cast<size_t>(std::clamp<int32_t>(r->lyricsStaffIndex, 0, static_cast<int32_t>(v.size()) - 1))];
    }
    // The chord grid is worked out once, before the frames that draw it.
    if (mode == kExportGrilleAccords) CalculeGrilleAccords(score);
    // One frame for each step of 1 / fps from the start of the music: about 100 frames for 4
    // seconds at 25 a second. The time goes through milliseconds to ticks, so each picture follows
    // the score's own tempo.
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
        // Painted after the play position has moved and before the view is drawn, so nothing of
        // the previous frame shows through. The played notes and the cursor come last, over the
        // view.
        RemplitCouleur(frame, RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
        DrawScoreView(doc, frame, &zone);
        if (r->colorSymbols) MajNotesJouees(doc, frame, ticks, 0);
        DessineCurseurLecture(doc, ticks, &zone);
      }
      SetPort(portCourant);
      // A result of 0 means that the frame was not added. That ends the loop and skips the closing
      // screens and the encoding, while the clean-up below still runs.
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
    // The label goes on an image track of its own, so its clips do not shift the frames or the
    // screens.
    const int32_t label = AjoutePisteFilm(movie, kPisteFilmImage);
    const float duree = DureeFilm(movie);
    // The label shows for 4 seconds at the start and again at the end: in a 10-second movie at 0
    // and at 6. The maximum keeps the second start from being negative in a movie shorter than 4
    // seconds.
    for (float depart : {0.0f, std::max(0.0f, duree - 4)}) {
      AjouteTransition(movie, label, kTransitionApparition, nullptr, 1);
      AjouteTexteFilm(movie, label, 8, static_cast<int16_t>(hauteur - 12), 8, static_cast<int16_t>(hauteur - 12), depart,
                      4, "Created by Tessaro", 0, 24, 235, 60);
      AjouteTransition(movie, label, kTransitionDisparition, nullptr, 1);
    }
  }
  // Starts as a failure, because the encoder is not run when the sound or the frames did not
  // succeed. Only the encoder's 0 makes the export succeed.
  int16_t resultat = -43;
  if (ok) {
    DebutProgression(0, 100, kOwnerVideo);
    SetTexteProgression(Texte(kMsgEncodage, "Encoding the movie...").c_str(), kOwnerVideo);
    Handle log = IxelNewHandleClear(0, FourCC("TEXT"));
    resultat = IxelMovieGenerate(movie, destination, log, r->multiProcesseur ? 0 : 1, ProgressionVideo);
    FinProgression(kOwnerVideo);
    // A result of -2 is still a failure for the caller, but the encoder's output is not offered
    // for it.
    if (resultat != 0 && resultat != -2 && log != nullptr) {
      std::string sortie(*log, static_cast<size_t>(IxelGetHandleSize(log)));
      while (!sortie.empty() && sortie.back() == 0) sortie.pop_back();
      // The question quotes only the last 200 characters, where a command-line program usually
      // names its error; of 1500 characters, those from 1300 on. The whole output is shown only if
      // the user asks for it.
      const std::string fin200 = sortie.size() > 200 ? sortie.substr(sortie.size() - 200) : sortie;
      const std::string question =
          "ffmpeg error = " + fin200 + "\n" + Texte(kMsgSortieEncodeur, "Show the encoder's whole output?");
      if (ConfirmeTexte(nullptr, 0, question.c_str()) & 0xFF) gRappels.montreTexte("Ffmpeg error", sortie.c_str());
    }
    IxelDisposeHandle(log);
    std::remove((std::string(destination) + ".txt").c_str());
  }
  // The movie's contents are released before the record that holds them, and the frame goes after
  // both.
  LibereFilm(movie);
  IxelDisposePtr(reinterpret_cast<Ptr>(movie));
  DisposeOffscreenPort(frame);
  restaureVue();
  // The window draws itself again at its next update, not into whatever port is current.
  InvalideZonePartition(doc, 15);
  DebutLogFilm(nullptr, -1, false);
  return resultat == 0;
}

namespace {

// The dialog's working settings, read by its item drawings.
struct EtatDialogueVideo {
  ReglagesExportVideo* w = nullptr;
  DocumentPartition* doc = nullptr;
};
// Borrowed pointers, valid only while DialogueExportVideo runs. The item drawings use w without a
// test, so it must be set before an item can be drawn.
EtatDialogueVideo gDlg;
[[maybe_unused]] const bool kExportVideoDlgReset =
    RegisterStateReset(StateLayer::kUpper, [] { gDlg = EtatDialogueVideo{}; });

constexpr int16_t kListeModes = 1161, kPotardParoles = 1185, kMsgCodes = 596, kMenuTemporaireVideo = 302;

// A popup of texts at the mouse: the chosen 1-based entry, 0 for none.
int16_t PopupTextes(const std::vector<std::string>& textes, int16_t courant) {
  if (textes.empty()) return 0;
  MenuRef menu = NewMenu(kMenuTemporaireVideo, "");
  if (menu == nullptr) return 0;
  // An empty text still takes an entry, as a blank, so the number chosen keeps matching the
  // position in the list.
  for (const std::string& t : textes) AppendMenuItemTextUTF8(menu, t.empty() ? " " : t.c_str());
  Point ou{};
  GetMouse(&ou);
  LocalToGlobal(&ou);
  InsertMenu(menu, -1);
  const int32_t choix = PopUpMenuSelect(menu, ou.v, ou.h, courant);
  DeleteMenu(kMenuTemporaireVideo);
  DisposeMenu(menu);
  // The menu number is in the high half of the result and the entry in the low half: entry 2 of
  // menu 302 gives 2, and a popup closed without a choice gives 0.
  return static_cast<int16_t>(choix & 0xFFFF);
}

std::vector<std::string> NomsPorteesParoles(DocumentPartition* doc) {
  std::vector<std::string> noms;
  for (PorteeHandle s : PorteesParoles(doc != nullptr ? doc->currentScore : nullptr)) {
    const char* n = GetNomPortee(s);
    // A staff without a name gives an empty string rather than being left out, so the positions
    // stay those of PorteesParoles.
    noms.emplace_back(n != nullptr ? n : "");
  }
  return noms;
}

// The movie's size the dialog previews: the set size, or the score area's.
void TailleApercuVideo(const ReglagesExportVideo* w, DocumentPartition* doc, int16_t* largeur, int16_t* hauteur) {
  *largeur = 640;
  *hauteur = 480;
  // Follows the sizes ExporteVideoDocument would use, with 640 x 480 standing when the window's
  // size is wanted but there is no document.
  if (w->useWindowSize && doc != nullptr) {
    Rect zone{};
    ZoneFilmDocument(doc, &zone);
    TailleFilmZone(&zone, largeur, hauteur);
  } else {
    *largeur = w->sizeX;
    *hauteur = w->sizeY;
  }
  *largeur = std::max<int16_t>(*largeur, 32);
  *hauteur = std::max<int16_t>(*hauteur, 32);
}

void DessineModeVideo(DialogPtr d, int16_t item) {
  // The mode counts from 0 and the list of texts from 1, so mode 0 shows text 1. The clamp covers
  // a mode outside the three known ones.
  DessineItemPopup(d, item, GetChaineListe(kListeModes, static_cast<int16_t>(std::clamp<int32_t>(gDlg.w->mode, 0, 2) + 1)));
}

void DessinePoliceVideo(DialogPtr d, int16_t item) {
  const char* nom = FontIDToName(gDlg.w->police);
  DessineItemPopup(d, item, nom != nullptr ? nom : "");
}

void DessinePorteeParolesVideo(DialogPtr d, int16_t item) {
  const std::vector<std::string> noms = NomsPorteesParoles(gDlg.doc);
  const size_t i = static_cast<size_t>(std::max<int16_t>(gDlg.w->lyricsStaffIndex, 0));
  // An index past the last lyrics staff shows an empty popup; the setting itself is not changed
  // here.
  DessineItemPopup(d, item, i < noms.size() ? noms[i].c_str() : "");
}

// A colour swatch; the shadow's is crossed while the shadow is off.
void DessineCouleurVideo(DialogPtr d, int16_t item) {
  const ReglagesExportVideo* w = gDlg.w;
  const RGBColor& c = item == kItemCouleurFond ? w->couleurFond : item == kItemCouleurTexte ? w->couleurTexte : w->couleurOmbre;
  DessineCaseChoix(d, item, &c);
  if (item == kItemCouleurOmbre && !w->ombreTexte) {
    Rect r{};
    GetItemRect(d, item, &r);
    const RGBColor noir{0, 0, 0};
    RGBForeColor(&noir);
    MoveTo(r.left, r.top);
    LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
    MoveTo(static_cast<int16_t>(r.right - 1), r.top);
    LineTo(r.left, static_cast<int16_t>(r.bottom - 1));
  }
}

// A title screen in the movie's proportions: background, picture and the first title text.
void DessineApercuVideo(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  int16_t largeur = 0, hauteur = 0;
  TailleApercuVideo(gDlg.w, gDlg.doc, &largeur, &hauteur);
  // The screen is drawn at the movie's full size and then reduced, so the text's size and the
  // picture's place come from the same code and numbers as in the movie.
  PortRecord* ecran = NewOffscreenPort(largeur, hauteur, 32, 1);
  if (ecran == nullptr) return;
  FondVideo(gDlg.w, ecran);
  char textes[6][1100];
  if (TextesGenerique(gDlg.w, gDlg.doc, 0, textes) > 0) DessineTexteCentre(gDlg.w, ecran, textes[0]);
  // The preview keeps the movie's proportions inside the item.
  const double f = std::min(static_cast<double>(r.right - r.left) / largeur, static_cast<double>(r.bottom - r.top) / hauteur);
  const int16_t w = static_cast<int16_t>(largeur * f), h = static_cast<int16_t>(hauteur * f);
  const Rect dst{r.top, r.left, static_cast<int16_t>(r.top + h), static_cast<int16_t>(r.left + w)};
  const Rect src{0, 0, hauteur, largeur};
  GrafPtr port = nullptr;
  GetPort(&port);
  CopyBits(GetPortBitMapForCopyBits(ecran), GetPortBitMapForCopyBits(port), &src, &dst, kCopyModeRaw, nullptr);
  DisposeOffscreenPort(ecran);
  FrameRect(&dst);
}

// Items show whole percents, so 0.123 becomes 12 and is read back as 0.12. GetPourcentItem gives 0
// for a text that is not a number.
void SetPourcentItem(DialogPtr d, int16_t item, float value) { SetValTexteItemLong(d, item, std::lround(value * 100)); }

float GetPourcentItem(DialogPtr d, int16_t item) {
  char texte[256] = "";
  GetTexteItem(d, item, texte);
  return static_cast<float>(std::atof(texte) / 100.0);
}

// Dragging in the preview moves the picture by the fraction of its scaled size the mouse moved.
void GlisseImageApercu(DialogPtr d, ReglagesExportVideo* w) {
  Rect r{};
  GetItemRect(d, kItemApercuTitre, &r);
  int16_t largeur = 0, hauteur = 0;
  TailleApercuVideo(w, gDlg.doc, &largeur, &hauteur);
  int32_t iw = 0, ih = 0;
  // Without a readable picture there is nothing to drag, and the test on the sides also protects
  // the divisions below.
  if (!TailleImageFondVideo(w, largeur, hauteur, &iw, &ih) || iw <= 0 || ih <= 0) return;
  const double f = std::min(static_cast<double>(r.right - r.left) / largeur, static_cast<double>(r.bottom - r.top) / hauteur);
  Point depart{}, p{};
  // If the button is already up there is no drag and the offsets stay as they are.
  if (!StillDownWait(&depart)) return;
  const float x0 = w->imageXOffset, y0 = w->imageYOffset;
  while (StillDownWait(&p)) {
    // Mouse movement is in preview pixels, so it is divided by the picture's width as previewed.
    // With a picture 400 wide and a factor of 0.25, a move of 50 pixels adds 50 / 100 = 0.5. The
    // offset is worked out from the start of the drag each time, so no rounding adds up.
    w->imageXOffset = static_cast<float>(x0 + (p.h - depart.h) / (iw * f));
    w->imageYOffset = static_cast<float>(y0 + (p.v - depart.v) / (ih * f));
    SetPourcentItem(d, kItemDecalageX, w->imageXOffset);
    SetPourcentItem(d, kItemDecalageY, w->imageYOffset);
    DessineItemDialogue(d, kItemApercuTitre);
  }
}

// The export dialog's items and the working copy they edit until OK.
struct DialogueVideo {
  DialogPtr d = nullptr;
  ReglagesExportVideo* w = nullptr;
  DocumentPartition* doc = nullptr;
  bool paroles = false;  // the score has lyrics
  // Given by the caller; when false, the items for the title screens' look are disabled.
  bool hasTitles = false;
};

// Items that follow the mode and the switches.
void EtatsItemsVideo(const DialogueVideo& v) {
  DialogPtr d = v.d;
  const ReglagesExportVideo& w = *v.w;
  const bool modeParoles = w.mode == kExportParoles;
  // The staff popup appears only when there is a choice, that is, from two staves with lyrics on.
  MontreItem(d, kItemPorteeParoles, modeParoles && NomsPorteesParoles(v.doc).size() > 1);
  ActiveItem(d, kItemAjouteParoles, modeParoles);
  ActiveItem(d, kItemTailleParoles, modeParoles);
  ActiveItem(d, kItemEtiquetteParoles, modeParoles);
  ActiveItem(d, kItemInverse, w.mode == kExportGrilleAccords);
  ActiveItem(d, kItemCouleurs, w.mode == kExportPartition);
  // Read from the item and not from the working copy, so the item must already show the right
  // value when this is called.
  const bool fenetre = GetValItem(d, kItemTailleFenetre) != 0;
  ActiveItem(d, kItemLargeur, !fenetre);
  ActiveItem(d, kItemHauteur, !fenetre);
  for (int16_t i : {kItemInfos, kItemCouleurFond, kItemCouleurTexte, kItemCouleurOmbre, kItemApercuTitre, kItemAjuste,
                    kItemProportions, kItemEchelle, kItemDecalageX, kItemDecalageY, kItemDureeTexte})
    ActiveItem(d, i, v.hasTitles);
  ActiveItem(d, kItemMontreImage, w.imageFond[0] != 0);
  // These items are drawn by their own procedures from the working copy, so they must be drawn
  // again after it changes.
  for (int16_t i : {kItemMode, kItemPolice, kItemPorteeParoles, kItemCouleurFond, kItemCouleurTexte, kItemCouleurOmbre,
                    kItemApercuTitre})
    InvalItem(d, i);
}

// The working copy into the items.
void RemplitItemsVideo(const DialogueVideo& v) {
  DialogPtr d = v.d;
  ReglagesExportVideo& w = *v.w;
  SetValItem(d, kItemTailleFenetre, w.useWindowSize);
  SetValTexteItem(d, kItemLargeur, w.sizeX);
  SetValTexteItem(d, kItemHauteur, w.sizeY);
  SetFloatTexteItem(d, kItemFps, w.fps);
  SetValItem(d, kItemInfos, w.isInfos);
  for (int i = 0; i < 3; ++i) {
    SetTexteItem(d, static_cast<int16_t>(kItemAvant + i), w.avant[i]);
    SetTexteItem(d, static_cast<int16_t>(kItemApres + i), w.apres[i]);
  }
  SetValItem(d, kItemSon, w.addAudioTrack);
  SetValItem(d, kItemInverse, w.invertVideo);
  SetValItem(d, kItemCouleurs, w.colorSymbols);
  SetValItem(d, kItemAjouteParoles, w.lyricsAddStaff);
  SetFloatTexteItem(d, kItemFondu, w.fadeDuration);
  SetFloatTexteItem(d, kItemDureeTexte, w.textDuration);
  SetFloatTexteItem(d, kItemEnchaine, w.crossFadeDuration);
  SetValItem(d, kItemMultiProc, w.multiProcesseur);
  SetValItem(d, kItemOuvre, w.openResult);
  SetValItem(d, kItemLog, w.createLogs);
  SetValItem(d, kItemAjuste, w.imageFitFrame);
  SetValItem(d, kItemProportions, w.imageRespectRatio);
  SetPourcentItem(d, kItemEchelle, w.imageScale);
  SetPourcentItem(d, kItemDecalageX, w.imageXOffset);
  SetPourcentItem(d, kItemDecalageY, w.imageYOffset);
  SetValeurControleItem(d, kItemTailleParoles, static_cast<int32_t>(std::lround(w.lyricsTextScale * 100)));
  // Loaded or stored settings may ask for the lyrics mode in a score without lyrics; the score
  // mode replaces it. This has to come before the item states, which depend on the mode.
  if (!v.paroles && w.mode == kExportParoles) w.mode = kExportPartition;
  EtatsItemsVideo(v);
}

// The items into the working copy.
void LitItemsVideo(const DialogueVideo& v) {
  DialogPtr d = v.d;
  ReglagesExportVideo& w = *v.w;
  char texte[256];
  w.useWindowSize = static_cast<uint8_t>(GetValItem(d, kItemTailleFenetre) != 0);
  GetTexteItem(d, kItemLargeur, texte);
  // The clamp comes before the conversion to 16 bits, where a large number would wrap round. A
  // text that is not a number counts as 0.
  w.sizeX = static_cast<int16_t>(std::clamp(std::atoi(texte), 0, 8192));
  GetTexteItem(d, kItemHauteur, texte);
  w.sizeY = static_cast<int16_t>(std::clamp(std::atoi(texte), 0, 8192));
  w.fps = GetFloatTexteItem(d, kItemFps);
  w.isInfos = static_cast<uint8_t>(GetValItem(d, kItemInfos) != 0);
  for (int i = 0; i < 3; ++i) {
    GetTexteItem(d, static_cast<int16_t>(kItemAvant + i), w.avant[i], 256);
    GetTexteItem(d, static_cast<int16_t>(kItemApres + i), w.apres[i], 256);
  }
  w.addAudioTrack = static_cast<uint8_t>(GetValItem(d, kItemSon) != 0);
  w.invertVideo = static_cast<uint8_t>(GetValItem(d, kItemInverse) != 0);
  w.colorSymbols = static_cast<uint8_t>(GetValItem(d, kItemCouleurs) != 0);
  w.lyricsAddStaff = static_cast<uint8_t>(GetValItem(d, kItemAjouteParoles) != 0);
  w.fadeDuration = GetFloatTexteItem(d, kItemFondu);
  w.textDuration = GetFloatTexteItem(d, kItemDureeTexte);
  w.crossFadeDuration = GetFloatTexteItem(d, kItemEnchaine);
  w.multiProcesseur = static_cast<uint8_t>(GetValItem(d, kItemMultiProc) != 0);
  w.openResult = static_cast<uint8_t>(GetValItem(d, kItemOuvre) != 0);
  w.createLogs = static_cast<uint8_t>(GetValItem(d, kItemLog) != 0);
  w.imageFitFrame = static_cast<uint8_t>(GetValItem(d, kItemAjuste) != 0);
  w.imageRespectRatio = static_cast<uint8_t>(GetValItem(d, kItemProportions) != 0);
  // The scale never reaches 0: the picture's drawing and its dragging both divide by the scaled
  // size.
  w.imageScale = std::clamp(GetPourcentItem(d, kItemEchelle), 0.01f, 100.0f);
  w.imageXOffset = std::clamp(GetPourcentItem(d, kItemDecalageX), -10.0f, 10.0f);
  w.imageYOffset = std::clamp(GetPourcentItem(d, kItemDecalageY), -10.0f, 10.0f);
  w.lyricsTextScale = std::clamp(GetShortPotardItem(d, kItemTailleParoles) / 100.0f, 0.25f, 8.0f);
}

// The popups (mode, font, lyrics staff, codes) and the colour swatches; false for another item.
bool ChoixItemVideo(const DialogueVideo& v, int16_t item) {
  ReglagesExportVideo& w = *v.w;
  if (item == kItemMode) {
    // The mask has one bit per entry: 7 offers all three modes, 3 leaves out the third, the
    // lyrics. The test on the answer keeps the same rule.
    const int16_t choix = PopupListeChainesMasque(kListeModes, static_cast<int16_t>(w.mode + 1), v.paroles ? 7u : 3u);
    if (choix >= 1 && choix <= 3 && (choix != 3 || v.paroles)) w.mode = choix - 1;
  } else if (item == kItemPolice) {
    FontChoice choix{w.police, 0, 0, RGBColor{}};
    constexpr int32_t kEndroit = (100 << 16) | 100;
    if (FontChooserDialog(kEndroit, "Font", 0, 0, &choix, kFontChooserFonts)) w.police = choix.font;
  } else if (item == kItemPorteeParoles) {
    const int16_t choix = PopupTextes(NomsPorteesParoles(v.doc), static_cast<int16_t>(w.lyricsStaffIndex + 1));
    if (choix >= 1) w.lyricsStaffIndex = static_cast<int16_t>(choix - 1);
  } else if (item == kItemCodes) {
    // The code goes into the title text being typed.
    char code[8];
    // The focus is read before the list of codes opens. A code is inserted only if one of the six
    // title texts had it.
    const int16_t focus = v.d->focusItem;
    const bool texte = (focus >= kItemAvant && focus < kItemAvant + 3) || (focus >= kItemApres && focus < kItemApres + 3);
    if (ChoisitVariableTexte(0, code) && texte) DialogInsertText(v.d, code);
    return true;
  } else if (item == kItemCouleurFond || item == kItemCouleurTexte || item == kItemCouleurOmbre) {
    RGBColor* c = item == kItemCouleurFond ? &w.couleurFond : item == kItemCouleurTexte ? &w.couleurTexte : &w.couleurOmbre;
    OptionCouleur o{1, *c};
    if (ChoisitCouleurSouris(nullptr, &o)) {
      // Choosing no colour keeps the old one, so switching the shadow on again finds its colour in
      // the working copy.
      if (o.enabled) *c = o.color;
      // The shadow's swatch also switches the shadow: a colour on, none off.
      if (item == kItemCouleurOmbre) w.ombreTexte = o.enabled;
    }
  } else {
    return false;
  }
  EtatsItemsVideo(v);
  return true;
}

// Saves the working copy under a name the user gives, in the current folder unless it is a path.
void SauveReglagesDialogue(const ReglagesExportVideo& w) {
  char nom[1024] = "MySetup.export_video_cfg";
  if (!gRappels.nomReglages(nom, sizeof nom)) return;
  std::string chemin = nom;
  if (nom[0] != '/') {
    char dossier[1024] = "";
    GetCurrentDirPath(dossier, sizeof dossier);
    chemin = std::string(dossier) + "/" + nom;
  }
  // The dot is looked for only after the last slash, so a folder such as "a.b" does not count as
  // an extension.
  if (chemin.find('.', chemin.rfind('/') + 1) == std::string::npos) chemin += ".export_video_cfg";
  EcritReglagesVideo(chemin.c_str(), w);
}

// The background picture, the preview film and the settings files; false for another item.
bool FichierItemVideo(const DialogueVideo& v, int16_t item) {
  ReglagesExportVideo& w = *v.w;
  if (item == kItemChoisitImage) {
    char chemin[1024] = "";
    // A path too long for the field is ignored as a whole, since a shortened one would name
    // another file. The last byte copied is the ending zero.
    if (gRappels.fichierImage(chemin, sizeof chemin) && std::strlen(chemin) < sizeof w.imageFond)
      std::memcpy(w.imageFond, chemin, std::strlen(chemin) + 1);
    EtatsItemsVideo(v);
  } else if (item == kItemSansImage) {
    w.imageFond[0] = 0;
    EtatsItemsVideo(v);
  } else if (item == kItemMontreImage) {
    if (w.imageFond[0] != 0) gRappels.montreDansDossier(w.imageFond);
  } else if (item == kItemApercu) {
    // Four seconds (sixteen with Shift) into a private folder, then the desktop's player.
    LitItemsVideo(v);
    // The preview exports a copy, because checking the settings may correct them and the user's
    // working copy should not change for a preview.
    ReglagesExportVideo essai = w;
    VerifieReglagesVideo(&essai);
    char dossier[1024];
    if (MakePrivateTemporaryFolder("preview", dossier, sizeof dossier)) {
      const std::string film = std::string(dossier) + "/preview.mp4";
      if (ExporteVideoDocument(v.doc, &essai, film.c_str(), (GetCurrentKeyModifiers() & shiftKey) ? 16 : 4))
        gRappels.ouvre(film.c_str());
    }
  } else if (item == kItemCharge) {
    char chemin[1024] = "";
    if (!gRappels.fichierReglages(chemin, sizeof chemin)) return true;
    // Read into a record of its own, so a file that cannot be loaded leaves the working copy as it
    // was.
    ReglagesExportVideo lu{};
    if (!LitReglagesVideo(chemin, &lu)) {
      IxelCollapse("Can't load file '%s'", chemin);
      return true;
    }
    w = lu;
    RemplitItemsVideo(v);
  } else if (item == kItemSauve) {
    LitItemsVideo(v);
    SauveReglagesDialogue(w);
  } else {
    return false;
  }
  return true;
}

// One item clicked; false when it ends the dialog (OK).
bool ItemVideo(const DialogueVideo& v, int16_t item) {
  DialogPtr d = v.d;
  // A click already released leaves its mouse-up behind; the popups and the colour picker
  // wait for their own.
  if (item == kItemMode || item == kItemPolice || item == kItemPorteeParoles || item == kItemCodes ||
      item == kItemCouleurFond || item == kItemCouleurTexte || item == kItemCouleurOmbre)
    FlushEvents(1u << mouseUp, 0);
  if (item == kItemDefauts) {
    if (ConfirmeMessage(kMsgDefauts)) {
      DefautsReglagesVideo(v.w);
      RemplitItemsVideo(v);
    }
    return true;
  }
  if (item == kItemTailleFenetre || item == kItemInfos || item == kItemSon || item == kItemInverse ||
      item == kItemCouleurs || item == kItemAjouteParoles || item == kItemMultiProc || item == kItemOuvre ||
      item == kItemLog || item == kItemAjuste || item == kItemProportions) {
    // The tick is turned over first, then the items are read and the states set from them; in
    // another order the new value would arrive one click late.
    InverseValItem(d, item);
    LitItemsVideo(v);
    EtatsItemsVideo(v);
    return true;
  }
  if (ChoixItemVideo(v, item) || FichierItemVideo(v, item)) return true;
  if (item == kItemApercuTitre) {
    LitItemsVideo(v);
    GlisseImageApercu(d, v.w);
    EtatsItemsVideo(v);
    return true;
  }
  // The preview is only marked for redrawing, after the typed values have reached the working copy
  // that its drawing reads.
  if (item == kItemEchelle || item == kItemDecalageX || item == kItemDecalageY) {
    LitItemsVideo(v);
    InvalItem(d, kItemApercuTitre);
    return true;
  }
  // OK ends the dialog; a click on an item without an action of its own changes nothing.
  return item != kItemOK;
}

}  // namespace

int16_t DialogueExportVideo(DocumentPartition* doc, ReglagesExportVideo* r, bool hasTitles) {
  DialogPtr d = OuvreDialog(kDialogueVideo);
  if (d == nullptr) return kItemAnnuler;
  SetDialogDefaultItem(d, kItemOK);
  SetDialogCancelItem(d, kItemAnnuler);
  char version[256];
  const std::string v = GetVersionFFmpeg(version) == 0 ? std::string("ffmpeg vers ") + version : "ffmpeg not found";
  SetTexteItem(d, kItemVersion, v.c_str());
  SetTexteItem(d, kItemCodes, Texte(kMsgCodes, "Codes").c_str());
  // The dialog edits this copy, and the caller's settings are replaced only on OK, once the items
  // have been read and the values checked. Cancelling therefore needs no undoing.
  ReglagesExportVideo w = *r;
  // Kept so that a dialog opened while another is up gives the outer one its state back.
  const EtatDialogueVideo avant = gDlg;
  gDlg.w = &w;
  gDlg.doc = doc;
  const DialogueVideo dialogue{d, &w, doc, !PorteesParoles(doc != nullptr ? doc->currentScore : nullptr).empty(),
                               hasTitles};
  DefAfficheItem(d, kItemMode, DessineModeVideo);
  DefAfficheItem(d, kItemPolice, DessinePoliceVideo);
  DefAfficheItem(d, kItemPorteeParoles, DessinePorteeParolesVideo);
  for (int16_t i : {kItemCouleurFond, kItemCouleurTexte, kItemCouleurOmbre}) DefAfficheItem(d, i, DessineCouleurVideo);
  DefAfficheItem(d, kItemApercuTitre, DessineApercuVideo);
  // The slider is made before the items are filled, since filling them sets its value.
  CreePotard(d, kItemTailleParoles, static_cast<int32_t>(std::lround(w.lyricsTextScale * 100)), kPotardParoles);
  RemplitItemsVideo(dialogue);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // A result of 0 or less, a dialog that ended without an item, counts as cancelled.
    if (item <= 0 || item == kItemAnnuler) {
      item = kItemAnnuler;
      break;
    }
    if (ItemVideo(dialogue, item)) continue;
    LitItemsVideo(dialogue);
    VerifieReglagesVideo(&w);
    *r = w;
    break;
  }
  FermeDialog(d);
  // Put back only after the dialog is closed, because its drawings read gDlg; afterwards it no
  // longer points to the local copy.
  gDlg = avant;
  return item;
}

bool ExporteVideo(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  // Checked before the dialog, so the user does not fill it in for an export that cannot run.
  if (VerifieEncodeurVideo(false) == 0) return false;
  ReglagesExportVideo& r = ReglagesVideo();
  // The stored settings are read once; after that the shared record already holds them, with the
  // changes of this session.
  if (!r.charge) ChargeReglagesVideo();
  const TitreDocument* t = doc->fichier.titles;
  // One non-empty title out of three is enough to enable the title screen items.
  const bool titres = t[0].text[0] != 0 || t[1].text[0] != 0 || t[2].text[0] != 0;
  if (DialogueExportVideo(doc, &r, titres) != kItemOK) return false;
  SauveReglagesVideo();
  const char* source = doc->path[0] != 0 ? doc->path : "Anonyme";
  const char* barre = std::strrchr(source, '/');
  std::string nom = barre != nullptr ? barre + 1 : source;
  const size_t point = nom.rfind('.');
  // Only the last extension is taken off, so "Song.v2.score" proposes "Song.v2". A name whose only
  // dot comes first is kept whole.
  if (point != std::string::npos && point > 0) nom.resize(point);
  nom += std::string(".") + r.destFileFormat;
  char choisi[1024];
  std::snprintf(choisi, sizeof choisi, "%s", nom.c_str());
  if (!gRappels.nomFichier(choisi, sizeof choisi)) return false;
  std::string fichier = choisi;
  const char* slash = std::strrchr(choisi, '/');
  // Only the last part of the path is searched, so a dot in a folder's name does not keep ".mp4"
  // from being added.
  if (std::strchr(slash != nullptr ? slash : choisi, '.') == nullptr) fichier += ".mp4";
  if (fichier[0] != '/') {
    char dossier[1024] = "";
    GetCurrentDirPath(dossier, sizeof dossier);
    fichier = std::string(dossier) + "/" + fichier;
  }
  SauveReglagesVideo();
  // A negative preview length asks for the whole score.
  const bool ok = ExporteVideoDocument(doc, &r, fichier.c_str(), -1);
  if (ok) {
    const size_t p = fichier.rfind('.');
    // The extension the user settled on is remembered for the next proposal: after "take.mov" the
    // next name ends in ".mov". It is stored only when the export succeeded.
    if (p != std::string::npos) std::snprintf(r.destFileFormat, sizeof r.destFileFormat, "%s", fichier.c_str() + p + 1);
    SauveReglagesVideo();
    if (r.openResult) gRappels.ouvre(fichier.c_str());
  } else if (!gArret) {
    AvertissementStr(kMsgEchec);
  }
  return ok;
}
