#include "engine/hooks/DialogHooks.h"

#include "engine/score/Document.h"
#include "engine/score/Partition.h"

namespace {

bool SansStyle(StyleTexte*) { return false; }
char* SansTexte(const char*, const char*, OptionsTexteDialogue*) { return nullptr; }
// Neither the text handle nor the int16_t result is written, so callers get back what they passed
// in.
int16_t SansEdition(const DialogueTexteStyle*, TERec**, int16_t*) { return 2; }
bool SansObjet(DocumentPartition*, int32_t) { return false; }
bool SansValeur(int16_t, int16_t*) { return false; }
bool SansLigne(PartitionHandle, PorteeHandle, int16_t) { return false; }
// Takes the first staff of the list offered: {4, 7} with a count of 2 gives 4. A null or empty
// list gives -2.
int16_t PremierePorteeChantee(PartitionHandle, const int16_t* staves, int16_t count, bool) {
  return staves != nullptr && count > 0 ? staves[0] : int16_t{-2};
}
bool SansChoixPortee(DocumentPartition*, bool (*)(PorteeHandle), PorteeHandle*) { return false; }
// Without the dialog the first staff that qualifies is taken.
bool PremierePorteeQualifiee(DocumentPartition* doc, bool (*filter)(PorteeHandle), PorteeHandle* chosen) {
  // Empty staff slots are skipped and a null filter accepts any staff present. With slot 0 empty
  // and staff 1 refused by the filter, staff 2 is taken. chosen is written only when the result is
  // true.
  if (doc == nullptr || doc->currentScore == nullptr || chosen == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (PorteeHandle p = (*score)->staves[i]; p != nullptr && (filter == nullptr || filter(p))) {
      *chosen = p;
      return true;
    }
  return false;
}
bool SansEffet(PartitionHandle, Handle, int32_t) { return false; }
bool SansTitres(DocumentPartition*, int16_t) { return false; }
bool SansEffetsPortee(PartitionHandle, PorteeHandle, int16_t) { return false; }
bool SansReglage(ParamsReglageMesure*) { return false; }
bool SansGraphisme(DocumentPartition*, int16_t, int16_t, int16_t, int16_t) { return false; }
bool SansMarqueTempo(PartitionHandle, NuanceRecord*) { return false; }
bool SansIconeEffet(uint8_t*, uint8_t*) { return false; }
bool SansImageObjet(PartitionHandle, PorteeHandle, int16_t, float*, float*) { return false; }
int16_t SansChoixIconeEffet(int16_t) { return -1; }
bool SansImpressionTexte(DocumentPartition*, TERec**) { return false; }
bool SansDiagramme(DocumentPartition*, PorteeHandle, DiagrammePortee*) { return false; }
bool SansModeleHarmonica(ModeleHarmonica*) { return false; }
bool SansAccord(DocumentPartition*, PartieAccord*, bool, const ArmureRecord*, int32_t) { return false; }
int32_t SansEditeurManche(Handle*, int32_t, int32_t, bool, int32_t*, bool) { return -1; }
bool SansImpressionDiagrammes(Handle, int32_t) { return false; }
int32_t SansChoixManche(int32_t, bool) { return -1; }
void SansPagePreferences(const char*) {}
// The path is emptied as well as refused, so a caller that looks at the buffer finds an empty
// string; a size of 0 leaves it untouched.
bool SansEffetPredefini(char* path, int32_t size) {
  if (path != nullptr && size > 0) path[0] = 0;
  return false;
}

// The entries must follow the order in which DialogHooks declares its members, as designated
// initialisers require. A function pointer added there without an entry here is null unless the
// struct gives it a default. This table has to stay above gHooks, which is copied from it.
const DialogHooks kDefauts = {
    .styleTexte = SansStyle,
    .editeTexte = SansTexte,
    .editionTexte = SansEdition,
    .objetGraphique = SansObjet,
    .imageObjet = SansImageObjet,
    .objetLigne = SansLigne,
    .choixPortee = SansChoixPortee,
    .choixPortees = [](DocumentPartition*, bool, bool, bool, bool (*)(PorteeHandle), int16_t) { return false; },
    .porteeChantee = PremierePorteeChantee,
    .choixPorteeTablature = PremierePorteeQualifiee,
    .valeurCourte = SansValeur,
    .effetFX = SansEffet,
    .effetsPortee = SansEffetsPortee,
    .titresGroupe = SansTitres,
    .reglageMesure = SansReglage,
    .reglagesGraphiques = SansGraphisme,
    .reglagesGraphiquesEntree = SansGraphisme,
    .marqueTempo = SansMarqueTempo,
    .iconeEffet = SansIconeEffet,
    .choisitIconeEffet = SansChoixIconeEffet,
    .imprimeTexte = SansImpressionTexte,
    .imprimePagesScript = [](int32_t (*)(int16_t, const Rect*, int32_t), PageSetup* (*)()) { return false; },
    .choisitEffetPredefini = SansEffetPredefini,
    .choisitAccordeonPredefini = SansEffetPredefini,
    .diagrammePortee = SansDiagramme,
    .accord = SansAccord,
    .modeleHarmonica = SansModeleHarmonica,
    .editeurManche = SansEditeurManche,
    .imprimeDiagrammes = SansImpressionDiagrammes,
    .choixManche = SansChoixManche,
    .kitPercussion = [](PartitionHandle, int16_t, void (*)(PartitionHandle, int16_t)) -> int16_t { return -1; },
    .pagePreferences = SansPagePreferences,
    .modeleAccompagnement = [](PartitionHandle) { return false; },
    .reglagesGraveur = [](ReglagesGraveur*) { return false; },
};

// Stays across resets: installed once by the shell.
DialogHooks gHooks = kDefauts;

}  // namespace

void InstallDialogHooks(const DialogHooks& hooks) { InstalleTableHooks(gHooks, hooks, kDefauts); }
// The reference is to the active table itself, so one that is kept sees hooks installed later; a
// function pointer copied out of it does not.
const DialogHooks& GetDialogHooks() { return gHooks; }
// Describes the active table and its defaults by address and size. Both are static objects, so the
// pointers stay valid while the program runs.
TableHooks TableDialogHooks() { return {"DialogHooks", &gHooks, &kDefauts, sizeof(DialogHooks)}; }
