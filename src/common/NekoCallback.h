#pragma once

#include "common/MethodRegistry.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>

// A call of a method by name, made now and run later: a target, the methods of its class that answer to
// the name with as many parameters as there are values, and the values.
class NekoCallback
{
public:
    // Throws NilObjectException for no target and KeyNotFoundException when no method answers.
    // Qt objects are owned by their parents, so a target given by pointer is always held weakly; pass
    // shared ownership for the strong hold that weakOnly false asks for.
    NekoCallback(QObject* target, const QString& name, std::shared_ptr<QVariantList> params, bool weakOnly);
    NekoCallback(const std::shared_ptr<QObject>& target, const QString& name,
                 std::shared_ptr<QVariantList> params, bool weakOnly);

    // Calls the first candidate that accepts the values, on target when given, else on the weakly held
    // target. With raiseErrors false it never throws; otherwise the error that ended the attempts does.
    void Execute(bool raiseErrors, QObject* target = nullptr) const;
    // The weakly held target, or none once it has been destroyed.
    QObject* GetTarget() const;

    // True when the target's class has a method of that name (letter case ignored) taking as many
    // parameters as there are values (none counts as zero).
    static bool HasMethod(QObject* target, const QString& name, const std::shared_ptr<QVariantList>& params);
    // A weak-only callback when HasMethod holds; none otherwise, without an error.
    static std::shared_ptr<NekoCallback> Create(QObject* target, const QString& name,
                                                std::shared_ptr<QVariantList> params);

    // Tried in this order: the last matching entry of the registry first.
    QList<RegisteredMethod> CallbackInfo;
    QPointer<QObject> TargetObjRef;
    // Shared with the creator, not copied; none stays none.
    std::shared_ptr<QVariantList> CallbackParams;
    std::shared_ptr<QObject> TargetObjHardRef;
};
