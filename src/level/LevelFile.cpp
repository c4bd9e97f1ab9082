/*
 * Turns the text of a level into a LevelDefinition, or into an error and no definition at all.
 * Parse first bounds the size and parses the TOML, then hands the top-level keys to their section
 * readers, which fill the definition, and last checks the rules that span several elements. A
 * LevelReader carries a failure from one stage to the next: reading stops at the first problem,
 * and the whole-level checks run only on a definition that was read to the end.
 */
#include "level/LevelFile.h"

#include <cmath>
#include <set>

#include <fmt/format.h>

#include "level/LevelLimits.h"
#include "level/LevelReader.h"
#include "level/LevelSections.h"
#include "platform/TomlSource.h"

namespace tiltmaze {

namespace {

using Def = LevelDefinition;

// The board is centred on the origin, so it reaches half its size to either side. With a width of
// 14 and a margin of 0.25, x may run from -6.75 to 6.75, both included.
bool OnBoard(const Def& d, Def::Point p, float margin = 0) {
    return std::fabs(p.x) <= d.width / 2 - margin && std::fabs(p.z) <= d.depth / 2 - margin;
}

// Every top-level key through its section's reader, in the document's order, up to the first problem.
void ReadSections(LevelReader& r, const toml::table& root, Def& d) {
    for (auto& [key, node] : root) {
        const LevelSection* section = FindLevelSection(key.str());
        // A key that no section claims is refused, so a misspelt section name is reported instead
        // of being silently dropped.
        if (!section) return r.Fail(node, fmt::format("unknown element \"{}\"", key.str()));
        section->Read(r, root, node, d);
        if (r.Failed()) return;
    }
}

// What the whole level must satisfy, elements read: each check below keeps its place, so a
// file with several problems reports the same one first.

void CheckEssentials(LevelReader& r, const toml::table& root, const Def& d) {
    if (d.name.empty()) r.FailFile("the level needs a name");
    if (!root.contains("board")) r.FailFile("the level needs a [board]");
    if (d.balls.empty()) r.FailFile("the level needs at least one [[ball]]");
    // With three balls, 1 to 3 pass; a higher count could not be reached and the level could not
    // be won.
    if (d.ballsForWin < 1 || d.ballsForWin > static_cast<int>(d.balls.size()))
        r.FailFile(fmt::format("balls_for_win is {}, but the level has {} ball(s)", d.ballsForWin, d.balls.size()));
    if (d.winHoles.empty() && d.restingZones.empty() && d.restingHoles.empty())
        r.FailFile("the level needs a way to win: a [[win_hole]], [[resting_zone]] or [[resting_hole]]");
    for (const auto& b : d.balls)
        if (!r.Failed() && !OnBoard(d, b, 0.25f))
            r.FailFile(fmt::format("line {}: a ball at ({}, {}) lies outside the board", b.line, b.x, b.z));
}

void CheckDiamonds(LevelReader& r, const Def& d, int paletteSize) {
    // Seven diamonds fail here; the integer division below would take them for three pairs.
    if (d.diamonds.size() % 2 != 0) r.FailFile(fmt::format("{} diamonds cannot make pairs", d.diamonds.size()));
    if (static_cast<int>(d.diamonds.size() / 2) > paletteSize)
        r.FailFile(fmt::format("{} diamond pairs, but only {} pair colours", d.diamonds.size() / 2, paletteSize));
    if (!d.diamonds.empty() && !d.diamondLock) r.FailFile("diamonds need a [diamond_lock]");
}

void CheckTeleporters(LevelReader& r, const Def& d) {
    std::set<std::string> ids;
    for (const auto& t : d.teleporters)
        if (!ids.insert(t.id).second)
            r.FailFile(fmt::format("line {}: two teleporters are called \"{}\"", t.at.line, t.id));
    // A second pass, made once all ids are collected, so that a teleporter may send to one listed
    // after it. An empty target skips the lookup.
    for (const auto& t : d.teleporters) {
        if (t.target == t.id) r.FailFile(fmt::format("line {}: teleporter \"{}\" sends to itself", t.at.line, t.id));
        if (!t.target.empty() && !ids.count(t.target))
            r.FailFile(fmt::format("line {}: teleporter \"{}\" sends to \"{}\", which does not exist", t.at.line, t.id,
                                   t.target));
        if (!t.target.empty() && t.randomTarget)
            r.FailFile(fmt::format("line {}: teleporter \"{}\" has a target and a random target", t.at.line, t.id));
    }
}

void CheckLocks(LevelReader& r, const Def& d) {
    std::set<std::string> ids;
    // Locks without an id may repeat; insert returns false in its second member when the id was
    // there already.
    for (const auto& l : d.locks)
        if (!l.id.empty() && !ids.insert(l.id).second)
            r.FailFile(fmt::format("line {}: two locks are called \"{}\"", l.barrier.from.line, l.id));
    if (d.keys && d.locks.empty()) r.FailFile("keys = true, but the level has no [[lock]]");
}

void CheckDecorations(LevelReader& r, const Def& d) {
    for (const auto& dec : d.decorations) {
        bool known = dec.kind.empty();
        for (auto k : level_limits::kDecorationKinds) known = known || dec.kind == k;
        if (!known) r.FailFile(fmt::format("line {}: there is no decoration \"{}\"", dec.at.line, dec.kind));
    }
}

void CheckRoute(LevelReader& r, const Def& d) {
    // Balls are counted from zero: with two balls a step may steer 0 or 1, and 2 is refused.
    for (const auto& step : d.route)
        if (step.ball < 0 || step.ball >= static_cast<int>(d.balls.size()))
            r.FailFile(fmt::format("line {}: the route steers ball {}, which does not exist", step.line, step.ball));
}

void CheckLevel(LevelReader& r, const toml::table& root, const Def& d, int paletteSize) {
    CheckEssentials(r, root, d);
    CheckDiamonds(r, d, paletteSize);
    CheckTeleporters(r, d);
    CheckLocks(r, d);
    CheckDecorations(r, d);
    CheckRoute(r, d);
}

}  // namespace

std::optional<LevelDefinition> LevelFile::Parse(std::string_view text, std::string_view source, int paletteSize,
                                                std::string& error) {
    // Tested before parsing, so an oversized text costs no parse; a text of exactly kMaxFileBytes
    // still passes.
    if (text.size() > level_limits::kMaxFileBytes) {
        error = fmt::format("{}: the file is larger than {} bytes", source, level_limits::kMaxFileBytes);
        return std::nullopt;
    }
    auto doc = ParseToml(text, source, error);
    if (!doc) return std::nullopt;
    LevelReader r(source, error);
    LevelDefinition d;
    ReadSections(r, *doc, d);
    if (r.Failed()) return std::nullopt;
    CheckLevel(r, *doc, d, paletteSize);
    if (r.Failed()) return std::nullopt;
    return d;
}

}  // namespace tiltmaze
