/*
 * Turns the error tokens a web exchange can answer with into a stop box for the operator and a
 * negative code. The checks run one after another and the first token that matches returns at
 * once, so a call shows at most one box.
 */
#include "console/ReportWebError.h"

#include "ui/MessageBox.h"
#include "web/WebExchange.h"

#include <QString>

int32_t ReportWebError(QWidget* owner, const std::string& result)
{
    const QString cannotGoOn = QStringLiteral("Impossible de continuer");
    if (result == Token::BadLog) {
        ShowMessage(owner, QStringLiteral("Erreur de mot de passe,\r\nVeuillez vous reconnecter."), cannotGoOn,
                    MessageIcon::Stop);
        return -1;
    }
    // Shares -2 with the connection error below, so the returned code alone cannot tell these two
    // apart; only the box's text differs.
    if (result == Token::ServerError) {
        ShowMessage(owner,
                    QStringLiteral("Il s'est produit une erreur interne au  serveur,\r\n"
                                   "Veuillez rééssayer plus tard."),
                    cannotGoOn, MessageIcon::Stop);
        return -2;
    }
    if (result == Token::ConnexionError) {
        ShowMessage(owner,
                    QStringLiteral("Erreur de connexion à Internet\r\n"
                                   "Veuillez rétablir la connexion et réessayer."),
                    cannotGoOn, MessageIcon::Stop);
        return -2;
    }
    // The only case with its own title rather than the shared one.
    if (result == Token::ErrorWeb) {
        ShowMessage(owner,
                    QStringLiteral("Il s'est produit une erreur inattendue, veuillez  rééssayer.\r\n"
                                   "Si le problème persiste, veuillez contacter morvanel."),
                    QStringLiteral("Erreur fatale"), MessageIcon::Stop);
        return -3;
    }
    return 0;
}
