#pragma once

#include "game/core/prelude.h"

/// Narrows the board's inner frame on the bounty layout.
class BountyGameboardBorderController : public Component {
public:
    void Start() override {
        CallAfter(0.1, [this] { TransformInnerGameboardBorderContainerGameobjectScale(); });
    }
    void TransformInnerGameboardBorderContainerGameobjectScale();
};

/// Keeps its object only for a new player who has not finished the vault heist tutorial.
class AttackGameRaycastListener : public Component {
public:
    void OnEnable() override;
    void Start() override { OnEnable(); }
    void Update() override;

private:
    int64_t playerLevel = 0;
};

/// Tells the popup queue when the presentation of a completed card collection has gone.
class ButtonClickCardPackCollectionCompletion : public Component {
public:
    void OnDisable() override;
};

/// Logs the memory of every texture, once.
class TextureMemoryLogger : public Component {
public:
    void Start() override;
};
