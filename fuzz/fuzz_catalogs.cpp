// The catalog readers on any document, and the two writers: what they write reads back as the
// same lists (read -> write -> read), and writing that again gives the same text.
#include "FuzzTarget.h"

#include "core/catalogs/Catalogs.h"

#include <string>
#include <vector>

STARLUME_FUZZ_TARGET(catalogs) {
    XmlDocument doc;
    // Text that does not parse is dropped before any reader runs.
    if (doc.ParseText(std::string(reinterpret_cast<const char*>(data), size)) != 0) {
        return 0;
    }
    // These results are discarded: these four readers are checked only for not crashing.
    ReadCalibrationLines(doc);
    ReadCalibrationBoxEntries(doc);
    ReadElementTree(doc, doc);
    ReadSpectralTypes(doc);

    const GearLists gear = ReadGearLists(doc);
    std::string reason;
    // An empty write only gets a path in the scratch folder whose name ends in "-Gear.xml".
    const std::string gearPath = WriteFuzzFile(nullptr, 0, "-Gear.xml");
    // A refused save is allowed; only a save that succeeds must read back the same.
    if (SaveGear(gearPath, gear.optics, gear.cameras, gear.scopes, reason) == 0) {
        XmlDocument again;
        if (again.Parse(gearPath) != 0) {
            FuzzFailure("catalogs",
                        std::string("written gear file unreadable: ") + again.GetError());
        }
        const GearLists back = ReadGearLists(again);
        if (back.optics != gear.optics || back.cameras != gear.cameras ||
            back.scopes != gear.scopes) {
            FuzzFailure("catalogs", "the gear lists change when written and read back");
        }
    }

    const std::vector<std::string> user = ReadUserWavelengthEntries(doc);
    const std::string userPath = WriteFuzzFile(nullptr, 0, "-User.xml");
    // The reason string from the gear save is reused here.
    if (SaveUserWavelengths(userPath, user, reason) == 0) {
        XmlDocument again;
        if (again.Parse(userPath) != 0) {
            FuzzFailure("catalogs",
                        std::string("written user lines unreadable: ") + again.GetError());
        }
        const std::vector<std::string> back = ReadUserWavelengthEntries(again);
        // The counts are checked first, so lost entries are reported apart from changed ones.
        // Equal counts then go on to a comparison of the rendered file texts.
        if (back.size() != user.size()) {
            FuzzFailure("catalogs", "user lines are lost when written and read back");
        }
        if (UserWavelengthsFileText(back) != UserWavelengthsFileText(user)) {
            FuzzFailure("catalogs", "the user lines change when written and read back");
        }
    }
    return 0;
}
