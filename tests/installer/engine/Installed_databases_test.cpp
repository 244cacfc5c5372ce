// Carried databases already installed in a target folder, and the dates of their copies.
#include "EngineTestSupport.h"

using namespace enginetest;

namespace {

// Nine carried databases of several types; two share the target name Meble, and Puste, AGD (target
// Pralki) and Brettholm get no INI below, so the count of 9 is the catalogue's, not what is found.
const std::string kInstalledCatalogue[] = {
    DatabaseIni("BAZA=Kafle\r\n", "TYPE=TILES\r\nTARGETNAME=Kafle.mdb\r\n"),
    DatabaseIni("BAZA=KafleBez\r\n", "TYPE=TILES\r\nTARGETNAME=KafleBez\r\n"),
    DatabaseIni("BAZA=Meble\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Meble\r\n"),
    DatabaseIni("BAZA=Meble znowu\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Meble\r\n"),
    DatabaseIni("BAZA=Puste\r\n", "TYPE=INTERIOR\r\nTARGETNAME=Puste\r\n"),
    DatabaseIni("BAZA=Szafki\r\n", "TYPE=CABINETS\r\nTARGETNAME=Szafki\r\n"),
    DatabaseIni("BAZA=AGD\r\n", "TYPE=HHD\r\nTARGETNAME=Pralki\r\n"),
    DatabaseIni("BAZA=Sciany\r\n", "TYPE=WALLS\r\nTARGETNAME=Sciany\r\n"),
    DatabaseIni("BAZA=Brettholm\r\n", "TYPE=MATERIALS\r\nTARGETNAME=Brettholm\r\n"),
};

} // namespace

TEST(InstalledDatabases, FoundByTheirIniFilesInTheTypesFolders) {
    EngineMachine machine;
    ScopedBundle bundle;
    int n = 0;
    for (const std::string& ini : kInstalledCatalogue)
        bundle.AddPair(++n, ini);
    bundle.Install();
    ScopedModule module;
    TDoDbInstallThings engine;
    ASSERT_EQ(engine.GetDatabaseCount(), 9);

    const fs::path target = machine.Path("prog");
    // Each type's folder under the target comes from the module, so the INIs written below land
    // where the engine looks; walls get one too, yet the expected list names no walls database.
    const std::string tiles =
        module->GetDatabaseFolder(UnicodeString(target.string()), dtTiles).ToUtf8();
    const std::string interior =
        module->GetDatabaseFolder(UnicodeString(target.string()), dtInterior).ToUtf8();
    const std::string hhd =
        module->GetDatabaseFolder(UnicodeString(target.string()), dtHhd).ToUtf8();
    const std::string walls =
        module->GetDatabaseFolder(UnicodeString(target.string()), dtWalls).ToUtf8();
    auto write = [](const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    };
    // Tiles: the INI beside the table, by the target name with ".ini"; one without extension.
    write(tiles + "Kafle.ini", "[info]\r\nBAZA=Kafle\r\nDATA=2020-02-02\r\n");
    // This INI has no DATA, and its MDATE gives the date: the expected list shows KafleBez
    // 2018-8-8.
    write(tiles + "KafleBez.ini", "[info]\r\nBAZA=KafleBez\r\nMDATE=2018-8-8\r\n");
    // Interior: the first INI without BAZA, the second with it but without DATA.
    write(interior + "Meble/a.ini", "[info]\r\nDATA=2017-07-07\r\n");
    // The date found for Meble is 2017-7-7, from a.ini, although only b.ini names BAZA.
    write(interior + "Meble/b.ini", "[info]\r\nBAZA=Meble\r\n");
    // An empty folder gives Puste no INI, so it is not found.
    fs::create_directories(interior + "Puste");
    // Cabinets: directly below the program folder.
    write(target.string() + "/Szafki/szafki.ini", "[info]\r\nBAZA=Szafki\r\nDATA=2016-6-6\r\n");
    // Pralki's folder holds no INI, so AGD is not found.
    write(hhd + "Pralki/x.txt", "no INI here");
    write(walls + "Sciany/s.ini", "[info]\r\nBAZA=Sciany\r\nDATA=2015-5-5\r\n");

    std::vector<std::string> found;
    // Each found entry is printed as its name and an unpadded date, so 2020-02-02 reads 2020-2-2;
    // Meble znowu shares Meble's folder and so its date.
    for (const auto& [entry, date] : engine.FindInstalledDatabases(UnicodeString(target.string())))
        found.push_back(entry.databaseName.ToUtf8() + " " + std::to_string(date.year) + "-" +
                        std::to_string(date.month) + "-" + std::to_string(date.day));
    EXPECT_EQ(found,
              (std::vector<std::string>{"Kafle 2020-2-2", "KafleBez 2018-8-8", "Meble 2017-7-7",
                                        "Meble znowu 2017-7-7", "Szafki 2016-6-6"}));
    // A target with no database folders finds nothing.
    EXPECT_TRUE(engine.FindInstalledDatabases(UnicodeString(machine.Path("nothing"))).empty());
}
