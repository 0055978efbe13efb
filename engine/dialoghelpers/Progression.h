// The program-wide progress indicator: a delayed dialog with a bar, a message and a Stop
// button, shared by nested operations and held by one owner number at a time.
#pragma once

#include <cstdint>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr int32_t kOwnerBandeProgression = 2000;
constexpr int16_t kDialogueProgression = 6300;
constexpr int16_t kListeProgression = 1061;

struct EtatProgression {
  int32_t owner;
  int16_t level;
  int32_t maximum;
  int32_t value;
  float scale;
  uint32_t showTick;
  uint32_t nextUpdateTick;
  int32_t stepCounter;
  char message[256];
  DialogPtr dialog;      // null while not shown
  ControlHandle barre;   // item 2's bar
};

const EtatProgression& GetEtatProgression();

void DebutProgression(int16_t message, int32_t maximum, int32_t owner);
void SetMaxProgression(int32_t maximum, int32_t owner);
int32_t GetMaxProgression();
void SetTexteProgression(const char* text, int32_t owner);
void SetTexteProgressionListe(int16_t message, int32_t owner);
void AfficheProgression();
bool AvanceProgression(int32_t value, int32_t owner);
void DessineProgression(int32_t value, int32_t owner);
bool TesteArretProgression();
bool IsProgressionEnCours();
void FinProgression(int32_t owner);
void AnnuleProgression(int32_t owner);
