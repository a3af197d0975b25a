/*
 * Tests the catalog readers, writers and loader against small XML texts, temporary files and the
 * shipped Resources folder. Each reader takes a parsed XmlDocument and returns plain lists or
 * records: gear names, calibration lines, element groups, user entries or spectral types. Most
 * tests therefore parse text through Parsed first and then compare exact strings. The writer tests
 * check the exact bytes written, the refusals that leave the old file untouched, and that a
 * written file parses back to the same entries. The LoadCatalogs tests walk a chain of files in
 * which some failures stop the later files and clear a writer path, so a file that was not read is
 * not overwritten.
 */
#include "core/catalogs/Catalogs.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Parses text into doc and returns the same document, so a test can fill and use it in one
// statement. A parse error counts as a test failure and shows the parser's message, but the test
// goes on with whatever was read.
XmlDocument& Parsed(XmlDocument& doc, const std::string& text) {
    EXPECT_EQ(0, doc.ParseText(text)) << doc.GetError();
    return doc;
}

// Shared wavelength catalog with CRLF line ends. Its calibrate flags are spelled true, YES, 1 and
// True; it also has a line without a value, a line with an empty name, a group with no name
// holding bands with and without a to, and a namespaced x:line tag.
const char* const kWavelengths = "<?xml version=\"1.0\"?>\r\n"
                                 "<wavelengths>\r\n"
                                 "<group name=\"Hydrogen\">\r\n"
                                 "\t<line name=\"H alpha\" value=\"6563\" calibrate=\"true\"/>\r\n"
                                 "\t<line name=\"H beta\" value=\"4861\" calibrate=\"YES\"/>\r\n"
                                 "\t<line name=\"H gamma\" value=\"4340\" calibrate=\"1\"/>\r\n"
                                 "\t<line name=\"no value\" calibrate=\"true\"/>\r\n"
                                 "\t<line value=\"4102\" name=\"\" calibrate=\"True\"/>\r\n"
                                 "</group>\r\n"
                                 "<set>\r\n"
                                 "\t<band name=\"G band\" value=\"4300\" to=\"4310\"/>\r\n"
                                 "\t<band name=\"Empty to\" value=\"5165\" to=\"\"/>\r\n"
                                 "\t<x:line value=\"5890\"/>\r\n"
                                 "</set>\r\n"
                                 "</wavelengths>\r\n";

} // namespace

// Entries are read in file order under the optics, cameras and SCOPES sections whatever their own
// tag is (optics, item, camera, scope). An entry without a name, like the one with only focal, is
// skipped. SCOPES shows that section names are matched without regard to letter case, and the
// single-quoted name shows either quote is accepted.
TEST(Catalogs, GearListsInFileOrderWhateverTheEntryTags) {
    XmlDocument doc;
    Parsed(doc, "<gear>\n"
                "<optics><optics name=\"80 mm refractor\" /><item name='200 mm reflector'/>"
                "<optics focal='1200'/></optics>\n"
                "<cameras><camera name=\"Mono CMOS camera\"/></cameras>\n"
                "<SCOPES><scope name=\"Grating 100 l/mm\"/><item name=\"Slit\"/></SCOPES>\n"
                "</gear>");
    const GearLists lists = ReadGearLists(doc);
    EXPECT_EQ((Strings{"80 mm refractor", "200 mm reflector"}), lists.optics);
    EXPECT_EQ((Strings{"Mono CMOS camera"}), lists.cameras);
    EXPECT_EQ((Strings{"Grating 100 l/mm", "Slit"}), lists.scopes);

    // A document that was never parsed gives three empty lists rather than an error.
    XmlDocument empty;
    const GearLists none = ReadGearLists(empty);
    EXPECT_TRUE(none.optics.empty() && none.cameras.empty() && none.scopes.empty());
}

TEST(Catalogs, CalibrationLinesAreCalibrateTrueOrYesWithAValue) {
    XmlDocument doc;
    Parsed(doc, kWavelengths);
    // Only lines whose calibrate is true, YES or True and that have a value are listed, as 'value
    // - name'. calibrate="1" drops H gamma, the missing value drops the fourth line, and the empty
    // name leaves just 4102.
    EXPECT_EQ((Strings{"6563 - H alpha", "4861 - H beta", "4102"}), ReadCalibrationLines(doc));

    // first is the same list with the fixed zero-order entry put in front, and second is the list
    // without it.
    const CalibrationBoxEntries boxes = ReadCalibrationBoxEntries(doc);
    EXPECT_EQ((Strings{"0 - Zero order", "6563 - H alpha", "4861 - H beta", "4102"}), boxes.first);
    EXPECT_EQ((Strings{"6563 - H alpha", "4861 - H beta", "4102"}), boxes.second);

    XmlDocument empty;
    // Even with nothing parsed, the zero-order entry is still offered in first.
    EXPECT_EQ((Strings{"0 - Zero order"}), ReadCalibrationBoxEntries(empty).first);
    EXPECT_TRUE(ReadCalibrationBoxEntries(empty).second.empty());
}

TEST(Catalogs, ElementTreeGroupsAndLineTexts) {
    XmlDocument wavelengths;
    Parsed(wavelengths, kWavelengths);
    XmlDocument user;
    Parsed(user, "<wavelengths><group name=\"ignored\">"
                 "<wavelength name=\"Swan\" value=\"4700\" to=\"5165\"/>"
                 "<wavelength name=\"no value\"/>"
                 "<wavelength value=\"7000\"/>"
                 "</group><group><wavelength name=\"second group\" value=\"1\"/></group>"
                 "</wavelengths>");

    // The catalog's groups come in order, with lines as 'value : name' or 'value-to : name' for a
    // band. They are followed by one group titled User defined, built only from the first group of
    // the user file; the user group's own name is not used and user lines without a value are
    // dropped.
    const std::vector<ElementGroup> tree = ReadElementTree(wavelengths, user);
    ASSERT_EQ(3u, tree.size());
    EXPECT_EQ("Hydrogen", tree[0].title);
    EXPECT_EQ((Strings{"6563 : H alpha", "4861 : H beta", "4340 : H gamma", "4102"}),
              tree[0].lines);
    EXPECT_EQ("", tree[1].title) << "a group without name";
    // The empty to on the 5165 band gives a single value, and the namespaced x:line still counts
    // as a line.
    EXPECT_EQ((Strings{"4300-4310 : G band", "5165 : Empty to", "5890"}), tree[1].lines);
    EXPECT_EQ("User defined", tree[2].title);
    EXPECT_EQ((Strings{"4700-5165 : Swan", "7000"}), tree[2].lines) << "first group only";

    XmlDocument missing;
    // Two unparsed documents still give the User defined group, with no lines.
    const std::vector<ElementGroup> bare = ReadElementTree(missing, missing);
    ASSERT_EQ(1u, bare.size());
    EXPECT_EQ("User defined", bare[0].title);
    EXPECT_TRUE(bare[0].lines.empty());
}

TEST(Catalogs, UserEntriesForThePreferencesList) {
    XmlDocument user;
    Parsed(user, "<wavelengths><group name=\"User definded\">"
                 "<wavelength name=\"H alpha\" value=\"6562.8\"/>"
                 "<wavelength name=\"Swan\" value=\"4700\" to=\"5165\"/>"
                 "<wavelength name=\"Zero to\" value=\"5000\" to=\"0\"/>"
                 "<wavelength value=\"7000\"/>"
                 "<wavelength name=\"no value\"/>"
                 "<wavelength name=\"0123456789012345678901234567890123456789\" value=\"1\"/>"
                 "</group></wavelengths>");
    // User entries come out as 'name : value' or 'name : value-to', the reverse of the tree's
    // order. A to of 0 counts as no band, and entries lacking a name or a value are dropped. Names
    // are cut to 31 characters: the 40-digit name keeps '0123456789012345678901234567890'.
    EXPECT_EQ((Strings{"H alpha : 6562.8", "Swan : 4700-5165", "Zero to : 5000",
                       "0123456789012345678901234567890 : 1"}),
              ReadUserWavelengthEntries(user));
}

// Attribute names (class, Lum, Temp) and the element tag are matched without regard to letter
// case, as the star entry with CLASS, lum and temp shows. Thousands commas are removed before the
// numbers are read: 5,800 gives the temp text 5800 and 5800.0, and 250,000.5 gives 250000.5. The
// type inside other is not read.
TEST(Catalogs, SpectralTypesWithThousandsCommas) {
    XmlDocument doc;
    Parsed(doc, "<types>"
                "<type class=\"G2v\" Lum=\"1\" Temp=\"5,800\"/>"
                "<star CLASS=\"B0i\" lum=\"250,000.5\" temp=\"26,000\"/>"
                "<type Lum=\"1\" Temp=\"1\"/>"
                "<type class=\"M0v\" Temp=\"3850\"/>"
                "<type class=\"long\" Lum=\"1234567890123456789012345678901,2\" Temp=\"1\"/>"
                "</types><other><type class=\"X\"/></other>");
    const std::vector<SpectralType> types = ReadSpectralTypes(doc);
    // An entry without class is dropped entirely. An entry with class but no Lum, or whose value
    // is 32 characters long once its comma is removed, is kept with hasValues false.
    ASSERT_EQ(4u, types.size()) << "entries without class are skipped";
    EXPECT_EQ("G2v", types[0].className);
    EXPECT_EQ("5800", types[0].temp);
    EXPECT_TRUE(types[0].hasValues);
    EXPECT_FLOAT_EQ(5800.0f, types[0].temperature);
    EXPECT_FLOAT_EQ(1.0f, types[0].luminosity);
    EXPECT_EQ("B0i", types[1].className);
    EXPECT_FLOAT_EQ(250000.5f, types[1].luminosity);
    EXPECT_FLOAT_EQ(26000.0f, types[1].temperature);
    EXPECT_EQ("M0v", types[2].className);
    EXPECT_FALSE(types[2].hasValues) << "Lum missing";
    EXPECT_FALSE(types[3].hasValues) << "32 characters after the commas are removed";

    // FindSpectralType returns a pointer into the vector it is given, matching the class name with
    // letter case counted, or nullptr when nothing matches.
    EXPECT_EQ(&types[1], FindSpectralType(types, "B0i"));
    EXPECT_EQ(nullptr, FindSpectralType(types, "b0i")) << "letter case counts";
}

TEST(Catalogs, GearFileTextExactBytes) {
    // The gear writer emits CRLF lines and tab-indented self-closing entries. An apostrophe is
    // written as backslash-apostrophe, and an empty list still gets its open and close tags.
    EXPECT_EQ("<gear>\r\n<optics>\r\n\t<optics name=\"80 mm refractor\" />\r\n</optics>\r\n"
              "<cameras>\r\n\t<camera name=\"A\" />\r\n\t<camera name=\"B\\'s\" />\r\n"
              "</cameras>\r\n<scopes>\r\n</scopes>\r\n</gear>\r\n",
              GearFileText({"80 mm refractor"}, {"A", "B's"}, {}));
}

TEST(Catalogs, UserWavelengthsFileTextExactBytes) {
    // Each 'name : value[-to]' entry becomes one wavelength element in a single group. Text
    // without ' : ' is written with the name Error and the value 0. H-beta stays a whole name
    // because a band dash is only looked for after the separator.
    EXPECT_EQ("<wavelengths>\r\n<group name=\"User definded\">\r\n"
              "\t<wavelength name=\"H alpha\" value=\"6562.8\"/>\r\n"
              "\t<wavelength name=\"Swan\" value=\"4700\" to=\"7150.4\"/>\r\n"
              "\t<wavelength name=\"H-beta\" value=\"4861\"/>\r\n"
              "\t<wavelength name=\"Error\" value=\"0\"/>\r\n"
              "</group>\r\n</wavelengths>\r\n",
              UserWavelengthsFileText(
                  {"H alpha : 6562.8", "Swan : 4700-7150.4", "H-beta : 4861", "no separator"}));
}

// SaveGear returns 0 on success, replaces the old content completely, and leaves no .tmp file
// beside the target.
TEST(Catalogs, WritersReplaceTheFileAndWhatTheyWriteReadsBack) {
    TempDir dir;
    const std::string gearPath = dir.write("Gear.xml", "old content");
    std::string reason;
    ASSERT_EQ(0, SaveGear(gearPath, {"80 mm refractor", "It's"}, {"Mono"}, {"Grating <1>"}, reason))
        << reason;
    EXPECT_EQ(GearFileText({"80 mm refractor", "It's"}, {"Mono"}, {"Grating <1>"}),
              TempDir::read(gearPath));
    EXPECT_FALSE(std::filesystem::exists(gearPath + ".tmp"));
    XmlDocument gear;
    // The written file is read back with the same reader the program uses. The apostrophe comes
    // back as itself, and angle brackets inside an attribute value still parse.
    ASSERT_EQ(0, gear.Parse(gearPath)) << gear.GetError();
    const GearLists lists = ReadGearLists(gear);
    EXPECT_EQ((Strings{"80 mm refractor", "It's"}), lists.optics);
    EXPECT_EQ((Strings{"Grating <1>"}), lists.scopes) << "angle brackets are safe inside quotes";

    // A missing user file is created.
    const std::string userPath = dir.file("UserDefinedWavelengths.xml");
    // Decimals and bands on both sides of the dash survive a save and a read; the tree form of the
    // same file puts the value first.
    const Strings entries = {"Swan : 4700-5165", "Na : 5890", "H alpha : 6562.8",
                             "Band : 7150.4-7200.25"};
    ASSERT_EQ(0, SaveUserWavelengths(userPath, entries, reason));
    XmlDocument user;
    ASSERT_EQ(0, user.Parse(userPath)) << user.GetError();
    EXPECT_EQ(entries, ReadUserWavelengthEntries(user)) << "decimals survive the round trip";
    EXPECT_EQ(
        (Strings{"4700-5165 : Swan", "5890 : Na", "6562.8 : H alpha", "7150.4-7200.25 : Band"}),
        ReadUserGroup(user).lines);
}

// Fuzz-found: a label holding " : " lost its wavelength when written back and read again.
TEST(Catalogs, UserLinesReadBackAsWritten) {
    TempDir dir;
    XmlDocument user;
    ASSERT_EQ(0, user.Parse(std::string(STARLUME_SOURCE_DIR) +
                            "/tests/data/reproducers/user-line-label-with-colon.xml"))
        << user.GetError();
    // The entry is split at the last ' : ', so the name 'Fe II : blend' keeps its inner separator.
    // Saving and reading again must give exactly the same text.
    const Strings entries = ReadUserWavelengthEntries(user);
    EXPECT_EQ((Strings{"Fe II : blend : 5169"}), entries);
    std::string reason;
    ASSERT_EQ(0, SaveUserWavelengths(dir.file("User.xml"), entries, reason)) << reason;
    XmlDocument again;
    ASSERT_EQ(0, again.Parse(dir.file("User.xml"))) << again.GetError();
    EXPECT_EQ(entries, ReadUserWavelengthEntries(again));
}

TEST(Catalogs, WritersRefuseWhatTheReaderCouldNotTakeBack) {
    TempDir dir;
    const std::string gearPath = dir.write("Gear.xml", "old content");
    std::string reason;
    // A refusal returns 1 and puts a message in reason naming the list, the offending name and the
    // rule broken.
    EXPECT_EQ(1, SaveGear(gearPath, {"ok"}, {"Say \"cheese\""}, {}, reason));
    EXPECT_NE(std::string::npos, reason.find("double quote")) << reason;
    EXPECT_EQ(1, SaveGear(gearPath, {std::string(1001, 'n')}, {}, {}, reason));
    EXPECT_NE(std::string::npos, reason.find("too long")) << reason;
    // Every list is checked, the scopes too.
    EXPECT_EQ(1, SaveGear(gearPath, {}, {}, {"8\" SCT"}, reason));
    EXPECT_EQ("The scope name '8\" SCT' cannot contain double quote characters.", reason);
    EXPECT_EQ(1, SaveGear(gearPath, {}, {}, {"ok", std::string(1001, 's')}, reason));
    // Only the first 40 characters of a long name are quoted in the message, followed by '...'.
    // The 1001-character name is the second entry, so every entry in the list is checked.
    EXPECT_EQ("The scope name '" + std::string(40, 's') + "...' is too long.", reason);
    EXPECT_EQ("old content", TempDir::read(gearPath)) << "a refusal leaves the file alone";

    const std::string userPath = dir.write("User.xml", "old user");
    // The user wavelengths writer refuses a double quote in a label the same way and keeps the old
    // file.
    EXPECT_EQ(1, SaveUserWavelengths(userPath, {"a\"b : 5"}, reason));
    EXPECT_NE(std::string::npos, reason.find("double quote")) << reason;
    EXPECT_EQ("old user", TempDir::read(userPath));

    // A folder that cannot be made (below a file): nothing is written, failure with a reason.
    reason.clear();
    // Gear.xml is an existing file, so a folder below it cannot be made.
    EXPECT_EQ(1, SaveGear(dir.file("Gear.xml/nowhere/Gear.xml"), {}, {}, {}, reason));
    EXPECT_FALSE(reason.empty());
    // A missing folder is made (the user's data folder before the first save).
    EXPECT_EQ(0, SaveGear(dir.file("new/folder/Gear.xml"), {"ok"}, {}, {}, reason)) << reason;
    // A path that is a folder cannot be replaced; the temporary file does not stay behind.
    const std::string folder = dir.file("folder");
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(folder + "/inside");
    // folder is a non-empty directory, so it cannot be replaced by a file.
    EXPECT_EQ(1, SaveUserWavelengths(folder, {"a : 1"}, reason));
    EXPECT_FALSE(std::filesystem::exists(folder + ".tmp"));
}

TEST(Catalogs, LoadingOrderAndLogLines) {
    TempDir dir;
    const std::string app = dir.path().string();
    // ResourcesFolder appends /Resources to the application folder.
    const std::string resources = ResourcesFolder(app);
    EXPECT_EQ(app + "/Resources", resources);
    std::filesystem::create_directory(resources);
    auto put = [&](const char* name, const std::string& text) {
        dir.write(std::string("Resources/") + name, text);
    };
    put("Gear.xml", "<gear><optics><optics name=\"R\"/></optics></gear>");
    put("Wavelengths.xml", kWavelengths);
    put("SpectralTypes.xml", "<types><type class=\"A0v\" Lum=\"40\" Temp=\"9,600\"/></types>");
    // Every file is the user's own copy here: read from and written back to the same place.
    UserFiles files;
    // With both folders the same, every catalog is read from, and written back to, Resources.
    files.dataFolder = files.resourcesFolder = resources;

    // No user lines file: a warning, and everything else loads.
    CatalogSet catalogs;
    // Gear and wavelengths failures make ok false and stop the later files. A failure on the user
    // lines file only adds a warning.
    CatalogLoadReport report = LoadCatalogs(files, catalogs);
    EXPECT_TRUE(report.ok);
    EXPECT_TRUE(report.gearLoaded && report.wavelengthsLoaded && report.spectralTypesLoaded);
    EXPECT_FALSE(report.userWavelengthsLoaded);
    const std::string userPath = resources + "/UserDefinedWavelengths.xml";
    // Each problem gives two log lines: the 'Unable to load' line, prefixed WARNING: when it does
    // not stop the load, and a tab-indented reason.
    EXPECT_EQ((Strings{"WARNING: Unable to load '" + userPath + "'!",
                       "\tUnable to open file: '" + userPath + "'"}),
              report.logLines);
    EXPECT_EQ(resources + "/Gear.xml", catalogs.gearPath);
    EXPECT_EQ(userPath, catalogs.userWavelengthsPath) << "a missing file may be created";
    EXPECT_EQ(1u, ReadSpectralTypes(catalogs.spectralTypes).size());
    EXPECT_TRUE(ReadUserGroup(catalogs.userWavelengths).lines.empty());

    // A malformed wavelengths file: logged, and the spectral types are not loaded either.
    put("UserDefinedWavelengths.xml", "<wavelengths><g><w value=\"1\"/></g></wavelengths>");
    // The '<line value>' on the third line has no equal sign, so parsing fails.
    put("Wavelengths.xml", "<wavelengths>\n<group name=\"x\">\n<line value>\n");
    report = LoadCatalogs(files, catalogs);
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(report.gearLoaded);
    EXPECT_FALSE(report.wavelengthsLoaded || report.userWavelengthsLoaded ||
                 report.spectralTypesLoaded);
    // A failure that stops the load has no WARNING prefix.
    EXPECT_EQ((Strings{"Unable to load '" + resources + "/Wavelengths.xml'!",
                       "\tAttribute equal sign missing on line 3"}),
              report.logLines);
    // The user lines file was never read, so nothing may overwrite it.
    EXPECT_EQ("", catalogs.userWavelengthsPath);
    EXPECT_EQ(1u, ReadGearLists(catalogs.gear).optics.size());
    // The part of the tree read before the error is cleared, so the calibration box falls back to
    // zero order alone.
    EXPECT_TRUE(ReadElementGroups(catalogs.wavelengths).empty()) << "partial tree cleared";
    EXPECT_TRUE(ReadSpectralTypes(catalogs.spectralTypes).empty());
    EXPECT_EQ((Strings{"0 - Zero order"}), ReadCalibrationBoxEntries(catalogs.wavelengths).first);

    // A malformed user lines file is only a warning.
    put("Wavelengths.xml", kWavelengths);
    // The unclosed group leaves two tags open and none closed.
    put("UserDefinedWavelengths.xml", "<wavelengths><g>");
    report = LoadCatalogs(files, catalogs);
    EXPECT_TRUE(report.ok);
    EXPECT_EQ((Strings{"WARNING: Unable to load '" + userPath + "'!",
                       "\tMismatched tags: open=2, close=0"}),
              report.logLines);
    EXPECT_EQ("", catalogs.userWavelengthsPath);

    // A comment with an apostrophe is a comment: the whole chain loads.
    put("UserDefinedWavelengths.xml", "<!-- the user's own lines -->\r\n<wavelengths><group>"
                                      "<wavelength name=\"Na\" value=\"5890\"/></group>"
                                      "</wavelengths>");
    report = LoadCatalogs(files, catalogs);
    // On failure, the number of log lines is shown.
    EXPECT_TRUE(report.ok && report.userWavelengthsLoaded) << report.logLines.size();
    EXPECT_EQ(1u, ReadSpectralTypes(catalogs.spectralTypes).size());
    EXPECT_EQ((Strings{"Na : 5890"}), ReadUserWavelengthEntries(catalogs.userWavelengths));

    // No gear file: nothing after it is loaded.
    std::filesystem::remove(resources + "/Gear.xml");
    report = LoadCatalogs(files, catalogs);
    EXPECT_FALSE(report.ok);
    EXPECT_FALSE(report.wavelengthsLoaded);
    // The missing gear file gives one 'Unable to load' line and one reason line.
    EXPECT_EQ(2u, report.logLines.size());
    EXPECT_TRUE(ReadElementGroups(catalogs.wavelengths).empty());
    // The writers can still create the missing gear file, but not replace the user lines file
    // that was not read; once it is gone, it may be created again.
    EXPECT_EQ(resources + "/Gear.xml", catalogs.gearPath);
    EXPECT_EQ("", catalogs.userWavelengthsPath);
    // Once the user lines file is gone, its path is set again even though gear still fails to
    // load.
    std::filesystem::remove(userPath);
    LoadCatalogs(files, catalogs);
    EXPECT_EQ(userPath, catalogs.userWavelengthsPath);
    // A gear file that exists but cannot be read is never written either.
    put("Gear.xml", "<gear><optics>");
    // An unreadable gear file, unlike a missing one, clears gearPath.
    LoadCatalogs(files, catalogs);
    EXPECT_EQ("", catalogs.gearPath);
}

// With the user's folders: each catalog is read from the user's copy when there is one, the
// writers write only into the user's data folder (made on the first save), and the shipped
// files are never written.
TEST(Catalogs, UserCopiesWinAndWritersLeaveTheShippedFilesAlone) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "shipped");
    dir.write("shipped/Gear.xml", "<gear><optics><optics name=\"Shipped\"/></optics></gear>");
    dir.write("shipped/Wavelengths.xml", kWavelengths);
    dir.write("shipped/UserDefinedWavelengths.xml",
              "<wavelengths><group><wavelength name=\"S\" value=\"1\"/></group></wavelengths>");
    dir.write("shipped/SpectralTypes.xml",
              "<types><type class=\"A0v\" Lum=\"4\" Temp=\"9\"/></types>");
    XdgEnvironment environment;
    environment.home = dir.file("home");
    environment.dataHome = dir.file("data");
    // With dataHome set, the user's data folder is dataHome/starlume, and the writer paths point
    // there even before anything exists in it.
    const UserFiles files = FindUserFiles(environment, dir.file("work"), dir.file("shipped"));
    const std::string userGear = dir.file("data/starlume/Gear.xml");
    const std::string userLines = dir.file("data/starlume/UserDefinedWavelengths.xml");

    // First start: everything from the shipped files; the writers aim at the user's folder.
    CatalogSet catalogs;
    CatalogLoadReport report = LoadCatalogs(files, catalogs);
    // On the first start the user lines come from the shipped copy, yet the path for saving them
    // is the user's own.
    ASSERT_TRUE(report.ok && report.userWavelengthsLoaded);
    EXPECT_EQ((Strings{"Shipped"}), ReadGearLists(catalogs.gear).optics);
    EXPECT_EQ(userGear, catalogs.gearPath);
    EXPECT_EQ(userLines, catalogs.userWavelengthsPath);

    std::string reason;
    // The first save creates data/starlume.
    ASSERT_EQ(0, SaveGear(catalogs.gearPath, {"Mine"}, {}, {}, reason)) << reason;
    ASSERT_EQ(0, SaveUserWavelengths(catalogs.userWavelengthsPath, {"Na : 5890"}, reason))
        << reason;
    // The shipped gear file is unchanged after the save.
    EXPECT_EQ(TempDir::read(dir.file("shipped/Gear.xml")),
              "<gear><optics><optics name=\"Shipped\"/></optics></gear>");

    // Next start: the user's copies win.
    report = LoadCatalogs(files, catalogs);
    ASSERT_TRUE(report.ok);
    EXPECT_EQ((Strings{"Mine"}), ReadGearLists(catalogs.gear).optics);
    EXPECT_EQ((Strings{"Na : 5890"}), ReadUserWavelengthEntries(catalogs.userWavelengths));
    EXPECT_EQ(userGear, catalogs.gearPath);

    // A user's copy that cannot be read hides the shipped one and is never overwritten.
    dir.write("data/starlume/UserDefinedWavelengths.xml", "<wavelengths><g>");
    // The user's broken copy is used instead of the shipped one, so no user lines are loaded. The
    // load is still ok, and the path is cleared.
    report = LoadCatalogs(files, catalogs);
    EXPECT_TRUE(report.ok);
    EXPECT_FALSE(report.userWavelengthsLoaded);
    EXPECT_TRUE(ReadUserWavelengthEntries(catalogs.userWavelengths).empty());
    EXPECT_EQ("", catalogs.userWavelengthsPath);
}

// The catalogs shipped in Resources load the way the program loads them at start-up.
TEST(Catalogs, ShippedCatalogsParseAndFillEveryList) {
    // The source folder stands in as the application folder, so its Resources folder is read. The
    // test is skipped where the gear catalog is absent.
    const std::string app = STARLUME_SOURCE_DIR;
    if (!std::filesystem::exists(CatalogPath(app, kGearFileName))) {
        GTEST_SKIP() << "no catalogs in " << ResourcesFolder(app);
    }
    // A user without copies of their own.
    TempDir user;
    // Only home is set, so there is no dataHome and no user copies.
    XdgEnvironment environment;
    environment.home = user.file("home");
    CatalogSet catalogs;
    const CatalogLoadReport report =
        LoadCatalogs(FindUserFiles(environment, user.file("work"), ResourcesFolder(app)), catalogs);
    EXPECT_TRUE(report.ok);
    EXPECT_TRUE(report.userWavelengthsLoaded);
    // On failure, the first and last log lines are shown.
    EXPECT_TRUE(report.logLines.empty()) << report.logLines.front() << report.logLines.back();

    const GearLists gear = ReadGearLists(catalogs.gear);
    EXPECT_FALSE(gear.optics.empty());
    EXPECT_FALSE(gear.cameras.empty());
    EXPECT_FALSE(gear.scopes.empty());

    const CalibrationBoxEntries boxes = ReadCalibrationBoxEntries(catalogs.wavelengths);
    ASSERT_FALSE(boxes.second.empty());
    EXPECT_EQ("0 - Zero order", boxes.first.front());
    // first is second plus the zero-order entry in front.
    EXPECT_EQ(boxes.second.size() + 1, boxes.first.size());

    const std::vector<ElementGroup> tree =
        ReadElementTree(catalogs.wavelengths, catalogs.userWavelengths);
    // At least one catalog group comes before the User defined group, which is last. Every catalog
    // group must have a title and lines.
    ASSERT_GE(tree.size(), 2u);
    EXPECT_EQ("User defined", tree.back().title);
    for (std::size_t i = 0; i + 1 < tree.size(); ++i) {
        EXPECT_FALSE(tree[i].title.empty()) << "group " << i;
        EXPECT_FALSE(tree[i].lines.empty()) << tree[i].title;
    }

    const std::vector<SpectralType> types = ReadSpectralTypes(catalogs.spectralTypes);
    ASSERT_FALSE(types.empty());
    // Every shipped type must have values, a luminosity of at least 0 and a temperature above 0.
    for (const SpectralType& type : types) {
        EXPECT_TRUE(type.hasValues) << type.className;
        EXPECT_GE(type.luminosity, 0.0f) << type.className;
        EXPECT_GT(type.temperature, 0.0f) << type.className;
    }
}
