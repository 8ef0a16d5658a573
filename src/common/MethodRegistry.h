#pragma once

#include "common/Errors.h"

#include <QList>
#include <QMetaMethod>
#include <QMetaType>
#include <QString>
#include <QVariantList>

class QObject;

// The target object of a call by name is missing.
class NilObjectException : public KelboError
{
public:
    using KelboError::KelboError;
};

// A value does not convert to the type that a parameter declares.
class IllegalCastException : public KelboError
{
public:
    using KelboError::KelboError;
};

// No entry answers to a name.
class KeyNotFoundException : public KelboError
{
public:
    using KelboError::KelboError;
};

// The methods a class lets others call by name. A QObject class publishes a method by declaring it
// Q_INVOKABLE and public; its registry lists those of its base classes first, then its own, in
// declaration order, the same on every lookup.
class RegisteredMethod
{
public:
    explicit RegisteredMethod(const QMetaMethod& method);

    QString name() const;
    int parameterCount() const;
    QList<QMetaType> parameterTypes() const;

    // Calls the method on object with values converted to the declared parameter types; the result is
    // discarded. Throws NilObjectException for no object, IllegalCastException (before the method runs)
    // for a value that does not convert, a wrong number of values or an object of another class; errors of
    // the method pass unchanged.
    void invoke(QObject* object, const QVariantList& values) const;

private:
    QMetaMethod m_method;
};

namespace MethodRegistry {

QList<RegisteredMethod> methodsOf(const QMetaObject& type);

} // namespace MethodRegistry
