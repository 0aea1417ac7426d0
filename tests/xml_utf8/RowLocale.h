#pragma once
// The locale a row of these tests asks for, as long as its code page holds the test's folders
// (the roads write them into batch files and stop where the code page lacks a letter of them);
// otherwise the environment's own locale, under which the folders were named. The letters typed
// go into UTF-8 files either way. A test whose folders not even the environment's code page
// holds (a temporary folder named in another language than the locale's) cannot run these roads.

#include "platform/TextCodec.h"
#include "support/ScopedLocale.h"

#include <QString>

#include <memory>

#define SKIP_WHERE_THE_CODE_PAGE_LACKS_THE_FOLDERS(folder)                                                       \
    if (!platform::fitsAnsi(folder))                                                                           \
    GTEST_SKIP() << "The code page of this locale cannot hold the test's folder " << (folder).toStdString()

inline std::unique_ptr<ScopedLocale> rowLocale(const char* wanted, const QString& folder)
{
    auto locale = std::make_unique<ScopedLocale>(wanted);
    if (platform::fitsAnsi(folder))
        return locale;
    return nullptr;
}
