/*
 * Opens a second score through the gRappels hooks and copies instruments, or staves with their
 * instruments, into the current one. Both entry points load the cached source, check its
 * protection, let the user choose, record an undo step and only then change the destination. Every
 * copy goes through ImporteInstrumentPortee, which settles name clashes with a policy value that
 * the caller keeps for the whole import. The cached source must stay open until the last copy, as
 * its records and staves are read directly.
 */
#include "engine/files/ImportInstruments.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/files/ProtectionDocument.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMessageCreerPortees = 462;
constexpr int16_t kCodeImportInstruments = 151;
constexpr int16_t kCodeImportPortees = 32;
// Given to etapeAnnulation when staves may be added; kEtapeInstruments serves an import of
// instruments alone.
constexpr uint32_t kEtapeComplete = 0xFFFFFFFFu;
constexpr uint32_t kEtapeInstruments = 8;

// The source's staves chosen in the staves dialog (dialog 1094): its chosen flags give the marks.
bool PorteesChoisies(PartitionHandle source, uint8_t* marks) {
  // The marks array needs one byte per source staff; a refused dialog leaves it untouched.
  if (source == nullptr || marks == nullptr ||
      !ChoisitPorteesDialogue((*source)->document, true, false, false, nullptr, 0))
    return false;
  bool une = false;
  for (int16_t i = 0; i < (*source)->staffCount; ++i) {
    marks[i] = (*source)->staves[i] != nullptr && (*(*source)->staves[i])->value8a != 0 ? 1 : 0;
    une = une || marks[i] != 0;
  }
  // A dialog accepted with no staff chosen counts as a refusal, so ImportePortees records no undo
  // step.
  return une;
}

// Until a table is installed, chargeDocumentCache gives null and both imports return false before
// changing anything. An alert answer of 1 means cancel.
const RappelsImport kDefauts = {
    .chargeDocumentCache = []() -> DocumentPartition* { return nullptr; },
    .fermeDocumentCache = [](DocumentPartition*) {},
    .choixInstruments = [](PartitionHandle, bool) -> Handle { return nullptr; },
    .alerteConflit = [](const char*) -> int16_t { return 1; },
    .confirme = [](int16_t) { return false; },
    .choixPortees = PorteesChoisies,
    .etapeAnnulation = [](DocumentPartition*, uint32_t, int16_t) {},
    .termine = [](DocumentPartition*, bool) {},
};
// Stays across resets: installed once by the shell.
RappelsImport gRappels = kDefauts;

// The pointer holds only until NouveauSlot replaces the array, so look it up again after any
// import.
InstrumentRecord* Instrument(PartitionHandle score, int16_t n) {
  if (score == nullptr || (*score)->instruments == nullptr || n < 0 || n >= (*score)->instrumentCount)
    return nullptr;
  return &(*score)->instruments[n];
}

// Gives the first slot in use whose name matches without regard to case: "piano" finds "Piano".
// Free slots are passed over, so a name left in one never matches.
int16_t ChercheParNom(PartitionHandle score, const char* name) {
  for (int16_t i = 0; score && i < (*score)->instrumentCount; ++i) {
    const InstrumentRecord* r = Instrument(score, i);
    if (r && r->enService && strcasecmp(r->nom, name) == 0) return i;
  }
  return -1;
}

// Staves that point at their instrument follow the array when it moves.
void RelieInstruments(PartitionHandle score) {
  // The index is the lasting link and the pointer is rebuilt from it; staves with a null pointer
  // keep it null.
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeRecord* p = *(*score)->staves[k];
    if (p->instrument == nullptr) continue;
    p->instrument = Instrument(score, p->instrumentIndex);
  }
}

// A free slot of the score, the array grown when every slot is in use; -1 when short.
int16_t NouveauSlot(PartitionHandle score) {
  const int16_t n = (*score)->instrumentCount;
  for (int16_t i = 0; i < n; ++i)
    if (!Instrument(score, i)->enService) return i;
  // instrumentCount is 16 bits wide, so 32767 slots is the most it can hold.
  if (n >= 32767) return -1;
  auto* slots = reinterpret_cast<InstrumentRecord*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord) * (n + 1)), FourCC("inst")));
  // The old array is still in place here, so a lack of memory leaves the score unchanged.
  if (slots == nullptr) return -1;
  if (n > 0) std::memcpy(slots, (*score)->instruments, sizeof(InstrumentRecord) * static_cast<size_t>(n));
  // Only the array goes: the records moved by bytes, and their sample handles now belong to the
  // new one.
  IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  (*score)->instruments = slots;
  (*score)->instrumentCount = static_cast<int16_t>(n + 1);
  RelieInstruments(score);
  return n;
}

// Copies source instrument n over dest slot d, with samples of its own.
void CopieInstrument(PartitionHandle source, int16_t n, PartitionHandle dest, int16_t d) {
  InstrumentRecord* cible = Instrument(dest, d);
  const InstrumentRecord* src = Instrument(source, n);
  if (cible == nullptr || src == nullptr) return;
  // The handles of the replaced instrument are freed before the byte copy overwrites them, or they
  // would be lost.
  for (Handle& h : cible->sons.echantillons) h = IxelDisposeHandle(h);
  IxelDisposeHandle(cible->son);
  // After this copy both records name the same sample handles; the loop below gives the
  // destination its own, so that freeing one score leaves the other intact. The son handle is
  // cleared rather than duplicated.
  std::memcpy(cible, src, sizeof *cible);
  cible->son = nullptr;
  cible->enService = 1;
  for (Handle& h : cible->sons.echantillons)
    if (h != nullptr) h = IxelHandToHand(h, FourCC("inst"));
}

}  // namespace

void InstalleRappelsImport(const RappelsImport& table) { InstalleTableHooks(gRappels, table, kDefauts); }
TableHooks TableRappelsImport() { return {"RappelsImport", &gRappels, &kDefauts, sizeof(RappelsImport)}; }

void TexteLigneInstrument(PartitionHandle score, int16_t n, char* out, int32_t size) {
  const InstrumentRecord* r = Instrument(score, n);
  if (out == nullptr || size <= 0) return;
  // An unknown instrument gives an empty row.
  out[0] = 0;
  if (r == nullptr) return;
  // Every output but a MIDI port plays the instrument's own samples.
  const bool synthe = r->source != FourCC("midi");
  char taille[32] = "";
  if (synthe) {
    int64_t octets = 0;
    for (Handle h : r->sons.echantillons)
      if (h) octets += IxelGetHandleSize(h);
    // 51200 bytes of samples give " 50.0Kb"; with no sample loaded the size is left out.
    if (octets > 0) std::snprintf(taille, sizeof taille, " %.1fKb", static_cast<double>(octets) / 1024.0);
  }
  char sortie[256];
  NomPortSortie(sortie, sizeof sortie, r->source != 0 ? r->source : FourCC("obsn"), r->port);
  // A drum instrument Kit on an output X with that size reads "BKit (X 50.0Kb)"; a longer row is
  // cut to the given size.
  std::snprintf(out, static_cast<size_t>(size), "%c%s (%s%s)", r->batterie ? 'B' : ' ', r->nom, sortie, taille);
}

int16_t ImporteInstrumentPortee(PartitionHandle source, PartitionHandle dest, int16_t n, int32_t* policy) {
  const InstrumentRecord* src = Instrument(source, n);
  if (src == nullptr || dest == nullptr || policy == nullptr) return -1;
  // The name is copied to be sure of its final zero before it is compared or shown.
  char nom[sizeof src->nom];
  std::memcpy(nom, src->nom, sizeof nom);
  nom[sizeof nom - 1] = 0;
  const int16_t trouve = ChercheParNom(dest, nom);
  if (trouve < 0) {
    const int16_t d = NouveauSlot(dest);
    if (d >= 0) CopieInstrument(source, n, dest, d);
    // A new instrument raises no question; the result is -1 when no slot could be had.
    return d;
  }
  bool remplace = *policy == ConflitRemplaceTout;
  // Policies 0 to 2 ask at each clash, as a single answer holds for one instrument; 3 and 4 hold
  // for the rest of the import. Any answer outside 2 to 5 cancels and leaves the policy as it was.
  if (*policy < ConflitRemplaceTout) {
    switch (gRappels.alerteConflit(nom)) {
      case 2: *policy = ConflitRemplace, remplace = true; break;
      case 3: *policy = ConflitGarde; break;
      case 4: *policy = ConflitGardeTout; break;
      case 5: *policy = ConflitRemplaceTout, remplace = true; break;
      default: return -1;
    }
  }
  if (remplace) CopieInstrument(source, n, dest, trouve);
  // Kept and replaced instruments give the same index, so a caller that must tell them apart looks
  // at the policy.
  return trouve;
}

PorteeHandle ImportePortee(PartitionHandle source, PorteeHandle staff, PartitionHandle dest, int32_t* policy) {
  if (source == nullptr || staff == nullptr || dest == nullptr) return nullptr;
  PorteeHandle copie = DupliquePortee(dest, staff, 0);
  if (copie == nullptr) {
    IxelCollapse("Can't create staff");
    return nullptr;
  }
  PrepareLiaisonsCopie(copie, (*dest)->staffCount);
  if (!InserePortee(dest, copie, -1)) return copie;
  const int16_t i = (*copie)->instrumentIndex;
  // A negative index means that the staff has no instrument, and it is kept as copied.
  if (i >= 0) {
    const int16_t d = ImporteInstrumentPortee(source, dest, i, policy);
    if (d < 0) {
      // The staff was already inserted, so a cancelled clash takes it out again; otherwise it
      // would stay with an index that belongs to the source.
      SupprimePortee(dest, (*copie)->index, 0);
      return nullptr;
    }
    (*copie)->instrumentIndex = d;
    // Set after the instrument import: a grown array relinks every staff by its index, and this
    // copy still held the source's index at that moment.
    if ((*staff)->instrument != nullptr) (*copie)->instrument = Instrument(dest, d);
  }
  return copie;
}

bool ImporteInstruments(PartitionHandle score, bool withUndo, bool withStaves) {
  if (score == nullptr) return false;
  DocumentPartition* doc = (*score)->document;
  DocumentPartition* cache = gRappels.chargeDocumentCache();
  if (cache == nullptr) return false;
  auto ferme = [&] {
    gRappels.fermeDocumentCache(cache);
  };
  // A protected score gives its instruments only with its password, as its staves.
  PartitionHandle source = cache->currentScore;
  // The password is asked before the chooser opens, so a refusal shows no instrument names.
  if (source == nullptr || (IsEditionProtegee(cache, false) && !DemandeMotDePasseDocument(cache))) {
    ferme();
    return false;
  }
  Handle liste = gRappels.choixInstruments(source, true);
  if (liste == nullptr) {
    ferme();
    return false;
  }
  // The undo step comes before the first copy, so that it records the state without the import.
  if (withUndo)
    gRappels.etapeAnnulation(doc, withStaves ? kEtapeComplete : kEtapeInstruments, kCodeImportInstruments);
  // The list holds 16-bit indexes and ends at its size or at the first negative one.
  const int32_t nb = IxelGetHandleSize(liste) / 2;
  int32_t policy = ConflitDemander;
  bool ok = true;
  for (int32_t k = 0; k < nb; ++k) {
    int16_t* e = reinterpret_cast<int16_t*>(*liste);
    if (e[k] < 0) break;
    const int16_t avant = (*score)->instrumentCount;
    // Looked up before the import, because afterwards the name is found in every case.
    const int16_t trouve = ChercheParNom(score, Instrument(source, e[k]) ? Instrument(source, e[k])->nom : "");
    const int16_t d = ImporteInstrumentPortee(source, score, e[k], &policy);
    // A cancelled clash stops here; the instruments taken before it stay and no staff is created.
    if (d < 0) {
      ok = false;
      break;
    }
    // Read again from the handle, since the allocations of the import may have moved its block.
    e = reinterpret_cast<int16_t*>(*liste);
    // A new slot gives its index, a replaced one -2; a kept one the slot it kept, so that
    // its staff plays the destination's instrument of that name.
    const bool remplace = trouve >= 0 && d < avant && (policy == ConflitRemplace || policy == ConflitRemplaceTout);
    // With 5 slots before, a new instrument gets 5 and stores 5; one replacing slot 2 stores -2,
    // and one keeping slot 2 stores 2.
    e[k] = remplace ? -2 : d;
  }
  bool portees = false;
  if (ok && withStaves) {
    bool demande = false, accord = false;
    for (int32_t k = 0; k < nb; ++k) {
      const int16_t v = reinterpret_cast<int16_t*>(*liste)[k];
      if (v == -1) break;
      // Replaced instruments (-2) get no staff of their own.
      if (v < 0) continue;
      // The question is put once, at the first entry that would need a staff, and not at all when
      // there is none.
      if (!demande) {
        demande = true;
        accord = gRappels.confirme(kMessageCreerPortees);
      }
      if (!accord) break;
      const InstrumentRecord* r = Instrument(score, v);
      // A drum staff draws no clef; the others take the G clef.
      PorteeHandle p = CreePorteeAvecClef(score, r && r->batterie ? TypePorteeBatterie : TypePorteeNotation,
                                          static_cast<int16_t>(ClefSol), false);
      // A staff that can't be created is passed over and the import still succeeds.
      if (p == nullptr) continue;
      (*p)->instrumentIndex = v;
      SetNomPortee(p, r ? r->nom : "");
      CalculeNomAbregePortee(p);
      portees = true;
    }
  }
  IxelDisposeHandle(liste);
  ferme();
  // Called after a cancel too, because some instruments may already have been taken.
  gRappels.termine(doc, portees);
  return ok;
}

// Least form: `ImportePortee` maps the staff's main instrument only (the second instrument and the
//   sub-entries are not in the staff record) and leaves its display mode.
bool ImportePortees(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle dest = doc->currentScore;
  DocumentPartition* cache = gRappels.chargeDocumentCache();
  if (cache == nullptr) return false;
  PartitionHandle source = cache->currentScore;
  bool ok = false;
  if (source != nullptr && (!IsEditionProtegee(cache, false) || DemandeMotDePasseDocument(cache))) {
    const int16_t nb = (*source)->staffCount;
    // A source without staves still asks for one byte, so a null result can only mean that memory
    // ran out.
    auto* marques = reinterpret_cast<uint8_t*>(IxelNewPtrClear(nb > 0 ? nb : 1, FourCC("tmpi")));
    if (marques && gRappels.choixPortees(source, marques)) {
      gRappels.etapeAnnulation(doc, kEtapeComplete, kCodeImportPortees);
      // The staff count before the import tells the failure path below where the added staves
      // begin.
      const int16_t avant = (*dest)->staffCount;
      int32_t policy = ConflitDemander;
      ok = true;
      for (int16_t i = 0; i < nb && ok; ++i) {
        if (!marques[i]) continue;
        ok = ImportePortee(source, (*source)->staves[i], dest, &policy) != nullptr;
      }
      // The first failure takes back every staff added.
      if (!ok)
        while ((*dest)->staffCount > avant) SupprimePortee(dest, static_cast<int16_t>((*dest)->staffCount - 1), 0);
    }
    IxelDisposePtr(reinterpret_cast<Ptr>(marques));
  }
  gRappels.fermeDocumentCache(cache);
  // Unlike ImporteInstruments, a failed import has no new staves to report, so the hook is called
  // on success only.
  if (ok) gRappels.termine(doc, true);
  return ok;
}
