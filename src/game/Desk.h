#pragma once

#include "platform/ui/scene/SpriteNode.h"

class Human;

/// A desk node that scene files may use; it knows the person at it.
class Desk : public SpriteNode {
    Q_OBJECT
public:
    explicit Desk(const QString& name = {});

    SpriteNode* computer = nullptr;
    Human* human = nullptr;

    void didLoadFromFile() override;
};
