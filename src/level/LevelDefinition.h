// A level as its file describes it: the board, the balls and every element, in board
// coordinates (x to the right, z away from the player, metres; the floor's top is y = 0).
// LevelFile reads it from TOML; LevelBuilder turns it into a level scene.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Game.h"
#include "platform/Math.h"

namespace tiltmaze {

struct LevelDefinition {
    struct Point {
        float x = 0, z = 0;
        int line = 0;
    };
    struct Area {  // an axis-aligned rectangle on the board
        Point at;
        float width = 1, depth = 1;
    };
    struct Segment {  // a wall, barrier or gate from one point to another
        Point from, to;
        float thickness = 0.3f;
        float height = 0.5f;
    };
    struct Hole {
        Point at;
        float radius = 0.35f;
    };
    struct Lock {
        std::string id;
        Segment barrier;
        std::vector<Point> keys;
    };
    struct Bolt {
        Segment barrier;
        int interval = 0;
        bool permanent = false;
        bool startZero = false;
    };
    struct Teleporter {
        std::string id;
        Point at;
        Point mount;  // where balls sent here arrive
        std::string target;  // another teleporter's id, or empty
        bool randomTarget = false;
        bool startOffset = false;
    };
    struct Gate {  // passable from the entry side only
        Segment barrier;
        std::string from;  // the side balls may come from: "+x", "-x", "+z" or "-z"
    };
    struct Decoration {
        Point at;
        std::string kind;
        float rotateSpeed = 50;
    };
    struct RouteStep {
        std::string kind;   // "to", "wait", "wait-bolt-off", ...
        Point at;
        float seconds = 0;
        int index = 0;  // the bolt a wait watches
        int ball = 0;   // the ball a "to" step steers by (every ball feels the same tilt)
        int line = 0;
    };

    std::string name;
    std::string title;
    int ballsForWin = 1;
    bool flashLight = false;
    bool keys = false, bolts = false, gems = false;
    float backgroundScale = 1;
    float width = 8, depth = 12;  // the floor
    bool border = true;
    Vector3 cameraPosition{0, 14, -2};

    std::vector<Point> balls;
    std::vector<Segment> walls;
    std::vector<Hole> holes;
    std::vector<Hole> winHoles;
    std::vector<Area> restingZones;
    std::vector<Hole> restingHoles;
    std::vector<Area> checkpoints;
    std::vector<Point> deactivators;
    std::vector<Lock> locks;
    std::vector<Bolt> boltList;
    std::vector<Point> diamonds;
    std::optional<Segment> diamondLock;
    std::vector<Teleporter> teleporters;
    std::vector<Area> ice;
    std::vector<Gate> gates;
    std::vector<Decoration> decorations;
    std::vector<RouteStep> route;
};

}  // namespace tiltmaze
