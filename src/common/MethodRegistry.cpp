/*
 * Lets a QObject's public Q_INVOKABLE methods be listed and called with a QVariantList. methodsOf
 * builds RegisteredMethod wrappers from the meta-object. invoke checks the object, its class, the
 * value count and each value's type before calling through qt_metacall.
 */
#include "common/MethodRegistry.h"

#include <QObject>
#include <vector>

RegisteredMethod::RegisteredMethod(const QMetaMethod& method)
    : m_method(method)
{
}

QString RegisteredMethod::name() const
{
    return QString::fromLatin1(m_method.name());
}

int RegisteredMethod::parameterCount() const
{
    return m_method.parameterCount();
}

QList<QMetaType> RegisteredMethod::parameterTypes() const
{
    QList<QMetaType> types;
    for (int i = 0; i < m_method.parameterCount(); ++i)
        types << m_method.parameterMetaType(i);
    return types;
}

void RegisteredMethod::invoke(QObject* object, const QVariantList& values) const
{
    if (!object)
        throw NilObjectException(QStringLiteral("No object to call %1 on.").arg(name()));
    // The index below means another method in an object of an unrelated class.
    if (!object->metaObject()->inherits(m_method.enclosingMetaObject()))
        throw IllegalCastException(QStringLiteral("%1 is not a method of %2.")
                                       .arg(name(), QString::fromLatin1(object->metaObject()->className())));
    const int count = m_method.parameterCount();
    if (values.size() != count)
        throw IllegalCastException(QStringLiteral("%1 takes %2 values.").arg(name()).arg(count));
    // The values are copied because convert() changes a variant in place. This leaves the caller's
    // list as given; argv points into these copies, so they must live until qt_metacall returns.
    std::vector<QVariant> converted(values.begin(), values.end());
    std::vector<void*> argv(size_t(count) + 1, nullptr); // argv[0] would receive the result
    for (int i = 0; i < count; ++i) {
        const QMetaType type = m_method.parameterMetaType(i);
        QVariant& value = converted[size_t(i)];
        // A QVariant parameter receives the variant itself, unconverted.
        if (type == QMetaType::fromType<QVariant>()) {
            argv[size_t(i) + 1] = &value;
            continue;
        }
        // Matching types skip conversion; otherwise both tests must pass. For an int parameter the
        // QString "42" becomes 42, while "abc" passes canConvert, fails convert and throws.
        if (value.metaType() != type && !(value.canConvert(type) && value.convert(type)))
            throw IllegalCastException(
                QStringLiteral("Value %1 of %2 is not a %3.").arg(i + 1).arg(name(), type.name()));
        argv[size_t(i) + 1] = value.data();
    }
    // argv[0] stays null, so the return value is dropped. The absolute methodIndex is valid on
    // object because the inherits test placed its class under the method's class.
    object->qt_metacall(QMetaObject::InvokeMetaMethod, m_method.methodIndex(), argv.data());
}

namespace MethodRegistry {

QList<RegisteredMethod> methodsOf(const QMetaObject& type)
{
    QList<RegisteredMethod> methods;
    for (int i = 0; i < type.methodCount(); ++i) {
        const QMetaMethod method = type.method(i);
        if (method.methodType() == QMetaMethod::Method && method.access() == QMetaMethod::Public)
            methods.append(RegisteredMethod(method));
    }
    return methods;
}

} // namespace MethodRegistry
