/*
 * Loads numbered picture files from icon folders into a handle of records owning saved offscreens,
 * and draws them as icons, button faces and menu images. ChargeJeuPictures builds a set folder by
 * folder, and InstallePictures makes it current and recomputes the cached background and hover
 * state. Drawing looks up a record by id and scale, loads its offscreen afresh and blends it into
 * the current port; an id the set lacks is made from a colour icon and appended, so drawing can
 * grow the set. The rest composes indexed images, translucent buttons and blurred shadows in a
 * temporary offscreen, copied to the current port and then disposed.
 */
#include "engine/drawing/JeuPictures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/ImagesBMP.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelColorAdjust.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/IxelOffscreenEffects.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/render/IxelOffscreenStore.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelThemeButtons.h"

namespace {

// Stays across resets: the picture set, loaded once.
JeuPictures gJeu = nullptr;
// Derived from gJeu by EtatDuJeu, which has to run again whenever another set is installed. A
// hover id is 0 when the set has no such picture.
bool gFondsDisponibles = false;
int16_t gSurvolNormal = 0, gSurvolPresse = 0;

// No separate counter exists: the handle's size is the count, so 72 bytes of 24-byte entries give
// 3. A null set counts as empty, which lets the loops below run without a test.
int32_t NbEntrees(JeuPictures set) {
  return set != nullptr ? IxelGetHandleSize(set) / static_cast<int32_t>(sizeof(EntreePicture)) : 0;
}
// The pointer leads into the handle's block, so take it again after an append has resized the
// handle.
EntreePicture* Entrees(JeuPictures set) { return set != nullptr ? HandleData<EntreePicture>(set) : nullptr; }

// One pass keeps both the first entry of the id and the last one made for the scale. With entries
// (131, 1), (131, 2), (131, 2), scale 2 gives index 2, while scale 3 falls back to index 0.
int32_t IndexDans(JeuPictures set, int16_t id, int16_t scale) {
  int32_t premier = -1, dernier = -1;
  EntreePicture* e = Entrees(set);
  for (int32_t i = 0; i < NbEntrees(set); i++) {
    if (e[i].id != id) continue;
    if (premier < 0) premier = i;
    if (e[i].scale == scale) dernier = i;
  }
  return dernier >= 0 ? dernier : premier;
}

// Keeps one entry per id: the one found for scale 1 is replaced, else the entry is appended.
JeuPictures AjouteEntree(JeuPictures set, const EntreePicture& entree) {
  // The set may be created here, so the caller has to keep the returned handle in place of the one
  // it passed.
  if (set == nullptr) set = IxelNewHandle(0, FourCC("extr"));
  if (set == nullptr) return nullptr;
  // Asking for scale 1 still finds an entry of another scale through the fallback in IndexDans. A
  // 131 stored at scale 2 is therefore replaced by a later 131 of scale 1 rather than doubled.
  int32_t i = IndexDans(set, entree.id, 1);
  if (i >= 0) {
    EntreePicture* e = Entrees(set);
    // The entry owns its saved image, which would be lost once the record is overwritten.
    if (e[i].image != nullptr) IxelDisposeHandle(e[i].image);
    e[i] = entree;
    return set;
  }
  // A failed append leaves the new image without an owner, so it is released here; the set itself
  // is returned as it was.
  if (IxelPtrAndHand(&entree, set, sizeof entree) != noErr && entree.image != nullptr)
    IxelDisposeHandle(entree.image);
  return set;
}

// An opaque white alpha offscreen of the bounds (moved to the origin).
PortRecord* OffscreenBlanc(const Rect* bounds) {
  // Once moved to the origin, right and bottom are the width and height: left 20 and right 84
  // become 0 and 64. The test below can then refuse empty and oversized images with these two
  // fields.
  Rect r = *bounds;
  OffsetRect(&r, static_cast<int16_t>(-r.left), static_cast<int16_t>(-r.top));
  if (r.right <= 0 || r.bottom <= 0 || r.right > kMaxOutsideOffscreenSide ||
      r.bottom > kMaxOutsideOffscreenSide)
    return nullptr;
  PortRecord* p = NewAlphaOffscreen(&r);
  // White matters here: it is the colour ImageFichier turns transparent when no mask is used, so
  // areas the picture leaves unpainted drop out.
  if (p != nullptr) FillRectColorAlpha(p, &r, 255, 255, 255, 100);
  return p;
}

// Draws the file's image into a new opaque white offscreen; its kind and bounds.
PortRecord* DessineFichier(const std::string& nom, const std::string& ext, Rect* bounds) {
  GrafPtr garde = nullptr;
  // The current port is saved because drawing into p changes it; the SetPort at the end puts it
  // back for both formats.
  GetPort(&garde);
  PortRecord* p = nullptr;
  if (ext == "pct") {
    PicHandle pic = ChargeFichierPictureSet(nom.c_str());
    // Leaving here needs no SetPort, as the current port has not been changed yet.
    if (pic == nullptr) return nullptr;
    GetPictureFrame(pic, bounds);
    p = OffscreenBlanc(bounds);
    if (p != nullptr) {
      SetPort(p);
      Rect r = *bounds;
      // The picture's frame need not start at 0, so it is moved to the origin to coincide with the
      // offscreen made from the same bounds.
      OffsetRect(&r, static_cast<int16_t>(-r.left), static_cast<int16_t>(-r.top));
      DrawPicture(pic, &r);
    }
    KillPicture(pic);
  } else {
    Handle bmp = ReadFileToHandle(nom.c_str());
    // The size is read from the BMP data first, because the offscreen has to exist before the
    // image can be drawn into it.
    if (bmp != nullptr && GetTailleBMP(bmp, bounds, nullptr)) {
      p = OffscreenBlanc(bounds);
      char erreur[kTailleErreurBMP];
      if (p != nullptr) {
        SetPort(p);
        // A BMP that fails while being drawn gives null, not a half-filled image.
        if (!DessineBMPHandle(bmp, bounds, 0, erreur, true)) {
          DisposePort(p);
          p = nullptr;
        }
      }
    }
    if (bmp != nullptr) IxelDisposeHandle(bmp);
  }
  SetPort(garde);
  return p;
}

// The image of one numbered file, null when it cannot be read.
PortRecord* ImageFichier(const char* nom, int16_t id, const std::string& ext, Rect* bounds) {
  // A PNG is returned as loaded: neither a mask file nor the white key is applied to it.
  if (ext == "png") {
    if (!IsPNGFile(nom)) return nullptr;
    PortRecord* p = LoadImageFileOffscreen(nom);
    if (p != nullptr) GetPortBoundsRect(p, bounds);
    return p;
  }
  PortRecord* p = DessineFichier(nom, ext, bounds);
  if (p == nullptr) return nullptr;
  char masque[32];
  // The mask is looked for in the current folder, so the caller must already be in the picture's
  // folder. Picture 131 with extension bmp looks for "131mask.bmp"; the scale is not part of that
  // name, so "131x2.bmp" looks for the same mask.
  std::snprintf(masque, sizeof masque, "%dmask.%s", id, ext.c_str());
  Rect bm;
  // bm is filled when the mask loads, and the condition below tests m before reading it.
  PortRecord* m = FileExists(masque) ? DessineFichier(masque, ext, &bm) : nullptr;
  // The mask counts when its width and height equal the picture's; otherwise it is dropped and
  // white becomes the transparent colour.
  if (m != nullptr && bm.right - bm.left == bounds->right - bounds->left &&
      bm.bottom - bm.top == bounds->bottom - bounds->top) {
    // Black in the mask is opaque, white transparent.
    AlphaFromLuminance(m);
    InvertAlphaChannel(m);
    // The picture is laid into the mask offscreen, which already carries the alpha. That offscreen
    // becomes the result, which is why p is the one disposed.
    CompositeOffscreen(p, m, 0, 0, kCompositeColour);
    DisposePort(p);
    p = m;
  } else {
    if (m != nullptr) DisposePort(m);
    // The key goes by colour alone, so white inside the drawing becomes transparent as well as the
    // white around it. A picture that needs solid white needs a mask.
    SetTransparentColor(p, "FFFFFF");
  }
  return p;
}

// Takes what follows the last dot in lower case, so "131.BMP" gives "bmp" and matches the loader's
// comparisons. A name without a dot gives an empty string, which matches no format.
std::string Extension(const char* nom) {
  const char* point = std::strrchr(nom, '.');
  std::string ext = point != nullptr ? point + 1 : "";
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The leading number of a picture file name and its scale ("%hdx%hd", else "%hd").
bool LitNomPicture(const char* nom, int16_t* id, int16_t* scale) {
  *scale = 1;
  // "131x2.png" reads two fields, id 131 and scale 2. A name such as "12box.png" also holds an 'x'
  // but stops after the 12, so one field is read and the scale is 1.
  int lu = std::strchr(nom, 'x') != nullptr ? std::sscanf(nom, "%hdx%hd", id, scale)
                                            : std::sscanf(nom, "%hd", id);
  if (lu < 1) return false;
  if (lu < 2) *scale = 1;
  return true;
}

// Collects the names of the current folder, sub-folders or plain files, before the caller handles
// them. ListeDossiersPictures changes folder while going through the result, so the search has to
// be finished and closed by then.
std::vector<std::string> FichiersDossier(bool dossiers) {
  std::vector<std::string> noms;
  FindFileRec rec{};
  rec.recordSize = sizeof rec;
  rec.attributeMask = dossiers ? kFindAttrFolder : 0;
  if (IxelFindFirstFile("*", &rec)) {
    do {
      bool estDossier = rec.attribute == kFindAttrFolder;
      // Skipping names that begin with a dot leaves out "." and ".." as well as hidden files.
      if (estDossier == dossiers && rec.name[0] != '.') noms.push_back(rec.name);
    } while (IxelFindNextFile(&rec));
    IxelFindClose(&rec);
  }
  return noms;
}

// Picture backgrounds need the preference and both faces, 129 normal and 130 pressed; with one
// missing, buttons are drawn by DessineBoutonIcone. The hover faces 131 and 132 are optional and
// tested one by one.
void EtatDuJeu() {
  gFondsDisponibles = UtiliseFondJeuIcone() && IndexDans(gJeu, 129, 1) >= 0 && IndexDans(gJeu, 130, 1) >= 0;
  gSurvolNormal = IndexDans(gJeu, 131, 1) >= 0 ? 131 : 0;
  gSurvolPresse = IndexDans(gJeu, 132, 1) >= 0 ? 132 : 0;
}

// The images go first, because the entries that point to them live in the set's own handle.
void LibereJeu(JeuPictures set) {
  EntreePicture* e = Entrees(set);
  for (int32_t i = 0; i < NbEntrees(set); i++)
    if (e[i].image != nullptr) IxelDisposeHandle(e[i].image);
  if (set != nullptr) IxelDisposeHandle(set);
}

// Adds picture id from its 'cicn' icon; the entry's index, or -1.
int32_t AjouteDepuisCicn(int16_t id) {
  CIconHandle icone = GetCIcon(id);
  if (icone == nullptr) {
    IxelDebugTrace("Icon #%d not found", id);
    return -1;
  }
  Rect bounds = (*icone)->bounds;
  OffsetRect(&bounds, static_cast<int16_t>(-bounds.left), static_cast<int16_t>(-bounds.top));
  PortRecord* p = bounds.right > 0 && bounds.bottom > 0 ? NewAlphaOffscreen(&bounds) : nullptr;
  int32_t index = -1;
  if (p != nullptr) {
    // This near-black marks the pixels the icon leaves untouched; after plotting, the same colour
    // written as hex, "030405", is made transparent. Both values have to change together.
    FillRectColorAlpha(p, &bounds, 3, 4, 5, 100);
    GrafPtr garde = nullptr;
    GetPort(&garde);
    // PlotCIcon draws in the current port, so the offscreen is made current around the call and
    // the caller's port put back at once.
    SetPort(p);
    PlotCIcon(&bounds, icone);
    SetPort(garde);
    SetTransparentColor(p, "030405");
    // The entry has scale 0, so a request for scale 1 or 2 reaches it through the fallback of
    // IndexDans. Later draws of the id then find it in the set and do not convert the icon again.
    EntreePicture e{id, 0, bounds, kPictureCicn, SaveOffscreenToHandle(p, 1)};
    DisposePort(p);
    if (e.image != nullptr) {
      if (gJeu == nullptr) gJeu = IxelNewHandle(0, FourCC("extr"));
      // An append lands at the end, so the new index is the count less one. If it fails, the saved
      // image has no owner and is released.
      if (gJeu != nullptr && IxelPtrAndHand(&e, gJeu, sizeof e) == noErr)
        index = NbEntrees(gJeu) - 1;
      else
        IxelDisposeHandle(e.image);
    }
  }
  DisposeCIcon(icone);
  return index;
}

}  // namespace

// Least form: a file is a picture when its frame is not empty (no PICT parse check).
PicHandle ChargeFichierPicture(const char* path) {
  // Returns a handle the caller has to release with KillPicture, as DessineFichier does.
  Handle h = path != nullptr ? ReadFileToHandle(path) : nullptr;
  if (h == nullptr) return nullptr;
  int32_t n = IxelGetHandleSize(h);
  // Such a file is handed over as read, without a copy, so h must not be released on this path.
  if (n >= 4 && std::memcmp(*h, "FPCT", 4) == 0) return h;
  PicHandle pic = nullptr;
  // A PICT file starts with a 512-byte header that is not part of the picture. A file of 2000
  // bytes gives a picture of 1488; one of 512 bytes or fewer gives null.
  if (n > 512) {
    pic = IxelNewHandle(n - 512, FourCC("T278"));
    if (pic != nullptr) std::memcpy(*pic, *h + 512, static_cast<size_t>(n - 512));
    Rect frame{0, 0, 0, 0};
    if (pic != nullptr) GetPictureFrame(pic, &frame);
    // Data that is no picture tends to show as an empty or inverted frame, so it is refused here
    // before a caller sizes an offscreen from it.
    if (pic != nullptr && (frame.right <= frame.left || frame.bottom <= frame.top)) {
      IxelDisposeHandle(pic);
      pic = nullptr;
    }
  }
  // The picture is a separate copy by now, so the file's bytes can go whether or not it was
  // accepted.
  IxelDisposeHandle(h);
  return pic;
}

PicHandle ChargeFichierPictureSet(const char* path) { return ChargeFichierPicture(path); }

// Several files may carry the same id; AjouteEntree lets the last one listed win, here and across
// successive folders. The set may be null on entry and created on the way, so callers have to keep
// the result.
JeuPictures ChargeDossierPictures(const char* folder, JeuPictures set, bool others,
                                  bool backgrounds) {
  if (folder == nullptr || folder[0] == 0) return set;
  PushPath("ChargeDossierPictures");
  // A folder that cannot be entered leaves the set as it was, and PopPath still runs to match the
  // PushPath above.
  if (ChangeToFolderPath(folder)) {
    for (const std::string& nom : FichiersDossier(false)) {
      int16_t id = 0, scale = 1;
      if (!LitNomPicture(nom.c_str(), &id, &scale) || id <= 0) continue;
      // With backgrounds off and others on, 130 is skipped and 200 is loaded; with the flags
      // swapped it is the reverse.
      bool fond = id >= 129 && id <= 132;
      if ((fond && !backgrounds) || (!fond && !others)) continue;
      std::string ext = Extension(nom.c_str());
      int32_t format = ext == "pct" ? kPicturePICT : ext == "bmp" ? kPictureBMP : ext == "png" ? kPicturePNG : -1;
      // "131mask.bmp" also begins with 131 and would replace the real picture, so mask files are
      // passed over; ImageFichier reads them along with their picture.
      if (format < 0 || (format != kPicturePNG && nom.find("mask") != std::string::npos)) continue;
      Rect bounds{0, 0, 0, 0};
      PortRecord* p = ImageFichier(nom.c_str(), id, ext, &bounds);
      if (p == nullptr) continue;
      if (scale > 1) {
        // Scaling returns a new offscreen, so the old one is disposed and the bounds are read
        // again: the entry has to describe the image that is saved.
        PortRecord* s = ChangeOffscreenScale(p, scale);
        DisposePort(p);
        p = s;
        if (p == nullptr) continue;
        GetPortBoundsRect(p, &bounds);
      }
      // The set keeps the saved form, not the offscreen, which is why p is disposed right after.
      EntreePicture e{id, scale, bounds, format, SaveOffscreenToHandle(p, 1)};
      DisposePort(p);
      if (e.image != nullptr) set = AjouteEntree(set, e);
    }
  }
  PopPath("ChargeDossierPictures");
  return set;
}

// Loads in layers, and a later layer replaces an earlier picture of the same id: "Common" first,
// then the icon set, then the background set. The caller owns the result.
JeuPictures ChargeJeuPictures(const char* iconSet, const char* backgroundSet) {
  JeuPictures set = nullptr;
  PushPath("ChargeJeuPictures");
  // "Common" is a name relative to the install's icons folder, so it has to be loaded between
  // PushPath and PopPath, while that folder is current.
  if (VaDossierIcones() == noErr) set = ChargeDossierPictures("Common", set, true, false);
  PopPath("ChargeJeuPictures");
  if (set == nullptr) set = IxelNewHandle(0, FourCC("jeui"));
  // The icon set's own 129 to 132 count when no background set is named. Otherwise the faces come
  // from the background set alone, so the two styles do not mix: if that set lacks 132, the icon
  // set's 132 is not used.
  bool sansFond = backgroundSet == nullptr || backgroundSet[0] == 0;
  set = ChargeDossierPictures(iconSet, set, true, sansFond);
  set = ChargeDossierPictures(backgroundSet, set, false, true);
  return set;
}

void RechargePictures() {
  // Releasing first leaves gJeu null, so the previous set returned by InstallePictures is null and
  // can be ignored.
  LiberePictures();
  InstallePictures(ChargeJeuPictures(PathJeuIcones(), PathJeuIconesFond()));
}

void RechargeJeuPictures() { RechargePictures(); }

// The caller becomes the owner of the returned set and has to release it. EtatDuJeu reads gJeu, so
// it runs after the assignment.
JeuPictures InstallePictures(JeuPictures set) {
  JeuPictures ancien = gJeu;
  gJeu = set;
  EtatDuJeu();
  return ancien;
}

void LiberePictures() {
  LibereJeu(gJeu);
  gJeu = nullptr;
  // Run on the now empty set, this clears the flags so that buttons stop asking for faces that are
  // gone.
  EtatDuJeu();
}

int32_t NbPictures() { return NbEntrees(gJeu); }

// An index out of range gives 0, an id the folder loader refuses, so 0 can stand for none.
int16_t GetIdPicture(int32_t n) { return n >= 0 && n < NbEntrees(gJeu) ? Entrees(gJeu)[n].id : 0; }

int32_t IndexPicture(int16_t id, int16_t scale) { return IndexDans(gJeu, id, scale); }

JeuPictures GetJeuPictures() { return gJeu; }

bool FondsBoutonsDisponibles() { return gFondsDisponibles; }

Handle ListeDossiersPictures(int16_t kind) {
  Handle liste = IxelNewHandle(0, FourCC("lsic"));
  if (liste == nullptr) return nullptr;
  for (int racine = 0; racine < 2; racine++) {
    PushPath("ListeDossiersPictures");
    OSErr err = racine == 0 ? VaDossierIcones() : VaDossierIconesUtilisateur();
    char base[kIxelPathBufferSize] = "";
    // The path of the root is kept because the loop below enters its sub-folders and has to come
    // back after each one.
    if (err == noErr) GetCurrentFolderPath(base);
    std::vector<std::string> dossiers = err == noErr ? FichiersDossier(true) : std::vector<std::string>();
    for (const std::string& d : dossiers) {
      // "Common" is loaded into every set by ChargeJeuPictures, so it is not offered as a choice.
      if (d == "Common" || !ChangeToFolderPath(d.c_str())) continue;
      bool fonds = false, autres = false;
      for (const std::string& f : FichiersDossier(false)) {
        int16_t n = 0;
        if (std::sscanf(f.c_str(), "%hd", &n) != 1 || n <= 0) continue;
        (n >= 129 && n <= 132 ? fonds : autres) = true;
        // Once both kinds have been seen the remaining files cannot change the answer.
        if (fonds && autres) break;
      }
      // The folder names are relative to the root, so this return comes before the kind test,
      // whose continue would otherwise skip it.
      ChangeToFolderPath(base);
      if (!(kind == 1 ? fonds : autres)) continue;
      // The separator is added when the root lacks one: "/a/Icons" and "Blue" give
      // "/a/Icons/Blue/".
      std::string chemin = std::string(base) + (base[0] && base[std::strlen(base) - 1] == '/' ? "" : "/") + d + "/";
      Ptr texte = IxelNewPtr(static_cast<int32_t>(chemin.size() + 1), FourCC("lsic"));
      if (texte == nullptr) continue;
      std::memcpy(texte, chemin.c_str(), chemin.size() + 1);
      // The list receives the pointer, not the text, and owns the block from then on;
      // LibereListeDossiers releases it. If the append fails the block is released here.
      if (IxelPtrAndHand(&texte, liste, sizeof texte) != noErr) IxelDisposePtr(texte);
    }
    PopPath("ListeDossiersPictures");
  }
  return liste;
}

int32_t NbDossiersListe(Handle list) {
  return list != nullptr ? IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(Ptr)) : 0;
}

const char* GetDossierListe(Handle list, int32_t n) {
  return n >= 0 && n < NbDossiersListe(list) ? HandleData<Ptr>(list)[n] : nullptr;
}

void LibereListeDossiers(Handle list) {
  // The strings are released while the list that holds their pointers still exists.
  for (int32_t i = 0; i < NbDossiersListe(list); i++) IxelDisposePtr(HandleData<Ptr>(list)[i]);
  if (list != nullptr) IxelDisposeHandle(list);
}

void DessinePictureOpacite(const Rect* r, int16_t id, bool inRect, int16_t opacity,
                           int16_t saturation) {
  if (r == nullptr) return;
  // The scale comes from the port being drawn into, so the same id can pick different entries in
  // different windows.
  int16_t scale = GetWindowScale(CurrentPort());
  int32_t i = IndexDans(gJeu, id, scale);
  if (i < 0) i = AjouteDepuisCicn(id);
  if (i < 0) {
    // A picture found neither in the set nor as an icon shows as a painted rectangle, which makes
    // the gap visible.
    PaintRect(r);
    return;
  }
  // The record is copied, so nothing below depends on a pointer into the set's handle.
  EntreePicture e = Entrees(gJeu)[i];
  Rect dest = *r;
  // Without inRect the picture keeps its own size and r gives just the top-left corner. A 48 x 48
  // picture with r at left 10, top 20 covers 10 to 58 across and 20 to 68 down, whatever r's right
  // and bottom are.
  if (!inRect) {
    dest = e.bounds;
    OffsetRect(&dest, static_cast<int16_t>(r->left - dest.left), static_cast<int16_t>(r->top - dest.top));
  }
  // Loading makes an offscreen for this draw, so the opacity and saturation changes below do not
  // alter the stored picture.
  PortRecord* p = LoadOffscreenFromHandle(e.image);
  if (p == nullptr) return;
  if (opacity != 100) ScaleAlphaChannel(p, opacity);
  // 100 means unchanged and becomes an adjustment of 0; a saturation of 60 becomes -40.
  if (saturation != 100) AdjustBrightnessContrastSaturation(p, 0, 0, static_cast<float>(saturation - 100));
  RGBColor fore, back;
  GetForeColor(&fore);
  GetBackColor(&back);
  // CopyBits tints its result with the port's fore and back colours, so black and white are set
  // for the copy and the caller's colours put back after it.
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
  Rect source;
  GetPortBoundsRect(p, &source);
  CopyBitsAlpha(p, &source, &dest, 1);
  RGBForeColor(&fore);
  RGBBackColor(&back);
  DisposePort(p);
}

void DessinePicture(const Rect* r, int16_t id, bool inRect) {
  DessinePictureOpacite(r, id, inRect, 100, 100);
}

void DessineFondBouton(const Rect* r, bool pressed) {
  if (r == nullptr) return;
  // The face is drawn with dark mode off. The call returns the previous state, which the last line
  // restores, so a return added in between would have to restore it too.
  uint16_t sombre = SetDarkModeActive(0);
  int16_t id = pressed ? 130 : 129;
  // While a control is redrawn for hovering, the hover faces take over. A set without them gives
  // id 0, and the button is then drawn by DessineBoutonIcone.
  if (gFondsDisponibles && IsRedessinSurvolControle()) id = pressed ? gSurvolPresse : gSurvolNormal;
  if (gFondsDisponibles && id != 0)
    DessinePicture(r, id, true);
  else
    DessineBoutonIcone(r, pressed);
  SetDarkModeActive(sombre);
}

void DessineBouton(const Rect* r, int16_t icon, bool pressed, bool enabled) {
  if (r == nullptr) return;
  IxelDrawLogAppend("DessineBouton %d at %d %d %d %d", icon, r->left, r->top, r->right, r->bottom);
  DessineFondBouton(r, pressed);
  // An icon of 0 or less leaves the bare face.
  if (icon > 0) DessinePicture(r, icon, true);
  // A disabled button is drawn in full and then covered by a light grey veil at 70 percent
  // opacity, so it has to come after the icon.
  if (!enabled) {
    Rect t = *r;
    OffsetRect(&t, static_cast<int16_t>(-t.left), static_cast<int16_t>(-t.top));
    PortRecord* voile = t.right > 0 && t.bottom > 0 ? NewAlphaOffscreen(&t) : nullptr;
    if (voile != nullptr) {
      FillRectColorAlpha(voile, &t, 240, 240, 240, 70);
      CopyBitsAlpha(voile, &t, r, 1);
      DisposePort(voile);
    }
  }
}

void DessineBoutonIconeId(int16_t id, int16_t x, int16_t y) {
  CIconHandle icon = GetCIcon(id);
  if (icon == nullptr) return;
  // The bounds are copied because they live in the icon, which is disposed on the next line.
  const Rect b = (*icon)->bounds;
  DisposeCIcon(icon);
  // Rect fields run top, left, bottom, right. An icon 32 wide and 24 high at x 10, y 20 gives {20,
  // 10, 44, 42}.
  const Rect r{y, x, static_cast<int16_t>(y + (b.bottom - b.top)), static_cast<int16_t>(x + (b.right - b.left))};
  DessineFondBouton(&r, false);
  DessinePicture(&r, id, true);
}

void DessineIcone32(int16_t id, int16_t x, int16_t y) {
  Rect r{y, x, static_cast<int16_t>(y + 32), static_cast<int16_t>(x + 32)};
  // With inRect false a picture of another size is drawn at that size from the corner;
  // DessinePicture32 fits it to the 32 x 32 square instead.
  DessinePicture(&r, id, false);
}

void DessineIcone32Grise(int16_t id, int16_t x, int16_t y, bool faded) {
  Rect r{y, x, static_cast<int16_t>(y + 32), static_cast<int16_t>(x + 32)};
  DessinePictureOpacite(&r, id, false, faded ? 50 : 100, 100);
}

void DessinePicture32(int16_t id, int16_t x, int16_t y) {
  Rect r{y, x, static_cast<int16_t>(y + 32), static_cast<int16_t>(x + 32)};
  DessinePicture(&r, id, true);
}

void AjouteMenuIconePicture(MenuRecord* menu, int16_t item, int16_t id) {
  if (menu == nullptr) return;
  // Menu icon numbers count from resource id 256, so id 300 is stored as 44. The cast keeps one
  // byte, so ids from 256 to 511 are the ones that fit.
  SetItemIcon(menu, item, static_cast<uint8_t>(id - 256));
  int32_t i = IndexDans(gJeu, id, 1);
  // Without a picture in the set the item simply keeps the icon number set above.
  if (i < 0) return;
  PortRecord* p = LoadOffscreenFromHandle(Entrees(gJeu)[i].image);
  if (p == nullptr) return;
  SetItemOffscreen(menu, item, p);
  DisposePort(p);
}

PortRecord* NouvelOffscreenPastille(int16_t size, const RGBColor* colour) {
  if (size <= 0 || colour == nullptr) return nullptr;
  PortRecord* p = NewOffscreenPortDisplayScale(size, size, 32);
  if (p == nullptr) return nullptr;
  Rect r{0, 0, size, size};
  // Alpha 0 over the whole square leaves the corners outside the disc transparent. The caller has
  // to dispose the offscreen returned.
  FillRectColorAlpha(p, &r, 0, 0, 0, 0);
  // Distances are taken from pixel centres, which keeps the disc symmetrical for odd and even
  // sizes. For size 4, c is 2: pixel (0, 0) gives 2.25 + 2.25 = 4.5, over 4, and stays out; pixel
  // (1, 0) gives 0.25 + 2.25 = 2.5 and is painted.
  double c = size / 2.0;
  for (int16_t y = 0; y < size; y++)
    for (int16_t x = 0; x < size; x++)
      if ((x + 0.5 - c) * (x + 0.5 - c) + (y + 0.5 - c) * (y + 0.5 - c) <= c * c)
        SetPortPixel(p, x, y, colour->red >> 8, colour->green >> 8, colour->blue >> 8, 255);
  return p;
}

void DessineImageIndexee(int16_t width, int16_t height, const uint8_t* palette,
                         const uint8_t* pixels, const Rect* r, int16_t opacity) {
  if (width <= 0 || height <= 0 || palette == nullptr || pixels == nullptr || r == nullptr) return;
  Rect t{0, 0, height, width};
  PortRecord* p = NewAlphaOffscreen(&t);
  if (p == nullptr) return;
  // Opacity is a percentage while pixel alpha runs to 255: 50 gives 127 after integer division.
  int16_t alpha = static_cast<int16_t>(opacity * 255 / 100);
  // Snaps values near the ends to pure black or white: 1 becomes 0, 254 becomes 255, and 128
  // stays.
  auto borne = [](uint8_t v) { return v < 2 ? 0 : v > 253 ? 255 : v; };
  for (int16_t y = 0; y < height; y++)
    for (int16_t x = 0; x < width; x++) {
      // Palette entries are 4 bytes apart, so index 3 starts at byte 12. Pixels are one byte each,
      // row after row without padding.
      const uint8_t* c = palette + 4 * pixels[y * width + x];
      // An entry with its three colours at 254 or 255 counts as background and becomes fully
      // transparent, whatever the opacity.
      if (c[0] > 253 && c[1] > 253 && c[2] > 253)
        SetPortPixel(p, x, y, 255, 255, 255, 0);
      else
        SetPortPixel(p, x, y, borne(c[0]), borne(c[1]), borne(c[2]), alpha);
    }
  RGBColor fore, back;
  GetForeColor(&fore);
  GetBackColor(&back);
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
  CopyBitsAlpha(p, &t, r, 1);
  RGBForeColor(&fore);
  RGBBackColor(&back);
  DisposePort(p);
}

void DessineImageIndexeeAssombrie(int16_t width, int16_t height, const uint8_t* palette,
                                  const uint8_t* pixels, const Rect* r) {
  if (palette == nullptr) return;
  uint8_t sombre[256 * 4];
  // The caller's palette stays intact, as the darkening works on a copy; it has to supply the full
  // 1024 bytes.
  std::memcpy(sombre, palette, sizeof sombre);
  for (int i = 1; i < 256; i++) {
    uint8_t* c = sombre + 4 * i;
    // Unfilled entries are left alone, and so are near-white ones, which must stay near-white for
    // DessineImageIndexee to treat them as transparent.
    if (c[3] == 0 || (c[0] >= 254 && c[1] >= 254 && c[2] >= 254)) continue;
    // Red and green fall to 60 percent while blue rises by 20: (200, 100, 50) becomes (120, 60,
    // 60).
    c[0] = static_cast<uint8_t>(c[0] * 0.6);
    c[1] = static_cast<uint8_t>(c[1] * 0.6);
    double b = c[2] * 1.2;
    // Blue is capped to stay within a byte: 230 would give 276 and becomes 253, which is also
    // below the point where borne snaps to 255.
    c[2] = static_cast<uint8_t>(b > 253 ? 253 : b);
  }
  DessineImageIndexee(width, height, sombre, pixels, r, 50);
}

namespace {

// Draws the offscreen into r of the current port through a grey mask of 65535 - level.
void CopieTranslucide(PortRecord* image, const Rect* r, uint16_t level) {
  Rect t;
  GetPortBoundsRect(image, &t);
  // The mask takes the image's scale so that the two match pixel for pixel.
  PortRecord* masque = NewOffscreenPort(static_cast<int16_t>(t.right - t.left),
                                        static_cast<int16_t>(t.bottom - t.top), 32, image->scale);
  if (masque == nullptr) return;
  // Turns the 16-bit level into a grey byte: 65535 gives 0 and 32768 gives 127. In a QuickDraw
  // deep mask black lets the source through, so a higher level shows more of the image.
  int g = (65535 - level) >> 8;
  Rect m;
  GetPortBoundsRect(masque, &m);
  FillRectColorAlpha(masque, &m, g, g, g, 100);
  PortRecord* courant = CurrentPort();
  if (courant != nullptr)
    CopyDeepMask(GetPortBitMapForCopyBits(image), GetPortBitMapForCopyBits(masque),
                 GetPortBitMapForCopyBits(courant), &t, &m, r, kCopyMode, nullptr);
  DisposePort(masque);
}

// An offscreen of r's size made current for drawing at r's coordinates; null when none.
PortRecord* OffscreenDeDessin(const Rect* r, GrafPtr* garde) {
  int16_t w = static_cast<int16_t>(r->right - r->left), h = static_cast<int16_t>(r->bottom - r->top);
  if (w <= 0 || h <= 0) return nullptr;
  PortRecord* p = NewOffscreenPortDisplayScale(w, h, 32);
  if (p == nullptr) return nullptr;
  // garde is written and the port switched on success alone; after a null result there is nothing
  // to undo and FinDessin must not be called.
  GetPort(garde);
  SetPort(p);
  // Moving the origin lets the usual drawing code work with r unchanged: with r at left 100, top
  // 50, that point lands on the offscreen's first pixel.
  SetOrigin(r->left, r->top);
  return p;
}

void FinDessin(GrafPtr garde) {
  // The origin is reset while the offscreen is still current; after SetPort the call would shift
  // the caller's port instead.
  SetOrigin(0, 0);
  SetPort(garde);
}

// Black, alpha opacity x value / 100, blurred and laid with its alpha at (h, v).
void DessineMasqueFlou(const std::vector<uint8_t>& valeurs, int16_t w, int16_t h, int16_t blur,
                       int16_t opacity, int16_t x, int16_t y) {
  // valeurs holds w x h bytes, row by row. A value of 255 with opacity 60 gives alpha 153.
  Rect t{0, 0, h, w};
  PortRecord* p = NewAlphaOffscreen(&t);
  if (p == nullptr) return;
  for (int16_t v = 0; v < h; v++)
    for (int16_t u = 0; u < w; u++)
      SetPortPixel(p, u, v, 0, 0, 0, static_cast<int16_t>(opacity * valeurs[v * w + u] / 100));
  // The radius grows by one for each 40 units of blur, from a least value of 1: blur 0 gives 1 and
  // blur 100 gives 3.
  BlurAlphaChannel(p, static_cast<int16_t>(blur / 40 + 1), 0);
  Rect d = t;
  OffsetRect(&d, x, y);
  CopyBitsAlpha(p, &t, &d, 1);
  DisposePort(p);
}

}  // namespace

void DessineBoutonTranslucide(const Rect* r, int16_t icon, bool pressed, bool enabled,
                              uint16_t level) {
  if (r == nullptr) return;
  if (level == 0) {
    DessineBouton(r, icon, pressed, enabled);
    return;
  }
  GrafPtr garde = nullptr;
  PortRecord* p = OffscreenDeDessin(r, &garde);
  if (p == nullptr) return;
  DessineFondBouton(r, pressed);
  if (icon > 0) DessinePicture(r, icon, true);
  if (!enabled) GriseRect(r);
  // The caller's port has to be back before the copy, because CopieTranslucide draws into
  // whichever port is current.
  FinDessin(garde);
  CopieTranslucide(p, r, level);
  DisposePort(p);
}

void DessineFondTranslucide(const Rect* r, uint16_t level) {
  if (r == nullptr || r->right <= r->left || r->bottom <= r->top) return;
  if (level == 0) {
    DessinePlacard(r);
    return;
  }
  GrafPtr garde = nullptr;
  PortRecord* p = OffscreenDeDessin(r, &garde);
  if (p == nullptr) return;
  DessinePlacard(r);
  // As with the button, the panel is finished in the offscreen and the caller's port restored
  // before the translucent copy.
  FinDessin(garde);
  CopieTranslucide(p, r, level);
  DisposePort(p);
}

void OmbreRect(const Rect* r, int16_t x, int16_t y, int16_t blur, int16_t opacity) {
  if (r == nullptr) return;
  int32_t w = r->right - r->left, h = r->bottom - r->top;
  // The size is computed in 32 bits and limited to 4096 before it is narrowed to 16, which also
  // bounds the memory taken by the mask.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return;
  // A one-pixel empty margin on each side gives the blur somewhere to spread: 10 x 5 becomes a 12
  // x 7 mask. The -1 in the position passed below cancels that margin.
  int16_t W = static_cast<int16_t>(w + 2), H = static_cast<int16_t>(h + 2);
  std::vector<uint8_t> v(static_cast<size_t>(W) * H, 0);
  for (int32_t j = 1; j <= h; j++)
    for (int32_t i = 1; i <= w; i++) v[j * W + i] = 255;
  DessineMasqueFlou(v, W, H, blur, opacity, static_cast<int16_t>(x + r->left - 1),
                    static_cast<int16_t>(y + r->top - 1));
}

void OmbreMasque(const BitMap* bits, int16_t x, int16_t y, int16_t blur, int16_t opacity,
                 int16_t dx, int16_t dy) {
  if (bits == nullptr || bits->baseAddr == nullptr) return;
  const Rect& b = bits->bounds;
  int32_t w = b.right - b.left, h = b.bottom - b.top;
  // A row has to hold at least one bit for each pixel of the width, or the loop would read past
  // its end.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || bits->rowBytes * 8 < w) return;
  int16_t W = static_cast<int16_t>(w + 2), H = static_cast<int16_t>(h + 2);
  std::vector<uint8_t> v(static_cast<size_t>(W) * H, 0);
  const uint8_t* base = reinterpret_cast<const uint8_t*>(bits->baseAddr);
  // Bits run from the high end of each byte: column 10 is in byte 1 under mask 0x20. The result is
  // written one row and one column further in, to keep the empty margin.
  for (int32_t j = 0; j < h; j++)
    for (int32_t i = 0; i < w; i++)
      if (base[j * bits->rowBytes + i / 8] & (0x80 >> (i & 7))) v[(j + 1) * W + i + 1] = 255;
  // The shadow is placed by the bitmap's own corner plus both offsets, less the one-pixel margin.
  DessineMasqueFlou(v, W, H, blur, opacity, static_cast<int16_t>(x + dx + b.left - 1),
                    static_cast<int16_t>(y + dy + b.top - 1));
}
