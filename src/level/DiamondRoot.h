// A memory game of diamond pairs: bump two of one colour to take them out; when every pair
// is found, the diamond lock opens.
#pragma once

#include <vector>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {
class Collider;
class GameObject;
class TweenScale;
}  // namespace engine

namespace tiltmaze {

class Diamond;

class DiamondRoot : public Component {
public:
    DiamondRoot();

    void Start() override;

    Routine Init();
    // New pairing and colours, everything hidden, lock closed.
    void Reset();
    void CheckDiamonds();
    void BuildPairs();
    void ShuffleDiamonds();
    // A diamond was bumped; `id` carries nothing.
    void Hit(int id, Diamond& gem);

    const std::vector<Ref<Diamond>>& Diamonds() const { return _diamonds; }
    int PairCount() const { return _pairCount; }
    int PairsFound() const { return _pairsFound; }
    const std::vector<int>& ColorIds() const { return _colorIds; }
    Diamond* FirstHit() const;
    GameObject* LockObject() const;

    // Level data: the lock's opening animation and the collider that blocks the balls.
    Ref<TweenScale> _tweenScale;
    Ref<Collider> _coll;

private:
    void OnInitMessage();

    std::vector<Ref<Diamond>> _diamonds;
    int _pairCount = 0;
    int _pairsFound = 0;
    std::vector<int> _colorIds;
    Ref<Diamond> _firstHit;
    Ref<GameObject> _lock;
};

}  // namespace tiltmaze
