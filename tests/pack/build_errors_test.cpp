// Every kind of bad input names the key at fault, exits non-zero and leaves
// no screen saver (and no temporary file) behind.

#include <gtest/gtest.h>

#include "pack_fixture.h"

namespace kestrel::pack::testing {
using namespace kestrel::authoring;
namespace {

// The parameter of one refused-build case: a manifest fragment and the text its error output must
// contain.
struct BadManifest {
    // Becomes the generated test name through the lambda at the end of the instantiation, so each
    // must be unique and use only letters, digits and underscores, as gtest requires.
    const char* what;
    std::string manifest;  // appended to a valid one-item manifest
    std::string message;   // expected in the error output
};

// Each instantiated case gets a fresh PackFixture, so files written by one case never reach
// another.
class BuildErrors : public PackFixture, public ::testing::WithParamInterface<BadManifest> {};

// One item naming a.jpg, which every test here writes before it builds.
const std::string kValidItem = "[[items]]\nfile = \"a.jpg\"\n";

TEST_P(BuildErrors, NamesTheKeyAndWritesNothing) {
    write("a.jpg", "jpeg");
    write("a.jpegx", "jpeg");
    write("s.wavesnd", "sound");
    write("not-bmp.bmp", "PK not a bitmap");
    const BadManifest& bad = GetParam();
    // The fragment comes first, and kValidItem follows only when the fragment has no [[items]] of
    // its own. So a case such as item_without_file holds exactly one item, the faulty one, and its
    // message can name items[0].
    Result result =
        build(bad.manifest + "\n" + (bad.manifest.find("[[items]]") == std::string::npos ? kValidItem : ""));
    // Every case in the table must end with kExitBadInput, whichever key is at fault.
    EXPECT_EQ(result.exitCode, kExitBadInput);
    EXPECT_NE(result.err.find(bad.message), std::string::npos) << result.err;
    // show.scr is the output the build would write in the test's folder; it must not appear, even
    // partly written.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "show.scr"));
    // The folder must hold the same six entries after every refused build; an extra entry is an
    // output or temporary file the failing build did not remove.
    EXPECT_EQ(filesInDir().size(), 6u) << "a temporary file was left";
}

// Keys are placed so that the table's default [[items]] entry does not
// swallow them: tables come first, then the items.
INSTANTIATE_TEST_SUITE_P(
    Manifest, BuildErrors,
    ::testing::Values(
        BadManifest{"seconds_zero", "[settings]\nseconds = 0", "settings.seconds: 0 is out of range; use 1 to 86400"},
        BadManifest{"display_order", "[settings]\ndisplay_order = 3", "settings.display_order: 3 is out of range"},
        BadManifest{"order_name", "[settings]\ndisplay_order = \"shufle\"", "(did you mean \"shuffle\"?)"},
        BadManifest{"global_sizing", "[settings]\nsizing = 6", "settings.sizing: 6 is out of range; use 0 to 5"},
        BadManifest{"speed", "[settings]\neffect_speed = 11", "settings.effect_speed: 11 is out of range"},
        BadManifest{"flag_type", "[settings]\nloop = 1", "settings.loop: expected true or false, found an integer"},
        BadManifest{"unknown_key", "[settings]\nsecnds = 5",
                    "settings.secnds: unknown key (did you mean \"seconds\"?)"},
        BadManifest{"unknown_section", "[setings]\nseconds = 5", "setings: unknown key (did you mean \"settings\"?)"},
        BadManifest{"unknown_effect", "[settings]\neffects = [\"Crosfade\"]",
                    "settings.effects[0]: unknown effect \"Crosfade\" (did you mean \"Crossfade\""},
        BadManifest{"ambiguous_effect", "[settings]\neffects = [\"Quarter Clock To Up Left\"]",
                    "give the number instead: 89 or 90"},
        BadManifest{"effect_number", "[settings]\neffects = [121]", "settings.effects[0]: effect 121 does not exist"},
        BadManifest{"bad_colour", "[background]\ncolor1 = \"#12345\"", "background.color1: \"#12345\" is not a colour"},
        BadManifest{"big_colour", "[background]\ncolor1 = 0x1000000", "background.color1: 16777216 is not a colour"},
        BadManifest{"back_style", "[background]\nstyle = 9", "background.style: 9 is out of range"},
        BadManifest{"logo_position", "[logo]\nposition = 7", "logo.position: 7 is out of range"},
        BadManifest{"missing_logo", "[logo]\npicture = \"nope.png\"", "logo.picture: no such file"},
        BadManifest{"preview_not_bmp", "[pictures]\npreview = \"not-bmp.bmp\"",
                    "pictures.preview: not-bmp.bmp is not a BMP file"},
        BadManifest{"text_too_long", "[show]\nname = \"" + std::string(65536, 'n') + "\"",
                    "show.name: 65536 bytes, the limit is 65535"},
        BadManifest{"not_windows_text", "[show]\nname = \"\u2713\"", "show.name: holds a character"},
        BadManifest{"syntax", "[show\nname = 1", "show.toml:1:"},
        // Once undefined behaviour inside the TOML parser.
        BadManifest{"letter_after_value", "[settings]\nseconds = 5\u00e9", "show.toml:2:"},
        BadManifest{"caption_too_long", "[[items]]\nfile = \"a.jpg\"\ncaption.text = \"" + std::string(260, 'c') + "\"",
                    "items[0].caption.text: 260 bytes, the limit is 251"},
        BadManifest{"item_missing_file", "[[items]]\nfile = \"missing.jpg\"", "items[0].file: no such file"},
        BadManifest{"item_without_file", "[[items]]\nduration = 3", "items[0].file: missing"},
        BadManifest{"item_ext", "[[items]]\nfile = \"a.jpegx\"",
                    "items[0].file: extension \".jpegx\" has 6 characters"},
        BadManifest{"item_duration", "[[items]]\nfile = \"a.jpg\"\nduration = -3",
                    "items[0].duration: -3 is out of range"},
        BadManifest{"item_speed", "[[items]]\nfile = \"a.jpg\"\neffect_speed = 0", "items[0].effect_speed: 0 is out"},
        BadManifest{"item_sizing", "[[items]]\nfile = \"a.jpg\"\nsizing = 7", "items[0].sizing: 7 is out of range"},
        BadManifest{"item_typo", "[[items]]\nfile = \"a.jpg\"\nmirorr = true", "items[0].mirorr: unknown key"},
        BadManifest{"caption_typo", "[[items]]\nfile = \"a.jpg\"\ncaption = { text = \"x\", colour = \"#FFFFFF\" }",
                    "items[0].caption.colour: unknown key (did you mean \"color\"?)"},
        BadManifest{"caption_style", "[[items]]\nfile = \"a.jpg\"\ncaption = { text = \"x\", style = [\"heavy\"] }",
                    "items[0].caption.style[0]: expected one of"},
        BadManifest{"mask_name",
                    "[[masks]]\nname = \"oval\"\nfile = \"not-bmp.bmp\"\n[[items]]\nfile = \"a.jpg\"\nmask = \"ovl\"",
                    "items[0].mask: no entry of [[masks]] is named \"ovl\" (did you mean \"oval\"?)"},
        BadManifest{"mask_format", "[[masks]]\nfile = \"a.jpg\"", "masks[0].file: a mask must be a .bmp, .png or .gif"},
        BadManifest{"sound_index", "[[items]]\nfile = \"a.jpg\"\nenter_sound = 0",
                    "items[0].enter_sound: index 0 is outside [[enter_sounds]], which has 0 entries"},
        BadManifest{"sound_ext", "[[enter_sounds]]\nfile = \"s.wavesnd\"",
                    "enter_sounds[0].file: extension \".wavesnd\" has 8 characters with its dot, the limit is 7"},
        BadManifest{"duplicate_name",
                    "[[masks]]\nname = \"m\"\nfile = \"not-bmp.bmp\"\n[[masks]]\nname = \"m\"\nfile = \"not-bmp.bmp\"",
                    "masks[1].name: \"m\" is used by an earlier entry"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.what); });

// Three faults in one manifest, in two different tables, must all appear in a single run's error
// output, so checking does not stop at the first fault.
TEST_F(PackFixture, EveryErrorIsReportedAtOnce) {
    write("a.jpg", "jpeg");
    Result result = build("[settings]\nseconds = 0\neffect_speed = 0\n[[items]]\nfile = \"a.jpg\"\ngrey = 1\n");
    EXPECT_EQ(result.exitCode, kExitBadInput);
    // Only the key names are looked for, not the full messages, so the test holds whatever wording
    // each fault uses.
    for (const char* key : {"settings.seconds", "settings.effect_speed", "items[0].grey"})
        EXPECT_NE(result.err.find(key), std::string::npos) << key << " in " << result.err;
}

// Covers how the runtime is found and when it is refused: missing, found beside the tool, given as
// the output, and already packed.
TEST_F(PackFixture, RuntimeProblemsSayHowToGiveOne) {
    write("a.jpg", "jpeg");
    BuildOptions options;
    options.manifest = write("show.toml", kValidItem);
    options.output = dir_ / "out.scr";
    // The executable path points into dir_/bin, where nothing exists yet, and options.runtime is
    // left unset, so the tool has no runtime to use.
    options.executable = dir_ / "bin" / "kestrel-pack";  // no kestrel.scr beside it
    Result missing = run(options);
    EXPECT_EQ(missing.exitCode, kExitBadInput);
    EXPECT_NE(missing.err.find("--runtime PATH"), std::string::npos) << missing.err;

    // The runtime beside the tool is found without --runtime.
    write("bin/kestrel.scr", "MZ runtime beside the tool");
    // Once bin/kestrel.scr exists beside the executable path, the same options succeed, and this
    // run leaves out.scr with a payload for the last check.
    EXPECT_EQ(run(options).exitCode, kExitOk);

    // Writing over the runtime itself is refused, and so is a runtime that
    // already carries a payload.
    options.runtime = runtime_;
    options.output = runtime_;
    Result overRuntime = run(options);
    EXPECT_NE(overRuntime.err.find("is the runtime itself"), std::string::npos) << overRuntime.err;
    // The runtime's bytes must be unchanged, so the refusal comes before anything is written to
    // the output.
    EXPECT_EQ(read(runtime_), "MZ this stands for the runtime");
    // out.scr was produced by the successful run above, so using it as the runtime must be
    // refused.
    options.runtime = dir_ / "out.scr";
    options.output = dir_ / "twice.scr";
    Result packed = run(options);
    EXPECT_NE(packed.err.find("already carries a payload"), std::string::npos) << packed.err;
}

// A refused build must not replace or damage a screen saver that an earlier build left at the same
// output path.
TEST_F(PackFixture, FailedBuildLeavesThePreviousScreenSaverAlone) {
    write("a.jpg", "jpeg");
    ASSERT_EQ(build(kValidItem).exitCode, kExitOk);
    std::string before = read(dir_ / "show.scr");
    // The first failure comes from a bad settings value.
    EXPECT_EQ(build("[settings]\nseconds = -1\n" + kValidItem).exitCode, kExitBadInput);
    // The second failure comes from a member file that disappeared between builds, caught while
    // checking the items.
    std::filesystem::remove(dir_ / "a.jpg");
    EXPECT_EQ(build(kValidItem).exitCode, kExitBadInput);
    // show.scr must be byte for byte the one read after the successful build.
    EXPECT_EQ(read(dir_ / "show.scr"), before);
}

}  // namespace
}  // namespace kestrel::pack::testing
