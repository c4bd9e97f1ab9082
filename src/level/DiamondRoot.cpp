/*
 * Deals the colours for a memory game and judges each bump. Start and the "Init" message both run
 * a routine that waits one physics step and then calls Reset, which gathers the diamonds, draws
 * one colour per pair, shuffles and hands the colours out. From then on the diamonds report to
 * Hit, which compares the bumped one with the single open diamond in _firstHit. Matched diamonds
 * go inactive and send no more bumps; the last match opens the lock.
 */
#include "level/DiamondRoot.h"

#include <algorithm>

#include "level/Diamond.h"
#include "level/LevelFeatures.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/ui/Tweens.h"
#include "progress/SettingsManager.h"
#include "sound/SoundManager.h"

namespace tiltmaze {

namespace {
constexpr float kVolume = 0.8f;
void Sound(const char* event) { SoundManager::Instance()->EventCall(event, kVolume); }
}  // namespace

DiamondRoot::DiamondRoot() { Receive("Init", &DiamondRoot::OnInitMessage); }

Diamond* DiamondRoot::FirstHit() const { return _firstHit.Get(); }
GameObject* DiamondRoot::LockObject() const { return _lock.Get(); }

void DiamondRoot::OnInitMessage() { StartRoutine("Init", Init()); }

void DiamondRoot::Start() {
    if (!IsLevelFeatureOn(LevelFeature::Gems)) {
        // Gems are off for this level: no diamond may ever pair.
        Destroy(gameObject());
        return;
    }
    StartRoutine("Init", Init());
}

Routine DiamondRoot::Init() {
    // The diamonds take their neutral look in their own start, before the first step.
    co_await NextPhysicsStep();
    Reset();
    _lock = GameObject::Find("DiamondLock");
}

void DiamondRoot::Reset() {
    Debug::Log(std::string_view("Diamonds reset"));
    // Has to come before BuildPairs, which sizes the colour list and walks the diamonds by the
    // pair count set here.
    CheckDiamonds();
    _firstHit = nullptr;
    _pairsFound = 0;
    BuildPairs();
    // Closes the lock: the collider blocks again, and the rewound animation stays disabled until
    // the last pair is found.
    if (_coll) _coll->SetEnabled(true);
    if (_tweenScale) {
        _tweenScale->ResetToBeginning();
        _tweenScale->SetEnabled(false);
    }
}

void DiamondRoot::CheckDiamonds() {
    std::vector<Diamond*> found;
    gameObject().GetComponentsInChildren(found);
    // One destroyed at an earlier reset may still be waiting for the end of the phase.
    std::erase_if(found, [](Diamond* d) { return d->gameObject().IsDestroyQueued(); });
    // A diamond without a partner could never be matched and the lock would stay shut, so of 7 the
    // last one goes and 3 pairs remain.
    if (found.size() % 2 == 1) {
        Destroy(found.back()->gameObject());
        found.pop_back();
    }
    _diamonds.assign(found.begin(), found.end());
    _pairCount = static_cast<int>(_diamonds.size() / 2);
}

void DiamondRoot::BuildPairs() {
    const std::vector<Color>& palette = SettingsManager::Instance()->colors;
    const int n = static_cast<int>(palette.size());
    // Unfilled slots hold -1, which is no palette index, so the search below finds only colours
    // already dealt. With 3 colours and 5 pairs, the first 3 slots differ and the other 2 take
    // whatever is drawn.
    _colorIds.assign(static_cast<std::size_t>(_pairCount), -1);
    for (std::size_t filled = 0; filled < _colorIds.size();) {
        int c = Random::Range(0, n);
        // More pairs than colours could never be filled with distinct ones: once the
        // palette is used up, pairs share colours rather than the draw running forever.
        bool allUsed = filled >= static_cast<std::size_t>(n);
        if (allUsed || std::find(_colorIds.begin(), _colorIds.end(), c) == _colorIds.end()) _colorIds[filled++] = c;
    }
    // Colours go to neighbouring positions, 0 and 1 sharing the first, 2 and 3 the second, so this
    // shuffle is what scatters the pairs over the board.
    ShuffleDiamonds();
    for (int k = 0; k < _pairCount; ++k) {
        int id = _colorIds[static_cast<std::size_t>(k)];
        Color color = id >= 0 && id < n ? palette[static_cast<std::size_t>(id)] : Color::White();
        for (int j : {2 * k, 2 * k + 1})
            if (Diamond* d = _diamonds[static_cast<std::size_t>(j)].Get()) d->SetColor(color, id);
    }
}

void DiamondRoot::ShuffleDiamonds() {
    const std::size_t count = _diamonds.size();
    std::vector<Ref<Diamond>> shuffled;
    std::vector<bool> taken(count, false);
    shuffled.reserve(count);
    for (std::size_t pos = 0; pos < count; ++pos) {
        std::size_t drawn;
        // Draws again until it meets an index not yet taken, so each diamond gets exactly one new
        // position.
        do drawn = static_cast<std::size_t>(Random::Range(0, static_cast<int>(count)));
        while (taken[drawn]);
        taken[drawn] = true;
        shuffled.push_back(_diamonds[drawn]);
        if (Diamond* d = _diamonds[drawn].Get()) d->InitMe(this);
    }
    _diamonds = std::move(shuffled);
}

void DiamondRoot::Hit(int id, Diamond& gem) {
    (void)id;
    if (!_firstHit) {
        _firstHit = &gem;
        gem.OnHit(true);
        Sound("gemhit");
    } else if (_firstHit.Get() == &gem) {
        // Bumping the open diamond again closes it, and the next bump starts afresh.
        _firstHit = nullptr;
        gem.OnHit(false);
        Sound("gemhit");
    } else if (_firstHit->colorID == gem.colorID) {
        // Equal ids match even across pairs that share a colour: four diamonds of one id still
        // leave in two matches, so the count can reach the total.
        gem._active = false;
        _firstHit->_active = false;
        _firstHit = nullptr;
        ++_pairsFound;
        Sound("harp");
        if (_pairsFound == _pairCount) {
            Sound("unlock");
            if (_tweenScale) {
                SettingsManager::Instance()->SpawnEffect(SettingsManager::Instance()->magicPoof,
                                                         _tweenScale->transform().Position());
                _tweenScale->SetEnabled(true);
            }
            if (_coll) _coll->SetEnabled(false);
        } else {
            Sound("harp");
        }
        // The earlier diamond already shows its colour, so only this one is still to be painted.
        gem.OnHit(true);
    } else {
        // A mismatch hides the earlier diamond and leaves the new one open as the first of the
        // next try.
        _firstHit->OnHit(false);
        _firstHit = &gem;
        Sound("gemhit");
        gem.OnHit(true);
    }
}

}  // namespace tiltmaze
