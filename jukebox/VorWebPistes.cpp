/*
 * Maps the staves of the current score to the audio tracks 1 to 16 of the web export. Tracks are
 * assigned by writing each counted staff's outputTrack, and the used ones are found by reading it
 * back together with the playback switches. To isolate one track, SoloTrackVorWeb saves the
 * switches of all staves and mutes the others; its handle must then go to
 * RestorePlaySwitchesVorWeb, which puts the switches back and disposes of it. Track names come
 * from staff names, then group titles, then a numbered text.
 */
#include "jukebox/VorWebPistes.h"

#include <cstring>

#include "engine/drawing/MenusTemporaires.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/links/Plages.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/StringLists.h"

namespace {

constexpr int16_t kVwpTextes = 6204;
constexpr size_t kVwpNomsMax = 254;
constexpr uint8_t kVwpCoche = 0x12;

// One staff's saved switches, keyed by its id. Entries are copied in and out of the handle as raw
// bytes, so the handle's size divided by 8 is their number.
struct VwpJeu {
  int32_t id;
  uint8_t switch1, switch2;
  uint8_t pad[2];
};
static_assert(sizeof(VwpJeu) == 8);

PartitionHandle VwpPartition(DocumentPartition* doc) { return doc ? doc->currentScore : nullptr; }

// Decides which staves take part in finding and assigning tracks; SoloTrackVorWeb tests the kind
// alone and so also reaches staves whose origin is not 0.
bool VwpComptee(PorteeHandle s) { return (*s)->kind != TypePorteeTempo && (*s)->origin == 0; }

// Entry 1 with its "%d" replaced by the track number.
std::string VwpNomPiste(int16_t track) {
  // For track 3, "Track %d" gives "Track 3", "Track" without the marker also gives "Track 3", and
  // an empty text gives "3".
  std::string texte = GetChaineVorWeb(1);
  const size_t k = texte.find("%d");
  const std::string n = std::to_string(track);
  if (k == std::string::npos) return texte.empty() ? n : texte + " " + n;
  return texte.replace(k, 2, n);
}

void VwpAjouteNom(std::string* names, const char* nom) {
  if (nom == nullptr || nom[0] == 0) return;
  // The comma counts too, and a name that does not fit is left out whole. With 250 bytes held, a
  // 4-byte name would make 255 and is dropped, while a 3-byte one makes 254 and is added.
  const size_t ajout = std::strlen(nom) + (names->empty() ? 0 : 1);
  if (names->size() + ajout > kVwpNomsMax) return;
  if (!names->empty()) *names += ',';
  *names += nom;
}

// The title of the bracket group that covers staff i, null when none has one.
const char* VwpNomGroupe(PartitionHandle score, int16_t i) {
  const int16_t n = NbGroupesPortees((*score)->staffGroups);
  for (int16_t g = 0; g < n; ++g) {
    const GroupePortees* gp = GetGroupePortees(score, g);
    // Both bounds belong to the group, and the lowest-numbered group with a title wins when
    // several cover the staff.
    if (gp && gp->StaffBegin <= i && i <= gp->StaffEnd && gp->Title[0]) return StyledTextPlainPart(gp->Title);
  }
  return nullptr;
}

}  // namespace

std::string GetChaineVorWeb(int16_t n) {
  char texte[256];
  GetIndString(texte, kVwpTextes, n);
  return texte;
}

void GetUsedTracksVorWeb(DocumentPartition* doc, uint8_t used[16]) {
  std::memset(used, 0, 16);
  PartitionHandle score = VwpPartition(doc);
  if (score == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    const int16_t t = (*s)->outputTrack;
    if (VwpComptee(s) && (*s)->playbackSwitch2 && t >= 1 && t <= 16) used[t - 1] = 1;
  }
  // Active accompaniments and rhythms have no track of their own here: they mark track 1 as used.
  if ((*score)->playbackOptions[OptionAccompagnementsActifs])
    for (int16_t j = 0; j < (*score)->accompanimentCount; ++j)
      if (PlageActivePourElement((*score)->rangeList0, j)) used[0] = 1;
  if ((*score)->playbackOptions[OptionRythmesActifs] && (*score)->rangeList1)
    for (int16_t j = 0; j < (*score)->rhythmCount; ++j)
      if (ListePlagesContientCle((*score)->rangeList1, j)) used[0] = 1;
}

int16_t CountAudioTracksVorWeb(DocumentPartition* doc) {
  // No score counts as one track, whereas a score in which nothing plays gives 0.
  if (VwpPartition(doc) == nullptr) return 1;
  uint8_t used[16];
  GetUsedTracksVorWeb(doc, used);
  int16_t n = 0;
  for (uint8_t u : used) n = static_cast<int16_t>(n + (u ? 1 : 0));
  return n;
}

bool AssignTracksVorWeb(DocumentPartition* doc, int16_t mode, bool unmerge) {
  PartitionHandle score = VwpPartition(doc);
  if (mode == 0 || score == nullptr) return false;
  // Lyric staves start at track 2 when some counted staff has no lyrics, since such staves take
  // track 1 in modes 2 and 3; otherwise they start at 1.
  int16_t premierParoles = 1;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (VwpComptee(s) && !(*s)->lyricsFlag) premierParoles = 2;
  }
  bool change = false;
  bool premier = true;
  int16_t suivant = 0, paroles = premierParoles, precedente = 1;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (!VwpComptee(s)) continue;
    int16_t t;
    // Unless unmerge is set, a staff that does not head its group takes the track of the counted
    // staff before it. In mode 1, two grouped staves and a single one get 1, 1, 2.
    if (!unmerge && GetIndexTeteGroupe(score, i) != i) {
      t = precedente;
    } else {
      const bool lyr = (*s)->lyricsFlag != 0;
      switch (mode) {
        case 1: t = premier ? 1 : 2; break;
        case 2: t = lyr ? premierParoles : 1; break;
        case 3:
          // Staves lyric, plain, lyric get 2, 1, 3. The counter stops at 15, so further lyric
          // staves share that track.
          t = lyr ? paroles : 1;
          if (lyr && paroles < 15) ++paroles;
          break;
        case 4:
          // One track per staff or group; from the 16th on they all get 16.
          t = static_cast<int16_t>(suivant < 16 ? ++suivant : 16);
          break;
        default: t = 1; break;
      }
    }
    premier = false;
    precedente = t;
    if ((*s)->outputTrack != t) {
      (*s)->outputTrack = t;
      change = true;
    }
  }
  // True only when some staff's track really differs from before, so a repeated call with the same
  // arguments returns false.
  return change;
}

Handle SoloTrackVorWeb(DocumentPartition* doc, int16_t track, std::string* names) {
  names->clear();
  PartitionHandle score = VwpPartition(doc);
  const int16_t n = score ? (*score)->staffCount : 0;
  Handle h = IxelNewHandleClear(static_cast<int32_t>(n * sizeof(VwpJeu)), FourCC("jjjj"));
  // Nothing has been muted yet when the handle could not be allocated, and names is then empty.
  if (h == nullptr || score == nullptr) return h;
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // The switches of all staves are saved before the loop below clears any of them.
    const VwpJeu j{(*s)->id, (*s)->playbackSwitch1, (*s)->playbackSwitch2, {0, 0}};
    std::memcpy(*h + i * sizeof(VwpJeu), &j, sizeof j);
  }
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->kind == TypePorteeTempo) continue;
    if ((*s)->outputTrack != track)
      (*s)->playbackSwitch1 = (*s)->playbackSwitch2 = 0;
    else if ((*s)->playbackSwitch2)
      VwpAjouteNom(names, StyledTextPlainPart((*s)->name));
  }
  // Reached when no playing staff of the track gave a name; here the playback switch no longer
  // matters.
  if (names->empty())
    for (int16_t i = 0; i < n; ++i) {
      PorteeHandle s = (*score)->staves[i];
      if ((*s)->kind != TypePorteeTempo && (*s)->outputTrack == track) VwpAjouteNom(names, VwpNomGroupe(score, i));
    }
  if (names->empty()) *names = VwpNomPiste(track);
  return h;
}

void RestorePlaySwitchesVorWeb(DocumentPartition* doc, Handle saved) {
  if (saved == nullptr) return;
  PartitionHandle score = VwpPartition(doc);
  const int32_t n = IxelGetHandleSize(saved) / static_cast<int32_t>(sizeof(VwpJeu));
  for (int32_t k = 0; score && k < n; ++k) {
    VwpJeu j;
    std::memcpy(&j, *saved + k * sizeof(VwpJeu), sizeof j);
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle s = (*score)->staves[i];
      // Matching by id rather than by position still finds a staff that has moved, and an entry
      // whose staff is gone is skipped.
      if ((*s)->id != j.id) continue;
      (*s)->playbackSwitch1 = j.switch1;
      (*s)->playbackSwitch2 = j.switch2;
      break;
    }
  }
  // Disposed of even when there is no score, so the caller must not use the handle again.
  IxelDisposeHandle(saved);
}

int16_t ChooseTrackPopupVorWeb(Point where, int16_t current) {
  const Rect ancre{where.v, where.h, static_cast<int16_t>(where.v + 1), static_cast<int16_t>(where.h + 1)};
  MenuRef menu = NewPopupTemp(&ancre, 0);
  if (menu == nullptr) return current;
  InsertMenuItem(menu, GetChaineVorWeb(2).c_str(), CountMenuItems(menu));
  // Item 1 stands for 0 and items 2 to 17 for tracks 1 to 16, hence the + 1 and - 1 around the
  // menu calls: choosing item 6 returns 5.
  for (int16_t t = 1; t <= 16; ++t) InsertMenuItem(menu, VwpNomPiste(t).c_str(), CountMenuItems(menu));
  if (current >= 0 && current <= 16) SetItemMark(menu, static_cast<int16_t>(current + 1), kVwpCoche);
  const int16_t choix = TrackPopupTemp(menu, static_cast<int16_t>(current + 1));
  DisposePopupTemp(menu);
  // A result of 0 or less keeps the current track.
  return choix > 0 ? static_cast<int16_t>(choix - 1) : current;
}
