/*
 * Writes a diagnostic report as plain text at the end of a handle that the caller supplies.
 * AjouteRapportDiagnostic runs the section writers in a fixed order, and they pass the same handle
 * down to Ajoute, which formats a piece and appends it. Nothing is kept between two reports:
 * settings, counters and device names are read when their section is written. The kiosk mode,
 * tested in General and again in AjouteRapportDiagnostic, swaps the preferences and digital output
 * sections for the text of the script log.
 */
#include "app/shell/RapportDiagnostic.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/palettes/Dock.h"
#include "app/shell/ApplicationIdentity.h"
#include "app/shell/ModeUnique.h"
#include "app/shell/Shell.h"
#include "app/shell/Sortie.h"
#include "engine/instruments/Instruments.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/ExportVideo.h"
#include "engine/devices/Peripheriques.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/Edition.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/VersionApplication.h"
#include "engine/prefs/FormatDate.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/Formatage.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace {

// The attribute has the compiler check the arguments against the format: parameter 2 is the format
// and 3 the first value, counting h as 1.
void Ajoute(Handle h, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a local buffer, then appends the characters without their final zero. vsnprintf
// returns the length the whole text would need, not the length written, hence the clamp: a
// 3000-character result appends 2047 bytes. A format error (negative) or an empty result appends
// nothing.
void Ajoute(Handle h, const char* format, ...) {
  if (h == nullptr) return;
  char ligne[2048];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(ligne, sizeof ligne, format, args);
  va_end(args);
  if (n > 0) IxelPtrAndHand(ligne, h, n < static_cast<int>(sizeof ligne) ? n : static_cast<int>(sizeof ligne) - 1);
}

const char* OnOff(int value) { return value ? "On" : "Off"; }

// Indexed by LangueProgramme. Each name carries its own line feed, and the 0 to 8 test in General
// has to follow the number of entries.
constexpr const char* kLangues[] = {"Francais\n", "Anglais\n",  "Italien\n",   "Allemand\n", "Espagnol\n",
                                    "Japonais\n", "Portugais\n", "Neerlandais\n", "Arabe\n"};

// Entry i names bit i of ModeCopierColler. The loop in Preferences runs over 15 bits, so a new
// name needs a new loop limit too. The leading space separates the names on their single line.
constexpr const char* kModesCopier[] = {" NOTES",          " TEXTES_LIBRES",  " TEXTES_PAROLES", " TEXTES_ACCORD",
                                        " DIAGRAMMES_ACCORD", " GRAPHIQUES",  " NUANCES",        " FXS",
                                        " FORMATAGE_MESURES", " RUPTURES",    " METRIQUES",      " ARMATURES",
                                        " GRILLE_ACCORDS", " ACCOMPAGNEMENTS", " BATTERIES"};

// Least form: the singing module is not installed: its one line says so.
void AjouteReglagesVocalith(Handle h) { Ajoute(h, " Vocalith not installed\n"); }
// Least form: the web export keeps its default settings.
bool IsExportWebPersonnalise() { return false; }
// The output that opened scores adapt their instruments to (its port preference with it).
void NomPortAdaptation(char* buffer) {
  // The caller's buffer must hold 256 bytes, the size handed on below.
  const ReglagesGenerauxRecord& g = ReglagesGeneraux();
  NomPortSortie(buffer, 256, static_cast<OSType>(g.organeAdaptationTessaroV2), g.subTypeOrganeAdaptationTessaro);
}

// Opens the report with the mark that AjouteRapportDiagnostic closes at its end. The kiosk mode
// gives just the context and a folder name in place of the version, build date, theme,
// installation identifier and language.
void General(Handle h, const char* contexte) {
  Ajoute(h, "\n!!INFO_BEGIN\n\n");
  Ajoute(h, "**** General\n");
  // Used twice, for the machine and then for the sound base, so each text is appended before the
  // next call overwrites it. GetDescriptionMachine asks for 1 KB.
  char texte[1024];
  GetDescriptionMachine(texte);
  Ajoute(h, "Machine     : %s\n", texte);
  char dossier[kIxelPathBufferSize] = "";
  GetApplicationFolder(dossier);
  Ajoute(h, "Path on app : '%s'\n", dossier);
  GetTexteBaseDeSon(texte);
  Ajoute(h, "Base de son : %s\n", texte);
  if (!IsKioskModeOn()) {
    char version[64] = "";
    GetVersionApplication(version, sizeof version);
    char logiciel[80];
    std::snprintf(logiciel, sizeof logiciel, "%s Linux", version);
    Ajoute(h, "Logiciel    : %s %s %s\n", "Tessaro", logiciel, contexte);
    // Both macros are fixed when this source file is compiled, so the line dates the build and not
    // the report.
    Ajoute(h, "Date        : %s %s\n", __DATE__, __TIME__);
    const char* theme = GetCurrentThemeName();
    // A null name must not reach %s, so it is printed as an empty text.
    Ajoute(h, "Theme       : %s\n", theme ? theme : "");
    Ajoute(h, "ID : %s\n", GetIdentifiantInstallation());
    Ajoute(h, "Langue : ");
    // The test keeps the index inside kLangues; for another value no name is added.
    if (LangueProgramme >= 0 && LangueProgramme <= 8) Ajoute(h, "%s", kLangues[LangueProgramme]);
  } else {
    Ajoute(h, "Logiciel    : %s\n", contexte);
    Ajoute(h, "Dossier     : %s\n", GetNomPeltrane());
  }
}

// The counters start at zero so that the lines stay meaningful if the call leaves one untouched.
// Both durations share one buffer, which is why each is appended before the next is formatted.
void Utilisation(Handle h) {
  uint32_t execution = 0, utilisation = 0;
  uint16_t lancements = 0, crashs = 0;
  InfoUtilisation(&execution, &utilisation, &lancements, &crashs);
  char duree[128];
  FormatDuration(execution, duree, sizeof duree);
  Ajoute(h, "Temps d'execution :%s \n", duree);
  FormatDuration(utilisation, duree, sizeof duree);
  Ajoute(h, "Temps d'utilisation :%s \n", duree);
  Ajoute(h, "Lancement : ok %d crash %d\n", lancements, crashs);
}

void Preferences(Handle h) {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  Ajoute(h, "**** Preferences generales:\n");
  char port[256];
  NomPortAdaptation(port);
  Ajoute(h, "    Au chargement adapter a : %s\n", port);
  Ajoute(h, "    DockEnabled : %s\n", OnOff(IsDockActive()));
  // The step through uint16_t keeps the low 16 bits, so -1 prints as ffff and not as ffffffff.
  // Zero stands for the current version and gets a word instead of a number.
  if (r.VersionOstinelSave != 0) Ajoute(h, "    VersionOstinelSave : %x\n", static_cast<unsigned>(static_cast<uint16_t>(r.VersionOstinelSave)));
  else Ajoute(h, "    VersionOstinelSave : current\n");
  Ajoute(h, "    EchoNotePosee : %s\n", OnOff(r.EchoNotePosee));
  Ajoute(h, "    EchoNoteDeplacee : %s\n", OnOff(r.EchoNoteDeplacee));
  Ajoute(h, "    EchoNoteCurseur : %s\n", OnOff(r.EchoNoteCurseur));
  Ajoute(h, "    EchoNoteOptimise : %s\n", OnOff(r.EchoNoteOptimise));
  Ajoute(h, "    EditeMesureStrict : %s\n", OnOff(r.EditeMesureStrict));
  Ajoute(h, "    EditePositionnementAuto : %s\n", OnOff(r.EditePositionnementAuto));
  Ajoute(h, "    ModeCopierColler :");
  // Each set bit adds its name: the value 5 has bits 0 and 2 and prints " NOTES TEXTES_PAROLES".
  // With no bit set the line ends after its colon.
  for (int bit = 0; bit < 15; ++bit)
    if (r.ModeCopierColler & (1 << bit)) Ajoute(h, "%s", kModesCopier[bit]);
  Ajoute(h, "\n");
  Ajoute(h, "    CollerTientCompteDesLois : %d\n", r.CollerTientCompteDesLois);
  Ajoute(h, "    AccrocheAuto : %s\n", OnOff(r.AccrocheAuto));
  Ajoute(h, "    AnnulationsMultiples : %s\n", OnOff(r.AnnulationsMultiples));
  Ajoute(h, "    AutoriseRefaire : %s\n", OnOff(r.AutoriseRefaire));
  Ajoute(h, "    NbAnnulationsMultiples : %d\n", r.NbAnnulationsMultiples);
  Ajoute(h, "    modeSaveUnitsPreserve : %d\n", static_cast<int>(r.ModeSaveUnitsPreserve));
  Ajoute(h, "    ModeLoupe : %d\n", 0);  // no magnifier mode yet
  Ajoute(h, "    InihibitRetina : %s\n", OnOff(r.inhibitRetina));
  Ajoute(h, "    IsLigneAide : %s\n", OnOff(r.IsLigneAide));
  Ajoute(h, "    IsCreationRapidePortee : %s\n", OnOff(r.IsCreationRapidePortee));
  Ajoute(h, "    IsCreationAutomatiqueInstrument : %s\n", OnOff(r.IsCreationAutomatiqueInstrument));
  Ajoute(h, "    IsMidiBatterieStandard : %s\n", OnOff(r.MidiBatterieStandard));
  Ajoute(h, "    MIDIImportCvtVelocitesEnNuances  : %s\n", OnOff(0));  // no such import option yet
  Ajoute(h, "    DpiEcran               : %d\n", r.DpiEcran);

  Ajoute(h, "**** Kelvo FS\n");
  Ajoute(h, "    UseSystemFileSelectors : %d\n", r.UseSystemFileSelectors);
  Ajoute(h, "    FileSelectorUsePreview : %d\n", r.FileSelectorUsePreview);
  Ajoute(h, "    FileSelectorComputeForeignIcons : %d\n", r.FileSelectorComputeForeignIcons);
  Ajoute(h, "    FileSelectorComputeDuration : %d\n", r.FileSelectorComputeDuration);

  Ajoute(h, "**** Export MP4\n");
  char version[256];
  // Zero means success here; for another result the version buffer is not read, since nothing
  // guarantees that it was filled.
  if (GetVersionFFmpeg(version) != 0) Ajoute(h, "    ffmpeg not installed.\n");
  else Ajoute(h, "    ffmpeg vers %s\n", version);
  const ReglagesExportVideo& v = ReglagesVideo();
  // A mode other than these three adds no line.
  if (v.mode == kExportPartition) Ajoute(h, "    MODE_EXPORT_SCORE\n");
  else if (v.mode == kExportGrilleAccords) Ajoute(h, "    MODE_EXPORT_CHORD_GRID\n");
  else if (v.mode == kExportParoles) Ajoute(h, "    MODE_EXPORT_LYRICS\n");
  Ajoute(h, "    multiProcesseur  : %d\n", v.multiProcesseur);
  Ajoute(h, "    use_window_size  : %d\n", v.useWindowSize);
  Ajoute(h, "    addAudioTrack  : %d\n", v.addAudioTrack);
  // The fixed sizes are listed just when the window's size is not the one in use.
  if (!v.useWindowSize) {
    Ajoute(h, "    size_x_video  : %d\n", v.sizeX);
    Ajoute(h, "    size_y_video  : %d\n", v.sizeY);
  }
  Ajoute(h, "    fpsVideo  : %f\n", static_cast<double>(v.fps));

  Ajoute(h, "**** Export VorWeb\n");
  // Both branches are literals, so the format is never built from data.
  Ajoute(h, IsExportWebPersonnalise() ? "    VorWeb custom\n" : "    VorWeb default.\n");
  AjouteReglagesVocalith(h);
}

void Ecrans(Handle h) {
  Ajoute(h, "**** Ecrans\n");
  int numero = 1;
  // Walks the linked list of display devices. The limit of 64 ends the loop even if the list
  // should not end. The scale printed is the default one, since its call takes no device.
  for (GDHandle d = IxelGetDeviceList(); d != nullptr && numero <= 64; d = GetNextDevice(d), ++numero) {
    const Rect r = (*d)->rect;
    Ajoute(h, "Ecran #%d:(L:%d,T:%d,R:%d,B:%d) scale:%d\n", numero, r.left, r.top, r.right, r.bottom,
           GetDefaultWindowScale());
  }
}

// A list of names from index 0 until the first empty one.
void ListeNoms(Handle h, const char* titre, void (*actif)(char*), bool (*nom)(int16_t, char*)) {
  // Both callbacks write into this one buffer without being told its size, so a name has to fit in
  // 256 bytes with its zero. The active name is appended before the loop overwrites it.
  char texte[256];
  Ajoute(h, "%s", titre);
  actif(texte);
  Ajoute(h, "Active : %s\n", texte);
  // The limit is tested before the call, so index 1024 is never asked for; the first false result
  // ends the list.
  for (int16_t i = 0; i < 1024 && nom(i, texte); ++i) Ajoute(h, "#%d %s\n", i, texte);
}

void SortieNumerique(Handle h) {
  ReglagesSortieNumeriqueRecord s{};
  ReglagesSortieNumerique(&s);
  Ajoute(h, "**** Digital output\n");
  // The rate is fixed point with 16 fraction bits: 2890137600 / 65536 prints 44100.000000.
  Ajoute(h, "    RestitutionSampleRate : %f\n", static_cast<double>(s.sampleRate) / 65536.0);
  Ajoute(h, "    RestitutionNbBitsSample : %d\n", s.bitsPerSample);
  // The code is one less than the number of channels: 1 prints 2.
  Ajoute(h, "    RestitutionNbChannels : %d\n", s.channelCode + 1);
  Ajoute(h, "    RestitutionSpeakerMask : %d\n", static_cast<int>(s.speakerMask));
  Ajoute(h, "    NbVoixDigitAllouees : %d\n", s.voices);
  Ajoute(h, "    AllowAudioDevice : %s\n", OnOff(s.allowAudioDevice));
  Ajoute(h, "Audio cards :\n");
  static const char* const kSlots[] = {"DIGIT_OUT :", "DIGIT_IN :", "MIDI_THRU :", "MIDI_IN :"};
  for (int16_t slot = 0; slot < kNbSlotsPeripheriques; ++slot) {
    SlotPeripherique p{};
    PeripheriquesConfiguration(slot, &p);
    // The first four slots have names of their own. From there on the number printed is the index
    // plus one, so slot 4 reads "MIDI_OUT 5".
    if (slot < 4) Ajoute(h, "%s", kSlots[slot]);
    else Ajoute(h, "MIDI_OUT %d :", slot + 1);
    Ajoute(h, "%s (internal %s)\n", p.displayName, p.internalName);
  }
}

void DerniereErreurScript(Handle h) {
  Ajoute(h, "**** Derniere erreur VorScript :\n");
  // Push and Pop enclose the folder change. The Pop stands outside both tests, so it also runs
  // when the folder or the log file is missing.
  PushPath("AjouteRapportDiagnostic");
  if (VaDossierUtilisateur() == noErr) {
    if (FILE* f = OuvreFichierApplication("PeltraneLog.txt", "rb")) {
      char date[128] = "";
      const int64_t modif = GetFileModDate("PeltraneLog.txt");
      // A negative date is turned into 0 before the cast, which would otherwise make 4294967295 of
      // -1.
      FormateDatePourcent(static_cast<uint32_t>(modif > 0 ? modif : 0), nullptr, LangueProgramme, date, sizeof date);
      Ajoute(h, "Date %s :\n", date);
      // The character is held in an int so that EOF stays distinct from a 0xFF byte of the log.
      for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
        // Old line ends become line feeds as in the rest of the report; a CR LF pair therefore
        // gives two.
        const char ch = c == '\r' ? '\n' : static_cast<char>(c);
        IxelPtrAndHand(&ch, h, 1);
      }
      std::fclose(f);
    }
  }
  PopPath("AjouteRapportDiagnostic");
}

}  // namespace

void GetDescriptionMachine(char* buffer) {
  if (buffer != nullptr) GetVersionSysteme(buffer);
}

void AjouteRapportDiagnostic(Handle text, const char* context) {
  if (text == nullptr) return;
  // A null context is replaced by an empty text because General prints it with %s.
  const char* contexte = context ? context : "";
  General(text, contexte);
  Utilisation(text);
  if (!IsKioskModeOn()) Preferences(text);
  Ecrans(text);
  // The three device lists share one routine; each passes the call for its active name and the
  // call for its nth name.
  ListeNoms(text, "**** Cartes sons\n", GetPeripheriqueAudioActif, GetNomSortieDigitN);
  ListeNoms(text, "**** MIDI Out\n", GetSortieMidiActive, GetNomSortieMidi);
  ListeNoms(text, "**** MIDI In\n", GetEntreeMidiActive, GetNomEntreeMidi);
  if (!IsKioskModeOn()) SortieNumerique(text);
  else DerniereErreurScript(text);
  Ajoute(text, "-----------------------------------------------------\n");
  Ajoute(text, "\n!!INFO_END\n\n");
}
