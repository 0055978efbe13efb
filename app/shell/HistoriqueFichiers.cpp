/*
 * Stores a document's undo steps as a block in a stream, reads such a block back, and purges old
 * history files. One writer and one reader of the block serve two uses: inside a score file,
 * through the callbacks installed at the end, and in a separate file in the History folder. Both
 * go through the engine's current stream, so the separate file first parks whatever stream is
 * open. Writer and reader must keep the same field order, because the records carry no lengths to
 * skip by. A separate file is taken back only when its header matches the document's history id
 * and save count. The folder functions change the current folder, so their callers bracket them
 * with PushPath and PopPath.
 */
#include "app/shell/HistoriqueFichiers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "workspace/Workspace.h"
#include "app/shell/Shell.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/editing/EtapesAnnulation.h"
#include "engine/files/PartitionFichier.h"
#include "engine/files/VuesFichier.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/layout/Vues.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Highest marker accepted as the start of a block or of a part. Markers between kMarqueUnits and
// this one let a block be read through, but ChargeUnitsPreserve keeps steps only from a block
// marked exactly kMarqueUnits.
constexpr int16_t kMarqueMax = 5732;
constexpr char kExtension[] = "data.history";
constexpr int32_t kTailleLibelle = 64;

// Stays across resets: the exit purge is registered once per process.
bool gSortieEnregistree = false;

bool MarqueValide(int16_t m) { return m >= kMarqueUnits && m <= kMarqueMax; }

// A present flag of the block: 1 for present.
bool Present() { return ReadCar() == 1; }
void EcritOctet(int v) {
  const uint8_t octet = static_cast<uint8_t>(v);
  WriteBlock(&octet, 1);
}

// An empty slot is its state alone, and LitSlot stops at the same point. Any field added here
// needs its read at the same place in LitSlot, or all that follows is misread.
void EcritSlot(const EtapeAnnulation& e) {
  WriteShort(static_cast<int16_t>(e.state));
  if (e.state == EtapeVide) return;
  WriteShort(kMarqueUnits);
  // Only the low 16 bits fit here; the label below carries all 32. With flags 0x00012004 this
  // writes 0x2004 and the label becomes "Move/00012004".
  WriteShort(static_cast<int16_t>(e.flags & 0xFFFF));
  WriteShort(e.nameNumber);
  char texte[kTailleLibelle + 16];
  // At most 63 bytes of name, the slash, 8 digits and the ending zero make 73 bytes, within the 80
  // of the buffer.
  std::snprintf(texte, sizeof texte, "%.63s/%08x", e.name, static_cast<unsigned>(e.flags));
  WriteString(texte);
  WriteLong(static_cast<int32_t>(e.date));
  WriteShort(e.viewIndex);
  EcritOctet(e.scoreCopy != nullptr ? 1 : 0);
  if (e.scoreCopy != nullptr) WritePartition(e.scoreCopy, false, 0);
  WriteShort(kMarqueUnits);
  EcritOctet(e.staffCopy != nullptr ? 1 : 0);
  if (e.staffCopy != nullptr) WritePortee(e.staffCopy, 0);
  const bool vues = (e.flags & AnnulationVues) != 0;
  EcritOctet(vues ? 1 : 0);
  if (vues) {
    EcritListeVues(e.viewsCopy);
    static_assert(sizeof(VueRecord) <= sizeof e.defaultView);
    // The step holds the view as raw bytes, so it is copied into a real VueRecord before writing;
    // the assertion keeps that copy inside the source field.
    VueRecord vue{};
    std::memcpy(&vue, e.defaultView, sizeof vue);
    WriteVue(&vue);
  }
  EcritOctet(e.settingsA != nullptr ? 1 : 0);
  if (e.settingsA != nullptr) WritePageSetup(reinterpret_cast<const ReglagesPageDocument*>(*e.settingsA));
  EcritOctet(e.settingsB != nullptr ? 1 : 0);
  if (e.settingsB != nullptr)
    for (int i = 0; i < 3; ++i) WriteTitre(reinterpret_cast<const TitreDocument*>(*e.settingsB) + i);
}

// The position of the staff of that id among the document's scores; -1 when none.
int16_t IndexPorteeDocument(DocumentPartition* doc, int32_t id) {
  // The answer is the position inside the score that holds the staff, not a position across the
  // whole document. The first match wins, and a null document gives -1.
  for (int16_t s = 0; doc != nullptr && s < doc->scoreCount; ++s) {
    PartitionHandle score = doc->scores[s];
    for (int16_t i = 0; score != nullptr && i < (*score)->staffCount; ++i)
      if ((*(*score)->staves[i])->id == id) return i;
  }
  return -1;
}

// Reads one slot record into e (cleared); false on damaged data. suffixe: the label held the
// options.
bool LitSlot(DocumentPartition* doc, EtapeAnnulation* e, bool* suffixe) {
  *suffixe = false;
  const int32_t etat = ReadShort();
  if (etat == EtapeVide) return true;
  if (!MarqueValide(ReadShort())) return false;
  // Sign-extended from 16 bits, so the upper half means nothing until the label's suffix replaces
  // the value.
  e->flags = static_cast<uint32_t>(static_cast<int32_t>(ReadShort()));
  e->nameNumber = ReadShort();
  char texte[256] = "";
  ReadString(texte, sizeof texte);
  const size_t n = std::strlen(texte);
  // "Move/00012004" has 13 bytes, so the slash is looked for at index 4; the 8 digits after it
  // become the flags and the label is cut back to "Move". A label of 8 bytes or fewer cannot hold
  // a suffix.
  if (n > 8 && texte[n - 9] == '/') {
    e->flags = static_cast<uint32_t>(std::strtoul(texte + n - 8, nullptr, 16));
    texte[n - 9] = 0;
    *suffixe = true;
  }
  size_t garde = std::min(std::strlen(texte), sizeof e->name - 1);
  // When the cut falls on a UTF-8 continuation byte (10xxxxxx), it moves back to that character's
  // lead byte, so the character is dropped whole instead of split.
  if (garde < std::strlen(texte))
    while (garde > 0 && (static_cast<unsigned char>(texte[garde]) & 0xC0) == 0x80) --garde;
  std::memcpy(e->name, texte, garde);
  e->name[garde] = 0;
  e->date = static_cast<uint32_t>(ReadLong());
  // A step brought back from storage counts as made on a modified document.
  e->modified = 1;
  e->viewIndex = ReadShort();
  bool ok = true;
  if (Present()) {
    // The score is read into a temporary loading score; the step keeps a duplicate made according
    // to its flags, and the temporary one is freed whether or not the read succeeded.
    PartitionHandle lu = NouvellePartitionChargement(nullptr);
    if (lu == nullptr) return false;
    ok = ReadPartition(nullptr, lu, GetReadVersion() > 513) && !EstLectureEndommagee();
    e->scoreCopy = DupliquePartition(lu, e->flags);
    LiberePartition(lu);
  }
  // The marker between the score and the staff shows that the stream is still in step; a damaged
  // score also ends the reading here, after its temporary copy is freed.
  if (!ok || !MarqueValide(ReadShort())) return false;
  if (Present()) {
    // ReadPortee needs a score to read into. The step's copy is then detached from it, since that
    // score is freed just below and the link would dangle.
    PartitionHandle temporaire = NouvellePartitionChargement(nullptr);
    if (temporaire == nullptr) return false;
    PorteeHandle lue = ReadPortee(temporaire, true, kTicksRonde);
    if (lue != nullptr) {
      e->staffCopy = DupliquePortee(temporaire, lue, 0);
      if (e->staffCopy != nullptr) {
        (*e->staffCopy)->score = nullptr;
        // The staff record keeps no position: the staff of its id in the document gives it.
        (*e->staffCopy)->index = IndexPorteeDocument(doc, (*e->staffCopy)->id);
      }
    }
    LiberePartition(temporaire);
    if (lue == nullptr) return false;
  }
  if (Present()) {
    e->viewsCopy = LitListeVues();
    // The single view written after the list has to be read to reach the next field; it is freed
    // at once and only the list stays in the step.
    Handle une = ReadVue();
    const bool lues = e->viewsCopy != nullptr && une != nullptr;
    LibereListeVues(une);
    if (!lues) return false;
  }
  if (Present()) {
    e->settingsA = IxelNewHandleClear(static_cast<int32_t>(sizeof(ReglagesPageDocument)), FourCC("tume"));
    if (e->settingsA == nullptr) return false;
    ReadPageSetup(reinterpret_cast<ReglagesPageDocument*>(*e->settingsA));
  }
  if (Present()) {
    // One block holds the three titles side by side, in the order EcritSlot writes them.
    e->settingsB = IxelNewHandleClear(3 * static_cast<int32_t>(sizeof(TitreDocument)), FourCC("prco"));
    if (e->settingsB == nullptr) return false;
    for (int i = 0; i < 3; ++i)
      if (!ReadTitre(reinterpret_cast<TitreDocument*>(*e->settingsB) + i)) return false;
  }
  // Set last, so a record whose reading stopped halfway does not carry the state of a complete
  // step.
  e->state = etat;
  return !EstLectureEndommagee();
}

// The History folder made current without making it; false when it does not exist.
bool VaHistoriqueExistant() {
  // The folder is tested before VaDossierHistorique is called, and the test is relative, so the
  // user settings folder must be current first.
  if (VaDossierReglagesUtilisateur() != noErr || !IsFolder("History")) return false;
  return VaDossierHistorique() == noErr;
}

// The current stream parked around a history file's own stream.
struct FluxGarde {
  // The constructor saves the current stream state and installs a blank one; the destructor puts
  // the saved state back. The history file must therefore be closed before the guard leaves its
  // scope.
  EtatFlux garde;
  FluxGarde() {
    CopieEtatFlux(&garde);
    EtatFlux vide{};
    RetablitEtatFlux(&vide);
  }
  ~FluxGarde() { RetablitEtatFlux(&garde); }
};

}  // namespace

// The preferences' own fields: the behaviour page and the preferences file set them.
void SetPreferencesHistorique(const PreferencesHistorique& p) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.ModeSaveUnitsPreserve = p.mode;
  r.ModeDeleteUnits = p.purge;
  // The number of days is held in 16 bits: 40000 is stored as 32767 instead of wrapping to a
  // negative number.
  r.nbDaysBeforeDeleteUnitsPreserve = static_cast<int16_t>(std::clamp<int32_t>(p.jours, INT16_MIN, INT16_MAX));
}

PreferencesHistorique GetPreferencesHistorique() {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  return PreferencesHistorique{static_cast<int16_t>(r.ModeSaveUnitsPreserve), static_cast<int16_t>(r.ModeDeleteUnits),
                               r.nbDaysBeforeDeleteUnitsPreserve};
}

// The block has kSlotsUnits records whatever the size of the ring, the missing ones being blank; a
// null document gives a block of blanks with index 0. The result is true in all cases, so write
// errors have to be looked for in the stream, as WriteUndoHistoryFile does.
bool SauveUnitsPreserve(DocumentPartition* doc) {
  const int32_t version = SetWriteVersion(kVersionCourante);
  WriteShort(kMarqueUnits);
  // Compression starts after the marker, which the reader checks before it turns compression on.
  // The previous compression and version settings are put back at the end because the enclosing
  // file may go on using them.
  const bool lzw = SetLZW(true);
  WriteShort(kVersionUnits);
  WriteShort(doc != nullptr ? doc->undoSlot : 0);
  WriteShort(kSlotsUnits);
  EtapeAnnulation vide{};
  vide.viewIndex = -3;
  const EtapeAnnulation* slots = doc != nullptr ? doc->undoSlots : nullptr;
  for (int16_t i = 0; i < kSlotsUnits; ++i)
    EcritSlot(slots != nullptr && i < doc->undoSlotCount ? slots[i] : vide);
  SetLZW(lzw);
  SetWriteVersion(version);
  return true;
}

// The present slots are emptied before anything is read, so a refused block leaves no history.
// After damage in a later record, the steps already placed stay and the result is false.
bool ChargeUnitsPreserve(DocumentPartition* doc, bool embedded) {
  if (doc == nullptr) return false;
  EtapeAnnulation* slots = AnneauAnnulation(doc);
  if (slots != nullptr)
    for (int16_t i = 0; i < doc->undoSlotCount; ++i) VideEtapeAnnulation(&slots[i]);
  const int16_t marque = ReadShort();
  // A separate file must carry the exact current marker; an embedded block may carry another valid
  // one. Leaving here is possible without restoring anything, since compression and version are
  // not yet changed.
  if (!MarqueValide(marque) || (!embedded && marque != kMarqueUnits)) return false;
  const bool lzw = SetLZW(true);
  const int32_t version = SetReadVersion(static_cast<uint16_t>(ReadShort()));
  const int16_t index = ReadShort();
  const int16_t n = ReadShort();
  bool ok = true;
  // Records are read even when there is no ring or no slot for them, so that the stream ends up
  // past the block.
  for (int16_t i = 0; i < n && ok; ++i) {
    EtapeAnnulation* e = reinterpret_cast<EtapeAnnulation*>(IxelNewPtrClear(sizeof(EtapeAnnulation), FourCC("unpr")));
    if (e == nullptr) {
      ok = false;
      break;
    }
    e->viewIndex = -3;
    bool suffixe = false;
    if (!LitSlot(doc, e, &suffixe)) {
      Collapse("ChargeUnitsPreserve bad data");
      ok = false;
    }
    // A step without the suffix is dropped, as only 16 bits of its flags are known. An empty
    // record needs no suffix.
    const bool garde = ok && slots != nullptr && i < doc->undoSlotCount && marque == kMarqueUnits &&
                       (e->state == EtapeVide || suffixe);
    if (garde) {
      // The plain copy hands the step's handles over to the slot, so only the record itself is
      // freed below. A step not kept still owns its handles and is emptied first.
      slots[i] = *e;
    } else {
      VideEtapeAnnulation(e);
    }
    IxelDisposePtr(reinterpret_cast<Ptr>(e));
  }
  // Departs from taking the saved index as it stands: outside the ring (whose size may have
  // shrunk since) it would run past the slots, so the history is cleared; slots past the
  // ring are never reached and go.
  const int16_t taille = static_cast<int16_t>(GetPreferencesAnnulation().nombre);
  if (slots != nullptr) {
    // With a ring of 8, a saved index of 5 is kept and slots from 8 on are emptied; a saved index
    // of 10 empties all slots and restarts at 0.
    const bool horsAnneau = index < 0 || index >= taille;
    for (int16_t i = 0; i < doc->undoSlotCount; ++i)
      if (horsAnneau || i >= taille) VideEtapeAnnulation(&slots[i]);
    doc->undoSlot = horsAnneau ? 0 : index;
  }
  SetLZW(lzw);
  SetReadVersion(version);
  return ok;
}

bool NomFichierHistorique(DocumentPartition* doc, char* out, int32_t size) {
  if (doc == nullptr || out == nullptr || size <= 0 || doc->path[0] == 0) return false;
  char dossier[sizeof doc->path], nom[sizeof doc->path];
  SplitPath(doc->path, dossier, nom);
  if (nom[0] == 0) return false;
  // The name "Valse" with lastValue 0x1a2b gives "Valse_00001a2b.data.history". snprintf returns
  // the full length needed, so a name cut by the buffer is reported as false.
  const int n = std::snprintf(out, static_cast<size_t>(size), "%s_%08x.%s", nom,
                              static_cast<unsigned>(doc->fichier.lastValue), kExtension);
  return n > 0 && n < size;
}

bool WriteUndoHistoryFile(DocumentPartition* doc) {
  if (doc == nullptr) return false;
  ChampsFichierDocument& f = doc->fichier;
  // Zero means that no history file was ever named, and ReadUndoHistoryFile then gives up; the
  // value must be set before the name is built from it.
  if (f.lastValue == 0) f.lastValue = static_cast<int32_t>(TickCount());
  char nom[1024];
  if (!NomFichierHistorique(doc, nom, sizeof nom)) return false;
  PushPath("WriteUndoHistoryFile");
  bool ok = VaDossierHistorique() == noErr;
  if (ok) {
    FluxGarde flux;
    ok = OuvreFichier(nom, "wb");
    if (ok) {
      // The header is the id's high half, its low half, then the save count; ReadUndoHistoryFile
      // reads the three in this order before it touches the block.
      WriteLong(static_cast<int32_t>(f.historyId >> 32));
      WriteLong(static_cast<int32_t>(f.historyId & 0xFFFFFFFFu));
      WriteLong(static_cast<int32_t>(f.historySaves));
      ok = SauveUnitsPreserve(doc) && !GetErreurFlux();
      // Buffered data may fail to reach the disk only at closing, so this result counts too. A
      // file that failed is deleted below, so no partial history remains.
      if (CloseFile() != 0) ok = false;
    }
    if (!ok) {
      DeleteFileByPath(nom);
      EcritJournal("WriteUndoHistoryFile: can't write '%s'", nom);
    }
  } else {
    EcritJournal("WriteUndoHistoryFile: no History folder for '%s'", nom);
  }
  PopPath("WriteUndoHistoryFile");
  return ok;
}

bool ReadUndoHistoryFile(DocumentPartition* doc) {
  if (doc == nullptr) return false;
  const ChampsFichierDocument& f = doc->fichier;
  char nom[1024];
  if (f.lastValue == 0 || f.historyId == 0 || !NomFichierHistorique(doc, nom, sizeof nom)) return false;
  PushPath("ReadUndoHistoryFile");
  bool ok = false;
  if (VaHistoriqueExistant() && FileExists(nom)) {
    FluxGarde flux;
    if (OuvreFichier(nom, "rb")) {
      // Each half goes through uint32_t before being joined; a low half with its top bit set would
      // otherwise be sign-extended and overwrite the high half.
      const uint32_t haut = static_cast<uint32_t>(ReadLong());
      const uint32_t bas = static_cast<uint32_t>(ReadLong());
      const uint32_t sauvegardes = static_cast<uint32_t>(ReadLong());
      // A history of another file (a copy, a same-named score) or of an older save is left.
      if (((static_cast<uint64_t>(haut) << 32) | bas) == f.historyId && sauvegardes == f.historySaves)
        ok = ChargeUnitsPreserve(doc, false);
      CloseFile();
    }
  }
  PopPath("ReadUndoHistoryFile");
  return ok;
}

// Deletes the files dated at or before the given time, despite the name; true when at least one
// was deleted.
bool DeleteUndoHistoryFileFromDate(int64_t date) {
  PushPath("DeleteUndoHistoryFileFromDate");
  bool supprime = false;
  if (VaDossierHistorique() == noErr) {
    char motif[64];
    std::snprintf(motif, sizeof motif, "*.%s", kExtension);
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    for (bool trouve = IxelFindFirstFile(motif, &rec); trouve; trouve = IxelFindNextFile(&rec)) {
      if (rec.attribute != 0) continue;
      const int64_t t = rec.modTime;
      // With date 1000, a file of time 1000 goes and one of 1001 stays. Date 0 lifts the limit,
      // but a file without a positive time is kept even then.
      if (t > 0 && (date == 0 || t <= date)) {
        std::printf("DeleteUndoHistoryFileFromDate: deleting file '%s'\n", rec.name);
        if (DeleteFileByPath(rec.name) == 0) supprime = true;
      }
    }
    IxelFindClose(&rec);
  }
  PopPath("DeleteUndoHistoryFileFromDate");
  return supprime;
}

bool DeleteUndoHistoryFilesBefore(int64_t date) {
  PushPath("DeleteUndoHistoryFilesBefore");
  // Checked first so that a purge does not go on to VaDossierHistorique when there is no History
  // folder. The path is restored before the deletion, which saves and restores it on its own.
  const bool existe = VaHistoriqueExistant();
  PopPath("DeleteUndoHistoryFilesBefore");
  return existe && DeleteUndoHistoryFileFromDate(date);
}

bool HasUndoHistoryFiles() {
  PushPath("HasUndoHistoryFiles");
  bool trouve = false;
  if (VaHistoriqueExistant()) {
    char motif[64];
    std::snprintf(motif, sizeof motif, "*.%s", kExtension);
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    // Entries with a nonzero attribute do not count, matching what the deletion skips.
    for (bool t = IxelFindFirstFile(motif, &rec); t && !trouve; t = IxelFindNextFile(&rec)) trouve = rec.attribute == 0;
    IxelFindClose(&rec);
  }
  PopPath("HasUndoHistoryFiles");
  return trouve;
}

void InitUndoHistoryPurge() {
  const PreferencesHistorique p = GetPreferencesHistorique();
  if (p.purge == kPurgeApresJours) {
    // 30 days give a limit 2,592,000 seconds before now. The product is computed in 64 bits, so a
    // large number of days cannot overflow.
    const int64_t limite = static_cast<int64_t>(std::time(nullptr)) - static_cast<int64_t>(p.jours) * 86400;
    DeleteUndoHistoryFilesBefore(limite);
  }
  // Registered whatever the current preference, because the preference is read again at exit and
  // may have changed by then. The flag prevents a second registration when this is called again.
  if (!gSortieEnregistree) {
    gSortieEnregistree = true;
    std::atexit(PurgeUndoHistoryAtExit);
  }
}

void PurgeUndoHistoryAtExit() {
  // Date 0 asks for a purge without an age limit.
  if (GetPreferencesHistorique().purge == kPurgeALaSortie) DeleteUndoHistoryFilesBefore(0);
}

void InstalleRappelsHistoriqueFichiers() {
  // Starts from the callbacks already installed, so those not set here keep their values.
  RappelsFichiers r = Rappels();
  r.ecritHistorique = SauveUnitsPreserve;
  // The callback's own flag is ignored: a block reached this way lies inside a score file, so the
  // wider range of markers is accepted.
  r.litHistorique = [](DocumentPartition* doc, bool) { return ChargeUnitsPreserve(doc, true); };
  r.modeHistorique = [] { return GetPreferencesHistorique().mode; };
  r.ecritHistoriqueFichier = WriteUndoHistoryFile;
  r.litHistoriqueFichier = [](DocumentPartition* doc) { ReadUndoHistoryFile(doc); };
  InstalleRappelsFichiers(r);
}
