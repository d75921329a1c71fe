// OnlineConfigTest.cpp: which "Data\Online.cfg" texts turn the online scores on, and what a bad one says.
#include <gtest/gtest.h>

#include "game/OnlineConfig.h"

namespace {

// One config text and what parsing it must give. In a bad row only the verdict and the error are
// checked, so its name and send values are fillers.
struct ConfigCase {
    const char* text;
    bool good;
    const char* address;  // good: the address kept; bad: a piece of the error
    const char* name;
    bool send;
};

const ConfigCase kCases[] = {
    {"address = https://scores.example.org/\n", true, "https://scores.example.org", "", true},
    {"# mine\n\n  address=https://s.example.org:8443/base \r\nname = Ann Lee\nsend = no\n", true,
     "https://s.example.org:8443/base", "Ann Lee", false},
    {"address = http://127.0.0.1:20001", true, "http://127.0.0.1:20001", "", true},
    {"address = http://[::1]:20001/\nsend = yes", true, "http://[::1]:20001", "", true},
    {"address = http://localhost:9", true, "http://localhost:9", "", true},
    {"address = http://scores.example.org\n", false, "line 1: plain http:// is allowed only to a loopback", "", true},
    {"address = http://127.0.0.1.example.org\n", false, "line 1: plain http://", "", true},
    {"address = http://[::1].example.org\n", false, "line 1: plain http://", "", true},
    {"address = ftp://x\n", false, "line 1: the address must start with https://", "", true},
    {"address = https://a b\n", false, "line 1: the address has a space", "", true},
    {"\naddress = https://a\naddress = https://b\n", false, "line 3: 'address' is given twice", "", true},
    {"address = https://a\nname =\n", false, "line 2: the name must have 1 to 18", "", true},
    {"address = https://a\nname = abcdefghijklmnopqrs\n", false, "line 2: the name must have 1 to 18", "", true},
    {"address = https://a\nname = \x01x\n", false, "line 2: the name may hold only", "", true},
    {"address = https://a\nsend = off\n", false, "line 2: send must be yes or no", "", true},
    {"address = https://a\nport = 9\n", false, "line 2: unknown key 'port'", "", true},
    {"address https://a\n", false, "line 1: expected key = value", "", true},
    {"name = Ann\n", false, "has no address line", "", true},
    {"", false, "has no address line", "", true},
};

TEST(OnlineConfig, ParsesGoodFilesAndNamesTheBadLine)
{
    for (const ConfigCase& c : kCases) {
        // New for each row, so no value or error text carries over from the row before.
        OnlineConfig config;
        String error;
        bool good = ParseOnlineConfig(c.text, &config, &error);
        // A wrong verdict ends the whole test here, since neither branch below would then make
        // sense; the later checks let the remaining rows run.
        ASSERT_EQ(good, c.good) << c.text << " -> " << error.CStr();
        if (good) {
            EXPECT_STREQ(config.address.CStr(), c.address) << c.text;
            EXPECT_STREQ(config.name.CStr(), c.name) << c.text;
            EXPECT_EQ(config.send, c.send) << c.text;
        } else {
            // A substring search: an empty piece would match any error, so each bad row needs some
            // text.
            EXPECT_NE(std::string(error.CStr()).find(c.address), std::string::npos) << error.CStr();
        }
    }
}

TEST(OnlineConfig, ZeroByteIsRefused)
{
    OnlineConfig config;
    String error;
    EXPECT_FALSE(ParseOnlineConfig(String("address = https://a\n\0x", 23), &config, &error));
    EXPECT_STREQ(error.CStr(), "line 2: holds a zero byte");
}

}  // namespace
