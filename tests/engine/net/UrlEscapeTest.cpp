// The engine's percent-encoding against the table the browser build is checked with too
// (tests/web/fetch.test.mjs reads the same file), so both give libcurl's results.
#include <gtest/gtest.h>
#include <picojson.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/net/UrlEscape.h"

namespace {

picojson::array readCases() {
    std::ifstream in(std::string(KIRO_SOURCE_DIR) + "/tests/engine/net/url-escape-cases.json");
    std::stringstream text;
    text << in.rdbuf();
    picojson::value cases;
    const std::string error = picojson::parse(cases, text.str());
    EXPECT_EQ(error, "");
    return cases.is<picojson::array>() ? cases.get<picojson::array>() : picojson::array();
}

TEST(UrlEscape, GivesTheTablesResults) {
    const picojson::array cases = readCases();
    ASSERT_GT(cases.size(), 10u);
    for (const picojson::value& c : cases) {
        const std::string op = c.get("op").to_str();
        const std::string in = c.get("in").to_str();
        const std::string out = c.get("out").to_str();
        ASSERT_TRUE(op == "escape" || op == "unescape") << op;
        EXPECT_EQ(op == "escape" ? stage::urlEscape(in) : stage::urlUnescape(in), out)
            << op << " \"" << in << "\"";
    }
}

}  // namespace
