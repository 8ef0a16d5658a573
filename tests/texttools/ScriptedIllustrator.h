/*
 * Models one Illustrator on the fake platform. It registers a launch in the fake workspace and
 * answers the fake script host's runs, so that the selection test returns textSelected and every
 * other script succeeds. runSource fills a template with this bundle path, and the counters match
 * recorded executions against that exact source. The result callback captures this, so the object
 * must stay in place; the tests hold it in a std::optional and emplace a new one, which replaces
 * the callback.
 */
#pragma once

#include "illustrator/AppleScriptTemplates.h"
#include "support/FakePlatform.h"
#include "support/FakeScriptHost.h"
#include "support/FakeWorkspace.h"

#include <QStringList>

namespace kelbotest {

// One Illustrator running on the fake ports, as the Illustrator link sees it: the selection test
// answers `textSelected`; insertions and activations are read back from the script runs.
struct ScriptedIllustrator {
    explicit ScriptedIllustrator(const QString& bundlePath)
        : path(bundlePath)
    {
        workspace().launch(QStringLiteral("com.adobe.illustrator"), path);
        // Only a run whose source matches the filled selection-test template gets textSelected;
        // any other source gets an empty result.
        scripts().result = [this](const QString& source) {
            if (source == runSource(forIllustrator::kSelectionTestTemplate))
                return ScriptResult { true, {}, textSelected };
            return ScriptResult { true, {}, {} };
        };
    }

    static FakeWorkspace& workspace() { return static_cast<FakeWorkspace&>(Platform::workspace()); }
    static FakeScriptHost& scripts() { return static_cast<FakeScriptHost&>(Platform::scriptHost()); }

    QString runSource(const QString& templ) const
    {
        return forIllustrator::fillTemplate(templ, { { forIllustrator::kPlaceholderApp, path } });
    }
    int runs(const QString& templ) const
    {
        int n = 0;
        // The comparison adds 1 for each execution whose source matches exactly, so runs for
        // another bundle path are not counted.
        for (const FakeScriptHost::Execution& e : std::as_const(scripts().executions))
            n += e.source == runSource(templ);
        return n;
    }
    int selectionTests() const { return runs(forIllustrator::kSelectionTestTemplate); }
    int activations() const { return runs(forIllustrator::kActivateTemplate); }
    // The texts inserted, in order.
    QStringList inserted() const
    {
        QStringList texts;
        for (const FakeScriptHost::Execution& e : std::as_const(scripts().executions))
            if (e.source == runSource(forIllustrator::kInsertionTemplate))
                texts << e.properties.value(forIllustrator::kInsertTextProperty);
        return texts;
    }

    QString path;
    bool textSelected = true;
};

} // namespace kelbotest
