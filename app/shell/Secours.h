// Emergency copies of the open documents after a crash, and their restore at the next start.
// Each crash writes a folder of its own under Vorlane Documents/SOS: the product's name for
// the first, then the name and "-2", "-3" and so on while earlier folders still hold a list.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The crash handler's callback with the back end's report. It runs in the forked reporter
// (a single-threaded copy of the crashed process, under the back end's alarm), never in the
// signal handler itself: it writes the crash text, the screen capture, one copy per score
// window (modified ones first, front-most first, 50 at most) and the list of the windows.
void EmergencySave(const char* report);
// True when a crash left a list in an emergency folder; the current folder is kept.
bool EmergencyPresent();
// Reopens the windows listed by every emergency folder, the window that was in front last.
// A folder whose documents all came back is deleted; the records of copies that failed to
// load stay listed with their copies, for the next start.
void EmergencyRestore();
// The user discarded the copies: deletes the copies named by every list and the lists. A
// list of another version is deleted and its copies kept.
void EmergencyClear();
// The first emergency folder holding a list, else the first one's path (size bytes); false
// when the documents folder has not been located.
bool CheminSecours(char* path, int size);

// The emergency folder's maximum copy count.
constexpr int32_t kCopiesSecoursMax = 50;

// One record of a list: its keys and values in order.
typedef std::vector<std::pair<std::string, std::string>> EntreeSecours;
// Reads the list of the emergency folder at folder; calls back with each record until the
// callback answers false. False when the list is missing or of another version.
bool LitListeSecours(const char* folder, bool (*callback)(const EntreeSecours& record, void* data), void* data);
// Every record of that list; *version false when the list is missing or of another version.
std::vector<EntreeSecours> LitEntreesSecours(const char* folder, bool* version);
// The value of key in the record; "" when absent.
std::string ValeurSecours(const EntreeSecours& record, const char* key);
