// The sysfs accelerometer against fake device trees in a temporary directory.
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "linux/IioAccelerometer.h"
#include "support/FakeSysfs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using enginetest::FakeSysfs;

// A device lying face up: z reads one g in steps of a thousandth.
const std::map<std::string, std::string> kFlat{{"in_accel_x_raw", "0\n"},
                                               {"in_accel_y_raw", "0\n"},
                                               {"in_accel_z_raw", "1000\n"},
                                               {"in_accel_scale", "0.00980665\n"}};

std::map<std::string, std::string> With(std::map<std::string, std::string> files,
                                        const std::map<std::string, std::string>& changes) {
    for (const auto& [name, text] : changes) {
        if (text == "<none>")
            files.erase(name);
        else
            files[name] = text;
    }
    return files;
}

// Separates two kinds of failure. A device lacking a raw axis, or a scale for some axis, is
// refused by Find; one whose files all exist but hold unusable text is found, and then ReadNow
// returns nothing.
TEST(IioAccelerometerTest, ReadsOnlyCompleteWellFormedDevices) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        bool found;
        // The expected reading in units of g, empty where no reading can be had.
        std::optional<Vector3> g;
    };
    // The scale turns raw steps into m/s², and the result is divided by 9.80665: -50 * 0.0980665 /
    // 9.80665 is -0.5 g. Offsets are added before scaling, so 10 steps give 0.01 g, and z's own
    // -1000 replaces the shared 10 and cancels its 1000.
    const Case cases[] = {
        {"shared scale", kFlat, true, Vector3{0, 0, 1}},
        {"per-axis scale wins", With(kFlat, {{"in_accel_x_raw", "-50"}, {"in_accel_x_scale", "0.0980665"}}), true,
         Vector3{-0.5f, 0, 1}},
        {"per-axis only", With(kFlat, {{"in_accel_scale", "<none>"}, {"in_accel_x_scale", "0.00980665"},
                                       {"in_accel_y_scale", "0.00980665"}, {"in_accel_z_scale", "0.00980665"}}),
         true, Vector3{0, 0, 1}},
        {"offsets", With(kFlat, {{"in_accel_offset", "10"}, {"in_accel_z_offset", "-1000"}}), true,
         Vector3{0.01f, 0.01f, 0}},
        {"a raw axis missing", With(kFlat, {{"in_accel_y_raw", "<none>"}}), false, std::nullopt},
        {"no scale for one axis", With(kFlat, {{"in_accel_scale", "<none>"}, {"in_accel_x_scale", "0.1"}}), false,
         std::nullopt},
        {"garbage raw", With(kFlat, {{"in_accel_z_raw", "twelve"}}), true, std::nullopt},
        {"number and garbage", With(kFlat, {{"in_accel_z_raw", "12abc"}}), true, std::nullopt},
        {"empty raw", With(kFlat, {{"in_accel_x_raw", ""}}), true, std::nullopt},
        {"garbage scale", With(kFlat, {{"in_accel_scale", "0,01"}}), true, std::nullopt},
        {"zero scale", With(kFlat, {{"in_accel_scale", "0"}}), true, std::nullopt},
        {"infinite offset", With(kFlat, {{"in_accel_offset", "inf"}}), true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so files written for an earlier case cannot stand in for ones
        // this case leaves out.
        FakeSysfs sysfs;
        sysfs.Write("iio:device0", c.files);
        std::optional<IioAccelerometer> accel = IioAccelerometer::Find(sysfs.root);
        ASSERT_EQ(accel.has_value(), c.found);
        if (!accel) continue;
        std::optional<Vector3> g = accel->ReadNow();
        // Must stay an ASSERT: past it and the check below, both optionals are known to hold a
        // value and may be dereferenced.
        ASSERT_EQ(g.has_value(), c.g.has_value());
        if (!g) continue;
        EXPECT_NEAR(g->x, c.g->x, 1e-4f);
        EXPECT_NEAR(g->y, c.g->y, 1e-4f);
        EXPECT_NEAR(g->z, c.g->z, 1e-4f);
    }
}

// Everything that is not an accelerometer goes in first, and Find must come back empty each time
// rather than throw.
TEST(IioAccelerometerTest, PicksTheFirstAccelerometerAndSurvivesOddTrees) {
    FakeSysfs sysfs;
    EXPECT_FALSE(IioAccelerometer::Find(sysfs.root / "absent"));
    EXPECT_FALSE(IioAccelerometer::Find(sysfs.root));
    sysfs.Write("iio:device0", {{"in_illuminance_raw", "300"}});  // a light sensor
    sysfs.Write("trigger0", kFlat);                              // not a device
    // The temporary stream closes at the end of the statement, so the file is complete before Find
    // looks at it.
    std::ofstream(sysfs.root / "iio:device9") << "a file, not a directory";
    EXPECT_FALSE(IioAccelerometer::Find(sysfs.root));
    // Device 2 is written before device 1, so the choice has to come from the names and not from
    // the order of creation.
    sysfs.Write("iio:device2", kFlat);
    sysfs.Write("iio:device1", kFlat);
    auto accel = IioAccelerometer::Find(sysfs.root);
    ASSERT_TRUE(accel);
    EXPECT_EQ(accel->Directory().filename(), "iio:device1");
}

TEST(IioAccelerometerTest, ReadsAtMostOncePerIntervalAndRecoversFromBadReads) {
    FakeSysfs sysfs;
    sysfs.Write("iio:device0", kFlat);
    auto accel = IioAccelerometer::Find(sysfs.root);
    ASSERT_TRUE(accel);
    // The first read starts the interval that the next two reads are timed against.
    ASSERT_TRUE(accel->Read(10.0));
    // Only x is rewritten; the other files stay as kFlat left them. 500 steps of a thousandth make
    // 0.5 g.
    sysfs.Write("iio:device0", {{"in_accel_x_raw", "500"}});
    EXPECT_FLOAT_EQ(accel->Read(10.0 + IioAccelerometer::kReadInterval / 2)->x, 0);  // the cached read
    // A full interval, to the boundary, is enough for a fresh read.
    EXPECT_NEAR(accel->Read(10.0 + IioAccelerometer::kReadInterval)->x, 0.5f, 1e-4f);
    sysfs.Write("iio:device0", {{"in_accel_x_raw", "?"}});
    // A failed read gives nothing; it does not fall back on the last good value. The same object
    // then recovers once the file is well formed again.
    EXPECT_FALSE(accel->Read(11.0));
    sysfs.Write("iio:device0", {{"in_accel_x_raw", "0"}});
    EXPECT_TRUE(accel->Read(12.0));
    fs::remove_all(sysfs.root / "iio:device0");  // unplugged
    EXPECT_FALSE(accel->Read(13.0));
}

}  // namespace
}  // namespace engine
