/* What a Windows program sees of its ANSI code page, run through Wine by the codec test.
 *
 *   codepage.exe acp
 *       "acp N" with the process's ANSI code page (GetACP), from the locale Wine was started in.
 *   codepage.exe locales
 *       "NAME ACP" for every locale Wine knows (EnumSystemLocalesEx), with its ANSI code page
 *       (0 for a locale that has none).
 *   codepage.exe table CP
 *       The code page's conversions, in runs (numbers in hexadecimal):
 *         "s B N C"  the N single bytes from B on decode to the characters from C on
 *         "p P N C"  the N byte pairs from P (lead * 256 + trail) on decode so
 *         "e U N B"  the N characters from U on encode (without best fit) to the byte codes from
 *                    B on (a byte, or lead * 256 + trail); characters written as more than two
 *                    bytes (UTF-8's from U+0800 on) are left out
 *       Bytes and pairs that do not decode (see decode) and characters that encode only to the
 *       default character are left out. A pair is tried only after a byte that does not decode
 *       alone. Last line: "end".
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char kind_;
static unsigned long from_, count_, to_;

static void flush(void)
{
    if (count_ != 0)
        printf("%c %lx %lx %lx\n", kind_, from_, count_, to_);
    count_ = 0;
}

/* Adds one mapping, joining it to the run before when both go on by one. */
static void add(char kind, unsigned long from, unsigned long to)
{
    if (count_ != 0 && kind == kind_ && from == from_ + count_ && to == to_ + count_) {
        ++count_;
        return;
    }
    flush();
    kind_ = kind;
    from_ = from;
    to_ = to;
    count_ = 1;
}

/* The one character the bytes decode to, or -1: bytes MB_ERR_INVALID_CHARS refuses count only
 * when the character they give without it is written back as the same bytes (874's 0xDB gives
 * U+F8C1 so); the others give the default character. */
/* The bytes a character is written as (without best fit), or 0 when it is written as the default
 * character. UTF-8 takes neither the flag nor the question. */
static int encode(UINT cp, WCHAR ch, char* bytes, int size)
{
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(cp, cp == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS, &ch, 1, bytes, size, NULL,
                                cp == CP_UTF8 ? NULL : &usedDefault);
    return usedDefault ? 0 : n;
}

static long decode(UINT cp, const char* bytes, int size)
{
    WCHAR out[4];
    if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes, size, out, 4) == 1)
        return out[0];
    if (MultiByteToWideChar(cp, 0, bytes, size, out, 4) != 1)
        return -1;
    char back[8];
    int n = encode(cp, out[0], back, sizeof back);
    return n == size && !memcmp(back, bytes, (size_t)size) ? (long)out[0] : -1;
}

static void table(UINT cp)
{
    static int lone[256];
    for (int b = 0; b < 256; ++b) {
        char byte = (char)b;
        long ch = decode(cp, &byte, 1);
        if (ch >= 0) {
            lone[b] = 1;
            add('s', (unsigned long)b, (unsigned long)ch);
        }
    }
    for (int lead = 0; lead < 256; ++lead) {
        if (lone[lead])
            continue;
        for (int trail = 0; trail < 256; ++trail) {
            char pair[2] = {(char)lead, (char)trail};
            long ch = decode(cp, pair, 2);
            if (ch >= 0)
                add('p', (unsigned long)(lead * 256 + trail), (unsigned long)ch);
        }
    }
    for (unsigned long u = 0; u < 0x10000; ++u) {
        char bytes[8];
        int n = encode(cp, (WCHAR)u, bytes, sizeof bytes);
        if (n < 1 || n > 2)
            continue;
        unsigned long code = n == 1 ? (unsigned char)bytes[0]
                                    : (unsigned long)(unsigned char)bytes[0] * 256 + (unsigned char)bytes[1];
        add('e', u, code);
    }
    flush();
    printf("end\n");
}

static BOOL CALLBACK printLocale(LPWSTR name, DWORD flags, LPARAM unused)
{
    (void)flags;
    (void)unused;
    WCHAR acp[16] = {0};
    GetLocaleInfoEx(name, LOCALE_IDEFAULTANSICODEPAGE, acp, 16);
    printf("%ls %ls\n", name[0] ? name : L"(invariant)", acp);
    return TRUE;
}

int main(int argc, char** argv)
{
    if (argc == 2 && !strcmp(argv[1], "acp")) {
        printf("acp %u\n", GetACP());
        return 0;
    }
    if (argc == 2 && !strcmp(argv[1], "locales")) {
        EnumSystemLocalesEx(printLocale, LOCALE_ALL, 0, NULL);
        return 0;
    }
    if (argc == 3 && !strcmp(argv[1], "table")) {
        table((UINT)strtoul(argv[2], NULL, 10));
        return 0;
    }
    fprintf(stderr, "usage: codepage.exe acp | locales | table CP\n");
    return 2;
}
