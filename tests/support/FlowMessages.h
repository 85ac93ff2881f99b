/*
 * Fixed message boxes that tests compare with what the console's flows showed, plus two helpers
 * over lists of boxes. Describe turns each box into one printable line for failure messages.
 * SameBoxes checks that two lists hold the same boxes in the same order.
 */
#pragma once

#include "qt/MessageBox.h"

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

// The message boxes the console's flows show, as the operator reads them.

inline const MessageBoxRequest Success{QStringLiteral("Information"),
                                       QStringLiteral("Mise à jour effectuée avec succés."),
                                       MessageIcon::Information};
// Its lines are separated by \r\n, so a recorded box whose text uses a bare \n does not match it.
inline const MessageBoxRequest UpdateFailed{
    QStringLiteral("Erreur"),
    QStringLiteral("Une erreur s'est produite durant la mise à jour.\r\n"
                   "Veuillez recommencer la procédure."),
    MessageIcon::Stop};
inline const MessageBoxRequest ConnexionError{QStringLiteral("Impossible de continuer"),
                                              QStringLiteral("Erreur de connexion à Internet\r\n"
                                                             "Veuillez rétablir la connexion et réessayer."),
                                              MessageIcon::Stop};
inline const MessageBoxRequest BadLog{QStringLiteral("Impossible de continuer"),
                                      QStringLiteral("Erreur de mot de passe,\r\nVeuillez vous reconnecter."),
                                      MessageIcon::Stop};
inline const MessageBoxRequest ServerError{
    QStringLiteral("Impossible de continuer"),
    QStringLiteral("Il s'est produit une erreur interne au  serveur,\r\n"
                   "Veuillez rééssayer plus tard."),
    MessageIcon::Stop};
inline const MessageBoxRequest ErrorWeb{
    QStringLiteral("Erreur fatale"),
    QStringLiteral("Il s'est produit une erreur inattendue, veuillez  rééssayer.\r\n"
                   "Si le problème persiste, veuillez contacter morvanel."),
    MessageIcon::Stop};
inline const MessageBoxRequest NoEvent{QStringLiteral("Information"),
                                       QStringLiteral("Aucun évènement n'est actuellement disponible."),
                                       MessageIcon::Information};
inline const MessageBoxRequest NoPerformance{QStringLiteral("Information"),
                                             QStringLiteral("Aucune représentation disponible"),
                                             MessageIcon::Information};

// Each box gives one line "[caption] text". Success, for example, gives "[Information] Mise à jour
// effectuée avec succés.". The icon is not printed, so two boxes that differ only by icon print
// the same.
inline std::string Describe(const std::vector<MessageBoxRequest>& boxes)
{
    std::string text;
    for (const MessageBoxRequest& box : boxes) {
        text += "[" + box.caption.toStdString() + "] " + box.text.toStdString() + "\n";
    }
    return text;
}

inline bool SameBoxes(const std::vector<MessageBoxRequest>& a, const std::vector<MessageBoxRequest>& b)
{
    // The four-iterator std::equal returns false when the lists differ in length. Boxes are
    // compared pairwise in order, so the same boxes shown in another order do not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        // Unlike Describe, the icon takes part here.
        return x.caption == y.caption && x.text == y.text && x.icon == y.icon;
    });
}
