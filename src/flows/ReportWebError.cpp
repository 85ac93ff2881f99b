/*
 * Maps a web exchange's error tokens to a stop box and a negative code, testing them in a fixed
 * order; the unexpected-error box can also be shown on its own.
 */
#include "flows/ReportWebError.h"

#include "web/WebExchange.h"

namespace {

// Caption of the first three boxes; the unexpected-error box has its own.
constexpr const char* kCannotGoOn = "Impossible de continuer";

}  // namespace

int32_t ReportWebError(MessageView& view, const std::string& result)
{
    if (result == Token::kBadLog) {
        view.ShowMessage("Erreur de mot de passe,\r\nVeuillez vous reconnecter.", kCannotGoOn,
                         MessageIcon::Stop);
        return -1;
    }
    // Server and connection failures share -2: both ask the operator to retry, while -1 asks for a
    // new login.
    if (result == Token::kServerError) {
        view.ShowMessage("Il s'est produit une erreur interne au  serveur,\r\n"
                         "Veuillez r\xE9\xE9ssayer plus tard.",
                         kCannotGoOn, MessageIcon::Stop);
        return -2;
    }
    if (result == Token::kConnexionError) {
        view.ShowMessage("Erreur de connexion \xE0 Internet\r\n"
                         "Veuillez r\xE9tablir la connexion et r\xE9"
                         "essayer.",
                         kCannotGoOn, MessageIcon::Stop);
        return -2;
    }
    if (result == Token::kErrorWeb) {
        // The same box the other callers of ShowUnexpectedError show.
        ShowUnexpectedError(view);
        return -3;
    }
    return 0;
}

void ShowUnexpectedError(MessageView& view)
{
    view.ShowMessage("Il s'est produit une erreur inattendue, veuillez  r\xE9\xE9ssayer.\r\n"
                     "Si le probl\xE8me persiste, veuillez contacter morvanel.",
                     "Erreur fatale", MessageIcon::Stop);
}
