/*
 * Keeps a score's graphic objects in one resizable handle of fixed-size records, where each record
 * owns its data handle and, for a picture once prepared, a decoded offscreen. The handle's size
 * gives the count and a missing handle means no objects, so additions go through Ajoute and the
 * last deletion disposes the list. Saving and loading run record by record through EcritObjet and
 * LitObjet, whose field order must stay identical. For display, PlaceObjetGraphiqueMiseEnPage
 * turns an object's frame into a layout item. The list may move whenever memory is allocated, so
 * record pointers are fetched again or the record is copied first.
 */
#include "engine/files/ObjetsGraphiquesPage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/files/ChainesFichier.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelOffscreenTransform.h"

#include "engine/drawing/ImagesAnciennes.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/stream/CodecTexteStyle.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Partition.h"
#include "engine/stream/ChampsFlux.h"
#include "engine/score/Document.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Turns tenths of a millimetre into pixels, the document's scale dividing the result. At a
// resolution of 72 and a scale of 1, 254 gives 254 * 0.3937 * 72 / 100 = 72.
int16_t VersPixels(DocumentPartition* doc, int16_t distance) {
  float echelle = GetEchelleDocument(doc);
  // A zero or negative scale would divide by zero or mirror the frame, so it counts as 1.
  if (echelle <= 0.0f) echelle = 1.0f;
  double px = distance * 0.39370078740157477 * GetZoomResolution() / (echelle * 100.0);
  return static_cast<int16_t>(std::lround(px));
}

constexpr int32_t kTaille = static_cast<int32_t>(sizeof(ObjetGraphiquePage));
// Highest count for which count * kTaille still fits the 32-bit size given to the allocator.
constexpr int32_t kMaxObjets = INT32_MAX / kTaille;
constexpr int32_t kOctetsMinObjet = 40;  // the fixed fields of the smallest stored object
// Written in place of a 16-bit count to announce that the real count follows as a long.
constexpr int16_t kEchappementCompte = 0x7FFF;
constexpr int32_t kVersionBloc = 1920;
constexpr int32_t kVersionRotation = 2336;
constexpr int32_t kVersionVue = 2368;
// Last version without a name: reader and writer both test for strictly above it, whereas the
// rotation and view versions are the first to hold their field.
constexpr int32_t kVersionNom = 2402;
constexpr int32_t kVersionOptionImage = 2403;
constexpr int32_t kVersionEpaisseurTexte = 39215;
constexpr uint8_t kHauteurSuitTexte = 0x80;
const char* const kLecteur = "ReadObjetsGraphiques";

// Points into a movable block: the result is good only until the next call that may allocate or
// resize.
ObjetGraphiquePage* Objets(PartitionHandle score) {
  return reinterpret_cast<ObjetGraphiquePage*>(*(*score)->graphicObjects);
}

// Appends a record to the score's list (made when missing); its index, -1 on failure.
int32_t Ajoute(PartitionHandle score, const ObjetGraphiquePage& o) {
  if (score == nullptr) return -1;
  if ((*score)->graphicObjects == nullptr) {
    (*score)->graphicObjects = IxelNewHandle(0, FourCC("objl"));
    if ((*score)->graphicObjects == nullptr) return -1;
  }
  // Taken before the append, so it is the index the new record will have.
  int32_t n = NbObjetsGraphiques(score);
  if (IxelPtrAndHand(&o, (*score)->graphicObjects, kTaille) != noErr) {
    // A list just made for this record is dropped again, keeping the rule that no objects means no
    // handle. The caller still owns the record's data after a failure.
    if (n == 0) (*score)->graphicObjects = IxelDisposeHandle((*score)->graphicObjects);
    return -1;
  }
  return n;
}

void LibereDonnees(ObjetGraphiquePage* o) {
  o->data = IxelDisposeHandle(o->data);
  LibereOffscreenObjetGraphique(o);
}

// Makes text data usable as a C string. Data already ending in zero is left alone, and an empty
// handle gains its single zero.
bool AjouteZeroFinal(Handle h) {
  int32_t n = IxelGetHandleSize(h);
  if (n > 0 && (*h)[n - 1] == 0) return true;
  const char zero = 0;
  return IxelPtrAndHand(&zero, h, 1) == noErr;
}

void EcritObjet(const ObjetGraphiquePage& o) {
  using enregistrements::EcritOctet;
  EcritOctet(o.kind);
  WriteLong(static_cast<int32_t>(o.linkedFileDate));
  WriteLong(o.folderId);
  WriteShort(o.volume);
  WriteString(o.folderPath);
  WriteString(o.filePath);
  Handle donnees = o.data;
  Handle adapte = nullptr;
  // The handle belongs to the score's own object, so a missing final zero is added there for good
  // and not just in the written bytes.
  if (o.kind == ObjetTexte && donnees != nullptr && GetWriteVersion() <= kVersionCourante &&
      AjouteZeroFinal(donnees) && IsStyledText(*donnees)) {
    // Line spacing alone is reset: resetting the font as well would drop every run's font.
    adapte = AdapteTexteStyleVersion(*donnees, 0x40, true);
    if (adapte != nullptr) donnees = adapte;
  }
  // Measured after the steps above, so the length covers an added zero or the adapted copy.
  int32_t n = donnees ? IxelGetHandleSize(donnees) : 0;
  WriteLong(n);
  if (n > 0) WriteBlock(*donnees, n);
  // Only the temporary copy goes; the object's own data stays with the score.
  IxelDisposeHandle(adapte);
  EcritOctet(o.pageMode);
  WriteShort(o.pageNumber);
  WriteRect(&o.frame);
  EcritOctet(o.anchors);
  EcritOctet(o.behindMusic);
  WriteTextStyle(&o.textStyle);
  EcritOctet(o.alignment);
  EcritOctet(o.pictureFormat);
  WriteShort(o.colour);
  WriteShort(o.thickness);
  WriteShort(o.excerptPage);
  EcritOctet(o.option);
  WriteShort(o.rotation);
  WriteLong(o.viewId);
  // Shifted by one so that the default view, -1, is stored as 0 and view 0 as 1; LitObjet takes
  // the one off again.
  WriteShort(static_cast<int16_t>(o.excerptView + 1));
  // Bit 0 is hidden in previews and bit 1 locked, so an object with both stores 3.
  EcritOctet((o.hiddenInPreviews ? 1 : 0) | (o.locked ? 2 : 0));
  if (GetWriteVersion() > kVersionNom) WriteString(o.name);
  // Twelve filler bytes that LitObjet skips; changing their number on one side would shift each
  // following object.
  WriteZeros(12);
}

// One object into o; false when its data cannot be read or allocated.
bool LitObjet(ObjetGraphiquePage* o) {
  using enregistrements::Octet;
  const int32_t v = GetReadVersion();
  o->kind = Octet();
  o->linkedFileDate = static_cast<uint32_t>(ReadLong());
  o->folderId = ReadLong();
  o->volume = ReadShort();
  ReadString(o->folderPath, sizeof o->folderPath);
  ReadString(o->filePath, sizeof o->filePath);
  int32_t n = ReadLong();
  // The limit stops one short of INT32_MAX because a text may still gain a final zero.
  if (!enregistrements::CompteAccepte(n, INT32_MAX - 1, 1, kLecteur)) return false;
  o->data = IxelNewHandle(n, FourCC("objd"));
  // From here on a false return can leave data allocated in o; ReadObjetsGraphiques disposes it.
  if (o->data == nullptr) return false;
  if (!ReadBlock(*o->data, n)) return enregistrements::CompteAccepte(-1, 0, 0, kLecteur);
  if (o->kind == ObjetTexte && !AjouteZeroFinal(o->data)) return false;
  o->pageMode = Octet();
  o->pageNumber = ReadShort();
  ReadRect(&o->frame);
  o->anchors = Octet();
  o->behindMusic = Octet();
  ReadTextStyle(&o->textStyle);
  o->alignment = Octet();
  o->pictureFormat = Octet();
  o->colour = ReadShort();
  o->thickness = ReadShort();
  o->excerptPage = ReadShort();
  o->option = Octet();
  // The field is present in older streams too and has to be read to keep the position, but its
  // value is ignored for texts up to this version.
  if (o->kind == ObjetTexte && v <= kVersionEpaisseurTexte) o->thickness = 0;
  if (o->kind == ObjetImage && v <= kVersionOptionImage) o->option = 0;
  // Older streams have no such field: nothing is consumed and the zero set by the caller stands.
  if (v >= kVersionRotation) o->rotation = ReadShort();
  if (v >= kVersionVue) o->viewId = ReadLong();
  o->excerptView = static_cast<int16_t>(ReadShort() - 1);
  uint8_t flags = Octet();
  o->hiddenInPreviews = flags & 1;
  o->locked = (flags >> 1) & 1;
  if (v > kVersionNom) ReadStringNormalisee(o->name, sizeof o->name);
  SkipBytes(12);
  if (v <= kVersionOptionImage && o->kind == ObjetImage && o->pictureFormat == 1)
    ConvertPictureFromOldFormat(o->data);
  // Texts from before rotation existed get a frame height that follows the text, and their bytes
  // are converted to UTF-8.
  if (v < kVersionRotation && o->kind == ObjetTexte) {
    o->textStyle.face = static_cast<uint8_t>(o->textStyle.face | kHauteurSuitTexte);
    int32_t longueur = IxelGetHandleSize(o->data);
    // A length of 1 is just the final zero, with nothing to convert.
    if (longueur > 1) {
      int32_t sortie = 0;
      char* utf8 = TextToUTF8(*o->data, 0, longueur, &sortie);
      // If the conversion or an allocation fails, the text keeps its original bytes and the object
      // still counts as read.
      Handle h = utf8 ? IxelNewHandle(sortie, FourCC("utf8")) : nullptr;
      if (h != nullptr) {
        std::memcpy(*h, utf8, static_cast<size_t>(sortie));
        // The old data is released only once its replacement is complete and terminated.
        if (AjouteZeroFinal(h)) {
          IxelDisposeHandle(o->data);
          o->data = h;
        } else {
          IxelDisposeHandle(h);
        }
      }
      if (utf8) ReleaseConvertedString(utf8);
    }
  }
  return true;
}

// Filters by the two low bits of the selection: 0 takes both kinds, 1 those behind the music, 2
// those in front, 3 none. Higher bits are ignored, so 5 acts as 1.
bool Selectionne(uint8_t selection, uint8_t pageFlag) {
  switch (selection & 3) {
    case 0: return true;
    case 1: return pageFlag != 0;
    case 2: return pageFlag == 0;
    default: return false;
  }
}
}  // namespace

int32_t NbObjetsGraphiques(PartitionHandle score) {
  if (score == nullptr || (*score)->graphicObjects == nullptr) return 0;
  return IxelGetHandleSize((*score)->graphicObjects) / kTaille;
}

ObjetGraphiquePage* GetObjetGraphique(PartitionHandle score, int32_t n) {
  if (n < 0 || n >= NbObjetsGraphiques(score)) return nullptr;
  return Objets(score) + n;
}

// Needed before a changed picture or rotation can show, since PrepareImageObjetGraphique leaves an
// existing offscreen as it is.
void LibereOffscreenObjetGraphique(ObjetGraphiquePage* objet) {
  if (objet != nullptr) LibereOffscreen(&objet->offscreen);
}

int32_t AjouteObjetGraphique(DocumentPartition* doc, int32_t kind) {
  if (doc == nullptr || doc->currentScore == nullptr) return -1;
  ObjetGraphiquePage o{};
  o.kind = kind;
  // One zero byte is an empty terminated text, so a new object has valid data from the start.
  o.data = IxelNewHandleClear(1, FourCC("dobl"));
  if (o.data == nullptr) return -1;
  o.frame = Rect{0, 100, 200, 300};
  o.textStyle.face = kHauteurSuitTexte;
  o.excerptView = -1;
  int32_t n = Ajoute(doc->currentScore, o);
  // Ajoute takes the handle over only when it succeeds.
  if (n < 0) IxelDisposeHandle(o.data);
  return n;
}

// The record is copied bit by bit, offscreen slot included, so after success the caller must
// release neither its data nor its offscreen. After a failure both are still the caller's.
int32_t AjouteCopieObjetGraphique(PartitionHandle score, const ObjetGraphiquePage* record) {
  return record ? Ajoute(score, *record) : -1;
}

int32_t DupliqueObjetGraphique(PartitionHandle score, int32_t n) {
  const ObjetGraphiquePage* source = GetObjetGraphique(score, n);
  if (source == nullptr) return -1;
  ObjetGraphiquePage copie = *source;
  // Two records sharing a bitmap would free it twice; the copy gets its own when its picture is
  // next prepared.
  copie.offscreen = nullptr;
  copie.data = source->data ? IxelHandToHand(source->data, FourCC("dpOL")) : nullptr;
  // An object without data may be duplicated; only a failed copy of existing data stops here.
  if (source->data != nullptr && copie.data == nullptr) return -1;
  // Frames are measured from the anchored edges, so a copy anchored right or bottom ends up 20
  // further from that edge, to the left or above.
  copie.frame.left = static_cast<int16_t>(copie.frame.left + 20);
  copie.frame.right = static_cast<int16_t>(copie.frame.right + 20);
  copie.frame.top = static_cast<int16_t>(copie.frame.top + 20);
  copie.frame.bottom = static_cast<int16_t>(copie.frame.bottom + 20);
  int32_t i = Ajoute(score, copie);
  if (i < 0) IxelDisposeHandle(copie.data);
  return i;
}

void SupprimeObjetGraphique(PartitionHandle score, int32_t n) {
  const int32_t count = NbObjetsGraphiques(score);
  if (n < 0 || n >= count) return;
  LibereDonnees(Objets(score) + n);
  // An emptied list is disposed, not kept at size zero.
  if (count == 1) {
    (*score)->graphicObjects = IxelDisposeHandle((*score)->graphicObjects);
    return;
  }
  ObjetGraphiquePage* o = Objets(score);
  // Closes the gap, the handles moving along with their records: with 5 objects and n = 1, three
  // records shift down. Indices above n held elsewhere then name the next object.
  std::memmove(o + n, o + n + 1, static_cast<size_t>(count - n - 1) * sizeof *o);
  IxelSetHandleSize((*score)->graphicObjects, (count - 1) * kTaille);
}

void LibereObjetsGraphiques(PartitionHandle score) {
  // From the last to the first, the list disposed once rather than shrunk each time.
  for (int32_t i = NbObjetsGraphiques(score) - 1; i >= 0; --i) LibereDonnees(Objets(score) + i);
  if (score != nullptr) (*score)->graphicObjects = IxelDisposeHandle((*score)->graphicObjects);
}

Handle DupliqueObjetsGraphiques(PartitionHandle score) {
  const int32_t count = NbObjetsGraphiques(score);
  if (count == 0) return nullptr;
  Handle copie = IxelHandToHand((*score)->graphicObjects, FourCC("dpO2"));
  if (copie == nullptr) return nullptr;
  auto* o = reinterpret_cast<ObjetGraphiquePage*>(*copie);
  // The raw copy still holds the score's handles. They are cleared before any allocation, so that
  // a failure below can release only what the copy owns.
  for (int32_t i = 0; i < count; ++i) o[i].data = nullptr, o[i].offscreen = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    // The list is fetched again on each pass because the previous duplication may have moved it.
    Handle source = Objets(score)[i].data;
    if (source == nullptr) continue;
    Handle h = IxelHandToHand(source, FourCC("dpO3"));
    if (h == nullptr) {
      for (int32_t j = 0; j < i; ++j) IxelDisposeHandle(reinterpret_cast<ObjetGraphiquePage*>(*copie)[j].data);
      IxelDisposeHandle(copie);
      return nullptr;
    }
    reinterpret_cast<ObjetGraphiquePage*>(*copie)[i].data = h;
  }
  return copie;
}

// An index outside the list, such as -1, simply deselects everything.
void SelectionneObjetGraphique(PartitionHandle score, int32_t n) {
  for (int32_t i = 0; i < NbObjetsGraphiques(score); ++i) Objets(score)[i].selected = i == n ? 1 : 0;
}

void PrepareImageObjetGraphique(ObjetGraphiquePage* objet) {
  if (objet == nullptr || objet->kind != ObjetImage || objet->offscreen != nullptr || objet->data == nullptr)
    return;
  // Other formats get no offscreen here.
  if (objet->pictureFormat < 2 || objet->pictureFormat > 6) return;
  // PNG through the shell's decoder, the others (and a PNG it refuses) through the toolkit's.
  PortRecord* port = nullptr;
  if (objet->pictureFormat == 3 && IxelHooks().decodeImage != nullptr) port = IxelHooks().decodeImage(objet->data);
  if (port == nullptr) port = PortFromImageData(objet->data);
  if (port == nullptr && IxelHooks().decodeImage != nullptr) port = IxelHooks().decodeImage(objet->data);
  if (port != nullptr && objet->rotation != 0) {
    // Turned as the staves' pictures are, on a clear ground (a channel of its own keeps the
    // uncovered corners clear).
    EnableAlphaChannel(port);
    // If the turn fails, the upright picture is kept rather than none.
    PortRecord* turned = RotateOffscreen(port, 255, 255, 255, 0, static_cast<float>(-objet->rotation));
    if (turned != nullptr) {
      DisposePort(port);
      port = turned;
    }
  }
  // The object now owns the port. When decoding failed the slot stays null, so the next call tries
  // again.
  objet->offscreen = reinterpret_cast<OffscreenSlot>(port);
}

int32_t EtatLienObjetGraphique(PartitionHandle score, int32_t n) {
  ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o == nullptr) return 0;
  int32_t etat = 0;
  if ((o->kind == ObjetImage || o->kind == ObjetExtrait) && o->filePath[0] != 0) {
    // The path goes to the file calls as a C string, so its last byte is forced to zero.
    o->filePath[kTailleCheminObjet - 1] = 0;
    if (!FileExists(o->filePath)) {
      etat = 3;
    } else {
      const int64_t date = GetFileModDate(o->filePath);
      // A stored date of 0 can't be compared and gives 1. The 64-bit comparison keeps dates from
      // 2^31 seconds upward, past early 1972, from turning negative.
      etat = o->linkedFileDate != 0 && date > static_cast<int64_t>(o->linkedFileDate) ? 2 : 1;
    }
  }
  o->linkState = etat;
  return etat;
}

bool EstTexteOuImage(const ObjetGraphiquePage* objet) { return objet != nullptr && objet->kind < 2; }

int32_t GetPageObjetGraphique(PartitionHandle score, int32_t pageCount, int32_t n) {
  const ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o == nullptr) return 0;
  int32_t page = o->pageNumber;
  // Mode 1 counts back from the last page: with 10 pages, number 0 gives page 9 and number 2 gives
  // 7. Mode 7 counts on after the music, number 0 giving page 10. Other modes return the number
  // itself.
  if (o->pageMode == 1) page = pageCount - 1 - o->pageNumber;
  else if (o->pageMode == 7) page = pageCount + o->pageNumber;
  return std::max(page, 0);
}

bool WriteObjetsGraphiques(PartitionHandle score) {
  const int32_t count = NbObjetsGraphiques(score);
  // Up to 32766 objects fit the short; 32767 is the escape value itself, so it already needs the
  // long form.
  if (count <= kEchappementCompte - 1) {
    WriteShort(static_cast<int16_t>(count));
  } else {
    WriteShort(kEchappementCompte);
    WriteLong(count);
  }
  for (int32_t i = 0; i < count; ++i) {
    // A local copy, because the text adaptation in EcritObjet may allocate and move the list under
    // a reference.
    ObjetGraphiquePage o = Objets(score)[i];
    EcritObjet(o);
  }
  return true;
}

bool ReadObjetsGraphiques(PartitionHandle score) {
  if (score == nullptr) return false;
  // Streams this old hold no block: nothing is read and the present list is kept.
  if (GetReadVersion() < kVersionBloc) return true;
  LibereObjetsGraphiques(score);
  int32_t count = ReadShort();
  if (count == kEchappementCompte) count = ReadLong();
  if (count <= 0) return true;
  if (!enregistrements::CompteAccepte(count, kMaxObjets, kOctetsMinObjet, kLecteur)) return false;
  (*score)->graphicObjects = IxelNewHandleClear(count * kTaille, FourCC("objl"));
  if ((*score)->graphicObjects == nullptr) return false;
  // The list has its full length from the start, so after a failure the objects not reached remain
  // as zeroed records.
  for (int32_t i = 0; i < count; ++i) {
    ObjetGraphiquePage o{};
    bool ok = LitObjet(&o);
    Objets(score)[i] = o;  // a failed object keeps what was read, its data released below
    if (!ok) {
      Objets(score)[i].data = IxelDisposeHandle(Objets(score)[i].data);
      return false;
    }
  }
  return true;
}

int32_t AjouteObjetGraphiqueMiseEnPage(DocumentPartition* doc, int16_t, const Rect* page,
                                       int32_t n, int32_t m, bool atEnd) {
  if (doc == nullptr) return 0;
  // A refused placement is not reported; the caller just gets the current number of entries.
  PlaceObjetGraphiqueMiseEnPage(doc, page, n, m, atEnd ? -1 : 0);
  return doc->currentScore != nullptr ? NbEntreesMiseEnPage(doc->currentScore) : 0;
}

bool PlaceObjetGraphiqueMiseEnPage(DocumentPartition* doc, const Rect* page, int32_t n, int32_t m, int32_t position) {
  if (doc == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return false;
  if (page == nullptr || n < 0 || n >= NbObjetsGraphiques(score)) return false;
  const ObjetGraphiquePage objet = Objets(score)[n];
  // Objects on the other side of the music from the one being laid out are skipped.
  if (!Selectionne(doc->pageSelection, objet.behindMusic)) return false;
  int16_t gauche = VersPixels(doc, objet.frame.left);
  int16_t haut = VersPixels(doc, objet.frame.top);
  int16_t droite = VersPixels(doc, objet.frame.right);
  int16_t bas = VersPixels(doc, objet.frame.bottom);
  ItemMiseEnPage item = {};
  item.kind = 8;
  // From the right edge the two sides swap roles: with the page's right at 600, a frame of 50 to
  // 150 becomes 450 to 550, still left before right.
  if (objet.anchors & AncrageDroite) {
    item.frame.left = static_cast<int16_t>(page->right - droite);
    item.frame.right = static_cast<int16_t>(page->right - gauche);
  } else {
    item.frame.left = static_cast<int16_t>(page->left + gauche);
    item.frame.right = static_cast<int16_t>(page->left + droite);
  }
  if (objet.anchors & AncrageBas) {
    item.frame.top = static_cast<int16_t>(page->bottom - bas);
    item.frame.bottom = static_cast<int16_t>(page->bottom - haut);
  } else {
    item.frame.top = static_cast<int16_t>(page->top + haut);
    item.frame.bottom = static_cast<int16_t>(page->top + bas);
  }
  item.index = static_cast<int16_t>(n);
  // Carries the rotation for texts and pictures; excerpts and shapes get 0.
  item.layoutNumber = objet.kind >= 2 ? 0 : objet.rotation;
  return InsereItemMiseEnPage(score, m, position, &item, 0) >= 0;
}

bool IsObjetGraphiqueDansVue(DocumentPartition* doc, const ObjetGraphiquePage* object) {
  return object != nullptr && IsIdVueVisible(doc, nullptr, object->viewId, false);
}

void SupprimeObjetsGraphiquesVue(DocumentPartition* doc, int32_t viewId) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  // Runs backwards because each deletion shifts the later objects down. Only an exact view id
  // matches, so objects for every view stay unless 0 itself is passed.
  for (int32_t n = NbObjetsGraphiques(score) - 1; n >= 0; --n) {
    const ObjetGraphiquePage* o = GetObjetGraphique(score, n);
    if (o != nullptr && o->viewId == viewId) SupprimeObjetGraphique(score, n);
  }
}
