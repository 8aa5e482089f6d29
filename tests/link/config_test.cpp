// The configuration file as the private-profile functions read it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "os/config.h"
#include "os/config_ini.h"
#include "link/link_settings.h"
#include "support/pty_printer.h"

namespace {

using zdf_test::TempConfigDir;

TEST(ProfileInt, ConvertsAsThePlatformDoes) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {{"5000", 5000}, {"  42", 42},      {"-1", -1},    {"+7", 7},          {"0x1F", 31},
                        {"0o17", 15},   {"0b101", 5},      {"12abc", 12}, {"abc", 0},         {"", 0},
                        {"4001 ", 4001}, {"4294967295", -1}, {"010", 10}, {"99999999999", 1215752191}};
  for (const Case& c : cases) EXPECT_EQ(zdf::config::ParseProfileInt(c.text), c.value) << c.text;
}

TEST(ConfigFile, FindsKeysWithoutRegardToCase) {
  TempConfigDir dir(
      "; a comment\n"
      "[common]\r\n"
      "  remrdtimeout = 3000 \r\n"
      "[COM3]\n"
      "Remote=1\n"
      "RemComHost = \"printer.local\"\n"
      "RemComTCPPort=4001\n"
      "[COM3]\n"
      "RemComTCPPort=5001\n"
      "[COM4]\n"
      "Remote=0\n"
      "Remote=1\n"
      "Device=/dev/ttyUSB0");
  EXPECT_EQ(zdf::config::ReadInt("COMMON", "RemRdTimeout", -1), 3000);
  EXPECT_EQ(zdf::config::ReadInt("com3", "REMOTE", 0), 1);
  // The first section of a name and the first key in it win.
  EXPECT_EQ(zdf::config::ReadInt("COM3", "RemComTCPPort", 0), 4001);
  EXPECT_EQ(zdf::config::ReadInt("COM4", "Remote", 7), 0);
  char text[96];
  zdf::config::ReadString("COM3", "RemComHost", "", text, sizeof text);
  EXPECT_STREQ(text, "printer.local");
  // The last line needs no line end.
  zdf::config::ReadString("COM4", "Device", "none", text, sizeof text);
  EXPECT_STREQ(text, "/dev/ttyUSB0");
  EXPECT_EQ(zdf::config::ReadInt("COM9", "Remote", -1), -1);
  EXPECT_EQ(zdf::config::ReadInt("COM3", "Missing", 17), 17);
}

TEST(ConfigFile, CutsLongTextsToTheBuffer) {
  std::string host(200, 'h');
  TempConfigDir dir("[COM1]\nRemComHost=" + host + "\n");
  char text[96];
  std::size_t n = zdf::config::ReadString("COM1", "RemComHost", "", text, sizeof text);
  EXPECT_EQ(n, 95u);
  EXPECT_EQ(std::string(text), host.substr(0, 95));
}

TEST(ConfigFile, MalformedOrMissingFileGivesDefaults) {
  const std::string texts[] = {"", "[COM2\nRemote=1\n", "garbage without structure\n=\n[]\nRemote=1\n",
                                std::string("\0\0\xFF[COM2]\nRemote=", 17), "[COM2]\nRemote=\n"};
  for (const std::string& text : texts) {
    TempConfigDir dir(text);
    EXPECT_EQ(zdf::config::ReadInt("COM2", "Remote", 0), 0) << zdf_test::Hex(text);
  }
  TempConfigDir dir("");
  std::remove((dir.Path() + "/ZORBIKDF.INI").c_str());
  char out[16];
  zdf::config::ReadString("COM1", "Device", "dflt", out, sizeof out);
  EXPECT_STREQ(out, "dflt");
}

TEST(ConfigFile, TheEnvironmentNamesTheOneFileToRead) {
  TempConfigDir dir("[COM3]\nRemote=5\n");
  char pattern[] = "/tmp/zdfenv.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string named = std::string(pattern) + "/elsewhere.ini";
  std::ofstream(named) << "[COM3]\nRemote=0\nDevice=/dev/ttyNAMED\n";

  ASSERT_EQ(setenv("ZORBIKDF_INI", named.c_str(), 1), 0);
  EXPECT_EQ(zdf::config::ReadInt("COM3", "Remote", 7), 0);
  zdf::LinkSettings settings;
  ASSERT_TRUE(zdf::ReadLinkSettings(3, &settings));
  EXPECT_STREQ(settings.serial.device, "/dev/ttyNAMED");
  // A named file that is missing gives the defaults, not another file.
  ASSERT_EQ(setenv("ZORBIKDF_INI", (named + ".missing").c_str(), 1), 0);
  EXPECT_EQ(zdf::config::ReadInt("COM3", "Remote", 7), 7);
  // Empty is not set: the working directory's file counts again.
  ASSERT_EQ(setenv("ZORBIKDF_INI", "", 1), 0);
  EXPECT_EQ(zdf::config::ReadInt("COM3", "Remote", 7), 5);
  unsetenv("ZORBIKDF_INI");

  std::remove(named.c_str());
  rmdir(pattern);
}

}  // namespace
