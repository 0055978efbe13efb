// The symbol change: what its dialog edits (`ReglagesModificationSymboles`) and the
// application of the changes to the selected symbols, text blocks and bar actions of the
// current score in one undo step.
//
// Public headers of engine/symbolchanges/:
//   ModificationSymboles.h
#pragma once

#include <cstdint>

#include "engine/dialoghelpers/Onglets.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/core/IxelTypes.h"

constexpr int16_t kDialogueModification = 5100;
constexpr int16_t kOngletsModification = 1005;

// Tabs, in the order of their list.
enum : int16_t {
  OngletModifSymboles = 0,
  OngletModifMarques = 1,
  OngletModifAppogiatures = 2,
  OngletModifLiaisons = 3,
  OngletModifJeu = 4,
  OngletModifFiltre = 5,
  OngletModifRaz = 6,
  OngletModifActions = 7,
  OngletModifBlocs = 8,
  OngletModifLigatures = 9,
};

// One flag per changeable property (or per action box); all cleared at each opening.
enum ModifSymbole : int16_t {
  // Symbols.
  ModLigature, ModTypeHampe, ModTeteInversee, ModSilenceInvisible, ModLiaisonInversee, ModNolet,
  ModAlteration, ModPrudence, ModParentheses, ModAlterationCachee, ModCouleur, ModHauteurHampe,
  ModDecalageAlteration, ModDecalageSilence, ModFormeTete, ModDureeCoupure, ModEchelle,
  // Marks.
  ModMarqueOrigine, ModMarqueHampe, ModMarqueJouee, ModMarqueInvisible, ModMarqueVerrouillee,
  ModMarqueDecalages, ModMarqueDecalagesTab, ModMarqueStyle, ModMarqueOptions,
  // Grace notes.
  ModAppJeu, ModAppAffichage, ModAppBarre, ModAppLiaison, ModAppBarree, ModAppHampesBas, ModAppCachees,
  ModAppSupprime,
  // Ties and slurs.
  ModLiaisonDebutDx, ModLiaisonDebutDy, ModLiaisonFinDx, ModLiaisonFinDy, ModLiaisonPosition,
  ModLiaisonHauteur, ModLiaisonEpaisseur, ModLiaisonCouleur, ModLiaisonStyle, ModLiaisonType,
  ModLiaisonValeur, ModLiaisonParametre, ModLiaisonPositif, ModLiaisonNegatif, ModLiaisonRecalcule,
  ModLiaisonSupprime,
  // Playback.
  ModDelai, ModVelocite, ModPression,
  // Filter boxes.
  FiltreDuree, FiltreForme, FiltreCoupure, FiltreCouleur,
  // Resets.
  RazDecalageTete, RazPoints,
  // Bar actions and text blocks.
  ModActionsRazDecalages, ModActionsStyle, ModActionsSupprime, ModBlocsStyle, ModBlocsSupprime,
  // Beam links.
  ModLigPosition, ModLigDebut, ModLigFin, ModLigEpaisseur, ModLigEcart, ModLigOption1, ModLigOption2,
  ModLigRecalcule, ModLigSupprime,
  NbModifSymbole
};

enum : int16_t { FiltreTous = 0, FiltreHauteurs = 1, FiltreSilences = 2 };
enum : int16_t { ModeMarquesAjoute = 0, ModeMarquesSupprime = 1, ModeMarquesModifie = 2 };

struct ReglagesModificationSymboles {
  // Reset at every opening.
  EvenementRecord modele;       // values of the symbol and playback tabs
  ObjetPortee objet;            // grace-note values and the two link blocks
  MarqueRecord marque;          // values of the mark rows
  uint8_t silenceInvisible;     // the invisible-rest choice
  int8_t decalageSilence;       // the rest-offset value
  uint8_t applique[NbModifSymbole];
  int16_t filtre;               // FiltreTous, FiltreHauteurs, FiltreSilences
  int16_t transposition;        // semitones
  // Kept for the whole run.
  int16_t modeMarques;
  int16_t typeMarque;           // -1 every kind
  int32_t dureeCourte, dureeLongue;  // ticks
  uint8_t formeFiltre;
  int16_t couleurFiltre;
  char texteHauteurs[256];
  StyleTexte styleMarques, styleBlocs, styleActions;
  uint8_t noletDrapeaux, noletHauteur, noletTension;
  MarqueRecord marqueTexte;     // template of the text-bearing kinds
  int16_t dernierOnglet;
  Rect bornes;
};

ReglagesModificationSymboles& ReglagesModification();
// The per-opening part to its initial values.
void RazReglagesModification();
// The byte with the mask's bits set or cleared.
inline uint8_t Bit(uint8_t octet, uint8_t masque, bool on) {
  return static_cast<uint8_t>(on ? octet | masque : octet & ~masque);
}

// 128 flags from a pitch filter text; an empty text (or blanks) allows every pitch. False
// when a name cannot be read (the table then holds what came before it).
bool TableHauteursFiltre(const char* text, uint8_t table[128]);

// Applies the settings to symbol n when it passes the filter; `changed` (may be null) says
// whether it did. `value` is the 128-flag pitch table. For ForEachSelectedSymbol.
int32_t ModifieSymboleSelection(PorteeHandle staff, int32_t n, void* value, uint8_t* changed);

// The changes to the document's current score in one undo step; false (nothing changed) when
// the pitch filter cannot be read, after the "Illegal data" warning.
bool AppliqueModificationSymboles(DocumentPartition* doc);

