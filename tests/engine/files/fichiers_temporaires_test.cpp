/*
 * Exercises temporary files, which the engine hands out as numbered slots, against a real folder
 * on disk. The fixture makes a base folder the preferred place, starts the service there and
 * records the reports it sends through a hook. The tests then follow a slot from its creation
 * through reading, writing, sharing and moving to its disposal. They also check what a new start
 * removes from folders left by other processes, for which one helper creates a child process and
 * lets it end. The report list is global and is emptied before each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/utils/FichiersTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/files/IxelSafeFiles.h"

namespace {

// Global because Note is installed as a plain function and has no object to reach.
std::vector<std::string> gRapportsTemporaires;
bool Existe(const std::string& p) {
  struct stat st;
  // Looks at the entry itself and doesn't follow links, so a link whose target is missing still
  // counts as present.
  return lstat(p.c_str(), &st) == 0;
}
void Note(const char* m) { gRapportsTemporaires.push_back(m); }

class Temporaires : public ::testing::Test {
 protected:
  testsupport::TempFolder base;
  std::string dossier;
  void SetUp() override {
    gRapportsTemporaires.clear();
    IxelAppHooks h{};
    h.collapse = Note;
    InstallIxelHooks(h);
    // The preferred folder has to be set before the service starts, as the start creates the
    // private folder inside it.
    SetDossierTemporairePrefere(base.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    dossier = GetCheminDossierTemporaire();
  }
  void TearDown() override {
    // The files are released while their folder is still the current one; only then are the
    // preference and the hook taken away.
    LibereFichiersTemporaires();
    SetDossierTemporairePrefere("");
    InstallIxelHooks(IxelAppHooks{});
  }
  std::string Nom(int16_t s) {
    char b[782];
    GetNomFichierTemporaire(s, b);
    return b;
  }
  // Reads from the start whatever the position was and leaves it after the bytes read. At most 63
  // bytes come back, which is enough for the short texts used here.
  std::string Lit(int16_t s) {
    SetPosFichierTemporaire(s, 0);
    char b[64] = {};
    int32_t n = LitFichierTemporaire(b, 1, sizeof b - 1, s);
    return std::string(b, static_cast<size_t>(n));
  }
  // Sets both the access and the modification time back, so that a file made a moment ago looks
  // old without any waiting.
  static void Vieillit(const std::string& path, int64_t secondes) {
    struct utimbuf t;
    t.actime = t.modtime = std::time(nullptr) - secondes;
    ASSERT_EQ(utime(path.c_str(), &t), 0);
  }
};

// The name another process's folder has while it runs; an ended one's when `fin`.
std::string NomProcessus(bool fin) {
  if (!fin) {
    char nom[64];
    // The parent process is still running during the test, so its name stands for a copy in use.
    return ProcessRunName(getppid(), nom, sizeof nom) ? nom : "";
  }
  int tube[2];
  if (pipe(tube) != 0) return "";
  pid_t enfant = fork();
  if (enfant == 0) {
    // The child gives up its own writing end; otherwise its read would never see the end of the
    // pipe and it would wait for ever.
    close(tube[1]);
    char c;
    // The read blocks until the parent closes the pipe and then returns 0. A negative result, as
    // after an interruption, is tried again.
    while (read(tube[0], &c, 1) < 0) {
    }
    // Leaves at once, without running the exit handlers and buffers inherited from the test
    // program.
    _exit(0);
  }
  close(tube[0]);
  char nom[64];
  // The name is taken while the child is held at the pipe, since it describes a running process.
  // Closing the pipe then lets the child end, and waitpid collects it so that its number no longer
  // belongs to a process.
  bool ok = ProcessRunName(enfant, nom, sizeof nom);
  close(tube[1]);
  waitpid(enfant, nullptr, 0);
  return ok ? nom : "";
}

TEST_F(Temporaires, EachCopyHasAPrivateFolderAndAStartRemovesOnlyThoseOfEndedCopies) {
  struct stat st;
  ASSERT_EQ(lstat(dossier.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(dossier.rfind(base.path + "/", 0), 0u);
  // This process's folder, inside the user's private folder.
  char nom[64];
  ASSERT_TRUE(ProcessRunName(getpid(), nom, sizeof nom));
  // Cuts the process name and the slash after it off the end, which leaves the parent folder with
  // its own slash.
  const std::string prive = dossier.substr(0, dossier.size() - std::strlen(nom) - 1);
  EXPECT_EQ(dossier, prive + nom + "/");
  ASSERT_EQ(lstat(prive.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string fini = NomProcessus(true), vivant = NomProcessus(false);
  ASSERT_FALSE(fini.empty());
  ASSERT_FALSE(vivant.empty());
  const struct {
    std::string dossier;
    bool reste;
  } cas[] = {{fini, false},
             {std::to_string(getppid()) + "-1", false},  // the number reused by another process
             {vivant, true},
             {nom, true},
             {"notes", true},
             {"12-x", true}};
  for (const auto& c : cas) {
    // For this process's own name the folder is already there and the call simply fails; the file
    // is then added to the existing folder.
    mkdir((prive + c.dossier).c_str(), 0700);
    // MakeFile takes a path relative to the base folder, so the base and its slash are cut from
    // the front.
    base.MakeFile(prive.substr(base.path.size() + 1) + c.dossier + "/TessOld3.tmp");
  }
  base.MakeFile("TessOther0.tmp");
  // Starting again plays the part of a new copy. Folders named after a process that has ended go;
  // those whose names don't have the form of a process name, such as notes and 12-x, stay.
  ASSERT_TRUE(InitDossierTemporaire());
  for (const auto& c : cas) {
    EXPECT_EQ(Existe(prive + c.dossier + "/TessOld3.tmp"), c.reste) << c.dossier;
    EXPECT_EQ(Existe(prive + c.dossier), c.reste) << c.dossier;
  }
  EXPECT_TRUE(Existe(base.Sub("TessOther0.tmp")));
  for (const auto& c : cas)
    if (c.dossier != nom) std::filesystem::remove_all(prive + c.dossier);

  // The end of the run removes the folder, and a later file makes it again.
  LibereFichiersTemporaires();
  EXPECT_TRUE(Existe(dossier + "TessOld3.tmp"));  // not of a slot: the folder stays
  unlink((dossier + "TessOld3.tmp").c_str());
  LibereFichiersTemporaires();
  EXPECT_FALSE(Existe(dossier));
  int16_t s = CreeFichierTemporaire("Rec", 0);
  ASSERT_GT(s, 0);
  EXPECT_EQ(Nom(s), dossier + "TessRec0.tmp");
}

TEST_F(Temporaires, NamesNumbersAndOldFiles) {
  // Both files ask for the same name. The number in the file name counts up to the first free one,
  // giving TessRec0 and then TessRec1.
  int16_t a = CreeFichierTemporaire("Rec", 0);
  int16_t b = CreeFichierTemporaire("Rec", 0);
  ASSERT_GT(a, 0);
  EXPECT_EQ(Nom(a), dossier + "TessRec0.tmp");
  EXPECT_EQ(Nom(b), dossier + "TessRec1.tmp");
  struct stat st;
  ASSERT_EQ(stat(Nom(a).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A younger stray file keeps its name; an older one is replaced; a planted link is passed over.
  FILE* f = fopen((dossier + "TessX0.tmp").c_str(), "wb");
  fputs("young", f);
  fclose(f);
  f = fopen((dossier + "TessX1.tmp").c_str(), "wb");
  fputs("old", f);
  fclose(f);
  // 400000 seconds is more than four and a half days. TessX0, just written, keeps its place and
  // its number is skipped, while TessX1 is old enough to be taken over.
  Vieillit(dossier + "TessX1.tmp", 400000);
  int16_t c = CreeFichierTemporaire("X", 0);
  EXPECT_EQ(Nom(c), dossier + "TessX1.tmp");
  // The old three bytes are gone: a name taken over starts as an empty file.
  EXPECT_EQ(TailleFichierTemporaire(c), 0);
  ASSERT_EQ(symlink(base.Sub("victim").c_str(), (dossier + "TessY0.tmp").c_str()), 0);
  int16_t d = CreeFichierTemporaire("Y", 0);
  EXPECT_EQ(Nom(d), dossier + "TessY1.tmp");
  // Opening through the link would have created its target, so the target's absence shows that the
  // link was not followed.
  EXPECT_FALSE(Existe(base.Sub("victim")));
}

TEST_F(Temporaires, ReadWriteSizeAndClosedSlots) {
  int16_t s = CreeFichierTemporaire("Io", 0);
  EXPECT_EQ(EcritFichierTemporaire("hello world", 1, 11, s), 11);
  EXPECT_EQ(GetPosFichierTemporaire(s), 11);
  EXPECT_TRUE(RemplitFichierTemporaire(s, 'z', 20));
  EXPECT_EQ(TailleFichierTemporaire(s), 31);
  SetPosFichierTemporaire(s, 6);
  // Closing gives up the open stream but keeps the slot and its position, so the read below goes
  // on at byte 6 and finds world.
  FermeFichierTemporaire(s);
  char b[6] = {};
  EXPECT_EQ(LitFichierTemporaire(b, 1, 5, s), 5);
  EXPECT_EQ(std::string(b), "world");
  EXPECT_EQ(GetSlotTemporaire(s)->flux, nullptr);  // reopened for the read only
  EXPECT_TRUE(SetTailleFichierTemporaire(s, 5));
  EXPECT_EQ(TailleFichierTemporaire(s), 5);
  EXPECT_EQ(Lit(s), "hello");
  EXPECT_FALSE(SetTailleFichierTemporaire(s, -1));
  // Positions are 32-bit: a write that would pass 2^31 - 1 writes nothing (the file stays sparse).
  ASSERT_EQ(SetPosFichierTemporaire(s, INT32_MAX - 10), 0);
  // Ten bytes from 2^31 - 11 end exactly at the largest position and are accepted. Two more would
  // pass it, and not even the first part of them is written.
  EXPECT_EQ(EcritFichierTemporaire("0123456789", 1, 10, s), 10);
  EXPECT_EQ(EcritFichierTemporaire("ab", 1, 2, s), 0);
  EXPECT_EQ(GetPosFichierTemporaire(s), INT32_MAX);
  EXPECT_EQ(TailleFichierTemporaire(s), INT32_MAX);
}

TEST_F(Temporaires, SharedCopiesAndAliases) {
  int16_t s = CreeFichierTemporaire("Snd", 0);
  EcritFichierTemporaire("data", 1, 4, s);
  int16_t c1 = PartageFichierTemporaire(s, true, false);
  int16_t c2 = PartageFichierTemporaire(s, true, false);
  ASSERT_GT(c1, 0);
  ASSERT_GT(c2, 0);
  EXPECT_EQ(GetSlotTemporaire(c1)->aliasDe, 0);  // the first copy is a duplicate
  // The second copy makes no new file: the source hasn't changed since the first, so it refers to
  // that one. A zero in this field means that the slot has a file of its own.
  EXPECT_EQ(GetSlotTemporaire(c2)->aliasDe, c1);
  EXPECT_EQ(Lit(c2), "data");
  EcritFichierTemporaire("!", 1, 1, s);
  int16_t c3 = PartageFichierTemporaire(s, true, false);
  // The write just before changed the source, so the earlier copies no longer match it and a new
  // duplicate is made.
  EXPECT_EQ(GetSlotTemporaire(c3)->aliasDe, 0);
  // Disposing the owner of an alias hands it the file.
  TempDispose(c1);
  EXPECT_EQ(GetSlotTemporaire(c2)->aliasDe, 0);
  EXPECT_EQ(Lit(c2), "data");
}

TEST_F(Temporaires, DisposeAndEmptyDuplicate) {
  int16_t s = CreeFichierTemporaire("E", 0);
  std::string nom = Nom(s);
  int16_t d = DupliqueFichierTemporaire(s);
  ASSERT_GT(d, 0);
  EXPECT_EQ(TailleFichierTemporaire(d), 0);
  TempDispose(s);
  // The duplicate has its own file, so disposing the source removes only the source's.
  EXPECT_FALSE(Existe(nom));
  TempDispose(s);
  // Disposing a slot twice is reported once through the hook, whereas zero and negative numbers
  // are passed over in silence.
  ASSERT_EQ(gRapportsTemporaires.size(), 1u);
  EXPECT_EQ(gRapportsTemporaires[0], "TempDispose:File not in use");
  TempDispose(0);
  TempDispose(-3);
  EXPECT_EQ(gRapportsTemporaires.size(), 1u);
}

TEST_F(Temporaires, MovedToAnotherFolder) {
  int16_t s = CreeFichierTemporaire("Mv", 0);
  EcritFichierTemporaire("abc", 1, 3, s);
  testsupport::TempFolder autre;
  ASSERT_TRUE(DeplaceFichiersTemporaires(autre.path.c_str()));
  // The slot number stays valid across the move; only the name behind it changes, and the content
  // goes along.
  EXPECT_EQ(Nom(s).rfind(autre.path + "/", 0), 0u);
  EXPECT_EQ(Lit(s), "abc");
}

}  // namespace
