/*
 * Runs the game's command-line parser over two tables, one of argument lists it must accept and
 * one of lists it must refuse, then checks the usage and version texts. An accepted row carries a
 * function that turns a default CommandLine into the expected one, so the row states just what its
 * options change; a refused row carries a piece of the message. Both table tests go through Parse,
 * and both hand it a CommandLine that already holds something, which tells a result replaced whole
 * from one left untouched.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::CommandLine;
using game::ScreenModeKind;
using Arguments = std::vector<const char*>;

// Every field, so that a failure shows what was read.
std::string Describe(const CommandLine& c) {
  // The mode is optional, so "none" keeps a command line without a mode option apart from an
  // explicit --window.
  const auto mode = !c.screenMode                             ? "none"
                    : *c.screenMode == ScreenModeKind::Window ? "window"
                                                              : "fullscreen";
  // Brackets around the strings make an empty value or a stray space visible, and an unset seed
  // prints as "none" where a seed of 0 prints as "0".
  return std::string("help ") + (c.help ? "1" : "0") + " version " + (c.version ? "1" : "0") +
         " mode " + mode + " scale " + std::to_string(c.scale) + " record [" + c.record +
         "] replay [" + c.replay + "] seed " + (c.seed ? std::to_string(*c.seed) : "none") +
         " data [" + c.dataFolder + "] verbose " + (c.verbose ? "1" : "0");
}

// Puts a program name in front, because the parser takes a count and an argv as main gets them:
// {"--scale", "3"} arrives as three entries. No null pointer closes this argv, so the parser has
// to go by the count.
bool Parse(const Arguments& arguments, CommandLine& out, std::string& fault) {
  std::vector<const char*> argv{"garden"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return game::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, fault);
}

// The lambdas in the table capture nothing, which is what lets them convert to the plain function
// pointer held here.
struct Accepted {
  const char* name;
  Arguments arguments;
  void (*read)(CommandLine&);  // what differs from a command line without options
};

// A row's name becomes part of its test's name, so it must be unique and hold letters, digits or
// underscores alone. The row giving --scale 1 beside --replay expects the default scale, while
// --scale 2 beside --replay is among the refused rows.
const Accepted ACCEPTED[] = {
    {"Nothing", {}, [](CommandLine&) {}},
    {"Help", {"--help"}, [](CommandLine& c) { c.help = true; }},
    {"Version", {"--version"}, [](CommandLine& c) { c.version = true; }},
    // As they would end the program: nothing after them is looked at.
    {"HelpEndsTheReading",
     {"--window", "--help", "--bogus", "--scale=0"},
     [](CommandLine& c) {
       // The unknown --bogus and the out-of-range --scale=0 would each be refused before --help;
       // the --window read earlier still counts.
       c.help = true;
       c.screenMode = ScreenModeKind::Window;
     }},
    {"VersionEndsTheReading",
     {"--verbose", "--version", "stray"},
     [](CommandLine& c) {
       c.version = true;
       c.verbose = true;
     }},
    {"HelpBeforeALoneSeed",
     {"--seed", "3", "--help"},
     [](CommandLine& c) {
       // A seed without a replay is refused otherwise, so --help also has to skip the check of how
       // the options go together.
       c.help = true;
       c.seed = 3;
     }},
    {"Window", {"--window"}, [](CommandLine& c) { c.screenMode = ScreenModeKind::Window; }},
    {"FullScreen",
     {"--fullscreen"},
     [](CommandLine& c) { c.screenMode = ScreenModeKind::FullScreen; }},
    {"TheSameModeTwice",
     {"--fullscreen", "--fullscreen"},
     [](CommandLine& c) { c.screenMode = ScreenModeKind::FullScreen; }},
    {"ScaleAsTheNextArgument", {"--scale", "3"}, [](CommandLine& c) { c.scale = 3; }},
    {"ScaleJoined", {"--scale=8"}, [](CommandLine& c) { c.scale = 8; }},
    {"ScaleWithLeadingZeros", {"--scale=0002"}, [](CommandLine& c) { c.scale = 2; }},
    {"Record",
     {"--record", "play.replay", "--fullscreen"},
     [](CommandLine& c) {
       c.screenMode = ScreenModeKind::FullScreen;
       c.record = "play.replay";
     }},
    // The value is all after the first '='.
    {"AValueHoldingEquals",
     {"--record=a=b.replay"},
     [](CommandLine& c) { c.record = "a=b.replay"; }},
    // The next argument is the value whatever it looks like, as GNU programs take it.
    {"AValueThatLooksLikeAnOption",
     {"--data-dir", "--verbose"},
     [](CommandLine& c) { c.dataFolder = "--verbose"; }},
    {"ReplayAlone", {"--replay", "s.replay"}, [](CommandLine& c) { c.replay = "s.replay"; }},
    {"ReplaySeedZero",
     {"--replay", "s.replay", "--seed", "0"},
     [](CommandLine& c) {
       c.replay = "s.replay";
       // Sets the optional seed to 0, which is not the same as leaving it unset.
       c.seed = 0;
     }},
    {"SeedFirstAtItsTop",
     {"--seed=4294967295", "--replay=s.replay"},
     [](CommandLine& c) {
       c.replay = "s.replay";
       // The largest 32-bit value, 2^32 - 1. The seed comes before its replay here, so the parser
       // cannot demand the replay at the moment it reads the seed.
       c.seed = 4294967295u;
     }},
    // A replay is recorded as a game is.
    {"ReplayRecorded",
     {"--record", "r", "--replay", "s"},
     [](CommandLine& c) {
       c.record = "r";
       c.replay = "s";
     }},
    {"ReplayWithScaleOne",
     {"--scale", "1", "--replay", "s"},
     [](CommandLine& c) { c.replay = "s"; }},
    {"ReplayInAFolderVerbosely",
     {"--verbose", "--data-dir=/srv/g", "--replay", "s"},
     [](CommandLine& c) {
       c.replay = "s";
       c.dataFolder = "/srv/g";
       c.verbose = true;
     }},
    {"GameInAFolder",
     {"--data-dir", "../my garden", "--window"},
     [](CommandLine& c) {
       c.screenMode = ScreenModeKind::Window;
       // The space belongs to a single argument and must survive as it is.
       c.dataFolder = "../my garden";
     }},
    {"DoubleDashEndsTheOptions", {"--verbose", "--"}, [](CommandLine& c) { c.verbose = true; }},
};

class CommandLineAccepted : public ::testing::TestWithParam<Accepted> {};

// Compares the parsed options with a default CommandLine changed by the row's function.
TEST_P(CommandLineAccepted, ReadsEveryOption) {
  const Accepted& c = GetParam();
  CommandLine read;
  read.record = "left over";  // replaced whole
  std::string fault = "left over";
  ASSERT_TRUE(Parse(c.arguments, read, fault)) << fault;
  CommandLine expected;
  c.read(expected);
  // The text comparison makes a failure readable; the comparison of the objects after it does not
  // depend on Describe printing each field.
  EXPECT_EQ(Describe(read), Describe(expected));
  EXPECT_EQ(read, expected);
  // Success has to clear the message, which started as "left over".
  EXPECT_EQ(fault, "");
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineAccepted, ::testing::ValuesIn(ACCEPTED),
                         [](const auto& info) { return std::string(info.param.name); });

// The fault is a fragment to be found in the message, not the whole of it.
struct Refused {
  const char* name;
  Arguments arguments;
  const char* fault;
};

// The numbers past 32 bits catch a parser that wraps: 4294967298 is 2^32 + 2 and would pass as
// scale 2, and 4294967296 would pass as seed 0. An empty joined value reads "needs a value" for
// the text options but is quoted as a bad number for --scale.
const Refused REFUSED[] = {
    {"UnknownOption", {"--fast"}, "unknown argument '--fast'"},
    {"UnknownOptionWithAValue", {"--fast=1"}, "unknown argument '--fast=1'"},
    {"NoAbbreviations", {"--win"}, "unknown argument '--win'"},
    {"NoShortOptions", {"-h"}, "unknown argument '-h'"},
    {"ALoneDash", {"-"}, "unknown argument '-'"},
    {"APlainArgument", {"garden.replay"}, "unknown argument 'garden.replay'"},
    {"AnArgumentAfterDoubleDash", {"--", "--help"}, "unknown argument '--help'"},
    {"UnknownBeforeHelp", {"--bogus", "--help"}, "unknown argument '--bogus'"},
    {"CaseMatters", {"--HELP"}, "unknown argument '--HELP'"},
    {"HelpWithAValue", {"--help=yes"}, "--help takes no value, not 'yes'"},
    {"WindowWithAnEmptyValue", {"--window="}, "--window takes no value, not ''"},
    {"ScaleWithoutValue", {"--scale"}, "--scale needs a value"},
    {"DataDirWithoutValue", {"--window", "--data-dir"}, "--data-dir needs a value"},
    {"EmptyRecord", {"--record="}, "--record needs a value"},
    {"EmptyReplay", {"--replay", ""}, "--replay needs a value"},
    {"EmptyDataDir", {"--data-dir="}, "--data-dir needs a value"},
    {"ScaleZero", {"--scale", "0"}, "--scale takes one whole number from 1 to 8, not '0'"},
    {"ScalePastEight", {"--scale=9"}, "--scale takes one whole number from 1 to 8, not '9'"},
    {"ScaleSigned", {"--scale", "+2"}, "not '+2'"},
    {"ScaleSpaced", {"--scale", " 2"}, "not ' 2'"},
    {"ScaleWithUnits", {"--scale", "2x"}, "not '2x'"},
    {"ScaleFraction", {"--scale", "1.5"}, "not '1.5'"},
    {"ScalePast32Bits", {"--scale", "4294967298"}, "not '4294967298'"},
    {"ScaleEmpty", {"--scale="}, "not ''"},
    {"SeedNegative", {"--replay", "s", "--seed", "-1"}, "from 0 to 4294967295, not '-1'"},
    {"SeedPast32Bits", {"--replay", "s", "--seed", "4294967296"}, "not '4294967296'"},
    {"SeedWithoutReplay", {"--seed", "3"}, "--seed without --replay"},
    {"TwoReplays", {"--replay", "a", "--replay=b"}, "one --replay at a time, not 'b' too"},
    {"TwoSeeds",
     {"--replay", "a", "--seed", "1", "--seed", "2"},
     "one --seed at a time, not '2' too"},
    {"TheSameScaleTwice", {"--scale", "2", "--scale", "2"}, "one --scale at a time, not '2' too"},
    {"BothModes",
     {"--window", "--fullscreen"},
     "--window and --fullscreen: one screen mode at a time"},
    {"ReplayInAWindow", {"--replay", "s", "--window"}, "--window cannot go with --replay"},
    {"ReplayFullScreen", {"--fullscreen", "--replay", "s"}, "--fullscreen cannot go with --replay"},
    {"ReplayScaled", {"--replay", "s", "--scale", "2"}, "--scale cannot go with --replay"},
};

class CommandLineRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(CommandLineRefused, NamesTheArgumentAndLeavesTheOptionsAlone) {
  const Refused& c = GetParam();
  CommandLine read;
  read.record = "untouched";
  // Taken after the marker is set, so the comparison at the end notices both a cleared record and
  // a newly set option.
  const CommandLine before = read;
  std::string fault;
  ASSERT_FALSE(Parse(c.arguments, read, fault)) << Describe(read);
  EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
  // A newline at the very end of the message counts as a failure too.
  EXPECT_EQ(fault.find('\n'), std::string::npos) << "one line: " << fault;
  // Options read before the fault must not leak out: with --window followed by a bare --data-dir,
  // the window mode may not show up in the result.
  EXPECT_EQ(read, before);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineRefused, ::testing::ValuesIn(REFUSED),
                         [](const auto& info) { return std::string(info.param.name); });

// The usage lists every option a player can use, and the version line is one line.
TEST(CommandLineTexts, TheUsageNamesTheOptionsAndTheVersionIsOneLine) {
  const std::string usage = game::USAGE;
  // Options with a value are searched together with their placeholder, so the usage must show that
  // they take one.
  for (const char* option :
       {"--window", "--fullscreen", "--scale N", "--replay SCRIPT", "--seed N", "--record FILE",
        "--data-dir DIR", "--verbose", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // Searching backwards from position 0 can match at the start alone, which makes this a test of
  // the prefix.
  EXPECT_EQ(usage.rfind("usage: garden [OPTION]...\n", 0), 0u) << usage;
  const std::string version = game::VERSION_LINE;
  EXPECT_EQ(version.rfind("garden ", 0), 0u) << version;
  // The first newline must be the last character, so both a missing newline and a second line
  // fail.
  EXPECT_EQ(version.find('\n'), version.size() - 1) << version;
}

}  // namespace
