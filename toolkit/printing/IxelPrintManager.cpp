// The print manager layer: its error code, its opening and closing, the record's named
// options, and the page-setup dialog built in code.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <new>

#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/printing/IxelPrinting.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Keeps print records consistent, runs the two print dialogs and turns recorded pages into a print
// job. A record's named options are the source from which ApplyPrintOptions works out its paper,
// page area and page range, so it has to run again after an option changes. The dialogs edit a
// private copy of the record and hand it back only when accepted. A job goes through
// IxelPrOpenDoc, then IxelPrOpenPage and IxelPrClosePage for each page, and ends in IxelPrCloseDoc
// or IxelPrAbortDoc. The error code below is shared by the whole layer and many entry points clear
// it, so read it right after the call it concerns.
int16_t gErreurImpression = 0;
// Copied here by IxelPrSetJobName, cut at 254 characters. It is read when the first page creates
// the job's file, so a later change no longer reaches that file.
char gNomTravail[255] = "";
// Where the user left the page-setup dialog (its top-left on the screen); h < 0 before.
Point gPlaceDialogue{-1, -1};

void ResetPrintManager() {
  gErreurImpression = 0;
  gNomTravail[0] = 0;
  gPlaceDialogue = Point{-1, -1};
}

// The dialog's texts in the interface's language.
const char* Texte(const char* english, const char* french) {
  return IxelGetLanguage() == kLanguageFrench ? french : english;
}
// The flag's initialiser does the registration at program start; its value is not used.
[[maybe_unused]] const bool kPrintManagerReset = RegisterStateReset(StateLayer::kToolkit, ResetPrintManager);

}  // namespace
// Opening and closing hold no resources: both only clear the error code, and jobs do not depend on
// them.
void IxelPrOpen() { gErreurImpression = 0; }
void IxelPrClose() { gErreurImpression = 0; }
int16_t IxelPrError() { return gErreurImpression; }
void IxelPrSetError(int16_t code) { gErreurImpression = code; }

namespace {

// Clamps before the cast, because converting an out-of-range double to a 16-bit integer is
// undefined: 40000 becomes 32767. The cast drops any fraction, so callers round first.
int16_t Borne16Impression(double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); }

// An option that is there and not empty.
bool OptionPresente(const PrintRecord* r, const char* name, char* out) { return GetPrintOption(r, name, out) && out[0] != 0; }

// The width and height of a "media" value "name|width height" in millimetres; false without both.
bool TailleMediaImpression(const char* value, double* w, double* h) {
  // For "A4|210 297" the first number is read after the bar and the second from where the first
  // stopped. If no number follows the bar both come out 0 and the value is refused.
  const char* barre = std::strchr(value, '|');
  if (barre == nullptr) return false;
  char* fin = nullptr;
  *w = std::strtod(barre + 1, &fin);
  *h = std::strtod(fin, nullptr);
  return *w != 0 && *h != 0;
}

// The catalogue's entry for a record that names none: the system's default from the second
// entry on, else the first; null with an empty catalogue.
PrinterRecord* ImprimanteParDefaut() {
  // The catalogue must be filled before it is counted. The search can start at entry 1 because
  // entry 0 is the fallback in any case.
  EnsurePrinterList();
  for (int32_t i = 1; i < GetPrinterCount(); i++)
    if (PrinterRecord* p = GetPrinterRecord(i); p != nullptr && p->isDefault) return p;
  return GetPrinterRecord(0);
}

}  // namespace

// Rebuilds paper, page, firstPage and lastPage from the options and resolutionH. Coordinates are
// in dots with (0, 0) at the top left of the printable area, so the paper starts at negative
// values. At 300 dpi, A4 with 5 mm margins gives margins of 59 dots, a paper of (-59, -59) to
// bottom 3449 and right 2421, and a page of 3390 by 2362.
void ApplyPrintOptions(PrintRecord* r) {
  if (r == nullptr) return;
  char v[kPrintTextSize];
  // The sheet size comes from the media value itself when it carries one. If it has a bar but no
  // usable size, existing non-zero page-width and page-height are kept; in the remaining cases 210
  // by 297 mm is stored.
  if (OptionPresente(r, "media", v)) {
    double w = 210, h = 297, lw = 0, lh = 0;
    char pw[kPrintTextSize], ph[kPrintTextSize];
    if (TailleMediaImpression(v, &lw, &lh)) {
      w = lw, h = lh;
    } else if (std::strchr(v, '|') != nullptr && OptionPresente(r, "page-width", pw) &&
               OptionPresente(r, "page-height", ph) && std::atof(pw) != 0 && std::atof(ph) != 0) {
      w = std::atof(pw), h = std::atof(ph);
    }
    char texte[64];
    std::snprintf(texte, sizeof texte, "%.2f", w);
    SetPrintOption(r, "~page-width", texte);
    std::snprintf(texte, sizeof texte, "%.2f", h);
    SetPrintOption(r, "~page-height", texte);
  }
  // 2540 turns millimetres into dots at 100 percent: 300 * 100 / 2540 is about 11.81 dots per
  // millimetre. It equals 100 * 25.4, so a scale of 100 changes nothing.
  double diviseur = 2540;
  // A larger scale makes the page smaller in dots: 200 gives 5080 and halves k. The caller then
  // draws on a smaller page, which IxelPrClosePage enlarges by the same percentage.
  if (OptionPresente(r, "scale", v) && std::atof(v) > 0) diviseur = std::atof(v) * 25.4;
  const double k = r->resolutionH * 100.0 / diviseur;
  // In millimetres. A page-margins value with fewer than four numbers leaves the remaining margins
  // at 5.
  double marges[4] = {5, 5, 5, 5};  // left, top, right, bottom
  if (OptionPresente(r, "page-margins", v))
    std::sscanf(v, "%lf %lf %lf %lf", &marges[0], &marges[1], &marges[2], &marges[3]);
  const double largeur = OptionPresente(r, "page-width", v) ? std::atof(v) : 210;
  const double hauteur = OptionPresente(r, "page-height", v) ? std::atof(v) : 297;
  const bool paysage = OptionPresente(r, "landscape", v) && v[0] == '1';
  double m[4];
  // Margins are rounded to whole dots first, so that paper and page are offset by exactly the same
  // amounts.
  for (int i = 0; i < 4; i++) m[i] = std::trunc(k * marges[i] + 0.5);
  Rect& paper = r->paper;
  Rect& page = r->page;
  // Upright sheet: the paper's top left lies one top margin and one left margin before the origin,
  // and the page stops one bottom and one right margin before the paper's far edges.
  if (!paysage) {
    paper = Rect{Borne16Impression(-m[1]), Borne16Impression(-m[0]), Borne16Impression(std::trunc(k * hauteur - m[1] + 0.5)),
                 Borne16Impression(std::trunc(k * largeur - m[0] + 0.5))};
    page = Rect{0, 0, Borne16Impression(paper.bottom - m[3]), Borne16Impression(paper.right - m[2])};
  } else {
    // The sheet turned a quarter.
    paper = Rect{Borne16Impression(-m[2]), Borne16Impression(-m[1]), Borne16Impression(std::trunc(k * largeur - m[2] + 0.5)),
                 Borne16Impression(std::trunc(k * hauteur - m[1] + 0.5))};
    // After the quarter turn the right margin is at the top, the top margin at the left, the left
    // margin at the bottom and the bottom margin at the right. The four indices here and in the
    // paper above have to change together.
    page = Rect{0, 0, Borne16Impression(paper.bottom - m[0]), Borne16Impression(paper.right - m[3])};
  }
  int32_t first = 1, last = 9999;
  GetPageRangeBounds(r, &first, &last);
  // Clamped before narrowing to 16 bits. The two bounds are limited separately; nothing here puts
  // them in order.
  r->firstPage = static_cast<int16_t>(std::clamp<int32_t>(first, 1, 9999));
  r->lastPage = static_cast<int16_t>(std::clamp<int32_t>(last, 1, 9999));
}

// Resets the whole record to the default printer at 300 dpi. With an empty catalogue both names
// become "---", a name that IxelPrValidate will match only if a printer is really called that.
void IxelPrintDefault(PrintRecord* record) {
  IxelPrSetError(0);
  if (record == nullptr) return;
  PrinterRecord* p = ImprimanteParDefaut();
  // The options handle is released before the assignment below overwrites it, otherwise it would
  // leak. The record must therefore arrive initialised, not as raw memory.
  DisposePrintRecordOptions(record);
  *record = PrintRecord{};
  record->copies = 1;
  record->mark = kPrintRecordMark;
  record->resolutionV = record->resolutionH = 300;
  std::snprintf(record->printerName, sizeof record->printerName, "%s", p != nullptr ? p->name : "---");
  std::snprintf(record->description, sizeof record->description, "%s", p != nullptr ? p->displayName : "---");
  // Comes last because it needs the resolution set above; the fresh record has no options, so the
  // built-in sizes and margins apply.
  ApplyPrintOptions(record);
}

// Returns true when the record was replaced by the defaults, also for a null one, and false when
// it was kept. It is kept only if its mark is right, its resolution is positive and its printer
// name exactly matches a catalogue entry; an empty catalogue therefore always resets it.
Boolean IxelPrValidate(PrintRecord* record) {
  EnsurePrinterList();
  IxelPrSetError(0);
  if (record == nullptr) return true;
  if (record->mark == kPrintRecordMark && record->resolutionH > 0)
    for (int32_t i = 0; i < GetPrinterCount(); i++)
      if (const PrinterRecord* p = GetPrinterRecord(i); p != nullptr && std::strcmp(p->name, record->printerName) == 0) {
        // A kept record still has its rectangles and page range worked out again, in case its
        // options changed since.
        ApplyPrintOptions(record);
        return false;
      }
  IxelPrintDefault(record);
  return true;
}

// Returns 0 when done and 1 when refused, with the record untouched. The existing rectangles are
// rescaled rather than rebuilt from the options: going from 300 to 600 doubles every coordinate.
// Both axes use the ratio of the horizontal resolution and end up equal.
int16_t IxelPrSetResolution(PrintRecord* record, double resolution) {
  const double cible = std::round(resolution);
  if (record == nullptr || cible < 1 || cible > 32767 || record->resolutionH <= 0) return 1;
  const double k = cible / record->resolutionH;
  // std::round takes halves away from zero, so the negative paper edges and the positive ones are
  // rounded alike.
  auto e = [k](int16_t x) { return Borne16Impression(std::round(x * k)); };
  for (Rect* r : {&record->page, &record->paper}) *r = Rect{e(r->top), e(r->left), e(r->bottom), e(r->right)};
  record->resolutionV = record->resolutionH = static_cast<int16_t>(cible);
  return 0;
}

// Dispatches on the 16-bit code at the start of the block, which also decides the type the block
// is cast to. The caller must pass the block that belongs to its code; codes not handled here
// leave it untouched.
void IxelPrGeneral(void* block) {
  if (block == nullptr) return;
  const int16_t code = *static_cast<const int16_t*>(block);
  if (code == kPrGetResolutions) {
    auto* b = static_cast<PrGetResolutionsBlock*>(block);
    b->error = 0;
    // Announces a range of 15 to 1540 on both axes plus a single listed pair. The set-resolution
    // branch checks the same limits, so the two must change together.
    b->rangeKind = 1;
    b->hMin = b->vMin = 15;
    b->hMax = b->vMax = 1540;
    b->count = 1;
    b->records[0] = PrResolutionPair{600, 600};
  } else if (code == kPrSetResolution) {
    auto* b = static_cast<PrSetResolutionBlock*>(block);
    PrintRecord* r = b->record;
    const bool valide = b->h >= 15 && b->h <= 1540 && b->v >= 15 && b->v <= 1540;
    // The ratios come from the old words; a record holding none is refused.
    if (!valide || r == nullptr || r->resolutionV <= 0 || r->resolutionH <= 0) {
      // On refusal the record stays as it was and the requested values in the block are
      // overwritten with 72.
      b->h = b->v = 72;
      b->error = 1;
      return;
    }
    // Each axis has its own ratio, unlike IxelPrSetResolution: from 300 by 300 to 600 by 300, only
    // the left and right edges or only the top and bottom ones double. Both ratios are taken
    // before the old resolution is replaced.
    const double kv = static_cast<double>(b->v) / r->resolutionV, kh = static_cast<double>(b->h) / r->resolutionH;
    for (Rect* x : {&r->page, &r->paper})
      *x = Rect{Borne16Impression(std::round(x->top * kv)), Borne16Impression(std::round(x->left * kh)),
                Borne16Impression(std::round(x->bottom * kv)), Borne16Impression(std::round(x->right * kh))};
    r->resolutionV = b->v;
    r->resolutionH = b->h;
    b->error = 0;
  } else if (code >= 6 && code <= 8) {
    // These codes report through the shared error code, not through the block.
    IxelPrSetError(2);
  }
}

// Replaces the value in place when the option exists and adds it otherwise; a null value is stored
// as an empty string. The derived rectangles do not follow by themselves: ApplyPrintOptions has to
// run afterwards.
void SetPrintOption(PrintRecord* record, const char* name, const char* value) {
  if (record == nullptr || name == nullptr) return;
  if (PrintJobOption* o = FindPrintOption(record, name, false)) {
    std::snprintf(o->value, sizeof o->value, "%s", value != nullptr ? value : "");
    return;
  }
  AddPrintJobOption(record, name, value != nullptr ? value : "");
}

// The name is copied, so the caller's string may go away; null gives an empty name.
void IxelPrSetJobName(const char* name) { std::snprintf(gNomTravail, sizeof gNomTravail, "%s", name ? name : ""); }

const char* IxelPrGetJobName() { return gNomTravail; }

// Lives from IxelPrOpenDoc until IxelPrAbortDoc, which IxelPrCloseDoc also calls. It owns its
// options handle, the writer's document, the file and any page still open.
struct IxelPrintJob {
  PrintRecord record;  // the copy the job prints with
  PostScriptJob* file;  // made with the first page
  void* pages;          // the EPS writer's document
  // Pages the writer accepted. When it is above zero, both the writer's document and the file
  // exist.
  int32_t count;
  IxelPrPageRecording page;  // the page being drawn (IxelPrOpenPage)
  int32_t closed;            // pages closed, selected or not
};

namespace {

// The writer's pages go to the job file's spool, its head to the file itself.
bool IxelPrBodySink(void* ref, const char* bytes, size_t count) {
  // The sinks receive the job and look up its file on each call, because the writer is started
  // before the file exists.
  PostScriptJob* file = static_cast<IxelPrintJob*>(ref)->file;
  // The size is checked before narrowing: a count above INT32_MAX would turn into a wrong length.
  return count <= INT32_MAX && SpoolPostScriptJob(file, bytes, static_cast<int32_t>(count));
}

bool IxelPrHeadSink(void* ref, const char* bytes, size_t count) {
  PostScriptJob* file = static_cast<IxelPrintJob*>(ref)->file;
  return count <= INT32_MAX && WritePostScriptJob(file, bytes, static_cast<int32_t>(count));
}

}  // namespace

// The job prints with its own copy of the record, so later changes to the caller's record do not
// reach it. Returns null when the record is null, with the error code left at 0, or when memory
// runs out.
IxelPrintJob* IxelPrOpenDoc(const PrintRecord* record) {
  IxelPrSetError(0);
  if (record == nullptr) return nullptr;
  auto* job = new (std::nothrow) IxelPrintJob{*record, nullptr, nullptr, 0, IxelPrPageRecording{nullptr, nullptr, nullptr}, 0};
  if (job == nullptr) {
    IxelPrSetError(kIxelPrNoMemory);
    return nullptr;
  }
  // The structure copy has duplicated only the handle, which still belongs to the caller. It is
  // cleared and then replaced by a real duplicate, so that ending the job cannot release the
  // caller's options.
  job->record.options = nullptr;
  if (record->options != nullptr && (job->record.options = IxelHandToHand(record->options, FourCC("ipo3"))) == nullptr) {
    delete job;
    IxelPrSetError(kIxelPrNoMemory);
    return nullptr;
  }
  return job;
}

// Starts the writer and the file with the first page, then passes the picture on. A failure leaves
// the job alive: the caller may try again or must still end it. What was already created is reused
// on the next call. The picture stays the caller's to dispose.
Boolean IxelPrAddPage(IxelPrintJob* job, Handle picture, const Rect* paper, const Rect* target, int16_t resolution,
                      Boolean portrait) {
  IxelPrSetError(0);
  if (job == nullptr || picture == nullptr || paper == nullptr || target == nullptr) return false;
  if (job->pages == nullptr) {
    // The writer first: without one no file is made (nor a save dialog shown).
    job->pages = IxelHooks().epsBegin(IxelPrBodySink, IxelPrHeadSink, job);
    if (job->pages == nullptr) {
      IxelPrSetError(kIxelPrNoEPSWriter);
      IxelErreur("Impossible to print %s: no EPS document", gNomTravail);
      return false;
    }
  }
  // The writer is kept when the file cannot be started, so another attempt begins at this step.
  if (job->file == nullptr && (job->file = BeginPostScriptJob(&job->record, gNomTravail)) == nullptr) {
    IxelPrSetError(kIxelPrNotStarted);
    return false;
  }
  // An EPS file keeps its landscape pages as drawn; the printer gets them turned.
  const bool upright = portrait || job->record.printToFile;
  if (!IxelHooks().epsAddPage(job->pages, picture, paper, target, resolution, upright)) {
    IxelPrSetError(kIxelPrSpoolFailed);
    return false;
  }
  // Counted only once accepted, because IxelPrCloseDoc finishes a file only when this is above
  // zero.
  job->count++;
  return true;
}

int32_t IxelPrJobPageCount(const IxelPrintJob* job) { return job != nullptr ? job->count : 0; }

// Opens a picture in a port of its own, with the origin at the frame's top left so that drawing
// can use the frame's coordinates. Any recording already held in the structure must be ended
// first, since its fields are overwritten. On success the new port stays current until
// IxelPrEndPageRecording.
Boolean IxelPrBeginPageRecording(IxelPrPageRecording* e, const Rect* frame) {
  if (e == nullptr || frame == nullptr) return false;
  *e = IxelPrPageRecording{nullptr, nullptr, nullptr};
  e->port = CreateNewPort();
  if (e->port == nullptr) return false;
  // The caller's port is remembered before the new one becomes current, so that the end of the
  // recording can put it back.
  GetPort(&e->garde);
  SetPort(e->port);
  SetOrigin(frame->left, frame->top);
  SetPortClassicDrawing(0);
  Rect cadre = *frame;
  e->image = OpenPicture(&cadre);
  if (e->image != nullptr) return true;
  // Restores the port and disposes the new one; ClosePicture is skipped there because no picture
  // was opened.
  IxelPrEndPageRecording(e);
  return false;
}

// Hands the finished picture to the caller, who must kill it. Returns null when nothing is open,
// and since the fields are cleared at the end a second call does nothing.
Handle IxelPrEndPageRecording(IxelPrPageRecording* e) {
  if (e == nullptr || e->port == nullptr) return nullptr;
  // ClosePicture and SetOrigin act on the current port, so they come before the saved port is put
  // back. The recording port is disposed only once it is no longer current.
  if (e->image != nullptr) ClosePicture();
  SetOrigin(0, 0);
  SetPort(e->garde);
  DisposeCreatedPort(e->port);
  PicHandle image = e->image;
  *e = IxelPrPageRecording{nullptr, nullptr, nullptr};
  return image;
}

const PrintRecord* IxelPrJobRecord(const IxelPrintJob* job) { return job != nullptr ? &job->record : nullptr; }

// Orientation is 1 for portrait and 2 for landscape; a wanted value of 0 only asks. The output
// current receives the orientation from before the change, and record, if given, receives a copy
// of the job's record after it. Returns 0 in all cases.
int16_t IxelPrSetOrientation(IxelPrintJob* job, PrintRecord* record, int16_t wanted, int16_t* current) {
  if (job == nullptr) return 0;
  char v[kPrintTextSize] = "";
  const int16_t sens = GetPrintOption(&job->record, "landscape", v) && v[0] == '1' ? 2 : 1;
  if (current != nullptr) *current = sens;
  if (wanted != 0 && wanted != sens) {
    SetPrintOption(&job->record, "~landscape", wanted == 2 ? "1" : "0");
    // The rectangles still describe the old orientation until they are worked out again.
    ApplyPrintOptions(&job->record);
  }
  // When the caller passes the job's own record, disposing its options here would destroy those
  // the job still needs.
  if (record != nullptr && record != &job->record) {
    DisposePrintRecordOptions(record);
    *record = job->record;
    // The assignment above made both records share one handle; the duplicate gives each its own to
    // dispose.
    record->options = job->record.options != nullptr ? IxelHandToHand(job->record.options, FourCC("ipo3")) : nullptr;
  }
  return 0;
}

// Makes the page's port current for the caller to draw in. Without a frame the page area of the
// job's record is used.
void IxelPrOpenPage(IxelPrintJob* job, const Rect* frame) {
  IxelPrSetError(0);
  if (job == nullptr) return;
  // A page left open is dropped.
  if (PicHandle image = IxelPrEndPageRecording(&job->page)) KillPicture(image);
  if (!IxelPrBeginPageRecording(&job->page, frame != nullptr ? frame : &job->record.page)) IxelPrSetError(kIxelPrNoMemory);
}

void IxelPrClosePage(IxelPrintJob* job) {
  IxelPrSetError(0);
  if (job == nullptr || job->page.port == nullptr) return;
  PicHandle image = IxelPrEndPageRecording(&job->page);
  // Unselected pages count too, so that numbering follows the document: with firstPage 3, the
  // second closed page is tested as 3 + 2 - 1 = 4.
  job->closed++;
  if (image == nullptr) return;
  const PrintRecord& r = job->record;
  if (IsPageSelected(&r, r.firstPage + job->closed - 1)) {
    Rect page = r.page, papier = r.paper;
    char v[kPrintTextSize];
    // Undoes the shrinking of ApplyPrintOptions. At 300 dpi and a scale of 200 the page is 1694
    // dots high and becomes 3388, close to the 3390 of an unscaled A4 page. A scale that is
    // absent, not positive or within 0.001 of 100 leaves the rectangles alone.
    const double echelle = GetPrintOption(&r, "scale", v) ? std::atof(v) : 100;
    if (echelle > 0 && std::fabs(echelle - 100) > 0.001) {
      const double k = echelle / 100;
      auto e = [k](int16_t x) { return Borne16Impression(std::trunc(x * k + 0.5)); };
      page = Rect{e(page.top), e(page.left), e(page.bottom), e(page.right)};
      papier = Rect{e(papier.top), e(papier.left), e(papier.bottom), e(papier.right)};
    }
    // Orientation is judged from the paper's far edges. The call sets the error code itself, so a
    // failed page can be seen there after IxelPrClosePage.
    IxelPrAddPage(job, reinterpret_cast<Handle>(image), &papier, &page, r.resolutionH, papier.bottom > papier.right);
  }
  // The picture is disposed whether the page was selected, skipped or refused.
  KillPicture(image);
}

// Releases all that the job owns, finished or not; the pointer is invalid afterwards. The writer
// is ended before the file because its sinks write through that file.
void IxelPrAbortDoc(IxelPrintJob* job) {
  if (job == nullptr) return;
  if (PicHandle image = IxelPrEndPageRecording(&job->page)) KillPicture(image);
  if (job->pages != nullptr) IxelHooks().epsEnd(job->pages, false);
  if (job->file != nullptr) EndPostScriptJob(job->file, false);
  DisposePrintRecordOptions(&job->record);
  delete job;
}

// Finishes the file if at least one page was accepted, then frees the job in all cases. A page
// still open is dropped, not printed. A job without pages returns false with the error code at 0.
Boolean IxelPrCloseDoc(IxelPrintJob* job) {
  IxelPrSetError(0);
  if (job == nullptr) return false;
  bool ok = false;
  if (job->count > 0) {
    const bool written = IxelHooks().epsEnd(job->pages, true);
    // Cleared once ended, as the file is below, so that IxelPrAbortDoc does not end them a second
    // time.
    job->pages = nullptr;
    ok = EndPostScriptJob(job->file, written);
    job->file = nullptr;
    if (!written) IxelErreur("Impossible to print %s: the print file cannot be written", gNomTravail);
    if (!ok) IxelPrSetError(kIxelPrSpoolFailed);
  }
  IxelPrAbortDoc(job);
  return ok;
}

void IxelPrPicFile() {}

// ---- The page-setup and job dialogs ----------------------------------------------------

namespace {

constexpr int16_t kLigneImprimante = 18;  // the printer list's row height
// Five rows of 18 pixels take 90, which fits the 92 left inside the list's one-pixel frame (top 6,
// bottom 100).
constexpr int16_t kLignesVisibles = 5;
constexpr int16_t kLigneOption = 26;      // an extra option row
constexpr int16_t kLargeurDialogue = 300;

// The items, numbered in the order they are added. Both modes: OK, Cancel, the printer list
// and its bar; then the page setup's or the job's own.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler,
  kItemListe,
  kItemBarre,
  // One past the shared items; both lists below start here, so the same number means different
  // items in the two modes.
  kItemPremierPropre,
};
// The order must match the calls in ConstruitReglages, since an item gets its number from its
// place. The four margin fields must stay consecutive because they are reached as kStlMargeHaut +
// i. kStlFin is not an item but one past the last.
enum : int16_t {
  kStlImagePapier = kItemPremierPropre,
  kStlPapier,
  kStlBoutonPortrait,
  kStlImagePortrait,
  kStlBoutonPaysage,
  kStlImagePaysage,
  kStlImageMarges,
  kStlMargeHaut,
  kStlMargeGauche,
  kStlMargeDroite,
  kStlMargeBas,
  kStlImageEchelle,
  kStlEchelle,
  kStlPourCent,
  kStlFin,
};
// Same rule for ConstruitTravail. Extra rows take two numbers each: the first has its label at
// kJobFin and its pop-up at kJobFin + 1.
enum : int16_t {
  kJobReglages = kItemPremierPropre,
  kJobImageCopies,
  kJobFois,
  kJobCopies,
  kJobImagePlage,
  kJobPlage,
  kJobBoutonRectoVerso,
  kJobImageRectoVerso,
  kJobImageInverse,
  kJobOrdre,
  kJobParFeuille,
  kJobEPS,
  kJobFin,  // the extra option rows from here: a label, then its pop-up
};
// Size of the keyword array; printer options beyond this many get no row.
constexpr int32_t kOptionsMax = 20;

// Lives on PrintDialog's stack for as long as the dialog is open. The choices go into its own copy
// of the record, so cancelling only has to discard that copy.
struct PrintDialogState {
  DialogPtr dialog = nullptr;
  bool setup = false;
  PrintRecord copie{};  // the working copy, its options its own
  ControlHandle barre = nullptr;
  // Strings given to the static text controls, kept so that they can be released after the dialog
  // is gone.
  std::vector<CFStringRef> textes;
  int16_t nbOptions = 0;
  char options[kOptionsMax][kPrintTextSize]{};  // the rows' keywords
  int16_t basBoutons = 0;
  Point clic{0, 0};  // the last mouse-down, local
};
// The open dialog; a nested one keeps the outer one and gives it back.
PrintDialogState* gDialogueImpression = nullptr;
[[maybe_unused]] const bool kDialogueImpressionReset =
    RegisterStateReset(StateLayer::kToolkit, [] { gDialogueImpression = nullptr; });

// Adds a control as the dialog's last item, so the order of calls sets the item numbers. Returns
// null, and adds no item, when the control cannot be made. Static text is created with an empty
// title and receives its text as a string object instead.
ControlHandle AjouteControle(PrintDialogState& s, const Rect& r, const char* title, int16_t proc, uint8_t kind) {
  WindowPtr w = &s.dialog->window;
  ControlHandle c = NewControl(w, &r, proc == kStaticTextProc ? "" : title, true, 0, 0, 1, proc, 0);
  if (c == nullptr) return nullptr;
  if (proc == kStaticTextProc) {
    CFStringRef t = CFStringCreateWithUTF8(title);
    SetControlData(c, 0, FourCC("cfst"), sizeof t, &t);
    s.textes.push_back(t);
  }
  // Taken before the insertion: with n items present the new one becomes n + 1, which is also what
  // originId records.
  const int16_t n = CountDialogItems(s.dialog);
  InsertDialogItem(s.dialog, n, kind, c, &r);
  (*c)->origin = FourCC("ditl");
  (*c)->originId = static_cast<int16_t>(n + 1);
  return c;
}

void DessineItemImpression(WindowPtr window, int16_t item) {
  DrawPrintDialogItem(GetDialogFromWindow(window), item);
}

// An item drawn by DrawPrintDialogItem; a picture alone is disabled.
void AjouteDessin(PrintDialogState& s, const Rect& r, bool actif) {
  const uint8_t kind = static_cast<uint8_t>(kUserDialogItem | (actif ? 0 : kDisabledDialogItem));
  if (AjouteControle(s, r, "", kUserItemProc, kind) == nullptr) return;
  // The new item is the last one, so the count is its number. Its handle is replaced by the
  // drawing procedure, the usual way for a dialog user item.
  SetDialogItem(s.dialog, CountDialogItems(s.dialog), kind, reinterpret_cast<Handle>(DessineItemImpression), &r);
}

// A picture's rectangle at (left, top): its size, and 3 pixels for the button's shadow.
Rect RectImage(const char* name, int16_t left, int16_t top) {
  int16_t w = 0, h = 0;
  GetPictureSize(nullptr, name, &w, &h);
  // Keeps a clickable area when the picture's size is not available. A 20 by 20 picture at left 6
  // gives a right edge of 6 + 20 + 3 = 29.
  if (w <= 0 || h <= 0) w = h = 16;
  return Rect{top, left, static_cast<int16_t>(top + h + 3), static_cast<int16_t>(left + w + 3)};
}

// The name serves only to measure the rectangle. What is drawn is chosen by ImageItem from the
// item's number and the current options, so a picture can change without the item being rebuilt.
void AjouteImage(PrintDialogState& s, const char* name, int16_t left, int16_t top, bool actif) {
  AjouteDessin(s, RectImage(name, left, top), actif);
}

// Gives an empty string when the item has no control, which the number parsing in LitChamps turns
// into its fallback values.
std::string TexteChamp(DialogPtr d, int16_t item) {
  char texte[256] = "";
  ControlHandle c = nullptr;
  if (GetDialogItemAsControl(d, item, &c) == noErr && c != nullptr) GetDialogItemTextUTF8(reinterpret_cast<Handle>(c), texte);
  return texte;
}

void PoseChamp(DialogPtr d, int16_t item, const char* text) {
  ControlHandle c = nullptr;
  if (GetDialogItemAsControl(d, item, &c) == noErr && c != nullptr) SetDialogItemText(reinterpret_cast<Handle>(c), text);
}

// The default applies only when the option is missing or empty; text that is not a number gives 0.
int OptionEntiere(const PrintRecord& r, const char* nom, int defaut) {
  char v[kPrintTextSize];
  return GetPrintOption(&r, nom, v) && v[0] != 0 ? std::atoi(v) : defaut;
}

void PoseOptionEntiere(PrintRecord& r, const char* nom, int valeur) {
  char v[32];
  std::snprintf(v, sizeof v, "%d", valeur);
  SetPrintOption(&r, nom, v);
}

// A copy of the record that owns its options.
PrintRecord CopieEnregistrement(const PrintRecord* record) {
  PrintRecord copie = *record;
  // If the duplicate cannot be made the copy simply has no options; it never shares the original's
  // handle.
  copie.options = record->options != nullptr ? IxelHandToHand(record->options, FourCC("ipo3")) : nullptr;
  return copie;
}

bool Paysage(const PrintRecord& r) {
  char v[kPrintTextSize];
  return GetPrintOption(&r, "landscape", v) && v[0] == '1';
}

// The picture each picture item shows, from the working copy; null for other items.
const char* ImageItem(const PrintDialogState& s, int16_t item, char* name, size_t size) {
  const PrintRecord& r = s.copie;
  if (s.setup) {
    switch (item) {
      case kStlImagePapier: return "prpgsize";
      case kStlBoutonPortrait: return Paysage(r) ? "checkno" : "checkok";
      case kStlImagePortrait: return "prportrait";
      case kStlBoutonPaysage: return Paysage(r) ? "checkok" : "checkno";
      case kStlImagePaysage: return "prlandscape";
      case kStlImageMarges: return "prmargins";
      case kStlImageEchelle: return "prscale";
      default: return nullptr;
    }
  }
  switch (item) {
    case kJobImageCopies: return "prcopies";
    case kJobImagePlage: return "prrange";
    case kJobBoutonRectoVerso: return OptionEntiere(r, "bothsides", 0) == 1 ? "checkok" : "checkno";
    case kJobImageRectoVerso: return "prbothsides";
    case kJobImageInverse: return "switch";
    case kJobOrdre:
      // Composes names such as "prpages1-0" in the caller's buffer. The result is then valid only
      // as long as that buffer, while the other names are constants.
      std::snprintf(name, size, "prpages%d-%d", std::clamp(OptionEntiere(r, "page-set", 0), 0, 2),
                    OptionEntiere(r, "reverse-order", 0) == 1 ? 1 : 0);
      return name;
    case kJobParFeuille:
      std::snprintf(name, size, "prmult%d", OptionEntiere(r, "number-up", 1));
      return name;
    default: return nullptr;
  }
}

// The option an item pops up ("media" or an extra row's keyword); null for the others.
const char* OptionItem(const PrintDialogState& s, int16_t item) {
  if (s.setup) return item == kStlPapier ? "media" : nullptr;
  // Odd offsets are the pop-ups, even ones their labels: kJobFin + 3 gives n = 3, the pop-up of
  // row 1. Labels and numbers past the last row give null.
  const int32_t n = item - kJobFin;
  if (n < 0 || n % 2 != 1 || n / 2 >= s.nbOptions) return nullptr;
  return s.options[n / 2];
}

// Drawing goes to the current port, so the dialog's port is set for the call and the previous one
// restored.
void RedessineItem(PrintDialogState& s, int16_t item) {
  GrafPtr garde = nullptr;
  GetPort(&garde);
  SetPort(&s.dialog->window.port);
  DrawPrintDialogItem(s.dialog, item);
  SetPort(garde);
}

int32_t CompteImprimantes() {
  EnsurePrinterList();
  return GetPrinterCount();
}

void RegleBarre(PrintDialogState& s) {
  if (s.barre == nullptr) return;
  // The bar's value is the first visible row: eight printers give a maximum of 3, five or fewer
  // give 0.
  SetControl32BitMaximum(s.barre, std::max<int32_t>(0, CompteImprimantes() - kLignesVisibles));
}

// A click in the printer list: the printer under it becomes the copy's.
void ClicListe(PrintDialogState& s) {
  Rect liste{};
  GetDialogItemRect(s.dialog, kItemListe, &liste);
  // Row under the click plus the scroll position: 40 pixels below the list's top with the bar at 2
  // gives 40 / 18 + 2 = 4. A click below the last printer finds no record and is ignored.
  const int32_t rang = (s.clic.v - liste.top) / kLigneImprimante + (s.barre != nullptr ? GetControlValue(s.barre) : 0);
  const PrinterRecord* p = rang >= 0 ? GetPrinterRecord(rang) : nullptr;
  if (p == nullptr || std::strcmp(p->name, s.copie.printerName) == 0) return;
  std::snprintf(s.copie.printerName, sizeof s.copie.printerName, "%s", p->name);
  std::snprintf(s.copie.description, sizeof s.copie.description, "%s", p->displayName);
  // The extra rows depend on the printer, so they are rebuilt with the new name already in the
  // copy. The page setup has no such rows.
  if (!s.setup) BuildPrinterOptionRows(s.dialog, &s.copie, true);
  // The new name is in the catalogue, so the options are kept and the rectangles worked out again,
  // unless the record's mark or resolution is wrong.
  IxelPrValidate(&s.copie);
  UpdateDialog(s.dialog, nullptr);
  DrawControls(&s.dialog->window);
  for (int16_t i = 1; i <= CountDialogItems(s.dialog); i++) RedessineItem(s, i);
}

// The order button: the order flips, and its return to the normal order moves to the next page
// set (0, 1, 2).
void ClicOrdre(PrintRecord& r) {
  // Successive clicks run through six states, written as set and order: 0-0, 0-1, 1-0, 1-1, 2-0,
  // 2-1, then 0-0 again.
  const int ordre = OptionEntiere(r, "reverse-order", 0) == 1 ? 0 : 1;
  const int jeu = std::clamp(OptionEntiere(r, "page-set", 0), 0, 2);
  PoseOptionEntiere(r, "page-set", ordre == 0 ? (jeu + 1) % 3 : jeu);
  PoseOptionEntiere(r, "reverse-order", ordre);
}

// Notes where the mouse went down, because ModalDialog reports only the item and ClicListe needs
// the row. The event is then left to the standard filter.
Boolean FiltreImpression(DialogPtr d, EventRecord* event, int16_t* item) {
  if (event->what == mouseDown && gDialogueImpression != nullptr && gDialogueImpression->dialog == d) {
    Point p = event->where;
    GrafPtr garde = nullptr;
    GetPort(&garde);
    // GlobalToLocal converts for the current port, so the dialog's port has to be current during
    // the conversion.
    SetPort(&d->window.port);
    GlobalToLocal(&p);
    SetPort(garde);
    gDialogueImpression->clic = p;
  }
  return StandardDialogFilter(d, event, item);
}

// Reads the setup's fields into the copy: the scale within 1 to 1000 (100 when unreadable), the
// margins (0 when unreadable) as left, top, right, bottom; the job's copies and range as typed.
void LitChamps(PrintDialogState& s) {
  char v[kPrintTextSize];
  if (s.setup) {
    const std::string e = TexteChamp(s.dialog, kStlEchelle);
    char* fin = nullptr;
    double echelle = std::strtod(e.c_str(), &fin);
    // strtod leaves fin at the start when it finds no number, which tells unreadable text from a
    // typed 0; the latter is raised to 1.
    if (fin == e.c_str()) echelle = 100;
    std::snprintf(v, sizeof v, "%.2f", std::clamp(echelle, 1.0, 1000.0));
    SetPrintOption(&s.copie, "~scale", v);
    double m[4];
    // The fields are numbered top, left, right, bottom, while the option stores left, top, right,
    // bottom; this table makes the change of order.
    const int16_t champs[4] = {kStlMargeGauche, kStlMargeHaut, kStlMargeDroite, kStlMargeBas};
    for (int i = 0; i < 4; i++) m[i] = std::atof(TexteChamp(s.dialog, champs[i]).c_str());
    std::snprintf(v, sizeof v, "%.2f %.2f %.2f %.2f", m[0], m[1], m[2], m[3]);
    SetPrintOption(&s.copie, "~page-margins", v);
    return;
  }
  const int n = std::atoi(TexteChamp(s.dialog, kJobCopies).c_str());
  // The count is limited to 1 to 999 and kept both as an option and in the record's own field: "0"
  // gives 1 and "1200" gives 999.
  PoseOptionEntiere(s.copie, "copies", n < 1 ? 1 : n > 999 ? 999 : n);
  s.copie.copies = static_cast<int16_t>(n < 1 ? 1 : n > 999 ? 999 : n);
  SetPrintOption(&s.copie, "page-range", TexteChamp(s.dialog, kJobPlage).c_str());
}

// The page setup's own items under the list.
void ConstruitReglages(PrintDialogState& s) {
  char v[kPrintTextSize];
  AjouteImage(s, "prpgsize", 6, 108, false);
  AjouteDessin(s, Rect{110, 40, 130, 288}, true);
  AjouteImage(s, Paysage(s.copie) ? "checkno" : "checkok", 6, 140, true);
  AjouteImage(s, "prportrait", 28, 140, true);
  AjouteImage(s, Paysage(s.copie) ? "checkok" : "checkno", 150, 140, true);
  AjouteImage(s, "prlandscape", 172, 140, true);
  AjouteImage(s, "prmargins", 128, 208, false);
  double marges[4] = {0, 0, 0, 0};  // left, top, right, bottom
  if (GetPrintOption(&s.copie, "page-margins", v))
    std::sscanf(v, "%lf %lf %lf %lf", &marges[0], &marges[1], &marges[2], &marges[3]);
  const Rect champs[4] = {{186, 124, 202, 172}, {220, 72, 236, 120}, {220, 176, 236, 224}, {254, 124, 270, 172}};
  // From the option's order (left, top, right, bottom) to that of the fields (top, left, right,
  // bottom); LitChamps does the reverse.
  const double valeurs[4] = {marges[1], marges[0], marges[2], marges[3]};
  for (int i = 0; i < 4; i++) {
    std::snprintf(v, sizeof v, "%.01f", valeurs[i]);
    AjouteControle(s, champs[i], v, kEditTextProc, kEditTextDialogItem);
    PoseChamp(s.dialog, static_cast<int16_t>(kStlMargeHaut + i), v);
  }
  AjouteImage(s, "prscale", 6, 282, false);
  const double echelle = GetPrintOption(&s.copie, "scale", v) && std::atof(v) > 0 ? std::atof(v) : 100;
  std::snprintf(v, sizeof v, "%.02f", echelle);
  AjouteControle(s, Rect{286, 40, 302, 100}, v, kEditTextProc, kEditTextDialogItem);
  PoseChamp(s.dialog, kStlEchelle, v);
  AjouteControle(s, Rect{286, 104, 302, 120}, "%", kStaticTextProc, kStaticTextDialogItem | kDisabledDialogItem);
  // The height below the page setup's own items, from which BuildPrinterOptionRows places the
  // buttons.
  s.basBoutons = 314;
  SelectDialogItemText(s.dialog, kStlMargeHaut, 0, 32767);
}

// The job's own items beside and under the list.
void ConstruitTravail(PrintDialogState& s) {
  char v[kPrintTextSize];
  AjouteControle(s, Rect{6, 222, 26, 294}, Texte("ICON:btsetup,Setup", "ICON:btsetup,Format"), kThemePushButtonProc,
                 kButtonDialogItem);
  AjouteImage(s, "prcopies", 6, 106, false);
  AjouteControle(s, Rect{110, 34, 126, 44}, "x", kStaticTextProc, kStaticTextDialogItem | kDisabledDialogItem);
  std::snprintf(v, sizeof v, "%d", std::max(1, OptionEntiere(s.copie, "copies", 1)));
  AjouteControle(s, Rect{110, 46, 126, 86}, v, kEditTextProc, kEditTextDialogItem);
  PoseChamp(s.dialog, kJobCopies, v);
  AjouteImage(s, "prrange", 100, 106, false);
  if (!GetPrintOption(&s.copie, "page-range", v)) std::snprintf(v, sizeof v, "1-9999");
  AjouteControle(s, Rect{110, 130, 126, 294}, v, kEditTextProc, kEditTextDialogItem);
  PoseChamp(s.dialog, kJobPlage, v);
  AjouteImage(s, OptionEntiere(s.copie, "bothsides", 0) == 1 ? "checkok" : "checkno", 6, 140, true);
  AjouteImage(s, "prbothsides", 28, 138, true);
  AjouteImage(s, "switch", 100, 138, false);
  // The buffer can be used again for the next item because AjouteImage needs the name only during
  // the call.
  char nom[32];
  AjouteImage(s, ImageItem(s, kJobOrdre, nom, sizeof nom), 128, 138, true);
  AjouteImage(s, ImageItem(s, kJobParFeuille, nom, sizeof nom), 200, 138, true);
  AjouteControle(s, Rect{172, 6, 192, 96}, "ICON:bteps,=> EPS", kThemePushButtonProc, kButtonDialogItem);
  // The extra option rows start at this height and push the buttons down.
  s.basBoutons = 204;
  SelectDialogItemText(s.dialog, kJobCopies, 0, 32767);
}

}  // namespace

// Draws the items that are not real controls: the printer list, the option pop-ups and the
// pictures. It finds their content through the open dialog's state, so it does nothing for any
// other dialog.
void DrawPrintDialogItem(DialogPtr dialog, int16_t item) {
  PrintDialogState* s = gDialogueImpression;
  if (dialog == nullptr || s == nullptr || s->dialog != dialog) return;
  Rect r{};
  if (!GetDialogItemRect(dialog, item, &r)) return;
  {
    DrawingState etat{};
    // The state is saved and restored so that the theme background serves the erasing only, not
    // the drawing that follows.
    SaveDrawingState(&etat);
    IxelSetThemeBackground(24, 32, true);
    EraseRect(&r);
    RestoreDrawingState(&etat);
  }
  if (item == kItemListe) {
    RGBColor gris{0xC000, 0xC000, 0xC000}, blanc{0xFFFF, 0xFFFF, 0xFFFF}, noir{0, 0, 0};
    RGBForeColor(&gris);
    FrameRect(&r);
    Rect dedans = r;
    InsetRect(&dedans, 1, 1);
    RGBForeColor(&blanc);
    PaintRect(&dedans);
    RGBForeColor(&noir);
    const int32_t premier = s->barre != nullptr ? GetControlValue(s->barre) : 0;
    // Starts at the bar's value and stops at the end of the catalogue or after five rows.
    for (int32_t i = premier; i < CompteImprimantes() && i - premier < kLignesVisibles; i++) {
      const PrinterRecord* p = GetPrinterRecord(i);
      const int16_t haut = static_cast<int16_t>(dedans.top + (i - premier) * kLigneImprimante);
      Rect ligne{haut, dedans.left, static_cast<int16_t>(haut + kLigneImprimante), dedans.right};
      if (std::strcmp(p->name, s->copie.printerName) == 0) {
        RGBColor choix{0xB400, 0xD400, 0xFF00};
        RGBForeColor(&choix);
        PaintRect(&ligne);
        RGBForeColor(&noir);
      }
      const Rect image{static_cast<int16_t>(haut + 1), static_cast<int16_t>(ligne.left + 6), static_cast<int16_t>(haut + 17),
                       static_cast<int16_t>(ligne.left + 22)};
      DrawNamedPicture(nullptr, p->isDefault ? "defprt" : "prt", &image, true);
      char texte[kPrinterNameSize];
      // The 32 pixels are the 28 before the text, which leave room for the 16-pixel picture, plus
      // 4 at the right.
      TruncateTextToWidth(p->displayName, ligne.right - ligne.left - 32, kTruncateKeepStart, texte, sizeof texte);
      const Rect zone{haut, static_cast<int16_t>(ligne.left + 28), static_cast<int16_t>(haut + kLigneImprimante), ligne.right};
      DrawSmallSystemText(&zone, texte);
    }
    return;
  }
  if (const char* option = OptionItem(*s, item)) {
    char texte[kPrintTextSize];
    if (!GetPrintOptionText(&s->copie, option, texte)) std::snprintf(texte, sizeof texte, "%s", s->setup ? "?" : "???");
    Rect cadre = r;
    FrameRect(&cadre);
    // The arrow takes the rightmost 18 pixels; the text below is shortened and its zone ends
    // before them.
    const Rect fleche{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.right - 18), static_cast<int16_t>(r.bottom - 2),
                      static_cast<int16_t>(r.right - 4)};
    IxelDrawThemePopupArrow(&fleche, 1, 0, 1, nullptr, 0);
    char court[kPrintTextSize];
    TruncateTextToWidth(texte, r.right - r.left - 30, kTruncateKeepStart, court, sizeof court);
    const Rect zone{r.top, static_cast<int16_t>(r.left + 6), r.bottom, static_cast<int16_t>(r.right - 20)};
    DrawSmallSystemText(&zone, court);
    return;
  }
  char nom[32];
  if (const char* image = ImageItem(*s, item, nom, sizeof nom))
    DrawPictureButton(dialog, image, r.left, r.top, std::strcmp(image, "checkno") == 0);
}

// Brings the variable bottom of the dialog into line with the printer: removes the old rows, adds
// the new ones, then places the buttons and sizes the window. It can be called repeatedly. Without
// rows, or with a null record, only the buttons and the size are set.
void BuildPrinterOptionRows(DialogPtr dialog, const PrintRecord* record, Boolean withRows) {
  PrintDialogState* s = gDialogueImpression;
  if (dialog == nullptr || s == nullptr || s->dialog != dialog) return;
  // Number of the last fixed item. Only what follows is removed, so the fixed items keep their
  // numbers.
  const int16_t garde = s->setup ? kStlFin - 1 : kJobFin - 1;
  if (CountDialogItems(dialog) > garde) ShortenDialogItemList(dialog, static_cast<int16_t>(CountDialogItems(dialog) - garde));
  s->nbOptions = 0;
  int16_t bas = s->basBoutons;
  PrinterRecord* imprimante = nullptr;
  for (int32_t i = 0; i < CompteImprimantes() && record != nullptr; i++)
    if (PrinterRecord* p = GetPrinterRecord(i); p != nullptr && std::strcmp(p->name, record->printerName) == 0) imprimante = p;
  if (withRows && !s->setup && imprimante != nullptr) {
    // A printer's options are loaded the first time its rows are needed.
    if (!imprimante->optionsLoaded) LoadPrinterOptions(imprimante);
    for (int32_t k = 0; k < CountPrinterOptions(imprimante) && s->nbOptions < kOptionsMax; k++) {
      const PrinterOption* o = GetPrinterOption(imprimante, k);
      // Standard options are passed over, and so are those with fewer than two choices, which
      // leave nothing to pick.
      if (o == nullptr || IsStandardPrintOption(o->key) || CountPrinterOptionChoices(o) < 2) continue;
      std::snprintf(s->options[s->nbOptions], kPrintTextSize, "%s", o->key);
      // The keyword's index and the row's pair of items advance together; OptionItem relies on
      // this to get from an item back to its keyword.
      s->nbOptions++;
      char libelle[kPrintTextSize + 8];
      std::snprintf(libelle, sizeof libelle, "ICON:,%s", o->displayName[0] != 0 ? o->displayName : o->key);
      AjouteControle(*s, Rect{static_cast<int16_t>(bas + 3), 6, static_cast<int16_t>(bas + 19), 144}, libelle,
                     kStaticTextProc, kStaticTextDialogItem | kDisabledDialogItem);
      AjouteDessin(*s, Rect{bas, 150, static_cast<int16_t>(bas + 20), 294}, true);
      bas = static_cast<int16_t>(bas + kLigneOption);
    }
  }
  // With two rows bas is 204 + 2 * 26 = 256, so the buttons run from 262 to 282 and the window is
  // 292 high.
  const Rect annuler{static_cast<int16_t>(bas + 6), 120, static_cast<int16_t>(bas + 26), 200};
  const Rect ok{static_cast<int16_t>(bas + 6), 210, static_cast<int16_t>(bas + 26), 290};
  MoveDialogItem(dialog, kItemAnnuler, &annuler);
  MoveDialogItem(dialog, kItemOK, &ok);
  IxelSizeWindow(&dialog->window, kLargeurDialogue, static_cast<int16_t>(bas + 36), true);
}

// Shows the option's choices with the current value marked and stores the one picked in the
// working copy. Nothing is redrawn here; PrintDialog redraws the item afterwards.
void PopupPrintOption(const char* name) {
  PrintDialogState* s = gDialogueImpression;
  if (s == nullptr || name == nullptr) return;
  char valeur[kPrintTextSize] = "";
  if (!GetPrintOption(&s->copie, name, valeur)) valeur[0] = 0;
  int32_t n = 0;
  // Menu positions count from 1 and choices from 0, hence the + 1 below and the - 1 when storing.
  int16_t courant = 1;
  PopupMenuBegin();
  for (const PrinterOptionChoice* c; (c = GetPrintOptionChoice(&s->copie, name, n)) != nullptr; n++) {
    PopupMenuAppend(c->label[0] != 0 ? c->label : c->value, std::strcmp(c->value, valeur) == 0);
    if (std::strcmp(c->value, valeur) == 0) courant = static_cast<int16_t>(n + 1);
  }
  // With fewer than two choices the call is still made, to finish the menu begun above, but its
  // result is replaced by 0 so that nothing is stored.
  const int32_t choix = n >= 2 ? PopupMenuTrackAndEnd(courant) : (PopupMenuTrackAndEnd(-1), 0);
  if (choix >= 1 && choix <= n) SetPrintOptionChoice(&s->copie, name, choix - 1);
}

// Returns 1 for OK, 2 for the EPS button, -1 for Cancel and 0 when no dialog could be shown. The
// caller's record changes only for 1 and 2.
int16_t PrintDialog(PrintRecord* record, Boolean setup) {
  if (record == nullptr) return 0;
  EnsurePrinterList();
  EnsureStandardPictures();
  PrintDialogState etat;
  etat.setup = setup;
  etat.copie = CopieEnregistrement(record);
  PrintDialogState* englobant = gDialogueImpression;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  Rect bounds{100, 100, 400, 300};
  // Moves the window to its last place; the size in bounds is provisional, since
  // BuildPrinterOptionRows sets the final one.
  if (gPlaceDialogue.h >= 0)
    OffsetRect(&bounds, static_cast<int16_t>(gPlaceDialogue.h - bounds.left), static_cast<int16_t>(gPlaceDialogue.v - bounds.top));
  const char* titre = setup ? Texte("ICON:prt,Page setup", "ICON:prt,Mise en page") : Texte("ICON:prt,Print", "ICON:prt,Imprimer");
  etat.dialog = NewDialog(nullptr, &bounds, titre, false, 5, kInFront, true, nullptr, nullptr);
  if (etat.dialog == nullptr) {
    DisposePrintRecordOptions(&etat.copie);
    return 0;
  }
  // Set before any item is added, because the drawing and the building of rows find the dialog
  // through this pointer.
  gDialogueImpression = &etat;
  SetPort(&etat.dialog->window.port);
  // Both buttons are created at a provisional height; BuildPrinterOptionRows moves them under the
  // last row.
  AjouteControle(etat, Rect{0, 210, 20, 290}, Texte("ICON:btok,OK", "ICON:btok,OK"), kThemePushButtonProc, kButtonDialogItem);
  AjouteControle(etat, Rect{0, 120, 20, 200}, Texte("ICON:btcancel,Cancel", "ICON:btcancel,Annuler"), kThemePushButtonProc,
                 kButtonDialogItem);
  // The job's list is narrower, to leave room at its right for the setup button, which starts at
  // 222.
  const int16_t droite = setup ? 272 : 200;
  AjouteDessin(etat, Rect{6, 6, 100, droite}, true);
  const Rect barre{6, droite, 100, static_cast<int16_t>(droite + 16)};
  etat.barre = AjouteControle(etat, barre, "", kScrollBarProc, kResourceControlDialogItem);
  if (etat.barre != nullptr) SetControlActionProc(etat.barre, PrintListScrollAction);
  RegleBarre(etat);
  if (setup)
    ConstruitReglages(etat);
  else
    ConstruitTravail(etat);
  SetDialogDefaultItem(etat.dialog, kItemOK);
  SetDialogCancelItem(etat.dialog, kItemAnnuler);
  // Needs basBoutons, which the two functions above set, and the complete set of fixed items,
  // since the rows are numbered after them.
  BuildPrinterOptionRows(etat.dialog, &etat.copie, true);
  WindowPtr w = &etat.dialog->window;
  IxelShowWindow(w);
  IxelSetWindowClass(w, 20);
  IxelSelectWindow(w);
  DrawControls(w);
  for (int16_t i = 1; i <= CountDialogItems(etat.dialog); i++) RedessineItem(etat, i);

  int16_t item = 0;
  for (;;) {
    ModalDialog(FiltreImpression, &item);
    // Nothing can answer the dialog: as Cancel.
    if (item <= 0 || item == kItemAnnuler || item == kItemOK || (!setup && item == kJobEPS)) break;
    PrintRecord& r = etat.copie;
    if (item == kItemListe) {
      ClicListe(etat);
    } else if (item == kItemBarre) {
      // The bar has changed the first visible row, so the list is drawn again.
      RedessineItem(etat, kItemListe);
    } else if (const char* option = OptionItem(etat, item)) {
      PopupPrintOption(option);
      RedessineItem(etat, item);
    } else if (setup && (item == kStlBoutonPortrait || item == kStlImagePortrait || item == kStlBoutonPaysage ||
                         item == kStlImagePaysage)) {
      SetPrintOption(&r, "~landscape", item == kStlBoutonPaysage || item == kStlImagePaysage ? "1" : "0");
      RedessineItem(etat, kStlBoutonPortrait);
      RedessineItem(etat, kStlBoutonPaysage);
    } else if (!setup && item == kJobReglages) {
      // The nested dialog edits this dialog's copy, so even an accepted setup is lost if the job
      // dialog is then cancelled.
      PageSetupDialog(&r);
      gDialogueImpression = &etat;
      SetPort(&etat.dialog->window.port);
    } else if (!setup && (item == kJobBoutonRectoVerso || item == kJobImageRectoVerso)) {
      PoseOptionEntiere(r, "bothsides", OptionEntiere(r, "bothsides", 0) == 1 ? 0 : 1);
      RedessineItem(etat, kJobBoutonRectoVerso);
    } else if (!setup && item == kJobOrdre) {
      ClicOrdre(r);
      RedessineItem(etat, item);
    } else if (!setup && item == kJobParFeuille) {
      const int n = OptionEntiere(r, "number-up", 1);
      // Runs through 1, 2, 4, 16 and back to 1; any other stored value also returns to 1.
      PoseOptionEntiere(r, "number-up", n == 1 ? 2 : n == 2 ? 4 : n == 4 ? 16 : 1);
      RedessineItem(etat, item);
    } else {
      RedessineItem(etat, item);
    }
  }
  const int16_t resultat = item == kItemOK ? 1 : (!setup && item == kJobEPS) ? 2 : -1;
  // Typed text reaches the copy only here, and it has to be read before the dialog is disposed.
  if (resultat > 0) LitChamps(etat);
  // Remembered for Cancel too, and shared by both dialogs.
  gPlaceDialogue = etat.dialog->window.port.globalOrigin;
  DisposeDialog(etat.dialog);
  // Released after the dialog, whose controls were given these strings.
  for (CFStringRef t : etat.textes) CFRelease(t);
  gDialogueImpression = englobant;
  SetPort(garde);
  if (resultat < 0) {
    DisposePrintRecordOptions(&etat.copie);
    return resultat;
  }
  // The caller's old options go first, then the copy's handle passes to the record. The copy must
  // not be disposed after this.
  DisposePrintRecordOptions(record);
  *record = etat.copie;
  // While the system lists no printer the choices stand (validation would reset them).
  if (CompteImprimantes() > 0)
    IxelPrValidate(record);
  else
    ApplyPrintOptions(record);
  return resultat;
}

Boolean PageSetupDialog(PrintRecord* record) { return PrintDialog(record, true) == 1; }

Boolean JobDialog(PrintRecord* record) {
  const int16_t resultat = PrintDialog(record, false);
  // Set on every outcome: Cancel clears it as OK does, so it cannot remain from an earlier EPS
  // choice.
  if (record != nullptr) record->printToFile = resultat == 2 ? 1 : 0;
  return resultat > 0;
}

// Returns false on Cancel with the record as it was. On true, the rectangles and page range agree
// with the accepted options.
Boolean IxelPrStlDialog(PrintRecord* record) {
  IxelPrSetError(0);
  if (!PageSetupDialog(record)) return false;
  ApplyPrintOptions(record);
  return true;
}

// On true, printToFile tells the EPS button from OK, and IxelPrOpenDoc takes it into the job with
// the rest of the record.
Boolean IxelPrJobDialog(PrintRecord* record) {
  IxelPrSetError(0);
  if (!JobDialog(record)) return false;
  ApplyPrintOptions(record);
  return true;
}
