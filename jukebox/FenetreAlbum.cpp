/*
 * Shows one of eight album files in a dialog, one clip per page, and moves clips between the
 * clipboard, the open album and other album files. All state sits in gFenAlb: the open file, the
 * page, the bytes of the clip loaded for that page and the preview score being played. Drawing and
 * commands load the clip on demand through ChargeClipCourant, so code that changes the page or the
 * file must first forget or replace those bytes. Clicks enter at ClicContenuAlbum, are sorted by
 * item in ClicAlbum and end in the public commands. Scores are built from the clipboard, so
 * playing a clip borrows the clipboard for a moment and then puts its records back.
 */
#include "jukebox/FenetreAlbum.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "jukebox/DescriptionAlbum.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/PortJukebox.h"
#include "jukebox/ReglagesJukebox.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Packs four characters into one 32-bit type, the first in the high byte: T("Note") gives
// 0x4E6F7465. The step through uint8_t keeps a character above 0x7F from spreading its sign over
// the other bytes. The array size of 5 counts the final null, so a string of another length does
// not compile.
constexpr uint32_t T(const char (&s)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24) | (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(s[3]));
}

// The types a clip keeps, in the order they are taken.
constexpr uint32_t kTypesClip[] = {T("Albu"), T("Selc"), T("Note"), T("TXTS"), T("IMAG"), T("DYNA"), T("FXPR"),
                                   T("DIAG"), T("GRIL"), T("RYTH"), T("ACCO"), T("Arma"), T("Metr"), T("Rupt"),
                                   T("Curv"), T("INST"), T("TEXT"), T("styl"), T("utxt"), T("ITIC")};
// The types that enable Paste.
constexpr uint32_t kTypesColle[] = {T("Note"), T("TXTS"), T("IMAG"), T("DIAG"), T("DYNA"), T("FXPR"),
                                    T("GRIL"), T("RYTH"), T("ACCO"), T("Rupt"), T("Arma"), T("Metr"),
                                    T("Curv"), T("INST"), T("ITIC"), T("TEXT"), T("styl"), T("utxt")};
// DisposeAlbum's button row width is worked out by hand for this count, and the button items must
// be numbered in sequence from kItemAlbumBouton1.
constexpr int16_t kNbAlbums = 8;
constexpr char kFichierAlbumData[] = "AlbumData.cfg";

// charge tells whether image and donnees hold the clip of the current page; an empty image is
// valid for a loaded clip, so test charge and not the vectors. existe drives the button colours
// only. A null fichier.file means that no album could be opened.
struct EtatFenetreAlbum {
  DialogPtr dialog = nullptr;
  FichierAlbum fichier{};
  int16_t numero = 0;  // 0 to 7
  int16_t page = 0;
  bool charge = false;
  std::vector<uint8_t> image, donnees;
  DocumentPartition* apercu = nullptr;
  bool existe[kNbAlbums] = {};
  Rect aire{};
  ServicesFenetreAlbum services{};
};
EtatFenetreAlbum gFenAlb;

// Playback is stopped only if the preview is still the current score, so music started elsewhere
// goes on. The stop comes before the close, as the player must not run on a closed document. The
// playing marks of all clips are cleared even when there was no preview.
void FermeApercuAlbum() {
  if (gFenAlb.apercu != nullptr) {
    if (GetPartitionCourante() == gFenAlb.apercu) StoppeLecture(0, 0);
    FermeDocumentCache(gFenAlb.apercu);
    gFenAlb.apercu = nullptr;
  }
  for (EnteteClip& h : gFenAlb.fichier.index) h.playing = 0;
}

// Puts the window back to its initial state without saving the page or the window's place, which
// FermeAlbum does. The services are dropped with the rest, so InstalleServicesFenetreAlbum has to
// be called again afterwards.
void ResetFenetreAlbum() {
  if (gFenAlb.apercu != nullptr) FermeDocumentCache(gFenAlb.apercu);
  if (gFenAlb.fichier.file != nullptr) std::fclose(gFenAlb.fichier.file);
  if (gFenAlb.dialog != nullptr) FermeDialog(gFenAlb.dialog);
  gFenAlb = EtatFenetreAlbum{};
}
[[maybe_unused]] const bool kFenetreAlbumEnregistre = RegisterStateReset(StateLayer::kUpper, ResetFenetreAlbum);

const char* ChaineAlbum(int16_t n) { return GetChaineListe(kChainesAlbum, n); }

// Number 0 gives "Album1.dat". The name is joined directly to the folder, which must therefore end
// with its separator. An empty result means there is no album folder, and callers test for it
// before opening.
std::string CheminAlbum(int16_t n) {
  const std::string dossier = DossierAlbums();
  if (dossier.empty()) return std::string();
  return dossier + "Album" + std::to_string(n + 1) + ".dat";
}

// Each file is opened for reading only, so that looking for an album does not create it.
void NoteAlbumsExistants() {
  for (int16_t n = 0; n < kNbAlbums; ++n) {
    const std::string p = CheminAlbum(n);
    FILE* f = p.empty() ? nullptr : OpenFileExact(p.c_str(), "rb");
    gFenAlb.existe[n] = f != nullptr;
    if (f != nullptr) std::fclose(f);
  }
}

int16_t NbClipsAlbum() { return static_cast<int16_t>(gFenAlb.fichier.index.size()); }

// Must follow a change of page, file or clip order: the bytes carry no mark of the clip they came
// from, and ChargeClipCourant would go on handing out the old ones.
void OublieClipCharge() {
  gFenAlb.charge = false;
  gFenAlb.image.clear();
  gFenAlb.donnees.clear();
}

void InvalPageAlbum() {
  if (gFenAlb.dialog == nullptr) return;
  InvalItem(gFenAlb.dialog, kItemAlbumPage);
  InvalItem(gFenAlb.dialog, kItemAlbumControle);
}

// With 3 clips the page stays within 0 to 2. An empty album gives page 0, which is then not a
// valid index, so users of the index still compare the page with NbClipsAlbum.
void BornePageAlbum() {
  gFenAlb.page = std::clamp<int16_t>(gFenAlb.page, 0, static_cast<int16_t>(std::max(0, NbClipsAlbum() - 1)));
}

// Reads the file only when nothing is loaded. After a failure both vectors are emptied and charge
// stays false, so the next call tries again.
bool ChargeClipCourant() {
  if (gFenAlb.charge) return true;
  if (gFenAlb.page < 0 || gFenAlb.page >= NbClipsAlbum()) return false;
  gFenAlb.charge = LitClipAlbum(&gFenAlb.fichier, gFenAlb.page, &gFenAlb.image, &gFenAlb.donnees);
  if (!gFenAlb.charge) OublieClipCharge();
  return gFenAlb.charge;
}

// The clipboard's entries of the clip types.
std::vector<RecordClip> RecordsPressePapiers() {
  // The first GetScrap, with a null handle, only asks for the size; the second fetches the bytes.
  // A type that is absent, empty or returns another size the second time is left out, and the
  // records follow the order of kTypesClip.
  std::vector<RecordClip> v;
  for (uint32_t type : kTypesClip) {
    int32_t offset = 0;
    const int32_t n = GetScrap(nullptr, type, &offset);
    if (n <= 0) continue;
    Handle h = IxelNewHandle(n, type);
    if (h == nullptr) continue;
    if (GetScrap(h, type, &offset) == n) v.push_back(RecordClip{type, std::vector<uint8_t>(*h, *h + n)});
    IxelDisposeHandle(h);
  }
  return v;
}

// The clipboard is emptied first because PutScrap adds to what is there, and old types would
// otherwise mix with the clip's.
void PoseRecordsPressePapiers(const std::vector<RecordClip>& records) {
  ZeroScrap();
  for (const RecordClip& r : records) PutScrap(static_cast<int32_t>(r.bytes.size()), r.type, r.bytes.data());
}

bool ContientType(const std::vector<RecordClip>& records, uint32_t type) {
  return std::any_of(records.begin(), records.end(), [type](const RecordClip& r) { return r.type == type; });
}

// Takes over the picture: its bytes are copied out and the handle is freed, so the caller must not
// use pic again. A null picture gives an empty vector, which the rest of the code reads as no
// preview.
std::vector<uint8_t> OctetsImage(PicHandle pic) {
  if (pic == nullptr) return {};
  std::vector<uint8_t> v(*pic, *pic + IxelGetHandleSize(pic));
  KillPicture(pic);
  return v;
}

// A score's first page as the music clip's preview.
std::vector<uint8_t> ApercuMusique(char* name, size_t size) {
  DocumentPartition* doc = CreeDocumentDepuisAlbu(1, name, size);
  if (doc == nullptr) return {};
  std::vector<uint8_t> v = OctetsImage(RendPageDocumentCache(doc, 1, 0));
  FermeDocumentCache(doc);
  return v;
}

// Least form: the text is drawn line by line in the interface font (no text record), the
//   interface items, effects, diagrams, text blocks and dynamics get no preview.
std::vector<uint8_t> ApercuTexte(const std::vector<RecordClip>& records) {
  // Only a TEXT record supplies the characters. A clip that has utxt alone leaves this empty and
  // gets no preview.
  std::string texte;
  for (const RecordClip& r : records) {
    if (r.type == T("TEXT")) texte.assign(r.bytes.begin(), r.bytes.end());
  }
  if (texte.empty()) return {};
  std::vector<std::string> lignes(1);
  for (char c : texte) {
    if (c == '\r' || c == '\n') lignes.emplace_back();
    else lignes.back() += c;
  }
  // The limit keeps the drawing small: 40 lines give a height of 16 * 40 + 4 = 644.
  if (lignes.size() > 40) lignes.resize(40);
  const int16_t h = static_cast<int16_t>(16 * lignes.size() + 4);
  PortRecord* port = NewOffscreenPort(600, h, 32, 1);
  if (port == nullptr) return {};
  PortRecord* avant = CurrentPort();
  // The new port must be current before the picture starts, since the drawing calls act on the
  // current port. The former port is put back before this one is disposed of, so that the current
  // port never points to freed memory.
  SetPort(port);
  const Rect cadre{0, 0, h, 600};
  PicHandle pic = StartPicture(&cadre);
  if (pic != nullptr) {
    TextSize(12);
    for (size_t i = 0; i < lignes.size(); ++i) MoveToDrawCString(2, static_cast<int16_t>(14 + 16 * i), lignes[i].c_str());
    EndPictureRecording();
  }
  SetPort(avant);
  DisposeOffscreenPort(port);
  return OctetsImage(pic);
}

// Returns true when the command must stop, after telling the user. Every call on a read-only album
// shows the warning, so test it once per command.
bool RefuseLectureSeule() {
  if (!gFenAlb.fichier.readOnly) return false;
  Avertissement(nullptr, 0, ChaineAlbum(7));
  return true;
}

// ---- Drawing.

void CentreTexteAlbum(const char* text, const Rect& r, int16_t y) {
  const int16_t w = CStringWidth(text);
  MoveToDrawCString(static_cast<int16_t>((r.left + r.right - w) / 2), y, text);
}

// The list's text with its one number conversion ("%d" or "%ld") replaced by n.
std::string TexteNombreAlbum(int16_t index, int64_t n) {
  // Entry 6 is read with %d and the others with %ld. The cut runs from the percent sign to the
  // next d, so either form is replaced whole, and a text without a conversion comes back
  // unchanged.
  const std::string f = FormatListe(kChainesAlbum, index, index == 6 ? "d" : "l", index == 6 ? "%d" : "%ld");
  const size_t p = f.find('%');
  if (p == std::string::npos) return f;
  const size_t fin = f.find('d', p);
  if (fin == std::string::npos) return f;
  return f.substr(0, p) + std::to_string(n) + f.substr(fin + 1);
}

// Bytes are shown up to 102399, then units of 1024, then units of 1048576, with the fraction
// dropped: 102400 gives 100 with entry 4, and 1572864 gives 1 with entry 5.
std::string TailleTexteAlbum(int64_t n) {
  if (n < 102400) return TexteNombreAlbum(3, n);
  if (n < 1048576) return TexteNombreAlbum(4, n / 1024);
  return TexteNombreAlbum(5, n / 1048576);
}

void DessinePageAlbum(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  ForeColorRGB24(0xFFFFFF);
  PaintRect(&r);
  ForeColorRGB24(0x606060);
  FrameRect(&r);
  TextFont(3);
  TextSize(12);
  ForeColorRGB24(0x000000);
  const int16_t milieu = static_cast<int16_t>((r.top + r.bottom) / 2);
  // Reached when the album is empty, as the page is otherwise kept within the index. Returning
  // here protects the index access below.
  if (gFenAlb.page >= NbClipsAlbum()) {
    CentreTexteAlbum(TexteNombreAlbum(6, gFenAlb.numero + 1).c_str(), r, milieu);
    return;
  }
  if (!ChargeClipCourant()) {
    ForeColorRGB24(0xFF0000);
    CentreTexteAlbum("<Can't load data>", r, milieu);
    return;
  }
  const EnteteClip& h = gFenAlb.fichier.index[static_cast<size_t>(gFenAlb.page)];
  if (!gFenAlb.image.empty()) {
    // DrawPicture needs a handle, so the cached bytes are copied into a temporary one that is
    // freed after drawing.
    Handle pic = IxelNewHandle(static_cast<int32_t>(gFenAlb.image.size()), T("PICT"));
    if (pic != nullptr) {
      std::memcpy(*pic, gFenAlb.image.data(), gFenAlb.image.size());
      Rect cadre{};
      GetPictureFrame(pic, &cadre);
      Rect zone = r;
      InsetRect(&zone, 8, 12);
      // The picture is never enlarged, only limited to the zone, then centred. With r from 0 to
      // 600 the zone runs from 8 to 592; a picture 400 wide starts at 8 + (584 - 400) / 2 = 100.
      const int16_t w = static_cast<int16_t>(std::min(cadre.right - cadre.left, zone.right - zone.left));
      const int16_t hh = static_cast<int16_t>(std::min(cadre.bottom - cadre.top, zone.bottom - zone.top));
      const Rect dest{static_cast<int16_t>(zone.top + (zone.bottom - zone.top - hh) / 2),
                      static_cast<int16_t>(zone.left + (zone.right - zone.left - w) / 2),
                      static_cast<int16_t>(zone.top + (zone.bottom - zone.top - hh) / 2 + hh),
                      static_cast<int16_t>(zone.left + (zone.right - zone.left - w) / 2 + w)};
      DrawPicture(pic, &dest);
      IxelDisposeHandle(pic);
    }
  } else {
    TextFont(20);
    TextSize(14);
    CentreTexteAlbum(ChaineAlbum(2), r, milieu);
  }
  // Only kinds 1 and 2 can be played, the same test as in JoueClipAlbum. The button's rectangle is
  // computed again in ClicAlbum, so both places must change together or clicks will miss the drawn
  // button.
  if (h.kind == 1 || h.kind == 2) {
    const int16_t x = static_cast<int16_t>((r.left + r.right) / 2 - 16);
    const Rect b{static_cast<int16_t>(r.bottom - 56), x, static_cast<int16_t>(r.bottom - 24), static_cast<int16_t>(x + 32)};
    const int16_t icone = gFenAlb.apercu == nullptr ? 354 : h.playing ? 355 : 356;
    DessineBouton(&b, icone, h.playing != 0, true);
  }
  TextFont(3);
  TextSize(9);
  ForeColorRGB24(0x0000FF);
  std::string types;
  for (const RecordClip& rc : RecordsClip(gFenAlb.donnees)) {
    // Exactly enough room: two quotes, four characters, a space and the final null make 8 bytes.
    char t[8];
    std::snprintf(t, sizeof t, "'%c%c%c%c' ", static_cast<char>(rc.type >> 24), static_cast<char>(rc.type >> 16),
                  static_cast<char>(rc.type >> 8), static_cast<char>(rc.type));
    types += t;
  }
  MoveToDrawCString(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 4), types.c_str());
  MoveToDrawCString(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.top + 10), h.name);
  const std::string taille = TailleTexteAlbum(h.dataSize);
  MoveToDrawCString(static_cast<int16_t>(r.right - 4 - CStringWidth(taille.c_str())), static_cast<int16_t>(r.bottom - 4), taille.c_str());
  const time_t quand = h.date;
  std::tm tm{};
  localtime_r(&quand, &tm);
  char date[64];
  std::snprintf(date, sizeof date, "%d/%d/%d %d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  MoveToDrawCString(static_cast<int16_t>(r.right - 4 - CStringWidth(date)), static_cast<int16_t>(r.top + 10), date);
  // The sum covers every clip of the album, while the size at the right is that of the clip shown.
  // It is 64 bits wide so that adding many clips does not overflow.
  int64_t total = 0;
  for (const EnteteClip& c : gFenAlb.fichier.index) total += c.dataSize;
  ForeColorRGB24(0x808080);
  CentreTexteAlbum(TailleTexteAlbum(total).c_str(), r, static_cast<int16_t>(r.bottom - 4));
}

void DessineControleAlbum(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  ForeColorRGB24(0xE0E0E0);
  PaintRect(&r);
  ForeColorRGB24(0x606060);
  FrameRect(&r);
  TextFont(3);
  TextSize(10);
  ForeColorRGB24(0x000000);
  MoveToDrawCString(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 4), "<");
  MoveToDrawCString(static_cast<int16_t>(r.right - 10), static_cast<int16_t>(r.bottom - 4), ">");
  CentreTexteAlbum(TexteControleAlbum().c_str(), r, static_cast<int16_t>(r.bottom - 4));
}

void DessineBoutonAlbum(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  const int16_t n = static_cast<int16_t>(item - kItemAlbumBouton1);
  DessineBouton(&r, 0, n == gFenAlb.numero, true);
  TextFont(20);
  TextSize(20);
  // Black for an album known to exist and for the one shown, grey for the others.
  ForeColorRGB24(gFenAlb.existe[n] || n == gFenAlb.numero ? 0x000000 : 0x808080);
  const std::string t = std::to_string(n + 1);
  MoveToDrawCString(static_cast<int16_t>(r.left + 7), static_cast<int16_t>(r.bottom - 5), t.c_str());
}

// Drawn last among the items: only what no other item covers.
void DessineFondAlbum(DialogPtr d, int16_t item) { PeintFondSousItemsJuke(d, item, 0xC8C8C0); }

// Places all items from the window's current content size, so it has to run after each change of
// that size. It also invalidates every item, which is why commands call it for a full redraw.
void DisposeAlbum() {
  DialogPtr d = gFenAlb.dialog;
  if (d == nullptr) return;
  Rect c{};
  GetWindowContentBounds(&d->window, &c);
  const int16_t W = static_cast<int16_t>(c.right - c.left), H = static_cast<int16_t>(c.bottom - c.top);
  Rect r{16, 16, static_cast<int16_t>(H - 74), static_cast<int16_t>(W - 16)};
  SetRectItem(d, kItemAlbumPage, &r);
  r = Rect{static_cast<int16_t>(H - 66), 16, static_cast<int16_t>(H - 50), static_cast<int16_t>(W - 16)};
  SetRectItem(d, kItemAlbumControle, &r);
  r = Rect{static_cast<int16_t>(H - 8), static_cast<int16_t>(W - 8), H, W};
  SetRectItem(d, kItemAlbumPoignee, &r);
  for (int16_t k = 0; k < kNbAlbums; ++k) {
    // Eight buttons 24 wide, 32 apart, take 7 * 32 + 24 = 248. In a window 600 wide the row starts
    // at (600 - 248) / 2 = 176, and the last button ends at 176 + 224 + 24 = 424.
    const int16_t x = static_cast<int16_t>((W - 248) / 2 + 32 * k);
    r = Rect{static_cast<int16_t>(H - 40), x, static_cast<int16_t>(H - 16), static_cast<int16_t>(x + 24)};
    SetRectItem(d, static_cast<int16_t>(kItemAlbumBouton1 + k), &r);
  }
  r = Rect{0, 0, H, W};
  SetRectItem(d, kItemAlbumFond, &r);
  InvalItem(d, kItemAlbumFond);
  for (int16_t i = 1; i < kItemAlbumFond; ++i) InvalItem(d, i);
}

void OuvreFichierAlbumCourant() {
  const std::string p = CheminAlbum(gFenAlb.numero);
  OublieClipCharge();
  if (p.empty() || !OuvreFichierAlbum(p.c_str(), &gFenAlb.fichier)) {
    // A failed opening leaves an empty album with a null file, the state that the adding and
    // exporting commands test before they write.
    gFenAlb.fichier = FichierAlbum{};
    Avertissement(nullptr, 0, "Can't create album file");
  }
  // The page saved with the file is bounded, since it may not match the number of clips found.
  gFenAlb.page = gFenAlb.fichier.page;
  BornePageAlbum();
}

void FermeFichierAlbumCourant() {
  FermeApercuAlbum();
  // The page is handed to the record before closing, so that OuvreFichierAlbumCourant can return
  // to it.
  gFenAlb.fichier.page = gFenAlb.page;
  const bool vide = gFenAlb.fichier.index.empty();
  if (gFenAlb.fichier.file != nullptr) FermeFichierAlbum(&gFenAlb.fichier);
  // Uses numero, so ChoisitAlbum must close the old album before it changes the number. An album
  // closed empty is noted as absent; a read-only one keeps its mark.
  if (!gFenAlb.fichier.readOnly) gFenAlb.existe[gFenAlb.numero] = !vide;
  gFenAlb.fichier = FichierAlbum{};
  OublieClipCharge();
}

// Clips of another file appended to the album (their bytes copied), from position on.
int16_t CopieClipsDepuis(const char* path, int16_t position) {
  FichierAlbum autre{};
  // Opened for reading first as a test of existence, because OuvreFichierAlbum can create a file
  // that is not there.
  FILE* f = OpenFileExact(path, "rb");
  if (f == nullptr) return 0;
  std::fclose(f);
  if (!OuvreFichierAlbum(path, &autre)) return 0;
  int16_t n = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(autre.index.size()); ++i) {
    std::vector<uint8_t> image, donnees;
    // Stops at the first clip that cannot be read or added. Clips copied before it stay in the
    // album and are counted in the result.
    if (!LitClipAlbum(&autre, i, &image, &donnees)) break;
    if (!AjouteClipFichierAlbum(&gFenAlb.fichier, position + n, autre.index[static_cast<size_t>(i)], image, donnees)) break;
    ++n;
  }
  // The source is only read: closed as it is.
  autre.readOnly = true;
  FermeFichierAlbum(&autre);
  return n;
}

// The album button menu: strings 12 to 15 of the list.
int16_t PopupMenuAlbum() {
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return 0;
  for (int16_t n = 12; n <= 15; ++n) InsertMenuItemText(menu, ChaineAlbum(n), CountMenuItems(menu));
  if (IsAlbumVide()) {
    for (int16_t n : {1, 3, 4}) DisableMenuItem(menu, n);
  }
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  return choix;
}

// An empty album counts as confirmed without a question, since nothing would be lost.
bool ConfirmeVidageAlbum() { return IsAlbumVide() || (ConfirmeTexte(nullptr, 0, ChaineAlbum(16)) & 0xFF) != 0; }

void VideAlbum() {
  // Clips go from the last to the first, and a failed deletion ends the loop, which would
  // otherwise try the same clip for ever.
  while (!gFenAlb.fichier.index.empty()) {
    if (!SupprimeClipFichierAlbum(&gFenAlb.fichier, NbClipsAlbum() - 1)) break;
  }
  gFenAlb.page = 0;
  OublieClipCharge();
}

void CommandeMenuAlbum(int16_t choix) {
  char chemin[1024] = "";
  switch (choix) {
    case 1: {
      // The buffer carries the suggested name into the dialog and the chosen path out of it.
      std::snprintf(chemin, sizeof chemin, "Vorlane Album-%d.dat", gFenAlb.numero + 1);
      if (gFenAlb.services.demandeSauvegarde == nullptr || !gFenAlb.services.demandeSauvegarde(ChaineAlbum(12), chemin, sizeof chemin)) break;
      std::string p = chemin;
      // A path "Airs" becomes "Airs.dat". The length test comes first because compare needs a
      // start position inside the string.
      if (p.size() < 4 || p.compare(p.size() - 4, 4, ".dat") != 0) p += ".dat";
      if (!ExporteAlbum(p.c_str())) Avertissement(nullptr, 0, "Error writing album !");
      break;
    }
    case 2:
      // The album is emptied only after a file has been chosen and the user has agreed; cancelling
      // either step leaves the clips in place.
      if (RefuseLectureSeule() || gFenAlb.services.demandeOuverture == nullptr ||
          !gFenAlb.services.demandeOuverture(ChaineAlbum(13), "dat", chemin, sizeof chemin) || !ConfirmeVidageAlbum()) {
        break;
      }
      VideAlbum();
      CopieClipsDepuis(chemin, 0);
      break;
    case 3:
      if (RefuseLectureSeule() || gFenAlb.services.demandeOuverture == nullptr ||
          !gFenAlb.services.demandeOuverture(ChaineAlbum(14), "dat", chemin, sizeof chemin)) {
        break;
      }
      AjouteFichierAlbum(chemin);
      break;
    case 4:
      if (!RefuseLectureSeule() && ConfirmeVidageAlbum()) VideAlbum();
      break;
    default: break;
  }
  DisposeAlbum();
}

// The clip moved to album n's file (appended there), deleted here.
bool DeplaceClipVersAlbum(int16_t n) {
  // A target of -1, from a drag released outside the buttons, is refused here, so callers pass on
  // the result of SuitGlisseVersAlbum unchecked. The clip is loaded now because its bytes are
  // written to the other file.
  if (n == gFenAlb.numero || n < 0 || n >= kNbAlbums || RefuseLectureSeule() || !ChargeClipCourant()) return false;
  FichierAlbum autre{};
  const std::string p = CheminAlbum(n);
  if (p.empty() || !OuvreFichierAlbum(p.c_str(), &autre)) return false;
  const bool ok = AjouteClipFichierAlbum(&autre, static_cast<int32_t>(autre.index.size()), gFenAlb.fichier.index[static_cast<size_t>(gFenAlb.page)],
                                         gFenAlb.image, gFenAlb.donnees);
  FermeFichierAlbum(&autre);
  // The clip is deleted here only once the other album has accepted it, so a refused addition
  // loses nothing.
  if (!ok) return false;
  gFenAlb.existe[n] = true;
  EffaceClipAlbum();
  return true;
}

// The album button under the point, -1 when none.
int16_t BoutonAlbumSous(Point where) {
  for (int16_t k = 0; k < kNbAlbums && gFenAlb.dialog != nullptr; ++k) {
    Rect r{};
    GetItemRect(gFenAlb.dialog, static_cast<int16_t>(kItemAlbumBouton1 + k), &r);
    if (PtInRect(where, &r)) return k;
  }
  return -1;
}

// A Command-drag from the page or a button: the album under the release point, -1 for none.
int16_t SuitGlisseVersAlbum() {
  Point souris{};
  // Stays at -1 if the button is released before the first position is read, and the result is
  // then no album.
  Point dernier{-1, -1};
  while (StillDownWait(&souris)) dernier = souris;
  return dernier.h < 0 ? -1 : BoutonAlbumSous(dernier);
}

}  // namespace

void InstalleServicesFenetreAlbum(const ServicesFenetreAlbum& services) { gFenAlb.services = services; }

bool OuvreAlbum() {
  if (gFenAlb.dialog == nullptr) {
    DialogPtr d = OuvreDialog(kDialogueAlbum);
    if (d == nullptr) return false;
    gFenAlb.dialog = d;
    SetWTitleText(&d->window, ChaineAlbum(1));
    DefAfficheItem(d, kItemAlbumFond, DessineFondAlbum);
    DefAfficheItem(d, kItemAlbumPage, DessinePageAlbum);
    DefAfficheItem(d, kItemAlbumControle, DessineControleAlbum);
    for (int16_t k = 0; k < kNbAlbums; ++k) DefAfficheItem(d, static_cast<int16_t>(kItemAlbumBouton1 + k), DessineBoutonAlbum);
    // Comes before the opening of the current album, which may create its file and would then make
    // that album count as already there.
    NoteAlbumsExistants();
    OuvreFichierAlbumCourant();
  } else {
    gFenAlb.page = 0;
    OublieClipCharge();
  }
  std::string texte;
  if (LitFichierReglagesJukebox(kFichierAlbumData, &texte)) {
    Rect aire{};
    Rect ecran{};
    RectEcranPrincipalUtile(&ecran);
    // The saved place is used only if a point 4 pixels inside its top left corner lies on the main
    // screen. Otherwise the window keeps its default place, so a change of screens cannot leave it
    // out of reach.
    if (LitTexteAlbumDataCfg(texte, &aire) && !EmptyRect(&aire) &&
        PtInRect(Point{static_cast<int16_t>(aire.top + 4), static_cast<int16_t>(aire.left + 4)}, &ecran)) {
      gFenAlb.aire = aire;
      SetWindowContentBounds(&gFenAlb.dialog->window, &aire);
    }
  }
  DisposeAlbum();
  ShowWindow(&gFenAlb.dialog->window);
  SelectWindow(&gFenAlb.dialog->window);
  if (gFenAlb.services.metAJourMenus != nullptr) gFenAlb.services.metAJourMenus();
  return true;
}

void FermeAlbum() {
  DialogPtr d = gFenAlb.dialog;
  if (d == nullptr) return;
  FermeApercuAlbum();
  Rect aire{};
  // The bounds have to be read while the window still exists.
  GetWindowContentBounds(&d->window, &aire);
  EcritFichierReglagesJukebox(kFichierAlbumData, TexteAlbumDataCfg(aire));
  FermeFichierAlbumCourant();
  // Cleared before the dialog is closed, so that IsAlbumOuvert and the drawing helpers already see
  // no window while it goes away.
  gFenAlb.dialog = nullptr;
  FermeDialog(d);
  if (gFenAlb.services.metAJourMenus != nullptr) gFenAlb.services.metAJourMenus();
}

void IdleAlbum() {
  // Another score has become current, so the preview is no longer needed. FermeApercuAlbum then
  // closes it without stopping the playback of that other score.
  if (gFenAlb.apercu != nullptr && GetPartitionCourante() != gFenAlb.apercu) {
    FermeApercuAlbum();
    InvalPageAlbum();
  }
}

bool IsAlbumOuvert() { return gFenAlb.dialog != nullptr; }
bool IsAlbumWindow(WindowPtr window) { return window != nullptr && gFenAlb.dialog != nullptr && window == &gFenAlb.dialog->window; }
bool IsAlbumVide() { return gFenAlb.fichier.index.empty(); }

void SelectFenetreAlbum() {
  if (gFenAlb.dialog != nullptr) SelectWindow(&gFenAlb.dialog->window);
}

void RedessineControlesAlbum() {
  if (gFenAlb.dialog == nullptr) return;
  for (int16_t i = 1; i <= kItemAlbumFond; ++i) InvalItem(gFenAlb.dialog, i);
}

bool PressePapiersContientType(uint32_t type) {
  int32_t offset = 0;
  return GetScrap(nullptr, type, &offset) > 0;
}

bool PressePapiersPourAlbum() {
  return std::any_of(std::begin(kTypesColle), std::end(kTypesColle), [](uint32_t t) { return PressePapiersContientType(t); });
}

bool AjouteClipAlbum() {
  if (gFenAlb.fichier.file == nullptr || RefuseLectureSeule()) return false;
  const std::vector<RecordClip> records = RecordsPressePapiers();
  if (records.empty()) return false;
  EnteteClip h{};
  h.kind = GenreClip(records);
  std::vector<uint8_t> image;
  // Text takes precedence over music. The music preview is built once, at the first matching type,
  // from the clipboard as a whole, and also fills in the clip's name.
  if (!ContientType(records, T("TEXT")) && !ContientType(records, T("utxt"))) {
    for (uint32_t t : {T("Note"), T("Curv"), T("GRIL"), T("ACCO"), T("RYTH"), T("Rupt"), T("Metr"), T("Arma")}) {
      if (ContientType(records, t)) {
        image = ApercuMusique(h.name, sizeof h.name);
        break;
      }
    }
  } else {
    image = ApercuTexte(records);
  }
  Rect cadre{};
  if (!image.empty()) {
    Handle pic = IxelNewHandle(static_cast<int32_t>(image.size()), T("PICT"));
    if (pic != nullptr) {
      std::memcpy(*pic, image.data(), image.size());
      GetPictureFrame(pic, &cadre);
      IxelDisposeHandle(pic);
    }
  }
  // The frame is stored as top, left, bottom, right, moved to the origin: a picture at (10, 20,
  // 110, 320) gives (0, 0, 100, 300). Without a picture all four are 0.
  h.frame[0] = 0;
  h.frame[1] = 0;
  h.frame[2] = static_cast<int16_t>(cadre.bottom - cadre.top);
  h.frame[3] = static_cast<int16_t>(cadre.right - cadre.left);
  h.date = static_cast<int32_t>(std::time(nullptr));
  const std::vector<uint8_t> donnees = DonneesClip(records);
  if (!AjouteClipFichierAlbum(&gFenAlb.fichier, gFenAlb.page, h, image, donnees)) return false;
  // The new clip takes the current page's position, so the page number stays and the loaded bytes
  // must become those of the new clip. This also saves reading them back from the file.
  gFenAlb.image = image;
  gFenAlb.donnees = donnees;
  gFenAlb.charge = true;
  InvalPageAlbum();
  return true;
}

bool CopieClipAlbum() {
  if (RefuseLectureSeule() || !ChargeClipCourant()) return false;
  PoseRecordsPressePapiers(RecordsClip(gFenAlb.donnees));
  return true;
}

// The clip is deleted only if the copy succeeded, and a read-only album gives a single warning
// because the second call is then skipped.
bool CoupeClipAlbum() { return CopieClipAlbum() && EffaceClipAlbum(); }

bool EffaceClipAlbum() {
  if (RefuseLectureSeule() || gFenAlb.page < 0 || gFenAlb.page >= NbClipsAlbum()) return false;
  if (!SupprimeClipFichierAlbum(&gFenAlb.fichier, gFenAlb.page)) return false;
  // The same page number now means the next clip, so the loaded bytes are stale. Deleting page 2
  // of 3 clips leaves 2, and the page drops to 1.
  OublieClipCharge();
  BornePageAlbum();
  InvalPageAlbum();
  return true;
}

bool JoueClipAlbum() {
  if (gFenAlb.page < 0 || gFenAlb.page >= NbClipsAlbum() || !ChargeClipCourant()) return false;
  EnteteClip& h = gFenAlb.fichier.index[static_cast<size_t>(gFenAlb.page)];
  if (h.kind != 1 && h.kind != 2) return false;
  // A second click on a playing preview stops it. The result is false in that case too: true means
  // only that playback has started.
  if (gFenAlb.apercu != nullptr && GetPartitionCourante() == gFenAlb.apercu) {
    FermeApercuAlbum();
    InvalPageAlbum();
    return false;
  }
  // CreeDocumentDepuisAlbu works from the clipboard, so the clip is put there for the time of the
  // call. The user's records are put back before the outcome is tested, which covers both success
  // and failure.
  const std::vector<RecordClip> garde = RecordsPressePapiers();
  PoseRecordsPressePapiers(RecordsClip(gFenAlb.donnees));
  StoppeLecture(0, 0);
  FermeApercuAlbum();
  gFenAlb.apercu = CreeDocumentDepuisAlbu(h.kind, nullptr, 0);
  const bool joue = gFenAlb.apercu != nullptr && DemarreLecture(gFenAlb.apercu);
  PoseRecordsPressePapiers(garde);
  if (!joue) {
    FermeApercuAlbum();
    return false;
  }
  // Set last, because FermeApercuAlbum above clears the marks of all clips.
  gFenAlb.fichier.index[static_cast<size_t>(gFenAlb.page)].playing = 1;
  InvalPageAlbum();
  return true;
}

bool ChoisitAlbum(int16_t n) {
  if (n < 0 || n >= kNbAlbums) return false;
  // The order matters: the old album is closed under its own number, then the number changes, then
  // the new file is opened under it.
  FermeFichierAlbumCourant();
  gFenAlb.numero = n;
  OuvreFichierAlbumCourant();
  if (gFenAlb.fichier.file != nullptr) gFenAlb.existe[n] = true;
  DisposeAlbum();
  return gFenAlb.fichier.file != nullptr;
}

int16_t AjouteFichierAlbum(const char* path) {
  if (path == nullptr || gFenAlb.fichier.file == nullptr || RefuseLectureSeule()) return 0;
  if (path == gFenAlb.fichier.path) return 0;
  const int16_t n = CopieClipsDepuis(path, NbClipsAlbum());
  InvalPageAlbum();
  return n;
}

bool ExporteAlbum(const char* path) {
  if (path == nullptr || gFenAlb.fichier.file == nullptr) return false;
  const std::string temp = std::string(path) + ".tmp";
  // A leftover temporary file would be opened with its old clips, and the copy would be added to
  // them.
  DeleteFileByPath(temp.c_str());
  FichierAlbum copie{};
  if (!OuvreFichierAlbum(temp.c_str(), &copie)) return false;
  bool ok = true;
  for (int32_t i = 0; ok && i < NbClipsAlbum(); ++i) {
    std::vector<uint8_t> image, donnees;
    ok = LitClipAlbum(&gFenAlb.fichier, i, &image, &donnees) &&
         AjouteClipFichierAlbum(&copie, i, gFenAlb.fichier.index[static_cast<size_t>(i)], image, donnees);
  }
  copie.page = gFenAlb.page;
  // The close stands first in the test so that it runs even after a failed copy. The rename waits
  // for it, so the destination is replaced only by a complete, closed file, and a failure removes
  // the temporary one.
  ok = FermeFichierAlbum(&copie) && ok;
  ok = ok && RenameFileByPath(temp.c_str(), path) == 0;
  if (!ok) DeleteFileByPath(temp.c_str());
  return ok;
}

void ClicAlbum(int16_t part, Point where, int16_t modifiers) {
  if (gFenAlb.dialog == nullptr) return;
  const bool commande = (modifiers & cmdKey) != 0;
  if (part == kItemAlbumPage) {
    if (commande) {
      DeplaceClipVersAlbum(SuitGlisseVersAlbum());
      return;
    }
    Rect r{};
    GetItemRect(gFenAlb.dialog, kItemAlbumPage, &r);
    const int16_t x = static_cast<int16_t>((r.left + r.right) / 2 - 16);
    const Rect b{static_cast<int16_t>(r.bottom - 56), x, static_cast<int16_t>(r.bottom - 24), static_cast<int16_t>(x + 32)};
    if (PtInRect(where, &b)) JoueClipAlbum();
  } else if (part == kItemAlbumControle) {
    Rect r{};
    GetItemRect(gFenAlb.dialog, kItemAlbumControle, &r);
    // The left half goes back one page and the right half forward. Steps past either end are
    // bounded by SetPageAlbum.
    SetPageAlbum(static_cast<int16_t>(gFenAlb.page + (where.h < (r.left + r.right) / 2 ? -1 : 1)));
  } else if (part == kItemAlbumPoignee) {
    Point global = where;
    LocalToGlobal(&global);
    RedimensionneFenetreAlbum(global);
  } else if (part >= kItemAlbumBouton1 && part < kItemAlbumBouton1 + kNbAlbums) {
    const int16_t n = static_cast<int16_t>(part - kItemAlbumBouton1);
    if (commande) {
      const int16_t cible = SuitGlisseVersAlbum();
      // Only the button of the album shown can be dragged, since its clips are the ones at hand.
      // Clips leave from the current page on, then backwards: A B C D E at page 2 arrive as C D E
      // B A.
      if (cible >= 0 && cible != n && n == gFenAlb.numero) {
        while (!IsAlbumVide() && DeplaceClipVersAlbum(cible)) {
        }
      }
      return;
    }
    if ((modifiers & shiftKey) != 0) {
      // The menu's commands act on the open album, so the clicked one is opened before the menu
      // appears.
      if (n != gFenAlb.numero) ChoisitAlbum(n);
      CommandeMenuAlbum(PopupMenuAlbum());
      return;
    }
    ChoisitAlbum(n);
  }
}

void ClicContenuAlbum(const EventRecord* event) {
  DialogPtr d = gFenAlb.dialog;
  if (d == nullptr || event == nullptr) return;
  SelectWindow(&d->window);
  PortDialogueJukebox port(d);
  Point local = event->where;
  GlobalToLocal(&local);
  // The first item that contains the point takes the click. The background is left out because it
  // covers the whole window and has no action of its own.
  for (int16_t item = 1; item < kItemAlbumFond; ++item) {
    Rect r{};
    GetItemRect(d, item, &r);
    if (!PtInRect(local, &r)) continue;
    ClicAlbum(item, local, static_cast<int16_t>(event->modifiers));
    break;
  }
  if (gFenAlb.services.metAJourMenus != nullptr) gFenAlb.services.metAJourMenus();
}

void RedimensionneFenetreAlbum(Point where) {
  if (gFenAlb.dialog == nullptr) return;
  // The first two numbers are the least height and width, the last two the greatest. At the least
  // width of 280 the button row still has (280 - 248) / 2 = 16 on each side.
  const Rect limites{200, 280, 4000, 4000};
  const int32_t taille = GrowWindow(&gFenAlb.dialog->window, where, &limites);
  if (taille == 0) return;
  // GrowWindow expects a global point and returns the width in the low 16 bits and the height in
  // the high ones; 0 means the size has not changed.
  SizeWindow(&gFenAlb.dialog->window, static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
  DisposeAlbum();
}

int16_t GetNumeroAlbum() { return gFenAlb.numero; }
int16_t GetPageAlbum() { return gFenAlb.page; }

void SetPageAlbum(int16_t page) {
  const int16_t avant = gFenAlb.page;
  gFenAlb.page = page;
  BornePageAlbum();
  // Compared after bounding, so asking for page -1 while on page 0 keeps the loaded clip.
  if (gFenAlb.page != avant) OublieClipCharge();
  InvalPageAlbum();
}

const FichierAlbum* GetFichierAlbumOuvert() { return &gFenAlb.fichier; }
DocumentPartition* GetDocumentApercuAlbum() { return gFenAlb.apercu; }

std::string TexteControleAlbum() {
  char t[32];
  // Pages are shown from 1: page 2 of 5 clips gives "3/5", and an empty album "1/1".
  std::snprintf(t, sizeof t, "%d/%d", gFenAlb.page + 1, std::max<int>(1, NbClipsAlbum()));
  return t;
}
