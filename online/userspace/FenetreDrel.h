// The online library window: one tabbed dialog (8200, tabs 1007) over the user space, with
// the pages Files, Identity, Messages, Look and Options, and the session around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/dialoghelpers/Onglets.h"
#include "jukebox/VorWebSettings.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "online/userspace/Drel.h"
#include "toolkit/core/IxelTypes.h"

enum : int16_t { kPageDrelFichiers = 0, kPageDrelIdentite, kPageDrelMessages, kPageDrelAspect, kPageDrelOptions };

// What the window asks of the program: a file to open (extensions "jpg,png"), a file to save
// (the proposed name in path), the marked-up text editor's custom page editor. Null: none.
struct ServicesFenetreDrel {
  bool (*demandeOuverture)(const char* extensions, char* path, size_t size);
  bool (*demandeEnregistrement)(const char* proposed, char* path, size_t size);
  bool (*editeModelePersonnel)(DrelUserDescription* user);
  bool (*demandeDossier)(char* path, size_t size);
};
void InstalleServicesFenetreDrel(const ServicesFenetreDrel& services);

// The whole session over the public or the private space; true when closed with OK.
bool OuvreFenetreDrel(WindowPtr parent, bool privateSpace);
bool EstFenetreDrelOuverte();
// The tabbed dialog's callbacks.
void InitPageDrel(ContexteOnglets* ctx, int16_t page, OngletRecord* tabs);
bool ValidePageDrel(ContexteOnglets* ctx, int16_t page, bool accept);
void ActionPageDrel(ContexteOnglets* ctx, int16_t page, int16_t item, Point where);
void FermePageDrel(ContexteOnglets* ctx);
// Sends the user description when it differs from the snapshot (the pages generated again
// when the language or the template changed), then takes the snapshot again.
void EnregistreDescriptionDrel();
// The page templates of the service, appended in the answer's order.
void ChargeModelesDrel();

// The window's file and folder choosers (false when cancelled or none installed) and its
// library export settings (null when closed).
bool DemandeFichierLocalDrel(const char* extensions, char* path, size_t size);
bool DemandeDossierLocalDrel(char* path, size_t size);
ReglagesVorWeb* ReglagesFenetreDrel();

// Dropped files go to the Files page at the row under the mouse (-1: none).
void DeposeFenetreDrel(const char* localPath, int16_t rowId);

// The open window's parts (null or empty when closed), for the pages and tests.
DrelUserDescription* DescriptionFenetreDrel();
NavigateurFichiers* NavigateurFenetreDrel();
struct ModeleDrel {
  std::string key, name, text;
  Handle picture;  // 'pict', or null
};
int32_t NombreModelesDrel();
const ModeleDrel* ModeleDrelNumero(int32_t index);
// The template list's index of the description's "template" (without case), -1 when absent.
int32_t IndexModeleCourantDrel();
// Identity's picture from a file: refused with warning 615 above 512000 bytes, else converted
// by the service; true when it replaced the picture.
bool ChoisitImageDrel(const char* path);
// Look's publication under a name: "custom" in any case refused; another existing name asks
// first. True when the service took it.
bool PublieModeleDrel(const char* name);
// "languageList" entry k (from 0): its code becomes "language".
void ChoisitLangueDrel(int32_t k);
// The language names of "languageList" and the index of "language" (-1 when absent).
int32_t LanguesDrel(const char* list, const char* code, std::string* names, int32_t max);
