// The refusals of paths and lines that the system's code page cannot hold, with their texts
// written out for the code page of each of the tests' locales.

#include "common/AnsiText.h"

#include "platform/TextCodec.h"
#include "support/ScopedLocale.h"
#include "support/TempTree.h"
#include "support/TestLocales.h"

#include <gtest/gtest.h>

TEST(AnsiText, RefusalsNameTheCodePageAndTheFirstCharacterItLacks)
{
    for (const TestLocale& row : testLocales()) {
        SCOPED_TRACE(row.locale);
        const ScopedLocale locale(row.locale);
        const QString letter = QString::fromUtf8(row.letter);
        EXPECT_EQ(platform::encodeAnsi(letter), QByteArray(row.letterBytes));

        // A letter the code page holds comes before the one it lacks.
        const QString path = QStringLiteral("C:\\Users\\") + letter + QLatin1Char('\\') + unwritableName()
                             + QStringLiteral("\\a.bin");
        EXPECT_EQ(UnwritablePathMessage(path),
                  QStringLiteral("The path ") + path + QStringLiteral(" cannot be written in the system's code page (")
                      + QLatin1String(row.codePage) + QStringLiteral("): it holds \"") + QString::fromUtf8(row.unwritable)
                      + QStringLiteral("\"."));
        EXPECT_EQ(FirstUnwritablePath({QStringLiteral("C:\\") + letter, path, unwritableName()}), path);
        EXPECT_TRUE(FirstUnwritablePath({QStringLiteral("C:\\") + letter, QStringLiteral("D:\\x")}).isNull());
        EXPECT_EQ(UnwritableTextMessage(QStringLiteral("C:\\r.txt"), QStringLiteral("first\r\n") + path + QStringLiteral("\r\nlast")),
                  QStringLiteral("The file C:\\r.txt was not written: the system's code page (") + QLatin1String(row.codePage)
                      + QStringLiteral(") cannot hold \"") + QString::fromUtf8(row.unwritable)
                      + QStringLiteral("\" in the line\r\n") + path);
    }
}
