/*
 * Holds a table of locales, one row per code page, in the order the lookups try them; each row
 * gives an LC_ALL name, the code page's name, a letter beyond ASCII it holds with that letter's
 * bytes, and a character it lacks. The lookups switch into each locale in table order and ask
 * platform::fitsAnsi whether the path fits, returning the first row that does.
 */
#include "support/TestLocales.h"

#include "support/ScopedLocale.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

const std::vector<TestLocale>& testLocales()
{
    // Built once on first call and kept for the whole process, so the pointers and references the
    // lookups hand out stay valid.
    static const std::vector<TestLocale> locales = {
        {"C", "Windows-1252", "\u00e9", "\xe9", "\u0395"},
        {"pl_PL.UTF-8", "Windows-1250", "\u0142", "\xb3", "\u0395"},
        {"ru_RU.UTF-8", "Windows-1251", "\u0416", "\xc6", "\u0395"},
        {"el_GR.UTF-8", "Windows-1253", "\u03a9", "\xd9", "\u0142"},
        {"tr_TR.UTF-8", "Windows-1254", "\u015f", "\xfe", "\u0395"},
        {"he_IL.UTF-8", "Windows-1255", "\u05d0", "\xe0", "\u0395"},
        {"ar_SA.UTF-8", "Windows-1256", "\u0628", "\xc8", "\u0395"},
        {"lt_LT.UTF-8", "Windows-1257", "\u0105", "\xe0", "\u0395"},
        {"th_TH.UTF-8", "Windows-874", "\u0e01", "\xa1", "\u0395"},
        {"ja_JP.UTF-8", "Windows-932", "\u540d", "\x96\xbc", "\u03ad"},
        {"zh_CN.UTF-8", "Windows-936", "\u540d", "\xc3\xfb", "\u03ad"},
        {"ko_KR.UTF-8", "Windows-949", "\ud55c", "\xc7\xd1", "\u03ad"},
        {"zh_TW.UTF-8", "Windows-950", "\u540d", "\xa6\x57", "\u03ad"},
    };
    return locales;
}

const TestLocale* testLocaleHoldingOrNull(const QString& path)
{
    for (const TestLocale& locale : testLocales()) {
        // The locale holds for one pass of the loop only; fitsAnsi is asked under it, and the
        // previous locale is back before the next row is tried or the row is returned.
        const ScopedLocale scoped(locale.locale);
        if (platform::fitsAnsi(path))
            return &locale;
    }
    return nullptr;
}

const TestLocale& testLocaleHolding(const QString& path)
{
    if (const TestLocale* locale = testLocaleHoldingOrNull(path))
        return *locale;
    ADD_FAILURE() << "No code page of the tests' locales holds " << path.toStdString()
                  << ": run the tests with TMPDIR below a folder whose name one of them holds";
    // After the recorded failure the first row is still returned, so the caller gets a valid
    // reference and the test runs on.
    return testLocales().front();
}
