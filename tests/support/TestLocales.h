#pragma once
// The locales the tests run a code page's texts in, each with what the tests expect of its code
// page written out. A test whose road writes the temporary tree's paths into ANSI text runs in
// the first of them whose code page holds the tree: the tree lies below TMPDIR, which may be
// named in any language.

#include "support/ScopedLocale.h"

#include <QString>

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
