#pragma once

#include "platform/ui/scene/SpriteNode.h"

class Human;

/// A desk node that scene files may use; it knows the person at it.
class Table : public SpriteNode {
    Q_OBJECT
public:
    explicit Table(const QString& name = {});

    SpriteNode* computer = nullptr;
    Human* human = nullptr;

    void didLoadFromFile() override;
};
