/*
 * Checks that ReportWebError maps each of four exact error tokens to its code and one stop box.
 * Every other answer passes with code 0 and no box.
 */
#include "console/ReportWebError.h"

#include "MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TokenCase
{
    std::string result;
    int32_t code;
    std::optional<MessageBoxRequest> box;
};

const QString CannotGoOn = QStringLiteral("Impossible de continuer");

TEST(ReportWebError, eachErrorTokenShowsItsStopBoxAndEverythingElsePasses)
{
    // Tokens count only whole and in capitals. A lower-case token, one with a trailing newline,
    // the success tokens, an empty answer and list data all pass as ordinary answers. The server
    // and connection errors share code -2.
    const TokenCase cases[] = {
        {"<BAD LOG>", -1,
         MessageBoxRequest{CannotGoOn, QStringLiteral("Erreur de mot de passe,\r\nVeuillez vous reconnecter."),
                           MessageIcon::Stop}},
        {"<SERVER ERROR>", -2,
         MessageBoxRequest{CannotGoOn,
                           QStringLiteral("Il s'est produit une erreur interne au  serveur,\r\n"
                                          "Veuillez rééssayer plus tard."),
                           MessageIcon::Stop}},
        {"<CONNEXION ERROR>", -2,
         MessageBoxRequest{CannotGoOn,
                           QStringLiteral("Erreur de connexion à Internet\r\n"
                                          "Veuillez rétablir la connexion et réessayer."),
                           MessageIcon::Stop}},
        {"<ERROR WEB>", -3,
         MessageBoxRequest{QStringLiteral("Erreur fatale"),
                           QStringLiteral("Il s'est produit une erreur inattendue, veuillez  rééssayer.\r\n"
                                          "Si le problème persiste, veuillez contacter morvanel."),
                           MessageIcon::Stop}},
        {"<PROCESS OK>", 0, std::nullopt},
        {"<GOOD LOG>", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"Zoo;1\nAbba;3\n", 0, std::nullopt},
        {"<bad log>", 0, std::nullopt},
        {"<BAD LOG>\n", 0, std::nullopt},
    };
    for (const TokenCase& test : cases) {
        SCOPED_TRACE(test.result);
        // A fresh recorder for each case, so each counts only the boxes its own call showed.
        MessageBoxRecorder boxes;
        EXPECT_EQ(ReportWebError(nullptr, test.result), test.code);
        // ASSERT stops the test on a wrong count, so the box at index 0 is read only when one was
        // expected and shown.
        ASSERT_EQ(boxes.Messages().size(), test.box ? 1u : 0u);
        if (test.box) {
            EXPECT_EQ(boxes.Messages()[0].caption, test.box->caption);
            EXPECT_EQ(boxes.Messages()[0].text, test.box->text);
            EXPECT_EQ(boxes.Messages()[0].icon, test.box->icon);
        }
    }
}

}  // namespace
