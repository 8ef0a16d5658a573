/*
 * Defines the set's single file type at start-up and hands it out, with an empty type standing in
 * until then.
 */
#include "common/FileTypes1.h"

namespace FileTypes1 {

std::optional<FileType> pUnknownDocument;
QList<FileType> pAllFileTypes;

void _Initialize()
{
    FileType& type = pUnknownDocument.emplace();
    type.name = QStringLiteral("Unknown document");
    type.extensions = {};
    type.macType.clear();
    type.macCreator.clear();
    type.mimeType.clear();
    type.imported = true;
    type.conformsTo = {};
    type.uniformTypeIdentifier = QStringLiteral("public.data");
    // A second call replaces pUnknownDocument but appends another copy here.
    pAllFileTypes.append(type);
}

const FileType& UnknownDocument()
{
    // A default FileType: every string and list empty, imported false.
    static const FileType none;
    return pUnknownDocument ? *pUnknownDocument : none;
}

QString All()
{
    return QStringLiteral("Unknown document");
}

} // namespace FileTypes1
