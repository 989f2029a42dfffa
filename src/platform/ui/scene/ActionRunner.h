#pragma once

#include "Action.h"

#include <QPointF>
#include <QPointer>

#include <memory>

class SceneNode;

/// One running instance of an Action on one node. Scene nodes own these;
/// game code only ever deals in Action values.
///
/// step() moves the run on by some seconds and answers how much of that time
/// was left over when the run ended during this step, or a negative number
/// while it goes on. Handing the left-over time on is what keeps a looping
/// sequence exactly as long as its parts at any frame rate.
class ActionRunner {
public:
    /// What every part of one run shares: the node it drives and whether the
    /// run has been stopped (a code block may stop it, or delete the node,
    /// half-way through a step).
    struct Context {
        QPointer<SceneNode> node;
        bool stopped = false;
        /// How far the run's relative steps (moves by, turns by) have taken
        /// the node so far, so that a restart can take them back.
        QPointF moved;
        qreal turned = 0;
        bool isLive() const { return !stopped && !node.isNull(); }
    };

    static std::unique_ptr<ActionRunner> create(const Action& action, std::shared_ptr<Context> context);

    virtual ~ActionRunner();
    ActionRunner(const ActionRunner&) = delete;
    ActionRunner& operator=(const ActionRunner&) = delete;

    virtual double step(double seconds) = 0;

protected:
    explicit ActionRunner(std::shared_ptr<Context> context);
    SceneNode* node() const { return m_context->node.data(); }
    bool isLive() const { return m_context->isLive(); }
    const std::shared_ptr<Context>& context() const { return m_context; }

private:
    std::shared_ptr<Context> m_context;
};
