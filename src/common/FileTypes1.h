#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A kind of file that lists and drop targets accept.
struct FileType {
    QString name;
    QString uniformTypeIdentifier;
    QStringList extensions;
    QString mimeType;
    QString macType;
    QString macCreator;
    QStringList conformsTo;
    bool imported = false;
};

// The application's file type set: one type, "Unknown document", standing for any data file.
namespace FileTypes1 {

// Empty until _Initialize has run.
extern std::optional<FileType> pUnknownDocument;
// Every type of the set: empty at program start, the one type afterwards.
extern QList<FileType> pAllFileTypes;

// Defines the set; called once at start-up.
void _Initialize();
// The set's type ("public.data", no extensions); an empty type before _Initialize.
const FileType& UnknownDocument();
// The set's filter text, "Unknown document", whether or not the set has been defined.
QString All();

} // namespace FileTypes1
