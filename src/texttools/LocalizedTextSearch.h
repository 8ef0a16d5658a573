#pragma once

#include <QString>

// The texts of the combining-character window. An empty language means the current interface language.
namespace LocalizedTextSearch {

QString kSearch(const QString& language = QString());
QString kThere_was_not_CC_selection(const QString& language = QString());
QString kDelete_CC_Selection(const QString& language = QString());
QString kThere_was_not_CC(const QString& language = QString());
QString kSearch_CC(const QString& language = QString());

} // namespace LocalizedTextSearch
