// The mixer console's state and the pieces of its drawing that its files share. Internal to
// app/palettes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/palettes/ConsoleMixeur.h"

namespace consolemixeur {

constexpr char kFichierFond[] = "fondmixer.img";
constexpr int16_t kLargeurTranche = 44;
// The pattern behind the strips.
constexpr int16_t kMotifFondConsole = 1003;
constexpr int16_t kMessageFamilles = 723, kMessageAireFixe = 502, kMessageLive = 503;
// The stage's axes: pan across, volume up ('Ster', 'Volu').
constexpr OSType kCodePan = 0x53746572, kCodeVolume = 0x566F6C75;

// A circle of the stage: its staff (kept, so a drag writes the staff the circle stands for).
struct EntreeScene {
  PorteeHandle portee;
  int16_t niveau;
  int16_t famille;
  Rect cercle, etiquette;
  RGBColor couleur;  // the name's colour when placed
  char nom[256];
};

struct EtatConsole {
  uint8_t modeScene = 0, modeAireFixe = 0, modeLive = 0;
  bool legende = false;
  std::vector<EntreeScene> scene;
  uint32_t dernierDessinScene = 0;
  int16_t portesVues = -1;  // staff count at the last rebuild; -1 rebuilds
  int32_t echecsFond = 0;
  bool echecSignale = false;
  bool saturation = false;  // the output clips while the score plays
  PortRecord* fondScene = nullptr;  // the stage background (DisposeScene), and what it shows
  std::string cleFondScene;
};
extern EtatConsole gConsole;

int16_t Borne127(int32_t v);
// The staff plays: the switch the sequencer reads (the first switch of a new staff is 0).
bool PorteeJoue(PorteeHandle staff);
ConsoleMixeur* ConsoleDeFenetre(WindowPtr w);
DialogPtr DialogueDe(const ConsoleMixeur* c);
ControlHandle BarreDe(const ConsoleMixeur* c);
// The strips and the master strip.
int16_t NbTotal(const ConsoleMixeur* c);
void DessineCurseurVolume(const ConsoleMixeur* c, const Rect* curseur);
// The stage: its background copied from the port DisposeScene built (built again when what it
// shows changed), then the master slider's fill, the circles and their names.
void DessineScene(ConsoleMixeur* c, bool place = true);
void LibereFondScene();
// The stage view's pieces that the console's drawing, clicks and help use (SceneMixeur.cpp).
void PlaceScene(ConsoleMixeur* c, bool joue);
bool MemeScene(const std::vector<EntreeScene>& a, const std::vector<EntreeScene>& b);
Rect RectBasculeScene(const Rect* zone, const Rect* scene, int16_t n);
Rect RectBasculeLegende(const Rect* zone);
Rect RectBoutonFamilles(const Rect* scene);
void DessineBoutonTexte(const Rect* r, const char* texte);
void RedessineConsole();
void SignaleEchecFond();

}  // namespace consolemixeur
