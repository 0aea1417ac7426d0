#pragma once
// The locales the tests run a code page's texts in, each with what the tests expect of its code
// page written out. A test whose road writes the temporary tree's paths into ANSI text runs in
// the first of them whose code page holds the tree: the tree lies below TMPDIR, which may be
// named in any language.

#include "support/ScopedLocale.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

struct TestLocale {
    const char* locale;      // for LC_ALL
    const char* codePage;    // as the messages name it
    const char* letter;      // UTF-8: a letter beyond ASCII that the code page holds
    const char* letterBytes; // that letter in the code page
    const char* unwritable;  // UTF-8: the first character of unwritableName() the code page lacks
};

// Every locale of the list, in the order testLocaleHolding tries them.
const std::vector<TestLocale>& testLocales();

// The first locale whose code page holds the path (the test fails when none does).
const TestLocale& testLocaleHolding(const QString& path);
// The same, or null when none does.
const TestLocale* testLocaleHoldingOrNull(const QString& path);

// The first locale whose code page holds the path, for the length of a scope; "->" gives its
// texts.
class LocaleHolding {
public:
    explicit LocaleHolding(const QString& path) : row_(testLocaleHolding(path)), locale_(row_.locale) {}
    const TestLocale* operator->() const { return &row_; }

private:
    const TestLocale& row_;
    ScopedLocale locale_;
};

// For a test of what a road refuses because the code page lacks a letter: the rest of the test
// runs in the first locale whose code page holds path, and the test is skipped when none does
// (below a TMPDIR named in a script only UTF-8 holds, no path of the tree could be refused).
#define LOCALE_HOLDING_OR_SKIP(name, path)                                                           \
    if (testLocaleHoldingOrNull(path) == nullptr)                                                    \
        GTEST_SKIP() << "no code page of the tests' locales holds " << QString(path).toStdString(); \
    const LocaleHolding name(path)
