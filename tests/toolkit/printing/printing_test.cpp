/*
 * Tests printing from the printer list to the command line that lp receives, with lpstat,
 * lpoptions and lp replaced by small shell scripts. A print record carries named options; dialogs
 * and setters change them, ApplyPrintOptions turns them into paper rectangles and page bounds, and
 * the job code turns them into lp arguments. Dialogs run from scripts of item numbers, and hooks
 * stand in for the save dialog and the EPS writer. The printer list, PPD folder, hooks, print
 * error and dialog script are global, so tests set them and mostly put them back before they end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/DialogScript.h"
#include "support/FakePrograms.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/threads/IxelLocks.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/printing/IxelPrinting.h"

namespace {

using testsupport::FakePrograms;
using testsupport::TempFolder;

// Answers the two questions asked of lpstat: the queues, one per line with the name first, and the
// default. "Office" is deliberately the beginning of "Office-Laser".
const char kLpstat[] =
    "case \"$1\" in\n"
    " -a) printf 'Office-Laser accepting requests since Mon\\nOffice accepting requests\\n';;\n"
    " -d) printf 'system default destination: Office-Laser\\n';;\n"
    "esac\n";

TEST(Printing, PrinterListFromLpstat) {
  FakePrograms fake;
  fake.Add("lpstat", kLpstat);
  ListPrinters();
  ASSERT_EQ(GetPrinterCount(), 2);
  const PrinterRecord* first = GetPrinterRecord(0);
  const PrinterRecord* second = GetPrinterRecord(1);
  EXPECT_STREQ(first->name, "Office-Laser");
  // The hyphen is shown as a blank, while the queue name itself stays as lpstat gave it.
  EXPECT_STREQ(first->displayName, "Office Laser");
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(first->isDefault, 1);
  EXPECT_STREQ(second->name, "Office");
  EXPECT_EQ(second->index, 1);
  EXPECT_EQ(second->isDefault, 1) << "its name is part of the default's";
  // An index past the end gives null, so callers can test the result.
  EXPECT_EQ(GetPrinterRecord(2), nullptr);
  DisposePrinterList();

  fake.Add("lpstat", "exit 1\n");
  ListPrinters();
  // A failing lpstat leaves an empty list, not the two printers listed before.
  EXPECT_EQ(GetPrinterCount(), 0);
  DisposePrinterList();
}

// A copy of a printer's option in C++ strings, which compares easily and stays valid after the
// printer's handles are disposed of.
struct Option {
  std::string key, name;
  std::vector<std::pair<std::string, std::string>> choices;
  int32_t defaultChoice;
};

// Copies all the options and their choices; the printer keeps its handles, and the caller must
// still dispose of them.
std::vector<Option> Options(PrinterRecord* printer) {
  std::vector<Option> all;
  for (int32_t i = 0; i < CountPrinterOptions(printer); i++) {
    const PrinterOption* o = GetPrinterOption(printer, i);
    Option option{o->key, o->displayName, {}, o->defaultChoice};
    for (int32_t c = 0; c < CountPrinterOptionChoices(o); c++)
      option.choices.emplace_back(GetPrinterOptionChoice(o, c)->value,
                                  GetPrinterOptionChoice(o, c)->label);
    all.push_back(option);
  }
  return all;
}

TEST(Printing, OptionsFromLpoptionsAndThePPD) {
  FakePrograms fake;
  TempFolder ppd;
  // Each line is "Key/Label: choices", and '*' marks the default. The line without choices and the
  // one after it must add no option.
  fake.Add("lpoptions",
           "printf 'PageSize/Media Size: Letter *A4 Custom.WIDTHxHEIGHT\\n"
           "Duplex/2-Sided: *None Long\\nNoChoice/Nothing:\\nLater/Never: a\\n'\n");
  testsupport::WriteFileText(ppd.File("Office-Laser.ppd"),
                             "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
                             "*Duplex Long/Long edge: \"x\"\n");
  // This file lies inside the folder: a queue name such as "sub/x" cut down to its last part would
  // find it, and the label "From outside" would show.
  testsupport::WriteFileText(ppd.File("x.ppd"), "*Duplex Long/From outside: \"x\"\n");
  SetPPDFolder(ppd.path.c_str());

  PrinterRecord printer{};
  strcpy(printer.name, "Office-Laser");
  LoadPrinterOptions(&printer);
  std::vector<Option> options = Options(&printer);
  // Seven options come before the printer's own, which take indices 7 and 8.
  ASSERT_EQ(options.size(), 9u);
  EXPECT_EQ(options[0].key, "~page-range");
  EXPECT_EQ(options[2].key, "~landscape");
  EXPECT_EQ(options[2].name, "paysage");
  EXPECT_EQ(options[2].defaultChoice, 1);
  // The choices run from yes to no: index 0 holds the value "1" and index 1 the value "0". The
  // default index 1 therefore means not landscape.
  EXPECT_EQ(options[2].choices[1], std::make_pair(std::string("0"), std::string("Non")));
  EXPECT_EQ(options[5].key, "number-up");
  EXPECT_EQ(options[5].choices.size(), 4u);

  const Option& media = options[7];
  // PageSize is stored under this name, not under the key lpoptions gave.
  EXPECT_EQ(media.key, "~media");
  EXPECT_EQ(media.name, "Media Size");
  ASSERT_EQ(media.choices.size(), 3u);
  // The PPD gives the size in points, 72 to the inch: 612 / 72 * 25.4 = 215.90 mm and 792 / 72 *
  // 25.4 = 279.40 mm. The label also comes from the PPD.
  EXPECT_EQ(media.choices[0], std::make_pair(std::string("Letter|215.90 279.40"),
                                             std::string("US Letter")));
  // The PPD has no line for A4, so the choice keeps its name as label and carries no size.
  EXPECT_EQ(media.choices[1], std::make_pair(std::string("A4"), std::string("A4")));
  EXPECT_EQ(media.defaultChoice, 1);
  // The custom entry of lpoptions becomes a choice with the size 0 0, which tells later code to
  // take the width and height from their own options.
  EXPECT_EQ(media.choices[2], std::make_pair(std::string("CUSTOM|0 0"),
                                             std::string("=> [X] x [Y]")));
  const Option& duplex = options[8];
  EXPECT_EQ(duplex.key, "Duplex");
  EXPECT_EQ(duplex.name, "2-Sided");
  // The PPD translates "Long"; "None" has no line there.
  EXPECT_EQ(duplex.choices[1].second, "Long edge");
  EXPECT_EQ(LookupPPDTranslation(nullptr, "Duplex", "Long"), 0) << "PPD text dropped";
  DisposePrinterList();

  // A queue name that would leave the PPD folder never names a file.
  for (const char* name : {"../x", "a/../../x", "sub/x"}) {
    PrinterRecord outside{};
    strcpy(outside.name, name);
    LoadPrinterOptions(&outside);
    std::vector<Option> got = Options(&outside);
    ASSERT_EQ(got.size(), 9u) << name;
    // The label is the plain choice name, so no PPD text was used for this queue.
    EXPECT_EQ(got[8].choices[1].second, "Long") << name;
    // Each option owns a handle of choices, which must go before the handle of options through
    // which it is reached.
    for (int32_t i = 0; i < CountPrinterOptions(&outside); i++)
      IxelDisposeHandle(GetPrinterOption(&outside, i)->choices);
    IxelDisposeHandle(outside.options);
  }
  for (int32_t i = 0; i < CountPrinterOptions(&printer); i++)
    IxelDisposeHandle(GetPrinterOption(&printer, i)->choices);
  IxelDisposeHandle(printer.options);
  SetPPDFolder(nullptr);
}

// Makes a handle with the text's bytes, without a terminator. The caller disposes of it.
Handle PostScript(const char* text) {
  Handle h = IxelNewHandle(0, FourCC("test"));
  IxelPtrAndHand(text, h, static_cast<int32_t>(strlen(text)));
  return h;
}

TEST(Printing, LpGetsEveryValueAsOneArgument) {
  FakePrograms fake;
  TempFolder place;
  fake.Add("lpstat", kLpstat);
  fake.Add("lpoptions", "printf 'Duplex/2-Sided: *None DuplexNoTumble\\nInputSlot/Tray: *Auto Upper\\n'\n");
  ListPrinters();
  std::string record = place.File("args.txt"), copy = place.File("copy.ps");
  // The script puts brackets round each argument, so a value split in two would show as two pairs.
  // It also notes the folder's mode and copies the file, since both are gone once the job ends.
  fake.Add("lp", "l=''\nfor a in \"$@\"; do l=\"$l[$a]\"; last=\"$a\"; done\n"
                 "printf '%s\\n' \"$l\" >> '" + record + "'\n"
                 "ls -ld \"$(dirname \"$last\")\" | cut -c1-10 >> '" + record + "'\ncat \"$last\" > '" + copy + "'\n");
  PrintRecord job{};
  strcpy(job.printerName, "Office-Laser");
  // The copies and pages are printed by the program itself; '~' options stay inside; the
  // translated ones go in CUPS's terms; a value goes only when the printer lists it, and never
  // with a control character.
  AddPrintJobOption(&job, "copies", "2");
  AddPrintJobOption(&job, "page-range", "1-3");
  AddPrintJobOption(&job, "~landscape", "1");
  AddPrintJobOption(&job, "number-up", "4");
  // This name is the program's own; lp gets it as "sides=two-sided-long-edge".
  AddPrintJobOption(&job, "bothsides", "1");
  AddPrintJobOption(&job, "reverse-order", "0");
  // Only the part before '|' goes to lp; the size after it serves the program's own geometry.
  AddPrintJobOption(&job, "~media", "A4|210.00 297.00");
  AddPrintJobOption(&job, "Duplex", "DuplexNoTumble");
  // The printer lists Auto and Upper for this option, so "Lower" is left out.
  AddPrintJobOption(&job, "InputSlot", "Lower");
  // 3 is not among the pages per sheet offered (1, 2, 4, 16), so this entry is dropped and the
  // earlier 4 stands.
  AddPrintJobOption(&job, "number-up", "3");
  // The line break would let the value run into a second line; the control character alone is
  // reason to drop it.
  AddPrintJobOption(&job, "Duplex", "None\n-o evil");
  Handle ps = PostScript("%!PS\nshowpage\n");
  EXPECT_TRUE(PrintPostScriptJob(ps, &job, "My $(id) 'score'"));
  std::string lines = testsupport::ReadFileText(record);
  const std::string line = lines.substr(0, lines.find('\n'));
  const std::string start =
      "[-n][1][-t][My $(id) 'score'][-d][Office-Laser][-o][number-up=4][-o][sides=two-sided-long-edge]"
      "[-o][outputorder=normal][-o][media=A4][-o][Duplex=DuplexNoTumble][--][";
  // The comparison covers the whole command up to the file name, so an option that should have
  // been dropped would break it just as a lost one would.
  ASSERT_EQ(line.compare(0, start.size(), start), 0) << line;
  // What remains after the known start is the file's path and the closing bracket, which the final
  // -1 takes off.
  std::string file = line.substr(start.size(), line.size() - start.size() - 1);
  EXPECT_NE(file.find("EPSPrint"), std::string::npos);
  EXPECT_EQ(lines.substr(lines.find('\n') + 1, 10), "drwx------") << "the job's folder is private";
  EXPECT_EQ(testsupport::ReadFileText(copy), "%!PS\nshowpage\n");
  EXPECT_NE(access(file.c_str(), F_OK), 0) << "the print file is removed";
  EXPECT_NE(access(file.substr(0, file.rfind('/')).c_str(), F_OK), 0) << "and its folder";

  // A custom paper goes by its size.
  PrintRecord custom{};
  strcpy(custom.printerName, "Office");
  AddPrintJobOption(&custom, "media", "CUSTOM|0 0");
  AddPrintJobOption(&custom, "~page-width", "100.00");
  AddPrintJobOption(&custom, "~page-height", "150.00");
  const std::vector<std::string> args = LpArguments(&custom, "T", "/f");
  // The 0 0 in the media value gives way to the two stored sizes, and 100.00 is written without
  // its decimals.
  EXPECT_EQ(args, (std::vector<std::string>{"lp", "-n", "1", "-t", "T", "-d", "Office", "-o",
                                             "media=Custom.100x150mm", "--", "/f"}));
  DisposePrintRecordOptions(&custom);

  // A failing lp is reported.
  fake.Add("lp", "exit 3\n");
  // The failure message goes to standard output, so the output is captured to look for lp's exit
  // code in it.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(PrintPostScriptJob(ps, &job, "T"));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("lp failed (3)"), std::string::npos);
  IxelDisposeHandle(ps);
  DisposePrintRecordOptions(&job);
  DisposePrinterList();
}

// A job written in pieces reaches lp whole, the spooled pages after the head written last, with
// no spool file beside the job's; a job left unfinished never runs lp and leaves no print file
// behind.
TEST(Printing, AJobInPiecesReachesLpOnlyWhenFinished) {
  FakePrograms fake;
  TempFolder place;
  std::string record = place.File("args.txt"), copy = place.File("copy.ps");
  // Besides copying the file, the script lists its folder, which shows whether a spool file is
  // still there when lp runs.
  fake.Add("lp", "for a in \"$@\"; do last=\"$a\"; done\necho \"$last\" >> '" + record + "'\ncat \"$last\" > '" +
                     copy + "'\nls -A \"$(dirname \"$last\")\" >> '" + record + "'\n");
  PrintRecord job{};
  strcpy(job.printerName, "Office");
  for (bool finished : {true, false}) {
    SCOPED_TRACE(finished ? "finished" : "left");
    // Emptied before each round, or the unfinished job would be judged by the line the finished
    // one left.
    std::remove(record.c_str());
    PostScriptJob* j = BeginPostScriptJob(&job, "Piece");
    ASSERT_NE(j, nullptr);
    for (const char* piece : {"%%Page: 1 1\n", "showpage\n"})
      EXPECT_TRUE(SpoolPostScriptJob(j, piece, static_cast<int32_t>(strlen(piece))));
    // Written after the two spooled pieces, yet first in the file lp gets: the spooled pages are
    // added when the job ends.
    EXPECT_TRUE(WritePostScriptJob(j, "%!PS\n", 5));
    // The result says whether the job was printed, so a job given up answers false without a
    // failure.
    EXPECT_EQ(EndPostScriptJob(j, finished), finished);
    std::string line = testsupport::ReadFileText(record);
    if (finished) {
      EXPECT_EQ(testsupport::ReadFileText(copy), "%!PS\n%%Page: 1 1\nshowpage\n");
      EXPECT_EQ(line.substr(line.find('\n') + 1), "job.ps\n") << "the spool is unlinked";
      line = line.substr(0, line.find('\n') + 1);
      ASSERT_FALSE(line.empty());
      EXPECT_NE(access(line.substr(0, line.size() - 1).c_str(), F_OK), 0) << "the print file is removed";
    } else {
      EXPECT_TRUE(line.empty()) << "lp ran for a job left unfinished";
    }
  }
  // Null is accepted by all four calls, so a caller whose job could not begin may go on to the end
  // without testing.
  EXPECT_EQ(BeginPostScriptJob(nullptr, "T"), nullptr);
  EXPECT_FALSE(WritePostScriptJob(nullptr, "x", 1));
  EXPECT_FALSE(SpoolPostScriptJob(nullptr, "x", 1));
  EXPECT_FALSE(EndPostScriptJob(nullptr, true));
}

std::string gDefaultName, gFilter;
// Plays a user who accepts the save dialog. It keeps the name and filter it was offered, then
// answers with a folder that does not exist, so opening the file must fail.
int16_t SaveTo(const char*, char* defaultName, size_t, const char* filter, StandardFileReply* reply, IxelPreviewProc,
               uint64_t) {
  gDefaultName = defaultName;
  gFilter = filter;
  reply->good = 1;
  // The folder id is looked up with the file mutex held, and released straight after.
  LockFileMutex();
  reply->folderId = GetFolderIDForPath("/nonexistent-folder/");
  UnlockFileMutex();
  strcpy(reply->name, "out.eps");
  return 1;
}

TEST(Printing, PrintToFileOffersTheTitleAndReportsAFileThatCannotOpen) {
  IxelAppHooks hooks{};
  hooks.saveFileTyped = SaveTo;
  InstallIxelHooks(hooks);
  PrintRecord job{};
  job.printToFile = 1;
  Handle ps = PostScript("%!PS\n");
  // Without a title a fixed name is offered; otherwise the title with ".eps" added.
  const struct {
    const char* title;
    const char* name;
  } cases[] = {{"", "vorlane.eps"}, {"Sonata", "Sonata.eps"}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    // The user accepted, but the file could not be opened, so the job reports failure and names
    // the file in its message.
    EXPECT_FALSE(PrintPostScriptJob(ps, &job, c.title));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Impossible to open out.eps for EPS export"),
              std::string::npos);
    EXPECT_EQ(gDefaultName, c.name);
    EXPECT_EQ(gFilter, "|Encapsulated PostScript|*.eps;*.epsf|");
  }
  IxelDisposeHandle(ps);
  InstallIxelHooks(IxelAppHooks{});
}

}  // namespace

namespace {

// An option is found and set by its name whether or not either spelling carries the leading
// '~'; a new one keeps the spelling it was given.
TEST(Printing, OptionValuesAndTextsFromTheRecordsPrinter) {
  FakePrograms fake;
  fake.Add("lpstat", kLpstat);
  fake.Add("lpoptions", "printf 'Duplex/2-Sided: *None Long\\n'\n");
  ListPrinters();
  PrintRecord r{};
  strcpy(r.printerName, "Office");
  char text[kPrintTextSize] = "";
  // Unset options read as the printer's default choice, shown by its label.
  ASSERT_TRUE(GetPrintOptionText(&r, "bothsides", text));
  EXPECT_STREQ(text, "No");
  // The last argument is the index of a choice, not a value: index 0 of landscape is the value
  // "1", labelled "Oui".
  SetPrintOptionChoice(&r, "landscape", 0);
  char value[kPrintTextSize] = "";
  ASSERT_TRUE(GetPrintOption(&r, "~landscape", value));
  EXPECT_STREQ(value, "1");
  ASSERT_TRUE(GetPrintOptionText(&r, "~landscape", text));
  EXPECT_STREQ(text, "Oui");
  SetPrintOptionChoice(&r, "landscape", 7);  // no such choice: unchanged
  ASSERT_TRUE(GetPrintOption(&r, "landscape", value));
  EXPECT_STREQ(value, "1");
  ASSERT_NE(GetPrintOptionChoice(&r, "Duplex", 1), nullptr);
  EXPECT_STREQ(GetPrintOptionChoice(&r, "Duplex", 1)->value, "Long");
  EXPECT_EQ(GetPrintOptionChoice(&r, "Unknown", 0), nullptr);
  // A value without a choice of its own shows as it is; an option the printer lacks has none.
  SetPrintOption(&r, "Duplex", "Short");
  // "Short" is not among the printer's choices None and Long, so there is no label to show and the
  // value itself is returned.
  ASSERT_TRUE(GetPrintOptionText(&r, "Duplex", text));
  EXPECT_STREQ(text, "Short");
  EXPECT_FALSE(GetPrintOptionText(&r, "Unknown", text));
  // Found, or made with the default keyword.
  EXPECT_EQ(FindPrintOption(&r, "number-up", false), nullptr);
  // Made with the printer's default value, which is "1" for pages per sheet.
  PrintJobOption* made = FindPrintOption(&r, "number-up", true);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->value, "1");
  // The same entry is returned under either spelling; a second one would make the two spellings
  // drift apart.
  EXPECT_EQ(FindPrintOption(&r, "~number-up", false), made);
  // An option the printer does not know has no default, so it is made with an empty value.
  PrintJobOption* empty = FindPrintOption(&r, "Unknown", true);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty->value, "");
  DisposePrintRecordOptions(&r);
  DisposePrinterList();
  for (const char* name : {"media", "~landscape", "bothsides", "page-range", "~page-set", "number-up", "reverse-order",
                           "page-margins"})
    EXPECT_TRUE(IsStandardPrintOption(name)) << name;
  // One leading '~' is ignored, not two, and the rest must match in full: "mediax" is not "media".
  for (const char* name : {"Duplex", "~~media", "", "mediax"}) EXPECT_FALSE(IsStandardPrintOption(name)) << name;
}

TEST(Printing, PagesSelectedByTheRangeAndTheParity) {
  PrintRecord r{};
  // Draws pages 1 to 9 as text, a digit for a selected page and a dot for the others, so that
  // "2-4, 7" gives ".234..7..".
  auto pages = [&r]() {
    std::string out;
    for (int32_t p = 1; p <= 9; p++) out += IsPageSelected(&r, p) ? '1' + (p - 1) : '.';
    return out;
  };
  EXPECT_EQ(pages(), "123456789");  // no range: every page
  // Commas, semicolons and blanks all separate parts, and blanks round a hyphen do not matter. An
  // empty range or "0" means every page, while the unfinished "5-" selects none. The page set is a
  // word or a number, "2" being the even pages.
  struct Cas {
    const char* range;
    const char* set;
    const char* shown;
  } cas[] = {
      {"2-4, 7", "", ".234..7.."}, {"3 5", "", "..3.5...."},   {"2 - 4;8", "", ".234...8."}, {"5-", "", "........."},
      {"", "", "123456789"},       {"0", "", "123456789"},    {"1-9", "Odd", "1.3.5.7.9"}, {"1-9", "2", ".2.4.6.8."},
      {"1-9", "All", "123456789"}, {"4-6", "Even", "...4.6..."},
  };
  for (const Cas& c : cas) {
    SetPrintOption(&r, "~page-range", c.range);
    SetPrintOption(&r, "page-set", c.set);
    EXPECT_EQ(pages(), c.shown) << c.range << " / " << c.set;
  }
  DisposePrintRecordOptions(&r);
  // Without a record no page is selected, unlike a record without a range, which selects all.
  EXPECT_FALSE(IsPageSelected(nullptr, 1));
}

TEST(Printing, OptionsMatchWithOrWithoutTheirTilde) {
  PrintRecord r{};
  char value[kPrintTextSize] = "";
  EXPECT_FALSE(GetPrintOption(&r, "landscape", value));
  AddPrintJobOption(&r, "landscape", "0");
  // The entry added as "landscape" is changed, not doubled, as the list of names below shows.
  SetPrintOption(&r, "~landscape", "1");
  SetPrintOption(&r, "~media", "A3|297 420");
  ASSERT_TRUE(GetPrintOption(&r, "~landscape", value));
  EXPECT_STREQ(value, "1");
  ASSERT_TRUE(GetPrintOption(&r, "media", value));
  EXPECT_STREQ(value, "A3|297 420");
  char name[kPrintTextSize] = "";
  std::vector<std::string> names;
  // The call answers false past the last entry, which ends the loop without a count.
  for (int32_t i = 0; GetJobOption(&r, i, name, value); i++) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"landscape", "~media"}));
  DisposePrintRecordOptions(&r);
}

}  // namespace

namespace {

// The job dialog's items: Setup 5, the copies field 8, the range 10, the two-sided button 11,
// the order 14, the pages per sheet 15 and "=> EPS" 16; the page setup's portrait button 7, its
// margins 12 to 15 (top, left, right, bottom) and its scale 17.
constexpr int16_t kSetupItem = 5, kCopiesItem = 8, kRangeItem = 10, kBothSidesItem = 11, kOrderItem = 14,
                  kPerSheetItem = 15, kEpsItem = 16;
constexpr int16_t kPortraitItem = 7, kMarginTopItem = 12, kScaleItem = 17;

// The job dialog driven through its items: fields filled, then the button.
struct JobDialog : ::testing::Test {
  PrintRecord r{};
  // Starts from one copy in landscape, so the tests can tell an option that was kept from one that
  // was changed.
  void SetUp() override {
    strcpy(r.printerName, "Office");
    AddPrintJobOption(&r, "copies", "1");
    AddPrintJobOption(&r, "~landscape", "1");
  }
  void TearDown() override {
    // The dialog code holds a pointer to a script that lived in the test, so it is cleared before
    // another dialog can run.
    SetDialogScript(nullptr, nullptr);
    DisposePrintRecordOptions(&r);
  }
  static void Text(DialogPtr d, int16_t item, const char* text) {
    ControlHandle c = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(d, item, &c), noErr);
    // The item's handle is its control, so the control is passed on as a plain handle.
    SetDialogItemText(reinterpret_cast<Handle>(c), text);
  }
  // Opens the job dialog with a single scripted step, which types both fields and then ends on the
  // given item: 1 accepts, 2 cancels, 16 asks for EPS. Returns what the dialog returned.
  Boolean Run(int16_t button, const char* copies, const char* range) {
    testsupport::ScriptDialogue script;
    script.pas.push_back({button, [copies, range](DialogPtr d) {
                            Text(d, kCopiesItem, copies);
                            Text(d, kRangeItem, range);
                          }});
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    return IxelPrJobDialog(&r);
  }
  // "(none)" tells an option that is not in the record from one stored with an empty value, a
  // difference the range test relies on.
  std::string Value(const char* name) {
    char v[kPrintTextSize] = "";
    return GetPrintOption(&r, name, v) ? v : "(none)";
  }
};

TEST_F(JobDialog, TheCopiesAndRangeTypedAreStoredAndEpsSetsPrintToFile) {
  // Cancelled: nothing stored, and the print-to-file byte cleared.
  r.printToFile = 1;
  EXPECT_FALSE(Run(2, "5", "3-4"));
  EXPECT_EQ(r.printToFile, 0);
  EXPECT_EQ(Value("copies"), "1");
  // The typed range was not stored at all, not even as an empty value.
  EXPECT_EQ(Value("page-range"), "(none)");

  EXPECT_TRUE(Run(1, "2", "2"));
  EXPECT_EQ(Value("copies"), "2");
  EXPECT_EQ(Value("page-range"), "2");
  EXPECT_EQ(Value("landscape"), "1") << "the other options kept";
  EXPECT_EQ(r.printToFile, 0);

  // "=> EPS"; copies out of range are brought within 1 to 999, an empty range is every page.
  EXPECT_TRUE(Run(kEpsItem, "0", ""));
  EXPECT_EQ(r.printToFile, 1);
  EXPECT_EQ(Value("copies"), "1");
  // The range "2" stored earlier is replaced by an empty one, so the old restriction does not
  // linger.
  EXPECT_EQ(Value("page-range"), "");
  EXPECT_TRUE(IsPageSelected(&r, 7));
  EXPECT_TRUE(Run(1, "5000", "1-3"));
  EXPECT_EQ(Value("copies"), "999");
}

}  // namespace

namespace {

// Six clicks on the order button from all pages in order pass through every page set in both
// orders and come back; pages per sheet go 1, 2, 4, 16 and back; two-sided toggles.
TEST_F(JobDialog, TheOrderButtonGoesThroughSixStatesAndTheOthersCycle) {
  // Each text is the page set, a dash and the reverse flag. The set goes 0 (all), 1, 2 and the
  // flag changes at each click; the sixth click ends on "0-0", the state it began with.
  const char* etats[] = {"0-1", "1-0", "1-1", "2-0", "2-1", "0-0"};
  for (int clics = 1; clics <= 6; clics++) {
    // A fresh record for each count, so the clicks start from all pages in order every time.
    PrintRecord q{};
    strcpy(q.printerName, "Office");
    testsupport::ScriptDialogue script;
    for (int i = 0; i < clics; i++) script.pas.push_back({kOrderItem, nullptr});
    // The closing click on OK stores the choices; without it the dialog would have no step left.
    script.pas.push_back({1, nullptr});
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    ASSERT_TRUE(IxelPrJobDialog(&q));
    char a[kPrintTextSize] = "", b[kPrintTextSize] = "";
    GetPrintOption(&q, "page-set", a);
    GetPrintOption(&q, "reverse-order", b);
    EXPECT_EQ(std::string(a) + "-" + b, etats[clics - 1]) << clics << " clicks";
    DisposePrintRecordOptions(&q);
  }
  testsupport::ScriptDialogue script;
  // Three clicks take the value from 1 through 2 and 4 to 16.
  for (int i = 0; i < 3; i++) script.pas.push_back({kPerSheetItem, nullptr});
  script.pas.push_back({kBothSidesItem, nullptr});
  script.pas.push_back({1, nullptr});
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(IxelPrJobDialog(&r));
  EXPECT_EQ(Value("number-up"), "16") << "three clicks from 1";
  EXPECT_EQ(Value("bothsides"), "1");
  // The stored values must also reach the command line, in CUPS's own terms.
  std::vector<std::string> args = LpArguments(&r, "T", "/f");
  EXPECT_NE(std::find(args.begin(), args.end(), "sides=two-sided-long-edge"), args.end());
  EXPECT_NE(std::find(args.begin(), args.end(), "number-up=16"), args.end());
}

// The nested page setup changes the job dialog's copy only when accepted.
TEST_F(JobDialog, TheNestedPageSetupCancelledKeepsTheCopy) {
  // Cancel comes first because both rounds share one record: accepting first would leave "0", and
  // the cancelled round could no longer show that "1" was kept.
  for (int16_t bouton : {2, 1}) {
    testsupport::ScriptDialogue script;
    // The steps open the page setup, click portrait there, leave it by the chosen button and then
    // accept the job dialog around it.
    script.pas.push_back({kSetupItem, nullptr});
    script.pas.push_back({kPortraitItem, nullptr});
    script.pas.push_back({bouton, nullptr});
    script.pas.push_back({1, nullptr});
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    ASSERT_TRUE(IxelPrJobDialog(&r));
    EXPECT_EQ(Value("landscape"), bouton == 2 ? "1" : "0") << bouton;
  }
}

TEST_F(JobDialog, PageSetupStoresItsMarginsAndAScaleWithinOneToAThousand) {
  // The margins are listed here in stored order: left, top, right, bottom. A scale of 0 is raised
  // to 1 and 5000 lowered to 1000, while "bad" falls back to 100; a margin that is no number
  // becomes 0.
  const struct {
    const char* scale;
    const char* margins[4];
    const char* storedScale;
    const char* storedMargins;
  } cas[] = {
      {"0", {"5", "6", "7", "8"}, "1.00", "5.00 6.00 7.00 8.00"},
      {"5000", {"x", "", "2.5", "10"}, "1000.00", "0.00 0.00 2.50 10.00"},
      {"bad", {"1", "1", "1", "1"}, "100.00", "1.00 1.00 1.00 1.00"},
      {"75.5", {"5", "5", "5", "5"}, "75.50", "5.00 5.00 5.00 5.00"},
  };
  for (const auto& c : cas) {
    testsupport::ScriptDialogue script;
    script.pas.push_back({kPortraitItem, nullptr});
    script.pas.push_back({1, [&c](DialogPtr d) {
                            // The fields go top, left, right, bottom; the margins are left, top, right, bottom.
                            const int order[4] = {1, 0, 2, 3};
                            // The top field takes entry 1 and the left field entry 0. For the
                            // first case the fields get 6, 5, 7, 8, and the stored text is again
                            // 5, 6, 7, 8.
                            for (int16_t i = 0; i < 4; i++) Text(d, static_cast<int16_t>(kMarginTopItem + i), c.margins[order[i]]);
                            Text(d, kScaleItem, c.scale);
                          }});
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    ASSERT_TRUE(IxelPrStlDialog(&r)) << c.scale;
    EXPECT_EQ(Value("scale"), c.storedScale);
    EXPECT_EQ(Value("page-margins"), c.storedMargins);
    EXPECT_EQ(Value("landscape"), "0");
  }
  // Cancelled: nothing changes.
  testsupport::ScriptDialogue annule;
  annule.pas.push_back({2, [](DialogPtr d) { Text(d, kScaleItem, "50"); }});
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EXPECT_FALSE(IxelPrStlDialog(&r));
  // The scale of the last accepted case is still there; the 50 typed before cancelling was
  // dropped.
  EXPECT_EQ(Value("scale"), "75.50");
}

}  // namespace

// The printer list: a click at its middle picks the third row (rows of 18 pixels); the copy keeps
// the options the new printer does not list. The job dialog shows the first 20 further options
// of two choices or more.
namespace {

TEST(ChoixImprimante, TheListPicksAPrinterAndTheJobShowsItsOptions) {
  testsupport::FakePrograms fake;
  testsupport::TempFolder ppd;
  SetPPDFolder(ppd.path.c_str());
  fake.Add("lpstat", "case \"$1\" in\n -a) for p in P1 P2 P3 P4 P5 P6 P7; do echo \"$p accepting\"; done;;\n"
                     " -d) printf 'system default destination: P1\\n';;\nesac\n");
  // The doubled backslash leaves "\n" in the text for the shell's printf to turn into a line end.
  std::string options = "Single/One choice: *a\\n";
  // Twenty-five options with two choices each, five more than the dialog shows.
  for (int i = 0; i < 25; i++) options += "Opt" + std::to_string(i) + "/Option " + std::to_string(i) + ": *x y\\n";
  // The second argument is the queue asked about. P1 and P2 have options and the others none; the
  // final "exit 0" is needed because the failed comparison before it would otherwise become the
  // script's status.
  fake.Add("lpoptions", "[ \"$2\" = P1 ] && printf 'Duplex/2-Sided: *None Long\\n'\n[ \"$2\" = P2 ] && printf '" +
                            options + "'\nexit 0\n");
  // Forgets any list from an earlier test, so that the next use asks this test's lpstat.
  DisposePrinterList();
  for (int16_t bouton : {1, 2}) {
    PrintRecord r{};
    IxelPrintDefault(&r);
    EXPECT_STREQ(r.printerName, "P1");
    SetPrintOption(&r, "Duplex", "Long");
    SetPrintOption(&r, "~landscape", "1");
    ApplyPrintOptions(&r);
    testsupport::ScriptDialogue script;
    // Item 3 is the printer list; its click chooses P3, and the next step accepts or cancels that
    // choice.
    script.pas.push_back({3, nullptr});
    script.pas.push_back({bouton, nullptr});
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    EXPECT_EQ(IxelPrStlDialog(&r), bouton == 1);
    SetDialogScript(nullptr, nullptr);
    // Cancelling must bring back P1, though the list had already been clicked.
    EXPECT_STREQ(r.printerName, bouton == 1 ? "P3" : "P1");
    char v[kPrintTextSize] = "";
    ASSERT_TRUE(GetPrintOption(&r, "Duplex", v));
    EXPECT_STREQ(v, "Long") << "kept by a printer that does not list it";
    // The paper rectangle was worked out again for the chosen printer with the landscape option
    // still in force.
    EXPECT_GT(r.paper.right, r.paper.bottom) << "still landscape";
    DisposePrintRecordOptions(&r);
  }
  PrintRecord r{};
  IxelPrintDefault(&r);
  std::strcpy(r.printerName, "P2");
  int16_t items = 0;
  Rect fenetre{};
  testsupport::ScriptDialogue script;
  // The step runs while the dialog is open, the one moment when its items and window can be
  // measured; it then cancels.
  script.pas.push_back({2, [&](DialogPtr d) {
                          items = CountDialogItems(d);
                          fenetre = d->window.port.portRect;
                        }});
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(IxelPrJobDialog(&r));
  SetDialogScript(nullptr, nullptr);
  // 16 fixed items and 40 for the options make 56. "Single" has one choice, so it takes no row,
  // and five of the other 25 find no place.
  EXPECT_EQ(items, 16 + 2 * 20) << "a label and a pop-up for each of 20 rows";
  EXPECT_EQ(fenetre.right - fenetre.left, 300);
  // 204 for the fixed part, 20 rows of 26 and one more row for the buttons: at least 750 high.
  EXPECT_GE(fenetre.bottom - fenetre.top, 204 + 20 * 26 + 26) << "OK and Cancel under the last row";
  DisposePrintRecordOptions(&r);
  DisposePrinterList();
  SetPPDFolder(nullptr);
}

}  // namespace

namespace {

// Takes left, top, right, bottom, whereas a Rect in braces is top, left, bottom, right; mixing
// them up swaps the axes. Each side is checked alone, so a failure names the wrong one.
void ExpectRect(const Rect& r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

// Without any printer: "---", 300 dpi and A4 with 5 mm margins; the range's bounds.
TEST(PrintLayer, DefaultsAndTheGeometryTheOptionsGive) {
  FakePrograms fake;
  fake.Add("lpstat", "exit 1\n");
  ListPrinters();
  PrintRecord r{};
  IxelPrintDefault(&r);
  EXPECT_STREQ(r.printerName, "---");
  EXPECT_STREQ(r.description, "---");
  EXPECT_EQ(r.mark, kPrintRecordMark);
  EXPECT_EQ(r.copies, 1);
  EXPECT_EQ(r.resolutionH, 300);
  // At 300 dpi A4 is 210 / 25.4 * 300 = 2480 by 3508 dots, and 5 mm is 59. The origin is the
  // corner of the printable page, so the paper runs from -59 to 2480 - 59 = 2421 and 3508 - 59 =
  // 3449.
  ExpectRect(r.paper, -59, -59, 2421, 3449);
  // The paper less a margin on both sides: 2480 - 118 = 2362 and 3508 - 118 = 3390.
  ExpectRect(r.page, 0, 0, 2362, 3390);
  EXPECT_EQ(r.firstPage, 1);
  // Without a range the bounds run from 1 to 9999.
  EXPECT_EQ(r.lastPage, 9999);
  struct Cas {
    const char* media;
    const char* landscape;
    const char* range;
    Rect paper;  // top, left, bottom, right
    int16_t first, last;
  };
  // Letter is 2550 by 3300 dots, shifted by the margin to 2491 and 3241. Landscape swaps A4's
  // sides. "2-4, 7" gives the bounds 2 and 7, although pages 5 and 6 are not selected; "0" stands
  // for every page.
  const Cas cas[] = {
      {"Letter|215.90 279.40", "0", "2-4, 7", {-59, -59, 3241, 2491}, 2, 7},
      {"A4", "1", "3 5", {-59, -59, 2421, 3449}, 3, 5},
      {"A4", "1", "0", {-59, -59, 2421, 3449}, 1, 9999},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.media);
    SetPrintOption(&r, "media", c.media);
    SetPrintOption(&r, "~landscape", c.landscape);
    SetPrintOption(&r, "page-range", c.range);
    // Setting an option changes only its text; the rectangles and page bounds follow when the
    // options are applied.
    ApplyPrintOptions(&r);
    ExpectRect(r.paper, c.paper.left, c.paper.top, c.paper.right, c.paper.bottom);
    EXPECT_EQ(r.firstPage, c.first);
    EXPECT_EQ(r.lastPage, c.last);
  }
  // The custom size: its numbers after '|' are 0 0, the stored width and height stand.
  SetPrintOption(&r, "~landscape", "0");
  SetPrintOption(&r, "page-width", "100");
  SetPrintOption(&r, "page-height", "200");
  SetPrintOption(&r, "media", "CUSTOM|0 0");
  ApplyPrintOptions(&r);
  // 100 mm at 300 dpi is 1181 dots and 200 mm is 2362, each less the margin of 59.
  ExpectRect(r.paper, -59, -59, static_cast<int16_t>(1181 - 59), static_cast<int16_t>(2362 - 59));
  DisposePrintRecordOptions(&r);
  DisposePrinterList();
}

TEST(PrintLayer, ValidationKeepsAListedPrinterAndResetsTheOthers) {
  FakePrograms fake;
  fake.Add("lpstat", "case \"$1\" in\n -a) printf 'Office accepting\\nDesk-Jet accepting\\n';;\n"
                     " -d) printf 'system default destination: Desk-Jet\\n';;\nesac\n");
  fake.Add("lpoptions", "exit 0\n");
  ListPrinters();
  // True means that the record was not usable as it stood, so null gives true and a record that is
  // kept gives false.
  EXPECT_TRUE(IxelPrValidate(nullptr));
  PrintRecord r{};
  IxelPrintDefault(&r);
  EXPECT_STREQ(r.printerName, "Desk-Jet") << "the system's default";
  EXPECT_STREQ(r.description, "Desk Jet");
  strcpy(r.printerName, "Office");
  SetPrintOption(&r, "~landscape", "1");
  EXPECT_FALSE(IxelPrValidate(&r));
  EXPECT_STREQ(r.printerName, "Office");
  // Landscape was set without applying it; validation itself worked out the wide paper.
  EXPECT_GT(r.paper.right, r.paper.bottom) << "its options applied again";
  strcpy(r.printerName, "Gone");
  EXPECT_TRUE(IxelPrValidate(&r));
  EXPECT_STREQ(r.printerName, "Desk-Jet");
  // The options went with the printer that is no longer listed, so the record starts again from
  // the defaults.
  EXPECT_EQ(FindPrintOption(&r, "landscape", false), nullptr);
  // The printer is a listed one at this point, so the cleared mark alone makes the record invalid.
  r.mark = 0;
  EXPECT_TRUE(IxelPrValidate(&r)) << "a record without its mark";
  DisposePrintRecordOptions(&r);
  DisposePrinterList();
}

TEST(PrintLayer, ResolutionsAreSetAndTheRequestsAnswered) {
  PrintRecord r{};
  r.resolutionV = r.resolutionH = 300;
  r.page = Rect{0, 0, 3390, 2362};
  r.paper = Rect{-59, -59, 3449, 2421};
  EXPECT_EQ(IxelPrSetResolution(&r, 600), 0);
  // From 300 to 600 dpi each side doubles: -59 becomes -118 and 2421 becomes 4842.
  ExpectRect(r.paper, -118, -118, 4842, 6898);
  EXPECT_EQ(IxelPrSetResolution(&r, 72), 0);
  // From 600 to 72 the factor is 0.12: -118 gives -14.16, stored as -14, and 6898 gives 827.76,
  // stored as 828.
  ExpectRect(r.paper, -14, -14, 581, 828);
  r.paper.left = -59;
  // The horizontal resolution is raised alone, so the two axes have different old values; the left
  // side is scaled from 600, and -59 * 0.12 = -7.08 gives -7.
  r.resolutionH = 600;
  EXPECT_EQ(IxelPrSetResolution(&r, 72), 0);
  EXPECT_EQ(r.paper.left, -7) << "rounded half away from zero";
  EXPECT_EQ(r.resolutionV, 72);
  PrintRecord sans{};
  // The ratio divides by the old resolution, so a record with 0 there cannot be scaled.
  EXPECT_NE(IxelPrSetResolution(&sans, 300), 0) << "a record without a resolution is refused";
  EXPECT_NE(IxelPrSetResolution(&r, 0), 0);

  PrGetResolutionsBlock liste{};
  liste.code = kPrGetResolutions;
  // Set beforehand, so that the 0 found afterwards must have been written by the call.
  liste.error = 7;
  IxelPrGeneral(&liste);
  EXPECT_EQ(liste.error, 0);
  EXPECT_EQ(liste.count, 1);
  EXPECT_EQ(liste.records[0].h, 600);
  EXPECT_EQ(liste.hMin, 15);
  EXPECT_EQ(liste.vMax, 1540);

  r = PrintRecord{};
  r.resolutionV = r.resolutionH = 300;
  r.paper = Rect{-60, -30, 3000, 2400};
  // The last two values are the horizontal and vertical resolutions asked for; 14 is just below
  // the lowest allowed, 15.
  PrSetResolutionBlock refuse{kPrSetResolution, 0, 0, &r, 14, 600};
  IxelPrGeneral(&refuse);
  EXPECT_EQ(refuse.error, 1);
  // A refusal writes 72 into both values of the block, even the vertical one that was within
  // range, while the record keeps its own.
  EXPECT_EQ(refuse.h, 72);
  EXPECT_EQ(refuse.v, 72);
  EXPECT_EQ(r.resolutionH, 300) << "the record unchanged";
  PrSetResolutionBlock pose{kPrSetResolution, 0, 0, &r, 150, 600};
  IxelPrGeneral(&pose);
  EXPECT_EQ(pose.error, 0);
  EXPECT_EQ(r.resolutionH, 150);
  EXPECT_EQ(r.resolutionV, 600) << "the vertical word from the vertical value";
  // The horizontal sides go from 300 to 150 and are halved, -30 to -15 and 2400 to 1200; the
  // vertical ones double, -60 to -120 and 3000 to 6000.
  ExpectRect(r.paper, -15, -120, 1200, 6000);
  // The two limits themselves, 15 and 1540, are accepted.
  PrSetResolutionBlock bornes{kPrSetResolution, 0, 0, &r, 15, 1540};
  IxelPrGeneral(&bornes);
  EXPECT_EQ(bornes.error, 0);
  PrintRecord zero{};
  PrSetResolutionBlock sansAncienne{kPrSetResolution, 0, 0, &zero, 300, 300};
  IxelPrGeneral(&sansAncienne);
  EXPECT_EQ(sansAncienne.error, 1) << "no old resolution to scale from";
  for (int16_t code : {6, 7, 8, 9}) {
    // Cleared for each code, or the error of the code before would still be read.
    IxelPrSetError(0);
    // A block begins with its code as a 16-bit word, so a bare array is enough for requests that
    // need no more than that.
    int16_t bloc[4] = {code, 0, 0, 0};
    IxelPrGeneral(bloc);
    // Codes 6, 7 and 8 are answered with the error 2, whereas 9 passes without one.
    EXPECT_EQ(IxelPrError(), code == 9 ? 0 : 2) << code;
  }
  IxelPrSetError(0);
}

// The pages the layer hands the EPS writer.
struct PageVue {
  Rect paper, target;
  int16_t resolution;
  bool portrait;
};
// Global because the hook lambdas capture nothing and have no other place to put what they see.
std::vector<PageVue> gPagesVues;
int gEcritureEps = 0;

// Installs an EPS writer that writes nothing and only notes the pages it is given. The caller must
// install empty hooks again when it is done.
void InstallePagesVues() {
  gPagesVues.clear();
  IxelAppHooks hooks{};
  hooks.epsBegin = [](bool (*)(void*, const char*, size_t), bool (*)(void*, const char*, size_t), void*) -> void* {
    // Any address that is not null serves as the document; the other hooks ignore it.
    static int doc;
    return &doc;
  };
  hooks.epsAddPage = [](void*, Handle, const Rect* paper, const Rect* target, int16_t resolution, bool portrait) {
    // The rectangles are copied, so the notes do not depend on the pointers after the call.
    gPagesVues.push_back({*paper, *target, resolution, portrait});
    return true;
  };
  hooks.epsEnd = [](void*, bool write) {
    gEcritureEps += write ? 1 : 0;
    // Passing the flag back reports success when the document is to be written and false when it
    // is abandoned.
    return write;
  };
  InstallIxelHooks(hooks);
}

// Each closed page that the range selects goes to the writer at the copy's scale and
// orientation; a job without a selected page hands lp nothing.
TEST(PrintLayer, PagesAreRecordedScaledAndSelected) {
  FakePrograms fake;
  TempFolder place;
  const std::string calls = place.File("lp.txt");
  // No printer is listed, so the tests name the queue by hand in each record.
  fake.Add("lpstat", "exit 1\n");
  fake.Add("lp", "echo called >> '" + calls + "'\n");
  ListPrinters();
  InstallePagesVues();
  struct Cas {
    const char* scale;
    const char* range;
    const char* landscape;
    size_t pages;
    int16_t right;  // of the first page's target
  };
  // Three pages are opened in each case. The range "2-3" keeps two of them and "7" none. The first
  // target is 2362 wide at 100 percent and 1181 at 50; 100.0005 still gives 2362, and landscape
  // gives the 3390 of the longer side.
  const Cas cas[] = {
      {"100", "2-3", "0", 2, 2362}, {"50", "", "0", 3, 1181}, {"100.0005", "1", "0", 1, 2362},
      {"100", "1", "1", 1, 3390},   {"100", "7", "0", 0, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.scale) + " " + c.range);
    PrintRecord r{};
    IxelPrintDefault(&r);
    strcpy(r.printerName, "Office");
    SetPrintOption(&r, "~scale", c.scale);
    SetPrintOption(&r, "page-range", c.range);
    r.firstPage = 1;
    IxelPrintJob* job = IxelPrOpenDoc(&r);
    ASSERT_NE(job, nullptr);
    int16_t sens = 0;
    IxelPrSetOrientation(job, nullptr, c.landscape[0] == '1' ? 2 : 0, &sens);
    // The value returned is the orientation before the change, so it is 1, portrait, even when 2,
    // landscape, has just been asked for.
    EXPECT_EQ(sens, 1);
    // Each case is judged by its own pages and its own call of lp, so both traces are cleared
    // before the first page opens.
    gPagesVues.clear();
    std::remove(calls.c_str());
    for (int page = 0; page < 3; page++) {
      IxelPrOpenPage(job, nullptr);
      EXPECT_EQ(IxelPrError(), 0);
      // A page reaches the writer when it is closed, and only if the range selects it; opening and
      // closing the others gives no error.
      IxelPrClosePage(job);
    }
    ASSERT_EQ(gPagesVues.size(), c.pages);
    if (c.pages > 0) {
      EXPECT_EQ(gPagesVues[0].target.right, c.right);
      EXPECT_EQ(gPagesVues[0].portrait, c.landscape[0] != '1');
    }
    PrintRecord apres{};
    // Asking with 0 changes nothing and reports the orientation in force, which shows that the
    // earlier request took effect.
    IxelPrSetOrientation(job, &apres, 0, &sens);
    EXPECT_EQ(sens, c.landscape[0] == '1' ? 2 : 1);
    // A job with no selected page answers false and does not start lp, so no empty print leaves
    // the program.
    EXPECT_EQ(IxelPrCloseDoc(job), c.pages > 0);
    EXPECT_EQ(testsupport::ReadFileText(calls).empty(), c.pages == 0) << "lp called only for pages";
    // This record was handed to the orientation call and may hold options, so it is disposed of
    // separately from the job's own.
    DisposePrintRecordOptions(&apres);
    DisposePrintRecordOptions(&r);
  }
  // Closing a page of no job must simply return.
  IxelPrClosePage(nullptr);
  InstallIxelHooks(IxelAppHooks{});
  DisposePrinterList();
}

}  // namespace
