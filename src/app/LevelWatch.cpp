/*
 * Keeps a running level in step with its file on disk. Install takes the file's first time stamp,
 * reads it and registers a scene builder; Poll then compares time stamps, and a changed file that
 * loads is stored and the level opened again. Reader and scene builder meet in one shared Versions
 * record, where a failed read sets only the problem text and leaves the last good level in place.
 */
#include "app/LevelWatch.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/GameManager.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"
#include "platform/Scenes.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/Widgets.h"
#include "progress/SettingsManager.h"
#include "ui/GUIRoot.h"

namespace app {

using namespace engine;

namespace {

// Over the level, below the running level's display, in the level selection's error red.
constexpr const char* kNoticeLayout = R"(
[[node]]
path = "LevelFileNotice"
position = [0, 330, 0]
sprite = { name = "panel", size = [700, 220], color = [1, 1, 1, 0.94] }

[[node]]
path = "LevelFileNotice/Txt_Problem"
label = { text = "", size = 26, bold = true, color = [0.75, 0.15, 0.1, 1], box = [660, 200] }
)";

}  // namespace

std::optional<tiltmaze::LevelDefinition> ReadLevelFile(const std::string& name, const std::filesystem::path& file,
                                                       int paletteSize, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot read the file";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto level = tiltmaze::LevelFile::Parse(text.str(), file.string(), paletteSize, error);
    // Reached only when the text parsed; a parse failure skips this check and returns the empty
    // level with the parser's error.
    if (level && level->name != name) {
        error = file.string() + ": the file is named " + name + " but the level says \"" + level->name + "\"";
        return std::nullopt;
    }
    return level;
}

LevelWatch::LevelWatch(std::string name, std::filesystem::path file)
    : _name(std::move(name)), _file(std::move(file)), _versions(std::make_shared<Versions>()) {}

void LevelWatch::Install() {
    std::error_code ec;
    // If the time cannot be read, this holds the smallest file time, so Poll sees a change once
    // the file can be looked at.
    _seen = std::filesystem::last_write_time(_file, ec);
    Read();
    auto versions = _versions;
    // The builder holds its own share of the record, so it stays valid after this object is gone.
    // It reads the record at each load, so one registration serves every later version, and it
    // fails only while no version has ever loaded.
    Scenes::Register(_name, [versions](std::string& error) {
        if (!versions->good) {
            error = versions->problem;
            return false;
        }
        tiltmaze::LevelBuilder::Build(*versions->good);
        return true;
    });
}

bool LevelWatch::Read() {
    std::string error;
    tiltmaze::SettingsManager* settings = tiltmaze::SettingsManager::Instance();
    int palette = settings ? static_cast<int>(settings->colors.size()) : 0;
    auto level = ReadLevelFile(_name, _file, palette, error);
    if (!level) {
        _versions->problem = error;
        std::fprintf(stderr, "tiltmaze: %s\n", error.c_str());
        ShowNotice(error);
        return false;
    }
    _versions->good = std::move(level);
    _versions->problem.clear();
    ShowNotice({});
    return true;
}

void LevelWatch::Poll(double now) {
    if (now < _nextPoll) return;
    // With 0.25 s between looks, one at 10.0 makes calls before 10.25 return at once.
    _nextPoll = now + kPollSeconds;
    std::error_code ec;
    auto time = std::filesystem::last_write_time(_file, ec);
    if (ec || time == _seen) return;
    // Noted before reading, so a broken file is reported once per save, not at every poll.
    _seen = time;
    if (!Read()) return;
    std::fprintf(stderr, "tiltmaze: %s changed, the level starts again\n", _file.filename().string().c_str());
    tiltmaze::GUIRoot* gui = tiltmaze::GUIRoot::Instance();
    if (gui && tiltmaze::GameManager::CurrentLevel() >= 0)
        gui->TriggerEvent("openLevel", tiltmaze::GameManager::CurrentLevel());
}

void LevelWatch::ShowNotice(const std::string& text) {
    tiltmaze::GUIRoot* gui = tiltmaze::GUIRoot::Instance();
    // Built at the first problem; until then an empty text has nothing to hide.
    if (!_notice && !text.empty() && gui) {
        std::string error;
        _notice = UILayout::Build(kNoticeLayout, "the level file notice", &gui->transform(), error);
        if (!_notice) std::fprintf(stderr, "tiltmaze: %s\n", error.c_str());
    }
    GameObject* notice = _notice.Get();
    if (!notice) return;
    if (auto* label = notice->GetComponentInChildren<UILabel>(true)) label->SetText(text);
    notice->SetActive(!text.empty());
}

}  // namespace app
