// The album window (dialog 6102): one clip of the current album a page, its preview, the
// page control, the eight album buttons; Paste, Copy, Cut and Clear on its clips, playing a
// music clip, moving clips between albums, exporting and opening album files; its area in
// AlbumData.cfg. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "jukebox/FichierAlbum.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

struct DocumentPartition;

constexpr int16_t kDialogueAlbum = 6102;
constexpr int16_t kChainesAlbum = 1019;
enum : int16_t {
  kItemAlbumPage = 1,
  kItemAlbumControle = 2,
  kItemAlbumPoignee = 3,
  kItemAlbumBouton1 = 4,
  kItemAlbumFond = 12,
};

// What the window asks the layers above it (each false when cancelled).
struct ServicesFenetreAlbum {
  bool (*demandeSauvegarde)(const char* prompt, char* path, size_t size);
  bool (*demandeOuverture)(const char* prompt, const char* extensions, char* path, size_t size);
  void (*metAJourMenus)();
};
void InstalleServicesFenetreAlbum(const ServicesFenetreAlbum& services);

// Opens the window on the current album (or, open, lays it out again on its first page); false
// when the dialog cannot be made.
bool OuvreAlbum();
void FermeAlbum();
void IdleAlbum();
bool IsAlbumOuvert();
bool IsAlbumWindow(WindowPtr window);
bool IsAlbumVide();
void SelectFenetreAlbum();
void RedessineControlesAlbum();

// The clipboard holds a type a clip keeps (Paste enabled), or that type.
bool PressePapiersPourAlbum();
bool PressePapiersContientType(uint32_t type);

// Paste: the clipboard becomes a clip at the current page. Copy puts the current clip back on
// the clipboard, Cut copies then deletes it; both refused (warning 7) on a read-only album,
// as are Paste, Clear and moves.
bool AjouteClipAlbum();
bool CopieClipAlbum();
bool CoupeClipAlbum();
bool EffaceClipAlbum();
// The current music or effects clip played from a hidden score (the clipboard given back
// after); played again, it stops.
bool JoueClipAlbum();

// A click: part 1 the page, 2 the page control, 3 the size box, 4 to 11 the album buttons.
void ClicAlbum(int16_t part, Point where, int16_t modifiers);
void RedimensionneFenetreAlbum(Point where);
// A mouse-down in the window's content: the item under it, as ClicAlbum takes it.
void ClicContenuAlbum(const EventRecord* event);
// Album n (0 to 7) made current: the open one closed (compacted), n's file opened.
bool ChoisitAlbum(int16_t n);
// The clips of another album file added to the open album (copied into its file).
int16_t AjouteFichierAlbum(const char* path);
// The open album written compacted to the path; false when it cannot be.
bool ExporteAlbum(const char* path);

// For inspection.
int16_t GetNumeroAlbum();
int16_t GetPageAlbum();
void SetPageAlbum(int16_t page);
const FichierAlbum* GetFichierAlbumOuvert();
DocumentPartition* GetDocumentApercuAlbum();
std::string TexteControleAlbum();
