#include "devidu/apply/ElementFileUpdate.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "devidu/catalogue/TargetFileName.h"
#include "devidu/host/CElementImport.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RecordingFeedback.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

// Builds one comet record line. The designation is padded with spaces, or cut, to 12 characters so
// the elements always start at the same column: "NEW1" gives "C NEW1", eight spaces, one more
// space, the elements and a newline.
std::string Comet(const std::string& designation, const std::string& elements) {
  std::string d = designation;
  d.resize(12, ' ');
  return "C " + d + " " + elements + "\n";
}

// An engine with a comet element file of `comets` records, registered as
// the application's own.
struct CometFixture {
  test::SandboxHome home;
  std::string cometFile = MakeTargetFileName("DERAVE7:solar\\cvocmt.eld");
  // engine is the one the importer works through; second is passed as the second engine only in
  // tests that need one.
  StandInEngine engine;
  StandInEngine second;
  test::RecordingFeedback feedback;

  // Writes `comets` records designated "0001P", "0002P" and so on, all with elements "old"; with
  // zero the file exists but is empty.
  explicit CometFixture(int comets) {
    std::string text;
    for (int i = 0; i < comets; ++i) text += Comet("000" + std::to_string(i + 1) + "P", "old");
    platform::EnsureFolder(platform::ParentFolder(cometFile));
    // A failed write is only reported here, and the constructor carries on.
    EXPECT_TRUE(platform::WriteFileAtomic(cometFile, text));
    // The engine and the registry name the same path, which the in-use check accepts without
    // asking.
    engine.Doit("solar.comet.file = \"" + cometFile + "\"");
    CRegistry::Write("Files", "CometElmFile", cometFile);
  }
  // Keeps, in log order, only the commands that announce an added or changed comet: the notices
  // the import tests compare.
  std::vector<std::string> Told(const StandInEngine& e) const {
    std::vector<std::string> out;
    for (const auto& entry : e.Log())
      if (entry.Command.find("DataAdd") != std::string::npos ||
          entry.Command.find("DataUpdate") != std::string::npos)
        out.push_back(entry.Command);
    return out;
  }
};

// A record is a line starting with an upper-case record letter; lines starting with a space, a
// lower-case letter, '#' or nothing are not counted.
TEST(ElementFileTest, CountsRecordsByFirstCharacter) {
  test::SandboxHome home;
  const struct {
    const char* text;
    int count;
  } cases[] = {
      {"C a\nC b\nC c\n d\nc e\n", 3},
      {"M 1\nM 2\n\n# x\n", 2},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ElementFileUpdate::GetObjectCount(home.WriteFile("e.eld", c.text)), c.count);
  }
  // A line longer than 2047 characters continues as a further piece.
  EXPECT_EQ(ElementFileUpdate::GetObjectCount(
                home.WriteFile("long.eld", "C" + std::string(2046, 'x') + "C-tail\n")),
            2);
  // A file that does not exist counts as zero records rather than failing.
  EXPECT_EQ(ElementFileUpdate::GetObjectCount(home.Root() + "/missing.eld"), 0);
}

// Progress is reported once before each record and fits one plus the rounded percentage of records
// already done. With three records that gives 1, then 1 + 33 = 34, then 1 + 67 (from 66.7) = 68;
// with four, steps of 25.
TEST(ElementFileTest, ProgressRunsFromOneBeforeEachRecord) {
  const struct {
    int records;
    std::vector<int> progress;
  } cases[] = {{3, {1, 34, 68}}, {4, {1, 26, 51, 76}}};
  for (const auto& c : cases) {
    // An empty comet file, so every source record is an addition.
    CometFixture f(0);
    std::string source;
    for (int i = 0; i < c.records; ++i) source += Comet("N" + std::to_string(i), "new");
    std::string path = f.home.WriteFile("comet.txt", source);
    ElementFileUpdate update(&f.engine, nullptr, f.feedback);
    EXPECT_EQ(update.UpdateCmtElementFile(path, "20261210"), 1);
    EXPECT_EQ(f.feedback.Progress, c.progress);
    EXPECT_EQ(f.feedback.Statuses, std::vector<int>{30179});
  }
}

// Source records are matched to the file by designation. NEW1 and NEW2 are appended as records 3
// and 4, and the second NEW2 changes record 4, so the duplicate keeps its later elements. The
// unchanged 0001P gives no notice, 0002P becomes a change of record 2, and the 'M' line is skipped
// in a comet import.
TEST(ElementFileTest, TellsBothEnginesWhatChangedAndWasAdded) {
  CometFixture f(2);
  // Two new comets, then a change of the comet that became number 4.
  std::string path = f.home.WriteFile(
      "comet.txt", Comet("NEW1", "a") + Comet("NEW2", "b") + Comet("NEW2", "c") +
                       Comet("0001P", "old") + Comet("0002P", "changed") + "M 1 ignored\n");
  ElementFileUpdate update(&f.engine, &f.second, f.feedback);
  EXPECT_EQ(update.UpdateElementFile("comet", path, "20261210"), 1);
  const std::vector<std::string> told = {
      "solar.comet.DataAdd = TRUE", "solar.comet.DataAdd = TRUE",
      "solar.comet.no4.DataUpdate = TRUE", "solar.comet.no2.DataUpdate = TRUE"};
  EXPECT_EQ(f.Told(f.engine), told);
  EXPECT_EQ(f.Told(f.second), told);
  EXPECT_TRUE(f.feedback.Messages.empty());
  EXPECT_EQ(*platform::ReadFileBytes(f.cometFile),
            Comet("0001P", "old") + Comet("0002P", "changed") + Comet("NEW1", "a") + Comet("NEW2", "c"));
  // The update date is stored under the "General" section after the import and is read back
  // through UnderRoot0.
  EXPECT_EQ(UnderRoot0([] { return CRegistry::ReadText("General", "CvocmtUpdate"); }), "20261210");
}

// An engine that notes, at each comet notice, the record it then holds for
// that comet and the element file on disk; it can interrupt the run at a
// notice, as a signal would.
class NotingEngine : public StandInEngine {
 public:
  // One observation per notice: the command, the engine's record at that moment and the element
  // file's bytes.
  struct Seen {
    std::string command;
    std::string record;
    std::string file;
  };
  // Runs the base command first so the observation sees its effect; other commands pass through
  // unnoted.
  std::string Doit(const std::string& command) override {
    std::string answer = StandInEngine::Doit(command);
    const std::string& file = Property("solar.comet.file");
    if (command == "solar.comet.DataAdd = TRUE") {
      seen.push_back({command, Comets().back(), *platform::ReadFileBytes(file)});
    } else if (command.rfind("solar.comet.no", 0) == 0) {
      // Skips the 14 characters of "solar.comet.no"; stoi stops at the following '.', so
      // "no4.DataUpdate" gives 4, a 1-based index into Comets().
      const int k = std::stoi(command.substr(14));
      seen.push_back({command, Comets()[k - 1], *platform::ReadFileBytes(file)});
    } else {
      return answer;
    }
    // Notices are counted from one; the default -1 never matches, so no interruption is requested
    // unless a test sets interruptAt.
    if (static_cast<int>(seen.size()) == interruptAt) platform::RequestInterruption(SIGINT);
    return answer;
  }
  std::vector<Seen> seen;
  int interruptAt = -1;
};

// Every notice finds the record it is about in the engine, as it is after
// that record, although the element file is written once: whole and final
// from the first notice on.
TEST(ElementFileTest, EachNoticeFindsItsRecordInTheEngine) {
  // NotingEngine is the importing engine here. It and the fixture's second engine are each told
  // the comet file, since the fixture told only its own engine.
  CometFixture f(2);
  NotingEngine engine;
  engine.Doit("solar.comet.file = \"" + f.cometFile + "\"");
  f.second.Doit("solar.comet.file = \"" + f.cometFile + "\"");
  std::string path = f.home.WriteFile(
      "comet.txt", Comet("NEW1", "a") + Comet("NEW2", "b") + Comet("NEW2", "c") +
                       Comet("0001P", "old") + Comet("0002P", "changed") + "M 1 ignored\n");
  ElementFileUpdate update(&engine, &f.second, f.feedback);
  EXPECT_EQ(update.UpdateCmtElementFile(path, "20261210"), 1);

  const std::string final = *platform::ReadFileBytes(f.cometFile);
  EXPECT_EQ(final, Comet("0001P", "old") + Comet("0002P", "changed") + Comet("NEW1", "a") +
                       Comet("NEW2", "c"));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"solar.comet.DataAdd = TRUE", Comet("NEW1", "a")},
      {"solar.comet.DataAdd = TRUE", Comet("NEW2", "b")},
      {"solar.comet.no4.DataUpdate = TRUE", Comet("NEW2", "c")},
      {"solar.comet.no2.DataUpdate = TRUE", Comet("0002P", "changed")}};
  ASSERT_EQ(engine.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(engine.seen[i].command, expected[i].first);
    // Noted records carry no newline, while Comet() adds one.
    EXPECT_EQ(engine.seen[i].record + "\n", expected[i].second);
    // Every notice, the first included, sees the final file.
    EXPECT_EQ(engine.seen[i].file, final);
  }
  std::string known;
  for (const std::string& record : engine.Comets()) known += record + "\n";
  EXPECT_EQ(known, final);
  // An engine the importer does not know of is told the same and counts the
  // same; no records are offered to it.
  EXPECT_EQ(f.Told(f.second), f.Told(engine));
  // The second engine counts four comets, but its third record, the added NEW1, stays empty.
  EXPECT_EQ(f.second.CometCount(), 4);
  EXPECT_EQ(f.second.Comets()[2], "");
}

// An interruption stops the import between records: no further notice, no
// message, no date; the element file is whole.
TEST(ElementFileTest, AnInterruptedImportStopsBetweenRecordsWithoutADate) {
  // interruptAt = 1 raises the interruption while the first notice, NEW1's addition, is handled,
  // so no later notice follows.
  CometFixture f(2);
  NotingEngine engine;
  engine.Doit("solar.comet.file = \"" + f.cometFile + "\"");
  engine.interruptAt = 1;
  std::string path = f.home.WriteFile(
      "comet.txt", Comet("NEW1", "a") + Comet("NEW2", "b") + Comet("0002P", "changed"));
  ElementFileUpdate update(&engine, nullptr, f.feedback);
  const int result = update.UpdateCmtElementFile(path, "20261210");
  // Cleared before the checks, so a failing assertion cannot leave the interruption flag set for
  // later tests.
  platform::ResetInterruption();
  EXPECT_EQ(result, 0);
  ASSERT_EQ(engine.seen.size(), 1u);
  EXPECT_TRUE(f.feedback.Messages.empty());
  // The default "none" comes back when no date was stored.
  EXPECT_EQ(UnderRoot0([] { return CRegistry::ReadText("General", "CvocmtUpdate", "none"); }), "none");
  // The file already holds all three source changes, written before the first notice.
  EXPECT_EQ(*platform::ReadFileBytes(f.cometFile), Comet("0001P", "old") +
                                                      Comet("0002P", "changed") +
                                                      Comet("NEW1", "a") + Comet("NEW2", "b"));
}

TEST(ElementFileTest, AnImporterThatCannotWriteStopsWithoutADate) {
  // Forty records make the rewritten element file larger than the 64-byte limit below, so the
  // write fails before any engine is told.
  CometFixture f(40);
  std::string path = f.home.WriteFile("comet.txt", Comet("0001P", "changed") + Comet("NEW", "x"));
  {
    // The limit holds only within this block, so the checks below can read files freely.
    test::FileSizeLimit full(64);  // the element file no longer fits
    ElementFileUpdate update(&f.engine, nullptr, f.feedback);
    EXPECT_EQ(update.UpdateCmtElementFile(path, "20261210"), 0);
  }
  ASSERT_EQ(f.feedback.MessageIds(), std::vector<int>{30157});
  ASSERT_EQ(f.feedback.Messages[0].Args.size(), 1u);
  // The message's one argument names the element file that could not be written.
  EXPECT_NE(f.feedback.Messages[0].Args[0].find(f.cometFile), std::string::npos);
  EXPECT_TRUE(f.Told(f.engine).empty());
  EXPECT_EQ(UnderRoot0([] { return CRegistry::ReadText("General", "CvocmtUpdate", "none"); }), "none");
  // rfind(..., 0) == 0 tests that the file still starts with its original first record.
  EXPECT_EQ(platform::ReadFileBytes(f.cometFile)->rfind(Comet("0001P", "old"), 0), 0u);  // unchanged
}

TEST(ElementFileTest, UnreadableCometFileIsReportedNotRecorded) {
  CometFixture f(1);
  ElementFileUpdate update(&f.engine, nullptr, f.feedback);
  // The kind is given in upper case here and in lower case above; a missing source ends the run
  // with 0.
  EXPECT_EQ(update.UpdateElementFile("COMET", f.home.Root() + "/missing.txt", "20261210"), 0);
  EXPECT_EQ(f.feedback.MessageIds(), std::vector<int>{30176});
  EXPECT_EQ(UnderRoot0([] { return CRegistry::ReadText("General", "CvocmtUpdate", "none"); }), "none");
}

// CheckForCustomizedFile compares the file the engine names with the registered one. The same file
// under another path or another letter case passes silently. An unregistered or different file
// brings an OK/Cancel question, and the answer decides the result. A missing or unnamed engine
// file is refused with a message.
TEST(ElementFileTest, WhichElementFileIsInUse) {
  test::SandboxHome home;
  const std::string engineFile = home.WriteFile("data/cvocmt.eld", "C x\n");
  const std::string linked = home.Path("other/link.eld");
  // A symbolic link gives a second path to the same file.
  ASSERT_EQ(::symlink(engineFile.c_str(), linked.c_str()), 0);
  const struct {
    const char* label;
    std::string engineAnswer;
    std::string registered;  // empty: none stored
    std::vector<ui::Answer> answers;
    int expected;
    std::vector<int> messages;
  } cases[] = {
      {"registered", engineFile, engineFile, {}, 1, {}},
      {"same file by another name", linked, engineFile, {}, 1, {}},
      {"other case of the same text", engineFile, [&] {
         std::string s = engineFile;
         // Replaces the six letters before ".eld" in the last ten characters ("cvocmt.eld") with
         // "CVOCMT".
         s.replace(s.size() - 10, 6, "CVOCMT");
         return s;
       }(), {}, 1, {}},
      {"nothing registered: asked, OK", engineFile, "", {ui::Answer::Ok}, 1, {30156}},
      {"another file: asked, Cancel", engineFile, home.WriteFile("elsewhere.eld", "C y\n"),
       {ui::Answer::Cancel}, 0, {30156}},
      {"engine file missing", home.Root() + "/none.eld", engineFile, {}, 0, {30158}},
      {"engine names none", "", engineFile, {}, 0, {30158}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StandInEngine engine;
    engine.SetProperty("solar.comet.file", c.engineAnswer);
    // An empty text stands for no registered file.
    CRegistry::Write("Files", "CometElmFile", c.registered);
    test::RecordingFeedback feedback;
    // Answers to the questions feedback is asked, used in order.
    feedback.Answers.assign(c.answers.begin(), c.answers.end());
    ElementFileUpdate update(&engine, nullptr, feedback);
    EXPECT_EQ(update.CheckForCustomizedFile(1), c.expected);
    EXPECT_EQ(feedback.MessageIds(), c.messages);
    if (!c.messages.empty() && c.messages[0] == 30156) {
      // The question names the engine's file and offers OK and Cancel.
      EXPECT_EQ(feedback.Messages[0].Args, std::vector<std::string>{c.engineAnswer});
      EXPECT_EQ(feedback.Messages[0].Buttons, ui::Buttons::OkCancel);
    }
  }
}

// Whatever the switch held, only the exact text "FALSE" is restored as hidden; "true" comes back
// as "TRUE".
TEST(ElementFileTest, MinorPlanetReloadKeepsTheVectorDisplay) {
  test::SandboxHome home;
  for (const char* before : {"TRUE", "true", "FALSE"}) {
    SCOPED_TRACE(before);
    StandInEngine engine;
    engine.SetProperty("Solar.MinorPlanet.Vector.Visible", before);
    test::RecordingFeedback feedback;
    EXPECT_EQ(ElementFileUpdate(&engine, nullptr, feedback).UpdateMplElementFile(), 1);
    bool shown = std::string(before) != "FALSE";
    // Three commands: one before the reload, the reload itself, and the switch written back last.
    ASSERT_EQ(engine.Log().size(), 3u);
    EXPECT_EQ(engine.Log()[1].Command, "Solar.MinorPlanet.Reload()");
    EXPECT_EQ(engine.Log()[2].Command,
              std::string("Solar.MinorPlanet.Vector.Visible = ") + (shown ? "TRUE" : "FALSE"));
  }
}

}  // namespace
}  // namespace devidu
