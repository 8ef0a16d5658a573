// A script whose file name is not valid UTF-8 cannot be named to the file system through Qt again: the panel
// leaves it out, and lists the scripts beside it as ever.
#include "PanelFixture.h"

#include <QFile>
#include <QScopeGuard>
#include <fcntl.h>
#include <unistd.h>

TEST_F(PanelFixture, NamesThatAreNotUtf8AreLeftOutAndTheOthersListed)
{
    file(scripts("A.jsx"));
    file(scripts("C.jsx"));
    const QByteArray folder = QFile::encodeName(scripts());
    const QList<QByteArray> paths = { folder + "/B\xff.jsx", folder + "/\xc3(.jsx" };
    // Qt cannot remove them either, and the temporary folder would stay.
    const auto removed = qScopeGuard([&] {
        for (const QByteArray& p : paths)
            ::unlink(p.constData());
    });
    for (const QByteArray& p : paths) {
        const int fd = ::open(p.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    list.setScriptAI(app());
    EXPECT_EQ(rows(), (QStringList { "A||JS", "C||JS" }));
}
