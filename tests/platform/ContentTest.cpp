// Where a program finds the game's content: the folder it is given, else share/tiltmaze
// beside its bin/, else a refusal that names the folder.
#include "platform/Content.h"

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using engine::Content;
namespace fs = std::filesystem;

// A fresh folder per test, with an install's layout: prefix/bin/tiltmaze and
// prefix/share/tiltmaze (made by the test when it wants it there).
class ContentLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tiltmaze-content-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        fs::create_directories(Program().parent_path());
        std::ofstream(Program()) << "";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    const fs::path& Dir() const { return _dir; }
    fs::path Program() const { return _dir / "prefix" / "bin" / "tiltmaze"; }
    fs::path Beside() const { return _dir / "prefix" / "share" / "tiltmaze"; }

    // What the lookup asks of a content folder, less `without` (a file or a folder).
    static fs::path MakeContent(const fs::path& dir, std::string_view without = {}) {
        for (const char* folder : {"levels", "sounds", "fonts", "ui"})
            if (folder != without) fs::create_directories(dir / folder);
        for (const char* file : {"settings.toml", "localization.toml", "ui/main.toml", "ui/loader.toml"})
            if (file != without) std::ofstream(dir / file) << "";
        return dir;
    }

private:
    fs::path _dir;
};

TEST_F(ContentLookupTest, TheGivenFolderComesBeforeTheOneBesideTheProgram) {
    MakeContent(Beside());
    const fs::path mine = MakeContent(Dir() / "mine");
    std::string error;
    EXPECT_EQ(Content::Locate(mine, Program(), error), mine) << error;
}

TEST_F(ContentLookupTest, WithoutOneItIsShareTiltmazeBesideTheProgramsBin) {
    MakeContent(Beside());
    std::string error;
    // Written without "..", since it shows in every message about a content file.
    EXPECT_EQ(Content::Locate({}, Program(), error), Beside()) << error;
}

TEST_F(ContentLookupTest, AMissingOrIncompleteFolderIsNamedAndNothingElseIsTried) {
    struct Case {
        const char* name;
        bool given;            // pass the folder as the override (else it is the one beside the program)
        bool make;             // create it at all
        const char* without;   // what it lacks
        const char* mentions;  // beside the folder's path, the message names this
    };
    const Case cases[] = {
        {"given, missing", true, false, "", "no content folder"},
        {"given, no settings", true, true, "settings.toml", "settings.toml"},
        {"given, no screens", true, true, "ui/main.toml", "ui/main.toml"},
        {"given, no levels", true, true, "levels", "levels/"},
        {"beside, missing", false, false, "", "no content folder"},
        {"beside, no texts", false, true, "localization.toml", "localization.toml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Beside());
        fs::remove_all(Dir() / "given");
        const fs::path dir = c.given ? Dir() / "given" : Beside();
        if (c.make) MakeContent(dir, c.without);
        // A complete folder beside the program must not stand in for a broken given one.
        if (c.given) MakeContent(Beside());
        std::string error;
        EXPECT_FALSE(Content::Locate(c.given ? dir : fs::path(), Program(), error));
        EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST_F(ContentLookupTest, AProgramThatCannotTellWhereItIsNeedsTheFolderGiven) {
    std::string error;
    EXPECT_FALSE(Content::Locate({}, {}, error));
    EXPECT_NE(error.find("--content"), std::string::npos) << error;
    const fs::path mine = MakeContent(Dir() / "mine");
    EXPECT_EQ(Content::Locate(mine, {}, error), mine) << error;
}

// The build tree links build/share/tiltmaze to the source content, so that this test
// program, like every other one in build/bin, reads the real files with no path built in.
TEST(ContentTest, AProgramInTheBuildTreeFindsTheContentBesideIt) {
    const fs::path self = Content::Executable();
    ASSERT_TRUE(self.is_absolute()) << self;
    EXPECT_TRUE(fs::equivalent(self, "/proc/self/exe"));
    std::string error;
    auto found = Content::Locate({}, self, error);
    ASSERT_TRUE(found) << error;
    EXPECT_EQ(*found, Content::BesideExecutable(self));
    EXPECT_TRUE(fs::is_regular_file(*found / "levels" / "level10.toml"));
}

}  // namespace
