#pragma once

#include "platform/ui/scene/SpriteNode.h"

/// The chief executive at the front desk, nodding along.
class CEO : public SpriteNode {
    Q_OBJECT
public:
    explicit CEO(const QString& name = {});

    SpriteNode* head = nullptr;

    void didLoadFromFile() override;
    void animate();
};
