// The played notes handed from the playing threads to the main thread: two threads queue as the
// timer and render tasks do while the main thread takes the changes into a record it alone owns,
// changing and freeing it meanwhile as it does a window's. Built with ThreadSanitizer, a race
// fails the run; the ordinary build checks the order and the full queue's release.
#include "engine/playback/TouchesJouees.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The main thread's record: the keys lit on it and every change in the order taken.
struct Clavier {
  int32_t allumees[128] = {};
  std::vector<ToucheJouee> pris;
  std::thread::id fil;
  bool ailleurs = false;
};

void Prend(const ToucheJouee& t, void* context) {
  Clavier* c = static_cast<Clavier*>(context);
  if (std::this_thread::get_id() != c->fil) c->ailleurs = true;
  if (t.genre == GenreToucheJouee::kEnfoncee) ++c->allumees[t.pitch];
  if (t.genre == GenreToucheJouee::kRelachee) --c->allumees[t.pitch];
  if (t.genre == GenreToucheJouee::kToutesRelachees)
    for (int32_t& k : c->allumees) k = 0;
  c->pris.push_back(t);
}

ToucheJouee Change(GenreToucheJouee genre, int8_t cible, int16_t pitch) {
  ToucheJouee t;
  t.genre = genre;
  t.cible = cible;
  t.pitch = pitch;
  t.velocite = 90;
  return t;
}

TEST(TouchesJouees, NotesQueuedOnTwoThreadsReachTheMainThreadInTheirOrder) {
  // Each thread presses and releases its own keys, fewer changes than the queue holds.
  constexpr int kNotes = 60;
  std::atomic<int> finis{0};
  auto joue = [&finis](int8_t cible, int16_t premiere) {
    for (int k = 0; k < kNotes; ++k) {
      const auto pitch = static_cast<int16_t>(premiere + k % 12);
      EXPECT_TRUE(EnfileToucheJouee(Change(GenreToucheJouee::kEnfoncee, cible, pitch)));
      EXPECT_TRUE(EnfileToucheJouee(Change(GenreToucheJouee::kRelachee, cible, pitch)));
      if (k % 8 == 0) std::this_thread::yield();
    }
    ++finis;
  };
  auto clavier = std::make_unique<Clavier>();
  clavier->fil = std::this_thread::get_id();
  std::vector<ToucheJouee> tout;
  std::thread minuterie(joue, int8_t{0}, int16_t{36});
  std::thread rendu(joue, int8_t{1}, int16_t{72});
  int32_t tours = 0;
  for (bool dernier = false; !dernier; ++tours) {
    dernier = finis.load() == 2;
    PrendTouchesJouees(Prend, clavier.get());
    // The record changes hands as a window does: copied into a new one, the old one freed.
    auto suivant = std::make_unique<Clavier>(*clavier);
    tout.insert(tout.end(), clavier->pris.begin(), clavier->pris.end());
    suivant->pris.clear();
    clavier = std::move(suivant);
    std::this_thread::yield();
  }
  minuterie.join();
  rendu.join();
  EXPECT_FALSE(clavier->ailleurs) << "a change was applied off the main thread";
  ASSERT_EQ(tout.size(), static_cast<size_t>(4 * kNotes));
  for (const int32_t k : clavier->allumees) EXPECT_EQ(k, 0);
  // Per thread, the changes in the order queued.
  for (int8_t cible : {int8_t{0}, int8_t{1}}) {
    std::vector<ToucheJouee> siens;
    for (const ToucheJouee& t : tout)
      if (t.cible == cible) siens.push_back(t);
    ASSERT_EQ(siens.size(), static_cast<size_t>(2 * kNotes));
    const int16_t premiere = cible == 0 ? 36 : 72;
    for (size_t i = 0; i < siens.size(); ++i) {
      EXPECT_EQ(siens[i].pitch, premiere + static_cast<int16_t>(i / 2 % 12)) << i;
      EXPECT_EQ(siens[i].genre, i % 2 == 0 ? GenreToucheJouee::kEnfoncee : GenreToucheJouee::kRelachee) << i;
    }
  }
}

TEST(TouchesJouees, AFullQueueDropsTheRestAndItsTakeEndsWithEveryKeyReleased) {
  for (int32_t i = 0; i < kTouchesJoueesMax; ++i)
    ASSERT_TRUE(EnfileToucheJouee(Change(GenreToucheJouee::kEnfoncee, 0, static_cast<int16_t>(i % 128))));
  // The release of a key already queued as pressed is the change lost.
  EXPECT_FALSE(EnfileToucheJouee(Change(GenreToucheJouee::kRelachee, 0, 5)));
  Clavier c;
  c.fil = std::this_thread::get_id();
  EXPECT_EQ(PrendTouchesJouees(Prend, &c), kTouchesJoueesMax);
  ASSERT_EQ(c.pris.size(), static_cast<size_t>(kTouchesJoueesMax) + 1);
  EXPECT_EQ(c.pris[kTouchesJoueesMax - 1].pitch, (kTouchesJoueesMax - 1) % 128);
  EXPECT_EQ(c.pris.back().genre, GenreToucheJouee::kToutesRelachees);
  EXPECT_EQ(c.pris.back().cible, kToutesCibles);
  for (const int32_t k : c.allumees) EXPECT_EQ(k, 0) << "a key stayed lit";
  // The next take starts afresh: nothing queued, no release.
  c.pris.clear();
  EXPECT_EQ(PrendTouchesJouees(Prend, &c), 0);
  EXPECT_TRUE(c.pris.empty());
  ASSERT_TRUE(EnfileToucheJouee(Change(GenreToucheJouee::kEnfoncee, 0, 60)));
  EXPECT_EQ(PrendTouchesJouees(Prend, &c), 1);
  EXPECT_EQ(c.pris.size(), 1u);
}

}  // namespace
