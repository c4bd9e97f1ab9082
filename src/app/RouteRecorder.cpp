#include "app/RouteRecorder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "app/LevelWatch.h"
#include "core/GameManager.h"
#include "level/Bolt.h"
#include "level/DiamondRoot.h"
#include "level/KeyCollision.h"
#include "level/LevelLimits.h"
#include "level/LevelMain.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "ui/GUIRoot.h"

namespace app {

using Step = tiltmaze::LevelDefinition::RouteStep;

namespace {

float DistanceToLine(const RouteSample& p, const RouteSample& a, const RouteSample& b) {
    float dx = b.x - a.x, dz = b.z - a.z;
    float length2 = dx * dx + dz * dz;
    float t = length2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / length2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
}

// The indices of [first, last] that Ramer-Douglas-Peucker keeps, both ends included.
void KeepTurns(const std::vector<RouteSample>& s, std::size_t first, std::size_t last, float tolerance,
               std::vector<std::size_t>& kept) {
    std::vector<std::pair<std::size_t, std::size_t>> todo;
    std::vector<bool> keep(last - first + 1, false);
    keep.front() = keep.back() = true;
    // A pickup's point stays, and the way is thinned on either side of it.
    std::size_t from = first;
    for (std::size_t i = first + 1; i < last; ++i)
        if (s[i].pickup) {
            keep[i - first] = true;
            todo.push_back({from, i});
            from = i;
        }
    todo.push_back({from, last});
    while (!todo.empty()) {
        auto [a, b] = todo.back();
        todo.pop_back();
        float farthest = 0;
        std::size_t at = a;
        for (std::size_t i = a + 1; i < b; ++i)
            if (float d = DistanceToLine(s[i], s[a], s[b]); d > farthest) farthest = d, at = i;
        if (farthest <= tolerance) continue;
        keep[at - first] = true;
        todo.push_back({a, at});
        todo.push_back({at, b});
    }
    for (std::size_t i = first; i <= last; ++i)
        if (keep[i - first]) kept.push_back(i);
}

float Round2(float v) { return std::round(v * 100) / 100; }

// The autopilot counts a point as reached 0.35 m before it and turns there; a point set
// ahead along the ball's way by about as much makes it turn where the ball did.
constexpr float kLead = 0.3f;
// A pickup's point: the autopilot must get all the way to where the ball took it, so the
// point sits almost a whole arrival ahead; not more, as a diamond is solid and the ball
// must still count as arrived while it touches one.
constexpr float kPickupLead = 0.34f;
// A goal's point: far enough past the rim that the ball rolls over the goal at speed.
constexpr float kOvershoot = 0.6f;
constexpr std::size_t kHeadingSamples = 6;  // the way is read over the last tenth of a second

Step To(const std::vector<RouteSample>& samples, std::size_t at, std::size_t first, float ahead) {
    const RouteSample& s = samples[at];
    const RouteSample& before = samples[at > first + kHeadingSamples ? at - kHeadingSamples : first];
    float dx = s.x - before.x, dz = s.z - before.z, length = std::hypot(dx, dz);
    float f = length > 0.01f ? ahead / length : 0;
    Step step;
    step.kind = "to";
    step.at = {Round2(s.x + dx * f), Round2(s.z + dz * f), 0};
    step.ball = s.ball;
    return step;
}

Step Wait(double seconds, int ball) {
    Step step;
    step.kind = "wait";
    step.seconds = static_cast<float>(std::round(seconds * 10) / 10);
    step.ball = ball;
    return step;
}

Step BoltWait(const char* kind, int bolt, int ball) {
    Step step;
    step.kind = kind;
    step.index = bolt;
    step.ball = ball;
    return step;
}

// The bolt that went dead last before the ball set off from the stop [from, to], if it set
// off soon after and the bolt was still dead; else -1.
int BoltWaitedFor(const std::vector<RouteSample>& s, std::size_t from, std::size_t to) {
    // It set off after the last frame it stood still in (under 0.12 m/s).
    std::size_t setOff = from;
    for (std::size_t i = from; i < to; ++i)
        if (std::hypot(s[i + 1].x - s[i].x, s[i + 1].z - s[i].z) < 0.002f) setOff = i + 1;
    int bolt = -1;
    double latest = -1;
    for (std::size_t i = from + 1; i <= setOff; ++i) {
        std::uint32_t wentDead = s[i - 1].liveBolts & ~s[i].liveBolts;
        for (int k = 0; k < 32; ++k)
            if (wentDead >> k & 1u) {
                latest = s[i].time;
                bolt = k;
            }
    }
    if (bolt < 0 || (s[to].liveBolts >> bolt & 1u) || s[setOff].time - latest > kBoltReaction) return -1;
    return bolt;
}

bool IsRouteHeader(std::string_view line) {
    std::string compact;
    for (char c : line) {
        if (c == '#') break;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    }
    return compact == "[[route]]";
}

// A table header: a line that opens with [name] or [[name]] (an array's continuation opens
// with a number, a string or a bracket).
bool IsHeader(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || line[i] != '[') return false;
    std::size_t close = line.find(']', i);
    if (close == std::string_view::npos) return false;
    std::string_view name = line.substr(i + 1, close - i - 1);
    if (!name.empty() && name.front() == '[') name.remove_prefix(1);
    std::size_t start = name.find_first_not_of(" \t");
    return start != std::string_view::npos && (std::isalpha(static_cast<unsigned char>(name[start])) || name[start] == '_');
}

bool IsCommentOrBlank(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t\r\n");
    return i == std::string_view::npos || line[i] == '#';
}

}  // namespace

std::vector<Step> ThinRoute(const std::vector<RouteSample>& samples, float tolerance) {
    std::vector<Step> steps;
    bool movedYet = false;
    std::size_t begin = 0;
    while (begin < samples.size()) {
        // One ball's stretch of the run.
        std::size_t end = begin;
        while (end < samples.size() && samples[end].ball == samples[begin].ball) ++end;
        int ball = samples[begin].ball;
        // Its stops, each [from, to] by sample.
        std::vector<std::pair<std::size_t, std::size_t>> stops;
        for (std::size_t i = begin; i < end;) {
            std::size_t j = i;
            while (j + 1 < end &&
                   std::hypot(samples[j + 1].x - samples[i].x, samples[j + 1].z - samples[i].z) < kStillRadius)
                ++j;
            // However short, a stop that a bolt going dead ended is a wait for that bolt.
            if (j > i && (samples[j].time - samples[i].time >= kShortestWait || BoltWaitedFor(samples, i, j) >= 0))
                stops.push_back({i, j});
            i = j + 1;
        }
        // The moving pieces between the stops, each ending at a turn of its own.
        std::size_t from = begin;
        for (std::size_t k = 0; k <= stops.size(); ++k) {
            std::size_t to = k < stops.size() ? stops[k].first : end - 1;
            if (to > from) {
                std::vector<std::size_t> kept;
                KeepTurns(samples, from, to, tolerance, kept);
                for (std::size_t n = 1; n < kept.size(); ++n)
                    steps.push_back(To(samples, kept[n], begin, samples[kept[n]].pickup ? kPickupLead : kLead));
                movedYet = true;
            }
            if (k == stops.size()) {
                // A ball that left while rolling went into its goal: its last point is carried
                // on along its way, so that the autopilot rolls in rather than braking at the rim.
                bool rolledOn = stops.empty() || stops.back().second + 1 < end;
                if (rolledOn && !steps.empty() && steps.back().kind == "to" && steps.back().ball == ball)
                    steps.back() = To(samples, end - 1, begin, kOvershoot);
                break;
            }
            auto [stopFrom, stopTo] = stops[k];
            if (stopTo + 1 < end) {
                // Even before anything moved: a spark in the way at the start is waited for.
                if (int bolt = BoltWaitedFor(samples, stopFrom, stopTo); bolt >= 0) {
                    steps.push_back(BoltWait("wait-bolt-on", bolt, ball));
                    steps.push_back(BoltWait("wait-bolt-off", bolt, ball));
                } else if (movedYet) {
                    steps.push_back(Wait(samples[stopTo].time - samples[stopFrom].time, ball));
                }
            }
            from = stopTo;
        }
        begin = end;
    }
    return steps;
}

std::string ReplaceRoute(std::string_view text, const std::vector<Step>& steps, bool withBall) {
    std::string newline = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::string route;
    for (const Step& s : steps) {
        route += "[[route]]" + newline;
        if (s.kind == "to")
            route += fmt::format("to = [{:.2f}, {:.2f}]", s.at.x, s.at.z) + newline;
        else if (s.kind == "wait")
            route += fmt::format("wait = {:.1f}", s.seconds) + newline;
        else if (s.kind == "wait-bolt-off")
            route += fmt::format("wait_bolt_off = {}", s.index) + newline;
        else if (s.kind == "wait-bolt-on")
            route += fmt::format("wait_bolt_on = {}", s.index) + newline;
        if (withBall) route += fmt::format("ball = {}", s.ball) + newline;
    }

    // The file by lines, each with its line end.
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    std::string out;
    bool placed = false;
    for (std::size_t i = 0; i < lines.size();) {
        if (!IsRouteHeader(lines[i])) {
            out += lines[i++];
            continue;
        }
        // A step runs to the next header; the comments and blank lines just before that
        // header belong to what follows, unless that is another step of the old route.
        std::size_t end = i + 1;
        while (end < lines.size() && !IsHeader(lines[end])) ++end;
        std::size_t keepFrom = end;
        bool routeGoesOn = end < lines.size() && IsRouteHeader(lines[end]);
        while (!routeGoesOn && keepFrom > i + 1 && IsCommentOrBlank(lines[keepFrom - 1])) --keepFrom;
        if (!placed) out += route;
        placed = true;
        for (std::size_t k = keepFrom; k < end; ++k) out += lines[k];
        i = end;
    }
    if (!placed) {
        if (!out.empty() && out.back() != '\n') out += newline;
        if (!out.empty()) out += newline;
        out += route;
    }
    return out;
}

bool WriteRoute(const std::string& name, const std::filesystem::path& file, const std::vector<Step>& steps,
                std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot read the file";
        return false;
    }
    std::stringstream old;
    old << in.rdbuf();
    in.close();
    std::string before = old.str();
    // The route changes no diamonds, so any palette reads the file as well as the game's.
    constexpr int kAnyPalette = static_cast<int>(tiltmaze::level_limits::kMaxDiamonds / 2);
    auto level = ReadLevelFile(name, file, kAnyPalette, error);
    if (!level) return false;
    std::string text = ReplaceRoute(before, steps, level->balls.size() > 1);

    // Written beside the file and moved over it, so a watcher never reads half a file.
    std::filesystem::path fresh = file;
    fresh += ".route";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            error = fresh.string() + ": cannot write the file";
            return false;
        }
    }
    auto written = ReadLevelFile(name, fresh, kAnyPalette, error);
    if (!written || written->route.size() != steps.size()) {
        if (written) error = file.string() + ": the new route did not read back whole";
        std::error_code ec;
        std::filesystem::remove(fresh, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(fresh, file, ec);
    if (ec) {
        error = file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

void RouteRecorder::Observe() {
    tiltmaze::GUIRoot* gui = tiltmaze::GUIRoot::Instance();
    tiltmaze::GameManager* gm = tiltmaze::GameManager::Instance();
    if (!gui || !gm) return;
    std::string screen = gui->state();
    if (screen != _screen) {
        // A run from the start, not a return from the pause or a restart at a checkpoint.
        if (screen == "Level_Run" && _screen != "ingamepause" && gm->GameTimeSpent() == 0) {
            _samples.clear();
            _recording = true;
            _lastTime = -1;
            _tracked = -1;
            _pickups.reset();
        } else if (screen == "ingameFail" && _recording) {
            _recording = false;
            _note = "a ball was lost: this run's route is not kept; play the level from its start again";
        }
        _screen = screen;
    }
    if (!_recording) return;
    if (gm->CurrentState() == tiltmaze::GameManager::States::WaitToShowResult) {
        _recording = false;
        _won = ThinRoute(_samples);
        return;
    }
    tiltmaze::LevelMain* level = tiltmaze::LevelMain::Instance();
    double now = engine::Time::GameTime();
    if (!level || !level->IsRunning() || now == _lastTime) return;
    _lastTime = now;
    // The run steers the first ball still in play and not yet resting; once all rest, the
    // last of them, so that its way onto its resting place is kept.
    auto inPlay = [level](int i) {
        engine::Rigidbody* ball = level->Ball(i);
        return ball && level->Available(i) && ball->Position().y > -0.5f;
    };
    int tracked = -1;
    for (int i = 0; i < level->BallCount() && tracked < 0; ++i)
        if (inPlay(i) && !level->IsResting(i)) tracked = i;
    if (tracked < 0 && _tracked >= 0 && _tracked < level->BallCount() && inPlay(_tracked)) tracked = _tracked;
    if (tracked < 0) return;
    _tracked = tracked;
    engine::Vector3 p = level->Ball(tracked)->Position();
    std::vector<tiltmaze::Bolt*> bolts;
    FindObjectsOfType<tiltmaze::Bolt>(bolts);  // numbered as the autopilot numbers them
    std::uint32_t live = 0;
    for (std::size_t k = 0; k < bolts.size() && k < 32; ++k)
        if (bolts[k]->Live()) live |= 1u << k;
    // Keys still lying about, pairs found and the diamond showing its colour: any change is
    // a pickup by the ball on its way.
    std::vector<tiltmaze::KeyCollision*> keys;
    FindObjectsOfType<tiltmaze::KeyCollision>(keys);
    Pickups pickups{static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(), [](auto* k) { return k->active; })),
                    0, nullptr};
    if (auto* gems = engine::FindObjectOfType<tiltmaze::DiamondRoot>()) {
        pickups.pairs = gems->PairsFound();
        pickups.shown = gems->FirstHit();
    }
    bool pickup = _pickups && !(pickups == *_pickups);
    _pickups = pickups;
    _samples.push_back({now, tracked, p.x, p.z, live, pickup});
}

std::optional<std::vector<Step>> RouteRecorder::TakeWon() { return std::exchange(_won, std::nullopt); }

std::string RouteRecorder::TakeNote() { return std::exchange(_note, {}); }

}  // namespace app
