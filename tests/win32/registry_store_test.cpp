/*
 * Checks RegistryStore against the real registry under HKEY_CURRENT_USER, each test in a fresh key
 * with a random name. Paths with an empty component, and keys that do not exist, give null when
 * opened. Keys store numbers as REG_DWORD and texts as REG_SZ through the ANSI code page, and
 * throw StoreError on absent or mistyped reads and on writes to keys opened for reading. setRaw
 * and getRaw bypass the store so a test can plant or inspect exact types and bytes. The last test
 * writes settings with WriteSettings and reads them with ReadSettings, for a named show and an
 * unnamed one.
 */
#include "win32/platform/registry_store.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "show/settings.h"

namespace kestrel::win32 {
namespace {

// A fresh key under HKEY_CURRENT_USER for one test, removed with its tree
// afterwards; `raw` reaches the registry directly, as another program would.
class RegistryStoreTest : public ::testing::Test {
protected:
    // The store's paths start with a separator, while the raw API calls below use the same path
    // without it.
    void SetUp() override {
        std::random_device seed;
        name_ = "KestrelTest" + std::to_string(seed());
        root = "\\Software\\" + name_;
    }
    void TearDown() override {
        // Both results are ignored, so a test that created nothing still tears down. Only this
        // test's key under Software is removed.
        const std::wstring path = L"Software\\" + Wide(name_);
        RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    }

    // Copies each char into a wchar_t, which is right only for ASCII. Every name built here is
    // ASCII.
    static std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

    // Sets a value of any type below `root`, creating the key.
    void setRaw(const std::string& subKey, const wchar_t* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (L"Software\\" + Wide(name_ + subKey)).c_str(), 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Reads a value below `root`: its type and bytes; type REG_NONE when absent.
    std::pair<DWORD, std::string> getRaw(const std::string& subKey, const wchar_t* name) {
        std::string bytes(1024, '\0');
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(bytes.size());
        // RRF_RT_ANY accepts every type, and RRF_NOEXPAND keeps REG_EXPAND_SZ text as stored. A
        // value over 1024 bytes fails the call and is reported as absent.
        if (RegGetValueW(HKEY_CURRENT_USER, (L"Software\\" + Wide(name_ + subKey)).c_str(), name,
                         RRF_RT_ANY | RRF_NOEXPAND, &type, bytes.data(), &size) != ERROR_SUCCESS)
            return {REG_NONE, {}};
        // size now holds the number of bytes written, including a string value's terminator.
        bytes.resize(size);
        return {type, bytes};
    }

    RegistryStore store;
    std::string root;

private:
    std::string name_;
};

TEST_F(RegistryStoreTest, OpeningAnAbsentKeyGivesNothingAndCreatesNothing) {
    EXPECT_EQ(store.openKey(root + "\\Show"), nullptr);
    EXPECT_EQ(store.openKey(root), nullptr);
    HKEY key = nullptr;
    // substr(10) drops the leading separator, Software and the next separator (1 + 8 + 1
    // characters), leaving the test's key name. The raw open must fail, which shows that openKey
    // created nothing.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (L"Software\\" + Wide(root.substr(10))).c_str(), 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, CreatingMakesTheParentsAndOpeningThenFindsTheKeyInAnyCase) {
    // Three levels are made at once, with their missing parents.
    auto created = store.createKey(root + "\\Shows\\Aurora");
    ASSERT_NE(created, nullptr);
    created->writeNumber("Seconds", 9);
    // Releases the key before it is reopened by other paths.
    created.reset();

    EXPECT_NE(store.openKey(root + "\\Shows"), nullptr);
    // Without the leading separator, with a trailing one, and in other case:
    // the same key.
    for (std::string path :
         {root + "\\SHOWS\\aurora", root.substr(1) + "\\Shows\\Aurora", root + "\\Shows\\Aurora\\"}) {
        SCOPED_TRACE(path);
        auto opened = store.openKey(path);
        ASSERT_NE(opened, nullptr);
        // Value names match regardless of case, like the key path.
        EXPECT_TRUE(opened->valueExists("SECONDS"));
        EXPECT_EQ(opened->readNumber("seconds"), 9);
    }
}

TEST_F(RegistryStoreTest, EmptyPathComponentsAreRefused) {
    ASSERT_NE(store.createKey(root + "\\Show"), nullptr);
    // Doubled separators make an empty component, and both open and create refuse it. A single
    // trailing separator, accepted in the test above, is fine, but a doubled one at the end is
    // refused.
    EXPECT_EQ(store.openKey(root + "\\\\Show"), nullptr);
    EXPECT_EQ(store.createKey(root + "\\\\Other"), nullptr);
    EXPECT_EQ(store.createKey(root + "\\Show\\\\"), nullptr);
}

TEST_F(RegistryStoreTest, NumbersRoundTripAsDwordsOverTheWholeRange) {
    auto key = store.createKey(root);
    ASSERT_NE(key, nullptr);
    // -1 and INT32_MIN check that a negative number comes back with its sign from the four-byte
    // DWORD.
    for (int32_t value : {0, 1, -1, INT32_MIN, INT32_MAX, 2147483}) {
        SCOPED_TRACE(value);
        key->writeNumber("Number", value);
        EXPECT_EQ(key->readNumber("Number"), value);
        const auto [type, bytes] = getRaw("", L"Number");
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(bytes.size(), 4u);
    }
}

TEST_F(RegistryStoreTest, TextsRoundTripAndAreStoredAsWideText) {
    auto key = store.createKey(root);
    ASSERT_NE(key, nullptr);
    // Both the empty text and the control bytes round-trip. The empty text is stored as a value,
    // not skipped.
    for (std::string text : {std::string(), std::string("Plain"), std::string("\x01\x05\x78\x7f", 4)}) {
        key->writeText("Effect", text);
        EXPECT_EQ(key->readText("Effect"), text);
    }
    const auto [type, bytes] = getRaw("", L"Effect");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Only the last text is checked. Each of its four bytes becomes one 16-bit unit, followed by a
    // two-byte terminator, 10 bytes in all.
    EXPECT_EQ(bytes, std::string("\x01\0\x05\0\x78\0\x7f\0\0\0", 10));
}

TEST_F(RegistryStoreTest, NonAsciiTextsGoThroughTheAnsiCodePage) {
    // Under code page 1252 the byte 0x80 becomes U+20AC rather than U+0080, so the stored text
    // shows a code-page conversion, not a plain widening of each byte.
    if (GetACP() != 1252) GTEST_SKIP() << "the checks are written for code page 1252, not " << GetACP();
    auto key = store.createKey(root);
    ASSERT_NE(key, nullptr);
    key->writeText("Effect", "Caf\xE9 \x80\xFF");  // é, the euro sign and ÿ in code page 1252
    EXPECT_EQ(key->readText("Effect"), "Caf\xE9 \x80\xFF");
    const std::wstring stored = L"Caf\u00E9 \u20AC\u00FF";
    // The expected bytes include the wide terminator, hence size + 1.
    EXPECT_EQ(getRaw("", L"Effect").second,
              std::string(reinterpret_cast<const char*>(stored.c_str()), (stored.size() + 1) * sizeof(wchar_t)));

    // A wide text written by another program reads back in the code page.
    const std::wstring other = L"\u00C5ngstr\u00F6m";
    setRaw("", L"Other", REG_SZ, other.c_str(), static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t)));
    // A wide value written outside the store reads back converted into code-page bytes.
    EXPECT_EQ(key->readText("Other"), "\xC5ngstr\xF6m");
}

TEST_F(RegistryStoreTest, ReadingAnAbsentValueOrOneOfAnotherTypeThrows) {
    const DWORD number = 5;
    const wchar_t text[] = L"5";
    const wchar_t expandable[] = L"%TEMP%\\x";
    // Binary holds four bytes, like a DWORD, so its refusal shows that the type decides, not the
    // size.
    const unsigned char binary[] = {5, 0, 0, 0};
    const unsigned long long quad = 5;
    setRaw("", L"Number", REG_DWORD, &number, sizeof(number));
    setRaw("", L"Text", REG_SZ, text, sizeof(text));
    setRaw("", L"Expandable", REG_EXPAND_SZ, expandable, sizeof(expandable));
    setRaw("", L"Binary", REG_BINARY, binary, sizeof(binary));
    setRaw("", L"Quad", REG_QWORD, &quad, sizeof(quad));
    // Five units: a, zero, b, zero and the list's closing zero.
    setRaw("", L"Multi", REG_MULTI_SZ, L"a\0b\0", 5 * sizeof(wchar_t));

    auto key = store.openKey(root);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->readNumber("Number"), 5);
    EXPECT_EQ(key->readText("Text"), "5");
    EXPECT_EQ(key->readText("Expandable"), "%TEMP%\\x");  // as stored, not expanded

    struct Case {
        const char* name;
        bool asNumber;
    };
    // A number reads only from REG_DWORD, and a text only from REG_SZ or REG_EXPAND_SZ. Every
    // other type, and an absent value, throws StoreError.
    for (Case c : {Case{"Absent", true}, Case{"Absent", false}, Case{"Text", true}, Case{"Expandable", true},
                   Case{"Number", false}, Case{"Binary", true}, Case{"Binary", false}, Case{"Quad", true},
                   Case{"Multi", false}}) {
        SCOPED_TRACE(std::string(c.name) + (c.asNumber ? " as a number" : " as a text"));
        if (c.asNumber)
            EXPECT_THROW(key->readNumber(c.name), StoreError);
        else
            EXPECT_THROW(key->readText(c.name), StoreError);
    }
    // valueExists answers true for any type, even one that the reads refuse.
    EXPECT_FALSE(key->valueExists("Absent"));
    EXPECT_TRUE(key->valueExists("Binary"));
}

TEST_F(RegistryStoreTest, WritesReplaceAnyTypeAndDeleteRemovesOnce) {
    const unsigned char binary[] = {1, 2, 3};
    // The value is first planted as binary, so the number write must replace a value of another
    // type.
    setRaw("", L"Value", REG_BINARY, binary, sizeof(binary));
    auto key = store.createKey(root);
    ASSERT_NE(key, nullptr);
    key->writeNumber("Value", 3);
    EXPECT_EQ(key->readNumber("Value"), 3);
    // Written under another case, the text replaces the same value, so the number read that
    // follows throws.
    key->writeText("VALUE", "three");
    EXPECT_EQ(key->readText("value"), "three");
    EXPECT_THROW(key->readNumber("Value"), StoreError);

    EXPECT_TRUE(key->deleteValue("Value"));
    EXPECT_FALSE(key->valueExists("Value"));
    // A second delete of the same value reports false.
    EXPECT_FALSE(key->deleteValue("Value"));
}

TEST_F(RegistryStoreTest, AKeyOpenedForReadingRefusesWrites) {
    ASSERT_NE(store.createKey(root), nullptr);
    // openKey gives a key opened for reading only.
    auto key = store.openKey(root);
    ASSERT_NE(key, nullptr);
    EXPECT_THROW(key->writeNumber("Seconds", 1), StoreError);
    EXPECT_THROW(key->writeText("Effect", "x"), StoreError);
    // The refused writes left no value behind.
    EXPECT_FALSE(key->valueExists("Seconds"));
}

// The settings of a show, written through the real registry and read back
// into the payload's defaults; a show without a name keeps them in the
// Glowmere key itself.
TEST(RegistrySettings, WrittenSettingsReadBackOverOtherDefaults) {
    // Two runs: a named show under its own key, and an empty name whose values sit in the parent
    // key.
    std::random_device seed;
    const std::string saverNames[] = {"Kestrel Test Show " + std::to_string(seed()), std::string()};
    for (const std::string& saverName : saverNames) {
        SCOPED_TRACE("SaverName \"" + saverName + "\"");
        RegistryStore store;

        PayloadHeader written;
        PayloadStrings writtenStrings;
        writtenStrings.SaverName = saverName;
        written.Seconds = 42;
        written.Stretch = 5;
        written.DisplayOrder = 2;
        written.DesktopStart = true;
        written.Loop = false;
        written.Mute = true;
        written.ShuffleMelody = true;
        written.EffectSpeed = 9;
        written.PlayOneRandom = true;
        written.ExitMouseMove = false;
        written.ExitMouseButton = false;
        written.ExitKeyboard = false;
        written.ExitESC = false;
        written.DisableTwoMonitors = true;
        writtenStrings.Effect = "\x01\x02\x78";
        // The extras carry UseCustomPlaylist, which is checked again after reading.
        ASSERT_TRUE(WriteSettings(store, written, writtenStrings, SettingsExtras{.UseCustomPlaylist = true}));

        const std::wstring keyPath = saverName.empty()
                                         ? L"Software\\Glowmere"
                                         : L"Software\\Glowmere\\" + std::wstring(saverName.begin(), saverName.end());
        DWORD seconds = 0;
        DWORD size = sizeof(seconds);
        // The raw read accepts only REG_DWORD, so it checks the stored type as well as the value.
        EXPECT_EQ(
            RegGetValueW(HKEY_CURRENT_USER, keyPath.c_str(), L"Seconds", RRF_RT_REG_DWORD, nullptr, &seconds, &size),
            ERROR_SUCCESS);
        EXPECT_EQ(seconds, 42u);

        PayloadHeader read;
        PayloadStrings readStrings;
        readStrings.SaverName = saverName;
        // ReadSettings fills read and readStrings, and returns the extras.
        const SettingsExtras extras = ReadSettings(store, read, readStrings);
        // Cleanup comes right after the read, so the checks below use only the copies already
        // read.
        if (saverName.empty()) {
            // The Glowmere key holds the other shows' keys: only our values go.
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
                // Deletes each value named in kSettingsTable. Any other value or subkey there
                // stays.
                for (const SettingDescription& setting : kSettingsTable)
                    RegDeleteValueW(key, std::wstring(setting.name.begin(), setting.name.end()).c_str());
                RegCloseKey(key);
            }
        } else {
            // The named show's key is removed whole.
            RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str());
            RegDeleteKeyW(HKEY_CURRENT_USER, keyPath.c_str());
        }

        EXPECT_TRUE(extras.UseCustomPlaylist);
        EXPECT_EQ(readStrings.Effect, writtenStrings.Effect);
        EXPECT_EQ(read.Seconds, 42);
        EXPECT_EQ(read.Stretch, 5);
        EXPECT_EQ(read.DisplayOrder, 2);
        EXPECT_TRUE(read.DesktopStart);
        EXPECT_FALSE(read.Loop);
        EXPECT_TRUE(read.Mute);
        EXPECT_TRUE(read.ShuffleMelody);
        EXPECT_EQ(read.EffectSpeed, 9);
        EXPECT_TRUE(read.PlayOneRandom);
        EXPECT_FALSE(read.ExitMouseMove);
        EXPECT_FALSE(read.ExitMouseButton);
        EXPECT_FALSE(read.ExitKeyboard);
        EXPECT_FALSE(read.ExitESC);
        EXPECT_TRUE(read.DisableTwoMonitors);
    }
}

}  // namespace
}  // namespace kestrel::win32
