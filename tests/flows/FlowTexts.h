/*
 * Holds the message boxes the flow tests expect, together with Describe, which renders a list of
 * boxes and is defined with the console fake. Boxes compare whole through the defaulted equality,
 * so a test checks the exact Windows-1252 bytes, the "\r\n" line breaks and the icon.
 */
#pragma once

#include "flows/MessageView.h"

#include <string>
#include <vector>

// A message box as the flows ask for it: Windows-1252 texts.
struct Box
{
    std::string caption;
    std::string text;
    // Stop is the icon whenever a box is built from caption and text alone.
    MessageIcon icon = MessageIcon::Stop;

    // Caption, text and icon are all compared, so the right text with the wrong icon is still a
    // mismatch.
    bool operator==(const Box&) const = default;
};

// The literal is split wherever a hex escape is followed by a letter that is also a hex digit,
// since the compiler would otherwise read that letter as part of the escape.
inline const Box Success{"Information",
                         "Mise \xE0 jour effectu\xE9"
                         "e avec succ\xE9s.",
                         MessageIcon::Information};
inline const Box UpdateFailed{"Erreur",
                              "Une erreur s'est produite durant la mise \xE0 jour.\r\n"
                              "Veuillez recommencer la proc\xE9"
                              "dure.",
                              MessageIcon::Stop};
inline const Box ConnexionError{"Impossible de continuer",
                                "Erreur de connexion \xE0 Internet\r\n"
                                "Veuillez r\xE9tablir la connexion et r\xE9"
                                "essayer.",
                                MessageIcon::Stop};
inline const Box BadLog{"Impossible de continuer", "Erreur de mot de passe,\r\nVeuillez vous reconnecter.",
                        MessageIcon::Stop};
// The doubled spaces belong to the expected text, and the comparison is byte for byte.
inline const Box ServerError{"Impossible de continuer",
                             "Il s'est produit une erreur interne au  serveur,\r\n"
                             "Veuillez r\xE9\xE9ssayer plus tard.",
                             MessageIcon::Stop};
// Same caption, text and icon as the `Fatal` box of the login flow tests.
inline const Box ErrorWeb{"Erreur fatale",
                          "Il s'est produit une erreur inattendue, veuillez  r\xE9\xE9ssayer.\r\n"
                          "Si le probl\xE8me persiste, veuillez contacter morvanel.",
                          MessageIcon::Stop};
inline const Box NoEvent{"Information", "Aucun \xE9v\xE8nement n'est actuellement disponible.",
                         MessageIcon::Information};
inline const Box NoPerformance{"Information", "Aucune repr\xE9sentation disponible",
                               MessageIcon::Information};

std::string Describe(const std::vector<Box>& boxes);
