/*
 * Tests NekoCallback, which finds a Q_INVOKABLE method on a QObject by name regardless of case and
 * by its number of values, and MainThreadExecutor, which runs such a callback later from the event
 * loop. Target records every call, so the tests can tell which overload ran and in what order.
 * Executors are looked up as children of the application object, so noExecutorLeft shows that none
 * remains after firing.
 */
#include "common/MainThreadExecutor.h"
#include "common/NekoCallback.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Publishes methods with the shapes the call by name has to tell apart.
class Target : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void ShowAlertMultiBooted() { calls << "ShowAlertMultiBooted"; }
    Q_INVOKABLE void Take(const QString& text) { calls << "Take(QString) " + text; }
    // Later in the registry than Take(QString), so tried first.
    Q_INVOKABLE void Take(int number) { calls << "Take(int) " + QString::number(number); }
    // Takes one value, so a lookup with none must not match it.
    Q_INVOKABLE void OnlyWithOne(int) { calls << "OnlyWithOne"; }
    // Records before throwing, so the tests count attempts that began.
    Q_INVOKABLE int Fails()
    {
        calls << "Fails";
        throw std::runtime_error("failed");
    }
    // Not Q_INVOKABLE, so lookup by name cannot find it.
    void NotPublished() { }

    QStringList calls;
};

bool noExecutorLeft()
{
    return QCoreApplication::instance()->findChildren<MainThreadExecutor*>().isEmpty();
}

TEST(NekoCallback, FindsPublishedMethodsByNameAndCount)
{
    Target target;
    // A lower-case name still finds ShowAlertMultiBooted.
    NekoCallback call(&target, "showalertmultibooted", nullptr, true);
    call.Execute(true);
    EXPECT_EQ(target.calls, QStringList { "ShowAlertMultiBooted" });

    // none and an empty list both mean no values.
    NekoCallback empty(&target, "ShowAlertMultiBooted", std::make_shared<QVariantList>(), true);
    empty.Execute(true);
    EXPECT_EQ(target.calls.size(), 2);

    // OnlyWithOne exists but needs one value, so asking with none fails like an unknown name.
    EXPECT_THROW(NekoCallback(&target, "OnlyWithOne", nullptr, true), KeyNotFoundException);
    EXPECT_THROW(NekoCallback(&target, "NotPublished", nullptr, true), KeyNotFoundException);
    // The cast picks the raw-pointer constructor.
    EXPECT_THROW(NekoCallback(static_cast<QObject*>(nullptr), "X", nullptr, true), NilObjectException);

    EXPECT_TRUE(NekoCallback::HasMethod(&target, "take", std::make_shared<QVariantList>(QVariantList { 1 })));
    // No Take overload takes zero values.
    EXPECT_FALSE(NekoCallback::HasMethod(&target, "Take", nullptr));
    EXPECT_FALSE(NekoCallback::HasMethod(nullptr, "Take", nullptr));
    // Create reports an unknown method as nullptr instead of throwing.
    EXPECT_EQ(NekoCallback::Create(&target, "Missing", nullptr), nullptr);
    auto created = NekoCallback::Create(&target, "ShowAlertMultiBooted", nullptr);
    ASSERT_NE(created, nullptr);
    // Made from a raw pointer, so it holds no owning reference.
    EXPECT_EQ(created->TargetObjHardRef, nullptr);
}

TEST(NekoCallback, LaterOverloadFirstFallingBackWhenValuesDoNotConvert)
{
    Target target;
    auto params = std::make_shared<QVariantList>(QVariantList { QStringLiteral("12") });
    NekoCallback call(&target, "Take", params, true);
    // Both Take overloads take one value, so both are kept as candidates.
    ASSERT_EQ(call.CallbackInfo.size(), 2);
    // "12" converts to int and Take(int) is tried first, so it wins.
    call.Execute(true);
    EXPECT_EQ(target.calls, QStringList { "Take(int) 12" });

    // The values are shared with the creator, not copied.
    (*params)[0] = QStringLiteral("abc");
    // "abc" does not convert to int, so the call falls back to Take(QString).
    call.Execute(true);
    EXPECT_EQ(target.calls, (QStringList { "Take(int) 12", "Take(QString) abc" }));
}

TEST(NekoCallback, ErrorsStopTheAttemptsAndPassOnlyWhenAsked)
{
    Target target;
    NekoCallback failing(&target, "Fails", nullptr, true);
    EXPECT_NO_THROW(failing.Execute(false));
    EXPECT_THROW(failing.Execute(true), std::runtime_error);
    // One entry per Execute: the throw ends the attempt, and only the second call passes it on.
    EXPECT_EQ(target.calls.size(), 2);

    auto gone = std::make_unique<Target>();
    NekoCallback weak(gone.get(), "ShowAlertMultiBooted", nullptr, true);
    gone.reset();
    // The target was deleted, so the weak reference reads as null.
    EXPECT_EQ(weak.GetTarget(), nullptr);
    EXPECT_NO_THROW(weak.Execute(false));
    EXPECT_THROW(weak.Execute(true), NilObjectException);

    // An explicit target is called instead of the held one.
    Target other;
    weak.Execute(true, &other);
    EXPECT_EQ(other.calls, QStringList { "ShowAlertMultiBooted" });
    // An object of an unrelated class is never called through another class's method index.
    QObject plain;
    // plain is not a Target, so nothing is called and nothing is thrown, even though errors were
    // asked for.
    EXPECT_NO_THROW(weak.Execute(true, &plain));
}

TEST(NekoCallback, SharedOwnershipKeepsTheTargetUnlessWeakOnly)
{
    QPointer<Target> watched;
    std::unique_ptr<NekoCallback> strong;
    std::unique_ptr<NekoCallback> weak;
    {
        auto target = std::make_shared<Target>();
        watched = target.get();
        // false: holds a shared reference, keeping the target alive after the local shared_ptr
        // goes out of scope.
        strong = std::make_unique<NekoCallback>(target, "ShowAlertMultiBooted", nullptr, false);
        weak = std::make_unique<NekoCallback>(target, "ShowAlertMultiBooted", nullptr, true);
    }
    ASSERT_FALSE(watched.isNull());
    weak->Execute(true);
    EXPECT_EQ(watched->calls.size(), 1);
    strong.reset();
    // Dropping the last strong holder deletes the target, which QPointer observes.
    EXPECT_TRUE(watched.isNull());
    EXPECT_NO_THROW(weak->Execute(false));
}

TEST(MainThreadExecutor, RunsOnceAfterTheCallerReturned)
{
    Target target;
    MainThreadExecutor::Execute(
        std::make_shared<NekoCallback>(&target, "ShowAlertMultiBooted", nullptr, true));
    // Execute only schedules; nothing runs before the event loop does.
    EXPECT_TRUE(target.calls.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.calls.size() == 1; }, 5000));
    // Once the executor is gone it cannot fire again.
    EXPECT_TRUE(QTest::qWaitFor([] { return noExecutorLeft(); }, 5000));
    EXPECT_EQ(target.calls.size(), 1);
}

TEST(MainThreadExecutor, TwoCallsRunInOrder)
{
    Target target;
    MainThreadExecutor::Execute(std::make_shared<NekoCallback>(
        &target, "Take", std::make_shared<QVariantList>(QVariantList { 1 }), true));
    MainThreadExecutor::Execute(std::make_shared<NekoCallback>(
        &target, "Take", std::make_shared<QVariantList>(QVariantList { 2 }), true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.calls.size() == 2; }, 5000));
    EXPECT_EQ(target.calls, (QStringList { "Take(int) 1", "Take(int) 2" }));
}

TEST(MainThreadExecutor, GoneTargetOrFailingCallEndsSilently)
{
    auto gone = std::make_unique<Target>();
    MainThreadExecutor::Execute(
        std::make_shared<NekoCallback>(gone.get(), "ShowAlertMultiBooted", nullptr, true));
    // Deleted before the event loop runs, so the queued call finds no target and is skipped.
    gone.reset();

    Target failing;
    // Throws inside the executor; the next queued callback must still run.
    MainThreadExecutor::Execute(std::make_shared<NekoCallback>(&failing, "Fails", nullptr, true));
    Target last;
    MainThreadExecutor::Execute(std::make_shared<NekoCallback>(&last, "ShowAlertMultiBooted", nullptr, true));

    // The calls run in order, so once the last has run the others have had their turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return last.calls.size() == 1; }, 5000));
    EXPECT_EQ(failing.calls, QStringList { "Fails" });
    EXPECT_TRUE(QTest::qWaitFor([] { return noExecutorLeft(); }, 5000));
}

} // namespace

#include "DeferredCallTest.moc"
