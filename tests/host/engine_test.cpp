#include "devidu/host/StandInEngine.h"

#include <gtest/gtest.h>

#include "devidu/host/CSortableStringArray.h"
#include "devidu/platform/Files.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

const char kTle[] =
    "ALPHA SAT\n"
    "1 25544U 98067A   24075.50000000  .00016717  00000-0  10270-3 0  9005\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 43000\n"
    "BETA SAT\n"
    "1 00005U 58002B   24075.50000000  .00000023  00000-0  28098-4 0  9991\n"
    "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157 12345\n";

TEST(StandInEngineTest, SatellitesComeFromTheFileAndResetOnReload) {
  test::SandboxHome home;
  std::string tle = home.WriteFile("sat.tle", kTle);
  StandInEngine engine;
  engine.Doit("ArtificialSatellite.File = \"" + tle + "\"");
  EXPECT_EQ(engine.Doit("? ArtificialSatellite.Count"), "2");
  EXPECT_EQ(engine.Doit("? ArtificialSatellite.No2.Number"), "00005");
  EXPECT_EQ(engine.Doit("? artificialsatellite.no1.visible"), "TRUE");

  engine.Doit("ArtificialSatellite.No1.Visible = FALSE;ArtificialSatellite.No1.Name.Visible = True; "
              "ArtificialSatellite.No1.Number.Visible = FALSE");
  EXPECT_EQ(engine.Doit("? ArtificialSatellite.No1.Visible"), "FALSE");
  EXPECT_EQ(engine.Doit("? ArtificialSatellite.No1.Name.Visible"), "True");

  engine.Doit("ArtificialSatellite.File = \"" + tle + "\"");  // re-reading resets the switches
  EXPECT_EQ(engine.Doit("? ArtificialSatellite.No1.Visible"), "TRUE");
  EXPECT_EQ(engine.Doit("? ArtificialSatellite.No3.Number"), "");
}

TEST(StandInEngineTest, CometsMethodsAndLog) {
  test::SandboxHome home;
  std::string comets = home.WriteFile("c.eld", "C one\nC two\n c not\nc not\nM other\n");
  std::string logPath = home.Path("engine.log");
  StandInEngine engine;
  ASSERT_TRUE(engine.SetLogFile(logPath));
  engine.Doit("solar.comet.file = \"" + comets + "\"");
  EXPECT_EQ(engine.Doit("? solar.comet.count"), "2");
  engine.Doit("solar.comet.DataAdd = TRUE");
  EXPECT_EQ(engine.Doit("? Solar.Comet.Count"), "3");
  engine.Doit("GDFSystem.Reload()");
  engine.Doit("Default Solar.Earth.BesselElement.File = \"/x/b.dat\"");
  engine.Doit("show sky");
  EXPECT_EQ(engine.Calls("GDFSystem.Reload"), 1);
  EXPECT_EQ(engine.Calls("show sky"), 1);
  EXPECT_EQ(engine.Property("default:Solar.Earth.BesselElement.File"), "/x/b.dat");
  EXPECT_EQ(*platform::ReadFileBytes(logPath),
            "solar.comet.file = \"" + comets + "\"\n? solar.comet.count\t2\n"
            "solar.comet.DataAdd = TRUE\n? Solar.Comet.Count\t3\nGDFSystem.Reload()\n"
            "Default Solar.Earth.BesselElement.File = \"/x/b.dat\"\nshow sky\n");
}

// The engine keeps its comets' records: read from the element file, and
// changed or appended by the notices with the record the importer offered
// for exactly that comet; an offer serves one notice only.
TEST(StandInEngineTest, CometNoticesTakeTheOfferedRecord) {
  test::SandboxHome home;
  std::string comets = home.WriteFile("c.eld", "C one\r\nC two\n c not\nM other\n");
  StandInEngine engine;
  engine.Doit("solar.comet.file = \"" + comets + "\"");
  ASSERT_EQ(engine.Comets(), (std::vector<std::string>{"C one", "C two"}));

  engine.OfferCometRecord(2, "C three");
  engine.Doit("solar.comet.DataAdd = TRUE");
  engine.OfferCometRecord(0, "C one, new");
  engine.Doit("solar.comet.no1.DataUpdate = TRUE");
  engine.Doit("solar.comet.DataAdd = TRUE");  // nothing offered
  engine.OfferCometRecord(0, "C for comet 1");
  engine.Doit("solar.comet.no2.DataUpdate = TRUE");  // not the comet offered for
  engine.Doit("solar.comet.no1.DataUpdate = TRUE");  // the offer is gone
  engine.Doit("solar.comet.no9.DataUpdate = TRUE");  // no such comet
  EXPECT_EQ(engine.Comets(), (std::vector<std::string>{"C one, new", "C two", "C three", ""}));
  EXPECT_EQ(engine.Doit("? solar.comet.count"), "4");
}

TEST(SortableStringArrayTest, SortsWithTheHostCollation) {
  CSortableStringArray names;
  for (const char* n : {"b.trj", "A.trj", "a.trj", "探査機.trj", "B.trj"}) names.push_back(n);
  names.Sort(CSortableStringArray::Compare);
  EXPECT_EQ(names, (std::vector<std::string>{"A.trj", "a.trj", "B.trj", "b.trj", "探査機.trj"}));
}

}  // namespace
}  // namespace devidu
