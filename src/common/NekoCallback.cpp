/*
 * Builds and runs calls by name. Construction collects every registry method whose name matches,
 * ignoring case, and whose parameter count equals the value count; Execute then tries those
 * candidates in turn until one accepts the values. HasMethod applies the same test without
 * building anything, and Create uses it to return null instead of throwing.
 */
#include "common/NekoCallback.h"

namespace {

qsizetype countOf(const std::shared_ptr<QVariantList>& params)
{
    return params ? params->size() : 0;
}

} // namespace

NekoCallback::NekoCallback(QObject* target, const QString& name, std::shared_ptr<QVariantList> params,
                           bool weakOnly)
{
    Q_UNUSED(weakOnly);
    if (!target)
        throw NilObjectException(QStringLiteral("No target for %1.").arg(name));
    const qsizetype wanted = countOf(params);
    for (const RegisteredMethod& entry : MethodRegistry::methodsOf(*target->metaObject()))
        if (entry.name().compare(name, Qt::CaseInsensitive) == 0 && entry.parameterCount() == wanted)
            CallbackInfo.prepend(entry);
    if (CallbackInfo.isEmpty())
        throw KeyNotFoundException(QString());
    TargetObjRef = target;
    CallbackParams = std::move(params);
}

NekoCallback::NekoCallback(const std::shared_ptr<QObject>& target, const QString& name,
                           std::shared_ptr<QVariantList> params, bool weakOnly)
    : NekoCallback(target.get(), name, std::move(params), weakOnly)
{
    if (!weakOnly)
        TargetObjHardRef = target;
}

void NekoCallback::Execute(bool raiseErrors, QObject* target) const
{
    // With no target given and the weak target destroyed, object is null. The first invoke then
    // throws NilObjectException, which ends the attempts.
    QObject* object = target ? target : TargetObjRef.data();
    const QVariantList none;
    const QVariantList& values = CallbackParams ? *CallbackParams : none;
    try {
        for (const RegisteredMethod& candidate : CallbackInfo) {
            try {
                candidate.invoke(object, values);
                return;
            } catch (const IllegalCastException&) {
                continue;
            }
        }
    } catch (...) {
        if (raiseErrors)
            throw;
    }
}

QObject* NekoCallback::GetTarget() const
{
    return TargetObjRef.data();
}

bool NekoCallback::HasMethod(QObject* target, const QString& name,
                             const std::shared_ptr<QVariantList>& params)
{
    if (!target)
        return false;
    const qsizetype wanted = countOf(params);
    for (const RegisteredMethod& entry : MethodRegistry::methodsOf(*target->metaObject()))
        if (entry.name().compare(name, Qt::CaseInsensitive) == 0 && entry.parameterCount() == wanted)
            return true;
    return false;
}

std::shared_ptr<NekoCallback> NekoCallback::Create(QObject* target, const QString& name,
                                                   std::shared_ptr<QVariantList> params)
{
    if (!HasMethod(target, name, params))
        return nullptr;
    return std::make_shared<NekoCallback>(target, name, std::move(params), true);
}
