/*
 * Checks that ReportWebError shows one stop box for each recognised error token and returns that
 * token's code. Any other result shows nothing and returns 0, including the same tokens in
 * lowercase or followed by a newline.
 */
#include "FlowTexts.h"
#include "flows/ReportWebError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A MessageView fake that records each message as a Box of caption, text and icon, in call order,
// so the whole list can be compared with the one expected box.
class RecordingMessages final : public MessageView
{
public:
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override
    {
        boxes.push_back({caption, text, icon});
    }

    std::vector<Box> boxes;
};

struct TokenCase
{
    std::string result;
    int32_t code;
    std::optional<Box> box;
};

TEST(ReportWebError, eachErrorTokenShowsItsStopBoxAndEverythingElsePasses)
{
    const TokenCase cases[] = {
        {"<BAD LOG>", -1, BadLog},
        {"<SERVER ERROR>", -2, ServerError},
        {"<CONNEXION ERROR>", -2, ConnexionError},
        {"<ERROR WEB>", -3, ErrorWeb},
        {"<PROCESS OK>", 0, std::nullopt},
        {"<GOOD LOG>", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"Zoo;1\nAbba;3\n", 0, std::nullopt},
        {"<bad log>", 0, std::nullopt},
        {"<BAD LOG>\n", 0, std::nullopt},
    };
    for (const TokenCase& test : cases) {
        SCOPED_TRACE(test.result);
        RecordingMessages view;
        EXPECT_EQ(ReportWebError(view, test.result), test.code);
        EXPECT_EQ(view.boxes, test.box ? std::vector<Box>{*test.box} : std::vector<Box>{});
    }
}

}  // namespace
